#pragma once

#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/gamedata/string_table.h"
#include "core/layer/map_layer.h"
#include "core/store/store_state.h"

namespace qor_editor {

// A trigger of the map's set as its canonical text.
struct TriggerText {
    std::string name;
    std::string text;
};

// What the map's properties depend on besides the document.
struct MapPropertiesSources {
    const MapLayer* layer = nullptr;       // strings and display names; none reads as empty
    const StringTable* strings = nullptr;  // the game's table; none reads as empty
    std::vector<TriggerText> triggers;     // in trigger-set order
};

// Writes map_world_info, map_properties and map_strings and stamps the map
// row's properties_revision. Opens no transaction: inside the caller's, or
// each write commits by itself.
class MapPropertiesPublisher {
public:
    explicit MapPropertiesPublisher(StoreState& state) : state_(state) {}

    void publish(const MapDocument* document, const MapPropertiesSources& sources);

private:
    StoreState& state_;
};

// The last component of a path, "/" or "\" separated.
std::string fileNameOf(const std::string& path);

}  // namespace qor_editor
