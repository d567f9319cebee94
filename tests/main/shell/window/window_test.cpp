// The main window on a display, with the real core and a fixture game:
// size, status line, modes, menus, shortcut routing, alert and sheets, all
// found through the accessibility tree and driven by synthetic input.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/content_view.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/map_commands.h"
#include "main/shell/qor_editor_app.h"
#include "main/shell/status_text.h"
#include "main/shell/synthetic_input.h"
#include "main/shell/text_colors.h"
#include "support/app_on_core.h"
#include "support/drawn.h"

namespace {

namespace a11y = qor_app::accessibility;
namespace input = qor_app::synthetic;
using qor_app::ContentView;
using qor_app::EditorMode;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;

// One window with its menus over the shared model, activated and ready for input.
std::unique_ptr<ContentView> openWindow() {
    // The model is shared by the whole process and only the window is new, so whatever a test
    // leaves in the model is what the next window opens on.
    auto window = std::make_unique<ContentView>(AppOnCore::get().model());
    new qor_app::MapCommands(AppOnCore::get().model(), *window);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(input::activate(window.get())) << "the window did not become active";
    return window;
}

// Records a failure and still returns null when nothing is found, so a caller that goes on to use
// the element's members asserts it first.
QAccessibleInterface* element(QWidget* window, const char* identifier) {
    // The cast picks the search below a given object. The form of find that takes an identifier
    // alone, used for the alert, starts from the application's windows.
    QAccessibleInterface* found = a11y::find(static_cast<QObject*>(window), QString::fromLatin1(identifier));
    EXPECT_NE(found, nullptr) << identifier << " is not in the accessibility tree";
    return found;
}

// The status changes only when the event loop runs a batch from the core, so this is polled
// through waitUntil, which runs that loop, and not in a bare loop.
bool ready() { return AppOnCore::get().model().status().state == "ready"; }

TEST(Window, OpensAtItsMinimumSizeOrLargerAndCannotShrinkBelowIt) {
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(), "QOR Editor");
    EXPECT_GE(window->width(), 1000);
    EXPECT_GE(window->height(), 600);
    // Below the minimum in both directions, so that the width and the height are each really put
    // to the test.
    window->resize(400, 300);
    // Lets the window system answer the resize before the size is read again.
    input::wait(50);
    EXPECT_GE(window->width(), 1000);
    EXPECT_GE(window->height(), 600);
}

