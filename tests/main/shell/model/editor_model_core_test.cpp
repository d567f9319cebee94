// The model on the real editor core: start-up, the game folder, a map and the
// tool state, each checked through the model's own properties.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSettings>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/editor_core_c.h"
#include "fixtures/child_process.h"
#include "fake_core.h"
#include "fake_home.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "signal_counter.h"

namespace {

using qor_app::EditorModel;
using shell_test::spinUntil;

// Each test gets a real core on a store in a fake home, plus a small game folder and one map on
// disk. The model is left to the test to create, since some tests need one that is started
// differently or attached to altered core calls.
class ModelOnCore : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("QOR_EDITOR_AGENT");
        store = (home.dir / "store" / "editor.sqlite").string();
        std::filesystem::create_directories(home.dir / "store");
        // A result of 1 means the core runs. If this assertion fails, gtest skips the test body
        // but still runs TearDown.
        ASSERT_EQ(qor_editor_initialize(store.c_str()), 1);

        qor_test::GameFolderBuilder game(home.dir / "Games" / "ZeroHour");
        qor_test::IniWriter ini;
        // This single object is what the start-up test looks for at index 0 of the model's objects
        // once the game is ready.
        ini.object({.name = "AmericaTankCrusader", .model = "TANK", .maxHealth = 400.0});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        game.archive("INIZH.big", {{"Data\\INI\\Readme.txt", "x"}});
        gameDir = game.root().string();
        mapPath =
            home.dir.write("Maps/Sample/Sample.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    }

    void TearDown() override {
        model.reset();  // the queue stops before the core goes
        qor_editor_shutdown();
    }

    // automated: no folder question even when no folder is known. The core
    // read QOR_EDITOR_AGENT when it started, so setting it now starts no agent.
    void startModel(bool automated = true) {
        // The variable is set only while the model is constructed and started, then removed again.
        // With automated false it stays unset, as SetUp left it, so the folder question can
        // appear.
        if (automated) {
            ::setenv("QOR_EDITOR_AGENT", "1", 1);
        }
        model = std::make_unique<EditorModel>();
        // SetUp has already started the core, so the model joins that one. Calling start() here
        // would try to start a second core in this process and be refused.
        model->startOnRunningCore(store);
        ::unsetenv("QOR_EDITOR_AGENT");
    }

    // Finds the visible box by its exact text and gives null when there is none. The wording here
    // must change together with the model's, because the test that expects no question would
    // otherwise pass whatever is on the screen.
    static QMessageBox* folderQuestion() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible() && box->text() == "Where is Zero Hour?") {
                return box;
            }
        }
        return nullptr;
    }

    // True means the load has ended, in "error" as well as in "ready"; false means ten seconds
    // went by. Tests that need a usable game therefore check the state again afterwards.
    bool gameReady() {
        return spinUntil(
            [&] { return model->status().state == "ready" || model->status().state == "error"; });
    }

    // Reads the stored setting and not a property of the model, so it shows what a later run would
    // find. A key that was never written gives an empty string.
    std::string lastGameDir() {
        return qor_app::userDefaults()->value(qor_app::kLastGameDirKey).toString().toStdString();
    }

    shell_test::FakeHome home;
    std::string store;
    std::string gameDir;
    std::string mapPath;
    std::unique_ptr<EditorModel> model;
};

TEST_F(ModelOnCore, StartUpOpensTheGameFromTheSettingsFileAndRemembersItOnceReady) {
    // The test sets no remembered folder itself, so finding this one in lastGameDir() later shows
    // that the model wrote it.
    home.dir.write(".config/QOR/Settings.ini", "[GameData]\nZeroHourPath=" + gameDir + "\n");
    startModel();
    ASSERT_NE(model->core(), nullptr);
    ASSERT_NE(model->reader(), nullptr);
    ASSERT_TRUE(gameReady());
    EXPECT_EQ(model->status().state, "ready") << model->status().message;
    EXPECT_EQ(model->status().gameDir, gameDir);
    EXPECT_EQ(lastGameDir(), gameDir);
    // The list must have an entry before index 0 is read below, hence an assertion that ends the
    // test.
    ASSERT_FALSE(model->objects().empty());
    EXPECT_EQ(model->objects()[0].name, "AmericaTankCrusader");
    EXPECT_FALSE(model->coreError().has_value());
}

