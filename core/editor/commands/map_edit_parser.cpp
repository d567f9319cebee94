/*
 * Turns the editing words of the open map into a Command, or into an Error for the first check
 * that fails. parseEdit picks the branch by word; small shared readers handle points, modifiers,
 * id lists, radii and typed values, and the results are moved into the edit struct. Numeric
 * readers report through a NumberFault, and where several numbers belong together their faults are
 * merged with worse(), so the refusal does not depend on which came first. Nothing is remembered
 * between calls, and texts are copied, so a command does not depend on the line it was read from.
 */
#include "core/editor/commands/map_edit_parser.h"

#include <limits>
#include <string>
#include <utility>

#include "core/gamedata/number_grammar.h"

namespace qor_editor::commands {

namespace {

using Result = std::variant<Command, Error>;

constexpr float kDefaultPickRadius = 10;

// Any edit struct that converts to MapEdit can be passed; it is moved into the Command.
Result made(MapEdit edit) { return Command{std::move(edit)}; }

std::string asText(std::string_view view) { return std::string(view); }

// An angle in degrees turns objects whose angle the map keeps as a float:
// one a float cannot hold is past the field's range, as map.rotate's is.
std::optional<double> readAngle(std::string_view text, NumberFault& fault) {
    return readNumber(text, fault, static_cast<double>(std::numeric_limits<float>::max()));
}

// Splits at "," and hands every non-empty item to `take`; stops at the
// first item it refuses.
template <class Take>
bool eachItem(std::string_view text, Take take) {
    std::size_t start = 0;
    // The test is <= so that a start equal to the size still gives one last, empty item, which is
    // skipped: "a," ends that way. After the final item start is size + 1, which ends the loop
    // before substr could be called past the end.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            comma = text.size();
        }
        std::string_view item = text.substr(start, comma - start);
        if (!item.empty() && !take(item)) {
            return false;
        }
        start = comma + 1;
    }
    return true;
}

// An empty radius is the default; a given one is a number from 0.
std::variant<float, Error> pickRadius(std::string_view word, std::string_view text) {
    if (text.empty()) {
        return kDefaultPickRadius;
    }
    NumberFault fault = NumberFault::none;
    auto radius = readFloat(text, fault);
    // A negative radius is a readable number, so it arrives here with the fault still none; the
    // message passed along covers that case too.
    if (!radius || *radius < 0) {
        return numberRefusal(word, fault, "the pick radius is a number from 0");
    }
    return *radius;
}

Error idsRefusal(std::string_view word, NumberFault fault) {
    return numberRefusal(word, fault, "not a list of object ids");
}

// Checks run in argument order: point, modifiers, ids, radius. A line with a bad point and a bad
// id is refused for the point. Each part may be empty: no point, no change to the modifiers, no
// ids, the default radius.
Result parsePress(std::string_view word, const CommandArguments& args) {
    Press press;
    NumberFault fault = NumberFault::none;
    if (!parsePoint(args[0], args[1], press.point, fault)) {
        return numberRefusal(word, fault);
    }
    if (!parseModifiers(args[2], press.modifiers)) {
        return fail(asText(kBadArgument), asText(word) + ": unknown modifier in \"" + asText(args[2]) + "\"");
    }
    if (NumberFault idFault = NumberFault::none; !parseIds(args[3], press.ids, idFault)) {
        return idsRefusal(word, idFault);
    }
    auto radius = pickRadius(word, args[4]);
    if (auto* refused = std::get_if<Error>(&radius)) {
        return std::move(*refused);
    }
    press.pickRadius = std::get<float>(radius);
    return made(std::move(press));
}

// Like a press but without modifiers, so the ids and the radius each sit one argument earlier.
Result parseRightClick(std::string_view word, const CommandArguments& args) {
    RightClick click;
    NumberFault fault = NumberFault::none;
    if (!parsePoint(args[0], args[1], click.point, fault)) {
        return numberRefusal(word, fault);
    }
    if (NumberFault idFault = NumberFault::none; !parseIds(args[2], click.ids, idFault)) {
        return idsRefusal(word, idFault);
    }
    auto radius = pickRadius(word, args[3]);
    if (auto* refused = std::get_if<Error>(&radius)) {
        return std::move(*refused);
    }
    click.pickRadius = std::get<float>(radius);
    return made(std::move(click));
}

