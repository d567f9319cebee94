/*
 * Runs one core on a game folder that holds the sample ini and a fixture map, and opens maps on it
 * by path. The other two functions reach the core through app(), so whichever function is called
 * first waits for the game to open.
 */
#include "trigger_test_app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "main/shell/editor_model.h"

namespace trigger_test {

qor_app_test::AppOnCore& app() {
    qor_app_test::AppOnCore& a = qor_app_test::AppOnCore::get([](const std::filesystem::path& gameDir) {
        qor_test::writeSampleGameIni(gameDir);
        qor_test::GameFolderBuilder game(gameDir);
        game.loose("Maps/Trigger Test/Trigger Test.map", qor_test::buildMap(qor_test::sampleMapSpec()));
    });
    // A function-local static: the wait runs on the first call alone, while the expectation below
    // reports a failed start again on every later call.
    static const bool ready = qor_app_test::waitUntil([&a] { return a.model().status().state == "ready"; });
    EXPECT_TRUE(ready) << "the game did not open: " << a.model().status().message;
    return a;
}

std::string fixtureMapPath() { return (app().gameDir() / "Maps/Trigger Test/Trigger Test.map").string(); }

bool openMapFile(const std::string& path) {
    qor_app::EditorModel& model = app().model();
    if (model.mapState() == "ready" && model.appliedMapPath() == path) {
        return true;
    }
    app().refuse({});
    model.openMap(path);
    const bool ready = qor_app_test::waitUntil(
        [&model, &path] { return model.mapState() == "ready" && model.appliedMapPath() == path; }, 60000);
    EXPECT_TRUE(ready) << path << " did not open: " << model.mapState() << " " << model.mapMessage();
    return ready;
}

}  // namespace trigger_test