TEST(Window, GameOpenReachesReadyAndTheStatusLineShowsIt) {
    auto window = openWindow();
    // The fixture only asks for the game to be opened. Everything below reads the ready status, so
    // the test stops here if it never comes.
    ASSERT_TRUE(waitUntil(ready)) << "status stayed " << AppOnCore::get().model().status().state;
    const qor_app::CoreStatus& status = AppOnCore::get().model().status();
    EXPECT_EQ(status.gameDir, AppOnCore::get().gameDir().string());

    QAccessibleInterface* text = element(window.get(), "toolbar.status.text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(a11y::text(text).toStdString(), status.message);
    EXPECT_EQ(window->statusText()->toolTip().toStdString(), status.gameDir);
    QAccessibleInterface* busy = element(window.get(), "toolbar.status.busy");
    ASSERT_NE(busy, nullptr);
    // The busy mark stays in the accessibility tree when it is off. It is therefore tested by its
    // state and not by being absent.
    EXPECT_TRUE(busy->state().invisible);
    // Ready, so a map file may be opened now.
    EXPECT_TRUE(a11y::isEnabled(element(window.get(), "toolbar.gameFolders.openMap")));
    // "lastGameDir" follows the ready status, not the accepted command.
    EXPECT_TRUE(waitUntil([] {
        return qor_app::userDefaults()->value("lastGameDir").toString().toStdString() ==
               AppOnCore::get().gameDir().string();
    }));
}

TEST(Window, StatusLineByState) {
    // One row for each state. Message and folder are the same in all rows, so the differences come
    // from the state alone: "loading" shows its own text although a message is set, and only
    // "ready" has the folder as its tooltip.
    struct Case {
        const char* state;
        const char* text;
        bool busy;
        qor_app::StatusLine::Style style;
        const char* tooltip;
    };
    const Case cases[] = {
        {"idle", "No game folder open", false, qor_app::StatusLine::Style::secondary, ""},
        {"", "No game folder open", false, qor_app::StatusLine::Style::secondary, ""},
        {"loading", "Reading game data…", true, qor_app::StatusLine::Style::secondary, ""},
        {"ready", "12 objects from Game", false, qor_app::StatusLine::Style::secondary, "/games/zh"},
        {"error", "12 objects from Game", false, qor_app::StatusLine::Style::error, ""},
    };
    // One widget goes through all the rows, so each row also checks that the one before leaves
    // nothing behind: "error" comes after "ready" and must have lost the tooltip "/games/zh".
    qor_app::StatusText widget;
    for (const Case& c : cases) {
        qor_app::CoreStatus status;
        status.state = c.state;
        status.message = "12 objects from Game";
        status.gameDir = "/games/zh";
        widget.setStatus(status);
        EXPECT_EQ(widget.line().text.toStdString(), c.text) << c.state;
        EXPECT_EQ(widget.line().busy, c.busy) << c.state;
        EXPECT_EQ(widget.line().style, c.style) << c.state;
        EXPECT_EQ(widget.toolTip().toStdString(), c.tooltip) << c.state;
        // The widget is never shown, so isVisible would be false in every row. isVisibleTo asks
        // whether the mark would show if its parent did.
        EXPECT_EQ(widget.findChild<QWidget*>("toolbar.status.busy")->isVisibleTo(&widget), c.busy) << c.state;
    }
    // A long ready message is cut to the line's width; its whole text stays readable.
    qor_app::CoreStatus status;
    status.state = "ready";
    status.message = std::string(300, 'w');
    widget.setStatus(status);
    auto* label = widget.findChild<QWidget*>("toolbar.status.text");
    // The label may be up to 8 pixels wider than the limit for the message itself.
    EXPECT_LE(label->sizeHint().width(), qor_app::StatusText::kMaxMessageWidth + 8);
    EXPECT_EQ(label->accessibleName().size(), 300);
}

// The colour the status line really draws in the tool bar, where a label
// paints with the button text role unless told otherwise: the error red for
// an error, the secondary grey for the ready and idle texts, at every size.
TEST(Window, TheStatusLineIsDrawnInTheStylesColours) {
    namespace drawn = qor_app_test::drawn;
    auto window = openWindow();
    QWidget* label = window->statusText()->findChild<QWidget*>("toolbar.status.text");
    ASSERT_NE(label, nullptr);
    struct Case {
        const char* state;
        bool error;
    };
    for (const QSize& size : drawn::kWindowSizes) {
        window->resize(size);
        for (const Case& c : {Case{"error", true}, Case{"ready", false}, Case{"idle", false}}) {
            SCOPED_TRACE(std::string(c.state) + " at " + drawn::sizeText(size));
            qor_app::CoreStatus status;
            status.state = c.state;
            status.message = "Cannot read INIZH.big";
            // Set on the widget and not on the model, so the shared model keeps its ready status
            // for the tests that follow.
            window->statusText()->setStatus(status);
            // The colour is read from what has been drawn, so the new text needs time to be
            // painted.
            input::wait(50);
            std::optional<QColor> ink = drawn::inkOf(label, window.get());
            ASSERT_TRUE(ink.has_value()) << "the status line draws nothing";
            if (c.error) {
                EXPECT_LE(drawn::distance(*ink, qor_app::text_colors::errorRed()), 40)
                    << drawn::colourText(*ink);
            } else {
                // Grey: neither black nor red, a little of each channel alike.
                EXPECT_GT(drawn::distance(*ink, Qt::black), 60) << drawn::colourText(*ink);
                // The spread between the strongest and the weakest channel. An even grey such as
                // 128, 128, 128 gives 0, while a red such as 200, 40, 40 gives 160 and fails.
                EXPECT_LE(std::max({ink->red(), ink->green(), ink->blue()}) -
                              std::min({ink->red(), ink->green(), ink->blue()}),
                          24)
                    << drawn::colourText(*ink);
            }
        }
    }
}

// The game line of the real game fits whole beside the other tool bar items,
// none of which is pushed out, at every window size.
TEST(Window, TheStatusLinesGameTextIsNotCut) {
    namespace drawn = qor_app_test::drawn;
    auto window = openWindow();
    auto* label = window->statusText()->findChild<QLabel*>("toolbar.status.text");
    ASSERT_NE(label, nullptr);
    qor_app::CoreStatus status;
    status.state = "ready";
    status.message = "2104 objects from 45 INI files in 0 archives, 12 warnings";
    status.gameDir = "/games/zh";
    // Set once, before the loop: the text has to survive each resize without being set again.
    window->statusText()->setStatus(status);
    for (const QSize& size : drawn::kWindowSizes) {
        SCOPED_TRACE(drawn::sizeText(size));
        window->resize(size);
        input::wait(80);
        // The label has to hold the full message, which rules out a shortened text. The checks
        // after it are about the room the label gets.
        EXPECT_EQ(label->text().toStdString(), status.message);
        EXPECT_TRUE(drawn::textWhole(label)) << label->width() << " wide";
        EXPECT_TRUE(drawn::shownWhole(label));
        auto* bar = window->findChild<QWidget*>("toolbar");
        ASSERT_NE(bar, nullptr);
        // Collected anew at each size, because a tool bar that runs out of room can hide some of
        // its items.
        std::vector<QWidget*> items = drawn::controls(bar);
        // gtest evaluates the streamed part only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(drawn::overlaps(items).empty()) << drawn::overlaps(items).front();
        EXPECT_TRUE(drawn::cut(items).empty()) << drawn::cut(items).front();
    }
}

// A game opened another way than through the app's own question (here a bare
// "game.open", as the agent sends it): the question closes, and the user Maps
// folder follows the game, so saving and new maps find it.
TEST(Window, AGameReadyAnotherWayClosesTheQuestionAndGetsItsMapsFolder) {
    AppOnCore& app = AppOnCore::get();
    auto window = openWindow();
    ASSERT_TRUE(waitUntil(ready));
    // Finds the question by its text among the top-level windows, and gives null while none is
    // visible. It searches afresh on each call, so no pointer to a closed box is kept.
    auto question = [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box != nullptr && box->isVisible() && box->text() == "Where is Zero Hour?") {
                return box;
            }
        }
        // The cast gives both returns the same type. With a bare nullptr the lambda's return type
        // could not be deduced.
        return static_cast<QMessageBox*>(nullptr);
    };
    app.model().askForGameFolder();
    input::wait(50);
    EXPECT_EQ(question(), nullptr) << "no question while a game is ready";

    // The record starts empty here, so a Maps folder line found at the end was sent after this
    // point and not when the fixture first opened the game.
    app.clearSent();
    // Takes the user Maps folder away first, so the core has none until the folder is sent again
    // for the reopened game.
    app.model().send("maps.user\t");
    // Goes straight to send and not through openGame, so the model has to learn of the game from
    // the status that comes back.
    app.model().send("game.open\t" + app.gameDir().string());
    // The question asked while the game reads (the status row of the loading
    // state may come and go between two reads of the store).
    qor_app::CoreStatus loading = app.model().status();
    // The loading state is set by hand because a ready game would suppress the question, as
    // checked above. The real ready status arrives later and replaces it.
    loading.state = "loading";
    app.model().setStatus(loading);
    app.model().askForGameFolder();
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }, 3000));
    ASSERT_TRUE(waitUntil(ready));
    EXPECT_TRUE(waitUntil([&] { return question() == nullptr; }, 3000)) << "the question stayed open";
    const std::string folder = qor_app::EditorModel::userMapsFolder(app.gameDir().string()).string();
    // Compares the whole line. A search by command word would already be satisfied by the empty
    // "maps.user" line sent above.
    auto sentFolder = [&] {
        const auto lines = app.sentLines();
        return std::find(lines.begin(), lines.end(), "maps.user\t" + folder) != lines.end();
    };
    EXPECT_TRUE(waitUntil(sentFolder, 3000)) << "the user Maps folder was not sent for the game";
}

