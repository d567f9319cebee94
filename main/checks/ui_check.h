#pragma once

// The driver every scripted check shares: it finds the app's own controls by
// accessibility identifier (a widget's objectName, an item-view row's
// identifier role) and acts on them with synthetic input through the window
// system's queue, so a script takes the same code paths as a user. Lookups
// never cache; each call walks the live tree again. Actions that find nothing
// answer false and leave the reason in `diagnostic`.

#include <QObject>
#include <QPoint>
#include <QWidget>
#include <QPointer>
#include <QRect>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/checks/check_task.h"

class QAccessibleInterface;
class QAbstractItemView;
class QFileDialog;
class QLineEdit;
class QMainWindow;
class QWidget;

namespace qor_app::checks {

// A widget with the window it lies in; every synthetic event goes to a window.
struct Placed {
    QWidget* widget = nullptr;
    QWidget* window = nullptr;
    explicit operator bool() const { return widget != nullptr; }
};

class UICheck {
public:
    UICheck() = delete;

    // The reason of the last failed action, each text beginning with two blanks.
    static std::string diagnostic;

    // ---- Lookup ---------------------------------------------------------

    // Breadth first over every visible window's accessibility tree (front
    // windows first), so a shallower element wins over a deeper one; at most
    // `limit` elements are tested.
    static QAccessibleInterface* axFirst(const std::function<bool(QAccessibleInterface*)>& test,
                                         int limit = 300000);
    static QAccessibleInterface* axFirst(QAccessibleInterface* root,
                                         const std::function<bool(QAccessibleInterface*)>& test, int limit = 300000);
    static QAccessibleInterface* axFind(const QString& identifier);
    static bool exists(const QString& identifier);
    // The object behind the element with the identifier, as the given type.
    static QObject* objectOf(const QString& identifier);
    template <typename T>
    static T* control(const QString& identifier) {
        return qobject_cast<T*>(objectOf(identifier));
    }
    // Some element shows exactly the text as its value, name or description.
    static bool existsValue(const QString& text);
    // Value, name and description, in that order; empty texts count.
    static std::vector<QString> axText(QAccessibleInterface* element);
    // The element's rectangle in global coordinates; none when it is empty.
    static std::optional<QRect> axFrame(QAccessibleInterface* element);
    // The first non-empty text of the element with the identifier, or "".
    static QString shown(const QString& identifier);

    // Every widget of every visible window, depth first, a widget before its children.
    static std::vector<Placed> views();
    // The first visible main window.
    static QMainWindow* mainWindow();
    // Whether a window-modal sheet over the window is shown.
    static bool sheetShown(QWidget* window);
    // The front-most visible window holding the global point.
    static QWidget* window(QPoint global);
    // An editable line edit by its placeholder, or the first one after a static label with the text.
    static Placed field(const QString& label);
    // The editable line edit under the middle of the control with the identifier.
    static Placed field(const QString& identifier, bool byIdentifier);

    template <typename T>
    static T* find(QWidget* root) {
        if (!root) {
            return nullptr;
        }
        if (auto* match = qobject_cast<T*>(root)) {
            return match;
        }
        const QObjectList children = root->children();
        for (QObject* child : children) {
            if (child->isWidgetType()) {
                if (T* match = find<T>(static_cast<QWidget*>(child))) {
                    return match;
                }
            }
        }
        return nullptr;
    }

    // ---- Input ----------------------------------------------------------

    // Activates the target's window (nobody else does without a window manager).
    static bool bringToFront(QWidget* target);
    // Sets the window's frame to the visible frame of its own screen, else the
    // main screen's; left alone when there is neither.
    static void fillScreen(QWidget* window);
    static void click(QWidget* target, QPoint local, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton);
    // A click at a global point, on whatever window lies there.
    static bool clickGlobal(QPoint global, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static bool click(QAccessibleInterface* element);
    // One key press and release at the window; Command is Ctrl here.
    static void post(int key, Qt::KeyboardModifiers modifiers, QWidget* window, const QString& text = {});
    // Each character as one key; upper case with Shift; Return after it when asked.
    static void typeText(const QString& text, QWidget* window, bool returnKey = false);
    static int keyFor(QChar character);
    // The mouse moved to the point with the buttons held.
    static void move(QWidget* target, QPoint local, Qt::MouseButtons buttons = Qt::NoButton,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void scroll(QWidget* target, QPoint local, QPoint angleDelta,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Press at `from`, `steps` moves to `to` a frame apart, release there.
    static Async<bool> drag(QWidget* target, QPoint from, QPoint to, int steps = 16,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // ---- Controls -------------------------------------------------------

    // Clicks the field, selects its text and types the new one.
    static Async<bool> fill(QString label, QString identifier, QString text,
                            bool returnKey = true);
    // A checkable segment button by its label.
    static bool clickSegment(const QString& label);
    static bool pressSegment(const QString& label, const QString& identifier);
    // The control's press action, else a click at its middle.
    static bool press(const QString& identifier);
    // The same press from the event loop, after the script has paused: for
    // controls whose press runs a loop of its own (a menu).
    static bool pressFromRunLoop(const QString& identifier);
    // One step of a spin box (or of the one inside the control).
    static bool step(const QString& identifier, bool up = true);
    // Row `index` of the first item view in the window with exactly `rows` rows.
    static bool clickRow(int index, int rows, QWidget* window);
    // The first row of a visible item view one of whose cells shows the text.
    static bool clickRow(const QString& showing);
    // A click on the middle of the shown list or table cell whose model
    // carries the identifier, scrolled into view first: for rows the
    // accessibility walk reaches late or not at all. False when no shown view has it.
    static bool clickItem(const QString& identifier);
    static bool menuBar(const QString& menu, const QString& item);
    // Opens the pop-up or menu of the control and chooses the item by its title.
    static Async<bool> pick(QString item, QString identifier, QString title = {});
    // The open file panel, polled every 50 ms.
    static Async<QFileDialog*> modalPanel(double timeoutSeconds = 20);
    // Cancels the panel and waits (at most 10 s) until it is gone.
    static Async<bool> closePanel(QPointer<QFileDialog> panel);

    // The item view that holds the element (a row or cell of it), if any.
    static QAbstractItemView* itemViewOf(QAccessibleInterface* element);
};

}  // namespace qor_app::checks
