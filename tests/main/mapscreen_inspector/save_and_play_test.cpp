// The Save As sheet and the play controls on the real core: a map saved into
// the Maps folder reopens equal, a name taken by another file asks before
// Replace, and Play starts a fake game app that Stop Game ends.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "core/editor_core_c.h"
#include "fixtures/fake_game_builder.h"
#include "fixtures/store_failure.h"
#include "fixtures/temp_dir.h"
#include "inspector_app.h"
#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/placement_bar.h"
#include "main/shell/note_lines.h"
#include "main/mapscreen/play_controls.h"
#include "main/mapscreen/save_as_sheet.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/file_panel.h"

namespace {

using inspector_test::child;
using inspector_test::mapApp;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;
namespace fs = std::filesystem;

// What a reopened map must keep: its size, heights, objects with their
// properties, and polygon triggers; ids and revisions may be new.
struct MapContent {
    int width = 0;
    int height = 0;
    qor_app::Bytes heights;
    // The tuple order is template name, kind, x, y, angle, owner, flags, and contentOf must fill
    // it in that order. Two neighbouring strings or floats swapped on one side would still
    // compile.
    std::vector<std::tuple<std::string, std::string, float, float, float, std::string, int>> objects;
    // Filled by one lookup with the ids in scene order. The ids are used for that lookup and then
    // dropped, because a reopened map may number its objects anew.
    std::vector<std::vector<qor_app::MapObjectProperty>> properties;
    std::vector<std::tuple<std::string, std::string, std::vector<qor_app::Vec3>>> polygons;

    // The defaulted comparison goes member by member and vectors compare in order, so the same
    // objects listed in another order count as a different map. Floats must match exactly, with no
    // tolerance for rounding in the file.
    bool operator==(const MapContent&) const = default;
};

// Takes a snapshot by value, so a test can hold the content from before a save and compare it
// after another map has replaced the scene in the model.
MapContent contentOf(const qor_app::EditorModel& model) {
    const qor_app::MapScene& scene = model.mapScene();
    MapContent content{scene.width, scene.height, scene.heights, {}, {}, {}};
    std::vector<std::int64_t> ids;
    for (const qor_app::MapObjectItem& object : scene.objects) {
        content.objects.emplace_back(object.templateName, object.kind, object.position[0], object.position[1],
                                     object.angle, object.owner, object.flags);
        ids.push_back(object.id);
    }
    // The ids were gathered in the same loop as the objects, so two snapshots can be compared list
    // by list without the ids in them.
    content.properties = model.mapObjectProperties(ids);
    for (const qor_app::MapPolygonTrigger& polygon : scene.polygonTriggers) {
        content.polygons.emplace_back(polygon.name, polygon.kind, polygon.points);
    }
    return content;
}

// Gives each test the fixture map, a plain window to own the sheets, and the path of the Maps
// folder where saves land.
class SaveAsOnCore : public inspector_test::OnFixtureMap {
protected:
    void SetUp() override {
        // The window has to exist before start takes it, and the folder is read from the model
        // once start has run.
        window = std::make_unique<QWidget>();
        start(window.get(), 600, 400);
        maps = core->model().userMapsFolder();
    }

    // Opens the sheet as the editor would, window modal over the test window. The returned pointer
    // stays valid after the sheet closes, so tests can go on asking isVisible() until the window
    // is destroyed.
    qor_app::SaveMapSheet* openSheet() {
        auto* sheet = new qor_app::SaveMapSheet(core->model(), window.get());
        // Kept after closing (the window owns it): a key's release may still
        // be on its way to it when a press closed it.
        sheet->setWindowModality(Qt::WindowModal);
        // open() returns at once, where exec() would run its own event loop and hold the test
        // until the sheet closed. The flush then lets the pending show events through before a
        // test looks at the labels.
        sheet->open();
        synthetic::flush();
        return sheet;
    }

