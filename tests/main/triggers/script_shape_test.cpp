/*
 * Checks the plain functions that turn a map's scripts into what the Scripts screen shows, without
 * building any widget. A typed query is first normalised by searchQuery, shownNodes turns it into
 * indices into the map's nodes, and buildTree and foundCount work from those indices, so the tests
 * chain the calls in that order. The remaining tests cover the texts of rows, tags, hints and
 * details, and the way a script's lines are split into blocks and sections. Most tests of search
 * and tree share one small sample map, whose ids appear as literal numbers in the expectations.
 */
#include "main/triggers/script_shape.h"

#include <gtest/gtest.h>

namespace qor_app::scripts {
namespace {

// Nodes start active and enabled at all three difficulties, so a test only switches off what it is
// about. The search text is passed in lower case, the form that a normalised query is compared
// with.
ScriptNode node(std::int64_t id, std::int64_t player, std::int64_t group, const char* kind,
                const char* name, const char* search) {
    ScriptNode n;
    n.id = id;
    n.playerId = player;
    n.groupId = group;
    n.kind = kind;
    n.name = name;
    n.searchText = search;
    n.active = true;
    n.easy = n.normal = n.hard = true;
    return n;
}

// Three players: one with a group of two scripts and a loose script, one with
// an empty group only, one with nothing.
MapScripts sample() {
    // The counts on the players are set by hand and not derived from the nodes, so a change to the
    // nodes below has to be carried over to them.
    MapScripts m;
    ScriptPlayer a;
    a.id = 1;
    a.name = "Player_1";
    a.scriptCount = 3;
    a.groupCount = 1;
    ScriptPlayer b;
    b.id = 2;
    b.name = "Player_2";
    b.groupCount = 1;
    ScriptPlayer c;
    c.id = 3;
    m.players = {a, b, c};
    // The third argument is the group's node id, and 0 puts a node directly under its player: 12
    // and 13 belong to group 10, while 11 is loose.
    m.nodes = {node(10, 1, 0, "group", "Intro", "intro"),
               node(11, 1, 0, "script", "Loose", "loose\nplayer has units"),
               node(12, 1, 10, "script", "Spawn Tanks", "spawn tanks\ncreate tank"),
               node(13, 1, 10, "script", "Win", "win\nvictory"),
               node(20, 2, 0, "group", "Empty Group", "empty group")};
    m.hints = {{"order", "Scripts run in order.", "ScriptEngine::update"}};
    return m;
}

// Shown nodes are positions in m.nodes, not ids; translating them keeps the expectations readable,
// and the indices must come from the same map.
std::vector<std::int64_t> ids(const MapScripts& m, const std::vector<std::size_t>& shown) {
    std::vector<std::int64_t> out;
    for (auto i : shown) out.push_back(m.nodes[i].id);
    return out;
}

TEST(ScriptSearch, QueryTrimsBlanksAndLowerCasesAllOfUnicode) {
    EXPECT_EQ(searchQuery(" \t  "), "");
    // The non-breaking space at the front is trimmed like a blank or a tab, while the single blank
    // inside the query stays.
    EXPECT_EQ(searchQuery("\u00A0 Spawn TANKS\t"), "spawn tanks");
    EXPECT_EQ(searchQuery("\u00C9T\u00C9"), "\u00E9t\u00E9");
    // Line breaks are not blanks.
    EXPECT_EQ(searchQuery("\nA "), "\na");
}

TEST(ScriptSearch, MatchingScriptBringsItsGroupAndGroupNameAloneBringsNoScripts) {
    const auto m = sample();
    struct Case {
        const char* query;
        std::vector<std::int64_t> shown;
        std::int64_t found;
    };
    // For "tank" only script 12 matches, through "create tank", and it brings its group 10 along:
    // two nodes shown, one found, since groups are not counted. "intro" matches the group itself,
    // which shows without its scripts and counts 0.
    const Case cases[] = {
        {"", {10, 11, 12, 13, 20}, 3},
        {"tank", {10, 12}, 1},
        {"intro", {10}, 0},
        {"empty", {20}, 0},
        {"nothing like this", {}, 0},
        {"player has", {11}, 1},
    };
    for (const auto& c : cases) {
        const auto shown = shownNodes(m, searchQuery(c.query));
        EXPECT_EQ(ids(m, shown), c.shown) << c.query;
        EXPECT_EQ(foundCount(m, shown), c.found) << c.query;
    }
    // Capital letters in the query find the lower-cased search text.
    EXPECT_EQ(ids(m, shownNodes(m, searchQuery("SpAwN"))), (std::vector<std::int64_t>{10, 12}));
}

TEST(ScriptSearch, CanonicallyEquivalentSpellingsMatch) {
    MapScripts m;
    m.players = {ScriptPlayer{}};
    m.nodes = {node(1, 0, 0, "script", "Caf\u00e9", "caf\u00e9")};
    // The query spells the letter as e plus a combining accent and the node as one character, so
    // they match only if both are brought to the same normal form.
    EXPECT_EQ(shownNodes(m, searchQuery("cafe\u0301")).size(), 1u);
}

TEST(ScriptTree, PlayersGroupsAndScriptsWithAndWithoutSearch) {
    const auto m = sample();
    // The last argument is true where there is no search: the third player then keeps a row
    // although it has no nodes. The calls with false drop every player without a shown node.
    const auto all = buildTree(m, shownNodes(m, ""), true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].disclosure);
    ASSERT_EQ(all[0].children.size(), 2u);
    EXPECT_EQ(all[0].children[0].selection, (Selection{Selection::Node, 10}));
    EXPECT_TRUE(all[0].children[0].disclosure);
    ASSERT_EQ(all[0].children[0].children.size(), 2u);
    EXPECT_EQ(all[0].children[0].children[1].selection.id, 13);
    // Child 1 is the loose script 11, which has nothing to open.
    EXPECT_FALSE(all[0].children[1].disclosure);
    // A player whose only node is an empty group still opens, onto a plain row.
    EXPECT_TRUE(all[1].disclosure);
    ASSERT_EQ(all[1].children.size(), 1u);
    EXPECT_FALSE(all[1].children[0].disclosure);
    // A player without nodes is a plain row without a search.
    EXPECT_FALSE(all[2].disclosure);
    EXPECT_EQ(all[2].selection, (Selection{Selection::Player, 3}));

