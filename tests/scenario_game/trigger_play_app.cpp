/*
 * Builds a fake game app beside the game's own that prints the sample play log line by line and
 * then exits at once, so a test play with it ends by itself.
 */
#include "trigger_play_app.h"

#include <string>
#include <vector>

#include "fixtures/fake_game_builder.h"
#include "main/checks/sample_play_log.h"

namespace qor_scenario {

std::filesystem::path triggerErrorsAppPath(const ScenarioGame& game) {
    return game.gameApp.parent_path() / "QORTriggerErrors.app";
}

void writeTriggerErrorsApp(const ScenarioGame& game) {
    qor_test::FakeGameSpec spec;
    for (std::string_view line : qor_app::checks::kSamplePlayLogLines) {
        spec.logLines.emplace_back(line);
    }
    spec.exitAtOnce = true;
    qor_test::FakeGame::appWithRunScript(triggerErrorsAppPath(game), spec);
}

}  // namespace qor_scenario
