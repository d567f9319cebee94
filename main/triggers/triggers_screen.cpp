#include "main/triggers/triggers_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/triggers/argument_sheet.h"
#include "main/triggers/name_sheet.h"
#include "main/triggers/new_line_sheet.h"
#include "main/triggers/test_play_errors_view.h"
#include "main/triggers/trigger_detail.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_style.h"
#include "main/triggers/variables_sheet.h"

namespace qor_app {

using sheets::text;

namespace {

constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kCategoryRole = Qt::UserRole + 2;

QWidget* treeRowWidget(const TriggerItem& t) {
    auto* row = new QWidget;
    row->setObjectName("triggers.tree." + text(t.name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    auto* position = new QLabel(QStringLiteral("%1.").arg(t.position + 1));
    position->setToolTip(QStringLiteral("Runs %1 in the map's run order").arg(t.position + 1));
    style::caption(position, style::secondary());
    auto* bolt = new QLabel(QString::fromUtf8("\u26A1"));
    bolt->setObjectName("triggers.bolt." + text(t.name));
    if (!t.enabled) {
        style::colour(bolt, style::secondary());
    }
    auto* name = new QLabel(text(t.name));
    name->setTextFormat(Qt::PlainText);
    name->setObjectName("triggers.tree.name." + text(t.name));
    name->setAccessibleDescription(t.purple ? QStringLiteral("purple") : QStringLiteral("plain"));
    name->setProperty("accessibilityValue", t.purple ? QStringLiteral("purple") : QStringLiteral("plain"));
    if (t.purple) {
        style::colour(name, style::purple());
    }
    if (!t.enabled) {
        style::struck(name);
    }
    layout->addWidget(position);
    layout->addWidget(bolt);
    layout->addWidget(name);
    if (t.errorCount >= 1) {
        auto* errors = new QLabel(QStringLiteral("errors: %1").arg(t.errorCount));
        style::caption(errors, style::red());
        layout->addWidget(errors);
    }
    if (t.failed) {
        auto* failed = new QLabel(QString::fromUtf8("\u26A0 failed in test play"));
        failed->setObjectName("triggers.failed." + text(t.name));
        style::caption(failed, style::red());
        layout->addWidget(failed);
    }
    layout->addStretch(1);
    for (QLabel* l : row->findChildren<QLabel*>()) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return row;
}

}  // namespace

TriggersScreen::TriggersScreen(EditorModel* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("triggers");
    setAutoFillBackground(true);
    selected_ = userDefaults()->value(QString::fromLatin1(triggers::kSelectedTriggerKey)).toString().toStdString();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = new QWidget;
    left->setFixedWidth(270);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    auto* newCategory = new QPushButton(QString::fromUtf8("New Category\u2026"));
    newCategory->setObjectName("triggers.newCategory");
    auto* newTrigger = new QPushButton(QString::fromUtf8("New Trigger\u2026"));
    newTrigger->setObjectName("triggers.newTrigger");
    buttons->addWidget(newCategory);
    buttons->addWidget(newTrigger);
    column->addLayout(buttons);
    auto* variables = new QPushButton(QString::fromUtf8("Variables\u2026"));
    variables->setObjectName("triggers.variables");
    auto* variablesBox = new QHBoxLayout;
    variablesBox->setContentsMargins(8, 0, 8, 0);
    variablesBox->addWidget(variables);
    variablesBox->addStretch(1);
    column->addLayout(variablesBox);
    counts_ = new QLabel;
    counts_->setObjectName("triggers.counts");
    counts_->setContentsMargins(8, 8, 8, 8);
    style::caption(counts_);
    column->addWidget(counts_);
    runErrors_ = new TestPlayErrorsView([this](const TriggerRunErrorItem& e) { chooseRunError(e); });
    column->addWidget(runErrors_);
    tree_ = new QTreeWidget;
    tree_->setObjectName("triggers.tree");
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setMinimumHeight(0);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(tree_, 1);
    row->addWidget(left);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);

    right_ = new QStackedWidget;
    placeholder_ = new QLabel;
    placeholder_->setObjectName("triggers.placeholder");
    placeholder_->setAlignment(Qt::AlignCenter);
    style::colour(placeholder_, style::secondary());
    right_->addWidget(placeholder_);
    row->addWidget(right_, 1);

    connect(newCategory, &QPushButton::clicked, this,
            [this] { openSheet(TriggerSheet::of(TriggerSheet::Kind::NewCategory)); });
    connect(newTrigger, &QPushButton::clicked, this,
            [this] { openSheet(TriggerSheet::of(TriggerSheet::Kind::NewTrigger)); });
    connect(variables, &QPushButton::clicked, this,
            [this] { openSheet(TriggerSheet::of(TriggerSheet::Kind::Variables)); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (rebuilding_) {
            return;
        }
        if (!item) {
            select({}, true);
        } else if (item->data(0, kNameRole).isValid()) {
            select(item->data(0, kNameRole).toString().toStdString(), true);
        }
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!rebuilding_) {
            openCategories_.insert(item->data(0, kCategoryRole).toString());
        }
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!rebuilding_) {
            openCategories_.remove(item->data(0, kCategoryRole).toString());
        }
    });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = tree_->itemAt(at);
        if (!item || !item->data(0, kCategoryRole).isValid()) {
            return;
        }
        QMenu* menu = categoryMenu(item->data(0, kCategoryRole).toString().toStdString());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(tree_->viewport()->mapToGlobal(at));
    });
    connect(editor_, &EditorModel::mapTriggersChanged, this, &TriggersScreen::snapshotChanged);
    connect(editor_, &EditorModel::mapSceneChanged, this, &TriggersScreen::mapChanged);
    mapKey_ = editor_->mapScene().key;
    snapshotChanged();
}

