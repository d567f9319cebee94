/*
 * Checks the two steps that bring scripts from one map into another: rewriting a chunk's name ids
 * for the target's name table, and inserting the translated chunks and teams into a SidesList
 * body. Source chunks come from the test writers, each with its own name table. The results are
 * read back through the script and map readers, or compared byte by byte where offsets matter.
 * Chunks must be translated before the splice, and the splicer must get the name table as it
 * stands afterwards, since translation can add names to it.
 */
#include "core/mapfile/script_splice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_writer.h"
#include "core/mapfile/script_reader.h"
#include "fixtures/map_builder.h"
#include "fixtures/script_builder.h"

namespace {

using qor_editor::ChunkError;
using qor_editor::DataChunkReader;
using qor_editor::DataChunkWriter;
using qor_editor::MapNameTable;
using qor_editor::MapScripts;
using qor_editor::ScriptChunkTranslator;
using qor_editor::SidesListInsertion;
using qor_editor::SidesListSplicer;
using qor_editor::SingleChunkFile;
namespace bytes = qor_editor::chunk_bytes;

// One chunk as stored in a file of its own, with that file's name table.
struct SourceChunk {
    // The ids inside raw have meaning only together with this table, so the two travel as a pair.
    std::map<uint32_t, std::string> names;
    // Header and body: a 4-byte name id, a 2-byte version and a 4-byte body size, then the body.
    std::string raw;
};

// Runs write on a fresh writer and cuts the first chunk out of the finished file, so ids are
// numbered independently of any other chunk's.
template <class Write>
SourceChunk sourceChunk(Write write) {
    DataChunkWriter writer;
    write(writer);
    const std::string file = writer.file();
    DataChunkReader reader(file);
    DataChunkReader::Chunk chunk;
    EXPECT_TRUE(reader.openChunk(chunk));
    // chunk.start points at the body, so the cut begins 10 bytes earlier to include the header. A
    // body from 50 to 80 gives 40 bytes starting at 40.
    return {reader.names(), file.substr(chunk.start - 10, chunk.end - chunk.start + 10)};
}

// A target table whose ids differ from the source's: other names come first.
struct Target {
    MapNameTable table;
    Target() {
        // Names registered up front take the first ids. Without them source and target could
        // number their names alike, and a translator that changed nothing would pass.
        for (const char* name : {"teamName", "teamOwner", "playerName", "Zeta", "Eta", "Theta", "Iota"}) {
            table.nameId(name);
        }
    }
    // The returned function refers to this Target's table, so the Target must outlive the
    // translator using it. Names asked for during translation are added to that table.
    ScriptChunkTranslator::TargetId function() {
        return [this](const std::string& name) { return table.nameId(name); };
    }
};

// Reads one Script or ScriptGroup chunk through the script reader.
MapScripts readLone(std::map<uint32_t, std::string> names, std::string_view chunk) {
    // The wrapper needs two more names, added to the by-value copy under ids that must not be
    // taken in the table passed in.
    names[900] = "ScriptList";
    names[901] = "PlayerScriptsList";
    std::string list;
    // A hand-written ScriptList header, in the order id, version, body size, with the given chunk
    // as its whole body.
    bytes::putU32(list, 900);
    bytes::putU16(list, 1);
    bytes::putU32(list, static_cast<uint32_t>(chunk.size()));
    list.append(chunk);
    return qor_editor::parseScriptLists(SingleChunkFile{}.make(names, "PlayerScriptsList", 1, list));
}

// A script with one condition and one action, so translation has to descend into nested chunks.
// lowByte goes into the low 8 bits of the condition's name key, the part that is not a name id.
qor_test::StoredScript scriptOf(uint16_t version, uint16_t conditionVersion, uint8_t lowByte = 0) {
    qor_test::StoredScript script;
    script.version = version;
    script.name = "Imported";
    script.comment = "a comment";
    // Stored from script version 2 on; a version 1 script reads back with a delay of 0.
    script.delaySeconds = 7;
    qor_test::StoredLine condition;
    condition.chunk = "Condition";
    condition.version = conditionVersion;
    condition.type = 1;
    condition.name = "CONDITION_TRUE";
    condition.keyLowByte = lowByte;
    script.orClauses = {qor_test::StoredClause{{condition}, {}, {}}};
    qor_test::StoredLine action;
    action.type = 0;
    action.name = "DEBUG_MESSAGE_BOX";
    action.parameters = {qor_test::textParameter(5, "hello")};
    script.actions = {action};
    return script;
}

TEST(ScriptChunkTranslator, RewritesIdsAndKeepsTheScriptReadable) {
    for (const uint16_t version : {uint16_t{1}, uint16_t{2}}) {
        SCOPED_TRACE("script version " + std::to_string(version));
        const SourceChunk source = sourceChunk(
            [&](DataChunkWriter& w) { qor_test::writeStoredScript(w, scriptOf(version, 4, 0x5A)); });
        Target target;
        const std::string out = ScriptChunkTranslator(source.names, target.function()).translate(source.raw);
        // Ids have a fixed width, so translation replaces bytes in place and no size field has to
        // change.
        ASSERT_EQ(out.size(), source.raw.size());
        EXPECT_NE(out, source.raw);
        EXPECT_EQ(bytes::getU32(out, 0), *target.table.find("Script"));
        const MapScripts before = readLone(source.names, source.raw);
        const MapScripts after = readLone(target.table.names(), out);
        ASSERT_EQ(after.lists.size(), 1u);
        // Each side is read with its own name table, so equality means every id still leads to the
        // same name.
        EXPECT_EQ(after, before);
        const auto& script = std::get<qor_editor::Script>(after.lists[0].items.at(0));
        EXPECT_EQ(script.delaySeconds, version >= 2 ? 7 : 0);
        EXPECT_TRUE(script.readErrors.empty()) << script.readErrors;
    }
    for (const uint16_t version : {uint16_t{1}, uint16_t{2}}) {
        SCOPED_TRACE("group version " + std::to_string(version));
        qor_test::StoredGroup group;
        group.version = version;
        group.subroutine = true;
        // Mixes script and condition versions inside one group, so the translator has to judge
        // each nested chunk by its own version.
        group.scripts = {scriptOf(2, 4), scriptOf(1, 3)};
        const SourceChunk source =
            sourceChunk([&](DataChunkWriter& w) { qor_test::writeStoredGroup(w, group); });
        Target target;
        const std::string out = ScriptChunkTranslator(source.names, target.function()).translate(source.raw);
        EXPECT_EQ(readLone(target.table.names(), out), readLone(source.names, source.raw));
        const MapScripts translated = readLone(target.table.names(), out);
        const auto& read = std::get<qor_editor::ScriptGroup>(translated.lists.at(0).items.at(0));
        EXPECT_EQ(read.scripts.size(), 2u);
        // The flag was set for both versions, but a version 1 group does not carry it and reads
        // back as false.
        EXPECT_EQ(read.subroutine, version >= 2);
    }
    // Version 2 carries the 4-byte delay before its children.
    const SourceChunk v1 =
        sourceChunk([](DataChunkWriter& w) { qor_test::writeStoredScript(w, scriptOf(1, 4)); });
    const SourceChunk v2 =
        sourceChunk([](DataChunkWriter& w) { qor_test::writeStoredScript(w, scriptOf(2, 4)); });
    EXPECT_EQ(v2.raw.size(), v1.raw.size() + 4);
}

// A condition line holds a name key from version 4 on. In version 3 the header id is the one thing
// to rewrite, and touching the bytes where a key would sit would damage the line's data.
TEST(ScriptChunkTranslator, ConditionKeysFromVersionFour) {
    auto conditionChunk = [](uint16_t version) {
        qor_test::StoredLine line;
        line.chunk = "Condition";
        line.version = version;
        line.type = 3;
        line.name = "Iota";
        line.keyLowByte = 0x5A;
        return sourceChunk([&](DataChunkWriter& w) { qor_test::writeStoredLine(w, line); });
    };
    Target target;
    const SourceChunk old = conditionChunk(3);
    const std::string oldOut = ScriptChunkTranslator(old.names, target.function()).translate(old.raw);
    EXPECT_EQ(bytes::getU32(oldOut, 0), *target.table.find("Condition"));
    EXPECT_EQ(oldOut.substr(4), old.raw.substr(4));

    const SourceChunk keyed = conditionChunk(4);
    const std::string out = ScriptChunkTranslator(keyed.names, target.function()).translate(keyed.raw);
    // The key follows the 10-byte header and the 4-byte type. It holds the name id shifted left by
    // 8 with a separate low byte: id 7 with low byte 0x5A is 0x75A.
    const uint32_t sourceKey = bytes::getU32(keyed.raw, 14);
    const uint32_t key = bytes::getU32(out, 14);
    EXPECT_EQ(keyed.names.at(sourceKey >> 8), "Iota");
    EXPECT_EQ(key >> 8, *target.table.find("Iota"));
    // Makes sure the two tables number the name differently; otherwise the check above would prove
    // nothing.
    EXPECT_NE(key >> 8, sourceKey >> 8);
    EXPECT_EQ(key & 0xFF, 0x5Au);
    // Apart from the header id and the key, every byte must survive: version and size, then the
    // type, then everything after the key.
    EXPECT_EQ(out.substr(0, 10).substr(4), keyed.raw.substr(4, 6));
    EXPECT_EQ(out.substr(10, 4), keyed.raw.substr(10, 4));
    EXPECT_EQ(out.substr(18), keyed.raw.substr(18));
}

TEST(ScriptChunkTranslator, RefusesBytesThatDoNotFit) {
    const SourceChunk script =
        sourceChunk([](DataChunkWriter& w) { qor_test::writeStoredScript(w, scriptOf(2, 4)); });
    qor_test::StoredScript cut = scriptOf(2, 4);
    // Cuts the script's own fields short while its chunk header stays consistent, so the error
    // comes from reading a field and not from the size check.
    cut.cutTo = 5;
    const SourceChunk shortScript =
        sourceChunk([&](DataChunkWriter& w) { qor_test::writeStoredScript(w, cut); });

    std::string pastParent = script.raw;
    std::string sizeField;
    // The size field sits at offset 6. One more than the real size makes the body claim a byte the
    // input does not have.
    bytes::putU32(sizeField, bytes::getU32(script.raw, 6) + 1);
    pastParent.replace(6, 4, sizeField);

    std::string unknown = script.raw;
    std::string bogusId;
    // An id that the source name table does not contain.
    bytes::putU32(bogusId, 777);
    unknown.replace(0, 4, bogusId);

    struct Row {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Row rows[] = {
        {"body one byte past the end", pastParent, "chunk Script runs past its parent"},
        {"two bytes after the chunk", script.raw + "xy", "2 bytes after the chunk"},
        {"unknown chunk id", unknown, "unknown name id 777"},
        {"header cut short", script.raw.substr(0, 6), "a chunk header past the end"},
        {"script fields cut short", shortScript.raw, "a read past the end of its chunk"},
    };
    for (const Row& row : rows) {
        Target target;
        // The shortened script was written to its own file, so its ids belong to its own table;
        // the other rows are all made from script.
        const std::map<uint32_t, std::string>& names =
            row.bytes == shortScript.raw ? shortScript.names : script.names;
        try {
            ScriptChunkTranslator(names, target.function()).translate(row.bytes);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const ChunkError& error) {
            EXPECT_EQ(error.what(), row.message) << row.name;
        }
    }

    // A target id beyond the 24 bits of a line's name key is refused, not cut.
    const std::map<uint32_t, std::string>& names = script.names;
    // A key has 24 bits for the id. 1 << 24 needs 25, and shifting it left by 8 in 32 bits would
    // leave 0, a key for a different name.
    ScriptChunkTranslator wide(names, [](const std::string& name) {
        return name == "CONDITION_TRUE" ? uint32_t{1} << 24 : uint32_t{5};
    });
    EXPECT_THROW(wide.translate(script.raw), ChunkError);
}

// --- splicing ---------------------------------------------------------------

struct SplicedMap {
    qor_editor::MapFile file;
    // The SidesList content without its 10-byte header, which is the form the splicer takes and
    // returns.
    std::string body;
    uint16_t version = 0;
};

SplicedMap sidesListOf(const qor_test::MapSpec& spec) {
    SplicedMap out;
    std::string error;
    EXPECT_TRUE(qor_editor::parseMap(qor_test::buildMap(spec), out.file, error)) << error;
    for (const auto& span : out.file.chunks) {
        if (span.name == "SidesList") {
            // Here span.start is the header's position, unlike the reader's chunk.start in
            // sourceChunk, so the 10 bytes are skipped forward.
            out.body = out.file.bytes.substr(span.start + 10, span.end - span.start - 10);
            out.version = span.version;
        }
    }
    return out;
}

qor_test::MapSpec specWithLists(std::vector<qor_test::StoredList> lists) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    qor_test::StoredScripts scripts;
    scripts.lists = std::move(lists);
    // The callback runs later, when the map is built, so it captures the scripts by value; a
    // reference would outlive this function's local.
    spec.sidesChildren = [scripts](DataChunkWriter& w) { qor_test::writePlayerScriptsList(w, scripts); };
    return spec;
}

qor_test::StoredScript named(std::string name) {
    qor_test::StoredScript script = scriptOf(2, 4);
    script.name = std::move(name);
    return script;
}

qor_test::StoredGroup group(std::string name, std::vector<qor_test::StoredScript> scripts = {}) {
    qor_test::StoredGroup out;
    out.name = std::move(name);
    out.scripts = std::move(scripts);
    return out;
}

// The item names of one side's list, groups marked with a slash.
std::vector<std::string> itemNames(const qor_editor::MapFile& map, std::size_t side) {
    std::vector<std::string> out;
    for (const auto& item : map.scripts.lists.at(side).items) {
        if (const auto* script = std::get_if<qor_editor::Script>(&item)) {
            out.push_back(script->name);
        } else if (const auto* g = std::get_if<qor_editor::ScriptGroup>(&item)) {
            out.push_back("/" + g->name);
        }
    }
    return out;
}

// Chunks translated into the map's table, as the import makes them.
struct Translated {
    // Starts as a copy of the map's names, so ids already used in the map's bytes stay valid and
    // new names are added beside them.
    MapNameTable table;
    std::string chunk(const qor_test::StoredListItem& item) {
        const SourceChunk source = sourceChunk([&](DataChunkWriter& w) {
            if (const auto* script = std::get_if<qor_test::StoredScript>(&item)) {
                qor_test::writeStoredScript(w, *script);
            } else {
                qor_test::writeStoredGroup(w, std::get<qor_test::StoredGroup>(item));
            }
        });
        return ScriptChunkTranslator(source.names, [this](const std::string& n) { return table.nameId(n); })
            .translate(source.raw);
    }
    std::string team(const std::vector<qor_editor::DictValue>& dict) {
        // Registers the keys first, so the table already has an id for each when the dict is
        // encoded.
        for (const auto& entry : dict) {
            table.nameId(entry.name);
        }
        return qor_editor::encodeMapDict(table, dict);
    }
};

// Wraps the spliced body in a file of one chunk and reads it with the extended table; the map's
// own table would lack the names that came with the insertion.
qor_editor::MapFile reread(const SplicedMap& map, const MapNameTable& table, const std::string& body) {
    qor_editor::MapFile out;
    qor_editor::parseSidesList(SingleChunkFile{}.make(table.names(), "SidesList", map.version, body), out);
    return out;
}

TEST(SidesListSplicer, PlacesScriptsGroupsAndTeams) {
    const SplicedMap map = sidesListOf(specWithLists(
        {qor_test::StoredList{{}, {}},
         qor_test::StoredList{{named("Own1"), named("Own2"), group("OwnGroup", {named("Inner")})}, {}}}));
    ASSERT_EQ(map.file.scripts.lists.size(), 2u);
    Translated translated{MapNameTable(map.file.names)};

    SidesListInsertion insertion;
    // Several chunks for one side are simply joined in the order they should appear. Side 1 is
    // given before side 0, so insertions need not be sorted by side.
    insertion.sides.push_back({1, translated.chunk(named("New1")) + translated.chunk(named("New2")),
                               translated.chunk(group("NewGroup"))});
    insertion.sides.push_back({0, translated.chunk(named("Lone")), translated.chunk(group("LoneGroup"))});
    insertion.teams = translated.team(
        {{"teamName", qor_editor::AsciiText{"teamNew"}}, {"teamOwner", qor_editor::AsciiText{"PlyrUSA"}}});
    insertion.teamCount = 1;

    const std::string body =
        SidesListSplicer{}.insert(map.body, map.version, translated.table.names(), insertion);
    const qor_editor::MapFile out = reread(map, translated.table, body);
    // New scripts go before the side's own scripts, and new groups after all scripts but before
    // its own groups.
    EXPECT_EQ(itemNames(out, 1),
              (std::vector<std::string>{"New1", "New2", "Own1", "Own2", "/NewGroup", "/OwnGroup"}));
    EXPECT_EQ(itemNames(out, 0), (std::vector<std::string>{"Lone", "/LoneGroup"}));
    ASSERT_EQ(out.teams.size(), map.file.teams.size() + 1);
    EXPECT_EQ(out.teams.back().at(0).text(), "teamNew");
    EXPECT_EQ(out.sides, map.file.sides);
    EXPECT_TRUE(out.scripts.notes.empty());
    // The body grows by exactly the inserted bytes, because counts and sizes are overwritten in
    // place.
    EXPECT_EQ(body.size(), map.body.size() + insertion.teams.size() + insertion.sides[0].scripts.size() +
                               insertion.sides[0].groups.size() + insertion.sides[1].scripts.size() +
                               insertion.sides[1].groups.size());
}

// Offset of the PlayerScriptsList header: the chunk that closes the body.
std::size_t scriptsHeader(const SplicedMap& map, const std::string& body) {
    const uint32_t id = *MapNameTable(map.file.names).find("PlayerScriptsList");
    for (std::size_t at = 0; at + 10 <= body.size(); ++at) {
        if (bytes::getU32(body, at) == id && at + 10 + bytes::getU32(body, at + 6) == body.size()) {
            return at;
        }
    }
    ADD_FAILURE() << "no PlayerScriptsList";
    return 0;
}

TEST(SidesListSplicer, EmptyListGrowsByItsScriptsAndGroups) {
    const SplicedMap map =
        sidesListOf(specWithLists({qor_test::StoredList{{}, {}}, qor_test::StoredList{{}, {}}}));
    Translated translated{MapNameTable(map.file.names)};
    SidesListInsertion insertion;
    const std::string script = translated.chunk(named("S"));
    const std::string grp = translated.chunk(group("G"));
    insertion.sides.push_back({0, script, grp});
    const std::string body =
        SidesListSplicer{}.insert(map.body, map.version, translated.table.names(), insertion);

    const std::size_t psl = scriptsHeader(map, map.body);
    EXPECT_EQ(scriptsHeader(map, body), psl);
    // The outer PlayerScriptsList has to grow by the same amount as the ScriptList inside it, or a
    // reader would stop too early.
    EXPECT_EQ(bytes::getU32(body, psl + 6), bytes::getU32(map.body, psl + 6) + script.size() + grp.size());
    // The first side's ScriptList header comes directly after the outer header.
    const std::size_t list = psl + 10;
    EXPECT_EQ(bytes::getU32(map.body, list + 6), 0u);
    EXPECT_EQ(bytes::getU32(body, list + 6), script.size() + grp.size());
    EXPECT_EQ(body.substr(list + 10, script.size()), script);
    EXPECT_EQ(body.substr(list + 10 + script.size(), grp.size()), grp);
    const qor_editor::MapFile out = reread(map, translated.table, body);
    EXPECT_EQ(itemNames(out, 0), (std::vector<std::string>{"S", "/G"}));
    EXPECT_TRUE(itemNames(out, 1).empty());
}

TEST(SidesListSplicer, TeamsAloneChangeTheCountNotTheScripts) {
    const SplicedMap map = sidesListOf(specWithLists({qor_test::StoredList{{named("A")}, {}}}));
    Translated translated{MapNameTable(map.file.names)};
    SidesListInsertion insertion;
    insertion.teams = translated.team({{"teamName", qor_editor::AsciiText{"t1"}}}) +
                      translated.team({{"teamName", qor_editor::AsciiText{"t2"}}});
    insertion.teamCount = 2;
    const std::string body =
        SidesListSplicer{}.insert(map.body, map.version, translated.table.names(), insertion);
    const std::size_t psl = scriptsHeader(map, map.body);
    // Teams are stored ahead of the scripts, so the scripts chunk moves back by their length while
    // its size field keeps its value.
    EXPECT_EQ(scriptsHeader(map, body), psl + insertion.teams.size());
    EXPECT_EQ(bytes::getU32(body, psl + insertion.teams.size() + 6), bytes::getU32(map.body, psl + 6));
    const qor_editor::MapFile out = reread(map, translated.table, body);
    ASSERT_EQ(out.teams.size(), map.file.teams.size() + 2);
    EXPECT_EQ(out.teams[out.teams.size() - 2].at(0).text(), "t1");
    EXPECT_EQ(out.teams.back().at(0).text(), "t2");
    EXPECT_EQ(out.scripts, map.file.scripts);
}

// The splicer checks the body's shape even when the insertion is empty, so four of the rows fail
// with nothing to insert.
TEST(SidesListSplicer, RefusesBodiesOfAnotherShape) {
    const SplicedMap one = sidesListOf(specWithLists({qor_test::StoredList{{}, {}}}));
    qor_test::MapSpec oldSpec = specWithLists({qor_test::StoredList{{}, {}}});
    oldSpec.sidesVersion = 1;
    // Version 1 has no place for teams, so the sample's teams are removed before the map is
    // written.
    oldSpec.teams.clear();
    const SplicedMap old = sidesListOf(oldSpec);
    qor_test::MapSpec noScripts = qor_test::sampleMapSpec();
    const SplicedMap bare = sidesListOf(noScripts);
    qor_test::MapSpec between = qor_test::sampleMapSpec();
    between.sidesChildren = [](DataChunkWriter& w) {
        w.openChunk("Stray", 1);
        w.writeInt(5);
        w.closeChunk();
        qor_test::StoredScripts scripts;
        scripts.lists = {qor_test::StoredList{{}, {}}};
        qor_test::writePlayerScriptsList(w, scripts);
    };
    const SplicedMap stray = sidesListOf(between);
    std::string negative = one.body;
    std::string minusOne;
    bytes::putI32(minusOne, -1);
    // The number of sides is the first 4 bytes of the body.
    negative.replace(0, 4, minusOne);

    SidesListInsertion empty;
    SidesListInsertion second;
    // Naming a side without a list is refused even with no bytes to add. The index counts from 0
    // and the message from 1, so index 1 is reported as player 2.
    second.sides.push_back({1, {}, {}});
    struct Row {
        const char* name;
        // The rows hold references, so the maps and insertions above must stay alive until the
        // loop is done.
        const SplicedMap& map;
        std::string body;
        uint16_t version;
        const SidesListInsertion& insertion;
        std::string message;
    };
    const Row rows[] = {
        {"version 1, empty insertion", old, old.body, 1, empty,
         "the SidesList chunk is of version 1, which has no teams"},
        {"side index 1 of one list", one, one.body, one.version, second, "player 2 has no ScriptList"},
        {"no PlayerScriptsList", bare, bare.body, bare.version, empty,
         "the SidesList has no PlayerScriptsList"},
        {"chunk before the scripts", stray, stray.body, stray.version, empty,
         "the SidesList has bytes between its teams and its PlayerScriptsList"},
        {"negative side count", one, negative, one.version, empty, "implausible side count"},
    };
    for (const Row& row : rows) {
        MapNameTable table(row.map.file.names);
        table.nameId("Stray");
        try {
            SidesListSplicer{}.insert(row.body, row.version, table.names(), row.insertion);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const ChunkError& error) {
            EXPECT_EQ(error.what(), row.message) << row.name;
        }
    }
}

}  // namespace
