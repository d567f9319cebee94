/*
 * Builds the pane's widgets and keeps them in step with the editor model. User actions leave as
 * command lines through editor_->send, and their effect comes back as a mapTriggersChanged signal
 * that runs snapshotChanged. That slot first moves the selection along with an awaited rename,
 * addition or Apply, then copies the snapshot into shown_, refills the tree and updates or
 * replaces the detail. The order matters, because finding an applied name needs the old snapshot
 * beside the new one. While rebuilding_ is set, the tree's selection and expansion signals count
 * as the refill's own work, not as the user's.
 */
#include "main/triggers/triggers_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QScrollBar>
#include <QVBoxLayout>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/refusal_line.h"
#include "main/triggers/argument_sheet.h"
#include "main/triggers/name_sheet.h"
#include "main/triggers/new_line_sheet.h"
#include "main/triggers/test_play_errors_view.h"
#include "main/triggers/trigger_detail.h"
#include "main/triggers/trigger_shape.h"
#include "main/shell/text_colors.h"
#include "main/triggers/trigger_style.h"
#include "main/triggers/trigger_tree.h"
#include "main/triggers/variables_sheet.h"

namespace qor_app {

using sheets::text;

TriggersScreen::TriggersScreen(EditorModel* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setObjectName("triggers");
    setAutoFillBackground(true);
    // The stored name may belong to a trigger that the open map lacks. showDetail() then shows the
    // placeholder, while selected_ keeps the name for a later snapshot that holds it.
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
    counts_->setTextFormat(Qt::PlainText);
    counts_->setObjectName("triggers.counts");
    counts_->setContentsMargins(8, 8, 8, 8);
    style::caption(counts_);
    column->addWidget(counts_);
    // Why the last edit was refused: the map screen's message row is not on this pane.
    auto* refusal = new RefusalLine(*editor_, QStringLiteral("triggers.refusal"), 3);
    refusal->setContentsMargins(8, 0, 8, 8);
    column->addWidget(refusal);
    runErrors_ = new TestPlayErrorsView([this](const TriggerRunErrorItem& e) { chooseRunError(e); });
    column->addWidget(runErrors_);
    model_ = new TriggerTreeModel(this);
    tree_ = new TriggerTreeView;
    tree_->setObjectName("triggers.tree");
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt measures one row and uses its height for the rest, so the delegate has to give rows of
    // equal height.
    tree_->setUniformRowHeights(true);
    tree_->setItemDelegate(new TriggerTreeDelegate(tree_));
    tree_->setModel(model_);
    tree_->setMinimumHeight(0);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(tree_, 1);
    row->addWidget(left);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);

    // The stack holds the placeholder for good and at most one detail beside it, which
    // showDetail() adds and dropDetail() takes out.
    right_ = new QStackedWidget;
    placeholder_ = new QLabel;
    placeholder_->setTextFormat(Qt::PlainText);
    placeholder_->setObjectName("triggers.placeholder");
    placeholder_->setAlignment(Qt::AlignCenter);
    text_colors::paintFaint(placeholder_);
    right_->addWidget(placeholder_);
    row->addWidget(right_, 1);

    connect(newCategory, &QPushButton::clicked, this,
            [this] { openSheet(TriggerSheet::of(TriggerSheet::Kind::NewCategory)); });
    connect(newTrigger, &QPushButton::clicked, this,
            [this] { openSheet(TriggerSheet::of(TriggerSheet::Kind::NewTrigger)); });
    connect(variables, &QPushButton::clicked, this,
            [this] { openSheet(TriggerSheet::of(TriggerSheet::Kind::Variables)); });
    // The selection is the trigger's; a category's label selects nothing
    // (the view leaves the selection as it was).
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // rebuildTree() clears or sets the selection itself, which lands here too. Taken as a
        // choice, a refill without the selected trigger would store an empty name over the user's
        // selection.
        if (rebuilding_) {
            return;
        }
        const QModelIndexList chosen = tree_->selectionModel()->selectedIndexes();
        if (chosen.isEmpty()) {
            select({}, true);
        } else if (const TriggerItem* t = model_->trigger(chosen.front())) {
            select(t->name, true);
        }
    });
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!rebuilding_) {
            // Open categories are remembered by name, since the model's indexes do not survive a
            // refill. rebuildTree() expands the rows again from this set.
            openCategories_.insert(index.data(TriggerTreeModel::kCategoryRole).toString());
        }
    });
    connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (!rebuilding_) {
            openCategories_.remove(index.data(TriggerTreeModel::kCategoryRole).toString());
        }
    });
    connect(tree_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = tree_->indexAt(at);
        // A right click on a trigger's row opens nothing, because the menu's one command acts on a
        // category.
        if (!model_->isCategory(index)) {
            return;
        }
        QMenu* menu = categoryMenu(index.data(TriggerTreeModel::kCategoryRole).toString().toStdString());
        // popup() returns at once, so the menu has to outlive this lambda. Its parent is the
        // screen, and without this attribute each right click would leave one more menu alive
        // until the screen goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(tree_->viewport()->mapToGlobal(at));
    });
    connect(editor_, &EditorModel::mapTriggersChanged, this, &TriggersScreen::snapshotChanged);
    connect(editor_, &EditorModel::mapSceneChanged, this, &TriggersScreen::mapChanged);
    // Taken before the first fill, so that a later mapSceneChanged for the same map is recognised
    // as no change of map.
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
    pendingAdd_.reset();
    // The drop has to come first: showDetail() compares names, so for a trigger of the same name
    // it would keep the old detail and its drafts.
    dropDetail();
    showDetail();
}

