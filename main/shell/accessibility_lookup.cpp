#include "main/shell/accessibility_lookup.h"

#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace qor_app::accessibility {

namespace {

// Rows are not objects of their own: read the identifier from the model
// index under the row's centre.
QString itemIdentifier(QAccessibleInterface* element) {
    QModelIndex index = rowIndexOf(element);
    return index.isValid() ? index.data(kAccessibilityIdentifierRole).toString() : QString();
}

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
    // A button's drop-down menu is a window of its own, outside the button's
    // children; its items still belong to the button.
    if (QMenu* menu = buttonMenu(element->object())) {
        collect(QAccessible::queryAccessibleInterface(menu), identifier, firstOnly, found, depth + 1);
    }
}

}  // namespace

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