void TriggersScreen::mapChanged() {
    // Another map (or the same file opened again): what was typed for a
    // trigger of the old one does not belong to a trigger of the same name
    // in this one.
    if (editor_->mapScene().key == mapKey_) {
        return;
    }
    mapKey_ = editor_->mapScene().key;
    focusedLine_.clear();
    dropDetail();
    showDetail();
}

void TriggersScreen::select(const std::string& name) { select(name, false); }

QMenu* TriggersScreen::categoryMenu(const std::string& category) {
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Delete Category"), this,
                    [this, category] { editor_->send(editorCommand("triggers.category.delete", {category})); });
    return menu;
}

void TriggersScreen::select(const std::string& name, bool fromTree) {
    if (name == selected_) {
        return;
    }
    selected_ = name;
    userDefaults()->setValue(QString::fromLatin1(triggers::kSelectedTriggerKey), text(name));
    // The tree's own choice is shown already; rebuilding it inside its
    // signal would delete the item that sent it.
    if (!fromTree) {
        rebuildTree();
    }
    showDetail();
}

void TriggersScreen::snapshotChanged() {
    const MapTriggers& t = editor_->mapTriggers();
    // An Apply of the shown trigger's text that renamed it: follow the new name.
    if (detail_ && !triggers::triggerNamed(t, selected_) && t.apply.ok &&
        detail_->awaitedApplySerial() == t.apply.serial && t.apply.triggerName == detail_->trigger().name) {
        if (auto name = triggers::appliedName(shown_, t, detail_->trigger().name, detail_->trigger().position)) {
            selected_ = *name;
            userDefaults()->setValue(QString::fromLatin1(triggers::kSelectedTriggerKey), text(*name));
            detail_->setProperty("key", text(*name));
        }
    }
    shown_ = t;
    counts_->setText(triggers::countsLine(t));
    style::colour(counts_, t.errorTotal >= 1 ? style::red() : style::secondary());
    runErrors_->setVisible(!t.runErrors.empty());
    runErrors_->setRunErrors(t.runErrors);
    rebuildTree();
    showDetail();
}

