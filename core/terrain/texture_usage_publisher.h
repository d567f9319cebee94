#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/mapfile/map_terrain.h"
#include "core/store/storage.h"
#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_palette.h"
#include "core/terrain/texture_usage_meter.h"

namespace qor_editor {

// Writes the open map's texture budget: the usage row (id 1) and one
// refusal row per palette texture that could not be added now. Runs inside
// the caller's store transaction; store errors propagate.
struct TextureUsagePublisher {
    static void publish(Storage& storage, const MapTerrain& terrain, const TexturePalette& palette,
                        int64_t revision);
    // The note on the nearest limit; empty when that is the atlas, which the
    // usage line shows itself.
    static std::string closestNote(const TextureUsage& usage);
    // Why one palette texture cannot be added.
    static std::string refusalNote(TextureLimit limit, const MapTerrain& terrain,
                                   const GlobalTextureClass& globalClass);
    static void clear(Storage& storage);
};

}  // namespace qor_editor