TEST(Window, TheModeSwitchPersistsAcrossARestart) {
    // Stored before the window is made, because the window takes its first mode from this setting.
    qor_app::userDefaults()->setValue("editorMode", "Objects");
    {
        // The window is destroyed at the end of this block. The next one can know the mode only
        // from the stored setting, which stands in for a restart.
        auto window = openWindow();
        ASSERT_EQ(window->mode(), EditorMode::objects);
        QAccessibleInterface* maps = element(window.get(), "toolbar.mode.Maps");
        ASSERT_NE(maps, nullptr);
        // A real mouse click on the button's widget; the second window is switched through the
        // accessibility action, so both ways are covered.
        input::click(a11y::widgetOf(maps));
        EXPECT_EQ(window->mode(), EditorMode::maps);
        EXPECT_TRUE(a11y::isChecked(maps));
        EXPECT_TRUE(window->screen(EditorMode::maps)->isVisible());
        EXPECT_FALSE(window->screen(EditorMode::objects)->isVisible());
    }
    qor_app::userDefaults()->sync();
    {
        auto window = openWindow();
        EXPECT_EQ(window->mode(), EditorMode::maps);
        EXPECT_TRUE(window->screen(EditorMode::maps)->isVisible());
        EXPECT_TRUE(a11y::isChecked(element(window.get(), "toolbar.mode.Maps")));
        // Pressed through the accessibility action, as the checks do.
        ASSERT_TRUE(a11y::press(element(window.get(), "toolbar.mode.Objects")));
        EXPECT_TRUE(waitUntil([&window] { return window->mode() == EditorMode::objects; }, 2000));
    }
    EXPECT_EQ(qor_app::userDefaults()->value("editorMode").toString(), "Objects");
}

