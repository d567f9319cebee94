/*
 * Replaces the stored polygon rows with those of the given document. The old rows are cleared
 * first; then each polygon gets its bounds and triangles, its point rows, its own row and, on
 * request, a water row. The map row is updated last with a new revision and the polygon count.
 * Triangles and outlines are stored as blobs of 4-byte words, and both blob functions go through
 * one helper, so their byte order is the same.
 */
#include "core/editor/publish/polygon_publisher.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/document/map_display.h"
#include "core/store/rows.h"

namespace qor_editor {
namespace {

// Shifting puts the low byte first whatever the byte order of the machine: 0x01020304 is stored as
// 04 03 02 01.
void appendWord(sql::Blob& blob, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        blob.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

}  // namespace

sql::Blob indexBlob(const std::vector<std::uint32_t>& indices) {
    sql::Blob blob;
    blob.reserve(indices.size() * 4);
    for (const std::uint32_t index : indices) {
        appendWord(blob, index);
    }
    return blob;
}

sql::Blob floatBlob(const std::vector<float>& values) {
    sql::Blob blob;
    blob.reserve(values.size() * 4);
    for (const float value : values) {
        std::uint32_t word = 0;
        // Copies the bit pattern; a plain conversion to an integer would drop the fraction. 1.0f
        // becomes 0x3F800000 and is stored as 00 00 80 3F.
        std::memcpy(&word, &value, sizeof word);
        appendWord(blob, word);
    }
    return blob;
}

void PolygonPublisher::publish(const MapDocument* document, bool withWater) {
    Storage& store = state_.storage();
    store.removeAll<MapPolygonRow>();
    store.removeAll<MapPolygonPointRow>();
    if (withWater) {
        store.removeAll<MapWaterRow>();
    }
    // Without a document the tables stay empty, and the map row is left alone: no revision is
    // taken.
    if (document == nullptr) {
        return;
    }
    const std::vector<MapPolygon>& polygons = document->file.polygons;
    for (std::size_t position = 0; position < polygons.size(); ++position) {
        const MapPolygon& polygon = polygons[position];
        MapPolygonRow row;
        row.trigger_id = polygon.id;
        row.position = static_cast<std::int32_t>(position);
        row.name = polygon.name;
        row.layer = polygon.layerName;
        row.kind = polygon.water ? (polygon.river ? "river" : "water") : "area";
        row.water = polygon.water;
        row.river = polygon.river;
        row.river_start = polygon.riverStart;
        row.point_count = static_cast<std::int32_t>(polygon.points.size());
        row.added = document->polygonAdded(polygon.id);
        // An added polygon also counts as changed, so readers can test changed alone.
        row.changed = row.added || document->polygonChanged(polygon);
        std::vector<std::array<float, 2>> flat;
        flat.reserve(polygon.points.size());
        for (std::size_t i = 0; i < polygon.points.size(); ++i) {
            const MapPolygonPoint& point = polygon.points[i];
            // The first point seeds the bounds, so the row's initial values cannot widen them.
            // Points (10, 5) and (30, 2) give x 10 to 30 and y 2 to 5. A polygon without points
            // keeps the initial values.
            if (i == 0) {
                row.x0 = row.x1 = point.x;
                row.y0 = row.y1 = point.y;
            }
            row.x0 = std::min<double>(row.x0, point.x);
            row.y0 = std::min<double>(row.y0, point.y);
            row.x1 = std::max<double>(row.x1, point.x);
            row.y1 = std::max<double>(row.y1, point.y);
            // Keeps the order of the polygon's points, so place i here is the point stored below
            // with position i.
            flat.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
        }
        row.indices = indexBlob(display::triangulatePolygon(flat));
        std::vector<MapPolygonPointRow> points;
        points.reserve(polygon.points.size());
        for (std::size_t i = 0; i < polygon.points.size(); ++i) {
            const MapPolygonPoint& point = polygon.points[i];
            points.push_back(
                MapPolygonPointRow{0, polygon.id, static_cast<std::int32_t>(i), point.x, point.y, point.z});
        }
        store.insertAll(points);
        store.insert(row);
        if (withWater) {
            // A polygon that yields no water area simply gets no row in the water table.
            if (const auto area = display::waterAreaOf(polygon)) {
                store.insert(MapWaterRow{0, area->name, area->river, area->height, floatBlob(area->outline),
                                         indexBlob(area->triangles)});
            }
        }
    }
    const std::int64_t lastPolygon = document->lastChangedPolygon();
    store.update<MapRow>({{"polygon_revision", state_.takeRevision()},
                          {"polygon_count", static_cast<std::int64_t>(polygons.size())},
                          {"last_polygon", lastPolygon}},
                         sql::eq("id", 1));
}

}  // namespace qor_editor
