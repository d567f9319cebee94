/*
 * Operates the application's own windows from inside, the way a user would: it finds controls,
 * presses, types, drags and picks menu items, and reports whether the step could be carried out.
 * Lookups walk the accessibility tree from the visible windows, or go through the widgets where a
 * line edit, a segment or a list cell is wanted; the place found then receives synthetic input or
 * the element's own action. Steps that need the event loop are coroutines, which hold widgets in a
 * QPointer across their pauses. Several steps explain a failure in the shared `diagnostic` text.
 */
#include "main/checks/ui_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <deque>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/synthetic_input.h"

namespace qor_app::checks {

// One text for the whole check: a step that writes it replaces the earlier one, and success does
// not clear it, so read it right after the step that failed.
std::string UICheck::diagnostic;

namespace {

namespace ax = qor_app::accessibility;

// Windows a user could reach now: popups and modal panels in front.
std::vector<QWidget*> visibleWindows() {
    std::vector<QWidget*> windows;
    // The windows added by name below turn up again among the top-level widgets; the search keeps
    // the first mention, so each window is listed once and at its frontmost place.
    auto add = [&windows](QWidget* window) {
        if (window && window->isVisible() && std::find(windows.begin(), windows.end(), window) == windows.end()) {
            windows.push_back(window);
        }
    };
    // The order matters: lookups take the first match, so a popup comes before the modal panel,
    // that before the active window, and the rest follow.
    add(QApplication::activePopupWidget());
    add(QApplication::activeModalWidget());
    add(QApplication::activeWindow());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isWindow()) {
            add(top);
        }
    }
    return windows;
}

// The roles that stand for a place in an item view. They decide whether a drawn widget is looked
// up, whether the view is scrolled, and what counts as a row to click.
bool isRowElement(QAccessibleInterface* element) {
    switch (element->role()) {
        case QAccessible::Row:
        case QAccessible::Cell:
        case QAccessible::ListItem:
        case QAccessible::TreeItem:
            return true;
        default:
            return false;
    }
}

// The row of the view under the element's middle.
QModelIndex indexUnder(QAbstractItemView* view, QAccessibleInterface* element) {
    // An element's rectangle is in screen coordinates while indexAt expects those of the viewport,
    // hence the mapping. The index is invalid when the middle lies over no item.
    return view->indexAt(view->viewport()->mapFromGlobal(element->rect().center()));
}

// The widget an item view draws in the cell (a row of buttons and marks),
// which Qt's list, table and tree interfaces leave out of their children.
QWidget* widgetInCell(QAccessibleInterface* element) {
    if (!isRowElement(element)) {
        return nullptr;
    }
    QAbstractItemView* view = UICheck::itemViewOf(element);
    const QRect rect = element->rect();
    // An empty rectangle has no middle that belongs to the row, so it must not reach indexUnder,
    // which could answer with some other row.
    if (!view || rect.isEmpty()) {
        return nullptr;
    }
    const QModelIndex index = indexUnder(view, element);
    return index.isValid() ? view->indexWidget(index) : nullptr;
}

// The children as an assistive tool sees them: a button's drop-down menu is
// a window of its own but belongs to the button, and the parts and the widget
// drawn in a row of an item view lie inside that row.
void appendChildren(QAccessibleInterface* element, std::deque<QAccessibleInterface*>& queue) {
    // Children are appended at the back of the queue, which is what makes the walk go level by
    // level. Null children are left out here; invalid ones are dropped when the walk reaches them.
    int count = element->childCount();
    for (int i = 0; i < count; ++i) {
        if (QAccessibleInterface* child = element->child(i)) {
            queue.push_back(child);
        }
    }
    // The parts a delegate draws in a row (a name with its colour) are
    // elements below the row, as the cells of a row are.
    for (QAccessibleInterface* part : ax::partsOf(element)) {
        queue.push_back(part);
    }
    if (QWidget* drawn = widgetInCell(element)) {
        if (QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(drawn)) {
            queue.push_back(inner);
        }
    }
    if (QMenu* menu = ax::buttonMenu(element->object())) {
        if (QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(menu)) {
            queue.push_back(inner);
        }
    }
}

// Breadth-first search: returns the first element that passes the test, so a shallow match wins
// over a deep one. The limit counts tested elements, not null or invalid ones: from one root with
// three children, a limit of 2 tests the root and its first child and then gives up. A null result
// therefore means either no match or the limit reached. The queue is taken by value because the
// walk consumes it.
QAccessibleInterface* walk(std::deque<QAccessibleInterface*> queue,
                           const std::function<bool(QAccessibleInterface*)>& test, int limit) {
    int tested = 0;
    while (!queue.empty() && tested < limit) {
        QAccessibleInterface* element = queue.front();
        queue.pop_front();
        if (!element || !element->isValid()) {
            continue;
        }
        ++tested;
        if (test(element)) {
            return element;
        }
        appendChildren(element, queue);
    }
    return nullptr;
}