    // Types the name through key events, as a user would, instead of setting the text. The flush
    // at the end lets the sheet react, so callers check its labels straight after this returns.
    void typeName(qor_app::SaveMapSheet* sheet, const QString& name) {
        auto* field = child<QLineEdit>(sheet, "save.name");
        field->setFocus(Qt::OtherFocusReason);
        synthetic::flush();
        // The field opens with a suggested name. Without the selection the typed text would be
        // added to it instead of replacing it.
        field->selectAll();
        synthetic::type(field, name);
        synthetic::flush();
    }

    // Opens the file and waits until the model shows it. The path is checked along with the state
    // because the map that was open before may also read "ready". A map without objects would run
    // into the timeout and return false, so the saved map needs at least one.
    bool reopen(const fs::path& file) {
        core->model().openMap(file.string());
        return waitUntil([&] {
            return core->model().appliedMapPath() == file.string() && core->model().mapState() == "ready" &&
                   !core->model().mapScene().objects.empty();
        });
    }

    // Owns the sheets and any bar made with it as parent, which is why the tests create those with
    // a bare new and do not delete them.
    std::unique_ptr<QWidget> window;
    fs::path maps;
};

TEST_F(SaveAsOnCore, ASavedMapReopensEqual) {
    // An unsaved edit goes into the file too.
    std::int64_t area = core->model().mapScene().polygonTriggers.front().id;
    // The line is tab separated: the verb, the id of the area, the new name. The fixture map must
    // have at least one polygon trigger, as front() on an empty list is undefined.
    core->model().send("polygon.rename\t" + std::to_string(area) + "\tSaved Area");
    // The rename comes back through the model some time after the send. A snapshot taken sooner
    // could still hold the old name, and the comparison at the end would fail.
    ASSERT_TRUE(
        waitUntil([&] { return core->model().mapScene().polygonTriggers.front().name == "Saved Area"; }));
    const MapContent before = contentOf(core->model());
    // Drops the rename from the record, so the check on the sent lines sees just what the sheet
    // sends.
    core->clearSent();

    qor_app::SaveMapSheet* sheet = openSheet();
    // The sheet suggests the map's own name, or "New Map" when the map has none, so the test
    // accepts whichever the fixture gives.
    const std::string& mapName = core->model().mapScene().name;
    EXPECT_EQ(child<QLineEdit>(sheet, "save.name")->text().toStdString(),
              mapName.empty() ? "New Map" : mapName);
    typeName(sheet, QStringLiteral("Saved Hills"));
    // A map gets a folder of its own with the file inside, both named after it: "Saved Hills"
    // becomes Saved Hills/Saved Hills.qormap under the Maps folder.
    const fs::path target = maps / "Saved Hills" / "Saved Hills.qormap";
    // Compared by its end, which leaves the label free to put words before the path.
    EXPECT_TRUE(
        child<QLabel>(sheet, "save.target")->text().endsWith(QString::fromStdString(target.string())));
    EXPECT_FALSE(child<QLabel>(sheet, "save.conflict")->isVisible());
    auto* save = child<QPushButton>(sheet, "save.save");
    EXPECT_EQ(save->text(), "Save");
    // Return in the name field saves.
    synthetic::key(child<QLineEdit>(sheet, "save.name"), Qt::Key_Return);
    // The sheet closing is the sign that the save is done, so the file and the saved path are
    // looked at after this wait and not right after the key.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); })) << "the sheet stayed open";
    // One line and no third field: a save to a free name must not ask for a replace, and Return
    // must not send twice.
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"map.save_as\tSaved Hills"}));
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(core->model().mapEdit().savedPath, target.string());

    // Reads the file back through the core, so the comparison covers both writing and reading and
    // not just the scene still in memory.
    ASSERT_TRUE(reopen(target));
    EXPECT_TRUE(contentOf(core->model()) == before) << "the saved map reopened different";
}

