// Terrain edits the store cannot record, taken back: what the store then
// holds of the terrain (the chunk rows, the atlas and the class rows) is the
// map the core holds, as a core given only the edits the store took holds
// it, once the store takes writes again and through later undo and redo.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/steady_clock.h"
#include "core/gamedata/compressed_data.h"
#include "core/gamedata/game_tables.h"
#include "core/mapfile/map_file.h"
#include "core/terrain/terrain_chunks.h"
#include "fixtures/map_builder.h"
#include "fixtures/real_terrain_game.h"
#include "fixtures/settle_core.h"
#include "fixtures/store_failure.h"
#include "fixtures/stored_terrain.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;

using qor_test::differences;
using qor_test::storedTerrain;
using qor_test::StoredTerrain;

class TerrainTakeBack : public ::testing::Test {
protected:
    struct OpenCore {
        std::string storePath;
        std::unique_ptr<EditorCore> core;
    };

    // A game whose Terrain.ini names the map's textures and the new ones.
    void makeGame(const std::map<std::string, uint32_t>& textures) {
        qor_test::writeTexturedGame(dir / "Game", textures);
        gameFolder = dir / "Game";
    }

    // A core of its own store with the game and the map open.
    OpenCore opened(const std::string& name, const SteadyClock& clock = SteadyClock::system()) {
        OpenCore open{(dir / (name + ".sqlite")).string(), nullptr};
        open.core = std::make_unique<EditorCore>(open.storePath, clock);
        EXPECT_EQ(open.core->send("game.open\t" + gameFolder.string()), "");
        qor_test::settleCore(*open.core);
        EXPECT_EQ(editor_test::storeText(open.storePath, "SELECT state FROM status"), "ready")
            << editor_test::storeText(open.storePath, "SELECT message FROM status");
        EXPECT_EQ(open.core->send("map.open\t" + mapPath), "");
        qor_test::settleCore(*open.core);
        EXPECT_EQ(editor_test::storeText(open.storePath, "SELECT state FROM map"), "ready")
            << editor_test::storeText(open.storePath, "SELECT message FROM map");
        return open;
    }

    static void run(OpenCore& open, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            ASSERT_EQ(open.core->send(line), "") << line;
        }
        qor_test::settleCore(*open.core);
        ASSERT_EQ(open.core->storeFailure(), "");
    }

    // Every write a terrain edit makes goes through these rows.
    static void fillTheDisk(const OpenCore& open) {
        for (const char* when :
             {"BEFORE UPDATE ON map", "BEFORE UPDATE ON map_terrain", "BEFORE UPDATE ON map_editor",
              "BEFORE INSERT ON map_editor", "BEFORE UPDATE ON map_textures",
              "BEFORE INSERT ON map_terrain_classes", "BEFORE DELETE ON map_terrain_classes"}) {
            qor_test::failStoreWrites(open.storePath, when);
        }
    }
    static void refused(OpenCore& open, const std::vector<std::string>& lines) {
        const uint64_t failures = open.core->workFailure().serial;
        for (const std::string& line : lines) {
            ASSERT_EQ(open.core->send(line), "") << "taken, to be run by a job: " << line;
        }
        EXPECT_GE(qor_test::settleCoreThroughFailures(*open.core), 1);
        EXPECT_GT(open.core->workFailure().serial, failures);
        EXPECT_EQ(open.core->workFailure().error, "error:store_write");
    }

    // The paints of new textures, one refused with an undo between two the
    // store takes, against a core given only those two; then undo and redo
    // past them in both.
    void paintsAroundARefusalAgreeWithTheTakenOnes(const std::vector<std::string>& paints) {
        OpenCore core = opened("editor");
        OpenCore witness = opened("witness");
        ASSERT_EQ(paints.size(), 3u);
        run(core, {paints[0]});
        run(witness, {paints[0]});
        ASSERT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "");
        const std::size_t classes = core.core->document()->file.terrain.textureClasses.size();

        fillTheDisk(core);
        refused(core, {paints[1]});
        refused(core, {"map.undo"});
        EXPECT_EQ(core.core->document()->file.terrain.textureClasses.size(), classes) << "taken back";
        qor_test::healStoreWrites(core.storePath);
        EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
            << "the store rolled the refused edits back";

        run(core, {paints[2]});
        run(witness, {paints[2]});
        ASSERT_EQ(core.core->document()->file.terrain.textureClasses.size(), classes + 1);
        EXPECT_EQ(core.core->document()->save(), witness.core->document()->save());
        EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
            << "after the third paint";
        for (const char* line : {"map.undo", "map.undo", "map.redo", "map.redo"}) {
            run(core, {line});
            run(witness, {line});
            EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
                << "after " << line;
        }
    }

    qor_test::TempDir dir;
    std::filesystem::path gameFolder;
    std::string mapPath;
};

