#include "main/objects/command_sheets.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "main/objects/layer_badge.h"
#include "main/objects/layer_values.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

using accessibility::kAccessibilityIdentifierRole;
constexpr int kNameRole = Qt::UserRole + 7;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QLabel* secondary(const QString& text, QWidget* parent, bool caption = false) {
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    if (caption) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// A row whose whole width is the click target; the list's own click runs the choice.
QListWidgetItem* addRow(QListWidget* list, const QString& id, const std::string& name, QWidget* content) {
    auto* item = new QListWidgetItem(list);
    item->setData(kAccessibilityIdentifierRole, id);
    item->setData(kNameRole, qs(name));
    item->setData(Qt::AccessibleTextRole, qs(name));
    item->setSizeHint(content->sizeHint());
    list->setItemWidget(item, content);
    return item;
}

QWidget* rowWidget(QListWidget* list, QHBoxLayout*& line) {
    auto* row = new QWidget(list);
    line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 4, 2);
    return row;
}

QLineEdit* makeSearchField(const QString& id, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(id);
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setClearButtonEnabled(true);
    return field;
}

}  // namespace

ObjectList::ObjectList(EditorModel& model, const QString& prefix, Filter filter, Choose choose, QWidget* parent)
    : QWidget(parent), model_(model), prefix_(prefix), filter_(std::move(filter)), choose_(std::move(choose)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    search_ = makeSearchField(prefix + QStringLiteral(".search"), this);
    list_ = new QListWidget(this);
    list_->setObjectName(prefix + QStringLiteral(".list"));
    list_->setMinimumHeight(300);
    column->addWidget(search_);
    column->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, &ObjectList::showObjects);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
        std::string name = row->data(kNameRole).toString().toStdString();
        for (const ObjectItem& item : model_.objects()) {
            if (item.name == name) {
                ObjectItem chosen = item;  // the choice may close the sheet and the model may move on
                choose_(chosen);
                return;
            }
        }
    });
    connect(&model_, &EditorModel::objectsChanged, this, &ObjectList::showObjects);
    showObjects();
}

std::vector<std::string> ObjectList::shownNames() const {
    std::vector<std::string> names;
    for (int r = 0; r < list_->count(); ++r) {
        names.push_back(list_->item(r)->data(kNameRole).toString().toStdString());
    }
    return names;
}

void ObjectList::showObjects() {
    list_->clear();
    QString search = search_->text();
    for (const ObjectItem& item : model_.objects()) {
        if ((filter_ && !filter_(item)) || !matchesSearch(search, {qs(item.name), qs(item.displayText)})) {
            continue;
        }
        QHBoxLayout* line = nullptr;
        QWidget* row = rowWidget(list_, line);
        line->addWidget(new QLabel(qs(item.name), row));
        if (!item.displayText.empty()) {
            line->addWidget(secondary(qs(item.displayText), row));
        }
        line->addStretch(1);
        line->addWidget(new LayerBadge(item.layer, row));
        line->addWidget(secondary(qs(item.side), row, true));
        addRow(list_, prefix_ + QStringLiteral(".item.") + qs(item.name), item.name, row);
    }
}

CommandSheet::CommandSheet(EditorModel& model, QWidget* parent, std::function<void()> closed)
    : QDialog(parent), model_(model) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    connect(this, &QDialog::finished, this, [closed = std::move(closed)] {
        if (closed) {
            closed();
        }
    });
}

void CommandSheet::sendAndClose(const std::string& line) {
    model_.send(line);
    accept();
}

void CommandSheet::addCancel(QBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    column->addLayout(row);
}

ButtonSheet::ButtonSheet(EditorModel& model, const ObjectItem& target, QWidget* parent, std::function<void()> closed)
    : CommandSheet(model, parent, std::move(closed)), target_(target.name) {
    setObjectName(QStringLiteral("button.sheet"));
    setFixedSize(560, 500);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(headline(QStringLiteral("A command button for the next free slot of ") + qs(target_), this));
    search_ = makeSearchField(QStringLiteral("button.search"), this);
    column->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("button.list"));
    list_->setMinimumHeight(300);
    column->addWidget(list_, 1);
    addCancel(column);
    connect(search_, &QLineEdit::textChanged, this, &ButtonSheet::showButtons);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
        sendAndClose(editorCommand("mapobj.add", {target_, row->data(kNameRole).toString().toStdString()}));
    });
    showButtons();
}