TEST_F(SaveAsOnCore, ANameTakenByAnotherFileAsksBeforeReplacing) {
    qor_test::TempDir scratch;
    // The same folder and file layout a save named "Taken" would write, which is what makes the
    // name collide.
    const fs::path taken = maps / "Taken" / "Taken.qormap";
    fs::create_directories(taken.parent_path());
    {
        // The inner scope closes the stream, so the bytes are on disk before the core looks at the
        // file. The text is no map, so any change to it shows that something was written over it.
        std::ofstream junk(taken, std::ios::binary);
        junk << "not a map";
    }
    // Taken while the fixture map is open. The file that replaces the junk must hold this content.
    const MapContent before = contentOf(core->model());

    qor_app::SaveMapSheet* sheet = openSheet();
    typeName(sheet, QStringLiteral("Taken"));
    auto* save = child<QPushButton>(sheet, "save.save");
    auto* conflict = child<QLabel>(sheet, "save.conflict");
    // The first click must end in a question, not a write: the sheet stays open, the button turns
    // into Replace and the junk file keeps its bytes.
    synthetic::click(save);
    ASSERT_TRUE(waitUntil([&] { return conflict->isVisible(); }));
    EXPECT_EQ(conflict->text(), "Taken already exists in the Maps folder. Replace it?");
    EXPECT_EQ(save->text(), "Replace");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(child<QLabel>(sheet, "save.error")->isVisible())
        << "the question is the answer, not a failure";
    EXPECT_EQ(qor_test::readFile(taken), "not a map");

    // Another name is no conflict; the taken one is again.
    typeName(sheet, QStringLiteral("Taken Too"));
    // Checked with no waitUntil, so the sheet must have dropped the question by the time
    // typeName's flush returns. The button text has to follow, or a click on a free name would
    // still read as Replace.
    EXPECT_FALSE(conflict->isVisible());
    EXPECT_EQ(save->text(), "Save");
    // Typing the taken name again brings the question back without another click on Save, so the
    // sheet ties the conflict to the name and does not merely clear it on the first edit.
    typeName(sheet, QStringLiteral("Taken"));
    EXPECT_TRUE(conflict->isVisible());

    // Forgets what was sent up to the question, so the next check sees the Replace click alone.
    core->clearSent();
    synthetic::click(save);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); })) << "the sheet stayed open after Replace";
    // The third field "replace" is what lets the core write over a file. It may go out just after
    // the question was shown.
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"map.save_as\tTaken\treplace"}));
    EXPECT_NE(qor_test::readFile(taken), "not a map");
    // Changed bytes alone do not prove a good save. Opening the file and comparing its content
    // shows that the junk became the whole map.
    ASSERT_TRUE(reopen(taken));
    EXPECT_TRUE(contentOf(core->model()) == before);
}