TEST_F(ModelOnCore, AFolderTheCoreTakesButCannotReadIsNotRemembered) {
    // Seeds the remembered folder, which start-up opens without a settings file. The same value is
    // the one that must survive the failed open further down.
    qor_app::userDefaults()->setValue(qor_app::kLastGameDirKey, QString::fromStdString(gameDir));
    startModel();
    ASSERT_TRUE(gameReady());
    ASSERT_EQ(model->status().state, "ready");

    std::string missing = (home.dir / "Games" / "Missing").string();
    model->openGame(missing);
    // Both conditions are needed: just after openGame the status can still be "ready" from the
    // first folder, so testing the state alone could end the wait before the new folder was tried.
    ASSERT_TRUE(
        spinUntil([&] { return model->status().gameDir == missing && model->status().state != "loading"; }));
    EXPECT_EQ(model->status().state, "error");
    // The two kinds of failure are kept apart. An unreadable folder shows in the status row, while
    // coreError stays empty because the line itself was accepted.
    EXPECT_FALSE(model->coreError().has_value()) << "the core took the line";
    EXPECT_EQ(lastGameDir(), gameDir) << "the folder that worked stays remembered";
}

TEST_F(ModelOnCore, ACompletionSeesTheModelUpdatedByItsOwnLine) {
    startModel();
    std::string seen;
    // A non-empty reply is recorded as it is, so a refused line ends the wait too. With an empty
    // reply the completion notes the model's state at that very moment; had it run ahead of the
    // batch, it would note "idle", the state of a fresh model.
    model->send("game.open\t" + gameDir,
                [&](const std::string& reply) { seen = reply.empty() ? model->status().state : reply; });
    ASSERT_TRUE(spinUntil([&] { return !seen.empty(); }));
    EXPECT_NE(seen, "idle") << "the status the line wrote was applied before the completion";
}

TEST_F(ModelOnCore, AnOpenedMapArrivesWholeAndTheToolStateFollowsTheCore) {
    qor_app::userDefaults()->setValue(qor_app::kLastGameDirKey, QString::fromStdString(gameDir));
    startModel();
    ASSERT_TRUE(gameReady());
    shell_test::SignalCounter counter(model.get());
    model->openMap(mapPath);
    // Accepting "error" as an end lets a failed load stop here at once, and the next line then
    // prints the map's message instead of a bare timeout.
    ASSERT_TRUE(spinUntil([&] { return model->mapState() == "ready" || model->mapState() == "error"; }));
    ASSERT_EQ(model->mapState(), "ready") << model->mapMessage();
    EXPECT_FALSE(model->mapRequest().has_value());
    EXPECT_EQ(model->externalMapOpens(), 0);
    EXPECT_EQ(model->mapLoadingName(), "Sample");
    EXPECT_FALSE(model->mapScene().isEmpty());
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix:
    // the key is the map's path, a "#", and then a part the test leaves open.
    EXPECT_EQ(model->mapScene().key.rfind(mapPath + "#", 0), 0u) << model->mapScene().key;
    EXPECT_FALSE(model->mapScene().terrain.empty());
    EXPECT_FALSE(model->mapPlayers().empty());

    model->chooseTool("smooth");
    // The tool is read back from the state the core reports, so the test has to wait for it after
    // each choice.
    ASSERT_TRUE(spinUntil([&] { return model->mapEditor().tool == "smooth"; }));
    EXPECT_EQ(model->lastHeightTool(), "smooth");
    model->chooseTool("object");
    ASSERT_TRUE(spinUntil([&] { return model->mapEditor().tool == "object"; }));
    // Choosing a tool that is not a height tool leaves the last height tool alone, so "smooth" is
    // still there to return to.
    EXPECT_EQ(model->lastHeightTool(), "smooth");

    // An edit arrives through the objects' revision: the scene is patched, not
    // read again, and keeps its key.
    std::string key = model->mapScene().key;
    std::size_t objects = model->mapScene().objects.size();
    // With no objects, the wait for the selection below would hold at once for an empty selection
    // and prove nothing.
    ASSERT_GT(objects, 0u);
    model->selectAll();
    ASSERT_TRUE(spinUntil([&] { return model->mapSelection().size() == objects; }));
    model->duplicate();
    // All objects are selected, so duplicating adds to the scene. Only growth is required here,
    // not an exact number.
    ASSERT_TRUE(spinUntil([&] { return model->mapScene().objects.size() > objects; }))
        << model->mapEditor().note;
    EXPECT_EQ(model->mapScene().key, key);
    EXPECT_GE(model->mapScene().objectsRevision, 0);
    // However many objects were copied, the duplication is one undo step, and selecting them added
    // none. That is why the single undo below brings the count back to where it began.
    EXPECT_EQ(model->mapEdit().undoCount, 1);
    model->undo();
    ASSERT_TRUE(spinUntil([&] { return model->mapScene().objects.size() == objects; }));
    EXPECT_EQ(model->mapScene().key, key);
    EXPECT_EQ(model->externalMapOpens(), 0);
}