// Used on both menu and button texts before they are compared, so a caller asks for "File" where
// the action's text is "&File".
QString plain(QString text) {
    // Mnemonics are not part of what a menu or button shows.
    text.remove(QLatin1Char('&'));
    return text;
}

// The match is exact and case-sensitive, against the element's value, name or description; part of
// a text does not count.
bool hasText(QAccessibleInterface* element, const QString& text) {
    for (const QString& shown : UICheck::axText(element)) {
        if (shown == text) {
            return true;
        }
    }
    return false;
}

void scrollIntoView(QWidget* widget) {
    // Goes on past the first scroll area to the top of the parent chain, so with nested areas the
    // inner one scrolls first and the outer ones follow. A null widget makes the loop do nothing.
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at)) {
            area->ensureWidgetVisible(widget);
        }
    }
}

// A row of an item view, or a widget drawn in one, scrolled out of sight has
// no place to click and shows no popover where the user sees it: its row is
// brought into the view first.
void revealRow(QAccessibleInterface* element) {
    QAbstractItemView* view = UICheck::itemViewOf(element);
    if (!view) {
        return;
    }
    QWidget* widget = ax::widgetOf(element);
    // The view itself is excluded, and isAncestorOf is false for the viewport itself, so this
    // holds just for widgets placed inside the viewport, such as a button in a cell.
    const bool drawnInRow = widget && widget != view && view->viewport()->isAncestorOf(widget);
    if (!isRowElement(element) && !drawnInRow) {
        return;
    }
    // For a drawn widget the row is found through the widget's own middle, so both cases share one
    // lookup. Where no row lies there, the view stays as it is.
    const QModelIndex index = indexUnder(view, element);
    if (index.isValid()) {
        view->scrollTo(index);
    }
}

// Typing needs all three: a read-only, disabled or hidden field would not take the keys. Read-only
// fields still matter to the label search, which can treat their text as a label.
bool isEditable(const QLineEdit* edit) { return !edit->isReadOnly() && edit->isEnabled() && edit->isVisible(); }

// Builds the diagnostic for a field that was not found: class, placeholder, text and editable
// state of the line edits in the visible windows, so the report shows what could have been meant.
// A missing placeholder appears as "-".
QString describeFields() {
    QStringList entries;
    for (const Placed& placed : UICheck::views()) {
        auto* edit = qobject_cast<QLineEdit*>(placed.widget);
        if (!edit) {
            continue;
        }
        QString placeholder = edit->placeholderText().isEmpty() ? QStringLiteral("-") : edit->placeholderText();
        entries << QString::fromLatin1(edit->metaObject()->className()) + QStringLiteral(" '") + placeholder +
                       QStringLiteral("' '") + edit->text() + QStringLiteral("' editable ") +
                       (isEditable(edit) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return entries.join(QStringLiteral("; "));
}

// A press as the user makes it: the element's press action, else a click on
// it. A checkable button's toggle action would only flip its state without
// the click its screen listens to.
bool hasPressAction(QAccessibleInterface* element) {
    // An element may have no action interface at all, so that is checked before its action names
    // are read.
    QAccessibleActionInterface* actions = element->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The action interface is not checked again because hasPressAction has already found it. After the
// action the result is true whatever the control did with it; a click is true when the element has
// a frame and a window lies under its middle.
bool pressElement(QAccessibleInterface* element) {
    if (hasPressAction(element)) {
        element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }
    return UICheck::click(element);
}


}  // namespace

// ---- Lookup -----------------------------------------------------------------

QAccessibleInterface* UICheck::axFirst(const std::function<bool(QAccessibleInterface*)>& test, int limit) {
    // A window without an accessible interface puts a null into the queue, which the walk skips
    // without counting it against the limit.
    std::deque<QAccessibleInterface*> queue;
    for (QWidget* window : visibleWindows()) {
        queue.push_back(QAccessible::queryAccessibleInterface(window));
    }
    return walk(std::move(queue), test, limit);
}

QAccessibleInterface* UICheck::axFirst(QAccessibleInterface* root,
                                       const std::function<bool(QAccessibleInterface*)>& test, int limit) {
    if (!root) {
        return nullptr;
    }
    // The root is tested too, before its descendants, so a caller that wants something inside it
    // has to exclude the root in its test, as pressSegment does.
    return walk({root}, test, std::max(limit, 0));
}

// If two elements share an identifier, the shallower one is returned, and at equal depth the one
// whose window comes earlier in visibleWindows.
QAccessibleInterface* UICheck::axFind(const QString& identifier) {
    return axFirst([&identifier](QAccessibleInterface* element) { return ax::identifierOf(element) == identifier; });
}

bool UICheck::exists(const QString& identifier) { return axFind(identifier) != nullptr; }

// Null covers two cases: no element has the identifier, or the element found has no QObject behind
// it.
QObject* UICheck::objectOf(const QString& identifier) {
    QAccessibleInterface* element = axFind(identifier);
    return element ? element->object() : nullptr;
}

bool UICheck::existsValue(const QString& text) {
    return axFirst([&text](QAccessibleInterface* element) { return hasText(element, text); }) != nullptr;
}

std::vector<QString> UICheck::axText(QAccessibleInterface* element) {
    std::vector<QString> texts;
    if (!element || !element->isValid()) {
        return texts;
    }
    // The value of a spin box or slider lives in its value interface.
    QString value = ax::value(element);
    // Tests for null rather than empty, so a value that exists but is blank stays in the list.
    // Callers that want readable text, such as `shown`, must skip empty entries themselves.
    if (!value.isNull()) {
        texts.push_back(value);
    }
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
        QString text = element->text(kind);
        if (!text.isNull()) {
            texts.push_back(text);
        }
    }
    return texts;
}

std::optional<QRect> UICheck::axFrame(QAccessibleInterface* element) {
    if (!element || !element->isValid()) {
        return std::nullopt;
    }
    QRect rect = element->rect();
    // An element without area has no point to click, so it gets no frame; click and the identifier
    // version of `field` then fail instead of aiming at a meaningless middle.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return std::nullopt;
    }
    return rect;
}