TEST_F(SaveAsOnCore, ANameThatIsNotOnePathComponentCannotBeSaved) {
    qor_app::SaveMapSheet* sheet = openSheet();
    auto* save = child<QPushButton>(sheet, "save.save");
    auto* why = child<QLabel>(sheet, "save.nameProblem");
    // Where Save stands before any reason is shown, in the sheet's own coordinates. The loop
    // compares against it, so the line for the reason must take up its room even while it is
    // empty; otherwise the button would jump under the pointer.
    const int place = save->mapTo(sheet, QPoint(0, 0)).y();
    // Each name with the reason the sheet must give. ".." expects the answer for an empty name and
    // not the one for a leading dot, so the order in which the sheet tests a name matters. The
    // slash, backslash and colon share one text.
    const std::pair<const char*, const char*> names[] = {
        {"   ", "Type a name for the map"},
        {".hidden", "A map name cannot begin with a dot"},
        {"up/down", "A map name cannot have / \\ or : in it"},
        {"back\\slash", "A map name cannot have / \\ or : in it"},
        {"C:drive", "A map name cannot have / \\ or : in it"},
        {"..", "Type a name for the map"},
    };
    for (const auto& [name, reason] : names) {
        // setText puts the whole name in at once, so no half-typed name is judged on the way.
        child<QLineEdit>(sheet, "save.name")->setText(QString::fromUtf8(name));
        synthetic::flush();
        EXPECT_FALSE(save->isEnabled()) << name;
        EXPECT_EQ(why->text().toStdString(), reason) << name << ": a grey Save says why";
        EXPECT_TRUE(why->isVisible()) << name;
        EXPECT_EQ(save->mapTo(sheet, QPoint(0, 0)).y(), place) << name << ": the reason moved Save";
        // Return must not get round the grey button. Nothing is checked here, but the record of
        // sent lines is not cleared in this test, so a line sent by any of these presses would
        // fail the check after Escape.
        synthetic::key(child<QLineEdit>(sheet, "save.name"), Qt::Key_Return);
    }
    // Blanks around a name and a dot at its end do not make it invalid, so " Hills. " enables Save
    // again and the reason goes away.
    child<QLineEdit>(sheet, "save.name")->setText(QStringLiteral(" Hills. "));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(why->text().isEmpty());
    // Escape closes the sheet and sends nothing.
    synthetic::key(child<QLineEdit>(sheet, "save.name"), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    // There is no condition to wait for when nothing should happen, so a fixed pause gives a stray
    // line time to show up.
    synthetic::wait(200);
    EXPECT_TRUE(core->sentLines().empty());

    // The core refuses such a name from any sender.
    std::string reply = "(none)";
    // The line goes straight to the core, past the sheet and its checks. "(none)" marks that no
    // answer has come, so even an empty answer would end the wait.
    core->model().send("map.save_as\t.hidden", [&](const std::string& answer) { reply = answer; });
    ASSERT_TRUE(waitUntil([&] { return reply != "(none)"; }));
    // rfind with position 0 can match at the start alone, so this reads as "begins with". The
    // words after the error code are left open.
    EXPECT_EQ(reply.rfind("error:bad_argument", 0), 0u) << reply;
    EXPECT_FALSE(fs::exists(maps / ".hidden"));
}

// A save the core could not write leaves the sheet open saying why, in red
// under the question's place, while the name still reads as it was sent;
// the note behind the sheet is no longer the only place that tells.
TEST_F(SaveAsOnCore, AFailedSaveSaysWhyInTheSheetWhileTheNameReadsAsSent) {
    // A file where the map's folder would go: the folder cannot be made.
    const fs::path blocked = maps / "Blocked";
    {
        // The scope closes the file before the save is tried. A save named "Blocked" needs a
        // folder at this very path, and a folder cannot be made where a file stands.
        std::ofstream file(blocked, std::ios::binary);
        file << "in the way";
    }
    qor_app::SaveMapSheet* sheet = openSheet();
    auto* failure = child<QLabel>(sheet, "save.error");
    EXPECT_FALSE(failure->isVisible()) << "nothing sent yet";
    typeName(sheet, QStringLiteral("Blocked"));
    synthetic::click(child<QPushButton>(sheet, "save.save"));
    // The failure comes back with the core's answer, so it is waited for. On a timeout the
    // editor's note is printed, as it may say what happened instead.
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); })) << core->model().mapEditor().note;
    EXPECT_EQ(core->model().mapEditor().noteKind, "error");
    // The sheet and the editor's note must carry the same words, so the user does not read two
    // accounts of one failure.
    EXPECT_EQ(failure->text().toStdString(), core->model().mapEditor().note);
    EXPECT_FALSE(failure->text().isEmpty());
    EXPECT_TRUE(sheet->isVisible()) << "a failed save closed the sheet";
    EXPECT_TRUE(fs::is_regular_file(blocked)) << "the file in the way is kept";

    // Another name is not what failed; the name sent again is.
    typeName(sheet, QStringLiteral("Blocked Too"));
    // The failure belongs to the name that was sent. "Blocked Too" was not tried, so the red text
    // would be wrong beside it, and it returns below when the field reads "Blocked" again, with no
    // new save.
    EXPECT_FALSE(failure->isVisible());
    typeName(sheet, QStringLiteral("Blocked"));
    EXPECT_TRUE(failure->isVisible());
    // The failed save left the sheet open, so the test closes it and then takes its blocking file
    // out of the Maps folder.
    sheet->reject();
    fs::remove(blocked);
}

