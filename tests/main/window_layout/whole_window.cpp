/*
 * Drives the complete editor window over a fixture game, so tests can judge its layout. app()
 * hands out the core once the game is open, SetUp builds a new window on that core and opens the
 * sample map, and the helpers then act through the model or the widgets. Commands take effect over
 * time, so the helpers wait for the model to show the result and then settle the event loop before
 * a test looks at the window. The core outlives each window, which is why TearDown clears the
 * selection and the shown polygons.
 */
#include "whole_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QSplitter>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "main/checks/app_screens.h"
#include "main/shell/editor_model.h"
#include "main/shell/map_commands.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/triggers_screen.h"

namespace window_layout {

using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
using qor_editor::AsciiText;

namespace {

// The sample map with a tank whose properties have the long keys real maps
// carry, and a polygon trigger and an object named with markup.
void writeGame(const std::filesystem::path& gameDir) {
    qor_test::writeSampleGameIni(gameDir);
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    for (qor_editor::MapObject& object : spec.objects) {
        if (object.templateName == "AmericaTankCrusader") {
            object.properties.push_back(
                {"objectScriptAttachment", AsciiText{"TankPatrolScriptWithALongName"}});
            object.properties.push_back({"objectSoundAmbientCustomized", false});
            object.properties.push_back({"objectAggressiveness", int32_t{2}});
            object.properties.push_back({"objectVeterancy", int32_t{1}});
            object.properties.push_back({"uniqueID", AsciiText{"AmericaTankCrusader 12"}});
        }
    }
    spec.polygons.push_back({kMarkupName, "", 4, false, false, 0, {{5, 5, 0}, {30, 5, 0}, {30, 30, 0}}});
    qor_test::GameFolderBuilder game(gameDir);
    // Folder and file share the map's name, and mapPath() looks the map up as "Sample Hills", so
    // the three have to change together.
    game.loose("Maps/Sample Hills/Sample Hills.map", qor_test::buildMap(spec));
}

}  // namespace

AppOnCore& app() {
    AppOnCore& core = AppOnCore::get(writeGame);
    // A static, so the wait runs once and its result is kept: after a failed open, later calls
    // report the failure again without waiting. The map list must be filled as well, because
    // mapPath() reads it straight away.
    static bool opened =
        waitUntil([&core] { return core.model().status().state == "ready" && !core.model().maps().empty(); });
    if (!opened) {
        ADD_FAILURE() << "the fixture game did not open: " << core.model().status().message;
    }
    return core;
}

// Empty when the map is not listed; SetUp stops on that before it tries to open anything.
std::string mapPath() {
    for (const qor_app::MapListItem& map : app().model().maps()) {
        if (map.name == "Sample Hills") {
            return map.path;
        }
    }
    return {};
}

void WholeWindow::SetUp() {
    // Set before anything that can fail: googletest runs TearDown even after a fatal failure in
    // SetUp, and TearDown needs the core to reset it.
    core = &app();
    core->refuse({});
    window = std::make_unique<qor_app::ContentView>(core->model());
    new qor_app::MapCommands(core->model(), *window);
    qor_app::installScreens(core->model(), *window);
    window->setMode(qor_app::EditorMode::maps);
    window->resize(1280, 800);
    ASSERT_TRUE(qor_app::synthetic::activate(window.get()));
    const std::string path = mapPath();
    ASSERT_FALSE(path.empty()) << "the fixture map is not listed";
    core->model().send("selection.set\t");
    core->model().openMap(path);
    // A ready state alone is not enough: select() reads the scene's objects, so the scene has to
    // be filled too.
    ASSERT_TRUE(waitUntil([&] {
        return core->model().appliedMapPath() == path && core->model().mapState() == "ready" &&
               !core->model().mapScene().objects.empty() && core->model().mapEditor().revision >= 0;
    })) << core->model().mapMessage();
    showMapList(false);
    // Comes last, so that the commands sent during setup are cleared as well.
    core->clearSent();
}

void WholeWindow::TearDown() {
    if (core != nullptr) {
        core->refuse({});
        core->model().send("selection.set\t");
        core->model().send("polygon.show\t0");
    }
    // The window goes first, then the event loop runs briefly for whatever its destruction left
    // queued.
    window.reset();
    settle(50);
}

void WholeWindow::settle(int milliseconds) {
    qor_app::synthetic::wait(milliseconds);
}

void WholeWindow::resize(const QSize& size) {
    window->resize(size);
    settle();
    // A second pass: a bar that changed its rows lays out once more.
    settle();
}

// Recognises the list by its shape, not by name: a horizontal splitter whose first pane contains
// an item view. Each splitter that fits is changed.
void WholeWindow::showMapList(bool shown) {
    for (auto* split : window->findChildren<QSplitter*>()) {
        QWidget* lead = split->count() >= 2 ? split->widget(0) : nullptr;
        if (lead == nullptr || split->orientation() != Qt::Horizontal ||
            lead->findChild<QAbstractItemView*>() == nullptr) {
            continue;
        }
        QList<int> sizes = split->sizes();
        int total = sizes[0] + sizes[1];
        // The shown width is at least 240 and at least the pane's own minimum, but never more than
        // the two panes have together. With a minimum of 180 and a total of 1000 the panes get 240
        // and 760; with a total of 200 they get 200 and 0. Panes after the second keep their
        // sizes.
        sizes[0] = shown ? std::min(std::max(lead->minimumSizeHint().width(), 240), total) : 0;
        sizes[1] = total - sizes[0];
        split->setSizes(sizes);
    }
    settle();
}

void WholeWindow::select(const std::string& templateName) {
    std::string ids;
    for (const qor_app::MapObjectItem& object : core->model().mapScene().objects) {
        if (templateName.empty() || object.templateName == templateName) {
            // Builds a list such as "3,7", with no comma before the first id.
            ids += (ids.empty() ? "" : ",") + std::to_string(object.id);
        }
    }
    core->model().send("selection.set\t" + ids);
    // A template that matches no object sends an empty list, so the wait runs out and the test
    // fails here. The fatal failure leaves only this helper; the calling test carries on.
    ASSERT_TRUE(waitUntil([&] { return !core->model().mapSelection().empty(); }))
        << "nothing selected: " << ids;
    settle();
}

bool WholeWindow::openNewTrigger(const std::string& name) {
    core->model().send(std::string("triggers.add\t\t") + name);
    const bool added = qor_app_test::waitUntil([&] {
        for (const auto& trigger : core->model().mapTriggers().triggers) {
            if (trigger.name == name) {
                return true;
            }
        }
        return false;
    });
    EXPECT_TRUE(added) << name;
    // find() records a failure itself when the button is missing, while findChild() does not,
    // hence the extra check on the screen. ASSERT macros cannot be used in a function that returns
    // a value, so the failures are gathered and tested together below.
    auto* pane = find<QAbstractButton>(QStringLiteral("map.pane.Triggers"));
    auto* screen = window->findChild<qor_app::TriggersScreen*>();
    EXPECT_NE(screen, nullptr);
    if (!added || pane == nullptr || screen == nullptr) {
        return false;
    }
    // The pane is brought up and laid out before the trigger is selected in it.
    pane->click();
    settle(300);
    screen->select(name);
    settle(300);
    return true;
}

}  // namespace window_layout
