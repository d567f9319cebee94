// What the main check's phases take for a menu item with its shortcut: a Save
// Map on Shift-Command-S is not one on Command-S.

#include "main/checks/ui_check_menus.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

using namespace qor_app::checks;

// Fills a menu bar with look-alike entries and asks menuItemHasShortcut for menu, item and
// shortcut together. The table changes one part of the question at a time, so a match on two of
// the three is caught. The window is never shown, so the lookup must work from the actions alone.
TEST(UICheckMenus, AMenuItemIsFoundByItsShownTextAndItsOneExactShortcut) {
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    // The ampersand marks the mnemonic and is not part of the shown text, so the table asks for
    // "Save Map As…" without it.
    file->addAction(QStringLiteral("Save Map &As\u2026"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addAction(QStringLiteral("&Save Map"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    // Has Ctrl+E as its first shortcut and Ctrl+X as its second. Asking for the first still gives
    // false.
    edit->addAction(QStringLiteral("Export Map"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::Key_X)});
    const QKeySequence commandS(Qt::CTRL | Qt::Key_S);
    struct Case {
        const char* menu;
        const char* item;
        QKeySequence shortcut;
        bool found;
    } cases[] = {
        {"File", "Save Map", commandS, true},
        {"File", "Save Map As\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true},
        {"File", "Save Map As\u2026", commandS, false},
        {"Edit", "Save Map", commandS, false},
        {"File", "Open Map", commandS, false},
        // One of two shortcuts is not the item's shortcut.
        {"Edit", "Export Map", QKeySequence(Qt::CTRL | Qt::Key_E), false},
    };
    // The texts go through fromUtf8 because the ellipsis takes several bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(
            menuItemHasShortcut(&window, QString::fromUtf8(c.menu), QString::fromUtf8(c.item), c.shortcut),
            c.found)
            << c.menu << " > " << c.item;
    }
    // A null window is answered with false.
    EXPECT_FALSE(menuItemHasShortcut(nullptr, QStringLiteral("File"), QStringLiteral("Save Map"), commandS));
    // Both the mnemonic and the shortcut text after the tab are cut off.
    EXPECT_EQ(menuText(QStringLiteral("&Save Map\tCtrl+S")), QStringLiteral("Save Map"));
}

}  // namespace