    // "win" shows nodes 10 and 13, so the tree narrows to player 1, group 10 and script 13.
    const auto found = buildTree(m, shownNodes(m, "win"), false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].selection.id, 1);
    ASSERT_EQ(found[0].children.size(), 1u);
    ASSERT_EQ(found[0].children[0].children.size(), 1u);
    EXPECT_EQ(found[0].children[0].children[0].selection.id, 13);

    // A group found by its own name is a plain row.
    const auto group = buildTree(m, shownNodes(m, "intro"), false);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_FALSE(group[0].children[0].disclosure);

    EXPECT_TRUE(buildTree(m, shownNodes(m, "zzz"), false).empty());
}

TEST(ScriptTree, RowsAreOpenDuringASearchWhateverTheUserChose) {
    QSet<Selection> expanded{{Selection::Player, 1}};
    // With an empty query the stored choice decides; with any query a row is open even if it is
    // not in the set.
    EXPECT_TRUE(isOpen({Selection::Player, 1}, "", expanded));
    // Player 1 is in the set but node 1 is not: kind and id together form the key, so equal ids of
    // the two kinds do not mix.
    EXPECT_FALSE(isOpen({Selection::Node, 1}, "", expanded));
    EXPECT_TRUE(isOpen({Selection::Node, 1}, "x", expanded));
    EXPECT_EQ(identifier({Selection::Player, 7}), "scripts.player.7");
    EXPECT_EQ(identifier({Selection::Node, 42}), "scripts.node.42");
}