// The map view's renderer takes the chunks' bytes over: the model keeps
// their places only, so the meshes are not kept twice, and reads them from
// the store again for a renderer that has none of them.
TEST_F(ModelOnCore, TheSceneHandedToTheRendererTakesTheChunkBytesAlong) {
    qor_app::userDefaults()->setValue(qor_app::kLastGameDirKey, QString::fromStdString(gameDir));
    startModel();
    ASSERT_TRUE(gameReady());
    model->openMap(mapPath);
    ASSERT_TRUE(spinUntil([&] { return model->mapState() == "ready" || model->mapState() == "error"; }));
    ASSERT_EQ(model->mapState(), "ready") << model->mapMessage();
    // A copy by value, taken before anything is handed over, because the model's own scene loses
    // its bytes in the next step and there would be nothing left to compare with.
    const qor_app::MapScene whole = model->mapScene();
    ASSERT_FALSE(whole.terrain.empty());
    ASSERT_FALSE(whole.terrain[0].vertices.empty());

    shell_test::SignalCounter counter(model.get());
    // With false the model gives away the bytes it holds and reads nothing again. The call must
    // stay silent, since a signal here would tell the views that the scene had changed.
    const qor_app::MapScene given = model->handOverMapScene(false);
    EXPECT_EQ(counter.total(), 0) << "handing over changes nothing that is shown";
    ASSERT_EQ(given.terrain.size(), whole.terrain.size());
    EXPECT_EQ(given.terrain[0].vertices, whole.terrain[0].vertices);
    const qor_app::MapScene& kept = model->mapScene();
    EXPECT_EQ(kept.key, whole.key);
    // The ids and revisions stay with the model although the meshes leave it, so it still knows
    // which chunks the map has and in which state.
    EXPECT_EQ(kept.terrainIds, whole.terrainIds);
    EXPECT_EQ(kept.terrainRevisions, whole.terrainRevisions);
    for (const qor_app::TerrainChunk& chunk : kept.terrain) {
        EXPECT_TRUE(chunk.vertices.empty() && chunk.indices.empty() && chunk.impassable.empty());
    }
    // The second call still returns the chunk entries, which is why index 0 exists, but their
    // vertices went out with the first call.
    EXPECT_TRUE(model->handOverMapScene(false).terrain[0].vertices.empty()) << "given once";

    // A renderer that has nothing of the map gets every chunk, from the store.
    const qor_app::MapScene again = model->handOverMapScene(true);
    ASSERT_EQ(again.terrain.size(), whole.terrain.size());
    for (std::size_t i = 0; i < whole.terrain.size(); ++i) {
        EXPECT_EQ(again.terrain[i].vertices, whole.terrain[i].vertices) << "chunk " << i;
        EXPECT_EQ(again.terrain[i].indices, whole.terrain[i].indices) << "chunk " << i;
    }
    // Reading every chunk again for the renderer must not fill the model's own copy.
    EXPECT_TRUE(model->mapScene().terrain[0].vertices.empty());
}

