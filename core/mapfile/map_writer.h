#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"

namespace qor_editor {

// A map's name table while it is edited: the file's names plus the names added
// since, each new one taking the next id after the highest.
class MapNameTable {
public:
    MapNameTable() = default;
    explicit MapNameTable(const std::map<uint32_t, std::string>& fileNames);

    // The id of a name, adding it when new. A name of 0 or more than 255 bytes
    // cannot be stored and is refused (std::length_error), never cut.
    uint32_t nameId(std::string_view name);
    std::optional<uint32_t> find(std::string_view name) const;

    const std::map<uint32_t, std::string>& names() const { return names_; }
    const std::vector<std::string>& addedNames() const { return added_; }
    // Forgets the names added after the first `count`, their ids free again.
    void dropAddedSince(std::size_t count);

private:
    std::map<uint32_t, std::string> names_;
    std::unordered_map<std::string, uint32_t> ids_;
    std::vector<std::string> added_;
    uint32_t nextId_ = 1;
};

// Dictionary bytes with the table's ids; every key must already be in the
// table. Texts beyond the 16-bit lengths are cut; more than 65535 entries are
// refused (std::length_error) rather than written with a wrong count.
std::string encodeMapDict(const MapNameTable& names, const std::vector<DictValue>& dict);

// One complete "Object" chunk (version 3), header included; new key names and
// "Object" enter the table. A template name over 65535 bytes is refused.
std::string encodeMapObject(MapNameTable& names, const MapObject& object);

// The PolygonTriggers body in the given version. Names over 65535 bytes are refused.
std::string encodeMapPolygons(const std::vector<MapPolygon>& polygons, uint16_t version);

// The version to write polygons in: 4 for a file without them, 4 when a
// version-1 file gains water, else as read.
uint16_t polygonsWriteVersion(uint16_t polygonsVersion, const std::vector<MapPolygon>& live);

// One object of the document for saving. Objects below the number of the
// file's object chunks stand for those chunks, in order; the rest were added.
struct MapSaveObject {
    std::string_view encoded;
    bool deleted = false;
    // The object's dictionary, or null for an object kept only as bytes.
    const std::vector<DictValue>* properties = nullptr;
};

// What the writer reads of an open map. The file's polygons and worldInfo are
// the live ones; its links are the links as read.
struct MapSaveSource {
    const MapFile& file;
    const MapNameTable& names;
    const std::vector<MapSaveObject>& objects;
    const std::vector<WaypointLink>& links;
    const std::vector<MapPolygon>& openedPolygons;
    const std::vector<DictValue>& openedWorldInfo;
    std::string_view sidesList;
    std::string_view openedSidesList;
    const std::set<std::string>& sidesListNames;
    bool terrainEdited = false;
    const MapTerrain& terrain;
};

// The whole uncompressed map: the bytes as read, with only the changed chunks
// re-encoded.
std::string saveMap(const MapSaveSource& source);

}  // namespace qor_editor
