// A map kept through opens the store refused on a disk with a little room,
// edited while it is kept, and given room again: the store then holds every
// row of it once, as a core that was never refused holds them, and its row
// reads "ready" only with its whole atlas, however many times it was kept.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agent_answers.h"
#include "core/editor/editor_core.h"
#include "fixtures/map_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/store_failure.h"
#include "fixtures/store_log.h"
#include "fixtures/store_tables.h"
#include "fixtures/stored_terrain.h"
#include "fixtures/temp_dir.h"
#include "fixtures/ticking_clock.h"
#include "fixtures/write_faults.h"
#include "opened_map_core.h"

namespace {

namespace fs = std::filesystem;
using editor_test::Answer;
using editor_test::askAgent;
using editor_test::waitedCommand;

// One core on a store of its own, on a clock that moves only when read or told.
struct KeptCore {
    // `before`: a map opened first, whose rows leave the store room inside
    // its files, as a store long in use has.
    KeptCore(const fs::path& folder, const fs::path& game, const fs::path& before, const fs::path& map)
        : folder(folder.string()), storePath((folder / "editor.sqlite").string()) {
        fs::create_directories(folder / "UserMaps");
        core = std::make_unique<qor_editor::EditorCore>(storePath, clock);
        EXPECT_EQ(core->send("game.open\t" + game.string()), "");
        settle();
        EXPECT_EQ(core->send("maps.user\t" + (folder / "UserMaps").string()), "");
        EXPECT_EQ(core->send("map.open\t" + before.string()), "");
        settle();
        EXPECT_EQ(core->send("map.open\t" + map.string()), "");
        settle();
        EXPECT_EQ(core->send("agent.start\t0"), "");
        clock.setStepMilliseconds(1);
    }
    // Past the store's pauses, until no work is pending and nothing waits on the store.
    void settle() {
        for (int i = 0; i < 4000; ++i) {
            clock.advanceMilliseconds(100);
            update();
            if (core->pendingJobCount() == 0 && !core->keptMap() && core->unshownStoreFailure().empty() &&
                query("SELECT state FROM map") != "loading") {
                for (int quiet = 0; quiet < 30; ++quiet) {
                    clock.advanceMilliseconds(100);
                    update();
                }
                if (core->pendingJobCount() == 0 && !core->keptMap()) {
                    return;
                }
            }
        }
        ADD_FAILURE() << "the core did not settle";
    }
    void update() {
        try {
            core->update();
        } catch (const std::exception&) {
            // qor_editor_update drops a failed job the same way.
        }
    }
    // Seconds of the core's clock, ten updates a second.
    void passSeconds(int seconds) {
        for (int tenth = 0; tenth < seconds * 10; ++tenth) {
            clock.advanceMilliseconds(100);
            update();
        }
    }
    Answer ask(const std::string& line) { return askAgent(*core, waitedCommand(line)); }
    std::string query(const std::string& sql) const { return editor_test::storeText(storePath, sql); }

    qor_test::TickingClock clock;
    std::string folder;
    std::string storePath;
    std::unique_ptr<qor_editor::EditorCore> core;
};

class KeptMap : public ::testing::Test {
protected:
    void SetUp() override {
        // The map's own textures make an atlas bigger than the rooms below.
        qor_test::writeTexturedGame(
            dir / "Game", {{"TEDesert1", 512}, {"TEGrass01", 512}, {"TESnow01", 64}, {"TERock01", 512}});
        map = dir.write("Maps/Many/Many.map", qor_test::buildMap(qor_test::crowdedMapSpec()));
        qor_test::MapSpec big = qor_test::sampleMapSpec();
        big.terrain = qor_test::makeTerrain(250, 250, 4);
        bigMap = dir.write("Maps/Big/Big.map", qor_test::buildMap(big));
        // More than the rows the big map leaves room for.
        big.terrain = qor_test::makeTerrain(400, 400, 4);
        hugeMap = dir.write("Maps/Huge/Huge.map", qor_test::buildMap(big));
    }
    // What differs between the store of `got` and that of a core given the
    // same edits with room all along.
    static std::string storeDifferences(const KeptCore& got, const KeptCore& reference) {
        return qor_test::differences(qor_test::storeTables(got.storePath, got.folder, qor_test::kEditorNote),
                                     qor_test::storeTables(reference.storePath, reference.folder,
                                                           qor_test::kEditorNote));
    }
    qor_test::TempDir dir;
    fs::path map;
    fs::path bigMap;
    fs::path hugeMap;
};

// The edits the store takes while a kept map's rewrite waits on it, in
// their order; each is sent to a core never refused too when the store took it.
const std::vector<std::string> kEditsWhileKept = {"map.move\t3\t900\t900", "map.move\t390\t500\t520",
                                                  "map.place\tAmericaTankCrusader\t300\t300\t0\t"};

}  // namespace

