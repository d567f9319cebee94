/*
 * Reads menu texts, looks for a sheet among the application's top-level widgets, and runs a menu
 * pick as a task that answers through shared storage.
 */
#include "main/checks/ui_check_sheets.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

#include "main/checks/ui_check.h"

namespace qor_app::checks {

QString menuText(QString text) {
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

bool sheetUp(QWidget* window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog && !qobject_cast<QFileDialog*>(dialog) && dialog->isVisible() && window &&
            dialog->parentWidget() && dialog->parentWidget()->window() == window) {
            return true;
        }
    }
    return false;
}

Script pickApart(QString item, QString identifier, QString title,
                 std::shared_ptr<std::optional<bool>> picked) {
    // The optional stays empty until the pick ends, so a waiter can tell a running pick from one
    // that answered false.
    bool chosen = co_await UICheck::pick(item, identifier, title);
    *picked = chosen;
}

}  // namespace qor_app::checks