// A store that cannot be written cannot bring the save's answer: the sheet
// says so in red while it waits, and closes once the store shows the save.
TEST_F(SaveAsOnCore, ASaveOnAFullStoreSaysWhyInTheSheetUntilTheStoreShowsIt) {
    // The path goes to the helpers that make store writes fail and heal, and it is also part of
    // the expected message.
    const std::string store = qor_editor_db_path();
    qor_app::SaveMapSheet* sheet = openSheet();
    auto* failure = child<QLabel>(sheet, "save.error");
    typeName(sheet, QStringLiteral("Kept Whole"));
    // Writes fail from here on, after the sheet is open and the name typed, so the save is the
    // step that meets the full store.
    qor_test::failEditStateWrites(store);
    synthetic::click(child<QPushButton>(sheet, "save.save"));
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }));
    // The tool tip holds the full message with the store's path. Just its presence is asked of the
    // label itself, whose text may be shorter.
    EXPECT_EQ(failure->toolTip().toStdString(), "error: cannot write the store " + store + ": the disk is full");
    // The map file and the store are written separately. The map is already saved here, and what
    // is missing is the store's record of it, which the sheet is waiting for.
    EXPECT_TRUE(fs::is_regular_file(maps / "Kept Whole" / "Kept Whole.qormap")) << "the file is on another disk";

    // Nothing is clicked after this: the sheet must close by itself once the pending state reaches
    // the store.
    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); })) << "the store shows the save";
    EXPECT_EQ(core->model().mapEdit().savedPath, (maps / "Kept Whole" / "Kept Whole.qormap").string());
}

// A save to another location ends with no sheet to say how it went: when it
// wrote nothing and the store cannot take its note either, the editor's note
// says why in red as it does with room in the store, and the map stays edited.
TEST_F(SaveAsOnCore, AnOtherLocationSaveThatWroteNothingOnAFullStoreSaysWhy) {
    // The bar shows the editor's note. With the sheet out of the picture, its note label is where
    // this test reads the reason.
    auto* bar = new qor_app::PlacementBar(core->model(), window.get());
    bar->resize(600, 80);
    bar->show();
    auto* note = child<QLabel>(window.get(), "placement.note");
    const std::string store = qor_editor_db_path();
    // A file where the map's folder would go: the map's file cannot be written.
    const fs::path blocked = maps / "Elsewhere Blocked";
    {
        std::ofstream file(blocked, std::ios::binary);
        file << "in the way";
    }
    // Makes the map edited before the save, so the check near the end can tell that a save that
    // wrote nothing did not mark it as saved.
    core->model().send("map.world_info.set\tmapName\tstring\tMAP:Elsewhere");
    ASSERT_TRUE(waitUntil([&] { return core->model().hasUnsavedChanges(); }));

    qor_app::SaveMapSheet* sheet = openSheet();
    // Comes after the edit has been seen in the model, because that edit must get through while
    // the store still takes writes.
    qor_test::failEditStateWrites(store);
    synthetic::click(child<QPushButton>(sheet, "save.other"));
    QFileDialog* panel = qor_app_test::waitForFilePanel();
    ASSERT_NE(panel, nullptr) << "Other Location… opened no save panel";
    // The chosen path is Elsewhere Blocked.qormap in the Maps folder, so the map's own folder
    // would be Elsewhere Blocked beside it, where the plain file already stands.
    qor_app_test::chooseInPanel(panel, (maps / "Elsewhere Blocked.qormap").string());
    // Both the error kind and the file's name are required, so a note about something else, such
    // as the store alone, does not end the wait.
    ASSERT_TRUE(waitUntil([&] {
        return note->property("noteKind").toString() == QStringLiteral("error") &&
               note->text().contains(QStringLiteral("Elsewhere Blocked"));
    })) << "no word why: " << note->text().toStdString();
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("error: "))) << note->text().toStdString();
    // Drawn with the file's name and the reason whole, whatever its folders,
    // as the bar narrows.
    const QString reason = note->text().mid(note->text().lastIndexOf(QStringLiteral(": "))).remove(' ');
    // The reason runs from the last ": " to the end with its spaces taken out: "error: a: b c"
    // would give ":bc". It is cut from the full text once, and each width must still show all of
    // it.
    for (const int width : {600, 500, 420}) {
        SCOPED_TRACE(width);
        bar->resize(width, 80);
        synthetic::flush();
        // The lines are joined with nothing between them and stripped of spaces, so the check does
        // not depend on where the text wraps. That is why the file name is looked for as one word.
        const QString drawn = qor_app::shownNoteLines(*note, qor_app::roomLines(*note)).join(QString()).remove(' ');
        EXPECT_TRUE(drawn.contains(QStringLiteral("ElsewhereBlocked.qormap"))) << drawn.toStdString();
        EXPECT_TRUE(drawn.endsWith(reason)) << drawn.toStdString();
    }
    EXPECT_EQ(core->model().mapEditor().noteKind, "error");
    EXPECT_TRUE(core->model().hasUnsavedChanges()) << "a save that wrote nothing reads saved";
    EXPECT_TRUE(fs::is_regular_file(blocked)) << "the file in the way is kept";
    // Store writes are made to work again before the test ends, so the failure does not outlast
    // it.
    qor_test::healStoreWrites(store);
    fs::remove(blocked);
}

