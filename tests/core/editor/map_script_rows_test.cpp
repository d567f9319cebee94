/*
 * Publishes map scripts into a fresh temporary store and checks the rows that come out: players
 * with their roles, groups and scripts, condition and action lines, line parts, and hints. The
 * tests fill a MapFile by hand, build one from sample bytes or read game files, then publish it in
 * one go through ScriptStore::rewrite or item by item through writeStep and a cursor. A script
 * list belongs to the side with the same index, and much of the expected data follows from that
 * pairing. checkLinks compares a whole publish with the model it came from, for both sample and
 * real data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/editor/publish/map_script_publisher.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/script_reader.h"
#include "core/mapfile/script_texts.h"
#include "core/store/rows_scripts.h"
#include "core/store/storage.h"
#include "fixtures/map_builder.h"
#include "fixtures/script_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

// A store file of its own and the name tables the publisher reads.
struct ScriptStore {
    // Opening the store here gives each test its tables before the first publish, so a test can
    // start with a rewrite or with a single step.
    ScriptStore() : storage(makeStorage((dir / "store.sqlite").string())) { openStore(storage); }

    MapScriptPublisher publisher() {
        return MapScriptPublisher(storage, {conditionNames, actionNames, factionSides});
    }

    // Runs the whole publish inside one transaction. Calling it again on the same store replaces
    // the earlier rows, which StepwiseAndRewriteGiveTheSameRows relies on.
    void rewrite(const MapFile& map, std::int32_t startPositions) {
        storage.transaction([&] {
            publisher().rewrite(map, startPositions);
            return true;
        });
    }

    // Ordered by id, which is the order of insertion, so index i here is the player made from
    // map.sides[i]. Several tests index the result that way.
    std::vector<MapScriptPlayerRow> players() {
        return storage.getAll<MapScriptPlayerRow>(sql::Query().orderBy("id"));
    }
    // A script_id of 0 marks a hint that belongs to the map and not to one script. Sorting by id
    // keeps the order in which the hints were written, and the tests compare that order too.
    std::vector<MapScriptHintRow> mapHints() {
        return storage.getAll<MapScriptHintRow>(sql::Query(sql::eq("script_id", 0)).orderBy("id"));
    }

    // The directory must stay declared before the storage: members are built in declaration order
    // and the constructor makes the store's path from dir. Destruction runs the other way, so the
    // storage goes before its folder does.
    qor_test::TempDir dir;
    Storage storage;
    std::map<std::string, std::string> conditionNames;
    std::map<std::string, std::string> actionNames;
    // Two factions share the side America, which lets a test have two players compete for one
    // side. FactionCivilian and FactionMonsters are left out on purpose of the cases that use
    // them: a faction without an entry here has no side to play.
    std::map<std::string, std::string> factionSides{
        {"FactionAmerica", "America"}, {"FactionAmericaAirForce", "America"}, {"FactionChina", "China"}};
};

// Builds a side with its properties in a fixed order: name, display name, human flag, then
// faction. PlayerColumns reaches the human flag by its index 2, so a new property has to go after
// it. The display name is the same for each side.
MapSide side(std::string name, std::string faction, bool human = false) {
    MapSide out;
    out.properties = {{"playerName", AsciiText{std::move(name)}},
                      {"playerDisplayName", UnicodeText{"Shown"}},
                      {"playerIsHuman", human}};
    // An empty faction leaves the property out altogether instead of storing an empty text, so
    // these sides also cover the missing-property case.
    if (!faction.empty()) {
        out.properties.push_back({"playerFaction", AsciiText{std::move(faction)}});
    }
    return out;
}

Script namedScript(std::string name) {
    Script script;
    script.name = std::move(name);
    return script;
}

// Takes a vector of variant items, so one call can mix scripts, groups and unknown chunks in the
// order a list stores them.
ScriptList listOf(std::vector<ScriptListItem> items) {
    ScriptList list;
    list.items = std::move(items);
    return list;
}

std::vector<std::string> topics(const std::vector<MapScriptHintRow>& hints) {
    std::vector<std::string> out;
    for (const auto& hint : hints) {
        out.push_back(hint.topic);
    }
    return out;
}

// Returns the bytes of a whole map file. The script lists are written as a child of the sides
// chunk, so a test that parses the result goes through the real reader and not a hand-made model.
std::string mapWithSampleScripts() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.sidesChildren = [](DataChunkWriter& writer) {
        qor_test::writePlayerScriptsList(writer, qor_test::sampleStoredScripts());
    };
    return qor_test::buildMap(spec);
}

// A failed parse is reported with EXPECT, not ASSERT, because this function returns a value and
// ASSERT needs a void one. The test then goes on with whatever was read.
MapFile parsed(const std::string& bytes) {
    MapFile map;
    std::string error;
    EXPECT_TRUE(parseMap(bytes, map, error)) << error;
    return map;
}

// Checks which map-level hints appear and in which order. Each case gets its own store, so no rows
// carry over from the case before.
TEST(MapScriptRows, MapLevelHintsFollowTheScriptsAndStartPositions) {
    struct Case {
        const char* name;
        std::size_t sides;
        std::vector<ScriptList> lists;
        std::int32_t startPositions;
        std::vector<std::string> topics;
    };
    // With no scripts that belong to a player the topics are "empty" and "empty_play"; otherwise
    // "order" comes first and "mission" or "multiplayer" last, by the number of start positions.
    // "problem" joins when there are more lists than sides. In the second case script A sits in
    // list 1 while there are 0 sides, so the map still counts as empty and both lists are extra.
    const std::vector<Case> cases = {
        {"no sides, no lists", 0, {}, 0, {"empty", "empty_play"}},
        {"no sides, two lists",
         0,
         {ScriptList{}, listOf({namedScript("A")})},
         0,
         {"empty", "empty_play", "problem"}},
        {"only empty lists", 2, {ScriptList{}, ScriptList{}}, 1, {"empty", "empty_play"}},
        {"mission with scripts", 2, {listOf({namedScript("A")})}, 1, {"order", "mission"}},
        {"skirmish with scripts", 2, {ScriptList{}, listOf({namedScript("A")})}, 3, {"order", "multiplayer"}},
        {"extra list", 1, {listOf({namedScript("A")}), ScriptList{}}, 0, {"order", "problem", "mission"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptStore store;
        MapFile map;
        for (std::size_t i = 0; i < c.sides; ++i) {
            map.sides.push_back(side("P" + std::to_string(i), "FactionAmerica"));
        }
        map.scripts.lists = c.lists;
        store.rewrite(map, c.startPositions);
        const auto hints = store.mapHints();
        EXPECT_EQ(topics(hints), c.topics);
        for (const auto& hint : hints) {
            EXPECT_EQ(hint.player_id, 0);
        }
        // The player rows follow the sides, not the lists: in the "extra list" case 1 side and 2
        // lists give 1 row.
        EXPECT_EQ(store.players().size(), c.sides);
    }
}

// Pins the wording of the hints, first for a map without scripts and then for one with three kinds
// of problem at once.
TEST(MapScriptRows, MapLevelHintTexts) {
    ScriptStore store;
    MapFile map;
    store.rewrite(map, 2);
    auto hints = store.mapHints();
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[1].text,
              "In skirmish and online games the AI players use the game's standard AI scripts.");
    EXPECT_NE(hints[1].source.find("Data\\Scripts\\SkirmishScripts.scb"), std::string::npos);

    ScriptStore other;
    // Three lists against one side make two lists extra. Together with the reader's note and the
    // unknown chunk this gives three "problem" hints, expected in the order note, unknown chunk,
    // extra lists.
    map.scripts.lists = {ScriptList{}, ScriptList{}, ScriptList{}};
    map.scripts.notes = {"a list ends early"};
    map.scripts.unknownChunks = {{"Oddity", 1, 4}};
    map.sides = {side("A", "FactionAmerica")};
    map.scripts.lists[0] = listOf({namedScript("A")});
    other.rewrite(map, 4);
    hints = other.mapHints();
    ASSERT_EQ(topics(hints),
              (std::vector<std::string>{"order", "problem", "problem", "problem", "multiplayer"}));
    EXPECT_EQ(hints[1].text, "Part of the scripts could not be read: a list ends early.");
    EXPECT_EQ(hints[2].text, "The scripts have a part \"Oddity\" the game does not read.");
    EXPECT_EQ(hints[3].text,
              "The file has more script lists than players (script lists: 3, players: 1): the game ignores "
              "the extra "
              "lists.");
    EXPECT_EQ(hints[4].text,
              "This map has 4 start positions, so it is a skirmish and online map. In those games only its "
              "Civilian "
              "players stay; the players who join the game take the other places.");
}

// Checks the role and hint text of each player. An empty name makes a player neutral whatever its
// faction or the kind of map. For the others the number of start positions decides: with 0 the
// role is plain "player", while with 2 or 3 the faction decides between "civilian", "skirmish" and
// "unused".
TEST(MapScriptRows, PlayerRolesAndHints) {
    const Script one = namedScript("S");
    // A group with no scripts in it. It still counts as having scripts, so a player whose list
    // holds just this group must not get a "no scripts" hint.
    ScriptGroup emptyGroup;
    emptyGroup.name = "G";
    struct Player {
        MapSide side;
        ScriptList list;
    };
    struct Case {
        const char* name;
        std::int32_t startPositions;
        std::vector<Player> players;
        std::vector<std::string> roles;
        std::vector<std::string> hints;  // one per player; empty means not checked
    };
    // Expected for Second in "first of a side wins". FactionAmericaAirForce and FactionAmerica
    // both lead to the side America, First comes earlier in the map and becomes the template, so
    // Second is unused even though it is human and has a script.
    const std::string unusedNotThese =
        "Not used in skirmish and online games: the America AI players copy the "
        "scripts of First, not these.";
    // The last three cases differ in who else has scripts. A template without any gets nothing
    // when another template has some (China beside America), but falls back to the standard AI
    // scripts when the only scripts belong to a Civilian player.
    const std::vector<Case> cases = {
        {"neutral in a mission",
         1,
         {{side("", "FactionAmerica"), listOf({one})}},
         {"neutral"},
         {"The neutral player owns the objects that belong to no player. Its scripts run as the neutral "
          "player."}},
        {"neutral in skirmish without scripts",
         2,
         {{side("", ""), {}}},
         {"neutral"},
         {"The neutral player owns the objects that belong to no player."}},
        {"mission players",
         0,
         {{side("Human", "FactionAmerica", true), {}}, {side("Ai", "FactionChina"), listOf({emptyGroup})}},
         {"player", "player"},
         {"A human player. It has no scripts.", "Its scripts run as this player."}},
        {"civilian with and without scripts",
         2,
         {{side("Civ", "FactionCivilian"), listOf({one})}, {side("Civ2", "FactionCivilian"), {}}},
         {"civilian", "civilian"},
         {"Map rules: in skirmish and online games the Civilian player stays, and its scripts run for the "
          "whole "
          "match. The first human player also runs a copy of them.",
          "Map rules: in skirmish and online games the Civilian player stays for the whole match. It has no "
          "scripts, so this map adds no rules of its own."}},
        {"faction nobody plays",
         2,
         {{side("Odd", "FactionMonsters"), {}}, {side("Bare", ""), {}}},
         {"unused", "unused"},
         {"Not used in skirmish and online games: no AI player copies it, because its faction "
          "(FactionMonsters) is "
          "not one a player can play.",
          "Not used in skirmish and online games: no AI player copies it, because its faction () is not one "
          "a "
          "player can play."}},
        {"first of a side wins",
         3,
         {{side("First", "FactionAmerica"), listOf({one})},
          {side("Second", "FactionAmericaAirForce", true), listOf({one})}},
         {"skirmish", "unused"},
         {"AI template: not a real player in skirmish and online games. Its scripts are copied to every AI "
          "player of "
          "the America side.",
          unusedNotThese}},
        {"template without scripts beside scripted players",
         2,
         {{side("Ai", "FactionChina"), {}}, {side("Other", "FactionAmerica"), listOf({one})}},
         {"skirmish", "skirmish"},
         {"AI template: not a real player in skirmish and online games. It has no scripts, and because other "
          "players here have some, the game's standard AI scripts are not used: the China AI players get no "
          "scripts.",
          ""}},
        {"template when only civilians have scripts",
         2,
         {{side("Civ", "FactionCivilian"), listOf({one})}, {side("Ai", "FactionChina"), {}}},
         {"civilian", "skirmish"},
         {"",
          "AI template: not a real player in skirmish and online games. It has no scripts, so the China AI "
          "players use the game's standard AI scripts."}},
        {"a group alone counts as scripts",
         2,
         {{side("Ai", "FactionChina"), listOf({emptyGroup})}},
         {"skirmish"},
         {"AI template: not a real player in skirmish and online games. Its scripts are copied to every AI "
          "player of "
          "the China side."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptStore store;
        MapFile map;
        // Sides and lists are pushed in pairs so that each list lands at its player's index, even
        // when the list is empty.
        for (const Player& player : c.players) {
            map.sides.push_back(player.side);
            map.scripts.lists.push_back(player.list);
        }
        store.rewrite(map, c.startPositions);
        const auto rows = store.players();
        // Has to stop the case on a mismatch, since the loop below uses the row index to read
        // c.roles and c.hints.
        ASSERT_EQ(rows.size(), c.players.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].side, static_cast<std::int32_t>(i));
            EXPECT_EQ(rows[i].role, c.roles[i]);
            if (!c.hints[i].empty()) {
                EXPECT_EQ(rows[i].hint, c.hints[i]);
            }
            EXPECT_FALSE(rows[i].hint_source.empty());
        }
    }
}

// Checks the single columns of the player rows, with most of the scripts and all the read problems
// placed on the second side.
TEST(MapScriptRows, PlayerColumns) {
    ScriptStore store;
    MapFile map;
    map.sides = {side("", "FactionAmerica"), side("PlyrUSA", "FactionAmerica", true), side("Extra", "")};
    // A non-boolean human entry does not count as human.
    map.sides[2].properties[2].value = int32_t{1};
    ScriptGroup group;
    group.scripts = {namedScript("a"), namedScript("b")};
    group.unknownChunks = {{"GroupNote", 1, 0}};
    Script broken = namedScript("c");
    broken.readErrors = "cut short";
    // One group and one script at the top level, plus an entry of an unknown kind. The script
    // count takes in the group's content, so a, b and c give 3, while the unknown entry adds to
    // the problems only.
    ScriptList list = listOf({group, broken, UnknownScriptChunk{"Future", 1, 3}});
    list.readErrors = "list cut";
    // Two lists for three sides: the third side has no list at all, not even an empty one, and
    // must still get a row with zero counts.
    map.scripts.lists = {ScriptList{}, list};
    store.rewrite(map, 1);
    const auto rows = store.players();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "(neutral)");
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[0].hint_source, "Stored with the name \"\" (VededEduziru: \"(neutral)\"). ");
    EXPECT_EQ(rows[1].label, "PlyrUSA");
    EXPECT_EQ(rows[1].display_name, "Shown");
    EXPECT_EQ(rows[1].faction, "FactionAmerica");
    EXPECT_EQ(rows[1].faction_side, "America");
    EXPECT_TRUE(rows[1].human);
    EXPECT_EQ(rows[1].group_count, 1);
    EXPECT_EQ(rows[1].script_count, 3);
    // Group chunk 1, script read error 1, unreadable entry 1, list problem 1.
    EXPECT_EQ(rows[1].problem_count, 4);
    EXPECT_FALSE(rows[2].human);
    EXPECT_EQ(rows[2].faction_side, "");
    EXPECT_EQ(rows[2].group_count + rows[2].script_count + rows[2].problem_count, 0);
}

// Follows the cursor through a small map and checks what each step costs, that one item is written
// per step, and where the rows end up.
TEST(MapScriptRows, StepsWriteOneItemAtATime) {
    ScriptStore store;
    MapFile map;
    map.sides = {side("A", "FactionAmerica"), side("B", "FactionChina"), side("C", "FactionChina")};
    ScriptGroup first;
    first.name = "First";
    first.scripts = {namedScript("in1"), namedScript("in2")};
    ScriptGroup second;
    second.name = "Second";
    // The order in the list is First, top, Second, X, and the empty list in the middle belongs to
    // player B. That list takes no step of its own, so the step after X already writes "last" for
    // player C.
    map.scripts.lists = {listOf({first, namedScript("top"), second, UnknownScriptChunk{"X", 1, 2}}),
                         ScriptList{}, listOf({namedScript("last")})};

    MapScriptCursor cursor;
    cursor.startPositionCount = 1;
    MapScriptPublisher publisher = store.publisher();
    std::vector<std::uint64_t> costs;
    store.storage.transaction([&] {
        // Relies on a step that finds nothing left to write setting scriptsDone. That closing step
        // costs 0 and is part of the loop, so the recorded costs include it.
        while (!cursor.scriptsDone) {
            costs.push_back(publisher.writeStep(map, cursor));
        }
        // Further steps do nothing.
        costs.push_back(publisher.writeStep(map, cursor));
        return true;
    });
    // begin, a group's row and its two scripts, three items, one item, end, again
    ASSERT_EQ(costs.size(), 10u);
    EXPECT_EQ(costs[0], 1024u);
    EXPECT_EQ(costs[1], 256u) << "a group's row is a step of its own";
    EXPECT_GT(costs[2], 256u + 200u) << "and so is each of its scripts";
    EXPECT_GT(costs[3], 256u + 200u);
    EXPECT_GT(costs[4], 256u);
    EXPECT_EQ(costs[5], 256u) << "an empty group";
    EXPECT_EQ(costs[6], 256u) << "an unreadable entry";
    EXPECT_GT(costs[7], 256u);
    EXPECT_EQ(costs[8], 0u);
    EXPECT_EQ(costs[9], 0u);
    // Groups and unreadable entries have rows in this table as well: First, in1, in2, top, Second,
    // (X) and last make 7.
    EXPECT_EQ(store.storage.count("map_scripts"), 7);

    const auto players = store.players();
    struct Expect {
        const char* name;
        std::int64_t player;
        const char* group;  // empty for top level
        std::int32_t position;
    };
    // Positions are not the stored order: groups are numbered first, then scripts, then unreadable
    // entries. Second is stored after top, yet gets position 1 and top gets 2. Numbering starts
    // again at 0 inside a group and for another player.
    const Expect expected[] = {
        {"First", 0, "", 0},    {"Second", 0, "", 1},   {"top", 0, "", 2},  {"(X)", 0, "", 3},
        {"in1", 0, "First", 0}, {"in2", 0, "First", 1}, {"last", 2, "", 0},
    };
    const auto rows = store.storage.getAll<MapScriptRow>(sql::Query().orderBy("id"));
    // Keyed by name, so the names in this test's map must stay unique; a repeated one would
    // overwrite the earlier row.
    std::map<std::string, MapScriptRow> byName;
    std::map<std::int64_t, std::string> nameOfId;
    for (const auto& row : rows) {
        byName[row.name] = row;
        nameOfId[row.id] = row.name;
    }
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(byName.count(e.name));
        const MapScriptRow& row = byName[e.name];
        EXPECT_EQ(row.player_id, players[static_cast<std::size_t>(e.player)].id);
        // A group_id of 0 means the row stands at the top level, which the table above writes as
        // an empty group name.
        EXPECT_EQ(row.group_id == 0 ? std::string() : nameOfId[row.group_id], e.group);
        EXPECT_EQ(row.position, e.position);
    }
}

// Both ways of publishing must agree, so a caller that spreads the work over steps ends with the
// same content as one that rewrites everything.
TEST(MapScriptRows, StepwiseAndRewriteGiveTheSameRows) {
    const MapFile map = parsed(mapWithSampleScripts());
    ScriptStore stepwise;
    MapScriptCursor cursor;
    cursor.startPositionCount = 2;
    MapScriptPublisher publisher = stepwise.publisher();
    stepwise.storage.transaction([&] {
        while (!cursor.scriptsDone) {
            publisher.writeStep(map, cursor);
        }
        return true;
    });
    ScriptStore whole;
    // Rows from an earlier publish must go.
    whole.rewrite(map, 2);
    // The second rewrite is the one that matters: if the first one's rows stayed, the table counts
    // below would be larger than those of the stepwise store.
    whole.rewrite(map, 2);
    // Reduces a row to its content. Ids and the links built on them are left out, because the
    // store that was written twice need not hand out the same ids.
    auto strip = [](std::vector<MapScriptRow> rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) {
            out.push_back(row.name + "|" + row.label + "|" + std::to_string(row.position) + "|" +
                          row.search_text);
        }
        return out;
    };
    EXPECT_EQ(strip(stepwise.storage.getAll<MapScriptRow>(sql::Query().orderBy("id"))),
              strip(whole.storage.getAll<MapScriptRow>(sql::Query().orderBy("id"))));
    for (const char* table :
         {"map_script_players", "map_scripts", "map_script_lines", "map_script_parts", "map_script_hints"}) {
        EXPECT_EQ(stepwise.storage.count(table), whole.storage.count(table)) << table;
    }
}

// Every id points to a row of the same publish, and the parts spell the lines.
void checkLinks(Storage& storage, const MapFile& map) {
    // A failed ASSERT in this function ends only this function, and the calling test carries on
    // after it.
    const auto players = storage.getAll<MapScriptPlayerRow>(sql::Query().orderBy("id"));
    const auto scripts = storage.getAll<MapScriptRow>(sql::Query().orderBy("id"));
    const auto lines = storage.getAll<MapScriptLineRow>(sql::Query().orderBy("id"));
    // Sorted by line and then by position, so one pass over the parts can both check for gaps and
    // join the texts in reading order.
    const auto parts = storage.getAll<MapScriptPartRow>(sql::Query().orderBy("line_id").orderBy("position"));
    const auto hints = storage.getAll<MapScriptHintRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(players.size(), map.sides.size());

    std::set<std::int64_t> playerIds;
    for (const auto& p : players) {
        playerIds.insert(p.id);
    }
    std::map<std::int64_t, MapScriptRow> scriptById;
    for (const auto& s : scripts) {
        scriptById[s.id] = s;
    }
    std::size_t expectedScripts = 0;
    std::size_t expectedLines = 0;
    std::int64_t expectedProblems = 0;
    // Stops at the shorter of the two, since a list without a side is not published and a side
    // without a list has nothing to count. The same bound is used for each walk over the model
    // below.
    for (std::size_t i = 0; i < std::min(map.sides.size(), map.scripts.lists.size()); ++i) {
        // Each item has a row, whether script, group or unreadable entry; the scripts inside a
        // group are added on top. A list with one group of two scripts and one single script gives
        // 2 + 2 = 4 rows.
        expectedScripts += map.scripts.lists[i].items.size();
        for (const auto& item : map.scripts.lists[i].items) {
            auto countLines = [&](const Script& s) {
                for (const auto& clause : s.orClauses) {
                    expectedLines += clause.conditions.size();
                }
                expectedLines += s.actions.size() + s.falseActions.size();
            };
            if (const auto* s = std::get_if<Script>(&item)) {
                countLines(*s);
            } else if (const auto* g = std::get_if<ScriptGroup>(&item)) {
                expectedScripts += g->scripts.size();
                for (const auto& s : g->scripts) {
                    countLines(s);
                }
            }
        }
    }
    EXPECT_EQ(scripts.size(), expectedScripts);
    EXPECT_EQ(lines.size(), expectedLines);
    for (const auto& p : players) {
        expectedProblems += p.problem_count;
    }
    // A list's own problem has no row of its own.
    for (std::size_t i = 0; i < std::min(map.sides.size(), map.scripts.lists.size()); ++i) {
        // Taken off so that the totals can match: a player's problem_count includes the list's own
        // read error, while the script rows have no place for it.
        expectedProblems -= map.scripts.lists[i].readErrors.empty() ? 0 : 1;
    }
    std::int64_t rowProblems = 0;
    for (const auto& s : scripts) {
        EXPECT_TRUE(playerIds.count(s.player_id)) << s.name;
        // A parent must be a group and must belong to the same player as the row inside it.
        if (s.group_id != 0) {
            ASSERT_TRUE(scriptById.count(s.group_id)) << s.name;
            EXPECT_EQ(scriptById[s.group_id].kind, "group");
            EXPECT_EQ(scriptById[s.group_id].player_id, s.player_id);
        }
        rowProblems += s.problem_count;
    }
    EXPECT_EQ(rowProblems, expectedProblems) << "the players' counts add up the rows' counts";
    std::map<std::int64_t, std::string> spelled;
    std::map<std::int64_t, std::int32_t> nextPosition;
    std::set<std::int64_t> lineIds;
    for (const auto& line : lines) {
        ASSERT_TRUE(scriptById.count(line.script_id));
        EXPECT_EQ(scriptById[line.script_id].kind, "script");
        lineIds.insert(line.id);
    }
    for (const auto& part : parts) {
        ASSERT_TRUE(lineIds.count(part.line_id));
        // The map starts a new line at 0, so the first part must have position 0 and each later
        // one exactly one more. A repeated position fails here as well.
        EXPECT_EQ(part.position, nextPosition[part.line_id]++) << "positions have no gaps";
        spelled[part.line_id] += part.text;
    }
    for (const auto& line : lines) {
        EXPECT_EQ(spelled[line.id], line.text) << line.internal_name;
    }
    // Lines are inserted in list order, a group's scripts right after it, so
    // the rows by id follow the model; with ASCII names the sentences are the reader's.
    std::vector<std::pair<const ScriptLine*, ScriptLineKind>> modelLines;
    // Conditions come first, then the actions, then the false actions. This has to match the order
    // in which the publisher inserts lines, as the comparison below goes by index. False actions
    // are spelled with the same kind as actions.
    auto addLines = [&](const Script& s) {
        for (const auto& clause : s.orClauses) {
            for (const auto& line : clause.conditions) {
                modelLines.emplace_back(&line, ScriptLineKind::condition);
            }
        }
        for (const auto& line : s.actions) {
            modelLines.emplace_back(&line, ScriptLineKind::action);
        }
        for (const auto& line : s.falseActions) {
            modelLines.emplace_back(&line, ScriptLineKind::action);
        }
    };
    for (std::size_t i = 0; i < std::min(map.sides.size(), map.scripts.lists.size()); ++i) {
        for (const auto& item : map.scripts.lists[i].items) {
            if (const auto* s = std::get_if<Script>(&item)) {
                addLines(*s);
            } else if (const auto* g = std::get_if<ScriptGroup>(&item)) {
                for (const auto& inner : g->scripts) {
                    addLines(inner);
                }
            }
        }
    }
    // Guards the index loop below, which reads both vectors with one counter.
    ASSERT_EQ(modelLines.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ScriptLine& line = *modelLines[i].first;
        EXPECT_EQ(lines[i].type, line.type);
        // The cast to unsigned char is needed where char is signed: a byte such as 0xC3 would be
        // negative there, pass as less than 0x80 and be taken for ASCII.
        const bool ascii = std::all_of(line.internalName.begin(), line.internalName.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            EXPECT_EQ(lines[i].text, scriptLineText(line, modelLines[i].second)) << i;
        }
    }
    for (const auto& hint : hints) {
        EXPECT_EQ(hint.player_id, 0);
        // A script_id of 0 is a map-level hint and has no row to point to; other values must name
        // a published script row.
        if (hint.script_id != 0) {
            EXPECT_TRUE(scriptById.count(hint.script_id)) << hint.topic;
        }
    }
}

// Takes the sample map from bytes through the reader to the store, with the number of start
// positions supplied by the document as it is for real maps.
TEST(MapScriptRows, SampleMapPublishesLinkedRows) {
    const MapFile map = parsed(mapWithSampleScripts());
    ASSERT_EQ(map.scripts.lists.size(), 2u);
    ScriptStore store;
    // The document gets its own copy of the map, so the original stays available for publishing
    // and for checkLinks.
    MapDocument document{MapFile(map)};
    store.rewrite(map, document.startPositions());
    checkLinks(store.storage, map);

    const auto players = store.players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].role, "neutral");
    EXPECT_EQ(players[1].name, "PlyrUSA");
    // The two bytes are the UTF-8 form of é, so this shows that display names beyond ASCII reach
    // the store as UTF-8.
    EXPECT_EQ(players[1].display_name, "USA \xc3\xa9");
    // Every line status shows up.
    std::set<std::string> statuses;
    for (const auto& line : store.storage.getAll<MapScriptLineRow>()) {
        statuses.insert(line.status);
    }
    // Compares whole sets, so a missing status fails the test and so does an additional one.
    EXPECT_EQ(statuses, (std::set<std::string>{"known", "matched_by_name", "unknown", "parameter_count"}));
    // The sample's names are ASCII, so the sentences are the reader's own.
    for (const auto& line : store.storage.getAll<MapScriptLineRow>()) {
        EXPECT_FALSE(line.text.empty());
    }
}

// Publishes the maps found under the data folder and checks their links. Files that cannot be
// parsed are passed over, because the subject here is publishing and not reading.
TEST(MapScriptRows, RealMapsPublish) {
    const std::filesystem::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game files";
    }
    std::size_t published = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "maps")) {
        // The size limit is 64 * 2^20 = 67,108,864 bytes; larger files are left out before their
        // content is read.
        if (!entry.is_regular_file() || entry.path().extension() != ".map" ||
            entry.file_size() > (64u << 20)) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        MapFile map;
        std::string error;
        try {
            if (!parseMap(qor_test::readFile(entry.path()), map, error)) {
                continue;
            }
        } catch (const ChunkError&) {
            continue;  // the empty map file, say: not a map to publish
        }
        ScriptStore store;
        MapDocument document{MapFile(map)};
        ASSERT_NO_THROW(store.rewrite(map, document.startPositions()));
        checkLinks(store.storage, map);
        // Counts only maps that gave at least one script row. Without the final check the test
        // would also pass when each file had been skipped or had no scripts.
        published += store.storage.count("map_scripts") > 0 ? 1 : 0;
    }
    EXPECT_GT(published, 0u);
}

TEST(MapScriptRows, RealScriptFilesPublish) {
    const std::filesystem::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game files";
    }
    for (const char* name : {"SkirmishScripts.scb", "MultiplayerScripts.scb"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = root / "scb" / name;
        if (!std::filesystem::is_regular_file(path)) {
            continue;
        }
        MapFile map;
        // A script file has lists but no sides, and a list without a side is not published, hence
        // the made-up sides that follow.
        map.scripts = parseScriptLists(qor_test::readFile(path));
        // One side per list, so that every list is published.
        for (std::size_t i = 0; i < map.scripts.lists.size(); ++i) {
            // The factions alternate, so from the third list on a side of the game is taken again
            // and the player is "unused" on this map with 4 start positions. Its scripts must
            // still be written, as checkLinks counts them all.
            map.sides.push_back(
                side("Skirmish" + std::to_string(i), i % 2 == 0 ? "FactionAmerica" : "FactionChina"));
        }
        ScriptStore store;
        ASSERT_NO_THROW(store.rewrite(map, 4));
        checkLinks(store.storage, map);
        EXPECT_GT(store.storage.count("map_script_parts"), 0);
    }
}

// Shows what a failed step leaves behind: the cursor has already moved on, so the next call would
// go to "two" and not try "one" again.
TEST(MapScriptRows, StoreErrorLeavesTheCursorPastTheItem) {
    ScriptStore store;
    MapFile map;
    map.sides = {side("A", "FactionAmerica")};
    map.scripts.lists = {listOf({namedScript("one"), namedScript("two")})};
    MapScriptCursor cursor;
    MapScriptPublisher publisher = store.publisher();
    // The opening step writes the player rows and no script yet. It runs before the tables are
    // dropped and outside the failing transaction, so its rows are not undone with it.
    EXPECT_EQ(publisher.writeStep(map, cursor), 1024u);
    store.storage.execute("DROP TABLE map_script_lines");
    store.storage.execute("DROP TABLE map_scripts");
    // The error has to travel out through the transaction to the caller. The rollback concerns the
    // store alone; the cursor is an ordinary object in memory and keeps its new position.
    EXPECT_THROW(store.storage.transaction([&] {
        publisher.writeStep(map, cursor);
        return true;
    }),
                 StoreError);
    EXPECT_EQ(cursor.item, 1u);
    EXPECT_FALSE(cursor.scriptsDone);
    EXPECT_EQ(store.storage.count("map_script_players"), 1) << "the earlier step's rows stay";
}

}  // namespace
}  // namespace qor_editor