// Takes the first non-empty text in axText's order of value, name, description: a spin box named
// "Count" that holds 3 gives "3". The result is empty both for a missing control and for one with
// nothing to show.
QString UICheck::shown(const QString& identifier) {
    for (const QString& text : axText(axFind(identifier))) {
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// Lists each visible window followed by its widgets, parents before children and siblings in child
// order, which the label search in `field` relies on. Hidden child widgets are included, so
// callers check visibility where it matters.
std::vector<Placed> UICheck::views() {
    std::vector<Placed> all;
    std::function<void(QWidget*, QWidget*)> add = [&](QWidget* widget, QWidget* window) {
        all.push_back({widget, window});
        for (QObject* child : widget->children()) {
            // A child that is a window of its own, such as a dialog, is not followed here; when
            // visible it has its own entry, and following it would list it twice under different
            // windows.
            if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow()) {
                add(inner, window);
            }
        }
    };
    for (QWidget* window : visibleWindows()) {
        add(window, window);
    }
    return all;
}

QMainWindow* UICheck::mainWindow() {
    for (QWidget* window : visibleWindows()) {
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            return main;
        }
    }
    return nullptr;
}

// Counts a dialog as a sheet if it is visible, window-modal and parented to this window. Both
// sides are reduced to their top-level window, so a dialog whose parent is a nested pane counts,
// and so does a nested widget passed as the argument.
bool UICheck::sheetShown(QWidget* window) {
    if (!window) {
        return false;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<QDialog*>(top);
        if (sheet && sheet->isVisible() && sheet->windowModality() == Qt::WindowModal && sheet->parentWidget() &&
            sheet->parentWidget()->window() == window->window()) {
            return true;
        }
    }
    return false;
}

QWidget* UICheck::window(QPoint global) {
    // Qt's own answer knows which window is on top at the point. The frames are searched just when
    // it finds none, in visibleWindows order, so a popup or modal panel is still preferred.
    if (QWidget* top = QApplication::topLevelAt(global); top && top->isVisible()) {
        return top;
    }
    for (QWidget* window : visibleWindows()) {
        if (window->frameGeometry().contains(global)) {
            return window;
        }
    }
    return nullptr;
}

