/*
 * Finds a visible QFileDialog among the top-level widgets while the event loop runs, then feeds it
 * a path as synthetic typing and Return.
 */
#include "support/file_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include "main/shell/synthetic_input.h"
#include "support/app_on_core.h"

namespace qor_app_test {

namespace synthetic = qor_app::synthetic;

QFileDialog* waitForFilePanel(int timeoutMs) {
    QFileDialog* panel = nullptr;
    waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(top); found && found->isVisible()) {
                    panel = found;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return panel;
}

void chooseInPanel(QFileDialog* panel, const std::string& path) {
    // A wait that timed out hands over null and fails here. ASSERT leaves only this function, so
    // the calling test goes on.
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(synthetic::activate(panel)) << "the panel was never drawn";
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr) << "the panel has no name field";
    field->setFocus(Qt::OtherFocusReason);
    synthetic::flush();
    // Selecting everything makes the typed path replace a name already in the field.
    field->selectAll();
    synthetic::type(field, QString::fromStdString(path));
    synthetic::flush();
    synthetic::key(field, Qt::Key_Return);
}

}  // namespace qor_app_test