// Gives each test the fixture map with the play toolbar as the widget on show.
class PlayOnCore : public inspector_test::OnFixtureMap {
protected:
    void SetUp() override {
        // The toolbar is itself the widget handed to start, so it has to be built first, on the
        // model that mapApp() already holds.
        toolbar = std::make_unique<qor_app::PlayToolbar>(mapApp().model());
        start(toolbar.get(), 400, 40);
    }

    std::unique_ptr<qor_app::PlayToolbar> toolbar;
};

TEST_F(PlayOnCore, PlayStartsTheGameAndStopGameEndsIt) {
    qor_test::TempDir dir;
    qor_test::FakeGameSpec spec;
    spec.logLines = {"fake game up"};
    // The fake program lives in the temporary folder. dir is declared first and so is destroyed
    // last, after the objects that refer to files in it.
    const qor_test::FakeGame game = qor_test::FakeGame::program(dir / "fake-game", spec);
    core->model().send("play.app\t" + game.app().string());
    // Play uses the app the core knows, so the click has to wait until the path has come back in
    // the play row.
    ASSERT_TRUE(waitUntil([&] { return core->model().play().app == game.app().string(); }));

    // The form follows the play row also while its popup is closed.
    qor_app::PlaySettingsView* settings = toolbar->settings();
    auto* state = child<QLabel>(settings, "play.state");
    auto* play = child<QToolButton>(toolbar.get(), "toolbar.play");
    auto* stop = child<QToolButton>(toolbar.get(), "toolbar.stopGame");
    EXPECT_TRUE(play->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    // Drops the play.app line, so that front() below is the first line the Play button sent.
    core->clearSent();
    synthetic::click(play);
    ASSERT_TRUE(waitUntil([&] { return core->model().play().state == "running"; }))
        << core->model().play().state << ": " << core->model().play().message << "; sent "
        << core->sentLines().size();
    EXPECT_EQ(core->sentLines().front(), "map.play");
    const std::int64_t pid = core->model().play().pid;
    // Stops the test unless there is a real process id, since the checks on the label and on the
    // ended process both use it.
    ASSERT_GT(pid, 0);
    // The state alone is the core's word. The record comes from the fake program and shows that it
    // did run.
    EXPECT_TRUE(waitUntil([&] { return game.record().has_value(); }));
    EXPECT_EQ(state->text(), QStringLiteral("Running (process %1)").arg(pid));
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(child<QLabel>(settings, "play.message")->text().startsWith(QStringLiteral("Playing ")));

    synthetic::click(stop);
    // The limit is given here because "exited" depends on a real process coming to its end.
    ASSERT_TRUE(waitUntil([&] { return core->model().play().state == "exited"; }, 30000));
    // Just the beginning is fixed, as the exit code depends on how the process was ended.
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("Ended (exit code ")));
    EXPECT_FALSE(stop->isEnabled());
    // Asks about the process itself, so a play row that reads "exited" while the game runs on
    // would fail.
    EXPECT_TRUE(qor_test::processEnded(pid));
    const auto lines = core->sentLines();
    // Looks for play.stop anywhere in the record, as lines other than the two clicks' own may
    // stand in it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "play.stop"), lines.end());
}

