/*
 * Turns one line of text, a word and its tab-separated arguments, into a Command or an Error, and
 * carries nothing out. The word is offered to one group after another: core words, play and agent
 * words, imports, layer and string edits, tools, triggers, and last the broad edit prefixes. The
 * first group that takes the word decides the result, even when that is a refusal, so the order of
 * the tests is part of the behaviour.
 */
#include "core/editor/commands/command_parser.h"

#include <filesystem>

#include "core/editor/commands/layer_edit_parser.h"
#include "core/editor/commands/map_edit_parser.h"
#include "core/gamedata/number_grammar.h"
#include "core/mapfile/map_name.h"
#include "core/qsl/catalogue.h"
#include "core/terrain/height_command_parser.h"
#include "core/terrain/new_map_command_parser.h"
#include "core/terrain/passability_command_parser.h"
#include "core/terrain/polygon_trigger_command_parser.h"
#include "core/terrain/start_position_command.h"
#include "core/terrain/texture_command_parser.h"
#include "core/terrain/water_command_parser.h"
#include "core/triggers/trigger_command_parser.h"

namespace qor_editor::commands {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// These two refusals carry only their code, with no explaining text.
Error unknownCommand() { return fail(std::string(kUnknownCommand)); }
Error missingQuietly() { return fail(std::string(kMissingArgument)); }

// A string_view does not turn into a std::string by itself, so the records and messages that own
// their text get their copy here.
std::string asText(std::string_view view) { return std::string(view); }

// A tool parser's own record becomes its MapEdit alternative; its refusal
// is the result unchanged.
template <class Edit>
ParseResult asMapEdit(std::variant<Edit, Error>&& parsed) {
    if (auto* error = std::get_if<Error>(&parsed)) {
        return std::move(*error);
    }
    // Wrapped twice: the record becomes a MapEdit, and that becomes the Command alternative.
    return Command{MapEdit{std::move(std::get<Edit>(parsed))}};
}

// The terrain and area tools, asked in this order; the water parser takes
// every "terrain.tool" line the others left. Empty when none takes the word.
std::optional<ParseResult> parseToolWord(std::string_view word, const CommandArguments& args) {
    if (PolygonTriggerCommandParser::handles(word)) {
        return asMapEdit(PolygonTriggerCommandParser::parse(word, args));
    }
    if (HeightCommandParser::handles(word, args)) {
        return asMapEdit(HeightCommandParser::parse(word, args));
    }
    if (TextureCommandParser::handles(word, args)) {
        return asMapEdit(TextureCommandParser::parse(word, args));
    }
    if (PassabilityCommandParser::handles(word, args)) {
        return asMapEdit(PassabilityCommandParser::parse(word, args));
    }
    if (WaterCommandParser::handles(word)) {
        return asMapEdit(WaterCommandParser::parse(word, args));
    }
    if (NewMapCommandParser::handles(word)) {
        // A new map is a Command alternative of its own rather than a MapEdit, so it cannot go
        // through asMapEdit. The other words this parser handles are start position edits.
        if (word == kNewMapWord) {
            auto parsed = NewMapCommandParser::parseNewMap(args);
            if (auto* error = std::get_if<Error>(&parsed)) {
                return std::move(*error);
            }
            return Command{std::move(std::get<NewMap>(parsed))};
        }
        return asMapEdit(NewMapCommandParser::parseStartPositionEdit(word, args));
    }
    // No value means "not a tool word", which lets parse() go on to the triggers and edits; a
    // tool's refusal comes back as a value and ends the search.
    return std::nullopt;
}

ParseResult parseSaveAs(const CommandArguments& args) {
    std::string_view name = args[0];
    // A blank name counts as a missing argument, any other fault as a bad one. The length is
    // tested separately below, with its own message.
    if (const MapNameFault fault = mapNameFault(name); fault != MapNameFault::none) {
        return fail(asText(fault == MapNameFault::blank ? kMissingArgument : kBadArgument),
                    asText(mapNameFaultText(fault)));
    }
    if (mapNameTooLong(name)) {
        return fail(asText(kBadArgument), "map.save_as: " + asText(kMapNameTooLong));
    }
    // Anything but the exact word is refused, so a misspelt "replace" is reported instead of
    // quietly saving without it.
    if (!args[1].empty() && args[1] != "replace") {
        return fail(asText(kBadArgument), "map.save_as: the second argument is \"replace\" or nothing");
    }
    return Command{SaveMapAs{asText(name), args[1] == "replace"}};
}

// Both ends are included, and text that is no number gives the same empty result as one out of
// range: "8" with last 7 gives nothing, with last 8 it gives 8.
std::optional<int32_t> zeroTo(std::string_view text, int32_t last) {
    auto value = parseInteger<int32_t>(text);
    if (!value || *value < 0 || *value > last) {
        return std::nullopt;
    }
    return value;
}

// Empty arguments are refused for the log path, the faction and the color, but accepted for the
// app path.
ParseResult parsePlayWord(std::string_view word, const CommandArguments& args) {
    if (word == "play.read_log") {
        if (args[0].empty()) {
            return fail(asText(kMissingArgument), "play.read_log: missing path");
        }
        return Command{ReadPlayLog{asText(args[0])}};
    }
    if (word == "play.app") {
        return Command{PlaySetting{SetPlayApp{asText(args[0])}}};
    }
    if (word == "play.faction") {
        if (args[0].empty()) {
            return fail(asText(kMissingArgument), "play.faction: missing argument");
        }
        return Command{PlaySetting{SetPlayFaction{asText(args[0])}}};
    }
    if (word == "play.color") {
        if (args[0].empty()) {
            return fail(asText(kMissingArgument), "play.color: missing argument");
        }
        return Command{PlaySetting{SetPlayColor{asText(args[0])}}};
    }
    // Up to seven opponents; start position 0 is random, 1 to 8 a position.
    if (word == "play.ai" || word == "play.start") {
        // The limit also selects the message below, so a change to 7 here must be made in that
        // comparison and in the text as well.
        const int32_t last = word == "play.ai" ? 7 : 8;
        auto value = zeroTo(args[0], last);
        if (!value) {
            return fail(asText(kBadArgument), asText(word) + (last == 7 ? ": a whole number from 0 to 7"
                                                                        : ": a whole number from 0 to 8"));
        }
        if (word == "play.ai") {
            return Command{PlaySetting{SetPlayAiCount{*value}}};
        }
        return Command{PlaySetting{SetPlayStart{*value}}};
    }
    if (word == "play.difficulty") {
        std::string_view level = args[0];
        if (level != "easy" && level != "medium" && level != "hard") {
            return fail(asText(kBadArgument), "play.difficulty: easy, medium or hard");
        }
        return Command{PlaySetting{SetPlayDifficulty{asText(level)}}};
    }
    if (word == "play.stop") {
        return Command{PlaySetting{StopPlay{}}};
    }
    // An unknown "play." word ends here and is not offered to the tools or edits.
    return unknownCommand();
}

// matched tells a refusal from a word that belongs elsewhere, since both come back as an Error. An
// empty "game.open" returns an error with matched true, and parse() passes it on; with matched
// false the returned error is only a filler that parse() drops.
ParseResult parseCoreWord(std::string_view word, const CommandArguments& args, bool& matched) {
    matched = true;
    if (word == "game.open") {
        if (args[0].empty()) {
            return missingQuietly();
        }
        OpenGame open{asText(args[0]), std::nullopt};
        // An empty second argument leaves the base folder without a value instead of storing an
        // empty string.
        if (!args[1].empty()) {
            open.baseFolder = asText(args[1]);
        }
        return Command{std::move(open)};
    }
    if (word == "maps.user") {
        return Command{SetUserMaps{asText(args[0])}};
    }
    if (word == "model.open") {
        if (args[0].empty()) {
            return missingQuietly();
        }
        return Command{OpenModel{asText(args[0]), asText(args[1]), asText(args[2])}};
    }
    if (word == "model.animation") {
        return Command{PlayAnimation{asText(args[0])}};
    }
    if (word == "map.open") {
        if (args[0].empty()) {
            return missingQuietly();
        }
        return Command{OpenMap{asText(args[0])}};
    }
    if (word == "map.save") {
        if (args[0].empty()) {
            return missingQuietly();
        }
        // Refused by file name alone, before a command exists, so a save never reaches the editor
        // with a game map's extension.
        if (mapFileFormatOf(args[0]) != MapFileFormat::Own) {
            return fail(asText(kBadArgument),
                        "map.save writes an QOR map: the file name ends in .qormap (an EA .map is only "
                        "opened, never written)");
        }
        if (!args[1].empty() && args[1] != "replace") {
            return fail(asText(kBadArgument),
                        "map.save: the second argument is \"replace\" (write over a file that changed since "
                        "the map was opened or saved) or nothing");
        }
        return Command{SaveMap{asText(args[0]), args[1] == "replace"}};
    }
    if (word == "map.save_as") {
        return parseSaveAs(args);
    }
    if (word == "map.play") {
        return Command{PlayMap{}};
    }
    if (word == "play.read_log") {
        return parsePlayWord(word, args);
    }
    matched = false;
    return unknownCommand();
}

}  // namespace

