// The trigger editor check's own helpers: the lookups over a published
// trigger set, typing into the trigger's text view, and the pictures it
// writes beside its report, each run from a script inside the event loop as
// the check runs them.

#include "main/checks/triggers_check.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "fixtures/temp_dir.h"
#include "main/checks/ui_check.h"
#include "support/app_on_core.h"
#include "support/script_runner.h"

namespace {

using qor_app::MapTriggers;
using qor_app::TriggerItem;
using qor_app::TriggerLineItem;
using qor_app::checks::Script;
using qor_app::checks::TriggersCheck;
using qor_app::checks::UICheck;
using qor_app_test::runScript;

// Only these five fields are set; whatever else a line holds keeps its default, so a test built on
// it can rest on nothing but id, owner, kind, path and text.
TriggerLineItem lineOf(std::int64_t id, std::int64_t trigger, const char* kind, const char* path, const char* text) {
    TriggerLineItem line;
    line.id = id;
    line.triggerId = trigger;
    line.kind = kind;
    line.path = path;
    line.text = text;
    return line;
}

// The id and the position are separate on purpose: the id is what lines refer to, the position is
// what the run order sorts by.
TriggerItem triggerOf(std::int64_t id, int position, const char* name) {
    TriggerItem item;
    item.id = id;
    item.position = position;
    item.name = name;
    return item;
}

// Two triggers whose lines share paths, an if whose Then header carries the
// path of the first line in it, and triggers listed out of run order.
MapTriggers sample() {
    MapTriggers set;
    // The positions read 2, 0, 1, 1 in store order, so sorting has to move rows, and "Calm" and
    // "Also second" tie at 1 to show whether equal positions keep their order.
    set.triggers = {triggerOf(7, 2, "Late"), triggerOf(3, 0, "Oil income"), triggerOf(9, 1, "Calm"),
                    triggerOf(4, 1, "Also second")};
    // Path "actions/0" occurs three times: in trigger 7, and in trigger 3 first as an empty
    // section header and then as the if. A lookup that ignored the trigger, or took the first row
    // with the path, would return the wrong line.
    set.lines = {lineOf(1, 7, "set", "actions/0", "set Other = 1"),
                 lineOf(2, 3, "section", "actions/0", ""),
                 lineOf(3, 3, "then", "actions/0/then/0", ""),
                 lineOf(4, 3, "if", "actions/0", "if true"),
                 lineOf(5, 3, "set", "actions/0/then/0", "set Tension = 1"),
                 lineOf(6, 3, "else", "actions/0/else/0", "")};
    return set;
}

TEST(TriggersCheckLookups, LinesAreFoundByTriggerAndPathPastTheirHeaderRows) {
    const MapTriggers set = sample();
    // The else path has a header row and no line under it, so it counts as no line, just like a
    // trigger without lines ("Calm") or a name that no trigger has.
    const struct {
        const char* trigger;
        const char* path;
        const char* text;  // nullptr: no line
    } cases[] = {
        {"Oil income", "actions/0", "if true"},
        {"Oil income", "actions/0/then/0", "set Tension = 1"},
        {"Oil income", "actions/0/else/0", nullptr},
        {"Late", "actions/0", "set Other = 1"},
        {"Calm", "actions/0", nullptr},
        {"Nobody", "actions/0", nullptr},
    };
    for (const auto& c : cases) {
        std::optional<TriggerLineItem> found = TriggersCheck::line(set, c.trigger, c.path);
        if (c.text == nullptr) {
            EXPECT_FALSE(found.has_value()) << c.trigger << " " << c.path;
        } else {
            // An assertion rather than an expectation, because the next line dereferences the
            // optional.
            ASSERT_TRUE(found.has_value()) << c.trigger << " " << c.path;
            EXPECT_EQ(found->text, c.text) << c.trigger << " " << c.path;
        }
    }
    EXPECT_EQ(TriggersCheck::trigger(set, "Calm")->id, 9);
    // Names are matched by exact case: "Calm" is found as id 9 and "calm" is not.
    EXPECT_FALSE(TriggersCheck::trigger(set, "calm").has_value());
}

TEST(TriggersCheckLookups, RunOrderSortsByPositionKeepingTheStoresOrderForEqualOnes) {
    // Sorted by position this is 0, 1, 1, 2; "Calm" comes before "Also second" only because the
    // store lists it first, which takes a stable sort.
    EXPECT_EQ(TriggersCheck::order(sample()),
              (std::vector<std::string>{"Oil income", "Calm", "Also second", "Late"}));
    EXPECT_TRUE(TriggersCheck::order(MapTriggers{}).empty());
}

// A main window with the trigger text view in it, and a hidden page with a
// second one that a user cannot type into.
class TextWindow : public QMainWindow {
public:
    // Both views hang below the central widget, which the window owns, so the two raw pointers are
    // valid for as long as the window lives.
    TextWindow() {
        auto* central = new QWidget(this);
        auto* column = new QVBoxLayout(central);
        hidden = new QPlainTextEdit(central);
        // Both views carry the same object name and the hidden one is added first, so a search by
        // name alone would meet the wrong view before the right one.
        hidden->setObjectName(QStringLiteral("trigger.text"));
        hidden->setPlainText(QStringLiteral("hidden"));
        // An explicit hide survives the later show of the parent window; without it the view would
        // appear together with the window.
        hidden->hide();
        column->addWidget(hidden);
        view = new QPlainTextEdit(central);
        view->setObjectName(QStringLiteral("trigger.text"));
        view->setPlainText(QStringLiteral("trigger \"Old\" {\n}\n"));
        column->addWidget(view);
        setCentralWidget(central);
        resize(640, 420);
    }
    QPlainTextEdit* hidden;
    QPlainTextEdit* view;
};

class TriggersCheckWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The diagnostic is static and outlives a test, so a reason left by an earlier one has to
        // go before this one compares it.
        UICheck::diagnostic.clear();
        check = std::make_unique<TriggersCheck>(
            qor_app::checks::TriggersRequest{"zh", "base", "map", "saved.qormap", (dir / "report.txt").string()},
            qor_app_test::AppOnCore::get().model());
        window = std::make_unique<TextWindow>();
        window->show();
        // Showing alone is not enough here: each test needs the window in front before its script
        // types or takes a picture.
        ASSERT_TRUE(UICheck::bringToFront(window.get()));
    }
    // The file is read afresh on each call, so a test sees what has been written so far; a report
    // that does not exist yet reads as an empty string.
    std::string report() const {
        std::ifstream in(dir / "report.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared first and therefore destroyed last: the window and the check, which has its report
    // path in this directory, are gone before the directory is.
    qor_test::TempDir dir;
    std::unique_ptr<TriggersCheck> check;
    std::unique_ptr<TextWindow> window;
};

TEST_F(TriggersCheckWindow, TypingReplacesTheWholeTextLineByLine) {
    // The cases share one view and run in this order, so each must replace what the previous one
    // left, and the undo at the end relies on "qsl 1" coming just before the last.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"three lines", QStringLiteral("trigger \"A\" {\n  events {\n}")},
        {"one line", QStringLiteral("qsl 1")},
        {"a final line break", QStringLiteral("a\nb\n")},
    };
    for (const auto& c : cases) {
        bool typed = false;
        runScript([&](bool& done) -> Script {
            typed = co_await check->typeIntoText(c.text);
            done = true;
        });
        EXPECT_TRUE(typed) << c.name;
        EXPECT_EQ(window->view->toPlainText(), c.text) << c.name;
        // Each line break starts a new block, the final one included: "a\nb\n" has two breaks and
        // so three blocks, the last of them empty.
        EXPECT_EQ(window->view->blockCount(), c.text.count(QLatin1Char('\n')) + 1) << c.name;
    }
    EXPECT_EQ(window->hidden->toPlainText(), QStringLiteral("hidden")) << "the hidden view is never typed into";
    // The typing is the view's own edit: its undo takes the whole text back.
    window->view->undo();
    // One undo goes from the third case back to the second, so a whole typing is a single undo
    // step. Setting the text with setPlainText would have cleared the undo history instead.
    EXPECT_EQ(window->view->toPlainText(), QStringLiteral("qsl 1"));
}

