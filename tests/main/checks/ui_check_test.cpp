// The driver on a window of its own: every operation a scenario uses is run
// from a script inside the event loop, as a scenario runs, and its effect is
// read from the widgets.

#include "main/checks/ui_check.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "main/checks/check_task.h"
#include "main/checks/heartbeat.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/synthetic_input.h"
#include "main/shell/window_modal.h"
#include "tests/main/support/script_runner.h"

namespace {

using qor_app::checks::Async;
using qor_app::checks::Heartbeat;
using qor_app::checks::pause;
using qor_app::checks::Script;
using qor_app::checks::UICheck;
using qor_app_test::runScript;

// Records the mouse and wheel input it gets, in its own coordinates.
class Canvas : public QWidget {
public:
    // The minimum size keeps the points used by the input test, up to (90, 50) and (41, 61),
    // inside the widget whatever the layout does.
    explicit Canvas(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("selftest.canvas"));
        setMinimumSize(200, 120);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Presses and releases in order of arrival. Moves and wheel turns are counted apart, so a drag
    // does not flood the list.
    std::vector<QString> events;
    QPoint pressedAt, releasedAt;
    int moves = 0;
    // wheel and pixels add up over the events, so one turn delivered as several events still gives
    // the right total. wheelAt keeps just the last position.
    QPoint wheel;
    QPoint pixels;
    QPoint wheelAt;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressedAt = event->position().toPoint();
        // Shift is recorded as part of the name, so a lost modifier shows up as a plain "press" in
        // the comparison.
        events.push_back(event->modifiers() & Qt::ShiftModifier ? QStringLiteral("shift-press")
                                                                 : QStringLiteral("press"));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves without the left button held are left out: the count is that of the drag itself.
        if (event->buttons() & Qt::LeftButton) {
            ++moves;
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        releasedAt = event->position().toPoint();
        events.push_back(QStringLiteral("release"));
    }
    void wheelEvent(QWheelEvent* event) override {
        wheel += event->angleDelta();
        pixels += event->pixelDelta();
        wheelAt = event->position().toPoint();
        ++wheels;
    }
};

// One window with a control of each kind that the driver handles. Each control is wired to a plain
// member that its handler changes, so a test can tell that the handler ran and not just that the
// widget looks different. The object names double as the identifiers the tests search by.
class SelfTestWindow : public QMainWindow {
public:
    SelfTestWindow() {
        setObjectName(QStringLiteral("selftest.window"));
        auto* central = new QWidget(this);
        auto* column = new QVBoxLayout(central);

        button = new QPushButton(QStringLiteral("Press me"), central);
        button->setObjectName(QStringLiteral("selftest.button"));
        connect(button, &QPushButton::clicked, this, [this] { ++presses; });
        column->addWidget(button);

        // A panel button that listens to clicks, not to its checked state.
        toggle = new QToolButton(central);
        toggle->setObjectName(QStringLiteral("selftest.toggle"));
        toggle->setText(QStringLiteral("Settings"));
        toggle->setCheckable(true);
        connect(toggle, &QToolButton::clicked, this, [this] { ++toggleClicks; });
        column->addWidget(toggle);

        named = new QLineEdit(central);
        named->setObjectName(QStringLiteral("selftest.name"));
        named->setPlaceholderText(QStringLiteral("Name of the thing"));
        named->setText(QStringLiteral("old text"));
        // Only Return copies the text to committed, so a test can tell typing from committing.
        connect(named, &QLineEdit::returnPressed, this, [this] { committed = named->text(); });
        column->addWidget(named);

        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Height"), central));
        // Has neither an object name nor a placeholder, so the "Height" label beside it is what
        // identifies it.
        labelled = new QLineEdit(central);
        row->addWidget(labelled);
        column->addLayout(row);

        combo = new QComboBox(central);
        combo->setObjectName(QStringLiteral("selftest.combo"));
        combo->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
        // activated is emitted for a user's choice and not for setCurrentIndex, so the member
        // stays -1 unless an item was really chosen.
        connect(combo, &QComboBox::activated, this, [this](int index) { activated = index; });
        column->addWidget(combo);

        menuButton = new QToolButton(central);
        menuButton->setObjectName(QStringLiteral("selftest.menu"));
        menuButton->setText(QStringLiteral("Choose"));
        // The menu opens on the press itself, without a separate arrow or a delay.
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(menuButton);
        menu->addAction(QStringLiteral("Alpha"), this, [this] { chosen = QStringLiteral("Alpha"); });
        menu->addAction(QStringLiteral("&Beta"), this, [this] { chosen = QStringLiteral("Beta"); });
        menuButton->setMenu(menu);
        column->addWidget(menuButton);

        spin = new QSpinBox(central);
        spin->setObjectName(QStringLiteral("selftest.spin"));
        // Starting at 3 within 0 to 7 leaves room to step both ways without hitting a limit.
        spin->setRange(0, 7);
        spin->setValue(3);
        column->addWidget(spin);

        auto* segments = new QWidget(central);
        segments->setObjectName(QStringLiteral("selftest.segments"));
        auto* segmentRow = new QHBoxLayout(segments);
        for (const char* label : {"Object", "Waypoint", "Road"}) {
            auto* segment = new QToolButton(segments);
            segment->setText(QString::fromLatin1(label));
            segment->setCheckable(true);
            // Checking one segment unchecks its siblings, which share the parent widget.
            segment->setAutoExclusive(true);
            segmentRow->addWidget(segment);
            connect(segment, &QToolButton::toggled, this, [this, segment](bool on) {
                // toggled also fires for the segment being switched off. Without this test that
                // one could overwrite tool with its own text.
                if (on) {
                    tool = segment->text();
                }
            });
        }
        column->addWidget(segments);

        list = new QListWidget(central);
        list->setObjectName(QStringLiteral("selftest.list"));
        // Low enough that most of the forty rows are out of sight, so clicks on later rows depend
        // on scrolling.
        list->setMaximumHeight(80);
        for (int i = 0; i < 40; ++i) {
            auto* item = new QListWidgetItem(QStringLiteral("Row %1").arg(i), list);
            // List items are not QObjects and have no object name, so the identifier travels in an
            // item data role.
            item->setData(qor_app::accessibility::kAccessibilityIdentifierRole, QStringLiteral("selftest.row.%1").arg(i));
        }
        column->addWidget(list);

        auto* open = new QPushButton(QStringLiteral("Open…"), central);
        open->setObjectName(QStringLiteral("selftest.open"));
        connect(open, &QPushButton::clicked, this, [this] {
            // A new panel for each click. It is opened without blocking, and the chosen path
            // arrives later through the callback into opened.
            QFileDialog* panel = qor_app::window_modal::filePanel(QStringLiteral("Open a file"));
            panel->setFileMode(QFileDialog::ExistingFile);
            qor_app::window_modal::openPanel(panel, this, [this](const QString& path) { opened = path; });
        });
        column->addWidget(open);

        auto* block = new QPushButton(QStringLiteral("Block"), central);
        block->setObjectName(QStringLiteral("selftest.block"));
        // Sleeps in the main thread, so no event is handled for a quarter of a second. The
        // heartbeat test relies on this length.
        connect(block, &QPushButton::clicked, this, [] { QThread::msleep(250); });
        column->addWidget(block);

        canvas = new Canvas(central);
        column->addWidget(canvas);

        // Belongs to the window, so the key combination works whichever of the window's controls
        // has the focus.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
        connect(shortcut, &QShortcut::activated, this, [this] { ++shortcuts; });

        QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("Save Map"), this, [this] { ++saves; });