TEST(Window, AnUnknownStoredModeFallsBackToObjects) {
    // The stored word has to match exactly: "Maps" is accepted, while "maps" in lower case falls
    // back just as an unknown or an empty word does.
    for (const char* stored : {"Triggers", "maps", ""}) {
        qor_app::userDefaults()->setValue("editorMode", stored);
        ContentView window(AppOnCore::get().model());
        EXPECT_EQ(window.mode(), EditorMode::objects) << stored;
    }
}

TEST(Window, NewMapsAndOutsideOpensSwitchToTheMapsScreen) {
    qor_app::userDefaults()->setValue("editorMode", "Objects");
    ContentView window(AppOnCore::get().model());
    qor_app::EditorModel& model = AppOnCore::get().model();
    // The change of the counter is the signal, not its value. Adding one to the current value
    // works whatever earlier tests have left in the shared model.
    model.setNewMapsMade(model.newMapsMade() + 1);
    // Checked without a wait: the window switches within the setter call.
    EXPECT_EQ(window.mode(), EditorMode::maps);
    // Back to Objects first, or the second check would pass on the mode left by the first.
    window.setMode(EditorMode::objects);
    model.setExternalMapOpens(model.externalMapOpens() + 1);
    EXPECT_EQ(window.mode(), EditorMode::maps);
}

TEST(Window, UndoGoesToAFocusedTextFieldAndOtherwiseToTheMap) {
    auto window = openWindow();
    window->setMode(EditorMode::objects);
    auto* screen = new QWidget;
    screen->setObjectName("objects.screen");
    auto* field = new QLineEdit(screen);
    field->setObjectName("test.field");
    auto* layout = new QVBoxLayout(screen);
    layout->addWidget(field);
    // Puts the screen into the window, so that the field is found below it and takes part in the
    // window's focus and shortcuts.
    window->setScreen(EditorMode::objects, screen);
    input::wait(50);

    QAccessibleInterface* fieldElement = element(window.get(), "test.field");
    ASSERT_NE(fieldElement, nullptr);
    // The click gives the field the keyboard focus, and it is the focus that decides where undo
    // goes.
    input::click(a11y::widgetOf(fieldElement));
    ASSERT_TRUE(field->hasFocus());
    input::type(field, "abc");
    ASSERT_EQ(field->text(), "abc");

    // Cleared just before the keys, so the checks below see only what these keys send.
    AppOnCore::get().clearSent();
    input::key(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "abc");
    input::key(field, Qt::Key_Z, Qt::ControlModifier);
    // The three letters were typed in one run and count as one step: a single undo takes "abc" to
    // an empty text, and a single redo brings it back.
    EXPECT_EQ(field->text(), "");
    input::key(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), "abc");
    // That nothing was sent cannot be waited for. The fixed pause gives a wrongly routed line time
    // to reach the record before it is searched.
    input::wait(300);
    EXPECT_FALSE(AppOnCore::get().sent("map.undo"));
    EXPECT_FALSE(AppOnCore::get().sent("map.redo"));
    EXPECT_FALSE(AppOnCore::get().sent("edit.select_all"));
    // Duplicate has no text meaning: it reaches the map even from a field.
    input::key(field, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([] { return AppOnCore::get().sent("edit.duplicate"); }, 5000));
    // Emptied so that undoing "xyz" leaves an empty text; otherwise "abc" would remain and the
    // check below would fail.
    field->clear();

    // The menu item routes the same way as its key.
    input::type(field, "xyz");
    // Pressing the item through accessibility leaves the focus in the field, so the undo still
    // belongs to the text.
    ASSERT_TRUE(a11y::press(element(window.get(), "menu.undo")));
    input::wait(50);
    EXPECT_EQ(field->text(), "");
    input::wait(300);
    EXPECT_FALSE(AppOnCore::get().sent("map.undo"));

    // On the map the same keys reach the core.
    window->setMode(EditorMode::maps);
    QWidget* map = window->screen(EditorMode::maps);
    // The map screen needs the focus too: until the click moves it there, the keys would not be
    // sent as if from the map.
    input::click(map);
    ASSERT_TRUE(map->hasFocus());
    input::key(map, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([] { return AppOnCore::get().sent("map.undo"); }, 5000));
    input::key(map, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitUntil([] { return AppOnCore::get().sent("map.redo"); }, 5000));
    input::key(map, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([] { return AppOnCore::get().sent("edit.select_all"); }, 5000));
    for (const std::string& line : AppOnCore::get().sentLines()) {
        // The command word is compared with its full line. If an argument were attached, the line
        // would be longer than its word and the check would fail.
        const std::string word = qor_app::CoreQueue::commandWord(line);
        if (word == "map.undo" || word == "map.redo" || word == "edit.select_all") {
            EXPECT_EQ(line, word) << "a menu word goes alone as its whole line";
        }
    }
}

