/*
 * Searches the accessibility tree for elements by identifier and reads or operates what it finds.
 * The find functions and findAll go through collect, which asks identifierOf about an element and
 * then descends into its children, its drawn parts from partsOf and its buttonMenu. Model rows are
 * resolved by geometry: rowIndexOf maps an element's centre to an index of the view above it. Part
 * elements live in one process-wide table, so a later search can point an element from an earlier
 * one at another row.
 */
#include "main/shell/accessibility_lookup.h"

#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <utility>

namespace qor_app::accessibility {

namespace {

// One part of a row as an element. Qt's cells have no children and are not
// ours to extend, so the lookup hands these out beside them. An element is
// kept per view and identifier and follows the row it was last asked for.
class RowPartElement : public QAccessibleInterface {
public:
    RowPartElement(QAbstractItemView* view, const QModelIndex& index, QString identifier)
        : view_(view), index_(index), identifier_(std::move(identifier)) {}

    // The view is replaced along with the index because the table finds an element by its view's
    // address, and a new view can get the address of a deleted one.
    void follow(QAbstractItemView* view, const QModelIndex& index) {
        view_ = view;
        index_ = index;
    }
    const QString& identifier() const { return identifier_; }

    // The delegate is asked afresh, so an element turns invalid as soon as its row is gone or no
    // longer lists its identifier.
    bool isValid() const override { return part().has_value(); }
    // With no object of its own, a part is told apart by its class in identifierOf, and widgetOf
    // has to climb to its parents.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !isValid();
        state.readOnly = true;
        return state;
    }
    QRect rect() const override {
        const auto shown = part();
        if (!shown || !view_) {
            return {};
        }
        // The delegate's rectangle counts from the viewport's corner, while accessibility uses
        // screen coordinates. With the viewport at (100, 50) on the screen, a part at (10, 20) is
        // reported at (110, 70), its size unchanged.
        return QRect(view_->viewport()->mapToGlobal(shown->rect.topLeft()), shown->rect.size());
    }
    QString text(QAccessible::Text kind) const override {
        const auto shown = part();
        if (!shown) {
            return {};
        }
        switch (kind) {
            case QAccessible::Name:
                return shown->name;
            case QAccessible::Value:
                return shown->value;
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* parent() const override {
        if (!view_) {
            return nullptr;
        }
        // The cell is looked up by screen position: it is whatever the table reports at the middle
        // of the row. Without one the table stands in, so climbing from a part still reaches the
        // view.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view_.data());
        const QRect row = view_->visualRect(index_);
        const QPoint middle = view_->viewport()->mapToGlobal(row.center());
        QAccessibleInterface* cell = table ? table->childAt(middle.x(), middle.y()) : nullptr;
        return cell ? cell : table;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    std::optional<RowPart> part() const {
        if (!view_ || !index_.isValid()) {
            return std::nullopt;
        }
        const auto* source = dynamic_cast<const RowPartSource*>(view_->itemDelegateForIndex(index_));
        if (!source) {
            return std::nullopt;
        }
        for (RowPart& shown : source->rowParts(*view_, index_)) {
            if (shown.identifier == identifier_) {
                return std::move(shown);
            }
        }
        return std::nullopt;
    }

    // Registered elements can outlive their view and row. The QPointer turns null with the view;
    // the persistent index follows its row through inserts and moves and turns invalid when the
    // row is removed.
    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex index_;
    QString identifier_;
};

// Registered once per view and identifier; Qt owns the elements from then on.
std::map<std::pair<const QAbstractItemView*, QString>, QAccessible::Id>& partElements() {
    static std::map<std::pair<const QAbstractItemView*, QString>, QAccessible::Id> elements;
    return elements;
}

QAbstractItemView* itemViewAbove(QAccessibleInterface* element) {
    for (QAccessibleInterface* at = element ? element->parent() : nullptr; at; at = at->parent()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(at->object())) {
            return view;
        }
    }
    return nullptr;
}

// Rows are not objects of their own: read the identifier from the model
// index under the row's centre.
QString itemIdentifier(QAccessibleInterface* element) {
    QModelIndex index = rowIndexOf(element);
    return index.isValid() ? index.data(kAccessibilityIdentifierRole).toString() : QString();
}

// Appends matches in the order element, children, parts, menu. With firstOnly, a filled list makes
// the calls still to come return at once, so the loops need no test of their own. The root has
// depth 0, and elements down to depth 200 are visited.
void collect(QAccessibleInterface* element, const QString& identifier, bool firstOnly,
             std::vector<QAccessibleInterface*>& found, int depth) {
    // The tree is finite, but a faulty interface could loop; no screen nests this deep.
    if (!element || !element->isValid() || depth > 200 || (firstOnly && !found.empty())) {
        return;
    }
    if (identifierOf(element) == identifier) {
        found.push_back(element);
        if (firstOnly) {
            return;
        }
    }
    int count = element->childCount();
    for (int i = 0; i < count; ++i) {
        collect(element->child(i), identifier, firstOnly, found, depth + 1);
    }
    for (QAccessibleInterface* part : partsOf(element)) {
        collect(part, identifier, firstOnly, found, depth + 1);
    }
    // A button's drop-down menu is a window of its own, outside the button's
    // children; its items still belong to the button.
    if (QMenu* menu = buttonMenu(element->object())) {
        collect(QAccessible::queryAccessibleInterface(menu), identifier, firstOnly, found, depth + 1);
    }
}

}  // namespace

std::vector<QAccessibleInterface*> partsOf(QAccessibleInterface* row) {
    std::vector<QAccessibleInterface*> parts;
    if (!row || !row->isValid() || row->tableCellInterface() == nullptr) {
        return parts;
    }
    QAbstractItemView* view = itemViewAbove(row);
    const QModelIndex index = rowIndexOf(row);
    const auto* source = view && index.isValid() ? dynamic_cast<const RowPartSource*>(view->itemDelegateForIndex(index))
                                                 : nullptr;
    if (!source) {
        return parts;
    }
    for (const RowPart& part : source->rowParts(*view, index)) {
        // Indexing the map adds a zero id for a new pair. Zero leads to a new element, whose id is
        // written back through the reference; the next call for the same pair finds it and hands
        // out the same pointer.
        QAccessible::Id& id = partElements()[{view, part.identifier}];
        auto* element = id ? dynamic_cast<RowPartElement*>(QAccessible::accessibleInterface(id)) : nullptr;
        if (!element) {
            element = new RowPartElement(view, index, part.identifier);
            id = QAccessible::registerAccessibleInterface(element);
        }
        // Two rows of a view that list the same identifier share one element, which then describes
        // the row asked for last. Identifiers have to differ within a view for parts of several
        // rows to be held side by side.
        element->follow(view, index);
        parts.push_back(element);
    }
    return parts;
}

QModelIndex rowIndexOf(QAccessibleInterface* element) {
    if (!element || !element->isValid()) {
        return {};
    }
    QAccessibleInterface* parent = element->parent();
    while (parent && !qobject_cast<QAbstractItemView*>(parent->object())) {
        parent = parent->parent();
    }
    if (!parent) {
        return {};
    }
    auto* view = static_cast<QAbstractItemView*>(parent->object());
    QRect rect = element->rect();
    if (!rect.isValid()) {
        return {};
    }
    // A worked case: the viewport starts at (100, 50) on the screen and rows are 20 high. A cell
    // at (100, 90), 200 by 20, has its centre at (199, 99), which is (99, 49) in the viewport and
    // so falls in row 2, counted from 0.
    return view->indexAt(view->viewport()->mapFromGlobal(rect.center()));
}

QMenu* buttonMenu(QObject* object) {
    if (auto* tool = qobject_cast<QToolButton*>(object)) {
        return tool->menu();
    }
    if (auto* push = qobject_cast<QPushButton*>(object)) {
        return push->menu();
    }
    return nullptr;
}

QString identifierOf(QAccessibleInterface* element) {
    if (!element || !element->isValid()) {
        return {};
    }
    // Tested before object(): a part has none and would fall through to itemIdentifier, which
    // would answer with the identifier of the row around it.
    if (auto* part = dynamic_cast<RowPartElement*>(element)) {
        return part->identifier();
    }
    if (QObject* object = element->object()) {
        // A row reports its view as its object; the view's own interface is
        // the one whose object is the view and that has the view's role.
        bool isRow = element->tableCellInterface() != nullptr ||
                     (qobject_cast<QAbstractItemView*>(object) && element->parent() &&
                      element->parent()->object() == object);
        if (!isRow) {
            return object->objectName();
        }
    }
    return itemIdentifier(element);
}

QAccessibleInterface* find(QAccessibleInterface* root, const QString& identifier) {
    std::vector<QAccessibleInterface*> found;
    collect(root, identifier, true, found, 0);
    return found.empty() ? nullptr : found.front();
}

QAccessibleInterface* find(QObject* root, const QString& identifier) {
    return find(QAccessible::queryAccessibleInterface(root), identifier);
}

QAccessibleInterface* find(const QString& identifier) {
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    // Hidden windows stay in the search, after the shown ones. With hidden A, shown B and shown C
    // the order becomes B, C, A, so a control in a shown window wins over one of the same
    // identifier in a hidden window.
    std::stable_partition(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
    for (QWidget* window : windows) {
        if (QAccessibleInterface* element = find(static_cast<QObject*>(window), identifier)) {
            return element;
        }
    }
    return nullptr;
}

std::vector<QAccessibleInterface*> findAll(QObject* root, const QString& identifier) {
    std::vector<QAccessibleInterface*> found;
    collect(QAccessible::queryAccessibleInterface(root), identifier, false, found, 0);
    return found;
}

bool press(QAccessibleInterface* element) {
    if (!element) {
        return false;
    }
    QAccessibleActionInterface* actions = element->actionInterface();
    if (!actions) {
        return false;
    }
    QStringList names = actions->actionNames();
    // The names are tried in this order and the first one offered is run, so an element with both
    // a press and a menu action is pressed. True means that an action was requested, not that it
    // had an effect.
    for (const QString& name : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                QAccessibleActionInterface::showMenuAction()}) {
        if (names.contains(name)) {
            actions->doAction(name);
            return true;
        }
    }
    return false;
}

QString text(QAccessibleInterface* element, QAccessible::Text kind) {
    return element ? element->text(kind) : QString();
}

QString value(QAccessibleInterface* element) {
    if (!element) {
        return {};
    }
    if (QAccessibleValueInterface* values = element->valueInterface()) {
        return values->currentValue().toString();
    }
    return element->text(QAccessible::Value);
}

bool isEnabled(QAccessibleInterface* element) {
    if (!element || element->state().disabled) {
        return false;
    }
    // Qt's cells do not say that their item is disabled; the model does.
    if (element->tableCellInterface() != nullptr) {
        const QModelIndex index = rowIndexOf(element);
        // A cell whose index cannot be found counts as enabled; the model's flags decide when
        // there is an index.
        return !index.isValid() || (index.flags() & Qt::ItemIsEnabled);
    }
    return true;
}

bool isChecked(QAccessibleInterface* element) { return element && element->state().checked; }

QWidget* widgetOf(QAccessibleInterface* element) {
    for (QAccessibleInterface* at = element; at; at = at->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(at->object())) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace qor_app::accessibility
