/*
 * Shows a map's scripts as a searchable tree with a detail column and keeps the two in step. It
 * works on scripts_, a snapshot from the editor; when the editor signals a change, the snapshot is
 * replaced and the head, tree and detail are rebuilt. A chosen row goes through select, which
 * loads the script's detail and rebuilds the column, while a search edit refilters the tree.
 * rebuilding_ is set while code changes the tree or search field, so the signals this causes are
 * not taken for user actions.
 */
#include "main/triggers/scripts_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"
#include "main/triggers/script_tree.h"
#include "main/triggers/script_views.h"

namespace qor_app {
namespace {

QFrame* divider(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// The rebuild calls come last because they use the search field, tree, model and scroll area made
// above.
ScriptsScreen::ScriptsScreen(EditorModel* editor, QWidget* parent)
    : QWidget(parent), editor_(editor), scripts_(editor->mapScripts()) {
    setObjectName("scripts");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget;
    left->setFixedWidth(360);
    leftLayout_ = new QVBoxLayout(left);
    leftLayout_->setContentsMargins(0, 0, 0, 0);
    leftLayout_->setSpacing(0);

    search_ = new QLineEdit;
    search_->setObjectName("scripts.search");
    search_->setPlaceholderText("Search scripts: names, comments, conditions, actions");
    search_->setClearButtonEnabled(true);
    auto* searchBox = new QWidget;
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->addWidget(search_);
    leftLayout_->addWidget(searchBox);
    // The wrapper around the field is not a member; rebuildLeftHead gets it back through this
    // property to hide or show it.
    search_->setProperty("box", QVariant::fromValue<QObject*>(searchBox));

    found_ = new QLabel;
    found_->setTextFormat(Qt::PlainText);
    found_->setObjectName("scripts.found");
    found_->setContentsMargins(8, 0, 8, 4);
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.55);
    found_->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,0.55);")
                              .arg(secondary.red())
                              .arg(secondary.green())
                              .arg(secondary.blue()));
    leftLayout_->addWidget(found_);

    rows_ = new ScriptTreeModel(this);
    tree_ = new QTreeView;
    tree_->setObjectName("scripts.tree");
    tree_->setModel(rows_);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setMinimumHeight(0);
    tree_->setItemDelegate(new ScriptTreeDelegate(tree_));
    // Mouse presses in an item view arrive at its viewport, so the filter goes there and not on
    // the tree.
    tree_->viewport()->installEventFilter(this);
    // Escape, like a click on no row, goes back to the map's summary.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), tree_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ScriptsScreen::clearSelection);
    leftLayout_->addWidget(tree_, 1);

    row->addWidget(left);
    row->addWidget(divider(QFrame::VLine));

    detailScroll_ = new QScrollArea;
    detailScroll_->setObjectName("scripts.detail");
    detailScroll_->setWidgetResizable(true);
    detailScroll_->setFrameShape(QFrame::NoFrame);
    row->addWidget(detailScroll_, 1);

    connect(search_, &QLineEdit::textChanged, this, &ScriptsScreen::searchChanged);
    // setModel gives the view a new selection model, so this connection must come after it.
    // Replacing the model later would silently lose it.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (rebuilding_) return;
        select(rows_->selection(current));
    });
    // Only rows the user opens or closes are recorded. openRows expands rows too, for instance
    // during a search, and those must not alter the remembered set.
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (auto s = rows_->selection(index); s && !rebuilding_) expanded_.insert(*s);
    });
    connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (auto s = rows_->selection(index); s && !rebuilding_) expanded_.remove(*s);
    });
    connect(editor_, &EditorModel::mapScriptsChanged, this, &ScriptsScreen::scriptsChanged);

    rebuildLeftHead();
    rebuildTree();
    rebuildDetail();
}