// Expects one of the four words parseEdit sends here; any word other than place, move and rotate
// is treated as a delete.
Result parseSingleObject(std::string_view word, const CommandArguments& args) {
    if (word == "map.place") {
        // The fifth argument must be present but may be empty, while an empty object name counts
        // as missing.
        if (args.size() < 5 || args[0].empty()) {
            return missing(word);
        }
        NumberFault xFault = NumberFault::none;
        NumberFault yFault = NumberFault::none;
        NumberFault angleFault = NumberFault::none;
        auto x = readFloat(args[1], xFault);
        auto y = readFloat(args[2], yFault);
        auto angle = readFloat(args[3], angleFault);
        // All three numbers are read before any is refused. With x "1e308" and y "abc", x is out
        // of range and y is no number, and worse() reports the text that is no number although it
        // comes second.
        if (!x || !y || !angle) {
            return numberRefusal(word, worse(xFault, worse(yFault, angleFault)));
        }
        return made(PlaceObject{asText(args[0]), *x, *y, *angle, asText(args[4])});
    }
    if (word == "map.move") {
        if (args.size() < 3 || args[0].empty()) {
            return missing(word);
        }
        NumberFault idFault = NumberFault::none;
        NumberFault xFault = NumberFault::none;
        NumberFault yFault = NumberFault::none;
        auto id = readInteger<int64_t>(args[0], idFault);
        auto x = readFloat(args[1], xFault);
        auto y = readFloat(args[2], yFault);
        // The id takes part in the same ranking as the coordinates, so a malformed coordinate is
        // told before an id that is too large.
        if (!id || !x || !y) {
            return numberRefusal(word, worse(idFault, worse(xFault, yFault)));
        }
        return made(MoveObject{*id, *x, *y});
    }
    if (word == "map.rotate") {
        if (args.size() < 2 || args[0].empty()) {
            return missing(word);
        }
        NumberFault idFault = NumberFault::none;
        NumberFault fault = NumberFault::none;
        auto id = readInteger<int64_t>(args[0], idFault);
        auto angle = readFloat(args[1], fault);
        if (!id || !angle) {
            return numberRefusal(word, worse(idFault, fault));
        }
        return made(RotateObject{*id, *angle});
    }
    // "map.delete"
    if (args[0].empty()) {
        return missing(word);
    }
    NumberFault fault = NumberFault::none;
    auto id = readInteger<int64_t>(args[0], fault);
    if (!id) {
        return numberRefusal(word, fault);
    }
    return made(DeleteObject{*id});
}

// The words whose one argument is a required number.
template <class Edit, class Value>
Result oneNumber(std::string_view word, std::string_view text,
                 std::optional<Value> (*parseValue)(std::string_view, NumberFault&)) {
    // Empty text is told as a missing argument, not as a bad number. Value is deduced from the
    // reader passed in, such as float from readFloat and double from readAngle.
    if (text.empty()) {
        return missing(word);
    }
    NumberFault fault = NumberFault::none;
    auto value = parseValue(text, fault);
    if (!value) {
        return numberRefusal(word, fault);
    }
    // Brace initialization allows no narrowing, so an Edit whose field is a float does not compile
    // with a reader that returns a double.
    return made(Edit{*value});
}

template <class Edit>
Result oneText(std::string_view word, std::string_view text) {
    // For words where an empty name would mean nothing; a word that accepts empty text must not go
    // through here.
    if (text.empty()) {
        return missing(word);
    }
    return made(Edit{asText(text)});
}

}  // namespace

// For callers that need only success or failure; the reason is dropped.
bool parsePoint(std::string_view x, std::string_view y, std::optional<PolygonPoint>& point) {
    NumberFault fault = NumberFault::none;
    return parsePoint(x, y, point, fault);
}

bool parsePoint(std::string_view x, std::string_view y, std::optional<PolygonPoint>& point,
                NumberFault& fault) {
    // Cleared before anything is read, so a caller that reuses its variable does not keep an old
    // point after a failure or after two empty texts.
    point.reset();
    fault = NumberFault::none;
    if (x.empty() && y.empty()) {
        return true;
    }
    NumberFault xFault = NumberFault::none;
    NumberFault yFault = NumberFault::none;
    // Reached also when just one text is empty: "5" with an empty y fails, because half a point is
    // not accepted. Both are read so that their faults can be ranked.
    auto px = readFloat(x, xFault);
    auto py = readFloat(y, yFault);
    if (!px || !py) {
        fault = worse(xFault, yFault);
        return false;
    }
    point = PolygonPoint{*px, *py};
    return true;
}

