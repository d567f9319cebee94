// Keys as shown texts name them: the words this platform's menus use, never a
// Mac's key symbols, and the same keys the menu items answer to.

#include "main/shell/shortcut_text.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QString>

#include "main/shell/editor_model.h"
#include "main/shell/map_commands.h"

namespace {

using qor_app::modifierText;
using qor_app::shortcutText;

bool hasMacSymbol(const QString& text) {
    for (QChar symbol : {QChar(0x2318), QChar(0x2325), QChar(0x21e7), QChar(0x2303)}) {
        if (text.contains(symbol)) {
            return true;
        }
    }
    return false;
}

struct ShortcutCase {
    const char* mac;   // how a Mac writes the keys
    const char* menu;  // the menu item answering to them
    QKeySequence keys;
    const char* shown;
};

const ShortcutCase kShortcuts[] = {
    {.mac = "\u2318Z", .menu = "menu.undo", .keys = QKeySequence(Qt::CTRL | Qt::Key_Z), .shown = "Ctrl+Z"},
    {.mac = "\u21e7\u2318Z",
     .menu = "menu.redo",
     .keys = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
     .shown = "Ctrl+Shift+Z"},
    {.mac = "\u21e7\u2318S",
     .menu = "menu.saveMapAs",
     .keys = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
     .shown = "Ctrl+Shift+S"},
    {.mac = "\u2318R", .menu = "menu.playMap", .keys = QKeySequence(Qt::CTRL | Qt::Key_R), .shown = "Ctrl+R"},
    {.mac = "\u2318C", .menu = "menu.copy", .keys = QKeySequence(Qt::CTRL | Qt::Key_C), .shown = "Ctrl+C"},
};

TEST(ShortcutText, NamesThisPlatformsKeysInTheMenusOrder) {
    for (const ShortcutCase& c : kShortcuts) {
        SCOPED_TRACE(c.mac);
        QString shown = shortcutText(c.keys);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_FALSE(hasMacSymbol(shown));
        // Read back, the text is the same keys: nothing lost in the naming.
        EXPECT_EQ(QKeySequence::fromString(shown, QKeySequence::NativeText), c.keys);
    }
}

TEST(ShortcutText, ATooltipsKeysAreTheKeysItsMenuItemAnswersTo) {
    qor_app::EditorModel model;
    QMainWindow window;
    new qor_app::MapCommands(model, window);
    for (const ShortcutCase& c : kShortcuts) {
        SCOPED_TRACE(c.menu);
        auto* item = window.findChild<QAction*>(QString::fromLatin1(c.menu));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(shortcutText(item->shortcut()), QString::fromLatin1(c.shown));
    }
}

TEST(ShortcutText, AModifierOfAGestureIsItsWordAlone) {
    const struct {
        Qt::KeyboardModifier modifier;
        const char* word;
    } cases[] = {
        {Qt::AltModifier, "Alt"},
        {Qt::ShiftModifier, "Shift"},
        {Qt::ControlModifier, "Ctrl"},
        {Qt::MetaModifier, "Meta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(modifierText(c.modifier), QString::fromLatin1(c.word));
    }
}

}  // namespace