// An object moved or placed while the kept map's rewrite has stored only
// some of its objects is stored once, as a core never refused stores it.
TEST_F(KeptMap, AnObjectMovedWhileItsMapIsHalfWrittenIsStoredOnce) {
    const fs::path folder = dir / "half";
    KeptCore kept(folder, dir / "Game", bigMap, map);
    KeptCore reference(dir / "reference-half", dir / "Game", bigMap, map);
    ASSERT_EQ(kept.ask("map.move\t5\t700\t700").status, "200");
    ASSERT_EQ(reference.ask("map.move\t5\t700\t700").status, "200");
    qor_test::failStoreWrites(kept.storePath, "BEFORE INSERT ON map_terrain");
    ASSERT_NE(kept.ask("map.open\t" + hugeMap.string()).status, "200");
    ASSERT_TRUE(kept.core->keptMap());
    // Taken while the rewrite cannot begin, its model loaded meanwhile: the
    // rewrite, which empties the map's rows first, asks for it again.
    qor_test::failStoreWrites(kept.storePath, "BEFORE DELETE ON map_objects");
    ASSERT_EQ(kept.ask("map.move\t7\t650\t650").status, "200");
    ASSERT_EQ(reference.ask("map.move\t7\t650\t650").status, "200");
    kept.passSeconds(3);
    // The rewrite stores the objects before the 250th, then waits on the
    // store, which takes the edits.
    qor_test::healStoreWrites(kept.storePath);
    qor_test::failStoreWrites(kept.storePath, "BEFORE INSERT ON map_objects WHEN NEW.id = 250");
    // After a refused slice it goes on an object a try.
    for (int second = 0; second < 100 && kept.query("SELECT max(id) FROM map_objects") != "249"; ++second) {
        kept.passSeconds(1);
    }
    ASSERT_TRUE(kept.core->keptMap());
    ASSERT_EQ(kept.query("SELECT max(id) FROM map_objects"), "249");
    for (const std::string& edit : kEditsWhileKept) {
        ASSERT_EQ(kept.ask(edit).status, "200") << edit;
        ASSERT_EQ(reference.ask(edit).status, "200") << edit;
    }
    ASSERT_TRUE(kept.core->keptMap());
    qor_test::healStoreWrites(kept.storePath);
    kept.settle();
    reference.settle();
    EXPECT_EQ(kept.query("SELECT count(*) FROM (SELECT 1 FROM map_object_properties GROUP BY object_id, key "
                         "HAVING count(*) > 1)"),
              "0")
        << "an object's key stored twice";
    EXPECT_EQ(storeDifferences(kept, reference), "");
}

// The same on a disk with a little room: whatever the room, and whenever
// the edits come, each row is stored once.
TEST_F(KeptMap, AnObjectMovedWhileItsMapIsKeptOnALittleRoomIsStoredOnce) {
    for (const int64_t room : {int64_t{160} << 10, int64_t{512} << 10, int64_t{1} << 20}) {
        for (int seconds = 0; seconds < 6; ++seconds) {
            const std::string name = std::to_string(room) + "-" + std::to_string(seconds);
            SCOPED_TRACE(std::to_string(room) + " bytes of room, the edits " + std::to_string(seconds) +
                         " s after the refusal");
            const fs::path folder = dir / ("kept-" + name);
            KeptCore kept(folder, dir / "Game", bigMap, map);
            KeptCore reference(dir / ("reference-" + name), dir / "Game", bigMap, map);
            ASSERT_EQ(kept.ask("map.move\t5\t700\t700").status, "200");
            ASSERT_EQ(reference.ask("map.move\t5\t700\t700").status, "200");

            qor_test::RefusedStoreWrites faults("/" + folder.filename().string() + "/");
            // The room runs out once the open has begun (an open whose rows
            // the room never holds is refused before it writes any).
            ASSERT_EQ(kept.core->send("map.open\t" + hugeMap.string()), "");
            for (int i = 0; i < 4000 && !kept.core->opening(); ++i) {
                kept.update();
            }
            ASSERT_TRUE(kept.core->opening());
            faults.leaveRoom(room);
            for (int i = 0; i < 4000 && kept.core->opening(); ++i) {
                kept.clock.advanceMilliseconds(10);
                kept.update();
            }
            // Later, the store's log may have been cut and the map given
            // the room back: then the edits meet it shown again.
            ASSERT_TRUE(kept.core->keptMap()) << "the map is kept while the store refuses";
            kept.passSeconds(seconds);
            for (const std::string& edit : kEditsWhileKept) {
                if (kept.ask(edit).status == "200") {
                    EXPECT_EQ(reference.ask(edit).status, "200") << edit;
                }
            }
            faults.giveRoom();
            kept.settle();
            reference.settle();
            EXPECT_EQ(
                kept.query("SELECT count(*) FROM (SELECT 1 FROM map_object_properties GROUP BY object_id, "
                           "key HAVING count(*) > 1)"),
                "0")
                << "an object's key stored twice";
            EXPECT_EQ(storeDifferences(kept, reference), "");
        }
    }
}