QTreeWidgetItem* TriggersScreen::triggerRow(const TriggerItem& trigger, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setData(0, kNameRole, text(trigger.name));
    item->setData(0, accessibility::kAccessibilityIdentifierRole, "triggers.tree." + text(trigger.name));
    QWidget* row = treeRowWidget(trigger);
    item->setSizeHint(0, row->sizeHint());
    tree_->setItemWidget(item, 0, row);
    return item;
}

void TriggersScreen::rebuildTree() {
    const MapTriggers& t = shown_;
    rebuilding_ = true;
    // Row widgets go at once, not later, so no lookup finds a row that is gone.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        delete tree_->itemWidget(*it, 0);
    }
    tree_->clear();
    QTreeWidgetItem* current = nullptr;
    for (const triggers::TreeGroup& g : triggers::treeGroups(t)) {
        QTreeWidgetItem* parent = nullptr;
        if (!g.category.empty()) {
            parent = new QTreeWidgetItem(tree_);
            const QString name = text(g.category);
            parent->setData(0, kCategoryRole, name);
            parent->setData(0, accessibility::kAccessibilityIdentifierRole, "triggers.category." + name);
            parent->setFlags(Qt::ItemIsEnabled);
            parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            auto* label = new QWidget;
            auto* layout = new QHBoxLayout(label);
            layout->setContentsMargins(2, 1, 2, 1);
            auto* folder = new QLabel;
            folder->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(14, 14));
            layout->addWidget(folder);
            auto* title = new QLabel(name);
            title->setTextFormat(Qt::PlainText);
            if (g.purple) {
                style::colour(title, style::purple());
            }
            layout->addWidget(title);
            if (g.failed) {
                auto* mark = new QLabel;
                mark->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14));
                mark->setObjectName("triggers.categoryFailed." + name);
                mark->setToolTip(QStringLiteral("A trigger in it failed in the last test play"));
                style::colour(mark, style::red());
                layout->addWidget(mark);
            }
            layout->addStretch(1);
            for (QLabel* l : label->findChildren<QLabel*>()) {
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            parent->setSizeHint(0, label->sizeHint());
            tree_->setItemWidget(parent, 0, label);
        }
        for (std::size_t index : g.triggers) {
            QTreeWidgetItem* item = triggerRow(t.triggers[index], parent);
            if (!current && t.triggers[index].name == selected_) {
                current = item;
            }
        }
        if (parent) {
            parent->setExpanded(openCategories_.contains(text(g.category)));
        }
    }
    if (current) {
        tree_->setCurrentItem(current);
    } else {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
    }
    rebuilding_ = false;
}

void TriggersScreen::showDetail() {
    const MapTriggers& t = shown_;
    const TriggerItem* trigger = triggers::triggerNamed(t, selected_);

    // Selecting a trigger in a closed category (or moving it into one) opens it.
    const std::string category = trigger ? trigger->category : std::string();
    if (lastCategory_ && *lastCategory_ != category && !category.empty() &&
        !openCategories_.contains(text(category))) {
        openCategories_.insert(text(category));
        // Deferred: this may run inside the tree's own selection signal.
        QMetaObject::invokeMethod(this, &TriggersScreen::rebuildTree, Qt::QueuedConnection);
    }
    lastCategory_ = category;

    if (!trigger) {
        placeholder_->setText(t.triggers.empty() ? QString::fromUtf8("This map has no triggers yet: New Trigger\u2026 adds one.")
                                                 : QStringLiteral("Choose a trigger"));
        right_->setCurrentWidget(placeholder_);
        // Only a rename in flight keeps the detail, so its trigger finds its
        // typed state under the new name; a deleted trigger's drafts go with
        // it and never reach a later trigger of that name.
        if (detail_ && (!renamedFrom_ || detail_->property("key").toString().toStdString() != selected_)) {
            dropDetail();
        }
        return;
    }
    if (detail_ && renamedFrom_) {
        // The old name still there: the rename was refused and the name
        // belongs to another trigger, which starts from its own state.
        if (triggers::triggerNamed(t, *renamedFrom_)) {
            dropDetail();
        }
        renamedFrom_.reset();
    }
    if (detail_ && detail_->property("key").toString().toStdString() != selected_) {
        dropDetail();
    }
    if (!detail_) {
        TriggerDetail::Hooks hooks;
        hooks.openSheet = [this](const TriggerSheet& s) { openSheet(s); };
        hooks.rename = [this](const std::string& name) {
            // The detail follows its trigger to the new name.
            renamedFrom_ = detail_->trigger().name;
            detail_->setProperty("key", text(name));
            select(name);
        };
        hooks.showTextChanged = [this](bool on) { showText_ = on; };
        hooks.focusChanged = [this](const std::string& path) { focusedLine_ = path; };
        detail_ = new TriggerDetail(editor_, *trigger, showText_, std::move(hooks));
        detail_->setProperty("key", text(selected_));
        right_->addWidget(detail_);
        detail_->setFocusedLine(focusedLine_);
    } else {
        detail_->update(*trigger);
    }
    right_->setCurrentWidget(detail_);
}