void TriggersScreen::select(const std::string& name) { select(name, false); }

// The category is captured by value because the action fires after this method has returned.
// Nothing is removed from the tree here; the row goes when a new snapshot arrives without it.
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
    // A new choice outranks an awaited rename or addition. Left in place, either could pull the
    // selection away again when its snapshot arrives.
    pendingRename_.reset();
    pendingAdd_.reset();
    keepSelected(name);
    // The tree's own choice is shown already; rebuilding it inside its
    // signal would delete the item that sent it.
    if (!fromTree) {
        rebuildTree();
    }
    showDetail();
}

// Changes the name in memory and in the user defaults together, but no widget. The callers have to
// refresh the tree and the detail afterwards.
void TriggersScreen::keepSelected(const std::string& name) {
    selected_ = name;
    userDefaults()->setValue(QString::fromLatin1(triggers::kSelectedTriggerKey), text(name));
}

// For a rename of "A" to "B", the selection moves once a snapshot has "B" and no longer has "A".
// While "A" is still there, the edit is either not done yet or refused, and the rename stays
// pending.
void TriggersScreen::followPendingEdits(const MapTriggers& t) {
    if (pendingRename_ && selected_ == pendingRename_->from && !triggers::triggerNamed(t, pendingRename_->from) &&
        triggers::triggerNamed(t, pendingRename_->to)) {
        // The detail follows its trigger to the new name, with what was typed in it.
        keepSelected(pendingRename_->to);
        if (detail_) {
            // showDetail() compares this property with selected_. With the old name left in it,
            // the renamed trigger would look like another one and its drafts would be dropped.
            detail_->setProperty("key", text(selected_));
        }
        pendingRename_.reset();
    }
    if (pendingAdd_ && triggers::triggerNamed(t, *pendingAdd_)) {
        // The key property is left alone here, unlike for a rename: it then differs from
        // selected_, and showDetail() builds a new detail for the added trigger.
        keepSelected(*pendingAdd_);
        pendingAdd_.reset();
    }
}

void TriggersScreen::snapshotChanged() {
    const MapTriggers& t = editor_->mapTriggers();
    followPendingEdits(t);
    // An Apply of the shown trigger's text that renamed it: follow the new name.
    if (detail_ && !triggers::triggerNamed(t, selected_) && t.apply.ok &&
        detail_->awaitedApplySerial() == t.apply.serial && t.apply.triggerName == detail_->trigger().name) {
        // shown_ is still the previous snapshot here, so old and new can be compared. The serial
        // test above ties the result to the Apply this detail waits for. If no name is found, the
        // selection stays and showDetail() ends at the placeholder.
        if (auto name = triggers::appliedName(shown_, t, detail_->trigger().name, detail_->trigger().position)) {
            keepSelected(*name);
            detail_->setProperty("key", text(*name));
        }
    }
    // A copy, so the trigger pointers looked up in shown_ stay good until the next snapshot
    // replaces it.
    shown_ = t;
    counts_->setText(triggers::countsLine(t));
    // The label is reused, so both branches set a colour; otherwise red would remain after the
    // last error is gone.
    if (t.errorTotal >= 1) {
        style::colour(counts_, style::red());
    } else {
        text_colors::paintFaint(counts_);
    }
    runErrors_->setVisible(!t.runErrors.empty());
    runErrors_->setRunErrors(t.runErrors);
    rebuildTree();
    showDetail();
}

void TriggersScreen::rebuildTree() {
    rebuilding_ = true;
    // A refill keeps the place: the open categories, the selected row and
    // the scroll position come back.
    const int scrolled = tree_->verticalScrollBar()->value();
    model_->setSnapshot(shown_);
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row, 0);
        if (model_->isCategory(index)) {
            tree_->setExpanded(index, openCategories_.contains(index.data(TriggerTreeModel::kCategoryRole).toString()));
        }
    }
    const QModelIndex current = model_->triggerIndex(selected_);
    if (current.isValid()) {
        tree_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    } else {
        // Only the tree's row is cleared. selected_ keeps its name, so the row is selected again
        // if a later snapshot holds the trigger.
        tree_->selectionModel()->clear();
    }
    // Done last, because making a row current can scroll it into view.
    tree_->verticalScrollBar()->setValue(scrolled);
    rebuilding_ = false;
}

