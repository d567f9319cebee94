/*
 * Publishes how near a map is to the texture limits, as store rows with ready-made sentences.
 * publish measures the terrain once, fills the usage row from that one measurement, then asks
 * TextureClassAllocator about each palette texture and writes a refusal row where it names a
 * limit. The sentences come from closestNote and refusalNote, which only build text and never
 * touch the store.
 */
#include "core/terrain/texture_usage_publisher.h"

#include <charconv>

#include "core/store/rows_terrain.h"

namespace qor_editor {
namespace {

// Starts with a space because refusalNote appends it straight after a full stop.
constexpr std::string_view kReplaceHint =
    " Fill with replace can put it in place of one of the map's textures.";

// Decimal whatever the process locale.
std::string number(int64_t value) {
    // The longest int64_t is 20 characters, a sign and 19 digits, so the buffer cannot run out and
    // the error code needs no check. No terminator is written, hence the string built from a
    // range.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

std::string TextureUsagePublisher::closestNote(const TextureUsage& usage) {
    const TextureLimit limit = TextureUsageMeter::closestLimit(usage);
    const std::string share = number(TextureUsageMeter::percent(usage, limit)) + "%";
    const std::string of =
        number(TextureUsageMeter::used(usage, limit)) + " of " + number(TextureUsageMeter::capacity(limit));
    switch (limit) {
        case TextureLimit::sourceTiles:
            return "Nearer now: the texture tiles, " + of + " (" + share +
                   "). A texture whose tiles would pass it is refused.";
        case TextureLimit::textureClasses:
            return "Nearer now: the number of textures, " + of + " (" + share +
                   "). A new texture past it is refused.";
        case TextureLimit::blendTiles:
            return "Nearer now: the blend tiles (the soft edges between textures), " + of + " (" + share +
                   "). A stroke that would need more is refused.";
        case TextureLimit::atlasSpace:
            break;
    }
    return {};
}

std::string TextureUsagePublisher::refusalNote(TextureLimit limit, const MapTerrain& terrain,
                                               const GlobalTextureClass& globalClass) {
    // This general sentence stays when the limit has no wording of its own below, as for blend
    // tiles.
    std::string note = "Doesn't fit: a limit of the engine.";
    switch (limit) {
        case TextureLimit::sourceTiles:
            note = "Doesn't fit: its " + number(globalClass.numTiles) +
                   " tiles would take the map past the engine's " + number(maxSourceTiles) +
                   " texture tiles (it has " + number(terrain.bitmapTileCount) + ").";
            break;
        case TextureLimit::textureClasses:
            note = "Doesn't fit: the map already has " +
                   number(static_cast<int64_t>(terrain.textureClasses.size())) +
                   " textures, the engine's most.";
            break;
        case TextureLimit::atlasSpace:
            note = "Doesn't fit: the map's terrain texture has no free place for its " +
                   number(globalClass.width) + " x " + number(globalClass.width) + " tiles.";
            break;
        case TextureLimit::blendTiles:
            break;
    }
    // The hint is turned into a std::string first, since adding a string_view to a string needs a
    // newer standard library than most have.
    return note + std::string(kReplaceHint);
}

void TextureUsagePublisher::publish(Storage& storage, const MapTerrain& terrain,
                                    const TexturePalette& palette, int64_t revision) {
    const TextureUsage usage = TextureUsageMeter::measure(terrain);
    const TextureLimit closest = TextureUsageMeter::closestLimit(usage);

    MapTextureUsageRow row;
    row.id = 1;
    row.source_tiles = usage.sourceTiles;
    row.texture_classes = usage.classCount;
    row.atlas_slots = static_cast<int32_t>(usage.atlasPlaces);  // at most 961
    row.atlas_area = usage.atlasArea;
    row.atlas_area_total = TextureUsageMeter::capacity(TextureLimit::atlasSpace);
    row.atlas_percent = static_cast<int32_t>(TextureUsageMeter::percent(usage, TextureLimit::atlasSpace));
    row.atlas_fits = usage.atlasFits;
    row.blend_tiles = usage.blendTileCount;
    row.closest_limit = TextureUsageMeter::name(closest);
    row.closest_percent = static_cast<int32_t>(TextureUsageMeter::percent(usage, closest));
    // closestNote works out the nearest limit again, but from the same usage, so the note agrees
    // with closest_limit and closest_percent above.
    row.closest_note = closestNote(usage);
    row.revision = revision;

    // Any change to the map can make a texture fit or stop fitting, so the refusals are built
    // anew. Without this a texture that fits again would keep its old row.
    storage.removeAll<MapTextureRefusalRow>();
    for (const GlobalTextureClass& texture : palette.classes) {
        const std::optional<TextureLimit> limit = TextureClassAllocator::check(terrain, texture);
        // No limit means the texture can be added, and the absence of a row is what says so.
        if (!limit) {
            continue;
        }
        storage.insert(MapTextureRefusalRow{0, texture.name, TextureUsageMeter::name(*limit),
                                            refusalNote(*limit, terrain, texture)});
    }
    // The id is fixed at 1, so replacing is enough here and the usage table needs no emptying
    // first.
    storage.replace(row);
}

// Takes the usage row away too, so the store then holds no texture budget until the next publish.
void TextureUsagePublisher::clear(Storage& storage) {
    storage.removeAll<MapTextureRefusalRow>();
    storage.removeAll<MapTextureUsageRow>();
}

}  // namespace qor_editor