TEST(Window, DuplicateAndPasteOnTheMapSendTheirLines) {
    auto window = openWindow();
    window->setMode(EditorMode::maps);
    QWidget* map = window->screen(EditorMode::maps);
    input::click(map);
    AppOnCore::get().clearSent();
    // With no ground point under the cursor, paste has no position to send and both of its fields
    // stay empty, giving "edit.paste" followed by two tabs.
    AppOnCore::get().model().setCursorGround(std::nullopt);
    input::key(map, Qt::Key_V, Qt::ControlModifier);
    input::key(map, Qt::Key_D, Qt::ControlModifier);
    // Paste is pressed first and lines are recorded in the order they are sent, so once Duplicate
    // is in the record Paste can be looked for without another wait.
    ASSERT_TRUE(waitUntil([] { return AppOnCore::get().sent("edit.duplicate"); }, 5000));
    std::vector<std::string> lines = AppOnCore::get().sentLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "edit.paste\t\t"), lines.end());
}

TEST(Window, MenusAndControlsAreFoundByTheirIdentifiers) {
    auto window = openWindow();
    for (const char* identifier :
         {"toolbar.gameFolders", "toolbar.gameFolders.zeroHour", "toolbar.gameFolders.base",
          "toolbar.gameFolders.openMap", "toolbar.mode", "toolbar.mode.Objects", "toolbar.mode.Maps",
          "toolbar.status", "toolbar.play", "menu.file", "menu.newMap", "menu.saveMap", "menu.saveMapAs", "menu.edit",
          "menu.undo", "menu.redo", "menu.copy", "menu.paste", "menu.duplicate", "menu.selectAll", "menu.map",
          "menu.mapProperties", "menu.playMap", "menu.stopGame", "objects.screen", "maps.screen"}) {
        QAccessibleInterface* found = element(window.get(), identifier);
        // A missing element has already been reported by its identifier. Going on lets one run
        // name all that are missing.
        if (found) {
            EXPECT_EQ(a11y::identifierOf(found), identifier);
        }
    }
    EXPECT_EQ(a11y::text(element(window.get(), "menu.undo")), "Undo");
    EXPECT_EQ(a11y::text(element(window.get(), "toolbar.gameFolders.zeroHour")), "Zero Hour Folder…");
    // Uses find directly, since element would record a failure for the null that is expected here.
    EXPECT_EQ(a11y::find(static_cast<QObject*>(window.get()), "no.such.control"), nullptr);

    // "Stop Game" with no game running still reaches the core.
    AppOnCore::get().clearSent();
    ASSERT_TRUE(a11y::press(element(window.get(), "menu.stopGame")));
    EXPECT_TRUE(waitUntil([] { return AppOnCore::get().sent("play.stop"); }, 5000));
}