bool parseModifiers(std::string_view text, Modifiers& modifiers) {
    // Works on a copy, so "shift,foo" returns false without leaving shift set. The copy starts
    // from the caller's flags and items only switch flags on, so those already set stay set.
    Modifiers parsed = modifiers;
    const bool ok = eachItem(text, [&](std::string_view item) {
        if (item == "shift") {
            parsed.shift = true;
        } else if (item == "alt") {
            parsed.alt = true;
        } else if (item == "cmd") {
            parsed.cmd = true;
        } else {
            return false;
        }
        return true;
    });
    if (ok) {
        modifiers = parsed;
    }
    return ok;
}

bool parseIds(std::string_view text, std::vector<int64_t>& ids) {
    NumberFault fault = NumberFault::none;
    return parseIds(text, ids, fault);
}

bool parseIds(std::string_view text, std::vector<int64_t>& ids, NumberFault& fault) {
    // Ids are gathered apart and appended only when the whole list is good: "7,0,9" adds nothing
    // to the caller's vector, while "7,,9" adds 7 and 9.
    std::vector<int64_t> parsed;
    fault = NumberFault::none;
    // Every item is read, so one that is no id is told before one out of range.
    eachItem(text, [&](std::string_view item) {
        NumberFault found = NumberFault::none;
        auto id = readInteger<int64_t>(item, found);
        // 0 and negative numbers parse as integers but are no object ids, so they count as the
        // same fault as plain text.
        if (id && *id < 1) {
            found = NumberFault::notANumber;
        }
        fault = worse(fault, found);
        if (id) {
            parsed.push_back(*id);
        }
        // Never stops early, which is why the result of eachItem is not looked at; the merged
        // fault decides instead.
        return true;
    });
    if (fault != NumberFault::none) {
        return false;
    }
    ids.insert(ids.end(), parsed.begin(), parsed.end());
    return true;
}

// Shared by the world info and the selection property words. The third argument has to be present
// but may be empty, which is how a string property is set to empty text.
std::variant<DictValue, Error> parseDictValue(std::string_view word, const CommandArguments& args) {
    if (args.size() < 3 || args[0].empty()) {
        return missing(word);
    }
    const std::string_view type = args[1];
    const std::string_view text = args[2];
    DictValue value{asText(args[0]), false};
    // Set only when the text does not fit its type; it then completes the message at the end, as
    // in: "abc" is not a number.
    const char* expected = nullptr;
    if (type == "bool") {
        // Only these four spellings are accepted, in lower case; "yes" or "TRUE" is refused.
        if (text == "1" || text == "true") {
            value.value = true;
        } else if (text == "0" || text == "false") {
            value.value = false;
        } else {
            expected = "yes/no value";
        }
    } else if (type == "int" || type == "real") {
        NumberFault fault = NumberFault::none;
        if (type == "int") {
            // An int has to fit 32 bits: "3000000000" is a whole number but too large, so it ends
            // as out of range and not as "not a number".
            if (auto number = readInteger<int32_t>(text, fault)) {
                value.value = *number;
            }
        } else if (auto number = readFloat(text, fault)) {
            value.value = *number;
        }
        // Failure is judged by the fault, not by the empty optional. A reader that returned
        // nothing without setting the fault would let the initial false through as the value.
        if (fault == NumberFault::outOfRange) {
            return outOfRange(word);
        }
        if (fault != NumberFault::none) {
            expected = "number";
        }
    } else if (type == "string") {
        // The wrapper types keep the two kinds of text apart in the value, since both start from
        // the same std::string.
        value.value = AsciiText{asText(text)};
    } else if (type == "unicode") {
        value.value = UnicodeText{asText(text)};
    } else {
        return fail(asText(kBadArgument), asText(word) + ": unknown type " + asText(type));
    }
    if (expected != nullptr) {
        return fail(asText(kBadArgument), value.name + ": \"" + asText(text) + "\" is not a " + expected);
    }
    return value;
}

std::variant<Command, Error> parseWorldInfo(std::string_view word, const CommandArguments& args) {
    if (word == "map.world_info.set") {
        auto value = parseDictValue(word, args);
        // The error is passed on as it is, so the message already names the key or the word.
        if (auto* error = std::get_if<Error>(&value)) {
            return std::move(*error);
        }
        return made(SetWorldInfo{std::move(std::get<DictValue>(value))});
    }
    if (word == "map.world_info.unset") {
        return oneText<UnsetWorldInfo>(word, args[0]);
    }
    return fail(asText(kUnknownCommand));
}

