// The Triggers pane on a store that takes no write: every edit the core
// takes back says why on the pane itself, in its refusal line, and a field
// shows what the map holds again. Room made, the next edit is stored and the
// line goes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

#include <functional>
#include <memory>

#include "core/editor_core_c.h"
#include "fixtures/store_failure.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/trigger_detail.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/triggers_screen.h"
#include "trigger_test_app.h"

namespace {

using qor_app::TriggersScreen;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

// Drives a real TriggersScreen with synthetic clicks and keys while the map's store is switched
// between refusing writes and taking them. The fixture puts the one-trigger text below into the
// model, waits until it shows there, then builds the pane with that trigger selected. Edits are
// answered later, so outcomes are polled on two sides: the model for what the map holds, the
// widgets for what the user sees. A test turns the failure on just before the edit it is about and
// heals the store before an edit that should be stored.
const std::string kTriggers =
    "qsl 1\n"
    "\n"
    "trigger \"Start\" {\n"
    "  events {\n"
    "    map.init()\n"
    "  }\n"
    "  actions {\n"
    "  }\n"
    "}\n";

// The model belongs to the test application, not to the fixture, so edits can outlast a screen and
// SetUp has to set the start state anew.
qor_app::EditorModel& model() { return trigger_test::app().model(); }

// Typed into the sheet's field as a user does, once the sheet has the keys.
void typeInto(QDialog* sheet, const QString& field, const QString& text) {
    // The ASSERT macros return from this helper alone: a caller runs on after a failure here, with
    // the failure recorded.
    ASSERT_TRUE(synthetic::activate(sheet));
    auto* edit = sheet->findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(waitUntil([edit] { return edit->hasFocus(); }));
    synthetic::type(edit, text);
    // Compares the whole text, and nothing is selected before typing, so the helper fits a field
    // that starts empty.
    ASSERT_TRUE(waitUntil([edit, text] { return edit->text() == text; }));
}

// Null when no trigger has the name, which the tests read as "not stored". Look it up again in
// each poll instead of keeping the pointer, since an edit can change the list it came from.
const qor_app::TriggerItem* stored(const std::string& name) {
    return qor_app::triggers::triggerNamed(model().mapTriggers(), name);
}

// The store still takes writes when a test body starts; each test that needs the failure switches
// it on itself.
class TriggersOnAFullStore : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(trigger_test::openMapFile(trigger_test::fixtureMapPath()));
        // Known once the map is open. The same path is used to fail and heal the writes and
        // appears in the expected refusal text.
        store = qor_editor_db_path();
        trigger_test::app().refuse({});
        model().send(qor_app::editorCommand("triggers.set_all_text", {kTriggers}));
        // The command is answered later. Name and count alone would also fit a leftover "Start"
        // that is turned off or has a comment, so both are checked before the pane is built.
        ASSERT_TRUE(waitUntil([] {
            return model().mapTriggers().triggers.size() == 1 && stored("Start") && stored("Start")->enabled &&
                   stored("Start")->comment.empty();
        }));
        // Has to be written before the screen is constructed: the tests rely on the pane opening
        // on Start without choosing it.
        qor_app::userDefaults()->setValue(QString::fromLatin1(qor_app::triggers::kSelectedTriggerKey),
                                          QStringLiteral("Start"));
        screen = std::make_unique<TriggersScreen>(&model());
        screen->resize(1100, 760);
        ASSERT_TRUE(synthetic::activate(screen.get()));
        ASSERT_NE(screen->detail(), nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp. The path is still empty if the map did not
        // open, and the screen may be null.
        if (!store.empty()) {
            qor_test::healStoreWrites(store);
        }
        // A test that stopped midway can leave a sheet open; it is closed while the screen that
        // hands it out still exists.
        if (screen && screen->sheet()) {
            screen->sheet()->close();
        }
        screen.reset();
    }
    QLabel* refusalLine() { return screen->findChild<QLabel*>(QStringLiteral("triggers.refusal")); }
    // The trigger the pane shows: its detail on screen, not the "Choose a
    // trigger" placeholder.
    bool shows(const std::string& name) {
        // The selected name alone is not enough: the detail could still hold another trigger, or
        // the placeholder could be on show while the selection already reads right.
        qor_app::TriggerDetail* detail = screen->detail();
        auto* placeholder = screen->findChild<QLabel*>(QStringLiteral("triggers.placeholder"));
        return screen->selected() == name && detail != nullptr && detail->isVisible() &&
               detail->trigger().name == name && placeholder != nullptr && !placeholder->isVisible();
    }
    // Searched from the current detail on each call, so it stays right when the pane builds
    // another detail.
    QLineEdit* nameField() { return screen->detail()->findChild<QLineEdit*>(QStringLiteral("trigger.name")); }
    QPlainTextEdit* commentField() {
        return screen->detail()->findChild<QPlainTextEdit*>(QStringLiteral("trigger.comment"));
    }
    // Hands the name in with Return and does not wait for the outcome; callers poll for the
    // refusal or for the new name.
    void rename(const QString& to) {
        QLineEdit* name = nameField();
        name->setFocus();
        ASSERT_TRUE(waitUntil([name] { return name->hasFocus(); }));
        // Typing then replaces the old name; without the selection the new text would be added to
        // it.
        name->selectAll();
        synthetic::type(name, to);
        synthetic::key(name, Qt::Key_Return);
    }
    // Goes the user's way through the sheet and gives the keys back to the screen at the end.
    // Whether the trigger was stored is left for the caller to poll.
    void addTrigger(const QString& name) {
        synthetic::click(screen->findChild<QPushButton*>(QStringLiteral("triggers.newTrigger")));
        synthetic::flush();
        QDialog* sheet = screen->sheet();
        ASSERT_NE(sheet, nullptr);
        typeInto(sheet, QStringLiteral("triggers.newTriggerName"), name);
        synthetic::click(sheet->findChild<QPushButton*>(QStringLiteral("triggers.nameAdd")));
        ASSERT_TRUE(synthetic::activate(screen.get()));
    }
    // Asks for a visible line with exactly this text, so words left in a hidden label do not count
    // as a refusal.
    bool says(const std::string& text) {
        QLabel* line = refusalLine();
        return line != nullptr && line->isVisible() && line->text().toStdString() == text;
    }

