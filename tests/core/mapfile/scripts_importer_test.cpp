/*
 * Covers the import of .scb script files into an open map, from reading the file to the saved
 * result. A file is built with the fixtures or taken from disk, read into a ScriptsFile, and
 * handed to ScriptsImporter together with an EditedMapTarget that stands for the open map. The
 * importer reads the SidesList through the target and writes a new body back through
 * changeSidesList, which re-parses it so that the map's lists, sides and teams match the bytes.
 * The tests then compare the live map or its saved form with what was expected. Refused imports
 * must leave the bytes as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_folder_conversion.h"
#include "core/mapfile/map_writer.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "core/mapfile/script_import.h"
#include "core/mapfile/script_reader.h"
#include "fixtures/map_builder.h"
#include "fixtures/script_builder.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qor_editor::AsciiText;
using qor_editor::DataChunkWriter;
using qor_editor::DictValue;
using qor_editor::MapFile;
using qor_editor::ScriptListItem;
using qor_editor::ScriptsFile;
using qor_editor::ScriptsFileList;
using qor_editor::ScriptsFileReader;
using qor_editor::ScriptsImporter;
using qor_editor::ScriptsImportResult;
using qor_test::ScbSpec;
using qor_test::StoredList;
using qor_test::StoredScript;

// The open map as the importer sees it, over a map opened for editing the way
// the document holds it: edits go to the SidesList bytes and the name table,
// and saving re-encodes only the SidesList.
class EditedMapTarget : public qor_editor::ScriptsImportTarget {
public:
    // Takes the version of the first SidesList chunk. Without one, version_ stays 0, so a stored
    // version of 0 is raised to 1 to keep it apart from a missing list.
    explicit EditedMapTarget(qor_test::EditedMap& map) : map_(map) {
        for (const auto& span : map.file.chunks) {
            if (span.name == "SidesList") {
                version_ = std::max<uint16_t>(span.version, 1);
                break;
            }
        }
    }

    uint16_t sidesListVersion() const override { return version_; }
    // A view into the stored body, not a copy: changeSidesList replaces that string, after which a
    // view taken earlier must not be used.
    std::string_view sidesListBody() const override { return map_.sidesList; }
    const std::map<uint32_t, std::string>& nameTable() const override { return map_.names.names(); }
    // References into the parsed map, which changeSidesList parses anew, so what the importer sees
    // here follows its own change.
    const std::vector<qor_editor::MapSide>& sides() const override { return map_.file.sides; }
    const std::vector<std::vector<DictValue>>& teams() const override { return map_.file.teams; }

    // Gets the id from the map's table, which takes in a name it does not have yet, and notes the
    // name as one the SidesList uses. Ids in a new body have to come from here, because a script
    // file's own numbers refer to a different table.
    uint32_t sidesListNameId(const std::string& name) override {
        const uint32_t id = map_.names.nameId(name);
        map_.sidesListNames.insert(name);
        return id;
    }
    std::string encodeSidesListDict(const std::vector<DictValue>& dict) override {
        // encodeMapDict is given the name table alone, so the keys are passed through
        // sidesListNameId first to have them noted in sidesListNames too.
        for (const DictValue& entry : dict) {
            sidesListNameId(entry.name);
        }
        return qor_editor::encodeMapDict(map_.names, dict);
    }
    void changeSidesList(std::string body) override {
        // parseSidesList is given a whole file, so the body is wrapped as its single chunk,
        // together with the map's current names, against which the ids in the body are resolved.
        const std::string file =
            qor_editor::SingleChunkFile{}.make(map_.names.names(), "SidesList", version_, body);
        qor_editor::parseSidesList(file, map_.file);
        // Comes last because the file above is built from body, and a moved-from string could no
        // longer be relied on to hold it. Parsing first also means that the stored bytes and the
        // counter change after the new body has been read.
        map_.sidesList = std::move(body);
        ++changes;
    }

    // Counts the writes, so that a test can demand exactly one for a successful import and none
    // for a refused one.
    int changes = 0;

private:
    qor_test::EditedMap& map_;
    uint16_t version_ = 0;
};

qor_test::StoredLine line(const char* chunk, int32_t type, const char* name,
                          std::vector<qor_editor::ScriptParameter> parameters = {}) {
    qor_test::StoredLine out;
    out.chunk = chunk;
    // The std::string makes this a comparison of text; a const char pointer and a literal would be
    // compared by address.
    out.version = std::string(chunk) == "Condition" ? 4 : 2;
    out.type = type;
    out.name = name;
    out.parameters = std::move(parameters);
    return out;
}

// Builds a script with one condition and one action. The action's name can be changed on its own,
// while its type stays 0, which lets a test bring in a name that the map's table lacks.
StoredScript script(std::string name, const char* action = "DEBUG_MESSAGE_BOX") {
    StoredScript out;
    out.name = std::move(name);
    out.comment = "from the file";
    out.orClauses = {qor_test::StoredClause{{line("Condition", 1, "CONDITION_TRUE")}, {}, {}}};
    out.actions = {line("ScriptAction", 0, action, {qor_test::textParameter(5, "imported")})};
    return out;
}

qor_test::StoredGroup group(std::string name, std::vector<StoredScript> scripts) {
    qor_test::StoredGroup out;
    out.name = std::move(name);
    out.scripts = std::move(scripts);
    return out;
}

// Without an owner the teamOwner entry is left out altogether, which differs from an owner of "";
// the importer is expected to accept both as belonging to the neutral side.
std::vector<DictValue> team(const char* name, std::optional<const char*> owner) {
    // teamName stays first, since a later test reads the name as t.at(0).
    std::vector<DictValue> out{{"teamName", AsciiText{name}}};
    if (owner) {
        out.push_back({"teamOwner", AsciiText{*owner}});
    }
    out.push_back({"teamIsSingleton", false});
    return out;
}

// The sample map with scripts of its own: a loose script and a group for
// PlyrUSA, nothing for the neutral side.
std::string sampleMap() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    qor_test::StoredScripts own;
    // Lists stand in the order of the map's sides, so index 0 belongs to the neutral side and
    // index 1 to PlyrUSA.
    own.lists = {StoredList{{}, {}},
                 StoredList{{script("OwnLoose"), group("OwnGroup", {script("OwnInner")})}, {}}};
    spec.sidesChildren = [own](DataChunkWriter& w) { qor_test::writePlayerScriptsList(w, own); };
    return qor_test::buildMap(spec);
}

// Marks a group with a leading slash and does not descend into it, so OwnGroup shows as
// "/OwnGroup" and OwnInner does not show at all.
std::vector<std::string> itemNames(const qor_editor::ScriptList& list) {
    std::vector<std::string> out;
    for (const ScriptListItem& item : list.items) {
        if (const auto* s = std::get_if<qor_editor::Script>(&item)) {
            out.push_back(s->name);
        } else if (const auto* g = std::get_if<qor_editor::ScriptGroup>(&item)) {
            out.push_back("/" + g->name);
        }
    }
    return out;
}

// What a list holds after an import of `imported` into `own`: the new scripts
// first, then the list's loose scripts, the new groups, the list's groups.
std::vector<ScriptListItem> expectedList(const qor_editor::ScriptList& own,
                                         const qor_editor::ScriptList& imported) {
    std::vector<ScriptListItem> out;
    for (const ScriptListItem& item : imported.items) {
        if (std::holds_alternative<qor_editor::Script>(item)) {
            out.push_back(item);
        }
    }
    // Splits the map's list at its first group. If it has none, this is end(): the new groups then
    // come last and the final insert adds nothing.
    auto firstGroup = std::find_if(own.items.begin(), own.items.end(), [](const ScriptListItem& item) {
        return std::holds_alternative<qor_editor::ScriptGroup>(item);
    });
    // With own {OwnLoose, /OwnGroup} and imported {New, /NewGroup}, out holds New and OwnLoose
    // after this step and ends as New, OwnLoose, /NewGroup, /OwnGroup.
    out.insert(out.end(), own.items.begin(), firstGroup);
    for (const ScriptListItem& item : imported.items) {
        if (std::holds_alternative<qor_editor::ScriptGroup>(item)) {
            out.push_back(item);
        }
    }
    out.insert(out.end(), firstGroup, own.items.end());
    return out;
}

MapFile parsed(std::string_view bytes) {
    MapFile out;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a MapFile.
    EXPECT_TRUE(qor_editor::parseMap(bytes, out, error)) << error;
    return out;
}

TEST(ScriptsImporter, SplicesScriptsWithTheMapsNameIdsAndSavesThem) {
    ScbSpec spec;
    spec.scripts.lists = {
        StoredList{{script("New", "NAMED_KILL"), group("NewGroup", {script("NewInner")})}, {}}};
    spec.players = {"PlyrUSA"};
    spec.playerDicts = true;
    spec.teams = {team("teamImported", "PlyrUSA")};
    const std::string scb = qor_test::buildScb(spec);

    qor_test::EditedMap map(sampleMap());
    // The file numbers its names in another order than the map does, so
    // copying the chunks unchanged would point at the wrong names.
    const ScriptsFile file = ScriptsFileReader{}.read(scb);
    // A precondition of the test: were both tables numbered alike, chunks copied without
    // translating their ids would pass as well.
    ASSERT_NE(file.names, map.file.names);
    // Copied before the import, since the target re-parses map.file.
    const qor_editor::ScriptList own = map.file.scripts.lists.at(1);
    const std::size_t ownTeams = map.file.teams.size();

    EditedMapTarget target(map);
    qor_test::TempDir dir;
    const ScriptsImportResult result = ScriptsImporter{}.run(dir.write("picked.scb", scb), "", target);
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.isError);
    // The counts cover top-level items: NewInner lies in NewGroup and is not counted as a second
    // script.
    EXPECT_EQ(result.message, "Imported 1 script and 1 script group for 1 player, 1 team");
    EXPECT_EQ(target.changes, 1);

    const qor_editor::MapScripts fromFile = qor_editor::parseScriptLists(scb);
    // Saved the way the editor saves: the game map inside a .qormap.
    const std::string gameMap = map.save();
    const qor_map::MapContent content = qor_map::EaMapConverter{}.convert({.game = 1, .map = gameMap});
    auto written = qor_map::QorMapWriter{}.write(content);
    ASSERT_TRUE(std::holds_alternative<std::string>(written));
    auto read =
        qor_map::QorMapReader{}.read(std::get<std::string>(std::move(written)), qor_map::ReadLimits{});
    ASSERT_TRUE(std::holds_alternative<qor_map::MapContent>(read));
    const qor_map::Bytes& stored = std::get<qor_map::MapContent>(read).chunks.bytes;
    const MapFile fromQormap = parsed(std::string(stored.begin(), stored.end()));

    // The live map, the saved game map and the one taken back out of the .qormap must agree, so a
    // loss at one of these stages would show.
    for (const MapFile& reading : {map.file, parsed(gameMap), fromQormap}) {
        ASSERT_EQ(reading.scripts.lists.size(), 2u);
        EXPECT_EQ(reading.scripts.lists[1].items, expectedList(own, fromFile.lists.at(0)));
        EXPECT_EQ(itemNames(reading.scripts.lists[1]),
                  (std::vector<std::string>{"New", "OwnLoose", "/NewGroup", "/OwnGroup"}));
        EXPECT_TRUE(reading.scripts.lists[0].items.empty());
        EXPECT_TRUE(reading.scripts.notes.empty());
        ASSERT_EQ(reading.teams.size(), ownTeams + 1);
        EXPECT_EQ(reading.teams.back(), spec.teams[0]);
    }
    // NAMED_KILL was new to the map's table; the saved file names it.
    const MapFile saved = parsed(map.save());
    EXPECT_TRUE(std::any_of(saved.names.begin(), saved.names.end(),
                            [](const auto& entry) { return entry.second == "NAMED_KILL"; }));
    // Confirms that the sample map lacks the name to begin with; otherwise finding it in the saved
    // map would prove nothing.
    const MapFile original = parsed(sampleMap());
    EXPECT_FALSE(std::any_of(original.names.begin(), original.names.end(),
                             [](const auto& entry) { return entry.second == "NAMED_KILL"; }));
}

TEST(ScriptsImporter, TwiceAddsScriptsTwiceAndTeamsOnce) {
    ScbSpec spec;
    spec.scripts.lists = {StoredList{{script("Again")}, {}}};
    spec.players = {""};
    spec.teams = {team("teamAgain", std::nullopt)};
    // The same value is imported twice below. Scripts are added again even under a name already in
    // the list, while a team is skipped when the map has its name.
    const ScriptsFile file = ScriptsFileReader{}.read(qor_test::buildScb(spec));
    qor_test::EditedMap map(sampleMap());
    EditedMapTarget target(map);
    EXPECT_EQ(ScriptsImporter{}.importFile(file, "", target).message,
              "Imported 1 script and 0 script groups for 1 player, 1 team");
    const ScriptsImportResult second = ScriptsImporter{}.importFile(file, "", target);
    EXPECT_TRUE(second.changed);
    EXPECT_EQ(second.message,
              "Imported 1 script and 0 script groups for 1 player, 0 teams (1 team skipped: the map has them "
              "already)");
    const MapFile saved = parsed(map.save());
    EXPECT_EQ(itemNames(saved.scripts.lists.at(0)), (std::vector<std::string>{"Again", "Again"}));
    EXPECT_EQ(std::count_if(saved.teams.begin(), saved.teams.end(),
                            [](const auto& t) { return t.at(0).text() == "teamAgain"; }),
              1);
}

// Every outcome of one import into the sample map (sides "" and "PlyrUSA",
// teams "team" and "teamPlyrUSA").
TEST(ScriptsImporter, OutcomesAndMessages) {
    const StoredList one{{script("S")}, {}};
    const StoredList empty{{}, {}};
    // Filled in by hand rather than read: one exported object is enough for a refusal, even though
    // the script list is empty.
    ScriptsFile exported;
    exported.objectCount = 1;
    exported.lists = {ScriptsFileList{}};

    struct Row {
        const char* name;
        ScbSpec spec;
        std::string player;
        bool changed;
        bool isError;
        std::string message;
        const ScriptsFile* file = nullptr;
    };
    // Some rows fix rules that are easy to miss. The player argument counts for a selection and is
    // ignored for two lists, even when it names nobody in the map. An empty list is passed over
    // without its player being required, so Ghost does no harm there, but with a script in the
    // list Ghost is an error. A team with an unknown owner stops the scripts too. Of the twins the
    // first is added and the second then skipped, though the map had neither at the start.
    const Row rows[] = {
        {"a selection without a player",
         {.scripts = {.lists = {one}}, .players = {"**SELECTION**"}},
         "",
         false,
         true,
         "scripts.import: the file holds a selection of scripts; name the player to give them to "
         "(scripts.import\t<file>\t<player>)"},
        {"a selection given to a player",
         {.scripts = {.lists = {one}}, .players = {"**SELECTION**"}},
         "PlyrUSA",
         true,
         false,
         "Imported 1 script and 0 script groups for 1 player, 0 teams"},
        {"a named player is ignored for two lists",
         {.scripts = {.lists = {one, one}}, .players = {"PlyrUSA", ""}},
         "Nobody",
         true,
         false,
         "Imported 2 scripts and 0 script groups for 2 players, 0 teams"},
        {"empty lists are passed over",
         {.scripts = {.lists = {empty, one}}, .players = {"Ghost", "PlyrUSA"}},
         "",
         true,
         false,
         "Imported 1 script and 0 script groups for 1 player, 0 teams"},
        {"one script, one group, one team",
         {.scripts = {.lists = {StoredList{{script("S"), group("G", {})}, {}}}},
          .players = {"PlyrUSA"},
          .teams = {team("teamNew", "PlyrUSA")}},
         "",
         true,
         false,
         "Imported 1 script and 1 script group for 1 player, 1 team"},
        {"only a team the map has",
         {.scripts = {.lists = {empty}}, .players = {"PlyrUSA"}, .teams = {team("teamPlyrUSA", "PlyrUSA")}},
         "",
         false,
         false,
         "scripts.import: nothing to import (1 team the map has already)"},
        {"nothing at all", {.players = {}}, "", false, false, "scripts.import: nothing to import"},
        {"more lists than players",
         {.scripts = {.lists = {one, one, one}}, .players = {"PlyrUSA", ""}},
         "",
         false,
         true,
         "scripts.import: the file has 3 script lists but names 2 players"},
        {"an unknown player",
         {.scripts = {.lists = {one}}, .players = {"Ghost"}},
         "",
         false,
         true,
         "scripts.import: the map has no player \"Ghost\" for the file's scripts"},
        {"a team of an unknown owner refuses all",
         {.scripts = {.lists = {one}}, .players = {"PlyrUSA"}, .teams = {team("teamGhost", "Ghost")}},
         "",
         false,
         true,
         "scripts.import: the team \"teamGhost\" belongs to the player \"Ghost\", which the map does not "
         "have"},
        {"a team without an owner fits the neutral side",
         {.scripts = {.lists = {empty}}, .players = {"PlyrUSA"}, .teams = {team("teamLoose", std::nullopt)}},
         "",
         true,
         false,
         "Imported 0 scripts and 0 script groups for 0 players, 1 team"},
        {"a second team of one name is skipped",
         {.players = {}, .teams = {team("teamTwin", ""), team("teamTwin", "")}},
         "",
         true,
         false,
         "Imported 0 scripts and 0 script groups for 0 players, 1 team (1 team skipped: the map has them "
         "already)"},
        {"objects exported with the scripts",
         {},
         "",
         false,
         true,
         "scripts.import: the file has 1 object, 0 polygon triggers and 0 waypoint links exported with its "
         "scripts; importing those is not supported yet",
         &exported},
    };
    for (const Row& row : rows) {
        // A fresh map for each row, so that teams and scripts added by one row cannot alter the
        // next.
        qor_test::EditedMap map(sampleMap());
        const std::string before = map.sidesList;
        EditedMapTarget target(map);
        const ScriptsFile file =
            row.file ? *row.file : ScriptsFileReader{}.read(qor_test::buildScb(row.spec));
        const ScriptsImportResult result = ScriptsImporter{}.importFile(file, row.player, target);
        EXPECT_EQ(result.message, row.message) << row.name;
        EXPECT_EQ(result.changed, row.changed) << row.name;
        EXPECT_EQ(result.isError, row.isError) << row.name;
        EXPECT_EQ(target.changes, row.changed ? 1 : 0) << row.name;
        if (!row.changed) {
            EXPECT_EQ(map.sidesList, before) << row.name;
        }
    }
}

TEST(ScriptsImporter, SelectionGoesToTheNamedPlayer) {
    ScbSpec spec;
    spec.scripts.lists = {StoredList{{script("Picked")}, {}}};
    spec.players = {"**SELECTION**"};
    qor_test::EditedMap map(sampleMap());
    EditedMapTarget target(map);
    ScriptsImporter{}.importFile(ScriptsFileReader{}.read(qor_test::buildScb(spec)), "PlyrUSA", target);
    // List 1 is PlyrUSA's; the selection goes ahead of its loose script, with the placeholder
    // player name replaced by the one given in the call.
    EXPECT_EQ(itemNames(parsed(map.save()).scripts.lists.at(1)),
              (std::vector<std::string>{"Picked", "OwnLoose", "/OwnGroup"}));
}

TEST(ScriptsImporter, MapWithoutSidesList) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // With no SidesList chunk the target reports version 0. The message must name that cause, not
    // a missing player.
    spec.withSides = false;
    qor_test::EditedMap map(qor_test::buildMap(spec));
    EditedMapTarget target(map);
    ScbSpec scb;
    scb.scripts.lists = {StoredList{{script("S")}, {}}};
    scb.players = {""};
    const ScriptsImportResult result =
        ScriptsImporter{}.importFile(ScriptsFileReader{}.read(qor_test::buildScb(scb)), "", target);
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.message, "scripts.import: the map has no players (no SidesList)");
}

TEST(ScriptsImporter, SplicingFailureLeavesTheSidesList) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();  // a SidesList without scripts
    qor_test::EditedMap map(qor_test::buildMap(spec));
    const std::string before = map.sidesList;
    EditedMapTarget target(map);
    ScbSpec scb;
    scb.scripts.lists = {StoredList{{script("S")}, {}}};
    // The neutral player exists in this map, so the check of players passes and the failure arises
    // later, where the scripts would be inserted.
    scb.players = {""};
    const ScriptsImportResult result =
        ScriptsImporter{}.importFile(ScriptsFileReader{}.read(qor_test::buildScb(scb)), "", target);
    EXPECT_TRUE(result.isError);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.message, "scripts.import: the SidesList has no PlayerScriptsList");
    EXPECT_EQ(map.sidesList, before);
    EXPECT_EQ(target.changes, 0);
}

TEST(ScriptsFileReader, ReadsWhatTheFileExported) {
    DataChunkWriter writer;
    qor_test::StoredScripts scripts;
    scripts.lists = {StoredList{{script("A"), group("G", {}), script("B")}, {}}};
    qor_test::writePlayerScriptsList(writer, scripts);
    writer.openChunk("ScriptsPlayers", 1);  // before version 2: no dictionary flag
    writer.writeInt(1);
    writer.writeAsciiString("PlyrUSA");
    writer.closeChunk();
    writer.openChunk("ScriptTeams", 1);
    writer.writeDict(team("t1", "PlyrUSA"));
    writer.writeDict(team("t2", std::nullopt));
    writer.closeChunk();
    writer.openChunk("ObjectsList", 3);
    // Counting goes by chunk name: of these three children two are called Object, so objectCount
    // is 2.
    for (const char* name : {"Object", "Other", "Object"}) {
        writer.openChunk(name, 3);
        writer.writeInt(0);
        writer.closeChunk();
    }
    writer.closeChunk();
    writer.openChunk("PolygonTriggers", 4);
    writer.writeInt(-2);
    writer.closeChunk();
    writer.openChunk("WaypointsList", 1);
    writer.writeInt(3);
    writer.closeChunk();
    // An unknown chunk at the top level is passed over, unlike one inside PlayerScriptsList, which
    // the next test expects to be refused.
    writer.openChunk("SomethingElse", 1);
    writer.writeInt(9);
    writer.closeChunk();

    const ScriptsFile file = ScriptsFileReader{}.read(writer.file());
    ASSERT_EQ(file.lists.size(), 1u);
    // The reader sorts a list's children by kind: A and B go to scripts, G to groups, although G
    // was stored between them.
    EXPECT_EQ(file.lists[0].scripts.size(), 2u);
    EXPECT_EQ(file.lists[0].groups.size(), 1u);
    EXPECT_EQ(file.players, (std::vector<std::string>{"PlyrUSA"}));
    ASSERT_EQ(file.teams.size(), 2u);
    EXPECT_EQ(file.teams[1], team("t2", std::nullopt));
    EXPECT_EQ(file.objectCount, 2u);
    EXPECT_EQ(file.polygonTriggerCount, 0u);
    EXPECT_EQ(file.waypointLinkCount, 3u);
    // Raw chunks, header included: the first script is the list's first child.
    EXPECT_EQ(qor_editor::chunk_bytes::getU32(file.lists[0].scripts[0], 0),
              std::find_if(file.names.begin(), file.names.end(), [](const auto& e) {
                  return e.second == "Script";
              })->first);
}

TEST(ScriptsImporter, FilesThatAreNotReadAsScripts) {
    qor_test::TempDir dir;
    std::string implausible;
    qor_test::StoredScripts stray;
    // The two files differ in depth: this chunk lies beside the script lists, while the one in
    // strayItem lies inside a list, and the messages expected below differ accordingly.
    stray.extraChunks = {qor_test::StoredChunk{"Bogus", 1, "x"}};
    qor_test::StoredScripts strayItem;
    strayItem.lists = {StoredList{{qor_test::StoredChunk{"Odd", 1, ""}}, {}}};
    {
        DataChunkWriter writer;
        writer.openChunk("ScriptsPlayers", 2);
        // From version 2 on a flag precedes the count, so this writes a flag of 0 and then 1000
        // players without any names.
        writer.writeInt(0);
        writer.writeInt(1000);
        writer.closeChunk();
        implausible = writer.file();
    }

    // Opening a FIFO for reading normally blocks until a writer turns up, so the reader has to
    // reject it by file type, or this test would hang.
    const fs::path fifo = dir / "pipe.scb";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir.write("huge.scb", "CkMp");
    // One byte over the cap, and starting with the CkMp header, so that size and not content is
    // the reason for the refusal.
    fs::resize_file(huge, qor_editor::kMaxScriptFileBytes + 1);
    const fs::path folder = dir / "folder.scb";
    fs::create_directories(folder);

    struct Row {
        const char* name;
        fs::path path;
        std::string message;
    };
    const Row rows[] = {
        {"missing", dir / "absent.scb", "scripts.import: cannot read " + (dir / "absent.scb").string()},
        {"a FIFO", fifo, "scripts.import: cannot read " + fifo.string() + ": not a regular file"},
        {"a folder", folder, "scripts.import: cannot read " + folder.string() + ": not a regular file"},
        {"over the size cap", huge,
         "scripts.import: cannot read " + huge.string() + ": larger than 67108864 bytes"},
        {"not a chunk file", dir.write("text.scb", "hello, world"),
         "scripts.import: " + (dir / "text.scb").string() +
             " is not a script file that can be read (not a chunk file (no CkMp header))"},
        {"a stray chunk in the scripts", dir.write("stray.scb", qor_test::scriptListsFile(stray)),
         "scripts.import: " + (dir / "stray.scb").string() +
             " is not a script file that can be read (PlayerScriptsList holds a chunk \"Bogus\")"},
        {"a stray chunk in a list", dir.write("item.scb", qor_test::scriptListsFile(strayItem)),
         "scripts.import: " + (dir / "item.scb").string() +
             " is not a script file that can be read (a script list holds a chunk \"Odd\")"},
        {"an implausible player count", dir.write("players.scb", implausible),
         "scripts.import: " + (dir / "players.scb").string() +
             " is not a script file that can be read (implausible player count)"},
    };
    for (const Row& row : rows) {
        qor_test::EditedMap map(sampleMap());
        const std::string before = map.sidesList;
        EditedMapTarget target(map);
        const ScriptsImportResult result = ScriptsImporter{}.run(row.path, "", target);
        EXPECT_TRUE(result.isError) << row.name;
        EXPECT_FALSE(result.changed) << row.name;
        EXPECT_EQ(result.message, row.message) << row.name;
        EXPECT_EQ(map.sidesList, before) << row.name;
    }
}

// --- real files -------------------------------------------------------------

std::string realFile(const fs::path& path) {
    std::error_code ec;
    // The error_code overloads report failure without throwing. If file_size fails it returns the
    // largest value, which counts as too big and gives an empty string as well.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > (64u << 20)) {
        return {};
    }
    return qor_test::readFile(path);
}

// A side without playerName counts as "", the same key that a team without an owner gets further
// down.
std::string playerOf(const qor_editor::MapSide& side) {
    const DictValue* value = qor_editor::findDictValue(side.properties, "playerName");
    return value ? std::string(value->text()) : std::string();
}

// The real scripts of the players a real map has import into it: every list
// of those players lands at its side with the map's own scripts kept, and the
// saved map reads back the same.
TEST(ScriptsImporter, RealScriptFilesImportIntoRealMaps) {
    const fs::path root = qor_test::realDataDir();
    const fs::path mapPath = root / "maps" / "[RANK] Arctic Lagoon ZH v2" / "[RANK] Arctic Lagoon ZH v2.map";
    if (root.empty() || !fs::is_directory(root / "scb") || !fs::is_regular_file(mapPath)) {
        GTEST_SKIP()
            << "the real script files or the real skirmish map are not in the shared real data folder";
    }
    const std::string mapBytes = realFile(mapPath);
    for (const char* name : {"MultiplayerScripts.scb", "SkirmishScripts.scb"}) {
        SCOPED_TRACE(name);
        const std::string scb = realFile(root / "scb" / name);
        ASSERT_FALSE(scb.empty());
        qor_test::EditedMap map(mapBytes);
        EditedMapTarget target(map);
        std::map<std::string, std::size_t> sideOf;
        for (std::size_t i = 0; i < map.file.sides.size(); ++i) {
            sideOf.emplace(playerOf(map.file.sides[i]), i);
        }

        ScriptsFile file = ScriptsFileReader{}.read(scb);
        const qor_editor::MapScripts fromFile = qor_editor::parseScriptLists(scb);
        // The two readings are used with the same index k further down, so they must have equally
        // many lists.
        ASSERT_EQ(fromFile.lists.size(), file.lists.size());
        // Leave out what belongs to players this map lacks (the boss generals).
        std::size_t scripts = 0;
        std::size_t groups = 0;
        std::map<std::size_t, std::size_t> listOfSide;
        for (std::size_t k = 0; k < file.lists.size(); ++k) {
            if (sideOf.count(file.players.at(k)) == 0) {
                // Emptied, not erased, so that the lists keep their pairing with file.players by
                // index; the importer passes over empty lists.
                file.lists[k] = {};
            } else if (!file.lists[k].scripts.empty() || !file.lists[k].groups.empty()) {
                // A list that is empty in the file gets no entry, and its side is later expected
                // to be unchanged.
                listOfSide[sideOf[file.players[k]]] = k;
                scripts += file.lists[k].scripts.size();
                groups += file.lists[k].groups.size();
            }
        }
        std::set<std::string> teamNames;
        for (const auto& t : map.file.teams) {
            const DictValue* teamName = qor_editor::findDictValue(t, "teamName");
            teamNames.insert(teamName ? std::string(teamName->text()) : std::string());
        }
        std::vector<std::vector<DictValue>> kept;
        std::size_t newTeams = 0;
        for (const auto& t : file.teams) {
            const DictValue* owner = qor_editor::findDictValue(t, "teamOwner");
            // One team with an unknown owner would refuse the whole import, so such teams are left
            // out; no owner means the side "".
            if (sideOf.count(owner ? std::string(owner->text()) : std::string()) != 0) {
                kept.push_back(t);
                const DictValue* teamName = qor_editor::findDictValue(t, "teamName");
                // insert reports true for a name seen for the first time, so a team the map
                // already has, or a second one of the same name in the file, is not counted as
                // new.
                newTeams += teamNames.insert(teamName ? std::string(teamName->text()) : "").second ? 1 : 0;
            }
        }
        file.teams = kept;
        ASSERT_GT(scripts, 0u);

        const MapFile opened = map.file;
        const ScriptsImportResult result = ScriptsImporter{}.importFile(file, "", target);
        ASSERT_TRUE(result.changed) << result.message;
        // rfind from position 0 tests for a prefix. It stops at "script", which fits both the
        // singular and the plural.
        EXPECT_EQ(result.message.rfind("Imported " + std::to_string(scripts) + " script", 0), 0u)
            << result.message;

        const MapFile saved = parsed(map.save());
        for (const MapFile* reading : {static_cast<const MapFile*>(&map.file), &saved}) {
            ASSERT_EQ(reading->scripts.lists.size(), opened.scripts.lists.size());
            for (std::size_t side = 0; side < opened.scripts.lists.size(); ++side) {
                const auto found = listOfSide.find(side);
                if (found == listOfSide.end()) {
                    EXPECT_EQ(reading->scripts.lists[side], opened.scripts.lists[side]) << "side " << side;
                } else {
                    EXPECT_EQ(reading->scripts.lists[side].items,
                              expectedList(opened.scripts.lists[side], fromFile.lists[found->second]))
                        << "side " << side;
                }
            }
            EXPECT_EQ(reading->teams.size(), opened.teams.size() + newTeams);
            EXPECT_EQ(reading->sides, opened.sides);
        }
        // Terrain and objects lie outside the SidesList, so they must come through saving as they
        // were.
        EXPECT_EQ(saved.terrain, opened.terrain);
        EXPECT_EQ(saved.objects, opened.objects);
        (void)groups;
    }
}

}  // namespace