// Finds an editable line edit in one of two ways: its placeholder equals the label, or it is the
// first editable one after a matching label in the order of `views`. With a label "Name", then a
// read-only field, then an editable one, the last is returned. The label may be a QLabel or a
// read-only line edit showing that text.
Placed UICheck::field(const QString& label) {
    bool labelSeen = false;
    for (const Placed& placed : views()) {
        if (auto* edit = qobject_cast<QLineEdit*>(placed.widget)) {
            if (isEditable(edit) && (labelSeen || edit->placeholderText() == label)) {
                return placed;
            }
            if (!isEditable(edit) && edit->text() == label) {
                labelSeen = true;
            }
        } else if (auto* text = qobject_cast<QLabel*>(placed.widget); text && plain(text->text()) == label) {
            labelSeen = true;
        }
    }
    return {};
}

// The second parameter only selects this overload. The identifier may belong to a control that
// encloses the line edit, so the match is by place: the editable line edit whose screen rectangle
// holds the middle of the control's frame.
Placed UICheck::field(const QString& identifier, bool /*byIdentifier*/) {
    auto frame = axFrame(axFind(identifier));
    if (!frame) {
        return {};
    }
    QPoint middle = frame->center();
    for (const Placed& placed : views()) {
        auto* edit = qobject_cast<QLineEdit*>(placed.widget);
        if (edit && isEditable(edit) && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(middle)) {
            return placed;
        }
    }
    return {};
}

QAbstractItemView* UICheck::itemViewOf(QAccessibleInterface* element) {
    // Starts at the element itself, so a view is its own answer, and for a row or a widget inside
    // it the nearest enclosing view is returned.
    for (QAccessibleInterface* at = element; at; at = at->parent()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(at->object())) {
            return view;
        }
    }
    return nullptr;
}

// ---- Input ------------------------------------------------------------------

bool UICheck::bringToFront(QWidget* target) {
    // True means the target's window can take input now: it is already active, it is an open
    // popup, or activating it succeeded. The checks run from cheapest to the one that waits.
    if (!target) {
        return false;
    }
    QWidget* window = target->window();
    if (QApplication::activeWindow() == window) {
        return true;
    }
    // A shown popup takes all input already, and Qt ignores activation while
    // one is open: waiting for it would only run the app's events for a second.
    if (window->windowType() == Qt::Popup && window->isVisible()) {
        return true;
    }
    // A window-modal panel keeps its parent from being activated; it stays in front then.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        window->raise();
        return false;
    }
    return synthetic::activate(window, 1000);
}

void UICheck::fillScreen(QWidget* window) {
    if (!window) {
        return;
    }
    // The available geometry leaves out space the desktop reserves, such as a task bar. A window
    // that has no screen yet uses the primary one.
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        window->setGeometry(screen->availableGeometry());
    }
}

void UICheck::click(QWidget* target, QPoint local, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
    if (!target) {
        return;
    }
    // A null point means the widget's middle to the input layer; the corner is a real point here.
    synthetic::press(target, local, button, modifiers);
    synthetic::release(target, local, button, modifiers);
}

bool UICheck::clickGlobal(QPoint global, Qt::KeyboardModifiers modifiers) {
    QWidget* top = window(global);
    if (!top) {
        return false;
    }
    // The window comes forward before the child under the point is looked up, so the event goes to
    // the widget that is there afterwards.
    bringToFront(top);
    // childAt gives null where the point lies on the window's bare surface; the window then takes
    // the click itself. The point is mapped again afterwards because the input needs the
    // coordinates of the final target.
    QWidget* target = top->childAt(top->mapFromGlobal(global));
    if (!target) {
        target = top;
    }
    click(target, target->mapFromGlobal(global), modifiers);
    return true;
}

bool UICheck::click(QAccessibleInterface* element) {
    auto frame = axFrame(element);
    return frame && clickGlobal(frame->center());
}

void UICheck::post(int key, Qt::KeyboardModifiers modifiers, QWidget* window, const QString& text) {
    synthetic::key(window, key, modifiers, text);
}

// Maps a character to a Qt key code, with letters folded to one case because Qt has one key per
// letter: 'c' and 'C' both give Key_A + 2, which is Key_C, and '7' gives Key_0 + 7. Both line
// endings become Return.
int UICheck::keyFor(QChar character) {
    QChar lower = character.toLower();
    if (lower >= QLatin1Char('a') && lower <= QLatin1Char('z')) {
        return Qt::Key_A + (lower.unicode() - 'a');
    }
    if (lower >= QLatin1Char('0') && lower <= QLatin1Char('9')) {
        return Qt::Key_0 + (lower.unicode() - '0');
    }
    if (lower == QLatin1Char('\r') || lower == QLatin1Char('\n')) {
        return Qt::Key_Return;
    }
    // Latin-1 punctuation has its own code as its key; anything else still
    // types through the event's text.
    return lower.unicode() < 0x100 ? static_cast<int>(lower.unicode()) : static_cast<int>(Qt::Key_unknown);
}

