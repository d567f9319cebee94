#include "main/mapscreen/template_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

constexpr int kNameRole = Qt::UserRole + 1;

QWidget* rowContent(const ObjectItem& item, QWidget* parent) {
    auto* row = new QWidget(parent);
    // Clicks anywhere in the row, also between name and side, reach the list.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 2, 6, 2);
    line->addWidget(new QLabel(QString::fromStdString(item.name), row));
    line->addStretch(1);
    auto* side = new QLabel(QString::fromStdString(item.side), row);
    QFont caption = side->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    side->setFont(caption);
    side->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(side);
    return row;
}

}  // namespace

TemplatePicker::TemplatePicker(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("picker"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(6);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("picker.search"));
    search_->setPlaceholderText(QStringLiteral("Name or side"));
    stack->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("picker.list"));
    list_->setFixedSize(340, 420);
    stack->addWidget(list_, 0, Qt::AlignHCenter);

    connect(search_, &QLineEdit::textChanged, this, &TemplatePicker::fill);
    connect(&model_, &EditorModel::objectsChanged, this, &TemplatePicker::fill);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit chosen(item->data(kNameRole).toString().toStdString()); });
    fill();
}

std::vector<const ObjectItem*> TemplatePicker::shownTemplates(const std::vector<ObjectItem>& objects,
                                                              const QString& search) {
    std::vector<const ObjectItem*> shown;
    for (const ObjectItem& item : objects) {
        if (search.isEmpty() || QString::fromStdString(item.name).contains(search, Qt::CaseInsensitive) ||
            QString::fromStdString(item.side).contains(search, Qt::CaseInsensitive)) {
            shown.push_back(&item);
        }
    }
    return shown;
}

void TemplatePicker::fill() {
    list_->clear();
    for (const ObjectItem* item : shownTemplates(model_.objects(), search_->text())) {
        auto* row = new QListWidgetItem(list_);
        QString name = QString::fromStdString(item->name);
        row->setData(kNameRole, name);
        row->setData(accessibility::kAccessibilityIdentifierRole, QStringLiteral("picker.item.") + name);
        row->setText(QString());
        QWidget* content = rowContent(*item, list_);
        row->setSizeHint(content->sizeHint());
        list_->setItemWidget(row, content);
    }
}

}  // namespace qor_app
