#pragma once

#include <string>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/editor/publish/map_object_publisher.h"
#include "core/editor/publish/map_properties_publisher.h"
#include "core/store/store_state.h"

namespace qor_editor {

// Republishes what follows from the start positions and the map's sides:
// map_players, the owners the map editor offers, the start waypoints' rows
// (their colours follow the players) and the map properties.
class StartPositionPublisher {
public:
    StartPositionPublisher(StoreState& state, MapObjectPublisher& objects, MapPropertiesPublisher& properties)
        : state_(state), objects_(objects), properties_(properties) {}

    // Nothing happens without a document. Inside the caller's transaction.
    void publish(const MapDocument* document, MapEditor& editor, const MapPropertiesSources& sources,
                 bool gameOpen);

    // The note saving and test play add; empty without a document or with
    // two or more start positions.
    static std::string warning(const MapDocument* document);

private:
    StoreState& state_;
    MapObjectPublisher& objects_;
    MapPropertiesPublisher& properties_;
};

}  // namespace qor_editor
