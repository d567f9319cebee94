/*
 * Fills the GameData defaults for a new map by reading two INI texts into one shared
 * GameDataDefaults, so a value in the later file replaces the earlier one and the others stay.
 * Each text is cut into lines, the scanner sorts them, and field lines at depth 1 are matched by
 * key. Four plain keys are tried first; the others are taken as light keys and peeled from the
 * front, piece by piece. An unknown key changes nothing, but a known numeric key with an
 * unreadable number sets 0 or false.
 */
#include "core/terrain/new_map_game_data.h"

#include <array>
#include <string>

#include "core/gamedata/game_files.h"
#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/leading_number.h"

namespace qor_editor {
namespace {

using ini::equalsNoCase;

// The order is the precedence: both files write into the same record, so the second must be the
// one that overrides.
constexpr std::array<std::string_view, 2> kFiles = {"data/ini/default/gamedata.ini", "data/ini/gamedata.ini"};
// The place of a word here is the first index into the light tables, so the order must match the
// rows of TimeOfDayLights.
constexpr std::array<std::string_view, kTimesOfDay> kTimeWords = {"Morning", "Afternoon", "Evening", "Night"};

// Takes `prefix` off the front of `text`, ignoring ASCII case.
bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size() || !equalsNoCase(text.substr(0, prefix.size()), prefix)) {
        // A failed match leaves the text uncut, which lets readLight try one prefix after another
        // on the same key.
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// The leading decimal number of a word, 0 when it does not begin with one or
// a float cannot hold it.
float leadingFloat(std::string_view word) {
    const auto value = readLeadingNumber(word);
    if (!value) {
        return 0;
    }
    const auto single = toSingle(*value);
    return single ? *single : 0;
}

// Whether the leading decimal integer of a word is non-zero; looking at the
// digits rather than converting keeps a long run of them from overflowing.
bool leadingIntegerIsNonZero(std::string_view word) {
    // After an optional sign the first digit other than 0 decides: "-1" and "007" are non-zero,
    // while "+00", "abc" and an empty word are not.
    std::size_t at = 0;
    if (at < word.size() && (word[at] == '-' || word[at] == '+')) {
        ++at;
    }
    for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
        if (word[at] != '0') {
            return true;
        }
    }
    return false;
}

// The number after "<letter>:" where the letter opens the value or follows a
// space or tab; 0 when the component is missing.
double component(std::string_view value, char letter) {
    // The bound keeps value[i + 1] in range, also for an empty value. With "R:255 G:128 B:0" and
    // 'G' the match is at i = 6 and the number is read from position 8.
    for (std::size_t i = 0; i + 1 < value.size(); ++i) {
        const char c = value[i];
        const bool atWordStart = i == 0 || value[i - 1] == ' ' || value[i - 1] == '\t';
        // The sum is the letter's lower-case form, so callers must pass a capital.
        if (atWordStart && (c == letter || c == letter + ('a' - 'A')) && value[i + 1] == ':') {
            const auto number = readLeadingNumber(ini::firstWord(value.substr(i + 2)));
            return number ? *number : 0;
        }
    }
    return 0;
}

enum class LightPart { ambient, diffuse, position };

// "TerrainLighting" or "TerrainObjectsLighting", a time of day, Ambient,
// Diffuse or LightPos, and "2" or "3" for the second and third light.
bool readLight(std::string_view key, std::string_view value, GameDataDefaults& defaults) {
    // The key is a copy of the view, so cutting it here does not touch the caller's.
    // "TerrainObjectsLightingEveningDiffuse2" leads to objectLights, row 2, light 1, diffuse.
    TimeOfDayLights* lights = nullptr;
    if (takePrefix(key, "TerrainObjectsLighting")) {
        lights = &defaults.objectLights;
    } else if (takePrefix(key, "TerrainLighting")) {
        lights = &defaults.terrainLights;
    } else {
        return false;
    }
    std::size_t time = kTimeWords.size();
    for (std::size_t t = 0; t < kTimeWords.size(); ++t) {
        if (takePrefix(key, kTimeWords[t])) {
            time = t;
            break;
        }
    }
    if (time == kTimeWords.size()) {
        return false;
    }
    LightPart part = LightPart::ambient;
    if (takePrefix(key, "Ambient")) {
        part = LightPart::ambient;
    } else if (takePrefix(key, "Diffuse")) {
        part = LightPart::diffuse;
    } else if (takePrefix(key, "LightPos")) {
        part = LightPart::position;
    } else {
        return false;
    }
    // What is left of the key must now be the light's number or nothing. No suffix is the first
    // light; "1" is not accepted for it.
    std::size_t index = 0;
    if (key == "2") {
        index = 1;
    } else if (key == "3") {
        index = 2;
    } else if (!key.empty()) {
        return false;
    }
    // The record is touched only after the whole key has matched, so a half-known key alters no
    // light.
    MapLight& light = (*lights)[time][index];
    // Colours are scaled from 255 to 1: 255 gives 1.0 and 51 gives 0.2. Nothing is clamped, and a
    // component the line leaves out becomes 0 instead of keeping the base file's value.
    const auto colour = [&](char letter) {
        const double v = component(value, letter) / 255.0;
        const auto single = toSingle(v);
        return single ? *single : 0.0f;
    };
    const auto coordinate = [&](char letter) {
        const auto single = toSingle(component(value, letter));
        return single ? *single : 0.0f;
    };
    switch (part) {
        case LightPart::ambient:
            light.ambientRed = colour('R');
            light.ambientGreen = colour('G');
            light.ambientBlue = colour('B');
            break;
        case LightPart::diffuse:
            light.diffuseRed = colour('R');
            light.diffuseGreen = colour('G');
            light.diffuseBlue = colour('B');
            break;
        case LightPart::position:
            light.directionX = coordinate('X');
            light.directionY = coordinate('Y');
            light.directionZ = coordinate('Z');
            break;
    }
    return true;
}

// The plain keys must match whole. The result of readLight is dropped because an unknown key is
// simply ignored.
void readField(std::string_view key, std::string_view value, GameDataDefaults& defaults) {
    const std::string_view word = ini::firstWord(value);
    if (equalsNoCase(key, "TimeOfDay")) {
        constexpr std::array<std::string_view, 4> words = {"MORNING", "AFTERNOON", "EVENING", "NIGHT"};
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (equalsNoCase(word, words[i])) {
                // The stored time of day counts from 1, unlike the light rows: "EVENING" is at i =
                // 2 and is stored as 3, while its lights are in row 2.
                defaults.timeOfDay = static_cast<int32_t>(i) + 1;
            }
        }
    } else if (equalsNoCase(key, "Weather")) {
        if (equalsNoCase(word, "NORMAL")) {
            defaults.weather = 0;
        } else if (equalsNoCase(word, "SNOWY")) {
            defaults.weather = 1;
        }
    } else if (equalsNoCase(key, "Use3WayTerrainBlends")) {
        defaults.use3WayTerrainBlends = leadingIntegerIsNonZero(word);
    } else if (equalsNoCase(key, "WaterPositionZ")) {
        defaults.waterPositionZ = leadingFloat(word);
    } else {
        readLight(key, value, defaults);
    }
}

}  // namespace

// With neither file readable the result is the initial values of GameDataDefaults.
GameDataDefaults GameDataReader::read(const GameFiles& files) {
    GameDataDefaults defaults;
    for (const std::string_view path : kFiles) {
        std::string text;
        if (files.read(path, text)) {
            readText(text, defaults);
        }
    }
    return defaults;
}

// One scanner sees all lines of a text in order, including those not used, because the depth of a
// line depends on the lines before it. Numbering starts at 1 for each text.
void GameDataReader::readText(std::string_view text, GameDataDefaults& defaults) {
    ini::Scanner scanner;
    int32_t number = 0;
    ini::forEachTextLine(text, [&](std::string_view line, ini::LineEnd end) {
        const ini::LineView view = scanner.classify(line, ++number, end);
        if (view.kind == ini::kFieldLine && view.depth == 1) {
            readField(view.key, view.value, defaults);
        }
    });
}

}  // namespace qor_editor