void UICheck::typeText(const QString& text, QWidget* window, bool returnKey) {
    for (QChar character : text) {
        // Shift is set for upper-case letters alone; the character itself travels as the event's
        // text, so a field receives the right one whatever key code it has.
        Qt::KeyboardModifiers modifiers = character.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        post(keyFor(character), modifiers, window, QString(character));
    }
    if (returnKey) {
        post(Qt::Key_Return, Qt::NoModifier, window, QStringLiteral("\r"));
    }
}

void UICheck::move(QWidget* target, QPoint local, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    synthetic::move(target, local, buttons, modifiers);
}

void UICheck::scroll(QWidget* target, QPoint local, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    synthetic::scroll(target, local, angleDelta, modifiers);
}

Async<bool> UICheck::drag(QWidget* target, QPoint from, QPoint to, int steps, Qt::KeyboardModifiers modifiers) {
    // The widget can be destroyed during a pause, and a plain pointer would not show that. The
    // guard is tested after each pause; once it is null the drag ends with false and sends no
    // release.
    QPointer<QWidget> guard(target);
    if (!target) {
        co_return false;
    }
    // At least one step keeps the division below valid and guarantees one move before the release.
    steps = std::max(steps, 1);
    synthetic::press(target, from, Qt::LeftButton, modifiers);
    for (int i = 1; i <= steps; ++i) {
        co_await pause(16);
        if (!guard) {
            co_return false;
        }
        // Multiplies before dividing, so rounding does not add up along the way: from x 0 to 100
        // in 3 steps the points are 33, 67 and 100. The last move always lands exactly on `to`,
        // where the release follows.
        QPoint at = from + (to - from) * i / steps;
        synthetic::move(target, at, Qt::LeftButton, modifiers);
    }
    synthetic::release(target, to, Qt::LeftButton, modifiers);
    co_return true;
}

// ---- Controls ---------------------------------------------------------------

Async<bool> UICheck::fill(QString label, QString identifier, QString text, bool returnKey) {
    Placed placed;
    // The identifier is tried first and the label is a fallback. The three texts are taken by
    // value, since the coroutine still reads them after its pauses.
    if (!identifier.isEmpty()) {
        placed = field(identifier, true);
        // A field made a moment ago (a tool's row just built) is laid out and
        // shown a turn later, on a busy machine later still.
        QElapsedTimer clock;
        clock.start();
        // Waits up to 5 s, but just while the control exists without a usable field. If nothing
        // has the identifier the loop ends at once, and the fallback is not delayed.
        while (!placed && axFind(identifier) && clock.elapsed() < 5000) {
            co_await pause(20);
            placed = field(identifier, true);
        }
    }
    // Only a label given names another field: an empty one would match any
    // field without a placeholder, and the text would go where none asked.
    if (!placed && (!label.isEmpty() || identifier.isEmpty())) {
        placed = field(label);
    }
    if (!placed) {
        diagnostic = "  text fields: " + describeFields().toStdString();
        co_return false;
    }
    // The cast is sound because both `field` overloads return either nothing or a line edit. From
    // here on the field may vanish during a pause, so it is tested again after each one.
    QPointer<QLineEdit> edit(static_cast<QLineEdit*>(placed.widget));
    scrollIntoView(edit);
    co_await pause(100);
    if (!edit) {
        co_return false;
    }
    bringToFront(edit);
    click(edit, edit->rect().center());
    co_await pause(200);
    // Focus normally comes from the click. Setting it directly covers a click that did not give
    // it, and if the field still has no focus no key is sent, since the text would land in another
    // control.
    if (edit && !edit->hasFocus()) {
        edit->setFocus(Qt::MouseFocusReason);
        co_await pause(100);
    }
    if (!edit || !edit->hasFocus()) {
        co_return false;
    }
    // Selects the present content so that the first typed character replaces it. The keys go to
    // the field's window, which is why the focus had to be certain.
    post(Qt::Key_A, Qt::ControlModifier, edit->window(), QStringLiteral("a"));
    typeText(text, edit->window(), returnKey);
    co_return true;
}

// Searches the widgets rather than the accessibility tree: the first visible checkable button with
// this text is clicked in its middle. No identifier narrows the search, so an equal label earlier
// in the order of `views` wins; pressSegment looks inside one control instead.
bool UICheck::clickSegment(const QString& label) {
    for (const Placed& placed : views()) {
        auto* button = qobject_cast<QAbstractButton*>(placed.widget);
        if (button && button->isCheckable() && button->isVisible() && plain(button->text()) == label) {
            bringToFront(button);
            click(button, button->rect().center());
            return true;
        }
    }
    return false;
}

