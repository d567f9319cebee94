/*
 * Turns the sheet's data into its wording and its yes-or-no answers with functions that keep no
 * state, so each result depends on the arguments alone.
 */
#include "main/mapscreen/map_properties_values.h"

#include <algorithm>

namespace qor_app::map_properties {

namespace {

// Changes only the letters A to Z; other bytes, such as those of UTF-8 characters, stay as they
// are whatever the locale.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

}  // namespace

SourceText sourceText(const std::string& listNameSource) {
    if (listNameSource == "map.str") {
        return {"from this map's strings", false};
    }
    if (listNameSource == "game") {
        return {"from the game's string table", false};
    }
    if (listNameSource == "missing") {
        return {"the label has no string: the game shows MISSING", true};
    }
    // Every other value ends here, an empty one included.
    return {"the file name: no mapName", false};
}

std::string worldInfoLine(const WorldInfoItem& item) {
    return item.key + " = " + item.value + "  (" + item.type + ")";
}

std::string stringButtonTitle(const std::string& label, const std::vector<MapStringItem>& strings) {
    // "map:a" typed where the map has "MAP:A" gives "Change".
    const std::string wanted = lowered(label);
    bool present = std::any_of(strings.begin(), strings.end(),
                               [&](const MapStringItem& item) { return lowered(item.label) == wanted; });
    return present ? "Change" : "Add";
}

std::string addNameTitle(const std::string& mapName) {
    return "Add " + mapName + " to the map's strings\u2026";
}

bool canSetName(const std::string& typed, const std::string& stored) {
    // Case counts here, unlike for labels: "map:a" may replace a stored "MAP:A".
    return !typed.empty() && typed != stored;
}

std::string termTitle(const std::map<std::string, EditorTerm>& terms, const std::string& key) {
    // An unknown key is no error: it shows as its own caption.
    auto found = terms.find(key);
    return found == terms.end() ? key : found->second.title;
}

std::string termHelp(const std::map<std::string, EditorTerm>& terms, const std::string& key) {
    auto found = terms.find(key);
    return found == terms.end() ? std::string() : found->second.help;
}

}  // namespace qor_app::map_properties
