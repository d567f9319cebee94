// What the trigger editor check's test-play errors rely on: the fake game
// that fails in its triggers prints the check's sample log byte for byte,
// and a core reading that log on a map shaped as the check leaves it (the
// trigger "Oil income" with its set line in the Then of its first action,
// variable 0 "Tension") holds exactly the errors the check follows; a clean
// log read afterwards leaves none.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "main/checks/sample_play_log.h"
#include "opened_scenario_map.h"
#include "trigger_play_app.h"

namespace {

namespace fs = std::filesystem;

// Its standard output, as the core's play log gets it, and its exit status.
std::string runGame(const fs::path& app, int& status) {
    std::string command = (app / "Contents" / "MacOS" / "run.sh").string() +
                          " -testMap /maps/__EditorTest/__EditorTest.qormap -testMapFaction FactionChina";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[256];
    while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, read);
    }
    status = ::pclose(pipe);
    return output;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// The trigger set the check has built by the time it reads the log.
const char* const kCheckedTriggers =
    "qsl 1\n"
    "\n"
    "category \"Oil\"\n"
    "\n"
    "variable integer Tension = 0\n"
    "\n"
    "trigger \"Oil income\" category \"Oil\" {\n"
    "  events {\n"
    "    time.every(10)\n"
    "  }\n"
    "  actions {\n"
    "    if true {\n"
    "      set Tension = min(0, 1000)\n"
    "    }\n"
    "  }\n"
    "}\n";

std::string escapedLines(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

TEST(ScenarioTriggerPlayApp, PrintsTheTriggerEditorChecksSampleLog) {
    qor_scenario::OpenedScenarioMap opened;
    int status = 0;
    std::string output = runGame(qor_scenario::triggerErrorsAppPath(opened.game), status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(output, qor_app::checks::samplePlayLog());
    EXPECT_EQ(output.size(), 463u);
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        lengths.push_back(end - start);
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{40, 207, 40, 172}));
    EXPECT_EQ(qor_app::checks::kSampleRunError.size(), 87u);
}

TEST(ScenarioTriggerPlayApp, ItsLogGivesTheErrorsTheCheckFollowsAndACleanLogTakesThemAway) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(opened.game.bareMap), "ready");
    ASSERT_TRUE(opened.send("triggers.set_all_text\t" + escapedLines(kCheckedTriggers)));
    ASSERT_EQ(opened.query("SELECT group_concat(name) FROM map_trigger_variables"), "Tension");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    int status = 0;
    const fs::path log = opened.dir / "triggers-play.log";
    writeText(log, runGame(qor_scenario::triggerErrorsAppPath(opened.game), status));
    ASSERT_TRUE(opened.send("play.read_log\t" + log.string()));
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Read 2 trigger errors from triggers-play.log");
    // In the log's order, the cut line skipped; the start values' error is the variable's.
    EXPECT_EQ(query("SELECT group_concat(subject || ' @ ' || line_path, ' | ') FROM "
                    "(SELECT subject, line_path FROM map_trigger_run_errors ORDER BY id)"),
              "Oil income @ actions/0/then/0 | Tension @ variables/0");
    EXPECT_EQ(query("SELECT failed FROM map_triggers WHERE name = 'Oil income'"), "1");
    EXPECT_EQ(query("SELECT group_concat(path || ': ' || run_error, ' | ') FROM map_trigger_lines "
                    "WHERE run_error != ''"),
              "actions/0/then/0: " + std::string(qor_app::checks::kSampleRunError));

    writeText(log, std::string(qor_app::checks::kCleanPlayLog));
    ASSERT_TRUE(opened.send("play.read_log\t" + log.string()));
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_run_errors"), "0");
    EXPECT_EQ(query("SELECT failed FROM map_triggers WHERE name = 'Oil income'"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_lines WHERE run_error != ''"), "0");
}

}  // namespace