    std::string store;
    // Holds a pointer to the model, and is destroyed in TearDown.
    std::unique_ptr<TriggersScreen> screen;
};

TEST_F(TriggersOnAFullStore, EachEditTakenBackSaysWhyOnThePaneAndShowsWhatTheMapHolds) {
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    ASSERT_NE(refusalLine(), nullptr);
    EXPECT_FALSE(refusalLine()->isVisible()) << "nothing refused yet";
    // One edit to try on the failing store. Each act starts with Start on the pane and must leave
    // it there, because the next case uses the same screen.
    struct Case {
        const char* name;
        std::function<void(TriggersScreen&)> act;
        // What the pane shows afterwards: the map's own state, not the edit.
        std::function<bool(TriggersScreen&)> showsTheMap;
    };
    // The cases are built before any of them runs, so they fetch the detail when called; a pointer
    // taken here could be outdated by then.
    auto detail = [](TriggersScreen& s) { return s.detail(); };
    const Case cases[] = {
        {"New Trigger…",
         [](TriggersScreen& s) {
             synthetic::click(s.findChild<QPushButton*>(QStringLiteral("triggers.newTrigger")));
             synthetic::flush();
             QDialog* sheet = s.sheet();
             ASSERT_NE(sheet, nullptr);
             typeInto(sheet, QStringLiteral("triggers.newTriggerName"), QStringLiteral("Second"));
             synthetic::click(sheet->findChild<QPushButton*>(QStringLiteral("triggers.nameAdd")));
             // Back on the trigger that is there.
             s.select("Start");
         },
         [](TriggersScreen&) { return model().mapTriggers().triggers.size() == 1 && !stored("Second"); }},
        {"Enabled",
         [detail](TriggersScreen& s) {
             // Start is enabled, so this click asks for off; after the refusal the box has to be
             // checked again.
             synthetic::click(detail(s)->findChild<QCheckBox*>(QStringLiteral("trigger.enabled")));
         },
         [detail](TriggersScreen& s) {
             // Two separate facts: the map kept its value, and the box went back to it after the
             // click had already changed it.
             return stored("Start")->enabled &&
                    detail(s)->findChild<QCheckBox*>(QStringLiteral("trigger.enabled"))->isChecked();
         }},
        {"comment",
         [detail](TriggersScreen& s) {
             auto* comment = detail(s)->findChild<QPlainTextEdit*>(QStringLiteral("trigger.comment"));
             comment->setFocus();
             ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
             synthetic::type(comment, QStringLiteral("lost words"));
             // Return hands the comment in here; it does not start a new line.
             synthetic::key(comment, Qt::Key_Return);
         },
         [detail](TriggersScreen& s) {
             return stored("Start")->comment.empty() &&
                    detail(s)->findChild<QPlainTextEdit*>(QStringLiteral("trigger.comment"))->toPlainText().isEmpty();
         }},
    };
    // Read once for all rounds, so the flags command that ends a round must not add an undo step
    // either, or the next round's comparison fails.
    const int undoCount = model().mapEdit().undoCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(synthetic::activate(screen.get()));  // a sheet had the keys last
        qor_test::failEveryStoreWrite(store);
        c.act(*screen);
        EXPECT_TRUE(waitUntil([&] { return says(why); })) << refusalLine()->text().toStdString();
        // Polled apart from the refusal line, since the field need not change back at the same
        // moment.
        EXPECT_TRUE(waitUntil([&] { return c.showsTheMap(*screen); }));
        EXPECT_EQ(model().mapEdit().undoCount, undoCount) << "nothing was taken";

        // Room again: the next edit is stored, and the line goes.
        qor_test::healStoreWrites(store);
        // Sent through the model and not through the pane: the line has to go for a stored edit
        // the pane did not start itself.
        model().send(qor_app::editorCommand("triggers.flags", {"Start", "1", "1"}));
        EXPECT_TRUE(waitUntil([&] { return !refusalLine()->isVisible(); })) << refusalLine()->text().toStdString();
    }
}

