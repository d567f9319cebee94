/*
 * Gives each kind of sheet an id that tells open sheets apart, and supplies the helpers that build
 * and show the dialogs.
 */
#include "main/triggers/trigger_sheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/shell/window_modal.h"

namespace qor_app {

std::string TriggerSheet::id() const {
    switch (kind) {
    // The ids carry the target, so the same kind of sheet for another line or argument counts as a
    // different sheet.
    case Kind::NewLine: return "new " + section + " " + path;
    case Kind::EditLine: return "edit " + line.path;
    case Kind::Argument: return "argument " + part.path;
    case Kind::Variables: return "variables";
    case Kind::NewTrigger: return "trigger";
    case Kind::NewCategory: return "category";
    }
    return {};
}

namespace sheets {

void present(QDialog* sheet) {
    window_modal::openSheet(sheet);
}

QPushButton* addButtons(QVBoxLayout* layout, QDialog* sheet, const QString& confirm, const QString& confirmId) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    // An auto-default button with focus would take Return, so Cancel opts out and Return stays
    // with the confirming button.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    row->addWidget(cancel);
    auto* ok = new QPushButton(confirm);
    ok->setObjectName(confirmId);
    ok->setDefault(true);
    row->addWidget(ok);
    layout->addLayout(row);
    // Only Cancel is connected here; the caller must connect the returned button.
    return ok;
}

QString text(const std::string& s) { return QString::fromStdString(s); }
std::string text(const QString& s) { return s.toStdString(); }

}  // namespace sheets

}  // namespace qor_app