// Ends in one of three states: the placeholder when shown_ lacks the selected trigger, the
// existing detail updated in place when it belongs to that trigger, or a newly built one.
void TriggersScreen::showDetail() {
    const MapTriggers& t = shown_;
    const TriggerItem* trigger = triggers::triggerNamed(t, selected_);

    // Selecting a trigger in a closed category (or moving it into one) opens it.
    const std::string category = trigger ? trigger->category : std::string();
    // lastCategory_ has no value on the first call, so the category of a trigger restored at start
    // stays closed. Later, moving from a trigger in "A" to one in "B" opens "B" once. If the user
    // closes it again, further snapshots leave it closed, since the category has not changed.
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
        // A deleted trigger's drafts go with it and never reach a later
        // trigger of that name.
        dropDetail();
        return;
    }
    if (detail_ && detail_->property("key").toString().toStdString() != selected_) {
        dropDetail();
    }
    if (!detail_) {
        TriggerDetail::Hooks hooks;
        hooks.openSheet = [this](const TriggerSheet& s) { openSheet(s); };
        hooks.rename = [this](const std::string& name) {
            if (triggers::triggerNamed(shown_, name)) {
                // A taken name: the core refuses it, and the pane shows the
                // trigger of that name from its own state.
                select(name);
                return;
            }
            pendingRename_ = PendingRename{detail_->trigger().name, name};
        };
        // The text mode and the focused line are kept on the screen rather than in the detail, so
        // that they outlive it and can be given to the next one.
        hooks.showTextChanged = [this](bool on) { showText_ = on; };
        hooks.focusChanged = [this](const std::string& path) { focusedLine_ = path; };
        detail_ = new TriggerDetail(editor_, *trigger, showText_, std::move(hooks));
        detail_->setProperty("key", text(selected_));
        right_->addWidget(detail_);
        detail_->setFocusedLine(focusedLine_);
    } else {
        // The same widget is kept for the same trigger, since a new one would start without the
        // text being typed.
        detail_->update(*trigger);
    }
    right_->setCurrentWidget(detail_);
}

void TriggersScreen::dropDetail() {
    // An awaited rename was started from the detail, so it is forgotten with it, also when there
    // is no detail left to remove.
    pendingRename_.reset();
    if (!detail_) {
        return;
    }
    // Later, not now: this may run inside a signal of the detail's own field.
    // What its fields hold belongs to its trigger alone: hiding them sends nothing.
    detail_->letGo();
    detail_->hide();
    right_->removeWidget(detail_);
    detail_->deleteLater();
    // The old widget lives until the event loop deletes it. Clearing the pointer now lets
    // showDetail() build its successor at once.
    detail_ = nullptr;
}

void TriggersScreen::chooseRunError(const TriggerRunErrorItem& error) {
    if (error.triggerName.empty()) {
        openSheet(TriggerSheet::of(TriggerSheet::Kind::Variables));
        return;
    }
    // The trigger is found by its id; the error's name serves just to tell whether it concerns a
    // trigger at all. An id that the snapshot lacks changes nothing.
    const TriggerItem* trigger = triggers::triggerWithId(shown_, error.triggerId);
    if (!trigger) {
        return;
    }
    const TriggerItem chosen = *trigger;
    // The mode, the line and the open category are set before select(), so that a detail built
    // there starts with them and the tree expands in the same refill instead of a queued one.
    showText_ = false;
    focusedLine_ = error.linePath;
    if (!chosen.category.empty()) {
        openCategories_.insert(text(chosen.category));
    }
    if (chosen.name != selected_) {
        select(chosen.name);
    } else {
        // select() returns early for the name already selected, so the newly opened category has
        // to be shown from here.
        rebuildTree();
        showDetail();
    }
    if (detail_) {
        // A detail built just now has these values already, but one that was kept has not.
        detail_->setShowText(false);
        detail_->setFocusedLine(focusedLine_);
    }
}

// A second request for the sheet that is already open leaves it and its typed text alone; another
// sheet replaces it. sheet_ is a QPointer, so it turns null by itself once the dialog is deleted.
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
                                   // A taken name is refused: the pane stays where it is.
                                   if (!triggers::triggerNamed(shown_, name)) {
                                       // followPendingEdits() selects the trigger when a snapshot
                                       // holds this name. Choosing another trigger or opening
                                       // another map before then forgets it.
                                       pendingAdd_ = name;
                                   }
                               },
                               this);
        break;
    }
    case TriggerSheet::Kind::NewCategory:
        // Without a list of categories the second argument of the callback has no meaning, and it
        // is ignored.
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