TEST(Window, ListAndTreeRowsAreFoundByTheIdentifierInTheirItemData) {
    auto window = openWindow();
    auto* screen = new QWidget;
    auto* layout = new QVBoxLayout(screen);
    auto* list = new QListWidget;
    list->setObjectName("test.list");
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        auto* item = new QListWidgetItem(name, list);
        // Rows are items and not widgets, so they have no object name. The identifier goes into
        // their data under this role, for example "test.row.Beta".
        item->setData(a11y::kAccessibilityIdentifierRole, QStringLiteral("test.row.") + name);
    }
    auto* tree = new QTreeWidget;
    tree->setObjectName("test.tree");
    auto* group = new QTreeWidgetItem(tree, QStringList{"Group"});
    group->setData(0, a11y::kAccessibilityIdentifierRole, QStringLiteral("test.node.Group"));
    auto* leaf = new QTreeWidgetItem(group, QStringList{"Leaf"});
    leaf->setData(0, a11y::kAccessibilityIdentifierRole, QStringLiteral("test.node.Leaf"));
    // Leaf lies under Group and has a row of its own only while Group is expanded.
    tree->expandAll();
    layout->addWidget(list);
    layout->addWidget(tree);
    window->setScreen(EditorMode::objects, screen);
    window->setMode(EditorMode::objects);
    input::wait(50);

    QAccessibleInterface* beta = element(window.get(), "test.row.Beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(a11y::text(beta), "Beta");
    QAccessibleInterface* leafRow = element(window.get(), "test.node.Leaf");
    ASSERT_NE(leafRow, nullptr);
    EXPECT_EQ(a11y::text(leafRow), "Leaf");
    // The views themselves keep their own identifiers.
    EXPECT_EQ(a11y::identifierOf(element(window.get(), "test.list")), "test.list");
    EXPECT_EQ(a11y::identifierOf(element(window.get(), "test.tree")), "test.tree");
}

TEST(Window, OpenMapFileIsEnabledOnlyWhileTheGameIsReady) {
    auto window = openWindow();
    qor_app::EditorModel& model = AppOnCore::get().model();
    ASSERT_TRUE(waitUntil(ready));
    QAccessibleInterface* openMap = element(window.get(), "toolbar.gameFolders.openMap");
    EXPECT_TRUE(a11y::isEnabled(openMap));
    // Kept so that it can be put back at the end: the model is shared, and other tests wait for
    // its ready state.
    qor_app::CoreStatus saved = model.status();
    for (const char* state : {"idle", "loading", "error"}) {
        qor_app::CoreStatus status = saved;
        status.state = state;
        // Events do not run between this call and the check, so a batch from the core cannot
        // replace the state in between.
        model.setStatus(status);
        EXPECT_FALSE(a11y::isEnabled(openMap)) << state;
    }
    model.setStatus(saved);
    EXPECT_TRUE(a11y::isEnabled(openMap));
}

TEST(Window, OpenMapFileShowsTheMapsScreenBeforeItsPanel) {
    auto window = openWindow();
    ASSERT_TRUE(waitUntil(ready));
    // Starts on the other screen, so the Maps mode seen below must come from pressing the item.
    window->setMode(EditorMode::objects);
    ASSERT_TRUE(a11y::press(element(window.get(), "toolbar.gameFolders.openMap")));
    // The panel is window-modal and opened without a nested loop, so the test goes on.
    QFileDialog* panel = nullptr;
    // The panel is looked up on each try and has to be visible as well, because it may exist
    // before it is shown.
    ASSERT_TRUE(waitUntil(
        [&] {
            panel = window->findChild<QFileDialog*>();
            return panel && panel->isVisible();
        },
        5000));
    EXPECT_EQ(window->mode(), EditorMode::maps);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    panel->reject();
    input::wait(50);
    // Cancelling the panel must leave no request for a map behind.
    EXPECT_EQ(AppOnCore::get().model().mapRequest(), std::nullopt);
}