TEST(ScriptRows, PlayerCaptionIconAndRole) {
    ScriptPlayer p;
    p.name = "P";
    p.faction = "FactionAmerica";
    EXPECT_EQ(playerCaption(p), "FactionAmerica \u00B7 no scripts");
    // The caption puts the faction first when there is one. A group count of zero is left out,
    // while a script count of zero becomes "no scripts".
    p.faction.clear();
    p.scriptCount = 3;
    p.groupCount = 2;
    EXPECT_EQ(playerCaption(p), "scripts: 3 \u00B7 groups: 2");
    p.scriptCount = 0;
    EXPECT_EQ(playerCaption(p), "no scripts \u00B7 groups: 2");
    EXPECT_EQ(playerIcon(p), "person");
    p.human = true;
    EXPECT_EQ(playerIcon(p), "person.fill");
    // The player is still marked human here, so an empty name takes precedence over that mark.
    p.name.clear();
    EXPECT_EQ(playerIcon(p), "circle.dashed");
    EXPECT_EQ(roleCaption("civilian"), "map rules");
    EXPECT_EQ(roleCaption("skirmish"), "AI template");
    EXPECT_EQ(roleCaption("unused"), "not used in MP");
    EXPECT_EQ(roleCaption("neutral"), "neutral");
    EXPECT_EQ(roleCaption("player"), "");
    EXPECT_EQ(roleCaption(""), "");
}

TEST(ScriptRows, TagsOfScriptsAndGroups) {
    auto s = node(1, 1, 0, "script", "", "");
    EXPECT_EQ(nodeName(s), "(no name)");
    // All three difficulties are on, so there is no difficulty tag either.
    EXPECT_TRUE(rowTags(s).empty());
    s.easy = true;
    s.normal = false;
    s.hard = true;
    s.oneShot = true;
    s.delaySeconds = 1;
    s.subroutine = true;
    // The order is fixed and the difficulty tag lists only the enabled letters: easy and hard
    // without normal gives "EH".
    const std::vector<TagText> want{{"S", "Subroutine: runs only when called"},
                                    {"D", "Deactivate upon success"},
                                    {"EH", "Runs only at these difficulties"},
                                    {"1s", "Evaluated every 1 seconds"}};
    EXPECT_EQ(rowTags(s), want);
    s.easy = s.hard = false;
    // The size is asserted first because the next line reads the third tag by index.
    ASSERT_EQ(rowTags(s).size(), 4u);
    EXPECT_EQ(rowTags(s)[2].text, "");  // still present, with its help
    // The one-shot, delay and difficulty fields are still set, but for a group only the subroutine
    // tag remains.
    s.kind = "group";
    EXPECT_EQ(rowTags(s), (std::vector<TagText>{want[0]}));
}

TEST(ScriptDetails, CountsSummaryFactsAndHints) {
    EXPECT_EQ(scriptCountText(0, 0), "No scripts");
    EXPECT_EQ(scriptCountText(4, 0), "scripts: 4");
    EXPECT_EQ(scriptCountText(0, 2), "scripts: 0, groups: 2");

    auto m = sample();
    m.players[1].scriptCount = 0;
    // Groups add up to 1 + 1 + 0 = 2, and only the first player has scripts, hence 1 of 3.
    EXPECT_EQ(summaryLine(m),
              "scripts: 3, groups: 2, players with scripts: 1 of 3. Select a player, a group or a script.");
    MapScripts empty;
    empty.players = {ScriptPlayer{}};
    empty.hints = {{"empty", "This map has no scripts.", ""}, {"empty_play", "Play runs none.", "x"},
                   {"order", "", ""}, {"multiplayer", "MP", ""}};
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(summaryLine(empty), "Select a player to see what the game does with it.");
    // The two hints about an empty map are picked out here, and keptHints below leaves them out,
    // along with the "order" hint whose text is empty.
    EXPECT_EQ(emptyMapHints(empty).size(), 2u);
    const auto kept = keptHints(empty.hints);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].topic, "multiplayer");
    EXPECT_EQ(hintTooltip(kept[0]), "");
    EXPECT_EQ(hintTooltip({"order", "t", "ScriptEngine::update"}), "In the game's code: ScriptEngine::update");

    ScriptPlayer p;
    p.factionSide = "USA";
    // This is a copy made while the faction is still empty, so facts[2] is a dash even though a
    // side is set. The later change to the player shows only in a fresh call.
    auto facts = playerFacts(p);
    EXPECT_EQ(facts[0].second, "\"\"");
    EXPECT_EQ(facts[2].second, "\u2014");
    p.faction = "FactionAmerica";
    EXPECT_EQ(playerFacts(p)[2].second, "FactionAmerica (side USA)");
    EXPECT_EQ(facts[3].second, "no");
    EXPECT_EQ(facts[4].second, "No scripts");
    EXPECT_EQ(ids(m, groupScripts(m, 10)), (std::vector<std::int64_t>{12, 13}));
}

