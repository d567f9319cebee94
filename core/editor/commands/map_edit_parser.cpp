#include "core/editor/commands/map_edit_parser.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "core/gamedata/number_grammar.h"

namespace qor_editor::commands {

namespace {

using Result = std::variant<Command, Error>;

constexpr float kDefaultPickRadius = 10;

Result made(MapEdit edit) { return Command{std::move(edit)}; }

std::string asText(std::string_view view) { return std::string(view); }

// A number that a float holds: a double beyond the float range would turn
// into an infinity in the map (and the conversion itself is undefined).
std::optional<float> parseFloat(std::string_view text, CoordinateFault& fault) {
    const auto [value, ok] = parseNumber(text);
    if (!ok) {
        fault = numberOutOfRange(text) ? CoordinateFault::outOfRange : CoordinateFault::notANumber;
        return std::nullopt;
    }
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        fault = CoordinateFault::outOfRange;
        return std::nullopt;
    }
    fault = CoordinateFault::none;
    return static_cast<float>(value);
}

std::optional<float> parseFloat(std::string_view text) {
    CoordinateFault fault = CoordinateFault::none;
    return parseFloat(text, fault);
}

std::optional<double> parseDouble(std::string_view text, CoordinateFault& fault) {
    const auto [value, ok] = parseNumber(text);
    if (!ok) {
        fault = numberOutOfRange(text) ? CoordinateFault::outOfRange : CoordinateFault::notANumber;
        return std::nullopt;
    }
    fault = CoordinateFault::none;
    return value;
}

// A number refused as the word's: past what its field holds, or no number.
// The first argument that is no number at all decides over one out of range.
Error numberRefusal(std::string_view word, std::initializer_list<CoordinateFault> faults) {
    for (CoordinateFault fault : faults) {
        if (fault == CoordinateFault::notANumber) {
            return notANumber(word);
        }
    }
    for (CoordinateFault fault : faults) {
        if (fault == CoordinateFault::outOfRange) {
            return outOfRange(word);
        }
    }
    return notANumber(word);
}

// Splits at "," and hands every non-empty item to `take`; stops at the
// first item it refuses.
template <class Take>
bool eachItem(std::string_view text, Take take) {
    std::size_t start = 0;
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

Error pickRadiusError(std::string_view word) {
    return fail(asText(kBadArgument), asText(word) + ": the pick radius is a number from 0");
}

// An empty radius is the default; a given one is a number from 0.
std::optional<float> pickRadius(std::string_view text) {
    if (text.empty()) {
        return kDefaultPickRadius;
    }
    auto radius = parseFloat(text);
    if (!radius || *radius < 0) {
        return std::nullopt;
    }
    return radius;
}

Result parsePress(std::string_view word, const CommandArguments& args) {
    Press press;
    CoordinateFault fault = CoordinateFault::none;
    if (!parsePoint(args[0], args[1], press.point, fault)) {
        return numberRefusal(word, {fault});
    }
    if (!parseModifiers(args[2], press.modifiers)) {
        return fail(asText(kBadArgument), asText(word) + ": unknown modifier in \"" + asText(args[2]) + "\"");
    }
    if (!parseIds(args[3], press.ids)) {
        return badIds(word);
    }
    auto radius = pickRadius(args[4]);
    if (!radius) {
        return pickRadiusError(word);
    }
    press.pickRadius = *radius;
    return made(std::move(press));
}

Result parseRightClick(std::string_view word, const CommandArguments& args) {
    RightClick click;
    CoordinateFault fault = CoordinateFault::none;
    if (!parsePoint(args[0], args[1], click.point, fault)) {
        return numberRefusal(word, {fault});
    }
    if (!parseIds(args[2], click.ids)) {
        return badIds(word);
    }
    auto radius = pickRadius(args[3]);
    if (!radius) {
        return pickRadiusError(word);
    }
    click.pickRadius = *radius;
    return made(std::move(click));
}

Result parseSingleObject(std::string_view word, const CommandArguments& args) {
    if (word == "map.place") {
        if (args.size() < 5 || args[0].empty()) {
            return missing(word);
        }
        CoordinateFault xFault = CoordinateFault::none;
        CoordinateFault yFault = CoordinateFault::none;
        CoordinateFault angleFault = CoordinateFault::none;
        auto x = parseFloat(args[1], xFault);
        auto y = parseFloat(args[2], yFault);
        auto angle = parseFloat(args[3], angleFault);
        if (!x || !y || !angle) {
            return numberRefusal(word, {xFault, yFault, angleFault});
        }
        return made(PlaceObject{asText(args[0]), *x, *y, *angle, asText(args[4])});
    }
    if (word == "map.move") {
        if (args.size() < 3 || args[0].empty()) {
            return missing(word);
        }
        auto id = parseInteger<int64_t>(args[0]);
        CoordinateFault xFault = CoordinateFault::none;
        CoordinateFault yFault = CoordinateFault::none;
        auto x = parseFloat(args[1], xFault);
        auto y = parseFloat(args[2], yFault);
        if (!id) {
            return notANumber(word);
        }
        if (!x || !y) {
            return numberRefusal(word, {xFault, yFault});
        }
        return made(MoveObject{*id, *x, *y});
    }
    if (word == "map.rotate") {
        if (args.size() < 2 || args[0].empty()) {
            return missing(word);
        }
        auto id = parseInteger<int64_t>(args[0]);
        CoordinateFault fault = CoordinateFault::none;
        auto angle = parseFloat(args[1], fault);
        if (!id) {
            return notANumber(word);
        }
        if (!angle) {
            return numberRefusal(word, {fault});
        }
        return made(RotateObject{*id, *angle});
    }
    // "map.delete"
    if (args[0].empty()) {
        return missing(word);
    }
    auto id = parseInteger<int64_t>(args[0]);
    if (!id) {
        return notANumber(word);
    }
    return made(DeleteObject{*id});
}

// The words whose one argument is a required number.
template <class Edit, class Value>
Result oneNumber(std::string_view word, std::string_view text,
                 std::optional<Value> (*parseValue)(std::string_view, CoordinateFault&)) {
    if (text.empty()) {
        return missing(word);
    }
    CoordinateFault fault = CoordinateFault::none;
    auto value = parseValue(text, fault);
    if (!value) {
        return numberRefusal(word, {fault});
    }
    return made(Edit{*value});
}

template <class Edit>
Result oneText(std::string_view word, std::string_view text) {
    if (text.empty()) {
        return missing(word);
    }
    return made(Edit{asText(text)});
}

}  // namespace

bool parsePoint(std::string_view x, std::string_view y, std::optional<PolygonPoint>& point) {
    CoordinateFault fault = CoordinateFault::none;
    return parsePoint(x, y, point, fault);
}

bool parsePoint(std::string_view x, std::string_view y, std::optional<PolygonPoint>& point,
                CoordinateFault& fault) {
    point.reset();
    fault = CoordinateFault::none;
    if (x.empty() && y.empty()) {
        return true;
    }
    CoordinateFault xFault = CoordinateFault::none;
    CoordinateFault yFault = CoordinateFault::none;
    auto px = parseFloat(x, xFault);
    auto py = parseFloat(y, yFault);
    if (!px || !py) {
        fault = xFault == CoordinateFault::notANumber || yFault == CoordinateFault::notANumber
                    ? CoordinateFault::notANumber
                    : CoordinateFault::outOfRange;
        return false;
    }
    point = PolygonPoint{*px, *py};
    return true;
}

bool parseModifiers(std::string_view text, Modifiers& modifiers) {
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
    std::vector<int64_t> parsed;
    const bool ok = eachItem(text, [&](std::string_view item) {
        auto id = parseInteger<int64_t>(item);
        if (!id || *id < 1) {
            return false;
        }
        parsed.push_back(*id);
        return true;
    });
    if (ok) {
        ids.insert(ids.end(), parsed.begin(), parsed.end());
    }
    return ok;
}

std::variant<DictValue, Error> parseDictValue(std::string_view word, const CommandArguments& args) {
    if (args.size() < 3 || args[0].empty()) {
        return missing(word);
    }
    const std::string_view type = args[1];
    const std::string_view text = args[2];
    DictValue value{asText(args[0]), false};
    const char* expected = nullptr;
    if (type == "bool") {
        if (text == "1" || text == "true") {
            value.value = true;
        } else if (text == "0" || text == "false") {
            value.value = false;
        } else {
            expected = "yes/no value";
        }
    } else if (type == "int") {
        if (auto number = parseInteger<int32_t>(text)) {
            value.value = *number;
        } else {
            expected = "number";
        }
    } else if (type == "real") {
        if (auto number = parseFloat(text)) {
            value.value = *number;
        } else {
            expected = "number";
        }
    } else if (type == "string") {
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
    if (word == "map.drag" || word == "edit.paste") {
        std::optional<PolygonPoint> point;
        CoordinateFault fault = CoordinateFault::none;
        if (!parsePoint(args[0], args[1], point, fault)) {
            return numberRefusal(word, {fault});
        }
        if (word == "map.drag") {
            return made(Drag{point});
        }
        return made(Paste{point});
    }
    if (word == "map.release" || word == "selection.set") {
        std::vector<int64_t> ids;
        if (!parseIds(args[0], ids)) {
            return badIds(word);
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
        return oneNumber<RotateSelection>(word, args[0], parseDouble);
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
    if (word == "placement.road" || word == "placement.bridge") {
        return made(UseRoadTool{word == "placement.bridge", asText(args[0])});
    }
    if (word == "placement.owner") {
        return oneText<SetPlacementOwner>(word, args[0]);
    }
    if (word == "placement.angle") {
        return oneNumber<SetPlacementAngle>(word, args[0], parseDouble);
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
        return oneNumber<SetHeight>(word, args[0], parseFloat);
    }
    if (word == "selection.angle") {
        return oneNumber<SetAngle>(word, args[0], parseDouble);
    }
    if (word == "selection.unset") {
        return oneText<UnsetProperty>(word, args[0]);
    }
    if (word == "waypoint.link") {
        return made(LinkWaypoints{});
    }
    return fail(asText(kUnknownCommand));
}

}  // namespace qor_editor::commands