TEST_F(TriggersCheckWindow, WithoutAShownTextViewTypingFailsAndSaysSo) {
    window->view->hide();
    // Starts as true so that the false expected below can only come from the script.
    bool typed = true;
    runScript([&](bool& done) -> Script {
        // A local of the coroutine lives in its frame, so the text stays alive while the typing is
        // suspended.
        QString text = QStringLiteral("qsl 1");
        typed = co_await check->typeIntoText(text);
        done = true;
    });
    EXPECT_FALSE(typed);
    EXPECT_EQ(UICheck::diagnostic, "  no text view");
    // Recording the failed check puts the pending diagnostic under its FAIL line and then clears
    // it, so the diagnostic itself had to be compared before this call.
    check->check("the text is typed", typed);
    EXPECT_NE(report().find("FAIL  the text is typed\n  no text view\n"), std::string::npos) << report();
    EXPECT_TRUE(UICheck::diagnostic.empty()) << "a check clears the reason";
}

TEST_F(TriggersCheckWindow, AShotWritesTheMainWindowAndItsSheetApart) {
    auto* sheet = new QDialog(window.get());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->resize(300, 200);
    sheet->setStyleSheet(QStringLiteral("background: rgb(0, 200, 0);"));
    // open() returns at once, where exec() would block in its own event loop and the script below
    // would never start.
    sheet->open();
    qor_app_test::waitUntil([sheet] { return sheet->isVisible(); }, 5000);
    runScript([&](bool& done) -> Script {
        std::string name = "shot";
        co_await check->shot(name);
        done = true;
    });
    QImage main(QString::fromStdString((dir / "shot.png").string()));
    QImage picture(QString::fromStdString((dir / "shot-sheet.png").string()));
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(picture.isNull());
    // Pictures are in device pixels; the windows' sizes in points.
    const int scale = main.width() / window->width();
    // The scale is a whole-number division, for example 1280 / 640 = 2; a picture narrower than
    // the window would give 0 and make the size checks meaningless.
    ASSERT_GE(scale, 1);
    EXPECT_EQ(main.size(), window->size() * scale);
    EXPECT_EQ(picture.size(), sheet->size() * scale);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 200, 0));
    EXPECT_NE(report().find("SHOT shot\n"), std::string::npos);
    sheet->close();
    // The sheet is a child of the window; deleting it here detaches it, so the window does not
    // delete it again.
    delete sheet;
}