std::variant<Command, Error> parseProperty(std::string_view word, const CommandArguments& args) {
    if (word != "selection.property") {
        return fail(asText(kUnknownCommand));
    }
    auto value = parseDictValue(word, args);
    if (auto* error = std::get_if<Error>(&value)) {
        return std::move(*error);
    }
    return made(SetProperty{std::move(std::get<DictValue>(value))});
}

// Words without arguments ignore whatever follows them. The words that take an argument differ in
// whether it may be empty, so check the helper used before moving a word from one branch to
// another.
std::variant<Command, Error> parseEdit(std::string_view word, const CommandArguments& args) {
    if (word == "map.place" || word == "map.move" || word == "map.rotate" || word == "map.delete") {
        return parseSingleObject(word, args);
    }
    if (word == "map.world_info.set" || word == "map.world_info.unset") {
        return parseWorldInfo(word, args);
    }
    if (word == "selection.property") {
        return parseProperty(word, args);
    }
    if (word == "map.undo") {
        return made(Undo{});
    }
    if (word == "map.redo") {
        return made(Redo{});
    }
    if (word == "map.press") {
        return parsePress(word, args);
    }
    if (word == "map.click_right") {
        return parseRightClick(word, args);
    }
    // Both accept a missing point and pass on an empty optional, which leaves it to the edit what
    // a drag or a paste without a position does.
    if (word == "map.drag" || word == "edit.paste") {
        std::optional<PolygonPoint> point;
        NumberFault fault = NumberFault::none;
        if (!parsePoint(args[0], args[1], point, fault)) {
            return numberRefusal(word, fault);
        }
        if (word == "map.drag") {
            return made(Drag{point});
        }
        return made(Paste{point});
    }
    // An empty list is valid for both: "selection.set" without ids gives a SetSelection with no
    // ids instead of a missing argument.
    if (word == "map.release" || word == "selection.set") {
        std::vector<int64_t> ids;
        if (NumberFault fault = NumberFault::none; !parseIds(args[0], ids, fault)) {
            return idsRefusal(word, fault);
        }
        if (word == "map.release") {
            return made(Release{std::move(ids)});
        }
        return made(SetSelection{std::move(ids)});
    }
    if (word == "edit.delete") {
        return made(DeleteSelection{});
    }
    if (word == "edit.rotate") {
        // Angles go through readAngle, which gives a double but keeps to the range of a float; the
        // height below is read directly as a float.
        return oneNumber<RotateSelection>(word, args[0], readAngle);
    }
    if (word == "edit.copy") {
        return made(Copy{});
    }
    if (word == "edit.duplicate") {
        return made(Duplicate{});
    }
    if (word == "edit.cancel") {
        return made(Cancel{});
    }
    if (word == "edit.select_all") {
        return made(SelectAll{});
    }
    if (word == "placement.object") {
        return made(UseObjectTool{});
    }
    if (word == "placement.template") {
        return oneText<ChooseTemplate>(word, args[0]);
    }
    if (word == "placement.waypoint") {
        return made(UseWaypointTool{});
    }
    // One tool serves both words, told apart by the flag. The name is not checked, so the tool can
    // be chosen with an empty one, unlike "placement.template".
    if (word == "placement.road" || word == "placement.bridge") {
        return made(UseRoadTool{word == "placement.bridge", asText(args[0])});
    }
    if (word == "placement.owner") {
        return oneText<SetPlacementOwner>(word, args[0]);
    }
    if (word == "placement.angle") {
        return oneNumber<SetPlacementAngle>(word, args[0], readAngle);
    }
    if (word == "placement.pick") {
        return made(ShowPicker{});
    }
    if (word == "placement.cancel") {
        return made(CancelPlacement{});
    }
    if (word == "note.clear") {
        return made(ClearNote{});
    }
    if (word == "selection.owner") {
        return oneText<SetOwner>(word, args[0]);
    }
    if (word == "selection.height") {
        return oneNumber<SetHeight>(word, args[0], readFloat);
    }
    if (word == "selection.angle") {
        return oneNumber<SetAngle>(word, args[0], readAngle);
    }
    if (word == "selection.unset") {
        return oneText<UnsetProperty>(word, args[0]);
    }
    if (word == "waypoint.link") {
        return made(LinkWaypoints{});
    }
    // Reached only when no branch above knows the word, so a new word has to be added before this
    // line.
    return fail(asText(kUnknownCommand));
}

}  // namespace qor_editor::commands