// No built-in game app on this platform: with none chosen the settings ask
// for one, and a play says where to choose it.
TEST_F(PlayOnCore, WithNoAppChosenTheSettingsAskForTheGameProgram) {
    // An empty path after the tab clears the choice of app.
    core->model().send("play.app\t");
    ASSERT_TRUE(waitUntil([&] { return core->model().play().app.empty(); }));
    qor_app::PlaySettingsView* settings = toolbar->settings();
    auto* resolved = child<QLabel>(settings, "play.resolved");
    // The chosen path and the path it resolves to are separate fields. The label speaks of the
    // resolved one, so that must be empty too before the text is read.
    ASSERT_TRUE(waitUntil([&] { return core->model().play().appResolved.empty(); }));
    EXPECT_EQ(resolved->text(), "Starts: choose the game program");

    // Asks through the model and not through the button, so the core's own refusal is tested
    // whatever the button allows.
    core->model().playMap();
    ASSERT_TRUE(waitUntil([&] { return core->model().play().state == "error"; }));
    // The two spaces after "at" are right: the empty path stands between them.
    EXPECT_EQ(core->model().play().message, "error: no game app at  (choose it in the Play settings)");
    EXPECT_EQ(child<QLabel>(settings, "play.message")->text(),
              "error: no game app at  (choose it in the Play settings)");
}

// The game app field of the play settings takes its text when it is left,
// by Tab or by a click on the popup's own text, as on Return.
TEST_F(PlayOnCore, TheGameAppFieldTakesItsTextWhenItIsLeft) {
    qor_test::TempDir dir;
    // Two programs at different paths, so each way of leaving the field has a new text to send.
    const qor_test::FakeGame first = qor_test::FakeGame::program(dir / "first-game", {});
    const qor_test::FakeGame second = qor_test::FakeGame::program(dir / "second-game", {});
    // Starts from no app, so the first path typed is a change and the wait for it cannot be met by
    // an old value.
    core->model().send("play.app\t");
    ASSERT_TRUE(waitUntil([&] { return core->model().play().app.empty(); }));
    // The popup has to be on screen before its field can take clicks and keys.
    toolbar->setSettingsShown(true);
    qor_app::PlaySettingsView* settings = toolbar->settings();
    ASSERT_TRUE(waitUntil([&] { return settings->isVisible(); }));
    auto* app = child<qor_app::CommitField>(settings, "play.app");
    const std::array<std::string, 2> typed = {first.app().string(), second.app().string()};
    for (std::size_t way = 0; way < typed.size(); ++way) {
        SCOPED_TRACE(way == 0 ? "left by Tab" : "left by a click");
        core->clearSent();
        synthetic::click(app);
        // On the second round the field still holds the first path, which the typed text must
        // replace and not extend.
        app->selectAll();
        synthetic::type(app, QString::fromStdString(typed[way]));
        if (way == 0) {
            synthetic::key(app, Qt::Key_Tab);
        } else {
            // The click lands on a plain label, not on another field, so the text must be taken
            // even where the click has no input to move to.
            synthetic::click(child<QLabel>(settings, "play.resolved"));
        }
        EXPECT_TRUE(waitUntil([&] { return core->model().play().app == typed[way]; }, 5000))
            << core->model().play().app;
        // Waits a little longer before counting, because a second send of the same path, say from
        // losing the focus as well, would come after the first had already met the wait.
        synthetic::wait(150);
        EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"play.app\t" + typed[way]}));
    }
    // Closes the popup and clears the app again, so no path into the temporary folder stays
    // chosen.
    toolbar->setSettingsShown(false);
    core->model().send("play.app\t");
}

