#pragma once

#include <cstdint>
#include <vector>

#include "core/document/map_document.h"
#include "core/store/sql/value.h"
#include "core/store/store_state.h"

namespace qor_editor {

// Little-endian images of the writer's numbers for blob columns.
sql::Blob indexBlob(const std::vector<std::uint32_t>& indices);
sql::Blob floatBlob(const std::vector<float>& values);

// Writes the open map's polygon triggers: map_polygons with bounds and
// triangulation, map_polygon_points, optionally map_water, and the polygon
// columns of the map row. Inside the caller's transaction.
class PolygonPublisher {
public:
    explicit PolygonPublisher(StoreState& state) : state_(state) {}

    // withWater also rewrites map_water; the open writes those rows itself.
    void publish(const MapDocument* document, bool withWater);

private:
    StoreState& state_;
};

}  // namespace qor_editor
