#pragma once

#include <string>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

// Why a point cannot be put on the map: it lies off it (no cell of the
// height map, border included, holds it). Empty when it lies on it. Every
// word that puts a point on the map refuses in these words.
std::string offTheMapNote(const MapTerrain& terrain, float x, float y);
// The same for the first of the points off the map.
std::string offTheMapNote(const MapTerrain& terrain, const std::vector<PolygonPoint>& points);

}  // namespace qor_editor
