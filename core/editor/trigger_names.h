#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/gamedata/object_info.h"
#include "core/qsl/map_names.h"
#include "core/triggers/trigger_editor.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

struct MapFile;
struct MapStrings;
class StringTable;

// The game's own start value of DepositAmount for an object type: the
// object's deposit amount, as the map sees the object.
class MapPredefinedDefaults : public PredefinedDefaults {
public:
    using ObjectLookup = std::function<const ObjectInfo*(std::string_view)>;

    MapPredefinedDefaults(ObjectLookup objectLookup, const qsl::FunctionTable& table)
        : objectLookup_(std::move(objectLookup)), table_(table) {}

    std::optional<int32_t> defaultValue(const qsl::VariableReference& reference) const override;

private:
    ObjectLookup objectLookup_;
    const qsl::FunctionTable& table_;
};

// What the trigger checker asks of the open map's names. Points into the
// map, strings and table it is given; lives for one check.
class EditorMapNames : public qsl::MapNames {
public:
    EditorMapNames(const MapFile* mapFile, std::function<bool(std::string_view)> objectTypeTest,
                   const MapStrings* mapStrings, const StringTable* stringTable)
        : mapFile_(mapFile),
          objectTypeTest_(std::move(objectTypeTest)),
          mapStrings_(mapStrings),
          stringTable_(stringTable) {}

    // Byte for byte, as the game looks areas up.
    bool hasArea(std::string_view name) const override;
    bool hasObjectType(std::string_view name) const override;
    // map.str first (case ignored), else the game's strings.
    bool hasLabel(std::string_view name) const override;

private:
    const MapFile* mapFile_;
    std::function<bool(std::string_view)> objectTypeTest_;
    const MapStrings* mapStrings_;
    const StringTable* stringTable_;
};

}  // namespace qor_editor