// A refusal the store records says why on the pane too: the core's note.
TEST_F(TriggersOnAFullStore, ARefusalOfTheCoreSaysWhyOnThePane) {
    // The store takes writes here. The name is what gets refused, as the map already has a trigger
    // called Start.
    synthetic::click(screen->findChild<QPushButton*>(QStringLiteral("triggers.newTrigger")));
    synthetic::flush();
    QDialog* sheet = screen->sheet();
    ASSERT_NE(sheet, nullptr);
    typeInto(sheet, QStringLiteral("triggers.newTriggerName"), QStringLiteral("Start"));
    synthetic::click(sheet->findChild<QPushButton*>(QStringLiteral("triggers.nameAdd")));
    // Compares the pane with the model's own note, so the wording is not fixed here. The note must
    // not be empty, or an empty visible line would match it.
    EXPECT_TRUE(waitUntil([&] {
        return model().mapEditor().noteKind == "error" && !model().mapEditor().note.empty() &&
               says(model().mapEditor().note);
    })) << model().mapEditor().note;
    EXPECT_EQ(model().mapTriggers().triggers.size(), 1u);
}

// A refused rename or New Trigger leaves the pane on the trigger one works
// on: its detail stays, the name reads as the map has it, and once there is
// room the same edits are taken and followed.
TEST_F(TriggersOnAFullStore, ARefusedRenameOrNewTriggerKeepsTheTriggerShown) {
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    // Kept to compare identity later: the pane must go on using this very object, not an equal new
    // one.
    qor_app::TriggerDetail* detail = screen->detail();
    ASSERT_TRUE(shows("Start"));

    qor_test::failEveryStoreWrite(store);
    rename(QStringLiteral("Renamed"));
    EXPECT_TRUE(waitUntil([&] { return says(why); })) << refusalLine()->text().toStdString();
    // That nothing changes cannot be polled for, because Start is on show already. The pause gives
    // a late, wrong change of selection time to appear.
    synthetic::wait(100);
    ASSERT_TRUE(shows("Start")) << "selected " << screen->selected();
    EXPECT_EQ(screen->detail(), detail) << "the same detail, with what was typed in it";
    EXPECT_TRUE(waitUntil([&] { return nameField()->text() == "Start"; })) << nameField()->text().toStdString();
    EXPECT_FALSE(stored("Renamed"));

    addTrigger(QStringLiteral("Second"));
    EXPECT_TRUE(waitUntil([&] { return says(why); }));
    synthetic::wait(100);
    ASSERT_TRUE(shows("Start")) << "selected " << screen->selected();
    EXPECT_EQ(screen->detail(), detail);
    EXPECT_FALSE(stored("Second"));

    // Room again: each is taken, and the pane follows it.
    qor_test::healStoreWrites(store);
    rename(QStringLiteral("Renamed"));
    // Both halves are needed: the map can hold the new name before the pane has followed it.
    EXPECT_TRUE(waitUntil([&] { return stored("Renamed") && shows("Renamed"); })) << screen->selected();
    EXPECT_EQ(screen->detail(), detail) << "the detail follows its trigger to the new name";
    addTrigger(QStringLiteral("Second"));
    EXPECT_TRUE(waitUntil([&] { return stored("Second") && shows("Second"); })) << screen->selected();
}

