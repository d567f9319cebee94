// The window's sidebar button and View menu item hide and show the map list
// beside the map screen (and the sides beside the object table): each way a
// user reaches them, judged on the split view's pane widths and the item's
// text, also when the divider was moved by other means first.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QListView>
#include <QSplitter>
#include <QToolButton>
#include <functional>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/synthetic_input.h"
#include "whole_window.h"

namespace window_layout {
namespace {

namespace a11y = qor_app::accessibility;
namespace input = qor_app::synthetic;
using qor_app_test::waitUntil;

using SidebarToggle = WholeWindow;

// Walks up from the widget and returns the nearest QSplitter that holds it. The cast is tried on
// the parent, so a splitter passed in is not its own answer. A null widget, or one with no
// splitter above it, gives null, which the tests assert on before reading any sizes.
QSplitter* splitOf(QWidget* list) {
    for (QWidget* up = list; up != nullptr; up = up->parentWidget()) {
        if (auto* split = qobject_cast<QSplitter*>(up->parentWidget())) {
            return split;
        }
    }
    return nullptr;
}

// One way to reach the toggle: the name goes into the failure trace, and press does the act on the
// window it is given. press returns void because the ASSERT macros in it need that; a failed one
// leaves only the lambda, and the test's own checks still run.
struct Way {
    const char* name;
    std::function<void(qor_app::ContentView&)> press;
};

// The first entry must stay the toolbar click: a later test presses kWays[0] by index.
const std::vector<Way> kWays = {
    {"the toolbar button clicked",
     [](qor_app::ContentView& window) {
         input::click(window.findChild<QToolButton*>(QStringLiteral("toolbar.toggleSidebar")));
     }},
    {"the toolbar button pressed through accessibility",
     [](qor_app::ContentView& window) {
         ASSERT_TRUE(a11y::press(a11y::find(static_cast<QObject*>(&window), "toolbar.toggleSidebar")));
     }},
    {"the View menu item",
     [](qor_app::ContentView& window) {
         ASSERT_TRUE(a11y::press(a11y::find(static_cast<QObject*>(&window), "menu.toggleSidebar")));
     }},
    {"Control-Command-S",
     [](qor_app::ContentView& window) {
         // On macOS Qt's ControlModifier is the Command key and MetaModifier the Control key, so
         // both together make the shortcut named above.
         input::key(&window, Qt::Key_S, Qt::ControlModifier | Qt::MetaModifier);
     }},
};

TEST_F(SidebarToggle, EachWayHidesAndShowsTheMapList) {
    auto* list = find<QListView>(QStringLiteral("maps.list"));
    QSplitter* split = splitOf(list);
    ASSERT_NE(split, nullptr);
    QAction* item = window->sidebarAction();
    ASSERT_NE(item, nullptr);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // The fixture hid the list through the split view itself.
        showMapList(false);
        // The divider moved without the action, so the item's text is brought in line with the
        // panes before it is read.
        window->showSidebarState();
        EXPECT_EQ(item->text(), "Show Sidebar");
        way.press(*window);
        // The wait ends at the first width above zero; settle() then lets the layout come to rest
        // before the widths are judged.
        EXPECT_TRUE(waitUntil([&] { return split->sizes().value(0) > 0; }, 3000)) << "the list stays hidden";
        settle();
        EXPECT_GE(split->sizes().value(0), 200);
        EXPECT_GE(list->width(), 150) << "the list is drawn";
        EXPECT_EQ(item->text(), "Hide Sidebar");
        way.press(*window);
        EXPECT_TRUE(waitUntil([&] { return split->sizes().value(0) == 0; }, 3000)) << "the list stays shown";
        settle();
        EXPECT_EQ(item->text(), "Show Sidebar");
    }
}

TEST_F(SidebarToggle, TheListComesBackAtItsWidthAndTheMapGetsTheRoom) {
    auto* list = find<QListView>(QStringLiteral("maps.list"));
    QSplitter* split = splitOf(list);
    ASSERT_NE(split, nullptr);
    // Taken while the list is hidden, so it can be compared with the map's width when the list is
    // hidden again. With a total of 1000 the panes go to 320 and 680, then to 0 and 1000.
    const int total = split->sizes().value(0) + split->sizes().value(1);
    window->sidebarAction()->trigger();
    settle();
    EXPECT_EQ(split->sizes().value(0), 260) << "the ideal width when never sized";
    // A width other than the ideal 260, so that coming back at 320 proves the width was
    // remembered.
    split->setSizes({320, total - 320});
    settle();
    window->sidebarAction()->trigger();
    settle();
    EXPECT_EQ(split->sizes().value(0), 0);
    EXPECT_EQ(split->sizes().value(1), total) << "the map screen takes the list's room";
    window->sidebarAction()->trigger();
    settle();
    EXPECT_EQ(split->sizes().value(0), 320) << "back at the width it had";
}

// The item says "Show Sidebar" while the list is in view. A toggle that went by that text would
// show the list again, the first pane would stay above zero and the wait would run out.
TEST_F(SidebarToggle, APressJudgesTheListAsItIsNotAsTheItemLastSaid) {
    auto* list = find<QListView>(QStringLiteral("maps.list"));
    QSplitter* split = splitOf(list);
    ASSERT_NE(split, nullptr);
    window->showSidebarState();
    ASSERT_EQ(window->sidebarAction()->text(), "Show Sidebar");
    // Shown behind the item's back (a script, another split view's setter).
    showMapList(true);
    ASSERT_GT(split->sizes().value(0), 0);
    kWays[0].press(*window);
    EXPECT_TRUE(waitUntil([&] { return split->sizes().value(0) == 0; }, 3000)) << "the press showed it again";
    EXPECT_EQ(window->sidebarAction()->text(), "Show Sidebar");
}

TEST_F(SidebarToggle, TheObjectsScreenHasItsSidesHiddenAndShown) {
    window->setMode(qor_app::EditorMode::objects);
    settle();
    auto* sides = find<QWidget>(QStringLiteral("objects.sidebar"));
    QSplitter* split = splitOf(sides);
    ASSERT_NE(split, nullptr);
    // The map list is still hidden here, so the text must follow the screen in front, whose sides
    // are shown.
    EXPECT_EQ(window->sidebarAction()->text(), "Hide Sidebar");
    window->sidebarAction()->trigger();
    settle();
    EXPECT_EQ(split->sizes().value(0), 0);
    EXPECT_EQ(window->sidebarAction()->text(), "Show Sidebar");
    window->setMode(qor_app::EditorMode::maps);
    EXPECT_EQ(window->sidebarAction()->text(), "Show Sidebar") << "the map list is hidden too";
    window->setMode(qor_app::EditorMode::objects);
    // The sides must have stayed hidden through the change of mode: had they come back with the
    // screen, this trigger would hide them and the width would be 0.
    window->sidebarAction()->trigger();
    settle();
    EXPECT_GE(split->sizes().value(0), 200);
}

TEST_F(SidebarToggle, TheButtonLeadsTheToolbarAndIsNamedForTheSidebar) {
    auto* button = find<QToolButton>(QStringLiteral("toolbar.toggleSidebar"));
    auto* folders = find<QWidget>(QStringLiteral("toolbar.gameFolders"));
    ASSERT_TRUE(button && folders);
    EXPECT_TRUE(button->isVisible());
    // Both corners are mapped to the window, since a widget's own x counts from its parent.
    EXPECT_LT(button->mapTo(window.get(), QPoint(0, 0)).x(), folders->mapTo(window.get(), QPoint(0, 0)).x());
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_TRUE(element->text(QAccessible::Name).contains("sidebar", Qt::CaseInsensitive))
        << element->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(button->icon().isNull());
}

}  // namespace
}  // namespace window_layout