bool UICheck::pressSegment(const QString& label, const QString& identifier) {
    QAccessibleInterface* control = axFind(identifier);
    // The control itself is excluded because its own value or name may equal the label, and
    // pressing it would not choose the segment. A missing control and a missing segment end in the
    // same message.
    QAccessibleInterface* segment = control ? axFirst(
                                                  control,
                                                  [control, &label](QAccessibleInterface* element) {
                                                      return element != control && hasText(element, label);
                                                  },
                                                  200)
                                            : nullptr;
    if (!segment) {
        diagnostic = "  no segment " + label.toStdString() + " in " + identifier.toStdString();
        return false;
    }
    return pressElement(segment);
}

bool UICheck::press(const QString& identifier) {
    QAccessibleInterface* element = axFind(identifier);
    if (element && !hasPressAction(element)) {
        // A click: its window comes to the front first, and the app's pending
        // events run (a list refilled, a late layout), so the control's place
        // is taken after them, from a fresh lookup.
        bringToFront(ax::widgetOf(element));
        synthetic::flush();
        element = axFind(identifier);
    }
    // Covers both lookups: the control may have been missing from the start or have gone while the
    // pending events ran.
    if (!element) {
        diagnostic = "  no control " + identifier.toStdString();
        return false;
    }
    // Scroll areas and item views scroll by different means, so both are handled. This has to come
    // before the press, since a click reads the element's place at that moment.
    scrollIntoView(ax::widgetOf(element));
    revealRow(element);
    return pressElement(element);
}

// For a press that starts a loop of its own, such as one that opens a modal panel: the call
// returns first, and the caller goes on while the panel is open. True therefore means that the
// control was found and the press is queued, not that it has happened.
bool UICheck::pressFromRunLoop(const QString& identifier) {
    QAccessibleInterface* element = axFind(identifier);
    if (!element) {
        diagnostic = "  no control " + identifier.toStdString();
        return false;
    }
    scrollIntoView(ax::widgetOf(element));
    QPointer<QObject> owner(element->object());
    // The object is guarded and the identifier copied, because both are used after this call has
    // returned. If the object is gone by then, nothing is pressed.
    QTimer::singleShot(0, QCoreApplication::instance(), [owner, identifier] {
        // Looked up again: an interface may be gone by the time the loop runs.
        if (QAccessibleInterface* again = owner ? UICheck::axFind(identifier) : nullptr) {
            pressElement(again);
        }
    });
    return true;
}

// Moves a value one step through the accessibility action of the control or of the first element
// inside it that offers it. If there is none, it falls back to a spin box found from the control's
// widget.
bool UICheck::step(const QString& identifier, bool up) {
    QAccessibleInterface* element = axFind(identifier);
    if (!element) {
        diagnostic = "  no control " + identifier.toStdString();
        return false;
    }
    QString action = up ? QAccessibleActionInterface::increaseAction() : QAccessibleActionInterface::decreaseAction();
    QAccessibleInterface* target = axFirst(
        element,
        [&action](QAccessibleInterface* at) {
            return at->actionInterface() && at->actionInterface()->actionNames().contains(action);
        },
        100);
    if (target) {
        target->actionInterface()->doAction(action);
        return true;
    }
    if (auto* spin = find<QAbstractSpinBox>(ax::widgetOf(element))) {
        spin->stepBy(up ? 1 : -1);
        return true;
    }
    return false;
}

// Picks the list by its size: the first visible view in the window with exactly `rows` top-level
// rows. With index 2 and rows 3 it clicks the last row of a three-row list. Views of another size
// are passed over.
bool UICheck::clickRow(int index, int rows, QWidget* window) {
    if (!window) {
        return false;
    }
    for (const Placed& placed : views()) {
        if (placed.window != window->window()) {
            continue;
        }
        auto* view = qobject_cast<QAbstractItemView*>(placed.widget);
        // A list on a screen that is not shown cannot be clicked.
        if (!view || !view->isVisible() || !view->model() || view->model()->rowCount(view->rootIndex()) != rows) {
            continue;
        }
        // Checked once a view has matched, so an index outside it fails here and no further view
        // is tried.
        if (index < 0 || index >= rows) {
            return false;
        }
        QModelIndex row = view->model()->index(index, 0, view->rootIndex());
        view->scrollTo(row);
        // Read after scrollTo, because the rectangle is relative to the viewport and changes with
        // scrolling.
        QRect rect = view->visualRect(row);
        bringToFront(view);
        click(view->viewport(), rect.center());
        return true;
    }
    return false;
}

