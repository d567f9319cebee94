#pragma once

// Finding the app's own controls the way an assistive tool does: through the
// accessibility tree, by accessibility identifier. A control's identifier is
// its objectName (a QAction's for menu items); a list, table or tree row
// carries its identifier in kAccessibilityIdentifierRole. The scripted checks
// find and press everything through here, never by widget pointers.

#include <QAccessible>
#include <QModelIndex>
#include <QString>
#include <Qt>
#include <vector>

class QAccessibleInterface;
class QMenu;
class QObject;
class QWidget;

namespace qor_app::accessibility {

inline constexpr int kAccessibilityIdentifierRole = Qt::UserRole + 0x4151;

QString identifierOf(QAccessibleInterface* element);
// The model row a list, table or tree row element shows; invalid for other elements.
QModelIndex rowIndexOf(QAccessibleInterface* element);

// Depth first below root (itself included); the first element whose identifier matches.
QAccessibleInterface* find(QAccessibleInterface* root, const QString& identifier);
QAccessibleInterface* find(QObject* root, const QString& identifier);
// Below every top-level window of the application, shown ones first.
QAccessibleInterface* find(const QString& identifier);
std::vector<QAccessibleInterface*> findAll(QObject* root, const QString& identifier);

// The element's press (or, for a menu item, trigger) action; false when it has none.
bool press(QAccessibleInterface* element);
QString text(QAccessibleInterface* element, QAccessible::Text kind = QAccessible::Name);
QString value(QAccessibleInterface* element);
// A list or table row is enabled when its model item is.
bool isEnabled(QAccessibleInterface* element);
bool isChecked(QAccessibleInterface* element);

// A tool or push button's drop-down menu: a window of its own, whose items
// still belong to the button. None for other objects.
QMenu* buttonMenu(QObject* object);

// The widget that shows the element (the element's own, or the nearest parent's).
QWidget* widgetOf(QAccessibleInterface* element);

}  // namespace qor_app::accessibility
