#pragma once

// What the main scenario's phases share about menus: an item's shown text,
// an item with its shortcut, and a menu pick run as a task of its own so
// that the caller can wait for the panel it opens.

#include <QString>
#include <memory>
#include <optional>

#include "main/checks/check_task.h"

class QKeySequence;
class QMainWindow;

namespace qor_app::checks {

// A menu item's text as shown: without its mnemonic and its shortcut.
QString menuText(QString text);

// The window's menu bar holds the menu with the item, and the item's one
// shortcut is exactly the given one (Command-S, not Shift-Command-S).
bool menuItemHasShortcut(QMainWindow* window, const QString& menu, const QString& item,
                         const QKeySequence& shortcut);

// Picks the item from the control's menu (found by identifier, else by its
// title); `picked` holds the answer once the pick has ended.
Script pickApart(QString item, QString identifier, QString title,
                 std::shared_ptr<std::optional<bool>> picked);

}  // namespace qor_app::checks