// Finds a cell by the identifier its model supplies, so cells that are scrolled out of sight can
// be found too. It looks at the rows and columns directly below the view's root index; rows nested
// under a tree item are not visited.
bool UICheck::clickItem(const QString& identifier) {
    for (const Placed& placed : views()) {
        auto* view = qobject_cast<QAbstractItemView*>(placed.widget);
        QAbstractItemModel* model = view ? view->model() : nullptr;
        if (!model || !view->isVisible()) {
            continue;
        }
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex cell = model->index(row, column, view->rootIndex());
                if (cell.data(ax::kAccessibilityIdentifierRole).toString() == identifier) {
                    view->scrollTo(cell);
                    bringToFront(view);
                    click(view->viewport(), view->visualRect(cell).center());
                    return true;
                }
            }
        }
    }
    diagnostic = "  no cell " + identifier.toStdString();
    return false;
}

bool UICheck::clickRow(const QString& showing) {
    // A row matches when it, or one of the first 50 elements tested inside it, shows exactly this
    // text. The inner search starts at the row itself, so a row without parts can match by its own
    // name.
    QAccessibleInterface* row = axFirst([&showing](QAccessibleInterface* element) {
        return isRowElement(element) &&
               axFirst(element, [&showing](QAccessibleInterface* inner) { return hasText(inner, showing); }, 50);
    });
    if (!row) {
        diagnostic = "  no row showing " + showing.toStdString();
        return false;
    }
    // Scrolls first, because the click then asks the row for its frame and needs the place it has
    // after scrolling.
    revealRow(row);
    return click(row);
}

// Triggers the action directly, without opening the menu. The first menu with this title decides:
// if the item is not among its direct entries the answer is false, and neither submenus nor other
// menus are searched.
bool UICheck::menuBar(const QString& menu, const QString& item) {
    QMainWindow* main = mainWindow();
    if (!main || !main->menuBar()) {
        return false;
    }
    for (QAction* top : main->menuBar()->actions()) {
        if (plain(top->text()) != menu || !top->menu()) {
            continue;
        }
        for (QAction* entry : top->menu()->actions()) {
            if (plain(entry->text()) == item) {
                entry->trigger();
                return true;
            }
        }
        return false;
    }
    return false;
}

