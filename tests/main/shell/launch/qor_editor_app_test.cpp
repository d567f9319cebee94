// The launch steps that end the process before a window exists: what they
// print, where, and with which exit status; and the audio switch.

#include "main/shell/qor_editor_app.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "fixtures/temp_dir.h"
#include "main/shell/game_folders.h"

namespace {

// An empty status means launch printed no final answer and the program would go on to open its
// window. The two streams are kept apart so that a test can tell where a text went.
struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Runs launch with a throwaway plan and without picture or check runners. Every picture mode and
// scenario is therefore unbuilt here; tests that need a runner or want to read the plan call
// QorEditorApp::launch themselves.
Outcome launch(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    qor_app::LaunchPlan plan;
    Outcome outcome;
    outcome.status = qor_app::QorEditorApp::launch(arguments, plan, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

class Launch : public ::testing::Test {
protected:
    // The environment and the user defaults belong to the whole process and outlive a test, so
    // both are put into a known state before each one.
    void SetUp() override {
        unsetenv("VARNIX_NO_AUDIO");
        qor_app::userDefaults()->remove("lastGameDir");
    }
    void TearDown() override { qor_app::userDefaults()->remove("lastGameDir"); }
};

TEST_F(Launch, FindGameReportsTheFolderOrNone) {
    // The session's home holds no game and no settings file.
    Outcome none = launch({"qor-editor", "--find-game"});
    // Finding nothing has a status of its own, 3, and the answer still goes to standard output, so
    // a calling script can read it there in both cases.
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(none.out, "game folder: none\n");
    EXPECT_EQ(none.err, "");

    qor_test::TempDir dir;
    // The folder stays empty: a remembered path that exists is enough for it to be reported.
    std::filesystem::create_directories(dir / "ZH");
    qor_app::userDefaults()->setValue("lastGameDir", QString::fromStdString((dir / "ZH").string()));
    Outcome found = launch({"qor-editor", "--find-game"});
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "game folder: " + (dir / "ZH").string() + "\n");

    // Only as the first argument; later it is an ordinary automated run.
    Outcome later = launch({"qor-editor", "-x", "--find-game"});
    // No status means launch did not treat the switch as a question to answer and end on.
    EXPECT_FALSE(later.status.has_value());
    EXPECT_EQ(later.out, "");
}

TEST_F(Launch, MalformedSwitchesPrintTheirUsageOnStandardErrorAndExitWithTwo) {
    // Three values where the usage asks for four.
    Outcome check = launch({"qor-editor", "--ui-check-new-map", "zh", "base", "name"});
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(check.err, "usage: --ui-check-new-map <zh> <base> <name> <out.txt>\n");
    EXPECT_EQ(check.out, "");

    // The number of values is right, six, but "tall" is neither square nor wide, so the values
    // themselves are checked too.
    Outcome picture = launch({"qor-editor", "--gif", "zh", "base", "m", "a", "tall", "o.gif"});
    EXPECT_EQ(picture.status, 2);
    EXPECT_EQ(picture.err, "usage: --gif <zh> <base> <model> <anim> <square|wide> <out.gif>\n");
}

TEST_F(Launch, ModesNotBuiltYetSayWhatAndCannotStart) {
    // The request is well formed, with --top as an extra option, so it passes the usage check that
    // would give 2 and ends with 1 for want of a runner.
    Outcome picture = launch({"qor-editor", "--map-snapshot", "zh", "base", "m.map", "o.png", "--top"});
    EXPECT_EQ(picture.status, 1);
    EXPECT_EQ(picture.err, "QOR Editor: --map-snapshot is not built yet\n");

    Outcome check = launch({"qor-editor", "--ui-check-water", "zh", "base", "map", "out.txt"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "QOR Editor: the --ui-check-water scenario is not built yet\n");
}

TEST_F(Launch, AWellFormedPictureRequestGoesToItsModesRunner) {
    qor_app::PictureRunners pictures;
    std::vector<std::string> seen;
    pictures.mapSnapshot = [&](const qor_app::PictureRequest& request, std::ostream& out, std::ostream&) {
        seen = request.values;
        out << "drawn\n";
        // No other path in these tests gives 7, so seeing it as the status proves that the
        // runner's result is passed through unchanged.
        return 7;
    };
    qor_app::LaunchPlan plan;
    std::ostringstream out, err;
    auto status = qor_app::QorEditorApp::launch({"qor-editor", "--map-snapshot", "zh", "base", "m.map", "o.png"}, plan,
                                                out, err, pictures);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(out.str(), "drawn\n");
    // The runner gets the values alone, without the program path and the switch.
    EXPECT_EQ(seen, (std::vector<std::string>{"zh", "base", "m.map", "o.png"}));

    // A malformed request never reaches the runner.
    seen.clear();
    // The four values are those accepted above, so only the --size value can be the cause of the
    // refusal.
    status = qor_app::QorEditorApp::launch({"qor-editor", "--map-snapshot", "zh", "base", "m.map", "o.png", "--size", "0x5"},
                                           plan, out, err, pictures);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Launch, AWellFormedCheckWithARunnerGoesOnToTheWindow) {
    qor_app::CheckRunners checks;
    // Cleared first, so that a value found after the launch can only have come from the runner's
    // environment list.
    unsetenv("QOR_LAUNCH_TEST_LOOP");
    // The scenario body may be empty because launch does not run it; it records the request in the
    // plan and sets the listed variables.
    checks["--ui-check-water"] = qor_app::CheckRunner{
        {}, [](const qor_app::CheckRequest&, qor_app::EditorModel&) {}, {{"QOR_LAUNCH_TEST_LOOP", "plain"}}};
    qor_app::LaunchPlan plan;
    std::ostringstream out, err;
    auto status = qor_app::QorEditorApp::launch({"qor-editor", "--ui-check-water", "zh", "base", "map", "out.txt"},
                                                plan, out, err, {}, checks);
    EXPECT_FALSE(status.has_value());
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(plan.checks.size(), 1u);
    EXPECT_EQ(plan.checks[0].values, (std::vector<std::string>{"zh", "base", "map", "out.txt"}));
    // Its environment is in place before the application object is made.
    ASSERT_NE(getenv("QOR_LAUNCH_TEST_LOOP"), nullptr);
    EXPECT_STREQ(getenv("QOR_LAUNCH_TEST_LOOP"), "plain");
    unsetenv("QOR_LAUNCH_TEST_LOOP");

    // Another scenario's runner does not make this one built.
    status = qor_app::QorEditorApp::launch({"qor-editor", "--ui-check-heights", "zh", "base", "map", "out.txt"}, plan,
                                           out, err, {}, checks);
    // Runners are looked up by the exact switch, so a table that holds only the water scenario
    // leaves this one refused.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "QOR Editor: the --ui-check-heights scenario is not built yet\n");
}

TEST_F(Launch, AnyDoubleDashSwitchTurnsTheAudioOff) {
    struct Case {
        std::vector<std::string> arguments;
        bool audioOff;
    };
    const Case cases[] = {
        {{"qor-editor"}, false},
        {{"--qor-editor"}, false},  // the program path is never a switch
        {{"qor-editor", "-v", "map.map"}, false},
        {{"qor-editor", "map.map", "--unknown"}, true},
        {{"qor-editor", "--find-game"}, true},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not once per case; without this, a case that turns the audio
        // off would leave the variable set for those after it.
        unsetenv("VARNIX_NO_AUDIO");
        launch(c.arguments);
        const char* value = std::getenv("VARNIX_NO_AUDIO");
        EXPECT_EQ(value != nullptr, c.audioOff) << c.arguments.back();
        if (value) {
            EXPECT_STREQ(value, "1");
        }
    }
    // An earlier value is overwritten, never kept.
    setenv("VARNIX_NO_AUDIO", "0", 1);
    launch({"qor-editor", "--whatever"});
    EXPECT_STREQ(std::getenv("VARNIX_NO_AUDIO"), "1");
}

}  // namespace
