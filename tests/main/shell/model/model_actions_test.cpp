/*
 * Drives the editor model's commands and checks the tab-separated lines they send to the core,
 * together with the states, sheets and questions the user sees. The fixture joins a model to a
 * CoreQueue over a FakeCore; a test calls the model, drains the queue and compares the recorded
 * lines. Replies arrive after the call returns, so a test that needs one drains the queue or spins
 * until its effect shows. Store batches from the queue are dropped, and tests that need one apply
 * it by hand. Actions that need an open game or map require ready() first.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_core.h"
#include "fake_home.h"
#include "fixtures/comma_locale.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"

namespace {

using qor_app::EditorModel;
using qor_app::StoreChanges;

// A model whose core queue talks to a fake core that records every line.
class ModelActions : public ::testing::Test {
public:
    void SetUp() override { attach(); }

    // Replaces the model and its queue but keeps the same fake core and home. The table tests call
    // it for each row, so a tool or model chosen in one row cannot change what the next one sends.
    void attach() {
        model = std::make_unique<EditorModel>();
        model->attachCore(std::make_unique<qor_app::CoreQueue>(
            nullptr, [](StoreChanges) {}, core.calls()));
    }

    // Waits for the queue to finish, then takes the recorded lines away, so a call returns only
    // what was sent since the previous one.
    std::vector<std::string> sent() {
        EXPECT_TRUE(shell_test::drain(*model->core()));
        return core.takeLines();
    }

    // Sets game and map ready directly, without sending a line. New maps depend on the game
    // status, while saving and map properties depend on the map state, so both are needed.
    void ready(const std::string& gameDir = "") {
        qor_app::CoreStatus status;
        status.state = "ready";
        status.gameDir = gameDir;
        status.revision = 5;
        model->setStatus(status);
        model->setMapState("ready");
    }

    shell_test::FakeHome home;
    shell_test::FakeCore core;
    // Declared last so that it is destroyed first: its queue still calls into the fake core while
    // it stops.
    std::unique_ptr<EditorModel> model;
};

// One action on a fresh model and the exact lines it must send, in order. An empty list means that
// nothing may be sent.
struct ActionCase {
    const char* name;
    std::function<void(EditorModel&)> act;
    std::vector<std::string> lines;
};

std::vector<ActionCase> actionTable() {
    // The rows capture these items by value, since the locals are gone when a row runs; showModel
    // then gets a pointer to the row's own copy.
    qor_app::ObjectItem tank;
    tank.name = "Tank";
    tank.model = "AVTank";
    tank.muzzleFlashes = "MuzzleFX01";
    tank.hiddenSubObjects = "TURRET02 BARREL";
    qor_app::ObjectItem tree;
    tree.name = "Tree";
    return {
        {"animation", [](EditorModel& m) { m.playAnimation("Idle\tB"); }, {"model.animation\tIdle\\tB"}},
        {"open a map",
         [](EditorModel& m) { m.openMap("/maps/My Maps/a b.map"); },
         {"map.open\t/maps/My Maps/a b.map"}},
        {"open a map with a line break in its name",
         [](EditorModel& m) { m.openMap("/m/a\nb.map"); },
         {"map.open\t/m/a\\nb.map"}},
        {"water", [](EditorModel& m) { m.chooseTool("water"); }, {"terrain.tool\twater"}},
        {"a height tool", [](EditorModel& m) { m.chooseTool("plateau"); }, {"terrain.tool\tplateau"}},
        {"a texture tool",
         [](EditorModel& m) { m.chooseTool("cliff_texture"); },
         {"terrain.tool\tcliff_texture"}},
        {"the heights group right after start",
         [](EditorModel& m) { m.chooseTool("heights"); },
         {"terrain.tool\traise"}},
        {"the textures group right after start",
         [](EditorModel& m) { m.chooseTool("textures"); },
         {"terrain.tool\tpaint"}},
        {"the heights group after the core reported smooth",
         [](EditorModel& m) {
             // Stands in for a report from the core that smooth is the current tool. The heights
             // group then returns to that tool instead of its first choice, raise.
             StoreChanges batch;
             batch.editor = StoreChanges::Editor{};
             batch.editor->state.tool = "smooth";
             m.apply(batch);
             m.chooseTool("heights");
         },
         {"terrain.tool\tsmooth"}},
        {"roads", [](EditorModel& m) { m.chooseTool("road"); }, {"placement.road"}},
        {"objects", [](EditorModel& m) { m.chooseTool("object"); }, {"placement.object"}},
        {"copy", [](EditorModel& m) { m.copy(); }, {"edit.copy"}},
        {"paste at the pointer",
         [](EditorModel& m) {
             // Coordinates go out with four decimals, so 12.5 becomes 12.5000. With no ground
             // point the two fields are still sent, but empty.
             m.setCursorGround(qor_app::Vec2{12.5f, 3});
             m.paste();
         },
         {"edit.paste\t12.5000\t3.0000"}},
        {"paste off the map", [](EditorModel& m) { m.paste(); }, {"edit.paste\t\t"}},
        {"duplicate", [](EditorModel& m) { m.duplicate(); }, {"edit.duplicate"}},
        {"select all", [](EditorModel& m) { m.selectAll(); }, {"edit.select_all"}},
        {"undo", [](EditorModel& m) { m.undo(); }, {"map.undo"}},
        {"redo", [](EditorModel& m) { m.redo(); }, {"map.redo"}},
        {"play", [](EditorModel& m) { m.playMap(); }, {"map.play"}},
        {"show a model twice",
         [tank](EditorModel& m) {
             m.showModel(&tank);
             // The model is already requested, so the repeat adds no second line.
             m.showModel(&tank);
         },
         {"model.open\tAVTank\tMuzzleFX01\tTURRET02 BARREL"}},
        {"show an object without a model", [tree](EditorModel& m) { m.showModel(&tree); }, {}},
        {"show nothing", [](EditorModel& m) { m.showModel(nullptr); }, {}},
        {"typed brush width with a pasted tab",
         [](EditorModel& m) { m.setHeightBrush("square", "60\t5", EditorModel::number(10)); },
         {"terrain.brush\tsquare\t60\\t5\t10.0000"}},
        {"typed smoothing radius",
         [](EditorModel& m) { m.setSmoothing("2", "3\n4"); },
         {"terrain.smoothing\t2\t3\\n4"}},
        {"new map before the game is ready", [](EditorModel& m) { m.newMap(); }, {}},
        {"save before a map is ready", [](EditorModel& m) { m.saveMap(); }, {}},
        {"save to a file", [](EditorModel& m) { m.saveMapTo("/x/Foo.qormap"); }, {"map.save\t/x/Foo.qormap"}},
    };
}

// A tab or line break inside an argument must arrive as a backslash and a letter, because a raw
// tab would start a new field; the rows with pasted text cover this.
void runTable(ModelActions& test) {
    for (const auto& c : actionTable()) {
        test.attach();
        c.act(*test.model);
        EXPECT_EQ(test.sent(), c.lines) << c.name;
    }
}

TEST_F(ModelActions, EveryActionSendsExactlyItsLine) {
    runTable(*this);
}

TEST_F(ModelActions, EveryActionSendsExactlyItsLineUnderACommaLocale) {
    // Has to stay alive while the table runs. Rows such as 12.5000 and 10.0000 would fail if
    // numbers were written with the locale's decimal comma.
    qor_test::CommaLocale comma;
    if (!comma.active()) {
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    runTable(*this);
}

TEST_F(ModelActions, CreatingAMapAsksForItsFileInTheUserMapsFolder) {
    // The Zero Hour archive makes GeneralsZH the variant in the Maps path expected below.
    std::string game = home.folder("Game", {"INIZH.big"});
    ready(game);
    model->createMap("New Map", "256", "128", "30", "10", "Grass", 4, false);
    // The last argument only adds a closing "replace" field to the line.
    model->createMap("New Map", "256", "128", "30", "10", "Grass", 4, true);
    EXPECT_EQ(sent(), (std::vector<std::string>{"map.new\tNew Map\t256\t128\t30\t10\tGrass\t4",
                                                "map.new\tNew Map\t256\t128\t30\t10\tGrass\t4\treplace"}));
    EXPECT_EQ(model->newMapsMade(), 2);
    EXPECT_EQ(model->mapLoadingName(), "New Map");
    // The model works out the file itself, as Maps folder, map name, then name with .qormap, and
    // waits for that path.
    EXPECT_EQ(model->mapRequest(),
              (home.dir / ".local/share/Varnix/GeneralsZH/Maps/New Map/New Map.qormap").string());
}

TEST_F(ModelActions, ARefusedNewMapClearsOnlyItsOwnRequest) {
    ready(home.folder("Game"));
    core.reply("map.new", "error:bad_argument");
    model->createMap("A", "1", "1", "1", "1", "T", 1, false);
    // The refusal is handled on this thread, so the event loop has to run before the request can
    // clear.
    ASSERT_TRUE(shell_test::spinUntil([&] { return !model->mapRequest().has_value(); }));
    EXPECT_EQ(model->mapState(), "ready") << "the state stays; the core's note tells why";

    // Opening is accepted while "map.new" is still refused, so only the older request fails.
    core.reply("map.open", "");
    model->createMap("A", "1", "1", "1", "1", "T", 1, false);
    model->openMap("/maps/b.map");  // asked for before the refusal arrives
    EXPECT_TRUE(shell_test::drain(*model->core()));
    // The late refusal belongs to map A, so the newer request must survive it.
    EXPECT_EQ(model->mapRequest(), std::optional<std::string>("/maps/b.map"));
}

TEST_F(ModelActions, SavingFollowsTheSavedFileAndTheMapsFolderLayout) {
    std::string game = home.folder("Game", {"INIZH.big"});
    ready(game);
    std::filesystem::path maps = model->userMapsFolder();
    std::string saved = home.dir.write("Saved/Mine.qormap", "x").string();
    qor_app::MapEditState edit;
    edit.savedPath = saved;
    model->setMapEdit(edit);
    model->saveMap();
    // The saved file still exists, so it is written again without a sheet.
    EXPECT_EQ(sent(), (std::vector<std::string>{"map.save\t" + saved}));

    std::filesystem::remove(saved);
    model->saveMap();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(model->saveSheetShown()) << "a deleted saved file opens the save sheet";

    // A file put directly in the Maps folder gets a folder of its own, so Foo.map becomes
    // Foo/Foo.qormap. Elsewhere only the ending changes, and .QORMAP is kept as typed because it
    // already counts as the right one.
    model->saveChosen(maps / "Foo.map", maps);
    model->saveChosen(home.dir / "Elsewhere/Bar.map", maps);
    model->saveChosen(home.dir / "Elsewhere/Baz.QORMAP", maps);
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"map.save\t" + (maps / "Foo/Foo.qormap").string(),
                                        "map.save\t" + (home.dir / "Elsewhere/Bar.qormap").string(),
                                        "map.save\t" + (home.dir / "Elsewhere/Baz.QORMAP").string()}));
    // The folder "sub" does not exist; "sub/.." has to be folded away from the path text for the
    // Maps folder to be recognised.
    EXPECT_EQ(EditorModel::saveTarget(maps / "sub/../Foo.map", maps), maps / "Foo/Foo.qormap")
        << "folders are compared standardized";

    // The map's own saved file is overwritten without asking.
    std::string own = home.dir.write(".local/share/Varnix/GeneralsZH/Maps/Own/Own.qormap", "x").string();
    edit.savedPath = own;
    model->setMapEdit(edit);
    // Maps/Own.qormap resolves to Own/Own.qormap, which is the saved path set just above, so no
    // question appears.
    model->saveChosen(maps / "Own.qormap", maps);
    EXPECT_EQ(sent(), (std::vector<std::string>{"map.save\t" + own}));
}

// Matches the end of the text because the map's name stands in front of it. Hidden boxes are
// passed over, so one that was already answered is not found again. Returns null when no question
// is open.
QMessageBox* replaceQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() &&
            box->text().endsWith("already exists in the Maps folder. Replace it?")) {
            return box;
        }
    }
    return nullptr;
}

// Needs the exact label. It returns right after the click, since the click may close the box and
// end its buttons. A missing label counts as a failure but does not stop the test.
void press(QMessageBox* box, const QString& label) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == label) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
}

TEST_F(ModelActions, ReplacingAnotherMapInTheMapsFolderIsAskedFirst) {
    ready(home.folder("Game", {"INIZH.big"}));
    std::filesystem::path maps = model->userMapsFolder();
    // The file exists but is not this map's saved path, so it counts as another map.
    std::string other = home.dir.write(".local/share/Varnix/GeneralsZH/Maps/Foo/Foo.qormap", "x").string();

    // The call returns while the question is still open, which is why the box can be looked up on
    // the next line.
    model->saveChosen(maps / "Foo.map", maps);
    QMessageBox* box = replaceQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Foo already exists in the Maps folder. Replace it?");
    press(box, "Cancel");
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent().empty()) << "Cancel saves nothing";

    model->saveChosen(maps / "Foo.map", maps);
    box = replaceQuestion();
    ASSERT_NE(box, nullptr);
    press(box, "Replace");
    // The user's answer is enough here: the line carries no "replace" field, unlike the save over
    // a changed file.
    EXPECT_EQ(sent(), (std::vector<std::string>{"map.save\t" + other}));
}

// Found by object name, so the wording can be checked separately. Null when no such question is
// visible.
QMessageBox* changedFileQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->objectName() == "question.fileChanged") {
            return box;
        }
    }
    return nullptr;
}

// The core refuses Ctrl+S over a file another program changed; the user
// chooses: write over it, save elsewhere, or nothing.
TEST_F(ModelActions, ASaveOverAFileChangedElsewhereAsksToReplaceOrSaveAs) {
    ready(home.folder("Game", {"INIZH.big"}));
    const std::string saved = home.dir.write("Saved/Mine.qormap", "changed by another program").string();
    qor_app::MapEditState edit;
    edit.savedPath = saved;
    model->setMapEdit(edit);
    // Only this exact line is refused. The same line with "replace" added is a different one, so
    // the retry gets through.
    core.replyToLine("map.save\t" + saved, "error:file_changed");

    struct Case {
        const char* button;
        std::vector<std::string> sentAfter;
        bool saveSheet;
    };
    // The refusal stays in force, so each round meets the same question and differs only in the
    // button pressed.
    for (const Case& c : {Case{"Cancel", {}, false}, Case{"Save As…", {}, true},
                          Case{"Replace", {"map.save\t" + saved + "\treplace"}, false}}) {
        SCOPED_TRACE(c.button);
        // The Save As round leaves the sheet open; without this reset the Replace round would find
        // it still shown.
        model->setSaveSheetShown(false);
        model->saveMap();
        // The first attempt never carries "replace"; that field is added only after the user
        // agrees.
        EXPECT_EQ(sent(), (std::vector<std::string>{"map.save\t" + saved}));
        // The question depends on the core's reply, so it cannot be expected straight after the
        // call.
        ASSERT_TRUE(shell_test::spinUntil([] { return changedFileQuestion() != nullptr; }));
        QMessageBox* box = changedFileQuestion();
        EXPECT_EQ(box->text().toStdString(),
                  "Mine.qormap was changed by another program since this map was opened or saved.");
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        // The label holds an ellipsis character outside ASCII, so it has to be read as UTF-8 to
        // match the button.
        press(box, QString::fromUtf8(c.button));
        QCoreApplication::processEvents();
        EXPECT_EQ(sent(), c.sentAfter);
        EXPECT_EQ(model->saveSheetShown(), c.saveSheet);
        // The box must be gone before the next round, or that round could press a button of the
        // old one.
        EXPECT_TRUE(shell_test::spinUntil([] { return changedFileQuestion() == nullptr; }));
    }
    // Any other reply asks nothing.
    core.replyToLine("map.save\t" + saved, "");
    model->saveMap();
    EXPECT_EQ(sent(), (std::vector<std::string>{"map.save\t" + saved}));
    // Gives a question that should not come the chance to show before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(changedFileQuestion(), nullptr);
}

TEST_F(ModelActions, SheetsOpenOnlyWhenTheirMapOrGameIsReady) {
    model->newMap();
    model->saveMapAs();
    model->showMapProperties();
    // Asking too early is ignored, and the request is not kept for later: the sheets open below
    // only because they are asked for again.
    EXPECT_FALSE(model->newMapSheetShown());
    EXPECT_FALSE(model->saveSheetShown());
    EXPECT_FALSE(model->mapPropertiesShown());
    ready();
    model->newMap();
    model->saveMapAs();
    model->showMapProperties();
    EXPECT_TRUE(model->newMapSheetShown());
    EXPECT_TRUE(model->saveSheetShown());
    EXPECT_TRUE(model->mapPropertiesShown());
    // Opening the sheets is the window's own affair, so the core hears nothing.
    EXPECT_TRUE(sent().empty());
}

TEST_F(ModelActions, OpeningAMapShowsTheRequestAndARefusalOfTheLatestOne) {
    core.reply("map.open", "error:not_found");
    model->openMap("/maps/Some Map.map");
    // The name is the file name without its ending, and it shows at once, before any reply.
    EXPECT_EQ(model->mapLoadingName(), "Some Map");
    EXPECT_EQ(model->mapState(), "loading");
    EXPECT_EQ(model->mapMessage(), "Reading the map");
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapState() == "error"; }));
    // The message joins the command word and the core's reply.
    EXPECT_EQ(model->mapMessage(), "map.open: error:not_found");
    EXPECT_FALSE(model->mapRequest().has_value());

    // A refusal that arrives after the user asked for another map changes nothing.
    core.reply("map.open", "");
    // The reply for one exact line goes before the general one for its command, so only first.map
    // is refused.
    core.replyToLine("map.open\t/maps/first.map", "error:not_found");
    model->openMap("/maps/first.map");
    model->openMap("/maps/second.map");
    ASSERT_TRUE(shell_test::drain(*model->core()));
    EXPECT_EQ(model->mapRequest(), std::optional<std::string>("/maps/second.map"));
    EXPECT_EQ(model->mapState(), "loading");
    EXPECT_EQ(model->mapMessage(), "Reading the map");
}

TEST_F(ModelActions, ALateModelRefusalLeavesTheNewerRequestAlone) {
    qor_app::ObjectItem tank;
    tank.model = "AVTank";
    qor_app::ObjectItem humvee;
    humvee.model = "AVHumvee";
    // The item has no muzzle flashes or hidden parts, but their two fields are sent empty. The
    // reply matches only with both closing tabs.
    core.replyToLine("model.open\tAVTank\t\t", "error:no_game");
    model->showModel(&tank);
    model->showModel(&humvee);  // asked for before the tank's refusal arrives
    ASSERT_TRUE(shell_test::drain(*model->core()));
    EXPECT_EQ(model->modelState(), "loading");
    EXPECT_EQ(model->modelMessage(), "AVHumvee");

    // The humvee is the current model now, so asking for the tank sends a new line and its refusal
    // counts.
    model->showModel(&tank);
    ASSERT_TRUE(shell_test::drain(*model->core()));
    EXPECT_EQ(model->modelState(), "error") << "the refusal of the current request shows";
    EXPECT_EQ(model->modelMessage(), "error:no_game");

    qor_app::ObjectItem tree;
    // Without a model name there is nothing to ask the core, so the model sets the error itself.
    model->showModel(&tree);
    EXPECT_EQ(model->modelState(), "error");
    EXPECT_EQ(model->modelMessage(), "This object has no model");
}

TEST_F(ModelActions, OpeningAGameSendsTheMapsFolderThenTheGameWithItsBase) {
    std::string zh = home.folder("Games/ZH", {"INIZH.big"});
    std::string base = home.folder("Games/Generals", {"INI.big"});
    model->openGame(zh);
    // The Maps folder goes out before the game is opened. The base is not chosen by the user here;
    // it is found as the sibling Generals folder, which holds an archive.
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "maps.user\t" + (home.dir / ".local/share/Varnix/GeneralsZH/Maps").string(),
                          "game.open\t" + zh + "\t" + base}));
    // A chosen base folder equal to the game folder is left out.
    qor_app::userDefaults()->setValue(qor_app::kBaseGameDirKey, QString::fromStdString(zh));
    // The choice still goes before the sibling folder, so the Generals folder is not used in its
    // place and the line ends after the game path.
    model->openGame(zh);
    auto lines = sent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "game.open\t" + zh);
}

// The tests pass rising revisions, so each status stands for a newer row than the one before.
qor_app::CoreStatus statusOf(const std::string& state, const std::string& gameDir, std::int64_t revision) {
    qor_app::CoreStatus status;
    status.state = state;
    status.gameDir = gameDir;
    status.revision = revision;
    return status;
}

// Goes through apply() because that is where a status from the store meets a pending game opening.
void applyStatus(EditorModel& model, const qor_app::CoreStatus& status) {
    StoreChanges batch;
    batch.status = status;
    model.apply(batch);
}

// A key that was never stored gives an empty string.
std::string lastGameDir() {
    return qor_app::userDefaults()->value(qor_app::kLastGameDirKey).toString().toStdString();
}

TEST_F(ModelActions, TheGameFolderIsRememberedOnlyOnceTheCoreReportsItReady) {
    std::string zh = home.folder("Games/ZH", {"INIZH.big"});
    model->openGame(zh);
    ASSERT_TRUE(shell_test::drain(*model->core()));
    EXPECT_EQ(lastGameDir(), "") << "taking game.open is not enough";
    applyStatus(*model, statusOf("loading", zh, 1));
    EXPECT_EQ(lastGameDir(), "");
    applyStatus(*model, statusOf("error", zh, 2));
    EXPECT_EQ(lastGameDir(), "") << "a folder the core could not read is not remembered";
    applyStatus(*model, statusOf("ready", zh, 3));
    // The error ended the wait for this folder, so a later ready status without a new openGame is
    // not remembered.
    EXPECT_EQ(lastGameDir(), "") << "the failed opening is over";

    model->openGame(zh);
    // A status for another folder neither fulfils the wait nor ends it; the matching one that
    // follows is still remembered.
    applyStatus(*model, statusOf("ready", "/another/game", 4));
    EXPECT_EQ(lastGameDir(), "") << "another folder's status";
    applyStatus(*model, statusOf("ready", zh, 5));
    EXPECT_EQ(lastGameDir(), zh);
}

TEST_F(ModelActions, ARefusedGameOpenShowsTheErrorAndKeepsTheRememberedFolder) {
    std::string old = home.folder("Old");
    qor_app::userDefaults()->setValue(qor_app::kLastGameDirKey, QString::fromStdString(old));
    core.reply("game.open", "error:bad_argument");
    std::string zh = home.folder("Games/ZH");
    model->openGame(zh);
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->coreError().has_value(); }));
    EXPECT_EQ(*model->coreError(), "game.open: error:bad_argument");
    // The refusal has already ended the opening, so even a ready status for that folder must not
    // overwrite the old one.
    applyStatus(*model, statusOf("ready", zh, 9));
    EXPECT_EQ(lastGameDir(), old);
}

TEST_F(ModelActions, WithoutACoreQueueNothingIsSentAndNoCompletionRuns) {
    // This model never gets a queue; the fixture's own model stays idle beside it.
    EditorModel bare;
    bool ran = false;
    bare.send("map.undo", [&](const std::string&) { ran = true; });
    bare.openMap("/maps/a.map");
    bare.openGame("/games/zh");
    // A completion posted by mistake would run here, so the check below means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(bare.mapState(), "loading") << "the request shows all the same";
    // With no queue to ask, the properties come back empty.
    EXPECT_TRUE(bare.mapObjectProperties(1).empty());
    EXPECT_TRUE(core.takeLines().empty());
}

}  // namespace
