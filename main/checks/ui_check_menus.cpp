/*
 * Compares menu texts in the form a user reads them, and runs a menu pick as its own task that
 * answers through a shared optional.
 */
#include "main/checks/ui_check_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "main/checks/ui_check.h"

namespace qor_app::checks {

QString menuText(QString text) {
    // "&Open\tCtrl+O" becomes "Open".
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

bool menuItemHasShortcut(QMainWindow* window, const QString& menu, const QString& item,
                         const QKeySequence& shortcut) {
    if (!window || !window->menuBar()) {
        return false;
    }
    for (QAction* top : window->menuBar()->actions()) {
        if (menuText(top->text()) != menu || !top->menu()) {
            continue;
        }
        for (QAction* entry : top->menu()->actions()) {
            // The lists must be equal, so an item with a second shortcut fails.
            if (menuText(entry->text()) == item && entry->shortcuts() == QList<QKeySequence>{shortcut}) {
                return true;
            }
        }
    }
    return false;
}

// Arguments come by value, so the coroutine's frame keeps them while it waits.
Script pickApart(QString item, QString identifier, QString title,
                 std::shared_ptr<std::optional<bool>> picked) {
    bool chosen = co_await UICheck::pick(item, identifier, title);
    *picked = chosen;
}

}  // namespace qor_app::checks
