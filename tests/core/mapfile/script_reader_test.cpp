/*
 * Checks how stored script chunks become the model, using files built in memory from a small
 * stored form. Helpers make a valid action, script or list, the tests damage a part of it, and the
 * result is checked for what was kept and where the error text landed. Errors belong to the item
 * being read, so siblings after a damaged one must still appear. Further tests cover matching
 * lines to template rows by number and name, files cut at many points, and a full script file
 * whose scripts must equal those parsed from a bare list.
 */
#include "core/mapfile/script_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/mapfile/script_texts.h"
#include "fixtures/script_builder.h"

namespace {

using namespace qor_editor::script_param;
using qor_editor::MapScripts;
using qor_editor::Script;
using qor_editor::ScriptGroup;
using qor_editor::ScriptLine;
using qor_editor::ScriptLineStatus;
using qor_editor::UnknownScriptChunk;
using qor_test::StoredChunk;
using qor_test::StoredGroup;
using qor_test::StoredLine;
using qor_test::StoredScript;
using qor_test::StoredScripts;

// Goes from stored form to bytes to model, so the damage reaches the parser the way a file on disk
// would bring it.
MapScripts read(const StoredScripts& stored) {
    return qor_editor::parseScriptLists(qor_test::scriptListsFile(stored));
}

// at() and std::get throw on a wrong index or item kind, so a misread model fails the test instead
// of giving undefined behaviour. The reference points into scripts, which has to outlive it; do
// not pass a temporary.
const Script& scriptAt(const MapScripts& scripts, std::size_t list, std::size_t item) {
    return std::get<Script>(scripts.lists.at(list).items.at(item));
}

// Same lifetime and throwing rules as scriptAt(), for an item that is a group.
const ScriptGroup& groupAt(const MapScripts& scripts, std::size_t list, std::size_t item) {
    return std::get<ScriptGroup>(scripts.lists.at(list).items.at(item));
}

TEST(ScriptReader, SampleReadsIntoTheModel) {
    const MapScripts scripts = read(qor_test::sampleStoredScripts());
    ASSERT_TRUE(scripts.present);
    EXPECT_EQ(scripts.version, 1);
    EXPECT_TRUE(scripts.notes.empty());
    // ASSERT stops the test here, because the indexing below relies on these sizes.
    ASSERT_EQ(scripts.lists.size(), 2u);
    ASSERT_EQ(scripts.lists[0].items.size(), 3u);

    const Script& intro = scriptAt(scripts, 0, 0);
    EXPECT_EQ(intro.name, "Intro");
    EXPECT_EQ(intro.comment, "Starts the map");
    EXPECT_EQ(intro.conditionComment, "When the timer says so");
    EXPECT_EQ(intro.actionComment, "Greets");
    EXPECT_TRUE(intro.oneShot);
    EXPECT_EQ(intro.delaySeconds, 3);
    EXPECT_TRUE(intro.readErrors.empty());
    ASSERT_EQ(intro.orClauses.size(), 2u);
    const ScriptLine& counter = intro.orClauses[0].conditions.at(0);
    // Known means that number and name lead to the same row and the parameters fit it.
    EXPECT_EQ(counter.status, ScriptLineStatus::known);
    EXPECT_EQ(counter.templateIndex, 1);
    EXPECT_TRUE(counter.hasInternalName);
    EXPECT_EQ(counter.internalName, "COUNTER");
    EXPECT_EQ(counter.version, 4);
    EXPECT_EQ(qor_editor::scriptLineText(counter, qor_editor::ScriptLineKind::condition),
              "Counter 'Timer' IS Equal To  5 ");
    ASSERT_EQ(intro.actions.size(), 1u);
    ASSERT_EQ(intro.falseActions.size(), 1u);
    EXPECT_EQ(intro.falseActions[0].internalName, "NO_OP");
    EXPECT_EQ(intro.falseActions[0].status, ScriptLineStatus::known);

    const ScriptGroup& skirmish = groupAt(scripts, 0, 1);
    EXPECT_EQ(skirmish.name, "Skirmish");
    EXPECT_TRUE(skirmish.active);
    EXPECT_TRUE(skirmish.subroutine);
    ASSERT_EQ(skirmish.scripts.size(), 4u);
    const ScriptLine& matched = skirmish.scripts[0].actions.at(0);
    // Number and name disagree: the name leads to row 4, and the name wins. The type field keeps
    // the stored 3.
    EXPECT_EQ(matched.type, 3);
    EXPECT_EQ(matched.templateIndex, 4);
    EXPECT_EQ(matched.status, ScriptLineStatus::matchedByName);
    const ScriptLine& oldCondition = skirmish.scripts[1].orClauses.at(0).conditions.at(0);
    // Conditions below version 4 hold no name key, so the number alone has to find the row; here
    // it finds none.
    EXPECT_FALSE(oldCondition.hasInternalName);
    EXPECT_EQ(oldCondition.status, ScriptLineStatus::unknown);
    const ScriptLine& unknown = skirmish.scripts[1].actions.at(0);
    EXPECT_EQ(unknown.status, ScriptLineStatus::unknown);
    EXPECT_EQ(unknown.templateIndex, -1);
    // With no template to follow, the text falls back to the number, the name and the plain
    // values. A value is written as " 1 " with its own spaces and ", " joins them, hence the
    // double space before 2.
    EXPECT_EQ(qor_editor::scriptLineText(unknown, qor_editor::ScriptLineKind::action),
              "Unknown action 500 \"FOO_BAR\":  1 ,  2 ");
    EXPECT_EQ(skirmish.scripts[2].actions.at(0).status, ScriptLineStatus::parameterCount);
    EXPECT_FALSE(skirmish.scripts[2].hard);
    const ScriptLine& spawn = skirmish.scripts[3].actions.at(0);
    ASSERT_EQ(spawn.parameters.size(), 4u);
    // The index tells which alternative the variant holds: 1 for a Coord, 0 for the other form.
    EXPECT_EQ(spawn.parameters[2].value.index(), 1u) << "COORD3D holds a Coord";
    EXPECT_EQ(spawn.parameters[3].value.index(), 0u);

    // The three values are name, version and body size in bytes. The chunk keeps its place among
    // the items of the list.
    EXPECT_EQ(std::get<UnknownScriptChunk>(scripts.lists[0].items[2]),
              (UnknownScriptChunk{"FutureScriptThing", 3, 6}));

    const ScriptGroup& old = groupAt(scripts, 1, 0);
    EXPECT_EQ(old.version, 1);
    EXPECT_FALSE(old.active);
    // A version 1 group has one flag byte instead of two, and subroutine must come out false here.
    EXPECT_FALSE(old.subroutine);
    ASSERT_EQ(old.unknownChunks.size(), 1u);
    EXPECT_EQ(old.unknownChunks[0].name, "GroupNote");
    const Script& oldArea = old.scripts.at(0);
    EXPECT_EQ(oldArea.version, 1);
    EXPECT_FALSE(oldArea.active);
    EXPECT_EQ(oldArea.delaySeconds, 0);
    const auto& clause = oldArea.orClauses.at(0);
    EXPECT_EQ(clause.unknownChunks, (std::vector<UnknownScriptChunk>{{"ClauseNote", 1, 2}}));
    const ScriptLine& area = clause.conditions.at(0);
    EXPECT_EQ(area.templateIndex, 40);
    // Reading filled the line up from 2 stored parameters to 3. The stored count stays 2 and a
    // note is left, so a repaired line can be told from one that held 3 in the file.
    EXPECT_EQ(area.storedParameterCount, 2u);
    EXPECT_EQ(area.parameters.size(), 3u);
    EXPECT_FALSE(area.notes.empty());
    EXPECT_EQ(oldArea.actions.at(0).parameters.size(), 5u);

    const Script& attitude = scriptAt(scripts, 1, 1);
    // Lines of this second list are repaired on reading, so the types and values checked here are
    // those after the repair.
    EXPECT_EQ(attitude.actions.at(0).parameters.at(1).type, AI_MOOD);
    EXPECT_EQ(std::get<qor_editor::ScriptParameter::Plain>(attitude.actions.at(1).parameters.at(1).value)
                  .stringValue,
              "GLATank");
    EXPECT_EQ(attitude.unknownChunks, (std::vector<UnknownScriptChunk>{{"ScriptNote", 2, 4}}));
}

// A well-formed file that lacks the list is not an error: present stays false and nothing is
// noted. Bytes without the chunk file header throw instead.
TEST(ScriptReader, NoPlayerScriptsList) {
    qor_editor::DataChunkWriter writer;
    writer.openChunk("ScriptsPlayers", 2);
    writer.writeInt(0);
    writer.writeInt(0);
    writer.closeChunk();
    const MapScripts scripts = qor_editor::parseScriptLists(writer.file());
    EXPECT_FALSE(scripts.present);
    EXPECT_TRUE(scripts.lists.empty());
    EXPECT_TRUE(scripts.notes.empty());

    EXPECT_THROW(qor_editor::parseScriptLists("not a chunk file"), qor_editor::ChunkError);
}

// A chunk header of an id nobody named, claiming more bytes than follow.
std::string brokenHeader(uint32_t id = 77, int32_t size = 1000) {
    // Ten bytes in all: id 4, version 2, size 4. With the default size of 1000 the header reaches
    // past its parent, while a size of 0 fits and leaves the id as the fault.
    std::string out;
    qor_editor::chunk_bytes::putU32(out, id);
    qor_editor::chunk_bytes::putU16(out, 1);
    qor_editor::chunk_bytes::putI32(out, size);
    return out;
}

// A valid action that matches row 1 by number and name, with two fitting parameters. The rows
// below start from it and spoil one thing, so the error they see has one cause.
StoredLine setFlag() {
    StoredLine line;
    line.type = 1;
    line.name = "SET_FLAG";
    line.parameters = {qor_test::textParameter(FLAG, "F"), qor_test::plainParameter(BOOLEAN, 1)};
    return line;
}

// The default name serves rows with one script; rows that look for the next sibling pass names to
// tell the scripts apart.
StoredScript scriptWith(StoredLine line, std::string name = "S") {
    StoredScript script;
    script.name = std::move(name);
    script.actions.push_back(std::move(line));
    return script;
}

// The list's trailing bytes start out empty; a row that needs some sets them on lists[0].
StoredScripts oneList(std::vector<qor_test::StoredListItem> items) {
    StoredScripts scripts;
    scripts.lists.push_back({std::move(items), {}});
    return scripts;
}

// Broken stored forms: each keeps what it read, records the message on the
// item being read and goes on with the next sibling.
TEST(ScriptReader, BrokenInputsAreKeptWithTheirErrors) {
    // One damaged input: build makes the stored form, check looks at the model read from it. As
    // build is a function, a row's input is made when its turn comes.
    struct Row {
        const char* label;
        std::function<StoredScripts()> build;
        std::function<void(const MapScripts&)> check;
    };
    const std::vector<Row> rows = {
        {"parameter count of 13",
         [] {
             StoredLine line = setFlag();
             // Only the written count changes; the two parameters stay behind it, so count and
             // content disagree.
             line.storedCount = 13;
             return oneList({scriptWith(line)});
         },
         [](const MapScripts& s) {
             const ScriptLine& line = scriptAt(s, 0, 0).actions.at(0);
             // The count is refused before a parameter is read, so the list stays empty. Row 1
             // wants two parameters, hence the parameterCount status on top of the error.
             EXPECT_EQ(line.readErrors, "13 parameters (at most 12)");
             EXPECT_TRUE(line.parameters.empty());
             EXPECT_EQ(line.storedParameterCount, 0u);
             EXPECT_EQ(line.status, ScriptLineStatus::parameterCount);
         }},
        {"parameter count of -1",
         [] {
             StoredLine line = setFlag();
             // A negative count fails the same range check, and the message shows it signed.
             line.storedCount = -1;
             return oneList({scriptWith(line)});
         },
         [](const MapScripts& s) {
             EXPECT_EQ(scriptAt(s, 0, 0).actions.at(0).readErrors, "-1 parameters (at most 12)");
         }},
        {"huge parameter count allocates nothing",
         [] {
             StoredLine line = setFlag();
             // A count of 12 is still allowed, so reading starts and fails at the third parameter,
             // which is not there. The two read before it stay, and the next script is unaffected.
             line.storedCount = 12;
             return oneList({scriptWith(line), scriptWith(setFlag(), "Next")});
         },
         [](const MapScripts& s) {
             const ScriptLine& line = scriptAt(s, 0, 0).actions.at(0);
             EXPECT_EQ(line.parameters.size(), 2u);
             EXPECT_EQ(line.readErrors, "read past the end of chunk ScriptAction");
             EXPECT_EQ(scriptAt(s, 0, 1).name, "Next");
         }},
        {"bytes after the parameters",
         [] {
             StoredLine line = setFlag();
             line.trailing = "abc";
             return oneList({scriptWith(line)});
         },
         [](const MapScripts& s) {
             const ScriptLine& line = scriptAt(s, 0, 0).actions.at(0);
             // Surplus bytes are an error on the line, but the parameters were complete by then,
             // so the status is still known.
             EXPECT_EQ(line.readErrors, "3 bytes not read");
             EXPECT_EQ(line.parameters.size(), 2u);
             EXPECT_EQ(line.status, ScriptLineStatus::known);
         }},
        {"name key with an unknown id",
         [] {
             StoredLine line = setFlag();
             line.nameId = 999;
             return oneList({scriptWith(line)});
         },
         [](const MapScripts& s) {
             const ScriptLine& line = scriptAt(s, 0, 0).actions.at(0);
             EXPECT_EQ(line.readErrors, "unknown name id 999");
             EXPECT_FALSE(line.hasInternalName);
             // With no usable name, the number 1 still finds its row. Reading stopped at the key,
             // before the parameters, so 0 of the 2 needed are there and the status is
             // parameterCount.
             EXPECT_EQ(line.templateIndex, 1);
             EXPECT_EQ(line.status, ScriptLineStatus::parameterCount);
         }},
        {"line cut inside a parameter",
         [] {
             StoredLine line = setFlag();
             // Adds up to 33: 12 for type, key and count, 15 for the FLAG parameter, whose text
             // takes 3 as a 2-byte length and "F", then 6 bytes of the BOOLEAN one. The cut
             // parameter is dropped and the whole one is kept.
             line.cutTo =
                 4 + 4 + 4 + 4 + 4 + 4 + 3 + 4 + 2;  // type, key, count, FLAG param, then into BOOLEAN
             return oneList({scriptWith(line)});
         },
         [](const MapScripts& s) {
             const ScriptLine& line = scriptAt(s, 0, 0).actions.at(0);
             EXPECT_EQ(line.readErrors, "read past the end of chunk ScriptAction");
             EXPECT_EQ(line.parameters.size(), 1u);
             EXPECT_EQ(line.storedParameterCount, 1u);
         }},
        {"script fields cut",
         [] {
             StoredScript script = scriptWith(setFlag(), "Cut");
             // The name takes 5 of the 9 bytes, a 2-byte length and 3 letters, so the cut falls in
             // the fields after it. The actions are children behind those fields and are lost too.
             script.cutTo = 9;
             return oneList({script, scriptWith(setFlag(), "After")});
         },
         [](const MapScripts& s) {
             const Script& cut = scriptAt(s, 0, 0);
             EXPECT_EQ(cut.name, "Cut");
             EXPECT_EQ(cut.readErrors, "read past the end of chunk Script");
             EXPECT_TRUE(cut.active) << "unread flags keep their defaults";
             EXPECT_TRUE(cut.actions.empty());
             EXPECT_EQ(scriptAt(s, 0, 1).name, "After");
         }},
        {"broken header inside a group ends the group, not the list",
         [] {
             StoredGroup group;
             group.scripts = {scriptWith(setFlag(), "InGroup")};
             group.trailing = brokenHeader();
             return oneList({group, scriptWith(setFlag(), "AfterGroup")});
         },
         [](const MapScripts& s) {
             const ScriptGroup& group = groupAt(s, 0, 0);
             // The size is checked before the id is looked up: 77 has no name either, yet the
             // message is about the size.
             EXPECT_EQ(group.readErrors, "chunk 77 is larger than its parent");
             EXPECT_EQ(group.scripts.size(), 1u);
             EXPECT_EQ(scriptAt(s, 0, 1).name, "AfterGroup");
             EXPECT_TRUE(s.lists[0].readErrors.empty());
         }},
        {"unnamed chunk id inside a script",
         [] {
             StoredScript script = scriptWith(setFlag(), "Named");
             // Size 0 fits the parent, so the size check passes and the id lookup is what fails.
             script.trailing = brokenHeader(77, 0);
             return oneList({script, scriptWith(setFlag(), "Next")});
         },
         [](const MapScripts& s) {
             EXPECT_EQ(scriptAt(s, 0, 0).readErrors, "unknown name id 77");
             EXPECT_EQ(scriptAt(s, 0, 0).actions.size(), 1u);
             EXPECT_EQ(scriptAt(s, 0, 1).name, "Next");
         }},
        {"broken header in a clause is the script's error; the actions still read",
         [] {
             StoredScript script = scriptWith(setFlag());
             StoredLine flag = setFlag();
             // Turns the action into a valid condition: row 2 of the conditions, FLAG, takes the
             // same two parameters, and version 4 makes it carry a name key.
             flag.chunk = "Condition";
             flag.version = 4;
             flag.type = 2;
             flag.name = "FLAG";
             StoredLine cut = flag;
             // Two bytes end inside the 4-byte type, the first field of the line.
             cut.cutTo = 2;
             script.orClauses.push_back({{flag, cut}, {}, brokenHeader()});
             return oneList({script});
         },
         [](const MapScripts& s) {
             const Script& script = scriptAt(s, 0, 0);
             ASSERT_EQ(script.orClauses.size(), 1u);
             ASSERT_EQ(script.orClauses[0].conditions.size(), 2u);
             EXPECT_EQ(script.orClauses[0].conditions[0].status, ScriptLineStatus::known);
             EXPECT_EQ(script.orClauses[0].conditions[1].readErrors, "read past the end of chunk Condition");
             // The broken header stood in the clause but is reported on the script. Reading goes
             // on after the clause, so the action is still there.
             EXPECT_EQ(script.readErrors, "chunk 77 is larger than its parent");
             EXPECT_EQ(script.actions.size(), 1u);
         }},
        {"broken header in a list ends that list only",
         [] {
             StoredScripts scripts = oneList({scriptWith(setFlag(), "First")});
             scripts.lists[0].trailing = brokenHeader();
             scripts.lists.push_back({{scriptWith(setFlag(), "Second")}, {}});
             return scripts;
         },
         [](const MapScripts& s) {
             ASSERT_EQ(s.lists.size(), 2u);
             // The error stays on this list: the second list is read and the notes for the whole
             // file remain empty.
             EXPECT_EQ(s.lists[0].readErrors, "chunk 77 is larger than its parent");
             EXPECT_EQ(scriptAt(s, 1, 0).name, "Second");
             EXPECT_TRUE(s.notes.empty());
         }},
        {"three stray bytes after the lists",
         [] {
             StoredScripts scripts = oneList({scriptWith(setFlag())});
             // Three bytes are fewer than the 10 of a header, so they are reported by their count.
             // The next row leaves a full header there and gets a message about its size instead.
             scripts.trailing = "xyz";
             return scripts;
         },
         [](const MapScripts& s) {
             EXPECT_EQ(s.notes, (std::vector<std::string>{"PlayerScriptsList: 3 bytes that are no chunk"}));
             EXPECT_EQ(s.lists.size(), 1u);
         }},
        {"broken header after the lists",
         [] {
             StoredScripts scripts = oneList({scriptWith(setFlag())});
             scripts.trailing = brokenHeader(5, 999);
             return scripts;
         },
         [](const MapScripts& s) {
             EXPECT_EQ(s.notes,
                       (std::vector<std::string>{"PlayerScriptsList: chunk 5 is larger than its parent"}));
             EXPECT_EQ(s.lists.size(), 1u);
         }},
        {"other children of the lists level",
         [] {
             StoredScripts scripts = oneList({scriptWith(setFlag())});
             // The body has 5 bytes, which is the last value expected below.
             scripts.extraChunks = {StoredChunk{"Extra", 4, "12345"}};
             return scripts;
         },
         [](const MapScripts& s) {
             EXPECT_EQ(s.unknownChunks, (std::vector<UnknownScriptChunk>{{"Extra", 4, 5}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const MapScripts scripts = read(row.build());
        // Damage below the top level must leave present set, whatever else the row expects.
        EXPECT_TRUE(scripts.present);
        row.check(scripts);
    }
}

TEST(ScriptReader, TruncatedFilesNeverThrowInsideTheScripts) {
    // Cutting the file anywhere inside the PlayerScriptsList only shrinks the
    // top-level chunk's claimed size past the end: that one header throws, and
    // a body cut inside keeps everything read so far.
    const std::string file = qor_test::scriptListsFile(qor_test::sampleStoredScripts());
    qor_editor::DataChunkReader probe(file);
    const std::size_t bodyStart = probe.firstChunkPosition() + 10;
    // Steps of 7 shift the cut against 4-byte fields: offsets 0, 7, 14 and 21 leave 0, 3, 2 and 1
    // bytes over. The first cut leaves an empty body.
    for (std::size_t cut = bodyStart; cut < file.size(); cut += 7) {
        std::string damaged = file.substr(0, cut);
        // Keep the top-level header consistent so the body is what breaks.
        const auto size = static_cast<int32_t>(cut - bodyStart);
        std::string sizeBytes;
        qor_editor::chunk_bytes::putI32(sizeBytes, size);
        // The size is the last field of the 10-byte header, so it sits in the 4 bytes right before
        // the body.
        damaged.replace(bodyStart - 4, 4, sizeBytes);
        EXPECT_NO_THROW({
            const MapScripts scripts = qor_editor::parseScriptLists(damaged);
            EXPECT_TRUE(scripts.present);
        }) << cut;
    }
}

}  // namespace

namespace {

// Writers refuse empty names, but a file's name table may hold one: the
// marker's table entry is rewritten to length 0 after writing.
constexpr const char* emptyNameMarker = "~EMPTY~";

// A file without the marker comes back as it was, so the caller can pass all its rows through
// here.
std::string withEmptyName(std::string file) {
    // The table stores a length byte before the text, and the marker has 7 characters.
    const std::string entry = std::string(1, '\x07') + emptyNameMarker;
    const std::size_t at = file.find(entry, 8);
    if (at != std::string::npos) {
        // The 8 bytes of length and text shrink to one zero length byte, and what follows moves up
        // by 7. Chunk sizes do not count the name table, so they stay right.
        file.replace(at, entry.size(), std::string(1, '\0'));
    }
    return file;
}

// A name, when the line has one, decides over the number: SET_FLAG with number 2 gives row 1 and
// matchedByName, while NOT_A_LINE with number 1 gives no row, although 1 is valid. Without a name
// the number is the row index and must be in range. Parameters are compared once the row is found,
// and a misfit outranks matchedByName.
TEST(ScriptReader, TemplateMatchByNumberAndName) {
    const auto flag = qor_test::textParameter(FLAG, "F");
    const auto yes = qor_test::plainParameter(BOOLEAN, 1);
    // One line as stored, then the status and row expected for it; a templateIndex of -1 means no
    // row.
    struct Row {
        const char* label;
        std::string chunk;
        uint16_t version;
        int32_t type;
        std::string name;
        std::vector<qor_editor::ScriptParameter> parameters;
        ScriptLineStatus status;
        int32_t templateIndex;
    };
    const std::vector<Row> rows = {
        {"number and name agree", "ScriptAction", 2, 1, "SET_FLAG", {flag, yes}, ScriptLineStatus::known, 1},
        {"no name key: the number alone", "ScriptAction", 1, 1, "", {flag, yes}, ScriptLineStatus::known, 1},
        {"old condition without a key", "Condition", 3, 2, "", {flag, yes}, ScriptLineStatus::known, 2},
        {"no key, number out of range", "Condition", 3, 109, "", {}, ScriptLineStatus::unknown, -1},
        {"no key, negative number", "ScriptAction", 1, -1, "", {}, ScriptLineStatus::unknown, -1},
        {"name of another row",
         "ScriptAction",
         2,
         2,
         "SET_FLAG",
         {flag, yes},
         ScriptLineStatus::matchedByName,
         1},
        {"name of another row, parameters do not fit",
         "ScriptAction",
         2,
         2,
         "SET_FLAG",
         {flag},
         ScriptLineStatus::parameterCount,
         1},
        {"name found nowhere, number in range",
         "ScriptAction",
         2,
         1,
         "NOT_A_LINE",
         {flag, yes},
         ScriptLineStatus::unknown,
         -1},
        {"name in the other table only",
         "ScriptAction",
         2,
         400,
         "CONDITION_TRUE",
         {},
         ScriptLineStatus::unknown,
         -1},
        {"empty name finds the placeholder",
         "Condition",
         4,
         500,
         emptyNameMarker,
         {},
         ScriptLineStatus::matchedByName,
         58},
        {"parameter count differs",
         "ScriptActionFalse",
         2,
         5,
         "NO_OP",
         {flag},
         ScriptLineStatus::parameterCount,
         5},
    };
    for (const Row& row : rows) {
        StoredLine line;
        line.chunk = row.chunk;
        line.version = row.version;
        line.type = row.type;
        // Rows with "" use versions that store no name key. A key that is present but empty needs
        // the marker.
        line.name = row.name;
        line.parameters = row.parameters;
        StoredScript script;
        if (row.chunk == "Condition") {
            // Conditions are stored inside an or clause, so this line needs one around it.
            script.orClauses.push_back({{line}, {}, {}});
        } else {
            // Both action kinds go in here; line.chunk is what sends the line to actions or
            // falseActions on reading.
            script.actions.push_back(line);
        }
        const MapScripts read =
            qor_editor::parseScriptLists(withEmptyName(qor_test::scriptListsFile(oneList({script}))));
        const Script& got = scriptAt(read, 0, 0);
        // Picks the list the reader should have used; at() throws if the line ended up elsewhere.
        const ScriptLine& result = row.chunk == "Condition"      ? got.orClauses.at(0).conditions.at(0)
                                   : row.chunk == "ScriptAction" ? got.actions.at(0)
                                                                 : got.falseActions.at(0);
        EXPECT_EQ(result.status, row.status) << row.label;
        EXPECT_EQ(result.templateIndex, row.templateIndex) << row.label;
        // The name key is stored from version 4 on for conditions and from version 2 on for both
        // action chunks.
        EXPECT_EQ(result.hasInternalName, row.chunk == "Condition" ? row.version >= 4 : row.version >= 2)
            << row.label;
        // A failed match is a status and not a read error, since the bytes themselves could be
        // read.
        EXPECT_TRUE(result.readErrors.empty()) << row.label;
    }
}

TEST(ScriptReader, ScriptFileFromTheBuilder) {
    qor_test::ScbSpec spec;
    spec.scripts = qor_test::sampleStoredScripts();
    // Players, their dictionaries and the teams surround the scripts in the file; the parser has
    // to get past them without a change to the result.
    spec.players = {"Player0", "Player1"};
    spec.playerDicts = true;
    spec.teams = {{qor_editor::DictValue{"teamName", qor_editor::AsciiText{"teamPlayer0"}}}};
    const MapScripts fromFile = qor_editor::parseScriptLists(qor_test::buildScb(spec));
    // The same stored scripts are written once inside a full file and once alone, and the two
    // models must be equal.
    EXPECT_EQ(fromFile, read(spec.scripts));
}

}  // namespace
