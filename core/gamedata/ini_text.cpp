/*
 * Cuts INI lines into parts, compares them and joins them again, keeping no state between calls.
 * The string_view results point into the caller's text, which must outlive them. A raw line goes
 * through stripComment, trim and splitLine in that order; firstWord and afterFirstWord divide a
 * value further, and fieldText goes the other way, building a new string from indent, key and
 * value.
 */
#include "core/gamedata/ini_text.h"

#include <array>

namespace qor_editor::ini {

namespace {

constexpr std::array<std::string_view, 62> kBlockTypes = {
    "AIData", "Animation", "Armor", "AudioEvent", "AudioSettings", "BenchProfile", "Bridge",
    "Campaign", "ChallengeGenerals", "CommandButton", "CommandMap", "CommandSet",
    "ControlBarResizer", "ControlBarScheme", "CrateData", "Credits", "DamageFX", "DialogEvent",
    "DrawGroupInfo", "DynamicGameLOD", "EvaEvent", "FXList", "GameData", "HeaderTemplate",
    "InGameUI", "LODPreset", "Language", "Locomotor", "MapCache", "MapData", "MappedImage",
    "MiscAudio", "ModelCameo", "Mouse", "MouseCursor", "MultiplayerColor", "MultiplayerSettings",
    "MultiplayerStartingMoneyChoice", "MusicTrack", "Object", "ObjectCreationList",
    "ObjectReskin", "OnlineChatColors", "ParticleSystem", "PlayerTemplate", "Rank",
    "ReallyLowMHz", "Road", "Science", "ScriptAction", "ScriptCondition", "ShellMenuScheme",
    "SpecialPower", "StaticGameLOD", "Terrain", "Upgrade", "Video", "WaterSet",
    "WaterTransparency", "Weapon", "Weather", "WindowTransition",
};

// Maps ASCII letters alone, whatever the locale; other bytes pass unchanged, so accented letters
// match only when their bytes are equal.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size() && isBlank(s[begin])) {
        ++begin;
    }
    std::size_t end = s.size();
    // Stopping at begin makes an all-blank text give an empty view; without it end would drop
    // below begin and the length would wrap around.
    while (end > begin && isBlank(s[end - 1])) {
        --end;
    }
    return s.substr(begin, end - begin);
}

std::string_view stripComment(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The size test comes before the read of s[i + 1], so a single slash as the last byte is
        // kept and nothing past the view is read.
        if (s[i] == ';' || (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
            return s.substr(0, i);
        }
    }
    return s;
}

// Size = X:64 gives Size and X:64, and A=b=c gives A and b=c, since later equals signs stay in the
// value. A line starting with = gives an empty key.
void splitLine(std::string_view s, std::string_view& key, std::string_view& value) {
    std::size_t end = 0;
    while (end < s.size() && !isSpaceOrTab(s[end]) && s[end] != '=') {
        ++end;
    }
    key = s.substr(0, end);
    value = trim(s.substr(end));
    while (!value.empty() && value.front() == '=') {
        value = trim(value.substr(1));
    }
}

std::string_view firstWord(std::string_view s) {
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isSpaceOrTab(s[end])) {
        ++end;
    }
    return s.substr(0, end);
}

std::string_view afterFirstWord(std::string_view s) {
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isSpaceOrTab(s[end])) {
        ++end;
    }
    return trim(s.substr(end));
}

bool isBlockType(std::string_view word) {
    for (std::string_view type : kBlockTypes) {
        if (type == word) {
            return true;
        }
    }
    return false;
}

std::string_view leadingIndent(std::string_view s) {
    std::size_t end = 0;
    while (end < s.size() && isSpaceOrTab(s[end])) {
        ++end;
    }
    return s.substr(0, end);
}

std::string fieldText(std::string_view indent, std::string_view key, std::string_view value) {
    std::string text;
    // The 3 counts the space, equals sign and space between key and value, so the appends need no
    // further allocation.
    text.reserve(indent.size() + key.size() + 3 + value.size());
    text.append(indent).append(key).append(" = ").append(value);
    return text;
}

}  // namespace qor_editor::ini