TEST_F(PlayOnCore, SettingsSendTheirLinesAndSnapBackWhenRefused) {
    toolbar->setSettingsShown(true);
    qor_app::PlaySettingsView* settings = toolbar->settings();
    auto* start = child<QComboBox>(settings, "play.start");
    // Random comes first and the positions 1 to 8 follow, so an entry's index is also the number
    // sent, with 0 for Random.
    ASSERT_EQ(start->count(), 9);
    EXPECT_EQ(start->itemText(0), "Random");
    EXPECT_EQ(start->itemText(8), "8");

    // Stands in for a pick by the user. setCurrentIndex does not emit activated, which Qt keeps
    // for the user's own choice, so the signal is emitted by hand. A failed ASSERT in here leaves
    // the lambda and not the test.
    auto choose = [&](QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    choose(start, QStringLiteral("Random"));
    ASSERT_TRUE(waitUntil([&] { return core->model().play().startPosition == 0; }));
    EXPECT_EQ(start->currentText(), "Random");
    choose(start, QStringLiteral("8"));
    ASSERT_TRUE(waitUntil([&] { return core->model().play().startPosition == 8; }));
    // Both lines in the order chosen, each once: a box that also sent when the model's answer
    // changed its index would add lines here.
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"play.start\t0", "play.start\t8"}));

    // From here the lines that begin with "play." are refused, so the form must show the core's
    // values and not the ones picked.
    core->refuse("play.");
    core->clearSent();
    choose(start, QStringLiteral("3"));
    // No wait before this check: the box must be back on "8" as soon as the pick has been handled.
    EXPECT_EQ(start->currentText(), "8");
    auto* ai = child<QSpinBox>(settings, "play.ai");
    // Read before the step as the value to snap back to. With a count of 2, the step sends
    // "play.ai" with 3 and the box reads 2 again. The count must be below the box's maximum, or
    // stepUp would change nothing and send no line.
    const int count = core->model().play().aiCount;
    ai->stepUp();
    EXPECT_EQ(ai->value(), count);
    ASSERT_TRUE(waitUntil([&] { return core->sentLines().size() == 2; }));
    // Gives the refusals time to arrive, so the next checks show that they did not move the two
    // boxes either.
    synthetic::wait(200);
    EXPECT_EQ(start->currentText(), "8");
    EXPECT_EQ(ai->value(), count);
    EXPECT_EQ(core->sentLines(),
              (std::vector<std::string>{"play.start\t3", "play.ai\t" + std::to_string(count + 1)}));

    // Lifts the refusal, which the difficulty click needs to get through.
    core->refuse({});
    core->clearSent();
    synthetic::click(child<QToolButton>(settings, "play.difficulty.hard"));
    ASSERT_TRUE(waitUntil([&] { return core->model().play().aiDifficulty == "hard"; }));
    EXPECT_TRUE(child<QToolButton>(settings, "play.difficulty.hard")->isChecked());
    EXPECT_FALSE(child<QToolButton>(settings, "play.difficulty.medium")->isChecked());
    // Leaves the play settings at position 1 and medium, not at the 8 and hard this test chose.
    core->model().send("play.start\t1");
    core->model().send("play.difficulty\tmedium");
    toolbar->setSettingsShown(false);
}

}  // namespace