// Returning true keeps a press on empty space from the tree; a press on a row goes on to the view
// as usual.
bool ScriptsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!tree_->indexAt(mouse->position().toPoint()).isValid()) {
            clearSelection();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScriptsScreen::clearSelection() {
    tree_->clearSelection();
    tree_->setCurrentIndex(QModelIndex());
    // Clearing the current index may already have led here through currentChanged. The direct call
    // covers the case where no row was current, and select ignores a value it already has.
    select(std::nullopt);
}

QString ScriptsScreen::query() const { return scripts::searchQuery(search_->text()); }

void ScriptsScreen::scriptsChanged() {
    MapScripts next = editor_->mapScripts();
    // An equal snapshot changes nothing, so the user keeps the selection, the open rows and the
    // search.
    if (next == scripts_) return;
    scripts_ = std::move(next);
    // Clearing the field fires searchChanged, which would rebuild with the old selection and
    // detail still set. The flag holds it back until they are reset below.
    rebuilding_ = true;
    if (scripts_.isEmpty()) search_->clear();
    rebuilding_ = false;
    selection_.reset();
    expanded_.clear();
    detail_ = {};
    rebuildLeftHead();
    rebuildTree();
    rebuildDetail();
}

// The selection survives a search that hides its row: rebuildTree clears only the view's
// selection, and the detail stays.
void ScriptsScreen::searchChanged() {
    if (rebuilding_) return;
    rebuildTree();
    // The highlight in a script's lines follows the query.
    if (selection_ && selection_->kind == scripts::Selection::Node) rebuildDetail();
}

void ScriptsScreen::rebuildLeftHead() {
    auto* searchBox = qobject_cast<QWidget*>(search_->property("box").value<QObject*>());
    // Deleting a widget also takes it out of its layout, and deleting null does nothing, so this
    // works whether or not a banner was shown.
    delete banner_;
    banner_ = nullptr;
    delete bannerDivider_;
    bannerDivider_ = nullptr;
    if (scripts_.isEmpty()) {
        searchBox->hide();
        banner_ = scripts::emptyMapBanner(scripts::emptyMapHints(scripts_));
        bannerDivider_ = divider(QFrame::HLine);
        leftLayout_->insertWidget(0, banner_);
        leftLayout_->insertWidget(1, bannerDivider_);
    } else {
        searchBox->show();
    }
}

// Sets the open state of every row that can open, children before their parent. Rows are closed as
// well as opened, so the result depends only on the query and expanded_. The selection is read
// unchecked: a row that opens must have one.
void ScriptsScreen::openRows(const QModelIndex& parent) {
    for (int row = 0; row < rows_->rowCount(parent); ++row) {
        const QModelIndex index = rows_->index(row, 0, parent);
        openRows(index);
        if (rows_->opens(index)) tree_->setExpanded(index, scripts::isOpen(*rows_->selection(index), query(), expanded_));
    }
}

void ScriptsScreen::rebuildTree() {
    rebuilding_ = true;
    const QString q = query();
    const auto shown = scripts::shownNodes(scripts_, q);
    // The rows anew; the view stays where the user left it, on the row chosen.
    const ListPlace place = ListPlace::of(tree_, accessibility::kAccessibilityIdentifierRole);
    rows_->setTree(scripts_, scripts::buildTree(scripts_, shown, q.isEmpty()));
    // Rows are opened before the place is restored, since the scroll position only makes sense
    // once the same rows are laid out. The place itself is taken before setTree replaces the rows.
    openRows(QModelIndex());
    place.restore(tree_, [this](const QString& id) { return rows_->indexOf(id); });
    const QModelIndex chosen = selection_ ? rows_->indexOf(*selection_) : QModelIndex();
    if (chosen.isValid()) {
        tree_->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
    } else {
        // The chosen row may be filtered out or nothing chosen. This emits currentChanged, which
        // the flag makes the handler ignore, so selection_ is kept and the row is marked again
        // when it returns.
        tree_->selectionModel()->clear();
    }
    found_->setVisible(!q.isEmpty());
    found_->setText("scripts found: " + QString::number(static_cast<qlonglong>(scripts::foundCount(scripts_, shown))));
    rebuilding_ = false;
}

void ScriptsScreen::select(std::optional<scripts::Selection> s) {
    if (s == selection_) return;
    selection_ = s;
    // Groups are nodes as well, so they also load a detail, of which rebuildDetail uses only the
    // hints. Players and an empty selection reset it.
    detail_ = s && s->kind == scripts::Selection::Node ? editor_->scriptDetail(s->id) : ScriptDetail{};
    rebuildDetail();
}

// Builds a whole new column from selection_, detail_ and the snapshot, so those must be up to date
// first. An id not found in the snapshot leaves the column blank.
void ScriptsScreen::rebuildDetail() {
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    if (!selection_) {
        scripts::addSummary(stack, scripts_);
    } else if (selection_->kind == scripts::Selection::Player) {
        for (const auto& p : scripts_.players) {
            if (p.id != selection_->id) continue;
            scripts::addPlayerDetail(stack, p);
            break;
        }
    } else {
        for (const auto& n : scripts_.nodes) {
            if (n.id != selection_->id) continue;
            if (n.isGroup()) {
                std::vector<ScriptNode> members;
                // groupScripts gives indexes into scripts_.nodes; the nodes are copied out because
                // the group view takes a list of them.
                for (std::size_t i : scripts::groupScripts(scripts_, n.id)) members.push_back(scripts_.nodes[i]);
                scripts::addGroupDetail(stack, n, members, detail_.hints);
            } else {
                scripts::addScriptDetail(stack, n, detail_, query());
            }
            break;
        }
    }
    stack->addStretch(1);
    detailScroll_->setWidget(content);  // deletes the previous content
}

}  // namespace qor_app