// An open refused once it had stored most of its chunks grows the store's
// file past the pages the maps before it freed; once the kept map is whole
// again, those pages go back to the disk: the file is no bigger than before.
TEST_F(KeptMap, AMapKeptThroughAnOpenRefusedPartWayGivesTheStoresPagesBack) {
    const fs::path folder = dir / "pages";
    KeptCore kept(folder, dir / "Game", bigMap, map);
    ASSERT_EQ(kept.ask("map.move\t5\t700\t700").status, "200");
    kept.settle();
    const auto storeBytes = [&] {
        std::error_code error;
        const auto size = fs::file_size(kept.storePath, error);
        return error ? int64_t{0} : static_cast<int64_t>(size);
    };
    const auto copied = [&] {
        kept.update();
        const std::optional<qor_test::StoreLog> log = qor_test::readStoreLog(kept.storePath);
        return log && log->copied;
    };
    // The log is copied on a thread of the store's own: waited for in real
    // time, however slow the machine, while the core's clock moves on.
    const auto until = [&](const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            kept.clock.advanceMilliseconds(10);
        }
    };
    until(copied);
    const int64_t before = storeBytes();
    qor_test::failStoreWrites(kept.storePath,
                              "BEFORE INSERT ON map_terrain WHEN (SELECT count(*) FROM map_terrain) >= 150");
    ASSERT_NE(kept.ask("map.open\t" + hugeMap.string()).status, "200");
    ASSERT_TRUE(kept.core->keptMap());
    const int64_t logBytes = static_cast<int64_t>(fs::file_size(kept.storePath + "-wal"));
    ASSERT_GT(storeBytes() + logBytes, before + (int64_t{8} << 20))
        << "the refused open's chunks took room past the free pages";
    qor_test::healStoreWrites(kept.storePath);
    kept.settle();
    EXPECT_EQ(kept.query("SELECT state FROM map"), "ready");
    // The file is cut as the log's copy of the last step ends.
    until([&] { return copied() && storeBytes() <= before; });
    EXPECT_LE(storeBytes(), before) << "the store's file keeps the refused open's pages";
}