// Judges by the extension only and never opens the file. Whatever is not .qormap counts as Game,
// including a path with no extension; a file named just ".qormap" is one of those, because a
// leading dot starts a name and not an extension.
MapFileFormat mapFileFormatOf(std::string_view path) {
    std::string extension = std::filesystem::path(std::string(path)).extension().string();
    // Folds ASCII letters only, whatever the locale, so "A.QORMAP" counts as Own.
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension == ".qormap" ? MapFileFormat::Own : MapFileFormat::Game;
}

// For "play.ai", a tab and "3", the word is "play.ai" and args[0] is "3". The core words do not
// match, the "play." prefix does, and the result is a PlaySetting holding SetPlayAiCount with 3.
ParseResult parse(std::string_view line) {
    // Tested before the split, so a line break is refused in the word as well as in the arguments.
    if (line.find_first_of("\r\n") != std::string_view::npos) {
        return fail(asText(kBadArgument), asText(kOneLineMessage));
    }
    std::size_t tab = line.find('\t');
    // Without a tab the position is npos and substr takes the whole line as the word. The
    // arguments then keep their defaults, and the handlers notice a missing one by its being
    // empty.
    std::string_view word = line.substr(0, tab);
    CommandArguments args;
    if (tab != std::string_view::npos) {
        auto decoded = CommandArgumentCodec::decode(line.substr(tab + 1));
        if (auto* error = std::get_if<Error>(&decoded)) {
            return std::move(*error);
        }
        args = std::move(std::get<CommandArguments>(decoded));
    }

    bool matched = false;
    ParseResult core = parseCoreWord(word, args, matched);
    if (matched) {
        return core;
    }
    // Tested after the core words, which have already taken "play.read_log".
    if (startsWith(word, "play.")) {
        return parsePlayWord(word, args);
    }
    if (word == "agent.stop") {
        return Command{AgentCommand{StopAgent{}}};
    }
    if (word == "agent.start") {
        if (args[0].empty()) {
            return Command{AgentCommand{StartAgent{47800}}};
        }
        // Read as uint16_t because that is the record's port type, whose largest value is 65535.
        auto port = parseInteger<uint16_t>(args[0]);
        if (!port) {
            return fail(asText(kBadArgument));
        }
        return Command{AgentCommand{StartAgent{*port}}};
    }
    if (word == "scripts.import") {
        if (args[0].empty()) {
            return fail(asText(kMissingArgument), "scripts.import: missing the script file (.scb)");
        }
        return Command{MapEdit{ImportScripts{asText(args[0]), asText(args[1])}}};
    }
    // These words and the string words below also start with "map.", so they must be tested before
    // the broad prefix at the end, which would send them to parseEdit.
    if (word == "map.world_info.set" || word == "map.world_info.unset") {
        return parseWorldInfo(word, args);
    }
    // The layer words share a prefix with the map edit words, so they are
    // caught first and never reach the edit parser.
    if (startsWith(word, "mapobj.")) {
        return parseLayerEdit(word, args);
    }
    if (word == "map.str.set" || word == "map.ini.set" || word == "map.str.delete") {
        return parseMapString(word, args);
    }
    // Asked before the broad prefixes too, so a tool's word wins over a prefix it happens to
    // share.
    if (auto tool = parseToolWord(word, args)) {
        return std::move(*tool);
    }
    if (TriggerCommandParser::handles(word)) {
        // The trigger parser is made anew for each line and works from the built-in function
        // table.
        auto parsed = TriggerCommandParser(qsl::builtInFunctionTable()).parse(word, args);
        if (auto* error = std::get_if<Error>(&parsed)) {
            return std::move(*error);
        }
        return Command{std::move(std::get<TriggerEdit>(parsed))};
    }
    // The last group goes mostly by prefix, so a misspelt "map." word lands in parseEdit, which
    // has to answer for it; the two words compared whole have no prefix rule.
    if (startsWith(word, "map.") || startsWith(word, "edit.") || startsWith(word, "selection.") ||
        startsWith(word, "placement.") || word == "note.clear" || word == "waypoint.link") {
        return parseEdit(word, args);
    }
    return unknownCommand();
}

}  // namespace qor_editor::commands
