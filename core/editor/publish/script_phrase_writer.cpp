/*
 * Turns script lines into readable sentences and stores each sentence both whole and as its parts.
 * Lines and parts are first collected in memory; finish then inserts the lines, reads back their
 * ids and puts them into the parts before storing those. Along the way the writer gathers search
 * text, a cost estimate and flags for the special names it meets, which the caller reads after the
 * lines are written. One writer serves one newly inserted script, and finish must come after its
 * last line.
 */
#include "core/editor/publish/script_phrase_writer.h"

#include <charconv>
#include <stdexcept>
#include <variant>

#include "core/editor/publish/row_numbers.h"
#include "core/mapfile/script_templates.h"
#include "core/mapfile/script_texts.h"
#include "core/store/rows_scripts.h"

namespace qor_editor {

namespace {

using publish::decimal;

constexpr std::string_view kThePlayerText =
    "ThePlayer (teamThePlayer): on a Generals' Challenge map the local player (and its team); on other maps "
    "a "
    "player of that name.";
constexpr std::string_view kThePlayerSource = "ScriptEngine::getPlayerFromAsciiString, getTeamNamed";

// The order matters: a name's place here is also its place among the flags a writer sets. The last
// two entries share one text on purpose of the lookup below, which treats equal texts as one
// entry.
constexpr std::array<SpecialName, specialNameCount> kSpecialNames = {{
    {"<This Player>", "<This Player>: the player whose scripts are running, the one this script belongs to.",
     "ScriptEngine::getPlayerFromAsciiString"},
    {"<Local Player>",
     "<Local Player>: the player at this computer; in a multiplayer game each computer its own.",
     "ScriptEngine::getPlayerFromAsciiString"},
    {"<This Player's Enemy>",
     "<This Player's Enemy>: the enemy this player's AI has chosen; when it has none, the first human "
     "player.",
     "ScriptEngine::getPlayerFromAsciiString"},
    {"<This Team>",
     "<This Team>: the team the script runs for, when a team's own script (On Create, On Idle, ...) runs it; "
     "otherwise the team a condition names: when that team can exist several times, the script runs once for "
     "each of them, and <This Team> is the one being checked.",
     "ScriptEngine::getTeamNamed"},
    {"<This Object>",
     "<This Object>: the object the script runs for (a building of an AI's build list that names it, or the "
     "object of a sequential script).",
     "ScriptEngine::getUnitNamed"},
    {"ThePlayer", kThePlayerText, kThePlayerSource},
    {"teamThePlayer", kThePlayerText, kThePlayerSource},
}};

// Ends the sentence that scriptLineNote begins with "the game reads this", which is why the words
// start in mid-sentence and bring their own full stop.
std::string_view kindWord(ScriptLineKind kind) {
    return kind == ScriptLineKind::condition ? "condition as False." : "action as a Null operation.";
}

}  // namespace

const std::array<SpecialName, specialNameCount>& specialNames() {
    return kSpecialNames;
}

// Only a whole, case-exact match counts; a name inside a longer text gives nothing.
// "teamThePlayer" is found at index 6, but its text already appears at index 5, so 5 is returned.
std::optional<std::size_t> specialNameEntry(std::string_view storedText) {
    for (std::size_t i = 0; i < kSpecialNames.size(); ++i) {
        if (kSpecialNames[i].name == storedText) {
            // Entries that share a text count as the first of them.
            for (std::size_t j = 0; j <= i; ++j) {
                if (kSpecialNames[j].text == kSpecialNames[i].text) {
                    return j;
                }
            }
        }
    }
    return std::nullopt;
}

std::string_view scriptLineStatusText(ScriptLineStatus status) {
    switch (status) {
        case ScriptLineStatus::known:
            return "known";
        case ScriptLineStatus::matchedByName:
            return "matched_by_name";
        case ScriptLineStatus::parameterCount:
            return "parameter_count";
        case ScriptLineStatus::unknown:
            break;
    }
    return "unknown";
}

// Changes A to Z and nothing else, whatever the locale. Bytes of multi-byte UTF-8 characters are
// outside that range, so they pass through whole.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Joins up to three pieces with single spaces: the line's own notes, a sentence about its status
// and its read errors. A known line with neither notes nor errors gives an empty note.
std::string scriptLineNote(const ScriptLine& line, ScriptLineKind kind) {
    std::string status;
    switch (line.status) {
        case ScriptLineStatus::matchedByName:
            // The stored name is the game's 8-bit text; the note is UTF-8 like every other column.
            status = "Stored as type " + decimal(line.type) + " with the name " +
                     scriptTextToUtf8(line.internalName) +
                     ": the game uses the template of that name (type " + decimal(line.templateIndex) +
                     "), like here.";
            break;
        case ScriptLineStatus::unknown:
            status =
                kind == ScriptLineKind::condition
                    ? "No template has this type or name: the game reads this condition as False."
                    : "No template has this type or name: the game reads this action as a Null operation.";
            break;
        case ScriptLineStatus::parameterCount: {
            const ScriptTemplate* row = line.scriptTemplate(kind);
            status = "It has " + decimal(static_cast<std::int64_t>(line.parameters.size())) +
                     " parameters, the template " + decimal(row != nullptr ? row->parameterCount : 0) +
                     ": the game reads this " + std::string(kindWord(kind));
            break;
        }
        default:
            break;
    }
    std::string note;
    if (!line.notes.empty()) {
        note = line.notes;
        if (!status.empty()) {
            note += ' ';
            note += status;
        }
    } else {
        note = std::move(status);
    }
    if (!line.readErrors.empty()) {
        if (!note.empty()) {
            note += ' ';
        }
        note += "Could not be read to its end: " + line.readErrors + ".";
    }
    return note;
}

ScriptPhraseWriter::ScriptPhraseWriter(Storage& storage, const ScriptNameTables& names, std::int64_t scriptId)
    : storage_(storage), names_(names), scriptId_(scriptId) {}

// Stores nothing yet: the line and its parts wait in lines_ and parts_ until finish. The same
// pieces make both the sentence and the part rows, so the two cannot differ.
void ScriptPhraseWriter::writeLine(const ScriptLine& line, ScriptLineKind kind, std::string_view section,
                                   std::int32_t clause, std::int32_t position) {
    const ScriptTemplate* row = line.scriptTemplate(kind);

    // The parts come first so that the sentence is exactly their concatenation.
    struct Piece {
        std::string text;
        const ScriptParameter* parameter = nullptr;
    };
    std::vector<Piece> pieces;
    if (row != nullptr) {
        for (std::size_t i = 0; i < 12; ++i) {
            // Text i goes before parameter i. Two texts and one parameter give text, parameter,
            // text. Empty texts are left out, and parameters go on after the texts have run out.
            if (static_cast<std::int32_t>(i) < row->textCount && !row->texts[i].empty()) {
                pieces.push_back({std::string(row->texts[i]), nullptr});
            }
            if (i < line.parameters.size()) {
                pieces.push_back({scriptParameterText(line.parameters[i]), &line.parameters[i]});
            }
        }
    } else {
        // With no template there are no texts to fill, so the stored type, name and values are
        // shown: type 700 named FOO with two values reads: Unknown condition 700 "FOO": a, b.
        std::string word = kind == ScriptLineKind::condition ? "Unknown condition " : "Unknown action ";
        word += decimal(line.type);
        if (line.hasInternalName) {
            word += " \"" + scriptTextToUtf8(line.internalName) + "\"";
        }
        if (!line.parameters.empty()) {
            word += ": ";
        }
        pieces.push_back({std::move(word), nullptr});
        for (std::size_t i = 0; i < line.parameters.size(); ++i) {
            if (i > 0) {
                pieces.push_back({", ", nullptr});
            }
            pieces.push_back({scriptParameterText(line.parameters[i]), &line.parameters[i]});
        }
    }

    MapScriptLineRow lineRow;
    lineRow.script_id = scriptId_;
    lineRow.section = std::string(section);
    lineRow.clause = clause;
    lineRow.position = position;
    lineRow.type = line.type;
    if (row != nullptr) {
        lineRow.internal_name = std::string(row->internalName);
        // A name from the supplied tables wins; the template's built-in name is used when the
        // table has no entry.
        const auto& table = kind == ScriptLineKind::condition ? names_.conditionNames : names_.actionNames;
        auto found = table.find(lineRow.internal_name);
        lineRow.template_name = found != table.end() ? found->second : std::string(row->uiName);
    } else {
        lineRow.internal_name = scriptTextToUtf8(line.internalName);
    }
    lineRow.status = std::string(scriptLineStatusText(line.status));
    lineRow.note = scriptLineNote(line, kind);
    for (const Piece& piece : pieces) {
        lineRow.text += piece.text;
    }
    // A sentence of 40 bytes adds 3 * 40 + 100 = 220 to the estimate.
    cost_ += 3 * static_cast<std::uint64_t>(lineRow.text.size()) + 100;
    // The line break keeps neighbouring sentences apart, so the end of one does not run into the
    // start of the next.
    searchText_ += '\n';
    searchText_ += lowerAscii(lineRow.text);

    // Taken before the push, so it is the index of this line in lines_. The parts carry it in
    // line_id as a placeholder until finish swaps in the real id.
    const auto lineIndex = static_cast<std::int64_t>(lines_.size());
    lines_.push_back(std::move(lineRow));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        parts_.push_back(
            partRow(lineIndex, static_cast<std::int32_t>(i), pieces[i].text, pieces[i].parameter));
    }
}