        setCentralWidget(central);
        resize(500, 760);
    }

    // These pointers are borrowed: the widgets belong to the window through their parents and go
    // with it.
    QPushButton* button;
    QToolButton* toggle;
    int toggleClicks = 0;
    QLineEdit* named;
    QLineEdit* labelled;
    QComboBox* combo;
    QToolButton* menuButton;
    QSpinBox* spin;
    QListWidget* list;
    Canvas* canvas;
    int presses = 0;
    int shortcuts = 0;
    int saves = 0;
    int activated = -1;
    QString committed, chosen, tool, opened;
};

// Gives each test a new window, shown and in front, so counters start from their initial values.
// The driver itself is called through static functions, and its diagnostic text is shared state.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        // The text outlives a test, so a message from an earlier one could otherwise be taken for
        // this one's.
        UICheck::diagnostic.clear();
        window = std::make_unique<SelfTestWindow>();
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends input to a
        // window that is not in front.
        ASSERT_TRUE(UICheck::bringToFront(window.get()));
    }
    std::unique_ptr<SelfTestWindow> window;
};

// A read-only pass over the lookups: no input is sent, so the values are the ones set by the
// window's constructor.
TEST_F(Driver, FindsControlsAndRowsByIdentifierAndReadsWhatTheyShow) {
    EXPECT_EQ(UICheck::mainWindow(), window.get());
    EXPECT_TRUE(UICheck::exists(QStringLiteral("selftest.button")));
    EXPECT_FALSE(UICheck::exists(QStringLiteral("selftest.nothing")));
    EXPECT_EQ(UICheck::shown(QStringLiteral("selftest.button")), QStringLiteral("Press me"));
    EXPECT_EQ(UICheck::shown(QStringLiteral("selftest.name")), QStringLiteral("old text"));
    // An unknown control reads as empty text, so exists is needed to tell it from a control that
    // shows nothing.
    EXPECT_EQ(UICheck::shown(QStringLiteral("selftest.nothing")), QString());
    EXPECT_EQ(UICheck::shown(QStringLiteral("selftest.spin")), QStringLiteral("3"));
    EXPECT_TRUE(UICheck::existsValue(QStringLiteral("Press me")));
    // A visible row carries its identifier in the item data role.
    QAccessibleInterface* row = UICheck::axFind(QStringLiteral("selftest.row.0"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(UICheck::itemViewOf(row), window->list);
    auto frame = UICheck::axFrame(UICheck::axFind(QStringLiteral("selftest.button")));
    ASSERT_TRUE(frame.has_value());
    // The frame is compared by size, and its centre must then lead back to this window, which ties
    // its position to the screen.
    EXPECT_EQ(frame->size(), window->button->size());
    EXPECT_EQ(UICheck::window(frame->center()), window.get());
    // Three ways to the same kind of control: by placeholder, by the label beside it, and by
    // identifier when the second argument is true.
    EXPECT_EQ(UICheck::field(QStringLiteral("Name of the thing")).widget, window->named);
    EXPECT_EQ(UICheck::field(QStringLiteral("Height")).widget, window->labelled);
    EXPECT_EQ(UICheck::field(QStringLiteral("selftest.name"), true).widget, window->named);
    EXPECT_EQ(UICheck::find<QListWidget>(window.get()), window->list);
    // The file panel is made on the click of its button, so there is none to find yet.
    EXPECT_EQ(UICheck::find<QFileDialog>(window.get()), nullptr);
}

// Rows drawn by widgets of their own: the widgets are found inside their row,
// as an assistive tool finds them, and a collapsed row's widget stays out.
TEST_F(Driver, FindsTheWidgetsDrawnInTheRowsOfListsAndTrees) {
    // A second top-level window. Leaving the scope destroys it together with the list and the
    // tree, which are its children.
    QWidget rows;
    auto* column = new QVBoxLayout(&rows);
    // Forty rows, each a button of its own, in a list that shows a few.
    auto* list = new QListWidget(&rows);
    list->setFixedHeight(90);
    int picked = -1;
    for (int i = 0; i < 40; ++i) {
        auto* listed = new QListWidgetItem(list);
        // Row and button get different identifiers, so that a press can name either one.
        listed->setData(qor_app::accessibility::kAccessibilityIdentifierRole, QStringLiteral("selftest.drawn.row.%1").arg(i));
        auto* rowButton = new QPushButton(QStringLiteral("Pick %1").arg(i));
        rowButton->setObjectName(QStringLiteral("selftest.drawn.button.%1").arg(i));
        // i is copied because the handler outlives this round of the loop, while picked is shared
        // by the handlers of all forty buttons.
        QObject::connect(rowButton, &QPushButton::clicked, [&picked, i] { picked = i; });
        // Item widgets do not size their row, so the row is told the button's height. Otherwise
        // the button would be squeezed into a line of text.
        listed->setSizeHint(rowButton->sizeHint());
        list->setItemWidget(listed, rowButton);
    }
    column->addWidget(list);
    auto* tree = new QTreeWidget(&rows);
    tree->setHeaderHidden(true);
    const struct {
        const char* name;
        bool open;
    } categories[] = {{"open", true}, {"closed", false}};
    for (const auto& category : categories) {
        auto* folder = new QTreeWidgetItem(tree);
        tree->setItemWidget(folder, 0, new QLabel(QString::fromLatin1(category.name)));
        auto* child = new QTreeWidgetItem(folder);
        const QString id = QStringLiteral("selftest.drawn.%1").arg(QString::fromLatin1(category.name));
        // The identifier sits on the child row, and the label drawn in it gets the same name with
        // ".place" added, so row and widget can be looked up apart.
        child->setData(0, qor_app::accessibility::kAccessibilityIdentifierRole, id);
        auto* label = new QLabel(QStringLiteral("1."));
        label->setObjectName(id + QStringLiteral(".place"));
        tree->setItemWidget(child, 0, label);
        // Both folders have a child with a widget. They differ just in being expanded, which
        // decides whether the widget may be found.
        folder->setExpanded(category.open);
    }
    column->addWidget(tree);
    rows.show();
    // Lets the pending show and layout events run, so that rows and item widgets have their places
    // before the lookups.
    QCoreApplication::processEvents();

    // Goes by the object name behind an accessible element and skips what is marked invisible, so
    // a widget that exists but is hidden counts as not found.
    auto shownWithName = [](const QString& name) {
        return UICheck::axFirst([&name](QAccessibleInterface* e) {
            return !e->state().invisible && e->object() && e->object()->objectName() == name;
        });
    };
    EXPECT_NE(shownWithName(QStringLiteral("selftest.drawn.button.0")), nullptr);
    QAccessibleInterface* row = UICheck::axFind(QStringLiteral("selftest.drawn.open"));
    ASSERT_NE(row, nullptr);
    // Starts the search at the row and not at the application, so a match proves that the label is
    // a descendant of the row.
    EXPECT_NE(UICheck::axFirst(row,
                               [](QAccessibleInterface* e) {
                                   // The label's text is compared and not its name, as this is
                                   // what a reader of the row would hear.
                                   const std::vector<QString> texts = UICheck::axText(e);
                                   return std::find(texts.begin(), texts.end(), QStringLiteral("1.")) != texts.end();
                               },
                               50),
              nullptr)
        << "the row's own widget lies under the row";
    EXPECT_EQ(shownWithName(QStringLiteral("selftest.drawn.closed.place")), nullptr);
    QAccessibleInterface* place = shownWithName(QStringLiteral("selftest.drawn.open.place"));
    ASSERT_NE(place, nullptr);
    // The element must stand for the very widget set on the open folder's child, not for a
    // look-alike.
    EXPECT_EQ(place->object(), tree->itemWidget(tree->topLevelItem(0)->child(0), 0));

    // Rows out of sight are scrolled to before they are pressed, whether the
    // row itself or the widget drawn in it is pressed.
    auto rowInSight = [list](int row) {
        return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
    };
    // A precondition: if row 30 were already visible, the press below would prove nothing about
    // scrolling.
    ASSERT_FALSE(rowInSight(30));
    // The lambda holds references to locals of the test, so runScript must finish the script
    // before they go out of scope. Setting done is the script's signal that it reached its end.
    runScript([&picked, &rowInSight](bool& done) -> Script {
        EXPECT_TRUE(UICheck::press(QStringLiteral("selftest.drawn.button.30")));
        // The button's handler may run only after press has returned, so the loop gets time before
        // picked is read.
        co_await pause(300);
        EXPECT_EQ(picked, 30);
        EXPECT_TRUE(rowInSight(30));
        // Scrolling to row 30 has moved row 2 out of sight, so this press has to scroll back up.
        EXPECT_TRUE(UICheck::press(QStringLiteral("selftest.drawn.row.2")));
        co_await pause(300);
        EXPECT_EQ(picked, 2) << "the click on the row reaches its own button";
        done = true;
    });
    EXPECT_TRUE(rowInSight(2));
}

TEST_F(Driver, PressesStepsAndClicksSegmentsRowsAndMenuBarItems) {
    // A button's press action animates the click: its effect comes from the event loop.
    runScript([this](bool& done) -> Script {
        EXPECT_TRUE(UICheck::press(QStringLiteral("selftest.button")));
        // The loop runs during the pause. Reading presses right after the press would be too
        // early.
        co_await pause(300);
        EXPECT_EQ(window->presses, 1);
        // A checkable button is pressed with a click, so what listens to clicks hears it.
        EXPECT_TRUE(UICheck::press(QStringLiteral("selftest.toggle")));
        co_await pause(100);
        EXPECT_EQ(window->toggleClicks, 1);
        EXPECT_TRUE(window->toggle->isChecked());
        done = true;
    });
    // A press on an unknown control fails at once and leaves the reason in diagnostic.
    EXPECT_FALSE(UICheck::press(QStringLiteral("selftest.gone")));
    EXPECT_EQ(UICheck::diagnostic, "  no control selftest.gone");

    // The value is read straight after each step, so a step must take effect before it returns: 3
    // goes to 4, then down twice to 2.
    EXPECT_TRUE(UICheck::step(QStringLiteral("selftest.spin"), true));
    EXPECT_EQ(window->spin->value(), 4);
    EXPECT_TRUE(UICheck::step(QStringLiteral("selftest.spin"), false));
    EXPECT_TRUE(UICheck::step(QStringLiteral("selftest.spin"), false));
    EXPECT_EQ(window->spin->value(), 2);

    EXPECT_TRUE(UICheck::clickSegment(QStringLiteral("Waypoint")));
    EXPECT_EQ(window->tool, QStringLiteral("Waypoint"));
    EXPECT_FALSE(UICheck::clickSegment(QStringLiteral("Bridge")));
    // Names the container as well as the segment, where clickSegment above searches by the text
    // alone.
    EXPECT_TRUE(UICheck::pressSegment(QStringLiteral("Road"), QStringLiteral("selftest.segments")));
    EXPECT_EQ(window->tool, QStringLiteral("Road"));
    EXPECT_FALSE(UICheck::pressSegment(QStringLiteral("Bridge"), QStringLiteral("selftest.segments")));
    EXPECT_EQ(UICheck::diagnostic, "  no segment Bridge in selftest.segments");

    // Row 30 lies below the visible part of the list: it is scrolled to first.
    EXPECT_TRUE(UICheck::clickRow(30, 40, window.get()));
    EXPECT_EQ(window->list->currentRow(), 30);
    // Rows count from 0, so 39 is the last of the 40 and 40 is out of range.
    EXPECT_FALSE(UICheck::clickRow(40, 40, window.get()));
    // The second number is the row count that identifies the list. No list here has 39 rows, so
    // even row 0 is refused.
    EXPECT_FALSE(UICheck::clickRow(0, 39, window.get()));
    EXPECT_TRUE(UICheck::clickRow(QStringLiteral("Row 31")));
    EXPECT_EQ(window->list->currentRow(), 31);
    EXPECT_FALSE(UICheck::clickRow(QStringLiteral("Row 99")));
    EXPECT_EQ(UICheck::diagnostic, "  no row showing Row 99");

    // The menu is titled "&File" but asked for as "File". The handler has run by the time the call
    // returns.
    EXPECT_TRUE(UICheck::menuBar(QStringLiteral("File"), QStringLiteral("Save Map")));
    EXPECT_EQ(window->saves, 1);
    EXPECT_FALSE(UICheck::menuBar(QStringLiteral("File"), QStringLiteral("Nothing")));
    EXPECT_EQ(window->saves, 1);
}

// A popup whose rows move while the app's events run (a list refilled from
// the model, a late layout): the press lands on the row it names, not on the
// place where that row stood when it was looked up.
TEST_F(Driver, PressesTheNamedRowOfAPopupWhoseRowsMoveMeanwhile) {
    constexpr int kId = qor_app::accessibility::kAccessibilityIdentifierRole;
    // A QPointer, because the popup deletes itself when closed and may be gone before the test
    // ends.
    QPointer<QFrame> popup = new QFrame(window.get(), Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    auto* rows = new QListWidget(popup);
    // The item is made without a list and inserted by hand, because a list given to the
    // constructor would append it and ignore the position.
    auto addRow = [rows](int at, int n) {
        auto* item = new QListWidgetItem(QStringLiteral("Item %1").arg(n));
        item->setData(kId, QStringLiteral("selftest.item.%1").arg(n));
        rows->insertItem(at, item);
    };
    for (int i = 0; i < 8; ++i) {
        addRow(i, i);
    }
    layout->addWidget(rows);
    QString clicked;
    // Records the identifier of the row that really got the click, which is what shows a press on
    // a wrong row.
    QObject::connect(rows, &QListWidget::itemClicked, rows,
                     [&clicked](QListWidgetItem* item) { clicked = item->data(kId).toString(); });
    // Popups are placed in screen coordinates, hence the mapping from the window's own.
    popup->setGeometry(QRect(window->mapToGlobal(QPoint(40, 40)), QSize(220, 320)));
    popup->show();
    qor_app::synthetic::wait(200);
    ASSERT_TRUE(popup->isVisible());

    // Runs as soon as events are handled, which happens inside the press below. Three rows go in
    // at the top, so item 4 moves from row 4 to row 7 and item 1 takes its old place. A click on a
    // remembered position would report item 1.
    QTimer::singleShot(0, rows, [&addRow] {
        for (int i = 0; i < 3; ++i) {
            addRow(0, 100 + i);
        }
    });
    EXPECT_TRUE(UICheck::press(QStringLiteral("selftest.item.4")));
    EXPECT_EQ(clicked.toStdString(), "selftest.item.4");
    // Closes the popup only if the click has not already done so and deleted it.
    if (popup) {
        popup->close();
    }
}

TEST_F(Driver, FillsTypesAndSendsCtrlForCommand) {
    runScript([this](bool& done) -> Script {
        // The field is found by its placeholder although it holds "old text". The new text must
        // replace that and not be added to it, and Return is sent by default.
        EXPECT_TRUE(co_await UICheck::fill(QStringLiteral("Name of the thing"), QString(), QStringLiteral("Ab-9 x.")));
        co_await pause(100);
        EXPECT_EQ(window->named->text(), QStringLiteral("Ab-9 x."));
        EXPECT_EQ(window->committed, QStringLiteral("Ab-9 x."));
        // By identifier, without Return: the old text goes, nothing is committed.
        EXPECT_TRUE(co_await UICheck::fill(QString(), QStringLiteral("selftest.name"), QStringLiteral("new"), false));
        co_await pause(100);
        EXPECT_EQ(window->named->text(), QStringLiteral("new"));
        // Still the value from the first fill, which shows that no Return was sent this time.
        EXPECT_EQ(window->committed, QStringLiteral("Ab-9 x."));
        // Found by the label beside it, as this field has no placeholder.
        EXPECT_TRUE(co_await UICheck::fill(QStringLiteral("Height"), QString(), QStringLiteral("12")));
        co_await pause(100);
        EXPECT_EQ(window->labelled->text(), QStringLiteral("12"));
        // A field made a moment ago is typed into once it is shown; an
        // identifier that no field has types nowhere, not into the field
        // without a placeholder.
        struct Case {
            const char* identifier;
            bool made;
        };
        for (Case c : {Case{"selftest.late", true}, Case{"selftest.nothing", false}}) {
            // Stays null in the round that makes no field, so the checks below read an empty text
            // there.
            QPointer<QLineEdit> late;
            if (c.made) {
                late = new QLineEdit(window->centralWidget());
                late->setObjectName(QString::fromLatin1(c.identifier));
                // The window is already on screen, so the new field gets its place and becomes
                // visible only when the loop runs. fill has to wait for that.
                window->centralWidget()->layout()->addWidget(late);
            }
            EXPECT_EQ(co_await UICheck::fill(QString(), QString::fromLatin1(c.identifier), QStringLiteral("7.5")), c.made)
                << c.identifier;
            co_await pause(100);
            EXPECT_EQ(late ? late->text() : QString(), c.made ? QStringLiteral("7.5") : QString()) << c.identifier;
            // The unnamed field keeps its 12 in both rounds, so nothing was typed into it by
            // mistake.
            EXPECT_EQ(window->labelled->text(), QStringLiteral("12")) << c.identifier;
            // Takes the field out of the window again, so it does not turn up in later lookups.
            // Deleting null does nothing.
            delete late.data();
        }
        EXPECT_FALSE(co_await UICheck::fill(QStringLiteral("No such field"), QStringLiteral("selftest.none"),
                                            QStringLiteral("x")));
        // When no field matches, the message lists the fields that were there, with class,
        // placeholder, current text and whether each can be edited.
        EXPECT_NE(UICheck::diagnostic.find("  text fields: QLineEdit 'Name of the thing' 'new' editable true; "),
                  std::string::npos)
            << UICheck::diagnostic;
        // Posted, not sent: the key arrives when the loop runs, so the pause must come before the
        // count is read.
        UICheck::post(Qt::Key_K, Qt::ControlModifier, window.get(), QStringLiteral("k"));
        co_await pause(50);
        EXPECT_EQ(window->shortcuts, 1);
        done = true;
    });
}

TEST_F(Driver, PicksFromComboBoxesAndMenuButtonsAndListsTheMenuWhenTheItemIsMissing) {
    runScript([this](bool& done) -> Script {
        // The index shows what the box displays, and activated shows that the choice went through
        // the list as a user's would.
        EXPECT_TRUE(co_await UICheck::pick(QStringLiteral("Blue"), QStringLiteral("selftest.combo")));
        EXPECT_EQ(window->combo->currentIndex(), 2);
        EXPECT_EQ(window->activated, 2);
        // The items are noted on success too, so a later failure in a scenario can be read against
        // what the menu offered.
        EXPECT_EQ(UICheck::diagnostic, "  selftest.combo's menu: Red, Green, Blue");
        // A missing item must leave the earlier choice, Blue at index 2, and must not leave the
        // list open.
        EXPECT_FALSE(co_await UICheck::pick(QStringLiteral("Purple"), QStringLiteral("selftest.combo")));
        EXPECT_EQ(window->combo->currentIndex(), 2);
        EXPECT_FALSE(window->combo->view()->isVisible());

        EXPECT_TRUE(co_await UICheck::pick(QStringLiteral("Beta"), QStringLiteral("selftest.menu")));
        co_await pause(50);
        EXPECT_EQ(window->chosen, QStringLiteral("Beta"));
        // "&Beta" is listed without its ampersand, and the same plain text finds it.
        EXPECT_EQ(UICheck::diagnostic, "  selftest.menu's menu: Alpha, Beta");
        // Found by its title when the identifier finds nothing.
        EXPECT_TRUE(co_await UICheck::pick(QStringLiteral("Alpha"), QStringLiteral("selftest.other"),
                                           QStringLiteral("Choose")));
        co_await pause(50);
        EXPECT_EQ(window->chosen, QStringLiteral("Alpha"));
        EXPECT_FALSE(co_await UICheck::pick(QStringLiteral("Gamma"), QStringLiteral("selftest.menu")));
        EXPECT_EQ(UICheck::diagnostic, "  selftest.menu's menu: Alpha, Beta");
        // A failed pick must close the menu. One left open would grab the mouse and keyboard input
        // of the steps that follow.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The same unknown identifier as above, but without a title to fall back on, so the pick
        // fails before any menu is opened.
        EXPECT_FALSE(co_await UICheck::pick(QStringLiteral("Alpha"), QStringLiteral("selftest.other")));
        EXPECT_EQ(UICheck::diagnostic, "  no control selftest.other");
        done = true;
    });
}

// A narrow box's pop-up rows reach past the pop-up's own width: the click
// must land on the part of the row that shows.
TEST_F(Driver, PicksFromAComboBoxNarrowerThanItsRows) {
    auto* narrow = new QComboBox(window->centralWidget());
    narrow->setObjectName(QStringLiteral("selftest.narrow"));
    narrow->setFixedWidth(64);
    // The texts run from 2 to 8 while the indexes start at 0, so "4" is at index 2. The check
    // below would notice if text and index were confused.
    for (int count = 2; count <= 8; ++count) {
        narrow->addItem(QString::number(count), count);
    }
    window->centralWidget()->layout()->addWidget(narrow);
    runScript([narrow](bool& done) -> Script {
        // The box was added to a window already shown, so the layout needs a turn of the loop
        // before the box can be clicked.
        co_await pause(50);
        EXPECT_TRUE(co_await UICheck::pick(QStringLiteral("4"), QStringLiteral("selftest.narrow")));
        EXPECT_EQ(narrow->currentIndex(), 2);
        done = true;
    });
}

TEST_F(Driver, FindsAndClosesAWindowModalFilePanelWhileTheScriptRuns) {
    runScript([this](bool& done) -> Script {
        // With no panel open the search ends with null and does not hang.
        QFileDialog* none = co_await UICheck::modalPanel(0);
        EXPECT_EQ(none, nullptr);
        // The click is left to the event loop, so the script goes on and can look for the panel
        // that the click opens.
        EXPECT_TRUE(UICheck::pressFromRunLoop(QStringLiteral("selftest.open")));
        // Held by a QPointer because closing may delete the panel, and a plain pointer would then
        // dangle in the checks below.
        QPointer<QFileDialog> panel = co_await UICheck::modalPanel(5);
        EXPECT_NE(panel, nullptr);
        // The null check above does not stop the script, so the panel is guarded here before it is
        // used.
        if (panel) {
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
            EXPECT_TRUE(co_await UICheck::closePanel(panel));
            // Deleted and merely hidden both count as closed.
            EXPECT_TRUE(!panel || !panel->isVisible());
        }
        // Closing the panel picks no file, so the path stays empty.
        EXPECT_EQ(window->opened, QString());
        done = true;
    });
}

TEST_F(Driver, ClicksDragsAndScrollsWithSyntheticInput) {
    runScript([this](bool& done) -> Script {
        Canvas* canvas = window->canvas;
        // Press and release have both arrived when the call returns, as the events are compared
        // without a pause.
        UICheck::click(canvas, QPoint(20, 30), Qt::ShiftModifier);
        EXPECT_EQ(canvas->events, (std::vector<QString>{QStringLiteral("shift-press"), QStringLiteral("release")}));
        EXPECT_EQ(canvas->pressedAt, QPoint(20, 30));
        // Cleared so that the drag's events do not follow on from the click's.
        canvas->events.clear();
        EXPECT_TRUE(co_await UICheck::drag(canvas, QPoint(10, 10), QPoint(90, 50)));
        // Counts the moves made with the button down between press and release. Positions are in
        // the canvas's own coordinates.
        EXPECT_EQ(canvas->moves, 16);
        EXPECT_EQ(canvas->pressedAt, QPoint(10, 10));
        EXPECT_EQ(canvas->releasedAt, QPoint(90, 50));
        UICheck::scroll(canvas, QPoint(50, 50), QPoint(0, 120));
        EXPECT_EQ(canvas->wheel, QPoint(0, 120));
        // A wheel turn has an angle and no pixels, unlike the trackpad scroll below.
        EXPECT_EQ(canvas->pixels, QPoint());
        // A trackpad's scroll carries its pixels, and a turn of nothing still
        // arrives (a probe of where the events land); both before the call
        // returns. (Turns on both axes come as two events, the second empty.)
        qor_app::synthetic::scroll(canvas, QPoint(40, 60), QPoint(-20, 40), Qt::NoModifier, QPoint(-20, 40));
        EXPECT_EQ(canvas->pixels, QPoint(-20, 40));
        EXPECT_EQ(canvas->wheelAt, QPoint(40, 60));
        // Taken before the empty turn, because such a turn changes neither sum and can be seen
        // only in the count and the position.
        int wheels = canvas->wheels;
        qor_app::synthetic::scroll(canvas, QPoint(41, 61), QPoint());
        // More than before, not exactly one more, since a turn may arrive as more than one event.
        EXPECT_GT(canvas->wheels, wheels);
        EXPECT_EQ(canvas->wheelAt, QPoint(41, 61));
        EXPECT_EQ(canvas->pixels, QPoint(-20, 40));
        // The canvas's rectangle in screen coordinates, so the click has to find the widget under
        // the point by itself.
        QRect global(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
        canvas->events.clear();
        EXPECT_TRUE(UICheck::clickGlobal(global.center()));
        // One press and one release.
        EXPECT_EQ(canvas->events.size(), 2u);
        done = true;
    });
}

TEST_F(Driver, TheHeartbeatMeasuresABlockedMainThreadUnlessTheBlockIsIgnored) {
    // Two blocks of the same 250 ms length are measured, first one that is ignored and then one
    // that counts.
    runScript([this](bool& done) -> Script {
        Heartbeat meter;
        co_await pause(50);
        // Had this sleep been counted, the longest gap would be at least 0.25 s and break the 0.2
        // limit checked below.
        meter.ignoring([] { QThread::msleep(250); });
        co_await pause(50);
        EXPECT_LT(meter.longest(), 0.2);
        // The button's own click handler blocks the thread for 250 ms.
        EXPECT_TRUE(UICheck::pressFromRunLoop(QStringLiteral("selftest.block")));
        // Longer than the 250 ms block, so the handler has run and the loop is turning again
        // before the meter is stopped.
        co_await pause(400);
        double longest = meter.stop();
        // The lower limit is the length of the sleep. The upper one is wide, to allow for a slow
        // machine.
        EXPECT_GE(longest, 0.25);
        EXPECT_LT(longest, 2.0);
        done = true;
    });
}

}  // namespace
