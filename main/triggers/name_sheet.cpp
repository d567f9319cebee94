/*
 * Builds a dialog around a name field and an optional category box, and passes both results to the
 * callback in finish. The Add button is enabled while the name field holds text, and finish
 * repeats that check because it is public and can be called without the button. The callback runs
 * before the dialog accepts.
 */
#include "main/triggers/name_sheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/triggers/trigger_sheet.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

NameSheet::NameSheet(const QString& title, const QString& placeholder, const QString& id,
                     std::optional<std::vector<std::string>> categories, Done done, QWidget* parent)
    : QDialog(parent), done_(std::move(done)) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    style::boldFont(heading);
    layout->addWidget(heading);

    name_ = new QLineEdit;
    name_->setObjectName(id);
    name_->setPlaceholderText(placeholder);
    name_->setFixedWidth(320);
    layout->addWidget(name_);

    if (categories) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Category")));
        category_ = new QComboBox;
        category_->setObjectName("triggers.newTriggerCategory");
        // This item carries an empty string as its data, the others their own name. With the
        // categories A and B the box holds (none), A, B, so index 1 below is A; an empty list
        // leaves only index 0.
        category_->addItem(QStringLiteral("(none)"), QString());
        for (const std::string& c : *categories) {
            category_->addItem(sheets::text(c), sheets::text(c));
        }
        // A new trigger goes into the first category unless another is picked.
        category_->setCurrentIndex(categories->empty() ? 0 : 1);
        row->addWidget(category_, 1);
        layout->addLayout(row);
    }

    add_ = sheets::addButtons(layout, this, QStringLiteral("Add"), QStringLiteral("triggers.nameAdd"));
    add_->setEnabled(false);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { add_->setEnabled(!t.isEmpty()); });
    connect(add_, &QPushButton::clicked, this, &NameSheet::finish);
}

void NameSheet::finish() {
    const QString name = name_->text();
    if (name.isEmpty()) {
        return;
    }
    // Without a category list there is no box, and the callback gets an empty category, as for
    // "(none)".
    const std::string category = category_ ? category_->currentData().toString().toStdString() : std::string();
    done_(name.toStdString(), category);
    accept();
}

}  // namespace qor_app