void ScriptPhraseWriter::finish() {
    storage_.insertAll(lines_);
    // The script is new, so its lines are just these, and ids rise in the
    // order of insertion.
    const std::vector<std::int64_t> ids = storage_.selectColumn<std::int64_t>(
        "map_script_lines", "id", sql::Query(sql::eq("script_id", scriptId_)).orderBy("id"));
    // The swap below relies on ids and lines_ matching one to one. A different count would attach
    // parts to the wrong lines, so it stops here before any part is stored.
    if (ids.size() != lines_.size()) {
        throw std::logic_error("a new script's lines are not the ones written");
    }
    for (MapScriptPartRow& part : parts_) {
        // A placeholder of 2 becomes the id of the third line collected.
        part.line_id = ids[static_cast<std::size_t>(part.line_id)];
    }
    storage_.insertAll(parts_);
    // Only the collected rows are dropped. The search text, the cost and the special-name flags
    // remain, as writeScript reads them after this call.
    lines_.clear();
    parts_.clear();
}

// A null parameter marks fixed wording: value is then false, and the type and raw columns are not
// set.
MapScriptPartRow ScriptPhraseWriter::partRow(std::int64_t lineId, std::int32_t position,
                                             const std::string& text, const ScriptParameter* parameter) {
    MapScriptPartRow part;
    part.line_id = lineId;
    part.position = position;
    part.value = parameter != nullptr;
    part.text = text;
    if (parameter != nullptr) {
        const std::string_view typeName = scriptParameterTypeName(parameter->type);
        // A type without a known name is shown by its number instead.
        part.parameter_type = typeName.empty() ? decimal(parameter->type) : std::string(typeName);
        if (const auto* plain = std::get_if<ScriptParameter::Plain>(&parameter->value)) {
            // The stored string wins over the number: an empty string with intValue 3 gives raw
            // "3".
            part.raw =
                plain->stringValue.empty() ? decimal(plain->intValue) : scriptTextToUtf8(plain->stringValue);
            // Checks the string as stored, not the text shown in the sentence, since the wording
            // of a parameter may differ from its stored value.
            if (auto entry = specialNameEntry(plain->stringValue)) {
                specialMet_[*entry] = true;
            }
        } else {
            part.raw = text;
        }
    }
    return part;
}

}  // namespace qor_editor
