/*
 * Turns one script line, a condition or an action, into readable UTF-8 text. scriptLineText walks
 * the template's text pieces and the line's parameters in step. Each parameter goes through
 * scriptParameterText, which formats coordinates itself and hands other values to the switch in
 * plainText. That switch chooses wording by type number and reads the integer, the float or the
 * string of the value to match. Nothing is kept between calls, and a number outside its name table
 * still gives visible text rather than an error.
 */
#include "core/mapfile/script_texts.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace qor_editor {
namespace {

using namespace script_param;

// The error code needs no look: a 64-bit integer takes at most 20 characters with its sign, and
// the buffer has 24.
template <typename Integer>
std::string decimal(Integer value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// Fixed notation with a given number of decimals, independent of the locale.
std::string fixed(float value, int decimals) {
    // The largest float has 39 digits before the point; with a sign, the point and two decimals
    // that makes 43 characters. A request that does not fit gives an empty string.
    std::array<char, 96> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      static_cast<double>(value), std::chars_format::fixed, decimals);
    if (result.ec != std::errc{}) {
        return {};
    }
    return std::string(buffer.data(), result.ptr);
}

template <std::size_t N>
std::string pick(const std::array<std::string_view, N>& names, std::int32_t index, std::int32_t first) {
    // Widened to 64 bits before the subtraction, because the lowest 32-bit index minus a positive
    // `first` would overflow. With `first` at -2, index 0 lands on entry 2; anything outside the
    // table gives an empty string, which callers take as "no name".
    const std::int64_t at = static_cast<std::int64_t>(index) - first;
    if (at < 0 || at >= static_cast<std::int64_t>(N)) {
        return {};
    }
    return std::string(names[static_cast<std::size_t>(at)]);
}

std::string fallback(std::int32_t type, std::int32_t intValue) {
    return "[" + std::string(scriptParameterTypeName(type)) + " " + decimal(intValue) + "]";
}

// A blank table entry counts as missing, just like an index outside the table, so both end up as
// the bracketed type name and number.
std::string named(std::string text, std::int32_t type, std::int32_t intValue) {
    return text.empty() ? fallback(type, intValue) : text;
}

std::string plainText(std::int32_t type, const ScriptParameter::Plain& value) {
    const std::string t =
        value.stringValue.empty() ? std::string("???") : scriptTextToUtf8(value.stringValue);
    const std::string q = "'" + t + "'";
    const std::int32_t n = value.intValue;

    switch (type) {
        case INT:
            // The blanks belong to the text, since scriptLineText joins pieces and parameters
            // without adding any.
            return " " + decimal(n) + " ";
        case REAL:
            return fixed(value.realValue, 2);
        case SCRIPT:
            return "Script " + q;
        case TEAM:
            return "Team " + q;
        case COUNTER:
        case OBJECT_TYPE:
        case TEAM_STATE:
        case DIALOG:
        case MUSIC:
        case MOVIE:
        case SKIRMISH_WAYPOINT_PATH:
        case OBJECT_TYPE_LIST:
            return q;
        case FLAG:
            return "Flag named " + q;
        case COMPARISON: {
            constexpr std::array<std::string_view, 6> names = {"Less Than",    "Less Than or Equal",
                                                               "Equal To",     "Greater Than or Equal To",
                                                               "Greater Than", "Not Equal To"};
            return named(pick(names, n, 0), type, n);
        }
        case WAYPOINT:
            return "Waypoint " + q;
        case BOOLEAN:
            return n != 0 ? "TRUE" : "FALSE";
        case TRIGGER_AREA:
            return " area " + q;
        case TEXT_STRING:
            return "String: " + q;
        case SIDE:
            return "Player " + q;
        case SOUND:
            return "Sound " + q;
        case SCRIPT_SUBROUTINE:
            return "Subroutine " + q;
        case UNIT:
            return "Unit " + q;
        case COORD3D:
            // Reached only when the value is a Plain although its type says COORD3D; a real Coord
            // is formatted by scriptParameterText before this switch.
            return fallback(type, n);
        case ANGLE: {
            // Multiply first, then divide, both in single precision.
            const float degrees = value.realValue * 180.0f;
            return fixed(degrees / 3.1415927f, 2) + " degrees";
        }
        case RELATION: {
            constexpr std::array<std::string_view, 3> names = {"Enemy", "Neutral", "Friend"};
            return named(pick(names, n, 0), type, n);
        }
        case AI_MOOD: {
            constexpr std::array<std::string_view, 5> names = {"Sleep", "Passive", "Normal", "Alert",
                                                               "Aggressive"};
            // Moods are stored from -2 to 2, so -2 reads Sleep, 0 Normal and 2 Aggressive.
            return named(pick(names, n, -2), type, n);
        }
        case WAYPOINT_PATH:
            return "Waypoint Path " + q;
        case LOCALIZED_TEXT:
            return "Localized String: " + q;
        case BRIDGE:
            return "Bridge " + q;
        case KIND_OF_PARAM:
            // Tests the string itself, not `t`, so that the placeholder appears without quotes
            // while a real name is quoted.
            return value.stringValue.empty() ? std::string("Kind is ???") : "Kind is '" + t + "'";
        case ATTACK_PRIORITY_SET:
            return "Attack priority set " + q;
        case RADAR_EVENT_TYPE: {
            // Position is the stored number, so the repeated first name and the blank at 5 must
            // stay; 5 then shows the bracketed fallback.
            constexpr std::array<std::string_view, 7> names = {
                "Construction", "Construction", "Upgrade", "Under Attack", "Information", "", "Infiltration"};
            return named(pick(names, n, 0), type, n);
        }
        case SPECIAL_POWER:
            return "Special power " + q;
        case SCIENCE:
            return "Science " + q;
        case UPGRADE:
            return "Upgrade " + q;
        case COMMANDBUTTON_ABILITY:
        case COMMANDBUTTON_ALL_ABILITIES:
            return "Ability " + q;
        case BOUNDARY: {
            constexpr std::array<std::string_view, 8> colours = {"Orange",  "Green",  "Blue",   "Cyan",
                                                                 "Magenta", "Yellow", "Purple", "Pink"};
            // The mask keeps the index within the eight names whatever the number: 8 wraps to
            // Orange and -1 becomes 7, Pink.
            return "Boundary " + std::string(colours[static_cast<std::uint32_t>(n) & 7u]);
        }
        case BUILDABLE: {
            constexpr std::array<std::string_view, 4> names = {"Yes", "Ignore_Prerequisites", "No",
                                                               "Only_By_AI"};
            const std::string name = pick(names, n, 0);
            return name.empty() ? std::string("Buildable ???") : "Buildable (" + name + ")";
        }
        case SURFACES_ALLOWED: {
            constexpr std::array<std::string_view, 3> names = {"Ground", "Air", "Ground or Air"};
            const std::string name = pick(names, n, 1);
            return "Surfaces Allowed: " + (name.empty() ? std::string("???") : name);
        }
        case SHAKE_INTENSITY: {
            constexpr std::array<std::string_view, 6> names = {"Subtle", "Normal",       "Strong",
                                                               "Severe", "Cine_Extreme", "Cine_Insane"};
            const std::string name = pick(names, n, 0);
            return "Shake Intensity: " + (name.empty() ? std::string("???") : name);
        }
        case COMMAND_BUTTON:
            return "Command button: " + q;
        case FONT_NAME:
            return "Font: " + q;
        case OBJECT_STATUS:
            return value.stringValue.empty() ? std::string("Object Status is ???")
                                             : "Object Status is '" + t + "'";
        case COLOR: {
            // Unsigned, so the shifts bring in no sign bits. 0x00FF8000 gives " R:255 G:128 B:0 ";
            // the top byte is ignored.
            const auto bits = static_cast<std::uint32_t>(n);
            return " R:" + decimal((bits >> 16) & 0xFFu) + " G:" + decimal((bits >> 8) & 0xFFu) +
                   " B:" + decimal(bits & 0xFFu) + " ";
        }
        case EMOTICON:
            return "Emoticon " + q;
        case OBJECT_PANEL_FLAG:
            return "Object Flag: " + t;
        case FACTION_NAME:
            return "Faction Name: " + t;
        case REVEALNAME:
            return "Reveal Name: " + t;
        case SCIENCE_AVAILABILITY:
            return "Science availability " + q;
        case LEFT_OR_RIGHT: {
            constexpr std::array<std::string_view, 3> names = {"left", "right", "normal (burst from center)"};
            const std::string name = pick(names, n, 1);
            return name.empty() ? std::string("unspecified") : name;
        }
        case PERCENT: {
            // Stored as a fraction: 0.25 shows as "25.00%".
            const float percent = value.realValue * 100.0f;
            return fixed(percent, 2) + "%";
        }
        default:
            break;
    }
    // For type numbers without a case, such as 52. It shows the integer, float and string
    // together, because nothing tells which one matters, and an empty string stays empty here.
    return "[parameter type " + decimal(type) + ": " + decimal(n) + ", " + fixed(value.realValue, 2) + ", '" +
           scriptTextToUtf8(value.stringValue) + "']";
}

}  // namespace

