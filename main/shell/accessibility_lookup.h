#pragma once

// Finding the app's own controls the way an assistive tool does: through the
// accessibility tree, by accessibility identifier. A control's identifier is
// its objectName (a QAction's for menu items); a list, table or tree row
// carries its identifier in kAccessibilityIdentifierRole. The scripted checks
// find and press everything through here, never by widget pointers.

#include <QAccessible>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <Qt>
#include <vector>

class QAbstractItemView;
class QAccessibleInterface;
class QMenu;
class QObject;
class QWidget;

namespace qor_app::accessibility {

inline constexpr int kAccessibilityIdentifierRole = Qt::UserRole + 0x4151;

// A part a delegate draws in a row (a name, a badge) that is an element of its
// own below the row, as a text field inside a table row is on the Mac: its
// identifier, name, value and its rectangle in the view's viewport.
struct RowPart {
    QString identifier;
    QString name;
    QString value;
    QRect rect;
};
// A delegate that draws such parts lists them; the lookup asks it each time,
// so the parts follow the model and the geometry.
class RowPartSource {
public:
    virtual ~RowPartSource() = default;
    virtual std::vector<RowPart> rowParts(const QAbstractItemView& view, const QModelIndex& index) const = 0;
};
// The elements of the parts of a row element; none for other elements.
std::vector<QAccessibleInterface*> partsOf(QAccessibleInterface* row);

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