// Chooses an item by opening the real pop-up and clicking in it, with one path for combo boxes and
// one for menu buttons. The control is found by identifier, else by its title among button and
// combo roles. The result is true when the item's own signal arrived or its action was triggered
// directly.
Async<bool> UICheck::pick(QString item, QString identifier, QString title) {
    QAccessibleInterface* control = axFind(identifier);
    if (!control && !title.isEmpty()) {
        control = axFirst([&title](QAccessibleInterface* element) {
            QAccessible::Role role = element->role();
            return (role == QAccessible::ButtonMenu || role == QAccessible::ComboBox ||
                    role == QAccessible::ButtonDropDown || role == QAccessible::PushButton) &&
                   hasText(element, title);
        });
    }
    if (!control) {
        diagnostic = "  no control " + identifier.toStdString();
        co_return false;
    }
    QPointer<QWidget> widget(ax::widgetOf(control));
    QStringList titles;
    bool picked = false;
    // Refers to `picked`: never left connected once this call returns.
    QMetaObject::Connection choice;
    if (auto* combo = qobject_cast<QComboBox*>(widget.data())) {
        QPointer<QComboBox> box(combo);
        // The pop-up opens from the event loop, as a press on it would.
        QTimer::singleShot(0, box, [box] { box->showPopup(); });
        QElapsedTimer clock;
        clock.start();
        // Polls with pauses so the queued showPopup can run. The box is tested in each round, as
        // it may be destroyed meanwhile.
        while (box && !box->view()->isVisible() && clock.elapsed() < 3000) {
            co_await pause(20);
        }
        if (box && box->view()->isVisible()) {
            int wanted = -1;
            for (int i = 0; i < box->count(); ++i) {
                // Goes through all items even after the match, so the diagnostic lists everything
                // the box offered. With equal texts the first one is taken.
                titles << box->itemText(i);
                if (wanted < 0 && box->itemText(i) == item) {
                    wanted = i;
                }
            }
            if (wanted >= 0) {
                // Chosen is what the user did; the box may show the published value again at once.
                choice = QObject::connect(
                    box, &QComboBox::activated, box, [&picked, wanted](int index) { picked = index == wanted; },
                    Qt::SingleShotConnection);
                QAbstractItemView* view = box->view();
                QModelIndex index = view->model()->index(wanted, box->modelColumn(), view->rootIndex());
                view->scrollTo(index);
                // A narrow box's rows can be wider than its pop-up: click the part that shows.
                click(view->viewport(), view->visualRect(index).intersected(view->viewport()->rect()).center());
            } else {
                box->hidePopup();
            }
            // The same clock as for opening: if the pop-up took 1 s to appear, 2 s are left for it
            // to close. One still open after that is hidden, so it does not take the input of the
            // next step.
            while (box && box->view()->isVisible() && clock.elapsed() < 3000) {
                co_await pause(20);
            }
            if (box && box->view()->isVisible()) {
                box->hidePopup();
            }
        }
    } else {
        // A menu button's menu runs a loop of its own: press it from the event
        // loop and act on the menu while it is open.
        QPointer<QObject> owner(control->object());
        QTimer::singleShot(0, QCoreApplication::instance(), [owner] {
            if (!owner) {
                return;
            }
            // A button's own press would only click it; its menu is what opens on a real press.
            if (auto* tool = qobject_cast<QToolButton*>(owner); tool && tool->menu()) {
                tool->showMenu();
            } else if (auto* push = qobject_cast<QPushButton*>(owner); push && push->menu()) {
                push->showMenu();
            } else if (QAccessibleInterface* again = QAccessible::queryAccessibleInterface(owner)) {
                pressElement(again);
            }
        });
        QElapsedTimer clock;
        clock.start();
        QPointer<QMenu> menu;
        while (!menu && clock.elapsed() < 3000) {
            co_await pause(20);
            // The cast gives null for a popup that is not a menu, so the wait goes on until a menu
            // is in front or 3 s have passed.
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
        if (menu) {
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) {
                    continue;
                }
                titles << plain(action->text());
                // A disabled item is listed among the titles but cannot be chosen. Of several
                // equal enabled ones the first is taken.
                if (!wanted && plain(action->text()) == item && action->isEnabled()) {
                    wanted = action;
                }
            }
            if (wanted) {
                // Choosing an item may make the app rebuild its menu and delete the action, so it
                // is guarded before being used again after the pause.
                QPointer<QAction> chosen(wanted);
                choice = QObject::connect(wanted, &QAction::triggered, menu, [&picked] { picked = true; },
                                          Qt::SingleShotConnection);
                click(menu, menu->actionGeometry(wanted).center());
                co_await pause(20);
                if (chosen && !picked) {
                    // The click fell outside the item: close and choose it the way the menu would.
                    if (menu) {
                        menu->hide();
                    }
                    chosen->trigger();
                    picked = true;
                }
            } else {
                menu->hide();
            }
            // Returns once the menu has closed, within what is left of the 3 s, so that the next
            // step does not find it in front.
            while (menu && menu->isVisible() && clock.elapsed() < 3000) {
                co_await pause(20);
            }
        } else {
            while (clock.elapsed() < 3000) {
                co_await pause(20);
            }
        }
    }
    QObject::disconnect(choice);
    // Set after a successful pick too. It lists the titles that were read, which shows on failure
    // whether the item was absent or could not be chosen; the list is empty if no pop-up opened.
    diagnostic = "  " + identifier.toStdString() + "'s menu: " + titles.join(QStringLiteral(", ")).toStdString();
    co_return picked;
}

// Polls every 50 ms, asking for the active modal widget before searching the other visible
// windows, so a modal file dialog is preferred. The timeout is in seconds: 2.5 gives 2500 ms. With
// 0 the loop does not run and the result is null.
Async<QFileDialog*> UICheck::modalPanel(double timeoutSeconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutSeconds * 1000.0) {
        if (auto* modal = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            co_return modal;
        }
        for (QWidget* window : visibleWindows()) {
            if (auto* panel = qobject_cast<QFileDialog*>(window)) {
                co_return panel;
            }
        }
        co_await pause(50);
    }
    co_return nullptr;
}

// Cancels the dialog and waits up to 10 s until it is really gone: either destroyed, or hidden and
// no longer the active modal widget. Both conditions count, since a panel that is still modal
// would block the next step. A panel that is already null gives true at once.
Async<bool> UICheck::closePanel(QPointer<QFileDialog> panel) {
    if (panel) {
        panel->reject();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (!panel || (!panel->isVisible() && QApplication::activeModalWidget() != panel)) {
            co_return true;
        }
        co_await pause(50);
    }
    co_return false;
}

}  // namespace qor_app::checks
