#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "core/gamedata/object_info.h"
#include "core/layer/map_layer.h"
#include "core/store/rows.h"
#include "core/store/store_state.h"

namespace qor_editor {

// Writes what the map's object layer means for the viewers: the objects,
// command sets and buttons it touches now or touched at the last
// publication, its weapons and notes, and the layer row. The names of the
// last publication make it incremental: a name leaves the layer view only by
// being written once more as the game has it (or deleted when the game has
// none). Opens no transaction: the caller's write holds it.
class LayerPublisher {
public:
    struct Outcome {
        bool rowWritten = false;
        // Every object name this publication touched; the placed objects of
        // these templates show the new definition.
        std::set<std::string> objectNames;
    };

    Outcome publish(StoreState& state, const MapLayer& layer, std::string_view message);
    // After a rolled-back publication the store shows what `earlier`
    // remembers, not this: every name of either is written again next time,
    // and the layer row too.
    void rolledBackTo(const LayerPublisher& earlier);

    // One objects row; the layer text is "copy", "override" or "map" for a
    // layer object and empty for a game object.
    static ObjectRow objectRow(const MapLayer& layer, const ObjectInfo& info, std::string_view layerText,
                               std::string_view displayText);
    // The same row without the map's changes, each damage from the weapon
    // the lookup finds; the game-open publication uses it before any map.
    static ObjectRow baseRow(const ObjectInfo& info, std::string_view layerText, std::string_view displayText,
                             const std::function<const WeaponInfo*(const std::string&)>& weapon);
    // Fills map_changed and changed_slots; nothing for a game object.
    static void mapChanges(const MapLayer& layer, const ObjectInfo& info, std::string_view layerText,
                           ObjectRow& row);

    // The lookups the rows are made with.
    static const ObjectInfo* findGameObject(const MapLayer& layer, std::string_view name);
    static const CommandSetInfo* effectiveSet(const MapLayer& layer, std::string_view name);
    static const ObjectInfo* baseOf(const MapLayer& layer, const ObjectInfo& info, std::string_view layerText);
    static const std::array<std::string, 18>* baseSlots(const MapLayer& layer, const ObjectInfo& info,
                                                         std::string_view layerText);

private:
    std::set<std::string> objects_;
    std::set<std::string> commandSets_;
    std::set<std::string> buttons_;
    bool wasEmpty_ = false;
};

}  // namespace qor_editor
