#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor_app {

struct MapNameInfo {
    std::string mapName;
    std::string listName;
    std::string listNameSource;
    int startPositions = 0;
    bool purple = false;  // the map itself changed it

    bool operator==(const MapNameInfo&) const = default;
};

struct WorldInfoItem {
    std::string key;
    std::string type;
    std::string value;

    bool operator==(const WorldInfoItem&) const = default;
};

struct MapStringItem {
    std::string label;
    std::string text;
    bool gameLabel = false;
    std::string usedBy;

    bool operator==(const MapStringItem&) const = default;
};

// The map's properties, world information and strings.
struct MapPropertiesData {
    std::int64_t revision = -1;
    MapNameInfo name;
    std::vector<WorldInfoItem> worldInfo;
    std::vector<MapStringItem> strings;

    bool operator==(const MapPropertiesData&) const = default;
};

// One help term of the editor; kept under "subject/term" and under the bare
// term (the lowest id wins the bare key).
struct EditorTerm {
    std::string subject;
    std::string term;
    std::string title;
    std::string help;

    bool operator==(const EditorTerm&) const = default;
};

// Without a new_map row the sheet starts from these.
struct NewMapDefaults {
    int width = 100;
    int height = 100;
    int border = 30;
    double baseHeight = 10.0;
    std::string texture;
    int startPositions = 2;
    int waterHeight = 0;
    int sides = 0;
    int largestSide = 0;
    std::vector<int> sizePresets;

    bool operator==(const NewMapDefaults&) const = default;
};

}  // namespace qor_app
