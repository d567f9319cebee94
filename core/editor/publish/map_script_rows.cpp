// The rows of one script list item: a script, a group, an unreadable entry.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "core/editor/publish/map_script_publisher.h"
#include "core/mapfile/script_texts.h"
#include "core/editor/publish/row_numbers.h"
#include "core/store/rows_scripts.h"

namespace qor_editor {

namespace {

using publish::decimal;
using publish::count32;


// The separator is added only when text already holds something. A read error followed by one
// chunk becomes "error; chunk", and a first piece gets no leading "; ".
void appendPiece(std::string& text, const std::string& piece) {
    if (!text.empty()) {
        text += "; ";
    }
    text += piece;
}

// A line counts once, even when both its status and its read errors are bad. A line matched by
// name is no problem by itself, since only an unknown template or a wrong parameter count is
// tested here.
bool lineHasProblem(const ScriptLine& line) {
    return line.status == ScriptLineStatus::unknown || line.status == ScriptLineStatus::parameterCount ||
           !line.readErrors.empty();
}

// Builds the bracketed flags in front of the name. An active one-shot script that is no
// subroutine, with easy and hard checked, gives "[ns A D] [E H]" and then the name. With no
// difficulty checked the second bracket is "[]".
std::string scriptLabel(const Script& script, const std::string& name) {
    std::string label = script.subroutine ? "[S " : "[ns ";
    label += script.active ? "A " : "na ";
    label += script.oneShot ? "D] [" : "nd] [";
    if (script.easy) {
        label += "E ";
    }
    if (script.normal) {
        label += "N ";
    }
    label += script.hard ? "H]" : "]";
    return label + name;
}

}  // namespace

// Unknown chunks count one each, at script and at clause level, and the script's own read error
// counts one however long its text is. Two unknown chunks, a read error and one bad action give 4.
std::int32_t scriptProblemCount(const Script& script) {
    std::size_t count = script.unknownChunks.size() + (script.readErrors.empty() ? 0 : 1);
    for (const ScriptOrClause& clause : script.orClauses) {
        count += clause.unknownChunks.size();
        for (const ScriptLine& line : clause.conditions) {
            count += lineHasProblem(line) ? 1 : 0;
        }
    }
    for (const ScriptLine& line : script.actions) {
        count += lineHasProblem(line) ? 1 : 0;
    }
    for (const ScriptLine& line : script.falseActions) {
        count += lineHasProblem(line) ? 1 : 0;
    }
    return count32(count);
}

// Covers the group itself only. The problems of its scripts stay on their own rows, and
// listProblemCount adds them separately, so nothing is counted twice.
std::int32_t groupProblemCount(const ScriptGroup& group) {
    return count32(group.unknownChunks.size() + (group.readErrors.empty() ? 0 : 1));
}

std::int32_t listProblemCount(const ScriptList& list) {
    // The sum is 64-bit because each part can already be as large as a 32-bit count allows. The
    // cap is applied once, at the return.
    std::int64_t count = 0;
    for (const ScriptListItem& item : list.items) {
        if (const auto* script = std::get_if<Script>(&item)) {
            count += scriptProblemCount(*script);
        } else if (const auto* group = std::get_if<ScriptGroup>(&item)) {
            count += groupProblemCount(*group);
            for (const Script& inner : group->scripts) {
                count += scriptProblemCount(inner);
            }
        } else {
            // An unreadable entry weighs one, the same number writeUnreadable stores in its row.
            count += 1;
        }
    }
    count += list.readErrors.empty() ? 0 : 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

void MapScriptPublisher::writeHint(std::int64_t scriptId, std::string topic, std::string text,
                                   std::string source) {
    storage_.insert(MapScriptHintRow{0, 0, scriptId, std::move(topic), std::move(text), std::move(source)});
}

// Writes no scripts. The returned id is what writeScript takes as groupId for the scripts inside,
// so the group's row has to exist before theirs.
std::int64_t MapScriptPublisher::writeGroupRow(const ScriptGroup& group, std::int64_t playerId,
                                               std::int32_t position) {
    MapScriptRow row;
    row.player_id = playerId;
    row.group_id = 0;
    row.kind = "group";
    row.position = position;
    row.name = scriptTextToUtf8(group.name);
    // Unlike a script's label this has one bracket and no one-shot or difficulty part: an inactive
    // group that is no subroutine gives "[ns na]" and then the name.
    row.label = std::string(group.subroutine ? "[S " : "[ns ") + (group.active ? "A]" : "na]") + row.name;
    row.active = group.active;
    row.one_shot = false;
    row.easy = row.normal = row.hard = true;
    row.subroutine = group.subroutine;
    row.script_count = count32(group.scripts.size());
    row.problem_count = groupProblemCount(group);
    row.problem = group.readErrors;
    for (const UnknownScriptChunk& chunk : group.unknownChunks) {
        appendPiece(row.problem, "a chunk \"" + chunk.name + "\" the engine does not read");
    }
    row.search_text = lowerAscii(row.name);
    // The insert comes before the hints because each hint carries the id it returns. A group that
    // is both inactive and a subroutine gets both hints.
    const std::int64_t groupId = storage_.insert(row);

    if (!group.active) {
        writeHint(
            groupId, "inactive",
            "Inactive group: none of its scripts run, not even when a Run subroutine script action calls the "
            "group.",
            "");
    }
    if (group.subroutine) {
        writeHint(
            groupId, "subroutine",
            "Subroutine group: its scripts do not run on their own, only when a Run subroutine script action "
            "names the group; then those of them that are not subroutines themselves run.",
            "ScriptEngine::callSubroutine");
    }
    return groupId;
}

// The entry keeps its position in the player's list as a row of kind "script", so the list shows
// no gap. The parentheses around the chunk name set it apart from a real script name, and the
// flags are fixed values because there is no script to take them from.
void MapScriptPublisher::writeUnreadable(const UnknownScriptChunk& chunk, std::int64_t playerId,
                                         std::int32_t position) {
    MapScriptRow row;
    row.player_id = playerId;
    row.group_id = 0;
    row.kind = "script";
    row.position = position;
    row.name = "(" + chunk.name + ")";
    row.label = row.name;
    row.active = row.easy = row.normal = row.hard = true;
    row.one_shot = row.subroutine = false;
    row.problem_count = 1;
    row.problem = "a chunk \"" + chunk.name + "\" (version " + decimal(chunk.version) + ", " +
                  decimal(chunk.size) + " bytes) the engine does not read in a ScriptList";
    storage_.insert(row);
}

// Works in an order the ids dictate: the script row goes in first, its id then goes to the phrase
// writer and the hints, and the search text is put into the row last, once the sentences exist.
std::uint64_t MapScriptPublisher::writeScript(const Script& script, std::int64_t playerId,
                                              std::int64_t groupId, std::int32_t position) {
    MapScriptRow row;
    row.player_id = playerId;
    row.group_id = groupId;
    row.kind = "script";
    row.position = position;
    row.name = scriptTextToUtf8(script.name);
    row.label = scriptLabel(script, row.name);
    row.comment = scriptTextToUtf8(script.comment);
    row.condition_comment = scriptTextToUtf8(script.conditionComment);
    row.action_comment = scriptTextToUtf8(script.actionComment);
    row.active = script.active;
    row.one_shot = script.oneShot;
    row.easy = script.easy;
    row.normal = script.normal;
    row.hard = script.hard;
    row.subroutine = script.subroutine;
    row.delay_seconds = script.delaySeconds;
    // Conditions are summed over the clauses, so clauses of 2 and 3 conditions give
    // condition_count 5 and or_count 2. A clause without conditions still counts in or_count.
    std::size_t conditions = 0;
    for (const ScriptOrClause& clause : script.orClauses) {
        conditions += clause.conditions.size();
    }
    row.condition_count = count32(conditions);
    row.or_count = count32(script.orClauses.size());
    row.action_count = count32(script.actions.size());
    row.false_action_count = count32(script.falseActions.size());
    row.script_count = 0;
    row.problem_count = scriptProblemCount(script);
    row.problem = script.readErrors;
    for (const UnknownScriptChunk& chunk : script.unknownChunks) {
        appendPiece(row.problem, "a chunk \"" + chunk.name + "\" the engine does not read in a Script");
    }
    // Only a start: name and comment in lower case. The sentences of the lines are added further
    // down.
    row.search_text = lowerAscii(row.name) + '\n' + lowerAscii(row.comment);
    const std::int64_t scriptId = storage_.insert(row);

    ScriptPhraseWriter phrases(storage_, names_, scriptId);
    // Has to be set before the first writeLine, which appends each sentence to this text. Setting
    // it later would wipe the sentences out.
    phrases.searchText() = row.search_text;
    // The clause index is stored with each condition so that the OR groups can be told apart;
    // positions restart at 0 in each clause. Actions have no clauses and pass 0.
    for (std::size_t c = 0; c < script.orClauses.size(); ++c) {
        const std::vector<ScriptLine>& lines = script.orClauses[c].conditions;
        for (std::size_t p = 0; p < lines.size(); ++p) {
            phrases.writeLine(lines[p], ScriptLineKind::condition, "if", count32(c), count32(p));
        }
    }
    for (std::size_t p = 0; p < script.actions.size(); ++p) {
        phrases.writeLine(script.actions[p], ScriptLineKind::action, "then", 0, count32(p));
    }
    // Then and Else lines are both of kind action and both start at position 0, so the section
    // word alone separates them.
    for (std::size_t p = 0; p < script.falseActions.size(); ++p) {
        phrases.writeLine(script.falseActions[p], ScriptLineKind::action, "else", 0, count32(p));
    }
    // writeLine only collects rows. This call stores them, so it must follow the last writeLine.
    phrases.finish();
    const std::string& searchText = phrases.searchText();
    // Replaces the name and comment stored at the insert with the full text, now including the
    // lines' sentences.
    storage_.update<MapScriptRow>({{"search_text", sql::Value(searchText)}}, sql::eq("id", scriptId));

    // a script's hints go to the store together
    std::vector<MapScriptHintRow> hints;
    const auto hint = [&](std::string topic, std::string text, std::string source) {
        hints.push_back(
            MapScriptHintRow{0, 0, scriptId, std::move(topic), std::move(text), std::move(source)});
    };
    if (!script.active) {
        hint("inactive", "Inactive: it does not run until an Enable Script action enables it.", "");
    }
    if (script.subroutine) {
        hint("subroutine",
             "Subroutine: it does not run on its own, only when a Run subroutine script action calls it.",
             "ScriptEngine::callSubroutine");
    }
    if (script.oneShot) {
        hint("one_shot",
             "Deactivate upon success: once its conditions are true (and its actions have run), it becomes "
             "inactive.",
             "");
    }
    // A delay of 0 gets no hint, as such a script has no interval to explain.
    if (script.delaySeconds >= 1) {
        hint("delay",
             "Evaluate every " + decimal(script.delaySeconds) +
                 " seconds: its conditions are checked that often (the first time within 2 seconds of the "
                 "start), not every frame.",
             "");
    }
    // With all three levels checked there is no restriction to report. Otherwise the text either
    // says that none is checked or lists those that are: easy and hard give "Easy, Hard".
    if (!(script.easy && script.normal && script.hard)) {
        std::string text;
        if (!script.easy && !script.normal && !script.hard) {
            text = "No difficulty is checked: the game never runs it.";
        } else {
            std::string levels;
            for (auto [set, word] : {std::pair{script.easy, "Easy"}, std::pair{script.normal, "Normal"},
                                     std::pair{script.hard, "Hard"}}) {
                if (set) {
                    levels += levels.empty() ? "" : ", ";
                    levels += word;
                }
            }
            text = "Runs only at " + levels +
                   ": the game's difficulty in a mission, an AI player's own in a skirmish.";
        }
        hint("difficulty", std::move(text), "ScriptEngine::executeScript");
    }
    // Tests the sum over the clauses, so a script whose clauses are all empty gets this hint just
    // like one with no clauses.
    if (conditions == 0) {
        hint("no_conditions",
             "No conditions: the game counts that as false, so its Then actions never run and its Else "
             "actions "
             "run every time it is checked.",
             "ScriptEngine::evaluateConditions");
    }
    // The flags share their index with the table of special names. Names with the same explanation
    // raise the same flag, so a script using both ThePlayer and teamThePlayer gets one hint.
    for (std::size_t i = 0; i < specialNameCount; ++i) {
        if (phrases.specialNamesMet()[i]) {
            hint("special", std::string(specialNames()[i].text), std::string(specialNames()[i].source));
        }
    }

    storage_.insertAll(hints);

    // An estimate for time slicing, not an exact size. A 10-byte name and a 20-byte comment give
    // 230, plus the cost of the lines and the length of the search text. The cast on the first
    // term keeps the sum 64-bit.
    return static_cast<std::uint64_t>(row.name.size()) + row.comment.size() + 200 + phrases.cost() +
           searchText.size();
}

}  // namespace qor_editor
