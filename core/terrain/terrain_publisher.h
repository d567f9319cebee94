#pragma once

#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/store/rows_terrain.h"
#include "core/store/storage.h"

namespace qor_editor {

// Writes the open map's terrain tables as plain rows: map_terrain_data (the
// counts and the raw per-cell tables), map_terrain_classes (texture classes,
// then edge classes, with the cells each covers) and map_terrain_boundaries.
// Opens no transaction and stamps no revision: the caller runs it inside its
// own store transaction, so a failure leaves the previous rows in place.
class TerrainPublisher {
public:
    static void publish(Storage& storage, const MapTerrain& terrain);
    // The same with the data row worked out already (a step before, by dataRow).
    static void publish(Storage& storage, const MapTerrain& terrain, const MapTerrainDataRow& data);
    static void clear(Storage& storage);

    // The rows publish writes, for readers and tests that want them without a store.
    static MapTerrainDataRow dataRow(const MapTerrain& terrain);
    static std::vector<MapTerrainClassRow> classRows(const MapTerrain& terrain);
};

}  // namespace qor_editor