TEST_F(TriggersCheckWindow, AShotWithPopoversDrawsThePopupWhereItStands) {
    // The popup flag makes the frame a window of its own despite its parent, which is why it is
    // moved in global coordinates and has to be drawn into the main window's picture separately.
    auto* popup = new QFrame(window.get(), Qt::Popup);
    popup->setStyleSheet(QStringLiteral("background: rgb(220, 0, 0);"));
    popup->resize(120, 80);
    const QPoint offset(200, 150);
    popup->move(window->mapToGlobal(offset));
    popup->show();
    qor_app_test::waitUntil([popup] { return popup->isVisible(); }, 5000);
    bool written = false;
    runScript([&](bool& done) -> Script {
        std::string name = "popover";
        written = co_await check->shotWithPopover(name);
        done = true;
    });
    ASSERT_TRUE(written);
    QImage picture(QString::fromStdString((dir / "popover.png").string()));
    ASSERT_FALSE(picture.isNull());
    const int scale = picture.width() / window->width();
    ASSERT_GE(scale, 1);
    EXPECT_EQ(picture.size(), window->size() * scale) << "one picture of the main window";
    // The middle of the 120 by 80 popup: (200, 150) + (60, 40) = (260, 190) in points, which is
    // pixel (520, 380) at scale 2.
    const QPoint inside = (offset + QPoint(60, 40)) * scale;
    EXPECT_EQ(picture.pixelColor(inside), QColor(220, 0, 0)) << "the popup at its place";
    // Point (20, 300) is left of and below the popup, which starts at x 200 and ends before y 230.
    EXPECT_NE(picture.pixelColor(QPoint(20, 300) * scale), QColor(220, 0, 0)) << "the window around it";
    EXPECT_FALSE(std::filesystem::exists(dir / "popover-sheet.png"));
    popup->close();
    delete popup;
}

}  // namespace
