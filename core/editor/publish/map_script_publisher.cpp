/*
 * Writes the map's scripts into the store in small steps, so that a caller can spread a large map
 * over many calls. The first step writes the hints and one row per player, with the role the
 * player has in the kind of game the map is for; later steps each write a script, a group or an
 * unreadable part. All progress lives in the cursor, including the row ids of the players, which
 * the later rows refer to. The map must stay unchanged between the steps of one cursor, because it
 * holds indexes into the script lists. A full rewrite empties the tables and runs the same steps
 * to the end.
 */
#include "core/editor/publish/map_script_publisher.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "core/editor/publish/row_numbers.h"
#include "core/store/rows_scripts.h"

namespace qor_editor {

namespace {

using publish::decimal;
using publish::count32;


// A missing property and an empty one both give an empty text, so callers cannot tell them apart.
std::string dictText(const MapSide& side, std::string_view name) {
    const DictValue* entry = findDictValue(side.properties, name);
    return entry != nullptr ? std::string(entry->text()) : std::string();
}

// True only for a property stored as a bool; a text or number in its place counts as false.
bool dictTrue(const MapSide& side, std::string_view name) {
    const DictValue* entry = findDictValue(side.properties, name);
    if (entry == nullptr) {
        return false;
    }
    const bool* flag = std::get_if<bool>(&entry->value);
    return flag != nullptr && *flag;
}

// Shared by both ways a player can end up unused: a faction without a side, and a side already
// taken by an earlier player.
constexpr std::string_view kUnusedSource =
    "SidesList::prepareForMP_or_Skirmish removes every player whose faction is not FactionCivilian. "
    "Player::initFromDict: an AI player copies the first player of its side.";

// What the whole map tells the role rules.
struct MapFacts {
    std::int32_t startPositions = 0;
    // Both flags look at whether a list has items, so even an empty group or an unreadable part
    // counts as having scripts here, while setRole decides for a single player by its script and
    // group counts.
    bool hasScripts = false;
    bool hasNonCivilianScripts = false;
};

// The first matching rule decides: no name, fewer than two start positions, civilian faction, no
// side, side already taken, and last the AI template. The row's names, faction, side and counts
// must be filled before the call. Rows must come in player order, because firstOfSide collects the
// first player of each side as the calls go on.
void setRole(MapScriptPlayerRow& row, const MapFacts& facts,
             std::map<std::string, std::string>& firstOfSide) {
    const bool hasScripts = row.script_count != 0 || row.group_count != 0;
    const bool skirmish = facts.startPositions >= 2;
    if (row.name.empty()) {
        row.role = "neutral";
        row.hint = "The neutral player owns the objects that belong to no player.";
        if (hasScripts) {
            row.hint += skirmish ? " Its scripts are not used in skirmish and online games."
                                 : " Its scripts run as the neutral player.";
        }
        row.hint_source = "Stored with the name \"\" (VededEduziru: \"(neutral)\"). ";
        if (skirmish) {
            row.hint_source +=
                "SidesList::prepareForMP_or_Skirmish removes every player whose faction is not "
                "FactionCivilian.";
        }
        return;
    }
    // Below two start positions the map is treated as a mission, so faction and side play no part
    // and firstOfSide stays empty.
    if (!skirmish) {
        row.role = "player";
        row.hint = row.human ? "A human player. " : "";
        row.hint += hasScripts ? "Its scripts run as this player." : "It has no scripts.";
        row.hint_source =
            "ScriptEngine::getPlayerFromAsciiString: <This Player> is the player whose scripts run.";
        return;
    }
    // Comes before the side test, so that a civilian faction without a side is not reported as
    // unused.
    if (row.faction == "FactionCivilian") {
        row.role = "civilian";
        row.hint = hasScripts
                       ? "Map rules: in skirmish and online games the Civilian player stays, and its scripts "
                         "run for the whole match. The first human player also runs a copy of them."
                       : "Map rules: in skirmish and online games the Civilian player stays for the whole "
                         "match. It has no scripts, so this map adds no rules of its own.";
        row.hint_source =
            "SidesList::prepareForMP_or_Skirmish keeps the players of faction FactionCivilian with "
            "their scripts; Player::initFromDict gives the first human player a copy.";
        return;
    }
    if (row.faction_side.empty()) {
        row.role = "unused";
        row.hint = "Not used in skirmish and online games: no AI player copies it, because its faction (" +
                   row.faction + ") is not one a player can play.";
        row.hint_source = std::string(kUnusedSource);
        return;
    }
    // With two players of side "America", the first becomes "skirmish" and is stored; the second
    // finds it here and becomes "unused", with the first one's label in its hint.
    if (auto first = firstOfSide.find(row.faction_side); first != firstOfSide.end()) {
        row.role = "unused";
        row.hint = "Not used in skirmish and online games: the " + row.faction_side +
                   " AI players copy the scripts of " + first->second + ", not these.";
        row.hint_source = std::string(kUnusedSource);
        return;
    }
    // Stored whether or not the player has scripts, so a later player of the same side stays
    // unused even if it is the one that has them.
    firstOfSide.emplace(row.faction_side, row.label);
    row.role = "skirmish";
    row.hint = "AI template: not a real player in skirmish and online games. ";
    if (hasScripts) {
        // Three outcomes for a template: its own scripts are copied; it has none but another
        // non-civilian player does, which rules out the standard scripts; or nobody but civilians
        // has any, and the standard ones apply.
        row.hint += "Its scripts are copied to every AI player of the " + row.faction_side + " side.";
    } else if (facts.hasNonCivilianScripts) {
        row.hint +=
            "It has no scripts, and because other players here have some, the game's standard AI scripts "
            "are not used: the " +
            row.faction_side + " AI players get no scripts.";
    } else {
        row.hint += "It has no scripts, so the " + row.faction_side +
                    " AI players use the game's standard AI scripts.";
    }
    row.hint_source =
        "Player::initFromDict: an AI player copies the scripts of the first player here whose faction "
        "is of its side (names qualified with its start position). "
        "SidesList::prepareForMP_or_Skirmish loads Data\\Scripts\\SkirmishScripts.scb, by player name, "
        "only when no player but the FactionCivilian ones has scripts.";
}

}  // namespace

void MapScriptPublisher::clear() {
    storage_.removeAll<MapScriptPlayerRow>();
    storage_.removeAll<MapScriptRow>();
    storage_.removeAll<MapScriptLineRow>();
    storage_.removeAll<MapScriptPartRow>();
    storage_.removeAll<MapScriptHintRow>();
}

// Works in two passes over the players, because a role depends on facts about the whole map: the
// first pass gathers these, the second writes the rows. The cursor's start position count must be
// set before this runs.
void MapScriptPublisher::begin(const MapFile& map, MapScriptCursor& cursor) {
    const std::vector<ScriptList>& lists = map.scripts.lists;
    const std::size_t sides = map.sides.size();
    // Lists and players are matched by index and their numbers may differ, so only indexes valid
    // in both are compared.
    const std::size_t shared = std::min(sides, lists.size());
    cursor.playerIds.clear();

    MapFacts facts;
    facts.startPositions = cursor.startPositionCount;
    for (std::size_t i = 0; i < shared; ++i) {
        if (!lists[i].items.empty()) {
            facts.hasScripts = true;
            if (dictText(map.sides[i], "playerFaction") != "FactionCivilian") {
                facts.hasNonCivilianScripts = true;
            }
        }
    }
    const bool skirmish = facts.startPositions >= 2;

    if (!facts.hasScripts) {
        writeHint(0, "empty", "This map has no scripts.", "");
        if (skirmish) {
            writeHint(
                0, "empty_play",
                "In skirmish and online games the AI players use the game's standard AI scripts.",
                "SidesList::prepareForMP_or_Skirmish: no player but the FactionCivilian ones has scripts, so "
                "the game loads Data\\Scripts\\SkirmishScripts.scb and gives its lists to the players of the "
                "same names (SkirmishAmerica, SkirmishChina, ...).");
        } else {
            writeHint(0, "empty_play", "It is played as a mission, and nothing on it happens by script.", "");
        }
    } else {
        writeHint(
            0, "order",
            "While the game runs it checks each player's active scripts again and again. If every condition "
            "of "
            "one OR block is true, the script does its Then actions; if not, its Else actions.",
            "ScriptEngine::update (every frame: the scripts outside a group, then those of each active group "
            "that is not a subroutine), ScriptEngine::executeScript, evaluateConditions.");
    }
    // Problems are reported even for a map that counts as having no scripts, since an unreadable
    // part may be the reason.
    for (const std::string& note : map.scripts.notes) {
        writeHint(0, "problem", "Part of the scripts could not be read: " + note + ".", "");
    }
    for (const UnknownScriptChunk& chunk : map.scripts.unknownChunks) {
        writeHint(0, "problem", "The scripts have a part \"" + chunk.name + "\" the game does not read.", "");
    }
    // The extra lists appear only in this hint; writeStep stops at the number of players and
    // writes no rows for them.
    if (lists.size() > sides) {
        writeHint(0, "problem",
                  "The file has more script lists than players (script lists: " +
                      decimal(static_cast<std::int64_t>(lists.size())) + ", players: " +
                      decimal(static_cast<std::int64_t>(sides)) + "): the game ignores the extra lists.",
                  "");
    }
    if (facts.hasScripts && skirmish) {
        writeHint(
            0, "multiplayer",
            "This map has " + decimal(facts.startPositions) +
                " start positions, so it is a skirmish and online map. In those games only its Civilian "
                "players stay; the players who join the game take the other places.",
            "SidesList::prepareForMP_or_Skirmish keeps only the players of faction FactionCivilian; "
            "Player::initFromDict gives the game's players copies of the scripts (names qualified with the "
            "start position); with two or more teams GameLogic adds Data\\Scripts\\MultiplayerScripts.scb "
            "(victory and defeat).");
    } else if (facts.hasScripts) {
        writeHint(
            0, "mission",
            "This map has fewer than two start positions, so it is played as a mission: every player here "
            "runs its own scripts.",
            "GameLogic::tryStartNewGame calls SidesList::prepareForMP_or_Skirmish only in skirmish and "
            "online "
            "games.");
    }

    std::map<std::string, std::string> firstOfSide;
    // Runs over all players, not just those with a list: one without a list still gets a row, with
    // its counts left at their defaults.
    for (std::size_t i = 0; i < sides; ++i) {
        const MapSide& side = map.sides[i];
        MapScriptPlayerRow row;
        row.side = count32(i);
        row.name = dictText(side, "playerName");
        row.label = row.name.empty() ? "(neutral)" : row.name;
        row.display_name = dictText(side, "playerDisplayName");
        row.faction = dictText(side, "playerFaction");
        // A faction missing from the names leaves the side empty, which setRole reads as one no
        // player can play.
        if (auto found = names_.factionSides.find(row.faction); found != names_.factionSides.end()) {
            row.faction_side = found->second;
        }
        row.human = dictTrue(side, "playerIsHuman");
        if (i < lists.size()) {
            std::size_t groups = 0;
            std::size_t scripts = 0;
            // Scripts inside groups count too, while unreadable parts count as neither: two loose
            // scripts and a group of three give one group and five scripts.
            for (const ScriptListItem& item : lists[i].items) {
                if (std::holds_alternative<Script>(item)) {
                    ++scripts;
                } else if (const auto* group = std::get_if<ScriptGroup>(&item)) {
                    ++groups;
                    scripts += group->scripts.size();
                }
            }
            row.group_count = count32(groups);
            row.script_count = count32(scripts);
            row.problem_count = listProblemCount(lists[i]);
        }
        setRole(row, facts, firstOfSide);
        // Ids are added in player order, so playerIds[i] belongs to side i; writeStep relies on
        // that.
        cursor.playerIds.push_back(storage_.insert(row));
    }
    // Set last, so that if a write above throws, the next step starts again from the beginning;
    // the ids gathered so far are cleared there.
    cursor.scriptsBegun = true;
}

// Does one piece of work per call and returns a figure for it, or 0 once there is nothing left.
// The order is the players' rows first, then each list item by item, where the scripts of a group
// follow directly after the group's own row. The end shows only on the call after the last write,
// so callers go on until scriptsDone is set.
std::uint64_t MapScriptPublisher::writeStep(const MapFile& map, MapScriptCursor& cursor) {
    if (!cursor.scriptsBegun) {
        begin(map, cursor);
        return 1024;
    }
    const std::vector<ScriptList>& lists = map.scripts.lists;
    const std::size_t shared = std::min({map.sides.size(), lists.size(), cursor.playerIds.size()});
    // A group id other than 0 means the step before left off inside that group, which is finished
    // before the list moves on.
    if (cursor.groupId != 0) {
        // Moved past before the write, so a failed write is not tried again.
        const auto& group = std::get<ScriptGroup>(lists[cursor.player].items[cursor.groupItem]);
        // Copied before the cursor changes: for the last script of the group the id is reset
        // below, but the write still needs it.
        const std::int64_t groupId = cursor.groupId;
        const std::size_t at = cursor.groupScript++;
        if (cursor.groupScript >= group.scripts.size()) {
            cursor.groupId = 0;
        }
        return 256 + writeScript(group.scripts[at], cursor.playerIds[cursor.player], groupId, count32(at));
    }
    // A loop, so that empty or finished lists are passed over within the same call instead of
    // costing a step each.
    while (cursor.player < shared) {
        const ScriptList& list = lists[cursor.player];
        if (cursor.item >= list.items.size()) {
            ++cursor.player;
            cursor.item = 0;
            cursor.nextGroupPosition = 0;
            continue;
        }
        // Groups are numbered from 0 and everything else continues after them, whatever the order
        // in the file. A list of script, group, script gives the group position 0 and the scripts
        // 1 and 2. The groups must therefore be counted before the first item is written.
        if (cursor.item == 0) {
            std::size_t groups = 0;
            for (const ScriptListItem& item : list.items) {
                groups += std::holds_alternative<ScriptGroup>(item) ? 1 : 0;
            }
            cursor.nextGroupPosition = 0;
            cursor.nextItemPosition = count32(groups);
        }
        const ScriptListItem& item = list.items[cursor.item];
        ++cursor.item;
        const std::int64_t playerId = cursor.playerIds[cursor.player];
        if (const auto* script = std::get_if<Script>(&item)) {
            // Group id 0 marks a script outside any group.
            return 256 + writeScript(*script, playerId, 0, cursor.nextItemPosition++);
        }
        if (const auto* group = std::get_if<ScriptGroup>(&item)) {
            const std::int64_t groupId = writeGroupRow(*group, playerId, cursor.nextGroupPosition++);
            // An empty group must not be entered, since the next step would read its first script
            // without a check.
            if (!group->scripts.empty()) {
                // The cursor has already moved past the group, so its own index is one less.
                cursor.groupItem = cursor.item - 1;
                cursor.groupId = groupId;
                cursor.groupScript = 0;
            }
            return 256;
        }
        // An unreadable part takes a position in the same series as the loose scripts, which keeps
        // its place among them.
        writeUnreadable(std::get<UnknownScriptChunk>(item), playerId, cursor.nextItemPosition++);
        return 256;
    }
    cursor.scriptsDone = true;
    return 0;
}

// The tables are emptied first because the steps only add rows. The new cursor starts at the first
// player, and the count has to be in it before the first step, which chooses hints and roles by
// it.
void MapScriptPublisher::rewrite(const MapFile& map, std::int32_t startPositionCount) {
    clear();
    MapScriptCursor cursor;
    cursor.startPositionCount = startPositionCount;
    while (!cursor.scriptsDone) {
        writeStep(map, cursor);
    }
}

}  // namespace qor_editor