std::string scriptTextToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string scriptParameterText(const ScriptParameter& parameter) {
    // The alternative held by the variant decides here, not the type number, so a Coord prints as
    // a coordinate under any type.
    if (const auto* coord = std::get_if<ScriptParameter::Coord>(&parameter.value)) {
        return "(" + fixed(coord->x, 2) + "," + fixed(coord->y, 2) + "," + fixed(coord->z, 2) + ")";
    }
    return plainText(parameter.type, std::get<ScriptParameter::Plain>(parameter.value));
}

std::string scriptLineText(const ScriptLine& line, ScriptLineKind kind) {
    std::string out;
    if (const ScriptTemplate* row = line.scriptTemplate(kind)) {
        // Pieces and parameters run out independently: two pieces around one parameter give piece,
        // parameter, piece, and parameters beyond the last piece are still shown. textCount is
        // checked because later array slots are filler.
        for (std::size_t i = 0; i < 12; ++i) {
            if (static_cast<std::int32_t>(i) < row->textCount && !row->texts[i].empty()) {
                out += row->texts[i];
            }
            if (i < line.parameters.size()) {
                out += scriptParameterText(line.parameters[i]);
            }
        }
        return out;
    }
    // Without a template the line is described from its own data, for example "Unknown action 900:
    // TRUE, FALSE" for two BOOLEAN parameters.
    out = kind == ScriptLineKind::condition ? "Unknown condition " : "Unknown action ";
    out += decimal(line.type);
    if (line.hasInternalName) {
        out += " \"" + line.internalName + "\"";
    }
    for (std::size_t i = 0; i < line.parameters.size(); ++i) {
        out += i == 0 ? ": " : ", ";
        out += scriptParameterText(line.parameters[i]);
    }
    return out;
}

}  // namespace qor_editor