// A fixture map of two texture classes; the new textures are wider and
// narrower than the map's, so a packing made afresh puts them elsewhere
// than room found beside the classes there.
TEST_F(TerrainTakeBack, PaintsOfNewTexturesAroundARefusedOneStoreTheTerrainOfTheTakenOnes) {
    makeGame(
        {{"TEDesert1", 128}, {"TEGrass01", 128}, {"TEGrass02", 256}, {"TESnow01", 64}, {"TERock01", 512}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(120, 120, 4);
    mapPath = dir.write("Maps/Paint/Paint.map", qor_test::buildMap(spec)).string();
    paintsAroundARefusalAgreeWithTheTakenOnes({"terrain.paint\tdisc:300,300,60\tTEGrass02\tnone",
                                               "terrain.paint\tdisc:700,300,60\tTESnow01\tnone",
                                               "terrain.paint\tdisc:300,800,60\tTERock01\tnone"});
}

// A stroke pressed while the store took writes and released in a run it
// refuses is taken back whole, though the store shows its first half: the
// first update in which the store takes writes again draws the map the core
// holds, with no edit after it, and later edits, undo and redo go on from
// there as in a core that never drew the stroke.
TEST_F(TerrainTakeBack, AStrokeTakenBackIsDrawnAsTheCoreHoldsItOnceTheStoreTakesWrites) {
    makeGame({{"TEDesert1", 128}, {"TEGrass01", 128}, {"TEGrass02", 256}, {"TESnow01", 64}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(120, 120, 4);
    mapPath = dir.write("Maps/Stroke/Stroke.map", qor_test::buildMap(spec)).string();
    struct Case {
        const char* name;
        std::vector<std::string> tool;
    };
    const Case cases[] = {
        {"a raise stroke", {"terrain.tool\traise"}},
        {"a paint with a texture the map has", {"terrain.tool\tpaint", "terrain.texture\tTEGrass01"}},
        // One the atlas has room for: a class that goes leaves an atlas that
        // grew for it as tall, so a core that drew it and took it away
        // draws otherwise than one that never drew it.
        {"a paint with a new texture", {"terrain.tool\tpaint", "terrain.texture\tTESnow01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCore core = opened("editor");
        OpenCore witness = opened("witness");
        for (OpenCore* open : {&core, &witness}) {
            run(*open, c.tool);
            run(*open, {"terrain.brush\tround\t30\t0"});
        }
        run(core, {"map.press\t300\t300\t\t\t10", "map.drag\t400\t350"});
        ASSERT_NE(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
            << "the store shows the stroke's first half";

        fillTheDisk(core);
        refused(core, {"map.drag\t500\t380", "map.release\t"});
        ASSERT_EQ(core.core->document()->save(), witness.core->document()->save()) << "taken back whole";
        EXPECT_EQ(core.core->document()->undoSteps.size(), 0u);
        core.core->update();
        EXPECT_NE(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
            << "the store still refuses";
        qor_test::healStoreWrites(core.storePath);
        core.core->update();
        EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
            << "the first update in which the store takes writes";
        EXPECT_EQ(core.core->pendingJobCount(), 0u);

        for (const char* line : {"terrain.paint\tdisc:700,800,60\tTEGrass02\tnone", "map.undo", "map.redo"}) {
            run(core, {line});
            run(witness, {line});
            EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
                << "after " << line;
        }
        core.core.reset();
        witness.core.reset();
        std::filesystem::remove(core.storePath);
        std::filesystem::remove(witness.storePath);
    }
}

// A store with room for a small write but not for the stroke's chunks: the
// try is taken back as a refused edit is, and the next waits for a pause
// instead of building the chunks in every update.
TEST_F(TerrainTakeBack, AStoreWithTooLittleRoomIsTriedAgainAfterAPause) {
    makeGame({{"TEDesert1", 128}, {"TEGrass01", 128}, {"TESnow01", 64}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(120, 120, 4);
    mapPath = dir.write("Maps/Little/Little.map", qor_test::buildMap(spec)).string();
    ManualClock clock;
    OpenCore core = opened("editor", clock);
    OpenCore witness = opened("witness");
    for (OpenCore* open : {&core, &witness}) {
        run(*open, {"terrain.tool\tpaint", "terrain.texture\tTESnow01", "terrain.brush\tround\t30\t0"});
    }
    run(core, {"map.press\t300\t300\t\t\t10", "map.drag\t400\t350"});
    fillTheDisk(core);
    refused(core, {"map.release\t"});
    const std::string held = core.core->document()->save();
    ASSERT_EQ(held, witness.core->document()->save());
    const StoredTerrain shown = storedTerrain(core.storePath);
    ASSERT_NE(differences(shown, storedTerrain(witness.storePath)), "");

    qor_test::healStoreWrites(core.storePath);
    qor_test::failStoreWrites(core.storePath, "BEFORE UPDATE ON map_terrain");
    core.core->update();
    EXPECT_EQ(differences(storedTerrain(core.storePath), shown), "") << "nothing of the try is stored";
    EXPECT_EQ(core.core->document()->save(), held);
    qor_test::healStoreWrites(core.storePath);
    core.core->update();
    EXPECT_EQ(differences(storedTerrain(core.storePath), shown), "") << "within the pause";
    clock.advanceMilliseconds(EditorCore::kStoreRetryMilliseconds);
    core.core->update();
    EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
        << "once the pause is over";
    EXPECT_EQ(core.core->document()->save(), held);
}

// The same on a real campaign map of many classes, in a game of the real
// INI tree with pictures sized as the map's classes are.
TEST_F(TerrainTakeBack, OnARealCampaignMapTheStoreHoldsTheTerrainOfTheTakenPaints) {
    namespace fs = std::filesystem;
    const fs::path real = qor_test::realDataDir();
    const fs::path map = real / "maps" / "MD_GLA03" / "MD_GLA03.map";
    if (real.empty() || !fs::is_regular_file(map) || !fs::is_directory(real / "ini" / "zh104" / "INI")) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    MapFile file;
    std::string error;
    ASSERT_TRUE(qor_test::readRealMap(map, file, error)) << error;
    const MapTerrain& terrain = file.terrain;

    // Three textures the map does not use, of other sizes than its own.
    std::set<std::string> used;
    for (const MapTextureClass& textureClass : terrain.textureClasses) {
        std::string name = textureClass.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        used.insert(name);
    }
    std::vector<std::string> added;
    for (const auto& [name, texture] :
         parseTerrainTypes(qor_test::readFile(real / "ini" / "zh104" / "INI" / "Terrain.ini"))) {
        if (added.size() < 3 && used.count(name) == 0 && name.rfind("cliff", 0) != 0) {
            added.push_back(name);
        }
    }
    ASSERT_EQ(added.size(), 3u);
    gameFolder = dir / "Game";
    ASSERT_EQ(qor_test::makeRealTerrainGame(gameFolder, real, terrain,
                                            {{added[0], 8}, {added[1], 2}, {added[2], 4}}),
              "");
    mapPath = (dir / "Maps" / "MD_GLA03" / "MD_GLA03.map").string();
    fs::create_directories(fs::path(mapPath).parent_path());
    fs::copy_file(map, mapPath);

    // Paints in three parts of the map, in world units from its playable corner.
    auto at = [&](double x, double y) {
        const auto world = [&](double fraction, int32_t samples) {
            return std::to_string(static_cast<int64_t>((fraction * samples - terrain.border) * 10));
        };
        return world(x, terrain.width) + "," + world(y, terrain.height);
    };
    paintsAroundARefusalAgreeWithTheTakenOnes(
        {"terrain.paint\tdisc:" + at(0.3, 0.3) + ",80\t" + added[0] + "\tnone",
         "terrain.paint\tdisc:" + at(0.7, 0.3) + ",80\t" + added[1] + "\tnone",
         "terrain.paint\tdisc:" + at(0.5, 0.7) + ",80\t" + added[2] + "\tnone"});
}

}  // namespace
