/*
 * Writes a fixture game with a sample map, waits until the app's model lists that map, and opens
 * it afresh for a test. The other functions reach the core through mapApp: fixtureMapPath looks
 * the map up in the model's list, openFixtureMap opens it and waits for its scene, and
 * OnFixtureMap::start builds on both. The core is shared, so refusals and the selection are reset
 * before and after a test.
 */
#include "inspector_app.h"

#include <QLineEdit>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace inspector_test {

using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;

AppOnCore& mapApp() {
    AppOnCore& app = AppOnCore::get([](const std::filesystem::path& gameDir) {
        qor_test::writeSampleGameIni(gameDir);
        qor_test::GameFolderBuilder game(gameDir);
        // Two plain waypoints beside the sample's road ends, the first a start position.
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        // Each x serves twice, as the position and as the waypointID, so the two waypoints get the
        // ids 30 and 90.
        for (const auto& [name, x] : {std::pair{"Player_3_Start", 30.0f}, std::pair{"Centre", 90.0f}}) {
            qor_editor::MapObject waypoint;
            waypoint.x = x;
            waypoint.y = 90;
            waypoint.templateName = "*Waypoints/Waypoint";
            waypoint.properties = {{"waypointID", int32_t{static_cast<int32_t>(x)}},
                                   {"waypointName", qor_editor::AsciiText{name}}};
            spec.objects.push_back(waypoint);
        }
        game.loose("Maps/Sample Hills/Sample Hills.map", qor_test::buildMap(spec));
    });
    // A local static waits at the first call only; later calls reuse the result, so a failed start
    // is reported to each caller without another wait.
    static bool opened =
        waitUntil([&app] { return app.model().status().state == "ready" && !app.model().maps().empty(); });
    if (!opened) {
        ADD_FAILURE() << "the fixture game did not open: " << app.model().status().message;
    }
    return app;
}

std::string fixtureMapPath() {
    for (const qor_app::MapListItem& map : mapApp().model().maps()) {
        if (map.name == "Sample Hills") {
            return map.path;
        }
    }
    return {};
}

bool openFixtureMap() {
    AppOnCore& app = mapApp();
    const std::string path = fixtureMapPath();
    if (path.empty()) {
        ADD_FAILURE() << "the fixture map is not listed";
        return false;
    }
    app.model().send("selection.set\t");
    app.model().openMap(path);
    const bool ready = waitUntil([&] {
        // The path alone is not enough: tests read the scene's objects right after this returns,
        // so those must have arrived too.
        return app.model().appliedMapPath() == path && app.model().mapState() == "ready" &&
               !app.model().mapScene().objects.empty() && app.model().mapEditor().revision >= 0;
    });
    EXPECT_TRUE(ready) << app.model().mapMessage();
    return ready;
}

void OnFixtureMap::start(QWidget* window, int width, int height) {
    core = &mapApp();
    core->refuse({});
    // A failed ASSERT leaves only this function, but gtest then skips the test body.
    ASSERT_TRUE(openFixtureMap());
    window->resize(width, height);
    ASSERT_TRUE(qor_app::synthetic::activate(window));
    core->clearSent();
}

void OnFixtureMap::TearDown() {
    // TearDown also runs after a SetUp that never reached start, and core is still null then.
    if (core != nullptr) {
        core->refuse({});
        core->model().send("selection.set\t");
    }
}

void typeAndCommit(QWidget* field, const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    qor_app::synthetic::flush();
    // With the old text selected, typing replaces it instead of adding to it.
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
    }
    qor_app::synthetic::type(field, text);
    qor_app::synthetic::key(field, Qt::Key_Return);
    qor_app::synthetic::flush();
}

}  // namespace inspector_test