// The agent's "map.open" of another map is served in the core update that
// runs right after the app's own line, before the store is read behind it:
// the window follows the core to the agent's map instead of waiting on its
// own request for good.
TEST_F(ModelOnCore, AMapTheAgentOpensBeforeTheAppsOwnIsReadIsTheOneShown) {
    // Both maps are built from the same spec, so their contents cannot tell them apart. The checks
    // at the end go by path and name.
    const std::string other =
        home.dir.write("Maps/Other/Other.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    // Armed by the app's line itself, so the agent's comes in the very next
    // update whatever the queue still had to do.
    struct Agent {
        // Shared by the two wrapped calls below. The line in "after" arms it, and "line" is what
        // the next update then sends.
        std::mutex mutex;
        std::string after;
        std::string line;
        bool armed = false;
    };
    auto agent = std::make_shared<Agent>();
    agent->after = qor_app::editorCommand("map.open", {mapPath});
    agent->line = qor_app::editorCommand("map.open", {other});
    qor_app::CoreCalls calls = qor_app::CoreCalls::editorCore();
    // The real send runs first, so the app's line is with the core before the agent's can follow.
    // The "or" keeps the flag up if another line is sent before the next update.
    calls.send = [send = calls.send, agent](const std::string& line) {
        std::string reply = send(line);
        std::lock_guard lock(agent->mutex);
        agent->armed = agent->armed || line == agent->after;
        return reply;
    };
    calls.update = [update = calls.update, agent] {
        bool now = false;
        {
            std::lock_guard lock(agent->mutex);
            // Reading and lowering the flag in one step under the lock lets one arming cause one
            // agent line.
            now = std::exchange(agent->armed, false);
            if (now) {
                agent->after.clear();  // once
            }
        }
        if (now) {
            // Goes straight to the core, past the queue and the wrapped send, so the model has no
            // request of its own for this map.
            qor_editor_send(agent->line.c_str());  // as the agent server's turn of this update does
        }
        update();
    };
    model = std::make_unique<EditorModel>();
    EditorModel* target = model.get();
    // The queue and the model each get their own reader on the same store.
    model->attachCore(std::make_unique<qor_app::CoreQueue>(
                          qor_app::StoreReader::open(store),
                          [target](qor_app::StoreChanges batch) {
                              // The queue hands over its batch away from the main thread, so apply
                              // is posted to the model's thread. The shared pointer keeps the
                              // posted call copyable, and the batch is moved out once.
                              auto shared = std::make_shared<qor_app::StoreChanges>(std::move(batch));
                              QMetaObject::invokeMethod(
                                  target, [target, shared] { target->apply(std::move(*shared)); },
                                  Qt::QueuedConnection);
                          },
                          calls),
                      qor_app::StoreReader::open(store));
    model->openGame(gameDir);
    ASSERT_TRUE(gameReady());
    ASSERT_EQ(model->status().state, "ready") << model->status().message;

    model->openMap(mapPath);
    auto otherShown = [&] { return model->mapScene().key.rfind(other + "#", 0) == 0; };
    // The key has to be waited for as well as the state: a state other than "loading" could also
    // belong to the moment before the request or to the first map.
    ASSERT_TRUE(spinUntil([&] { return model->mapState() != "loading" && otherShown(); }))
        << model->mapState() << " " << model->mapLoadingName() << ": " << model->mapMessage();
    EXPECT_EQ(model->mapState(), "ready") << model->mapMessage();
    EXPECT_FALSE(model->mapRequest().has_value());
    EXPECT_EQ(model->mapLoadingName(), "Other");
    EXPECT_EQ(model->externalMapOpens(), 1) << "the app did not ask for it";
}

TEST_F(ModelOnCore, WithNoFolderKnownAnInteractiveRunAsksAfterHalfASecond) {
    startModel(false);
    EXPECT_EQ(folderQuestion(), nullptr);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(spinUntil([] { return folderQuestion() != nullptr; }, 3000));
    // The clock starts after the model does, so part of the half second may already have passed.
    // The limit of 400 ms leaves room for that.
    EXPECT_GE(clock.elapsed(), 400);
    QMessageBox* box = folderQuestion();
    EXPECT_EQ(
        box->informativeText().toStdString(),
        "The editor reads the maps, objects and models of your own Zero Hour. Choose the Zero Hour folder "
        "(the one with INIZH.big). Once QOR has found the game, the editor finds it too.");
    ASSERT_EQ(box->buttons().size(), 2);
    // The box is closed and its events are run before TearDown destroys the model.
    box->reject();
    QCoreApplication::processEvents();
}

TEST_F(ModelOnCore, AnAutomatedRunNeverAsks) {
    startModel(true);
    QElapsedTimer clock;
    clock.start();
    // Waits past the half second after which an interactive run asks. Spinning, unlike sleeping,
    // keeps timers firing, so a question would have had its chance to appear.
    spinUntil([&] { return clock.elapsed() > 800; });
    EXPECT_EQ(folderQuestion(), nullptr);
}

TEST_F(ModelOnCore, ACoreThatCannotStartLeavesOnlyTheErrorAndRunsNoHarness) {
    // The running core refuses a second one, as a core that cannot start does.
    model = std::make_unique<EditorModel>();
    bool harnessRan = false;
    EXPECT_FALSE(model->start({[&](EditorModel&) { harnessRan = true; }}));
    ASSERT_TRUE(model->coreError().has_value());
    // start() picks the default store file and not the fixture's, so that is the path the message
    // names.
    EXPECT_EQ(*model->coreError(), "The editor core could not open " + qor_app::game_folders::storeFile().string() +
                                       ": an editor core is already running in this process");
    // A core already running in this process is a different failure from a store held by another
    // process, and only the latter sets storeInUse.
    EXPECT_FALSE(model->storeInUse());
    EXPECT_FALSE(harnessRan);
    EXPECT_EQ(model->core(), nullptr);
    EXPECT_EQ(model->reader(), nullptr);
}

TEST_F(ModelOnCore, AStoreTheModelCannotReadLeavesItWithoutAQueue) {
    model = std::make_unique<EditorModel>();
    model->startOnRunningCore((home.dir / "no such store.sqlite").string());
    EXPECT_EQ(model->core(), nullptr);
    EXPECT_EQ(model->reader(), nullptr);
    // Opening for reading must fail on a missing file and not create an empty store in its place.
    EXPECT_FALSE(std::filesystem::exists(home.dir / "no such store.sqlite")) << "no file created";
    model->undo();  // dropped, nothing happens
}

// Another editor (another process) holds the store: the model says which
// store and which process, makes no connection and writes nothing; the store
// folder it made is the user's alone.
TEST(ModelStart, AStoreHeldByAnotherEditorIsNamedWithItsHolderAndLeftAlone) {
    shell_test::FakeHome home;
    const std::string store = qor_app::game_folders::storeFile().string();
    std::filesystem::create_directories(qor_app::game_folders::storeFolder());
    ::chmod(qor_app::game_folders::storeFolder().c_str(), 0755);
    // The child is this process before any core of its own: it starts one.
    qor_test::WaitingChild holder(
        [&] { return std::string(qor_editor_initialize(store.c_str()) == 1 ? "held" : qor_editor_start_error()); });
    ASSERT_EQ(holder.started(), "held");
    struct stat before {};
    ASSERT_EQ(::stat(store.c_str(), &before), 0);

    EditorModel model;
    EXPECT_FALSE(model.start());
    ASSERT_TRUE(model.coreError().has_value());
    const std::string expected = "The editor core could not open " + store + ": the store " + store +
                                 " is in use by another editor (process " + std::to_string(holder.pid());
    // Only the beginning is compared, up to the process number, because the message goes on after
    // it.
    EXPECT_EQ(model.coreError()->rfind(expected, 0), 0u) << *model.coreError();
    EXPECT_TRUE(model.storeInUse());
    EXPECT_EQ(model.core(), nullptr);
    EXPECT_EQ(model.reader(), nullptr);
    struct stat after {};
    ASSERT_EQ(::stat(store.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);
    struct stat folder {};
    ASSERT_EQ(::stat(qor_app::game_folders::storeFolder().c_str(), &folder), 0);
    // The mask drops the file type bits and leaves the permissions. The folder was set to 0755
    // above, so 0700 shows that the failed start still narrowed it.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    holder.kill();
}

}  // namespace