TEST(Window, TheCoreErrorAlertShowsUntilOkClearsIt) {
    auto window = openWindow();
    qor_app::EditorModel& model = AppOnCore::get().model();
    // An error in the model is all it takes to raise the alert. Pressing OK below clears it, so
    // the next test's window does not open with this alert.
    model.setCoreError("game.open: error:bad_argument");
    input::wait(100);
    QAccessibleInterface* ok = a11y::find(QStringLiteral("alert.editorCore.ok"));
    ASSERT_NE(ok, nullptr);
    auto* alert = window->findChild<QMessageBox*>("alert.editorCore");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), "Editor core");
    EXPECT_EQ(alert->text(), "game.open: error:bad_argument");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(a11y::press(ok));
    EXPECT_TRUE(waitUntil([&model] { return !model.coreError().has_value(); }, 2000));
    // The alert may be deleted or only hidden once it closes, so a missing button and an invisible
    // one both count as gone.
    EXPECT_TRUE(waitUntil(
        [] {
            QAccessibleInterface* gone = a11y::find(QStringLiteral("alert.editorCore.ok"));
            return !gone || gone->state().invisible;
        },
        2000));
}

TEST(Window, ASheetFollowsItsFlagAndClosingItClearsTheFlag) {
    auto window = openWindow();
    qor_app::EditorModel& model = AppOnCore::get().model();
    // A QPointer turns null when its dialog is deleted, so it can still be tested after the sheet
    // has closed.
    QPointer<QDialog> made;
    // The window calls this when the flag asks for the sheet. The dialog gets the given widget as
    // parent, and the test keeps only a watching pointer to it.
    window->setSheetFactory(qor_app::MapSheet::save, [&made](QWidget* parent) {
        made = new QDialog(parent);
        made->setObjectName("save.sheet");
        return made.data();
    });
    model.setSaveSheetShown(true);
    input::wait(50);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->windowModality(), Qt::WindowModal);
    // Closes the sheet from the user's side; the flag must follow, or the model would go on saying
    // that the sheet is open.
    made->reject();
    input::wait(50);
    EXPECT_FALSE(model.saveSheetShown());

    // The model closing the sheet closes the window too.
    model.setSaveSheetShown(true);
    input::wait(50);
    ASSERT_TRUE(made);
    model.setSaveSheetShown(false);
    input::wait(50);
    EXPECT_TRUE(!made || !made->isVisible());
}

TEST(Window, TheAppWithACoreThatCannotStartStillOpensItsWindowAndSaysWhy) {
    // The process already runs its one core, so the app's own start is refused.
    AppOnCore::get();
    qor_app::LaunchPlan plan;
    qor_app::QorEditorApp app(plan);
    ContentView& window = app.window();
    ASSERT_TRUE(input::activate(&window));
    // The app has a model of its own here, without a core, and the shared model of the other tests
    // is not involved.
    EXPECT_EQ(app.model().core(), nullptr);
    ASSERT_TRUE(app.model().coreError().has_value());
    // Only the start and the end of the message are compared, because the folder between them
    // depends on the machine.
    EXPECT_TRUE(app.model().coreError()->starts_with("The editor core could not open "));
    // With the core's reason.
    EXPECT_TRUE(app.model().coreError()->ends_with("editor.sqlite: an editor core is already running in this process"))
        << *app.model().coreError();

    auto* alert = window.findChild<QMessageBox*>("alert.editorCore");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text().toStdString(), *app.model().coreError());
    // Menus that send command words have nowhere to send them and do nothing.
    ASSERT_TRUE(a11y::press(element(&window, "menu.stopGame")));
    // The alert is a window of its own: found from the application's windows.
    ASSERT_TRUE(a11y::press(a11y::find(QStringLiteral("alert.editorCore.ok"))));
    EXPECT_TRUE(waitUntil([&app] { return !app.model().coreError().has_value(); }, 2000));
    // No game was ever opened in this app's model, so with the error cleared the line shows the
    // text for no game.
    EXPECT_EQ(window.statusText()->line().text, "No game folder open");
}

// With QOR_WINDOW_GRAB set, the ready window is written there as a PNG so it
// can be looked at.
TEST(Window, GrabsAPictureWhenAskedTo) {
    const char* path = std::getenv("QOR_WINDOW_GRAB");
    if (!path) {
        // Skipping also leaves the test, so the path below is never null.
        GTEST_SKIP() << "QOR_WINDOW_GRAB not set";
    }
    auto window = openWindow();
    ASSERT_TRUE(waitUntil(ready));
    // Gives the screens time to paint their content before the picture is taken.
    input::wait(200);
    EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(path), "PNG"));
}

}  // namespace