void ButtonSheet::showButtons() {
    list_->clear();
    for (const ButtonItem* button : buttonChoices(model_.commandButtons(), search_->text())) {
        QHBoxLayout* line = nullptr;
        QWidget* row = rowWidget(list_, line);
        std::string title = buttonTitle(*button);
        line->addWidget(new QLabel(qs(button->name), row));
        line->addWidget(secondary(title == button->name ? QString() : qs(title), row));
        line->addStretch(1);
        line->addWidget(secondary(qs(button->command), row, true));
        addRow(list_, QStringLiteral("button.item.") + qs(button->name), button->name, row);
    }
}

AbilitySheet::AbilitySheet(EditorModel& model, const ObjectItem& target, int slot, QWidget* parent,
                           std::function<void()> closed)
    : CommandSheet(model, parent, std::move(closed)), target_(target.name), slot_(slot) {
    setObjectName(QStringLiteral("ability.sheet"));
    setFixedSize(520, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(headline(sheetSlotText(slot) + QStringLiteral(" of ") + qs(target_) +
                                   QStringLiteral(": an ability of another object"),
                               this));
    pages_ = new QStackedLayout;
    objects_ = new ObjectList(
        model_, QStringLiteral("ability.object"), abilitySource,
        [this](const ObjectItem& item) { setSource(item); }, this);
    pages_->addWidget(objects_);

    auto* buttonsPage = new QWidget(this);
    auto* buttonsColumn = new QVBoxLayout(buttonsPage);
    buttonsColumn->setContentsMargins(0, 0, 0, 0);
    auto* back = new QHBoxLayout;
    auto* backButton = new QPushButton(QStringLiteral("\u2039 Objects"), buttonsPage);
    backButton->setAutoDefault(false);
    connect(backButton, &QPushButton::clicked, this, [this] { setSource(std::nullopt); });
    sourceTitle_ = new QLabel(buttonsPage);
    back->addWidget(backButton);
    back->addWidget(sourceTitle_);
    back->addStretch(1);
    buttonsColumn->addLayout(back);
    buttons_ = new QListWidget(buttonsPage);
    buttons_->setObjectName(QStringLiteral("ability.buttons"));
    buttons_->setMinimumHeight(260);
    buttonsColumn->addWidget(buttons_, 1);
    pages_->addWidget(buttonsPage);
    column->addLayout(pages_, 1);
    addCancel(column);

    connect(buttons_, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
        if (!source_) {
            return;
        }
        std::vector<std::string> arguments{target_, source_->name, row->data(kNameRole).toString().toStdString()};
        if (slot_ != 0) {
            arguments.push_back(commandInteger(slot_));
        }
        sendAndClose(editorCommand("mapobj.ability", arguments));
    });
}

void AbilitySheet::setSource(std::optional<ObjectItem> source) {
    source_ = std::move(source);
    buttons_->clear();
    if (!source_) {
        pages_->setCurrentIndex(0);
        return;
    }
    sourceTitle_->setText(qs(source_->name) + QStringLiteral("'s buttons"));
    const auto& known = model_.commandButtons();
    if (const SlotButtons* filled = slotsOf(model_.commandSets(), source_->commandSet)) {
        for (const auto& [slot, name] : *filled) {
            auto found = known.find(name);
            QHBoxLayout* line = nullptr;
            QWidget* row = rowWidget(buttons_, line);
            auto* number = secondary(QString::number(slot), row);
            number->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            number->setFixedWidth(22);
            line->addWidget(number);
            line->addWidget(new QLabel(found == known.end() ? qs(name) : qs(buttonTitle(found->second)), row));
            line->addStretch(1);
            line->addWidget(secondary(found == known.end() ? QString() : qs(found->second.command), row, true));
            addRow(buttons_, QStringLiteral("ability.button.") + qs(name), name, row);
        }
    }
    pages_->setCurrentIndex(1);
}

BuildUnitSheet::BuildUnitSheet(EditorModel& model, const ObjectItem& building, int slot, QWidget* parent,
                               std::function<void()> closed)
    : CommandSheet(model, parent, std::move(closed)) {
    setObjectName(QStringLiteral("build.sheet"));
    setFixedSize(520, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    std::string name = building.name;
    column->addWidget(headline(sheetSlotText(slot) + QStringLiteral(" of ") + qs(name) + QStringLiteral(" builds\u2026"),
                               this));
    objects_ = new ObjectList(
        model_, QStringLiteral("build.object"), buildChoice,
        [this, name, slot](const ObjectItem& unit) {
            sendAndClose(slot != 0 ? editorCommand("mapobj.build", {name, unit.name, commandInteger(slot)})
                                   : editorCommand("mapobj.train", {name, unit.name}));
        },
        this);
    column->addWidget(objects_, 1);
    addCancel(column);
}

}  // namespace qor_app