// A comment typed and left, with Tab or a click elsewhere, is taken as on
// Return; left unchanged it sends nothing. On a full store the field shows
// the map's comment again and the pane says why.
TEST_F(TriggersOnAFullStore, ACommentLeftWithTabOrAClickIsTaken) {
    // Counts the sent lines that start with this command. rfind from position 0 can match at the
    // start only, and the tab in the prefix keeps out a command whose name merely begins the same
    // way.
    auto commentSends = [] {
        int n = 0;
        for (const std::string& line : trigger_test::app().sentLines()) {
            n += line.rfind("triggers.comment\t", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    QPlainTextEdit* comment = commentField();
    comment->setFocus();
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::type(comment, QStringLiteral("left with tab"));
    synthetic::key(comment, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([] { return stored("Start")->comment == "left with tab"; }));
    // Tab has to leave the field and not end up as a character in the comment.
    EXPECT_FALSE(comment->hasFocus());

    comment->setFocus();
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::type(comment, QStringLiteral(", then a click"));
    // The click moves the focus to the name field, and losing the focus is what hands the comment
    // in.
    synthetic::click(nameField());
    EXPECT_TRUE(waitUntil([] { return stored("Start")->comment == "left with tab, then a click"; }));

    // The counts below start from here: 0 after the unchanged visit, 1 after the "!".
    trigger_test::app().clearSent();
    comment->setFocus();
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::click(nameField());
    synthetic::wait(100);
    EXPECT_EQ(commentSends(), 0) << "an unchanged comment is not sent again";

    // Return, then Tab away: sent once.
    comment->setFocus();
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::type(comment, QStringLiteral("!"));
    // No wait between the two keys: leaving the field must not send the text again even if the map
    // has not answered the Return yet.
    synthetic::key(comment, Qt::Key_Return);
    synthetic::key(comment, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([] { return stored("Start")->comment == "left with tab, then a click!"; }));
    synthetic::wait(100);
    EXPECT_EQ(commentSends(), 1);

    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    qor_test::failEveryStoreWrite(store);
    comment->setFocus();
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::type(comment, QStringLiteral(" lost"));
    synthetic::key(comment, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return says(why); })) << refusalLine()->text().toStdString();
    // The field falls back to the last stored comment, so " lost" is gone from it.
    EXPECT_TRUE(waitUntil([comment] { return comment->toPlainText() == "left with tab, then a click!"; }))
        << comment->toPlainText().toStdString();
    EXPECT_EQ(stored("Start")->comment, "left with tab, then a click!");
}

}  // namespace
