// Terrain edits the store cannot record, taken back: what the store then
// holds of the terrain (the chunk rows, the atlas and the class rows) is the
// map the core holds, as a core given only the edits the store took holds
// it, once the store takes writes again and through later undo and redo.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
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
#include "core/editor_core_c.h"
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
#include "agent_answers.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;

using qor_test::StoredTerrain;
using qor_test::storedTerrain;
using qor_test::texturePicture;

using qor_test::atlasColours;
using qor_test::cellTables;
using qor_test::classRows;
using qor_test::differences;
using qor_test::kDrawn;
using qor_test::vertexBytes;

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
    static void fillTheDisk(const OpenCore& open) { fillTheDisk(open.storePath); }
    static void fillTheDisk(const std::string& storePath) {
        for (const char* when :
             {"BEFORE UPDATE ON map", "BEFORE UPDATE ON map_terrain", "BEFORE UPDATE ON map_editor",
              "BEFORE INSERT ON map_editor", "BEFORE UPDATE ON map_textures",
              "BEFORE INSERT ON map_terrain_classes", "BEFORE DELETE ON map_terrain_classes"}) {
            qor_test::failStoreWrites(storePath, when);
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

    // How a full store refuses: the chunk rows and the atlas alone (room for
    // an edit's small rows, none for the view), or every write.
    enum class Refusal { viewRows, everyWrite };
    static void refuseWrites(const std::string& storePath, Refusal refusal) {
        if (refusal == Refusal::viewRows) {
            qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map_terrain");
            qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map_textures");
        } else {
            fillTheDisk(storePath);
        }
    }
    // The map, its history and every row the view draws from, as in a core
    // given only the edits the store took.
    static void expectAgreement(const OpenCore& core, const OpenCore& witness, const std::string& when) {
        EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "") << when;
        const MapDocument& held = *core.core->document();
        const MapDocument& taken = *witness.core->document();
        EXPECT_TRUE(held.save() == taken.save()) << "the saved file, " << when;
        EXPECT_EQ(held.undoSteps.size(), taken.undoSteps.size()) << when;
        EXPECT_EQ(held.redoSteps.size(), taken.redoSteps.size()) << when;
        for (const char* rows : {"SELECT undo_count || ',' || redo_count || ',' || edited FROM map",
                                 "SELECT group_concat(id || ':' || x || ',' || y || ',' || z, ';') FROM "
                                 "(SELECT * FROM map_objects ORDER BY id)"}) {
            EXPECT_EQ(editor_test::storeText(core.storePath, rows), editor_test::storeText(witness.storePath, rows))
                << when;
        }
    }
    // Then undo and redo walk both alike.
    static void expectTheSameHistory(OpenCore& core, OpenCore& witness, const std::string& when) {
        for (const char* line : {"map.undo", "map.undo", "map.redo", "map.redo"}) {
            run(core, {line});
            run(witness, {line});
            expectAgreement(core, witness, when + ", then " + line);
        }
    }

    // The paints of new textures, one refused with an undo between two the
    // store takes, against a core given only those two; then undo and redo
    // past them in both.
    void paintsAroundARefusalAgreeWithTheTakenOnes(const std::vector<std::string>& paints,
                                                   Refusal refusal = Refusal::everyWrite) {
        OpenCore core = opened("editor");
        OpenCore witness = opened("witness");
        ASSERT_EQ(paints.size(), 3u);
        run(core, {paints[0]});
        run(witness, {paints[0]});
        ASSERT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "");
        const std::size_t classes = core.core->document()->file.terrain.textureClasses.size();

        refuseWrites(core.storePath, refusal);
        refused(core, {paints[1]});
        refused(core, {"map.undo"});
        EXPECT_EQ(core.core->document()->file.terrain.textureClasses.size(), classes) << "taken back";
        qor_test::healStoreWrites(core.storePath);
        if (refusal == Refusal::everyWrite) {
            EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
                << "the store rolled the refused edits back";
        }
        core.core->update();
        EXPECT_EQ(differences(storedTerrain(core.storePath), storedTerrain(witness.storePath)), "")
            << "the first update with room";
        // The map row, written again, still speaks of the last paint the store took.
        qor_test::settleCore(*core.core);
        const std::string mapRow =
            "SELECT edit_message || '|' || last_object || '|' || undo_count || '|' || redo_count || '|' || edited "
            "FROM map";
        EXPECT_EQ(editor_test::storeText(core.storePath, mapRow), editor_test::storeText(witness.storePath, mapRow));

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

    // A game of the real INI tree (seen as the game folder's Data, through a
    // link) with a copy of a real map and pictures for its classes, each as
    // many tiles wide as the map's class; false without the real files.
    bool makeRealGame(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path real = qor_test::realDataDir();
        const fs::path map = real / "maps" / name / (name + ".map");
        if (real.empty() || !fs::is_regular_file(map) || !fs::is_directory(real / "ini" / "zh104" / "INI")) {
            return false;
        }
        std::string plain;
        std::string error;
        EXPECT_TRUE(decompressGameData(qor_test::readFile(map), plain, error)) << error;
        EXPECT_TRUE(parseMap(plain, realMap, error)) << error;
        gameFolder = dir / "Game";
        fs::create_directories(gameFolder);
        fs::create_directory_symlink(real / "ini" / "zh104", gameFolder / "Data");
        terrainTypes = parseTerrainTypes(qor_test::readFile(real / "ini" / "zh104" / "INI" / "Terrain.ini"));
        for (const MapTextureClass& textureClass : realMap.terrain.textureClasses) {
            realPicture(textureClass.name, textureClass.width);
        }
        mapPath = (dir / "Maps" / name / (name + ".map")).string();
        fs::create_directories(fs::path(mapPath).parent_path());
        fs::copy_file(map, mapPath);
        return true;
    }
    // The picture of a terrain type of the real game, tiles of 64 wide.
    void realPicture(const std::string& type, int32_t tiles) {
        std::string name = type;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto found = terrainTypes.find(name);
        ASSERT_NE(found, terrainTypes.end()) << type;
        paintedTypes.insert(name);
        qor_test::GameFolderBuilder(gameFolder)
            .loose("Art/Terrain/" + found->second,
                   texturePicture(static_cast<uint32_t>(64 * std::clamp(tiles, 1, 16)), realShade,
                                  static_cast<uint8_t>(255 - realShade)));
        realShade = static_cast<uint8_t>(realShade + 9);
    }

    qor_test::TempDir dir;
    std::filesystem::path gameFolder;
    std::string mapPath;
    MapFile realMap;
    std::map<std::string, std::string> terrainTypes;
    std::set<std::string> paintedTypes;
    uint8_t realShade = 20;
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

// The same where the refused texture grows the atlas, so that the paint's
// update stores its small rows and the next updates its chunks, and the
// store has room for the former alone.
TEST_F(TerrainTakeBack, APaintWhoseGrownAtlasTheStoreRefusesIsTakenBackThoughItsRowsWereStored) {
    makeGame({{"TEDesert1", 128}, {"TEGrass01", 128}, {"TESnow01", 64}, {"TEWide", 512}, {"TEGrass02", 256}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(200, 200, 4);
    mapPath = dir.write("Maps/Grown/Grown.map", qor_test::buildMap(spec)).string();
    paintsAroundARefusalAgreeWithTheTakenOnes({"terrain.paint\tdisc:300,300,60\tTESnow01\tnone",
                                               "terrain.paint\tdisc:900,400,60\tTEWide\tnone",
                                               "terrain.paint\tdisc:300,1200,60\tTEGrass02\tnone"},
                                              Refusal::viewRows);
}

// A stroke pressed while the store took writes, its drags answered as done
// and drawn, then refused at a later drag or at its release: what the store
// took stays, the stroke ending at its last drag the store took as one undo
// step, and the refusal says the rest was not made. Once the store takes
// writes it shows the map the core holds, and undo and redo walk that step.
TEST_F(TerrainTakeBack, AStrokeRefusedPartWayKeepsWhatTheStoreTookAsOneStep) {
    makeGame({{"TEDesert1", 128}, {"TEGrass01", 128}, {"TEGrass02", 256}, {"TESnow01", 64}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(120, 120, 4);
    mapPath = dir.write("Maps/Stroke/Stroke.map", qor_test::buildMap(spec)).string();
    struct Tool {
        const char* name;
        std::vector<std::string> lines;
        const char* noteStart;
        bool drawsChunks;  // passability shows in the cell tables alone
    };
    const Tool tools[] = {
        {"raise", {"terrain.tool\traise"}, "Raise: ", true},
        {"lower", {"terrain.tool\tlower"}, "Lower: ", true},
        {"plateau", {"terrain.tool\tplateau", "terrain.target\t60"}, "Plateau: ", true},
        {"smooth", {"terrain.tool\tsmooth"}, "Smooth: ", true},
        {"paint with a texture the map has", {"terrain.tool\tpaint", "terrain.texture\tTEGrass01"},
         "Paint TEGrass01: ", true},
        {"paint with a new texture", {"terrain.tool\tpaint", "terrain.texture\tTESnow01"}, "Paint TESnow01: ",
         true},
        {"passability", {"terrain.tool\tpassability"}, "Passability brush: ", false},
    };
    struct Refusal {
        const char* name;
        std::vector<std::string> lines;  // the first is the one refused
    };
    const Refusal refusals[] = {
        {"at a drag", {"map.drag\t500\t380", "map.release"}},
        {"at the release", {"map.release"}},
    };
    const std::string why = "the disk is full";
    for (const Tool& tool : tools) {
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(std::string(tool.name) + ", refused " + refusal.name);
            ManualClock clock;
            ManualClock witnessClock;
            OpenCore core = opened("editor", clock);
            // The stroke as far as the store took it, still held open.
            OpenCore witness = opened("witness", witnessClock);
            ASSERT_EQ(core.core->send("agent.start\t0"), "");
            for (OpenCore* open : {&core, &witness}) {
                run(*open, tool.lines);
                run(*open, {"terrain.brush\tround\t40\t0"});
            }
            const MapTerrain original = core.core->document()->file.terrain;
            const StoredTerrain pristine = storedTerrain(core.storePath);
            StoredTerrain shown = pristine;
            MapTerrain drawn = original;
            for (const char* line : {"map.press\t300\t300\t\t\t10", "map.drag\t400\t350"}) {
                clock.advanceMilliseconds(100);
                witnessClock.advanceMilliseconds(100);
                const editor_test::Answer answer = editor_test::askAgent(*core.core, editor_test::waitedCommand(line));
                EXPECT_EQ(answer.status, "200") << line << ": " << answer.body.dump();
                EXPECT_EQ(answer.body.value("done", false), true) << line;
                const StoredTerrain now = storedTerrain(core.storePath);
                EXPECT_FALSE(core.core->document()->file.terrain == drawn) << "the ground changed with " << line;
                drawn = core.core->document()->file.terrain;
                if (tool.drawsChunks) {
                    EXPECT_NE(differences(now, shown, vertexBytes), "") << "and is drawn so: " << line;
                }
                shown = now;
                run(witness, {line});
            }
            const MapTerrain accepted = witness.core->document()->file.terrain;
            ASSERT_TRUE(core.core->document()->file.terrain == accepted);

            fillTheDisk(core);
            clock.advanceMilliseconds(100);
            const editor_test::Answer answer =
                editor_test::askAgent(*core.core, editor_test::waitedCommand(refusal.lines.front()));
            EXPECT_EQ(answer.status, "409") << answer.body.dump();
            EXPECT_EQ(answer.body.value("error", ""), "error:store_write");
            EXPECT_EQ(answer.body.value("message", ""), "cannot write the store " + core.storePath + ": " + why);
            const std::string note = answer.body.value("note", "");
            EXPECT_EQ(note.rfind(tool.noteStart, 0), 0u) << note;
            EXPECT_NE(note.find("the rest of the stroke was not made"), std::string::npos) << note;
            EXPECT_EQ(core.core->workFailure().note, note) << "as the C interface tells the window";
            for (std::size_t i = 1; i < refusal.lines.size(); ++i) {
                editor_test::askAgent(*core.core, editor_test::waitedCommand(refusal.lines[i]));
            }
            const MapDocument& held = *core.core->document();
            EXPECT_TRUE(held.file.terrain == accepted) << "the stroke ends at its last drag the store took";
            EXPECT_EQ(held.undoSteps.size(), 1u) << "as one undo step";
            EXPECT_EQ(held.redoSteps.size(), 0u);
            EXPECT_EQ(held.depth, 0) << "the stroke is over";

            qor_test::healStoreWrites(core.storePath);
            core.core->update();
            const StoredTerrain stored = storedTerrain(core.storePath);
            EXPECT_EQ(differences(stored, shown, vertexBytes | atlasColours), "")
                << "the ground as the drags the store took drew it";
            EXPECT_EQ(editor_test::storeText(core.storePath, "SELECT undo_count || ',' || redo_count || ',' || edited "
                                                             "FROM map"),
                      "1,0,1");
            EXPECT_EQ(editor_test::storeText(core.storePath, "SELECT note_kind || '|' || note FROM map_editor"),
                      "error|" + note);
            EXPECT_EQ(editor_test::storeText(core.storePath, "SELECT gesture FROM map_editor"), "");

            run(core, {"map.undo"});
            EXPECT_TRUE(core.core->document()->file.terrain == original) << "undone to the map before the press";
            EXPECT_EQ(differences(storedTerrain(core.storePath), pristine, kDrawn), "") << "after the undo";
            run(core, {"map.redo"});
            EXPECT_TRUE(core.core->document()->file.terrain == accepted);
            EXPECT_EQ(differences(storedTerrain(core.storePath), stored, kDrawn), "")
                << "after the redo, as the store had it once it took writes";

            core.core.reset();
            witness.core.reset();
            std::filesystem::remove(core.storePath);
            std::filesystem::remove(witness.storePath);
        }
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
    // The witness holds the stroke as far as the store takes it, still open.
    for (OpenCore* open : {&core, &witness}) {
        run(*open, {"map.press\t300\t300\t\t\t10", "map.drag\t400\t350"});
    }
    fillTheDisk(core);
    refused(core, {"map.release\t"});
    const MapTerrain held = core.core->document()->file.terrain;
    ASSERT_TRUE(held == witness.core->document()->file.terrain) << "the stroke ends at its last drag";
    const StoredTerrain shown = storedTerrain(core.storePath);

    qor_test::healStoreWrites(core.storePath);
    qor_test::failStoreWrites(core.storePath, "BEFORE UPDATE ON map_terrain");
    core.core->update();
    EXPECT_EQ(differences(storedTerrain(core.storePath), shown), "") << "nothing of the try is stored";
    EXPECT_TRUE(core.core->document()->file.terrain == held);
    qor_test::healStoreWrites(core.storePath);
    core.core->update();
    EXPECT_EQ(differences(storedTerrain(core.storePath), shown), "") << "within the pause";
    clock.advanceMilliseconds(EditorCore::kStoreRetryMilliseconds);
    core.core->update();
    const StoredTerrain published = storedTerrain(core.storePath);
    EXPECT_NE(differences(published, shown, classRows | cellTables), "") << "the stroke's step, written";
    EXPECT_TRUE(core.core->document()->file.terrain == held);
    for (const char* line : {"map.undo", "map.redo"}) {
        run(core, {line});
    }
    EXPECT_EQ(differences(storedTerrain(core.storePath), published, kDrawn), "")
        << "as the step's own redo writes it";
}

// A store with room for the editor row's small writes but not for the map
// row or the chunks, as a disk with a little room left: a stroke refused
// part way keeps the part the store took first, and though the store's map
// row cannot say so yet, the interface and GET /state give the edit the
// core holds, so nothing asks to be saved less than it is. Once there is
// room the map row says it too.
TEST_F(TerrainTakeBack, AStrokeRefusedPartWayReadsAsTheCoresEditWhileTheStoreCannotSaySo) {
    makeGame({{"TEDesert1", 128}, {"TEGrass01", 128}, {"TESnow01", 64}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(120, 120, 4);
    mapPath = dir.write("Maps/Room/Room.map", qor_test::buildMap(spec)).string();
    struct Tool {
        const char* name;
        std::vector<std::string> lines;
    };
    const Tool tools[] = {
        {"raise", {"terrain.tool\traise", "terrain.brush\tround\t40\t0"}},
        {"paint", {"terrain.tool\tpaint", "terrain.texture\tTEGrass01", "terrain.brush\tround\t40\t0"}},
    };
    const std::string editRow = "SELECT undo_count || ',' || redo_count || ',' || edited FROM map";
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const std::string store = (dir / (std::string(tool.name) + ".sqlite")).string();
        ASSERT_EQ(qor_editor_initialize(store.c_str()), 1);
        struct Shutdown {
            ~Shutdown() { qor_editor_shutdown(); }
        } shutdown;
        int32_t undo = -1;
        int32_t redo = -1;
        EXPECT_EQ(qor_editor_edit_state(&undo, &redo), -1) << "no map yet";
        EXPECT_EQ(undo + redo, 0);
        for (const std::string& line : {"game.open\t" + gameFolder.string(), "map.open\t" + mapPath}) {
            ASSERT_STREQ(qor_editor_send(line.c_str()), "") << line;
            ASSERT_TRUE(qor_test::settleCoreC());
        }
        ASSERT_EQ(editor_test::storeText(store, "SELECT state FROM map"), "ready");
        EXPECT_EQ(qor_editor_edit_state(&undo, &redo), 0) << "as opened";
        ASSERT_STREQ(qor_editor_send("agent.start\t0"), "");
        std::vector<std::string> lines = tool.lines;
        lines.insert(lines.end(), {"map.press\t300\t300\t\t\t10", "map.drag\t400\t350"});
        for (const std::string& line : lines) {
            ASSERT_STREQ(qor_editor_send(line.c_str()), "") << line;
        }
        ASSERT_TRUE(qor_test::settleCoreC());
        ASSERT_STREQ(qor_editor_store_failure(), "");

        qor_test::failStoreWrites(store, "BEFORE UPDATE ON map");
        qor_test::failStoreWrites(store, "BEFORE UPDATE ON map_terrain");
        // Refused at the drag or at the release, as the tool's run falls.
        std::string notes;
        for (const char* line : {"map.drag\t500\t380", "map.release"}) {
            ASSERT_STREQ(qor_editor_send(line), "") << line;
            ASSERT_TRUE(qor_test::settleCoreC());
            notes += std::string(qor_editor_work_failure(nullptr)) + "\n";
        }
        EXPECT_NE(notes.find("the rest of the stroke was not made"), std::string::npos) << notes;
        ASSERT_EQ(editor_test::storeText(store, editRow), "0,0,0") << "the store's row cannot hold the step";

        EXPECT_EQ(qor_editor_edit_state(&undo, &redo), 1) << "the map differs from its file";
        EXPECT_EQ(undo, 1) << "the part the store took, as one step";
        EXPECT_EQ(redo, 0);
        agent_test::Client client(qor_editor_agent_port());
        const editor_test::Answer state =
            editor_test::askAgent(client, "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n");
        ASSERT_EQ(state.status, "200");
        const auto map = state.body["state"]["map"];
        EXPECT_EQ(map.value("undo_count", -1), 1) << map.dump();
        EXPECT_EQ(map.value("redo_count", -1), 0);
        EXPECT_EQ(map.value("edited", false), true);
        const editor_test::Answer answer =
            editor_test::askAgent(client, editor_test::waitedCommand("terrain.tool\tsmooth"));
        EXPECT_EQ(answer.body["state"]["map"].value("edited", false), true) << "and an answer's state alike";
        // An undo the store refuses, a redo with nothing to redo: neither is
        // an edit, so the stroke's end stays the map's last edit message.
        for (const char* line : {"map.undo", "map.redo"}) {
            ASSERT_STREQ(qor_editor_send(line), "") << line;
            ASSERT_TRUE(qor_test::settleCoreC());
        }

        qor_test::healStoreWrites(store);
        const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        while (editor_test::storeText(store, editRow) != "1,0,1" &&
               std::chrono::steady_clock::now() < deadline) {
            qor_editor_update();
        }
        EXPECT_EQ(editor_test::storeText(store, editRow), "1,0,1")
            << "the store's row, written once it takes writes";
        const std::string message = editor_test::storeText(store, "SELECT edit_message FROM map");
        EXPECT_NE(message.find("the rest of the stroke was not made"), std::string::npos) << message;
    }
}

// The same on a real campaign map of many classes, in a game of the real
// INI tree with pictures sized as the map's classes are.
TEST_F(TerrainTakeBack, OnARealCampaignMapTheStoreHoldsTheTerrainOfTheTakenPaints) {
    if (!makeRealGame("MD_GLA03")) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    const MapTerrain& terrain = realMap.terrain;
    // Three textures the map does not use, of other sizes than its own.
    std::vector<std::string> added;
    for (const auto& [name, texture] : terrainTypes) {
        if (added.size() < 3 && paintedTypes.count(name) == 0 && name.rfind("cliff", 0) != 0) {
            added.push_back(name);
            realPicture(name, added.size() == 1 ? 8 : added.size() == 2 ? 2 : 4);
        }
    }
    ASSERT_EQ(added.size(), 3u);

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

// On a real multiplayer map, first paints and fills with new textures that
// the store refuses are nowhere once there is room: not in the map, its
// history, its save nor any row the view draws from, whatever the number of
// texture classes and however the store refuses. Where the atlas grows for
// the new texture, the edit's own update stores its rows and later updates
// its chunks: a refusal there takes the edit back too.
TEST_F(TerrainTakeBack, OnARealMapARefusedNewTextureIsNowhereOnceThereIsRoomWhateverTheClassCount) {
    if (!makeRealGame("Defcon6")) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    std::vector<std::string> paints = {"terrain.paint\tdisc:1340,3430,80\tSandMediumType13d\tnone",
                                       "terrain.paint\tdisc:600,3000,80\tDirtMediumType2\tnone",
                                       "terrain.paint\tdisc:4010,2090,200\tSandMediumType7Light\tnone",
                                       "terrain.paint\tdisc:1840,2840,80\tGrassMediumType13Leaves\tnone"};
    for (const char* type : {"SandMediumType13d", "DirtMediumType2", "SandMediumType7Light",
                             "GrassMediumType13Leaves", "desertD"}) {
        realPicture(type, 4);
    }
    // More textures the map does not use, painted apart from the others.
    std::vector<std::string> unused;
    for (const auto& [name, texture] : terrainTypes) {
        if (paintedTypes.count(name) == 0 && name.rfind("cliff", 0) != 0) {
            unused.push_back(name);
        }
    }
    ASSERT_GE(unused.size(), 30u);
    const std::string fillTexture = unused.back();
    realPicture(fillTexture, 4);
    // The texture each count's refused paint brings: desertD, or once a paint
    // with it was taken, the next of these.
    std::vector<std::string> refusedTextures = {"desertD"};
    for (std::size_t i = 16; i < 24; ++i) {
        realPicture(unused[i], 4);
        refusedTextures.push_back(unused[i]);
    }
    for (std::size_t i = 0; i < 16; ++i) {
        realPicture(unused[i], i % 3 == 0 ? 8 : 4);
        paints.push_back("terrain.paint\tdisc:" + std::to_string(300 + 500 * (i % 8)) + "," +
                         std::to_string(300 + 600 * (i / 8)) + ",40\t" + unused[i] + "\tnone");
    }
    OpenCore core = opened("editor");
    OpenCore witness = opened("witness");

    const std::string fill = "terrain.fill\t1840,2840\t" + fillTexture;
    const std::string usedPaint = "terrain.paint\tdisc:2600,2100,40\tGrassMediumType22\tnone";
    struct Pattern {
        const char* name;
        Refusal refusal;
        std::vector<std::string> refused;
        std::vector<std::string> atOnce;  // sent with room, before any update
    };
    std::size_t nextPaint = 0;
    std::size_t nextRefused = 0;
    bool grewLater = false;
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers two counts at which a new texture grows the atlas.
    const std::size_t classCounts[] = {15u, 18u};
#else
    const std::size_t classCounts[] = {11u, 15u, 16u, 17u, 18u, 24u, 25u, 31u};
#endif
    for (const std::size_t classes : classCounts) {
        while (core.core->document()->file.terrain.textureClasses.size() < classes) {
            ASSERT_LT(nextPaint, paints.size());
            run(core, {paints[nextPaint]});
            run(witness, {paints[nextPaint]});
            ++nextPaint;
        }
        ASSERT_EQ(core.core->document()->file.terrain.textureClasses.size(), classes);
        ASSERT_LT(nextRefused, refusedTextures.size());
        const std::string paint = "terrain.paint\tdisc:2050,2380,30\t" + refusedTextures[nextRefused] + "\tnone";
        const Pattern patterns[] = {
            {"a paint, the store taking its rows but not its view", Refusal::viewRows, {paint}, {}},
            {"a paint, the store taking no write", Refusal::everyWrite, {paint}, {}},
            {"a paint and a fill in a row", Refusal::viewRows, {paint, fill}, {}},
            {"a fill and a paint in a row, no write taken", Refusal::everyWrite, {fill, paint}, {}},
            {"a paint followed at once by an accepted edit", Refusal::viewRows, {paint}, {usedPaint}},
            {"a move and a paint in one run", Refusal::viewRows, {"map.move\t1\t1500\t1500", paint}, {}},
            {"a delete and a paint in one run", Refusal::viewRows, {"map.delete\t1", paint}, {}},
        };
        for (const Pattern& pattern : patterns) {
            const std::string when = std::to_string(classes) + " classes, " + pattern.name;
            SCOPED_TRACE(when);
            refuseWrites(core.storePath, pattern.refusal);
            refused(core, pattern.refused);
            qor_test::healStoreWrites(core.storePath);
            for (const std::string& line : pattern.atOnce) {
                ASSERT_EQ(core.core->send(line), "") << line;
            }
            core.core->update();
            run(core, {});
            run(witness, pattern.atOnce);
            expectAgreement(core, witness, when);
            expectTheSameHistory(core, witness, when);
        }

        // The store refuses from the update after the paint's own: an atlas
        // that grew still has chunks to store then.
        const std::string when = std::to_string(classes) + " classes, a paint refused after its own update";
        SCOPED_TRACE(when);
        const uint64_t failures = core.core->workFailure().serial;
        ASSERT_EQ(core.core->send(paint), "");
        core.core->update();
        if (core.core->terrainViewSwitching()) {
            grewLater = true;
            fillTheDisk(core);
            EXPECT_GE(qor_test::settleCoreThroughFailures(*core.core), 1);
            EXPECT_GT(core.core->workFailure().serial, failures);
            EXPECT_EQ(core.core->workFailure().error, "error:store_write");
            qor_test::healStoreWrites(core.storePath);
            core.core->update();
        } else {
            // All stored in its own update: taken, in both.
            run(core, {});
            run(witness, {paint});
            ++nextRefused;
        }
        expectAgreement(core, witness, when);
        expectTheSameHistory(core, witness, when);
    }
    EXPECT_TRUE(grewLater) << "no count grew the atlas over later updates";
}

// Through the C interface and its agent, as the app and a script drive the
// core: a first paint and a fill with a new texture that the store refuses
// are answered so, and once there is room neither is in a row, the saved
// file or the history, the map being that of a core given only the paints
// answered as done.
TEST_F(TerrainTakeBack, ThroughTheAgentARefusedNewTextureIsAnsweredSoAndIsNowhereOnceThereIsRoom) {
    if (!makeRealGame("Defcon6")) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    const std::vector<std::string> paints = {"terrain.paint\tdisc:1340,3430,80\tSandMediumType13d\tnone",
                                             "terrain.paint\tdisc:600,3000,80\tDirtMediumType2\tnone",
                                             "terrain.paint\tdisc:4010,2090,200\tSandMediumType7Light\tnone",
                                             "terrain.paint\tdisc:1840,2840,80\tGrassMediumType13Leaves\tnone"};
    for (const char* type : {"SandMediumType13d", "DirtMediumType2", "SandMediumType7Light",
                             "GrassMediumType13Leaves", "desertD", "SandMediumType13"}) {
        realPicture(type, 4);
    }
    OpenCore witness = opened("witness");
    run(witness, paints);

    const std::string storePath = (dir / "editor.sqlite").string();
    ASSERT_EQ(qor_editor_initialize(storePath.c_str()), 1);
    struct Shutdown {
        ~Shutdown() { qor_editor_shutdown(); }
    } shutdown;
    ASSERT_STREQ(qor_editor_send(("game.open\t" + gameFolder.string()).c_str()), "");
    ASSERT_TRUE(qor_test::settleCoreC());
    ASSERT_STREQ(qor_editor_send(("map.open\t" + mapPath).c_str()), "");
    ASSERT_TRUE(qor_test::settleCoreC());
    ASSERT_STREQ(qor_editor_send("agent.start\t0"), "");
    agent_test::Client client(static_cast<uint16_t>(qor_editor_agent_port()));
    for (const std::string& line : paints) {
        ASSERT_EQ(editor_test::askAgent(client, editor_test::waitedCommand(line)).status, "200") << line;
    }
    ASSERT_EQ(differences(storedTerrain(storePath), storedTerrain(witness.storePath)), "");

    const std::string why = "cannot write the store " + storePath + ": the disk is full";
    for (const std::string line : {"terrain.paint\tdisc:2050,2380,30\tdesertD\tnone",
                                   "terrain.fill\t1840,2840\tSandMediumType13"}) {
        SCOPED_TRACE(line);
        refuseWrites(storePath, Refusal::viewRows);
        const editor_test::AgentAnswer answer = editor_test::askAgent(client, editor_test::waitedCommand(line));
        EXPECT_EQ(answer.status, "409");
        EXPECT_EQ(answer.body.value("error", ""), "error:store_write");
        EXPECT_EQ(answer.body.value("message", ""), why);
        qor_test::healStoreWrites(storePath);
        const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        while ((std::string(qor_editor_store_failure()) != "" || qor_editor_pending_work() > 0) &&
               std::chrono::steady_clock::now() < deadline) {
            qor_editor_update();
        }
        EXPECT_STREQ(qor_editor_store_failure(), "") << "the store takes writes again";
        EXPECT_EQ(editor_test::storeText(storePath, "SELECT count(*) FROM map_terrain_classes WHERE name IN "
                                                    "('desertD', 'SandMediumType13')"),
                  "0");
        EXPECT_EQ(differences(storedTerrain(storePath), storedTerrain(witness.storePath)), "");
    }

    const std::string savedPath = (dir / "Saved" / "Defcon6.qormap").string();
    const std::string witnessPath = (dir / "Witness" / "Defcon6.qormap").string();
    const editor_test::AgentAnswer save =
        editor_test::askAgent(client, editor_test::waitedCommand("map.save\t" + savedPath));
    ASSERT_EQ(save.status, "200") << save.body.dump();
    run(witness, {"map.save\t" + witnessPath});
    ASSERT_FALSE(qor_test::readFile(savedPath).empty());
    EXPECT_TRUE(qor_test::readFile(savedPath) == qor_test::readFile(witnessPath))
        << "the saved file holds the paints answered as done";
    for (const char* line : {"map.undo", "map.undo", "map.redo", "map.redo"}) {
        EXPECT_EQ(editor_test::askAgent(client, editor_test::waitedCommand(line)).status, "200") << line;
        run(witness, {line});
        EXPECT_EQ(differences(storedTerrain(storePath), storedTerrain(witness.storePath)), "") << "after " << line;
    }
}

}  // namespace