// A map kept twice, the second time painted while the store held its chunks
// but not its atlas, with a texture it did not use; the store refused the
// paint. Once there is room its row reads "ready" only with its whole atlas,
// and the store holds what a core never refused holds.
TEST_F(KeptMap, AMapKeptASecondTimeComesBackWithItsAtlas) {
    const fs::path folder = dir / "twice";
    KeptCore kept(folder, dir / "Game", bigMap, map);
    KeptCore reference(dir / "reference-twice", dir / "Game", bigMap, map);
    auto both = [&](const std::string& line) {
        const Answer answer = kept.ask(line);
        if (answer.status == "200") {
            EXPECT_EQ(reference.ask(line).status, "200") << line;
        }
        return answer;
    };
    ASSERT_EQ(both("map.move\t5\t700\t700").status, "200");

    // Kept once: the open's slices refused, its first rows taken.
    qor_test::failStoreWrites(kept.storePath, "BEFORE INSERT ON map_terrain");
    ASSERT_NE(kept.ask("map.open\t" + hugeMap.string()).status, "200");
    ASSERT_TRUE(kept.core->keptMap());
    both("map.move\t3\t900\t900");
    qor_test::healStoreWrites(kept.storePath);
    kept.settle();
    ASSERT_EQ(kept.query("SELECT state || '|' || path FROM map"), "ready|" + map.string());

    // Kept again by a refused map.new; its rewrite then stores every chunk
    // but not the atlas, and the paint is refused as a whole.
    qor_test::failStoreWrites(kept.storePath, "BEFORE INSERT ON map_terrain");
    ASSERT_NE(kept.ask("map.new\tFresh\t200\t200\t10\t10\tTEGrass01\t2").status, "200");
    ASSERT_TRUE(kept.core->keptMap());
    qor_test::healStoreWrites(kept.storePath);
    qor_test::failStoreWrites(kept.storePath, "BEFORE UPDATE OF rgba ON map_textures");
    kept.passSeconds(3);
    ASSERT_TRUE(kept.core->keptMap());
    ASSERT_EQ(kept.query("SELECT count(*) FROM map_terrain"), "16") << "the chunks are in";
    qor_test::failEveryStoreWrite(kept.storePath);
    ASSERT_EQ(kept.ask("terrain.paint\tdisc:400,400,60\tTESnow01\tnone").status, "409");
    qor_test::healStoreWrites(kept.storePath);
    both("map.place\tAmericaTankCrusader\t320\t320\t0\t");
    kept.settle();
    reference.settle();
    EXPECT_EQ(kept.query("SELECT state || '|' || path FROM map"), "ready|" + map.string());
    EXPECT_EQ(kept.query("SELECT width * height * 4 = length(rgba) AND length(rgba) > 0 FROM map_textures "
                         "WHERE name = 'terrain'"),
              "1")
        << kept.query(
               "SELECT width || ' x ' || height || ', ' || length(rgba) FROM map_textures WHERE name "
               "= 'terrain'");
    EXPECT_EQ(qor_test::differences(qor_test::storedTerrain(kept.storePath),
                                    qor_test::storedTerrain(reference.storePath), qor_test::kDrawn),
              "");
    EXPECT_EQ(storeDifferences(kept, reference), "");
}

// Once the store takes writes again and the pause after a refused rewrite
// is over, the kept map's rewrite is work the core has yet to do: a client
// waiting for the work to settle hears only once the map is whole.
TEST_F(KeptMap, AKeptMapIsWorkToWaitForOnceThePauseAfterARefusedRewriteIsOver) {
    KeptCore kept(dir / "waited", dir / "Game", bigMap, map);
    ASSERT_EQ(kept.ask("map.move\t5\t700\t700").status, "200");
    // The open and then the rewrite refused at their chunks.
    qor_test::failStoreWrites(kept.storePath, "BEFORE INSERT ON map_terrain");
    ASSERT_NE(kept.ask("map.open\t" + hugeMap.string()).status, "200");
    kept.passSeconds(3);
    ASSERT_TRUE(kept.core->keptMap());
    qor_test::healStoreWrites(kept.storePath);
    kept.clock.advanceMilliseconds(qor_editor::EditorCore::kStoreRetryMilliseconds + 500);

    const Answer waited = askAgent(*kept.core, "GET /wait?until=work HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(waited.status, "200") << waited.body.dump();
    EXPECT_FALSE(kept.core->keptMap()) << "the wait ended with the map still kept";
    EXPECT_EQ(kept.query("SELECT state || '|' || path FROM map"), "ready|" + map.string());
}

// A kept map shown again keeps the last word its layer row had: a save's.
TEST_F(KeptMap, AKeptMapShownAgainKeepsItsLayerRowsWord) {
    KeptCore kept(dir / "saved", dir / "Game", bigMap, map);
    KeptCore reference(dir / "reference-saved", dir / "Game", bigMap, map);
    for (KeptCore* core : {&kept, &reference}) {
        ASSERT_EQ(core->ask("map.move\t5\t700\t700").status, "200");
        ASSERT_EQ(core->ask("map.save\t" + core->folder + "/UserMaps/Saved.qormap").status, "200");
    }
    ASSERT_NE(kept.query("SELECT message FROM layer"), "") << "the save's word";
    qor_test::failStoreWrites(kept.storePath, "BEFORE INSERT ON map_terrain");
    ASSERT_NE(kept.ask("map.open\t" + hugeMap.string()).status, "200");
    ASSERT_TRUE(kept.core->keptMap());
    qor_test::healStoreWrites(kept.storePath);
    kept.settle();
    reference.settle();
    EXPECT_EQ(
        kept.query("SELECT message FROM layer").find("Saved " + kept.folder + "/UserMaps/Saved.qormap."), 0u)
        << kept.query("SELECT message FROM layer");
    EXPECT_EQ(storeDifferences(kept, reference), "");
}