void TriggersScreen::dropDetail() {
    renamedFrom_.reset();
    if (!detail_) {
        return;
    }
    // Later, not now: this may run inside a signal of the detail's own field.
    detail_->hide();
    right_->removeWidget(detail_);
    detail_->deleteLater();
    detail_ = nullptr;
}

void TriggersScreen::chooseRunError(const TriggerRunErrorItem& error) {
    if (error.triggerName.empty()) {
        openSheet(TriggerSheet::of(TriggerSheet::Kind::Variables));
        return;
    }
    const TriggerItem* trigger = triggers::triggerWithId(shown_, error.triggerId);
    if (!trigger) {
        return;
    }
    const TriggerItem chosen = *trigger;
    showText_ = false;
    focusedLine_ = error.linePath;
    if (!chosen.category.empty()) {
        openCategories_.insert(text(chosen.category));
    }
    if (chosen.name != selected_) {
        select(chosen.name);
    } else {
        rebuildTree();
        showDetail();
    }
    if (detail_) {
        detail_->setShowText(false);
        detail_->setFocusedLine(focusedLine_);
    }
}

void TriggersScreen::openSheet(const TriggerSheet& sheet) {
    if (sheet_ && openSheetId_ == sheet.id()) {
        return;
    }
    if (sheet_) {
        sheet_->close();
    }
    QDialog* dialog = nullptr;
    const MapTriggers& t = editor_->mapTriggers();
    switch (sheet.kind) {
    case TriggerSheet::Kind::NewLine:
        dialog = new NewLineSheet(editor_, selected_, sheet.section, sheet.path, std::nullopt, this);
        break;
    case TriggerSheet::Kind::EditLine:
        dialog = new NewLineSheet(editor_, selected_, sheet.line.section, sheet.line.path, sheet.line, this);
        break;
    case TriggerSheet::Kind::Argument:
        dialog = new ArgumentSheet(editor_, selected_, sheet.part, this);
        break;
    case TriggerSheet::Kind::Variables:
        dialog = new VariablesSheet(editor_, this);
        break;
    case TriggerSheet::Kind::NewTrigger: {
        std::vector<std::string> categories;
        for (const TriggerCategoryItem& c : t.categories) {
            categories.push_back(c.name);
        }
        dialog = new NameSheet(QStringLiteral("New trigger"), QStringLiteral("Trigger name"),
                               QStringLiteral("triggers.newTriggerName"), categories,
                               [this](const std::string& name, const std::string& category) {
                                   editor_->send(editorCommand("triggers.add", {category, name}));
                                   select(name);
                               },
                               this);
        break;
    }
    case TriggerSheet::Kind::NewCategory:
        dialog = new NameSheet(QStringLiteral("New category"), QStringLiteral("Category name"),
                               QStringLiteral("triggers.newCategoryName"), std::nullopt,
                               [this](const std::string& name, const std::string&) {
                                   editor_->send(editorCommand("triggers.category.add", {name}));
                               },
                               this);
        break;
    }
    openSheetId_ = sheet.id();
    sheet_ = dialog;
    sheets::present(dialog);
}

}  // namespace qor_app