ScriptLine line(std::int64_t id, const char* section, std::int64_t clause) {
    ScriptLine l;
    l.id = id;
    l.section = section;
    l.clause = clause;
    return l;
}

TEST(ScriptDetails, OrBlocksSectionsFlagsAndSentences) {
    ScriptDetail d;
    // The clause numbers jump from 0 to 2. Lines with the same number form one block, and a block
    // keeps that number instead of being counted anew.
    d.lines = {line(1, "if", 0), line(2, "if", 2), line(3, "if", 2), line(4, "if", 2), line(5, "then", 0),
               line(6, "else", 0)};
    const auto blocks = orBlocks(d);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].clause, 0);
    EXPECT_EQ(blocks[1].clause, 2);
    // These are positions in d.lines, not line ids: ids 2, 3 and 4 sit at 1, 2 and 3.
    EXPECT_EQ(blocks[1].lines, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(sectionLines(d, "then"), (std::vector<std::size_t>{4}));
    EXPECT_TRUE(hasElse(d));
    EXPECT_FALSE(hasElse(ScriptDetail{}));

    auto s = node(1, 1, 0, "script", "S", "");
    // One difficulty off is enough to see both marks in the flag's text below.
    s.hard = false;
    const auto flags = detailFlags(s);
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0].text, "Active");
    EXPECT_EQ(flags[1].text, "Easy \u2713  Normal \u2713  Hard \u2013");
    EXPECT_EQ(flags[2].text, "Evaluate every frame");
    EXPECT_EQ(intervalText(5), "Evaluate every 5 s");

    ScriptLine l;
    l.internalName = "CREATE_OBJECT";
    EXPECT_EQ(lineNames(l), "CREATE_OBJECT");
    l.templateName = "Unit/Spawn";
    EXPECT_EQ(lineNames(l), "Unit/Spawn  \u00B7  CREATE_OBJECT");
    for (const char* status : {"unknown", "parameter_count"}) {
        l.status = status;
        EXPECT_TRUE(noteIsWarning(l)) << status;
    }
    for (const char* status : {"known", "matched_by_name"}) {
        l.status = status;
        EXPECT_FALSE(noteIsWarning(l)) << status;
    }

    // Once a line has parts, the sentence is built from them and this text does not appear.
    l.text = "ignored";
    l.parts = {{"Spawn ", false, "", ""}, {"TANK", true, "ObjectType", "Tank"}, {" near tank", false, "", ""}};
    const auto plain = sentence(l, "");
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_TRUE(plain[1].value);
    EXPECT_FALSE(plain[1].highlighted);
    // Matching ignores case and goes part by part: "TANK" and " near tank" both contain the query,
    // "Spawn " does not.
    const auto marked = sentence(l, "tank");
    EXPECT_FALSE(marked[0].highlighted);
    EXPECT_TRUE(marked[1].highlighted);
    EXPECT_TRUE(marked[2].highlighted);
    // A query across two parts highlights neither.
    const auto across = sentence(l, "spawn tank");
    EXPECT_FALSE(across[0].highlighted || across[1].highlighted);
    // Neither parts nor text: the sentence is empty, with no blank piece in it.
    EXPECT_TRUE(sentence(ScriptLine{}, "x").empty());
}

}  // namespace
}  // namespace qor_app::scripts
