#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "core/document/map_display.h"
#include "core/document/map_document.h"
#include "core/editor/publish/map_model_registry.h"
#include "core/gamedata/object_info.h"
#include "core/layer/map_layer.h"
#include "core/store/storage.h"

namespace qor_editor {

// The definition an object template draws with: the map layer's definition
// of exactly that name first, else the game's (case ignored); null when
// neither has it.
struct ObjectFinder {
    const MapLayer* layer = nullptr;
    std::function<const ObjectInfo*(std::string_view)> game;

    const ObjectInfo* find(std::string_view name) const;
};

// The model key of a resolved object of kind "model".
MapModelRegistry::Key modelKey(const display::PlacedObject& placed);

// Writes the placed objects' rows (map_objects with their properties, the
// map_models they need) and the map_links rows, inside the caller's
// transaction.
class MapObjectPublisher {
public:
    MapObjectPublisher(Storage& store, MapModelRegistry& models, ObjectFinder finder)
        : store_(store), models_(models), finder_(std::move(finder)) {}

    // Writes or removes one object's rows. `fresh` only right after the
    // caller emptied the object tables. True when the caller must queue a
    // model-loading job now: a new model appeared, none is queued and game
    // data is open (the registry then counts the job as queued).
    bool writeObject(const MapDocument* document, std::int64_t id, bool fresh, bool gameOpen);
    void writeLinks(const MapDocument* document);

private:
    Storage& store_;
    MapModelRegistry& models_;
    ObjectFinder finder_;
};

}  // namespace qor_editor
