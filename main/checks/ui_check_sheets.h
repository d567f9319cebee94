#pragma once

// What the main scenario's phases share about menus and sheets: a menu
// item's shown text, whether the window shows a sheet, and a menu pick run
// as a task of its own so that the caller can wait for the panel it opens.

#include <QString>
#include <memory>
#include <optional>

#include "main/checks/check_task.h"

class QWidget;

namespace qor_app::checks {

// A menu item's text as shown: without its mnemonic and its shortcut.
QString menuText(QString text);

// A shown window-modal dialog over the window, other than a file panel.
bool sheetUp(QWidget* window);

// Picks the item from the control's menu (found by identifier, else by its
// title); `picked` holds the answer once the pick has ended.
Script pickApart(QString item, QString identifier, QString title,
                 std::shared_ptr<std::optional<bool>> picked);

}  // namespace qor_app::checks
