/*
 * Saves an edited map by copying the bytes it was read from and re-encoding only what changed.
 * MapNameTable hands out the ids that chunk headers and dictionary keys use, and the encode
 * functions turn live data into chunk bodies. saveMap finds the changed parts, writes the name
 * table, walks the file's chunks in their order and then appends object, waypoint and polygon
 * chunks the file did not have. It only reads the name table, so each name it will need must have
 * been added with nameId before the save starts.
 */
#include "core/mapfile/map_writer.h"

#include <limits>
#include <stdexcept>

#include "core/mapfile/map_terrain_codec.h"

namespace qor_editor {

using chunk_bytes::putI32;
using chunk_bytes::putU16;
using chunk_bytes::putU32;

namespace {

// Dictionary keys hold the name id in their upper 24 bits.
constexpr uint32_t maxKeyId = 0xFFFFFF;

// The length prefix has 16 bits, so text and prefix are cut together: 70000 bytes are stored as
// 65535 with a prefix of 65535, and the data after them stays aligned.
void putCutAscii(std::string& out, std::string_view text) {
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    putU16(out, static_cast<uint16_t>(length));
    out.append(text.substr(0, length));
}

// Unlike putCutAscii this throws before writing a byte, because a shortened name would be a
// different name.
void putNameAscii(std::string& out, std::string_view text) {
    if (text.size() > 0xFFFF) {
        throw std::length_error("a chunk string is at most 65535 bytes");
    }
    putU16(out, static_cast<uint16_t>(text.size()));
    out.append(text);
}

// The prefix counts 16-bit units, not bytes or characters; a character beyond U+FFFF counts as
// two.
void putUnicode(std::string& out, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16Units(utf8);
    const std::size_t count = std::min<std::size_t>(units.size(), 0xFFFF);
    putU16(out, static_cast<uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        putU16(out, units[i]);
    }
}

// Sizes are signed 32-bit numbers in the file. Element counts of polygons, points and links go
// through here as well as byte sizes.
void putSize(std::string& out, std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("a chunk body is at most 2147483647 bytes");
    }
    putI32(out, static_cast<int32_t>(size));
}

// The header takes 10 bytes: 4 for the id, 2 for the version and 4 for the size. The size covers
// the body alone; encodeMapObject and saveMap rely on that 10.
void putHeader(std::string& out, uint32_t id, uint16_t version, std::size_t size) {
    putU32(out, id);
    putU16(out, version);
    putSize(out, size);
}

// Looks at the chunks as read, so a chunk that this save is about to append still counts as
// absent.
bool hasChunk(const MapFile& file, std::string_view name) {
    for (const MapChunkSpan& span : file.chunks) {
        if (span.name == name) {
            return true;
        }
    }
    return false;
}

// Values compare by their stored form, so a not-a-number read from the file
// does not count as a change.
bool sameDict(const std::vector<DictValue>& a, const std::vector<DictValue>& b) {
    // Entries are compared position by position, so the same entries in another order count as a
    // change.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].value.index() != b[i].value.index()) {
            return false;
        }
        // Index 2 is the float alternative. Comparing bytes also tells 0.0 from -0.0, which ==
        // would call equal.
        if (a[i].value.index() == 2) {
            std::string x;
            std::string y;
            chunk_bytes::putF32(x, std::get<float>(a[i].value));
            chunk_bytes::putF32(y, std::get<float>(b[i].value));
            if (x != y) {
                return false;
            }
        } else if (a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

bool isKeyOf(const std::vector<DictValue>& dict, const std::string& name) {
    return findDictValue(dict, name) != nullptr;
}

}  // namespace

MapNameTable::MapNameTable(const std::map<uint32_t, std::string>& fileNames) : names_(fileNames) {
    for (const auto& [id, name] : names_) {
        // With repeated names the highest id wins, as when a lone chunk is re-wrapped.
        ids_[name] = id;
    }
    // The map is ordered by id, so its last entry has the highest one. Ids 1, 2 and 7 give 8 next;
    // gaps are not filled. Starting at 1 leaves 0 free to mean that no id is left.
    nextId_ = names_.empty() ? 1 : names_.rbegin()->first + 1;
    if (!names_.empty() && names_.rbegin()->first == std::numeric_limits<uint32_t>::max()) {
        nextId_ = 0;
    }
}

std::optional<uint32_t> MapNameTable::find(std::string_view name) const {
    auto it = ids_.find(std::string(name));
    if (it == ids_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// A known name returns before the checks below, so names read from the file are accepted whatever
// their length or id.
uint32_t MapNameTable::nameId(std::string_view name) {
    if (auto id = find(name)) {
        return *id;
    }
    if (name.empty() || name.size() > 255) {
        throw std::length_error("a chunk or key name is 1 to 255 bytes");
    }
    // Chunk names and dictionary keys share this table, so the 24-bit limit holds for each new
    // name. Once 0xFFFFFF has been given out, nextId_ is 0x1000000 and the next new name is
    // refused.
    if (nextId_ == 0 || nextId_ > maxKeyId) {
        throw std::length_error("the name table has no free id");
    }
    const uint32_t id = nextId_++;
    names_.emplace(id, std::string(name));
    ids_.emplace(std::string(name), id);
    added_.emplace_back(name);
    return id;
}

// Names go newest first, and each step sets nextId_ back to the id just removed. With added ids 8,
// 9 and 10 and a count of 1, 10 and then 9 go, and 9 is next. Bytes encoded with a dropped id must
// not be kept, since that id can then go to another name.
void MapNameTable::dropAddedSince(std::size_t count) {
    while (added_.size() > count) {
        const auto it = ids_.find(added_.back());
        nextId_ = it->second;
        names_.erase(it->second);
        ids_.erase(it);
        added_.pop_back();
    }
}

std::string encodeMapDict(const MapNameTable& names, const std::vector<DictValue>& dict) {
    if (dict.size() > 0xFFFF) {
        throw std::length_error("a dictionary holds at most 65535 values");
    }
    std::string out;
    putU16(out, static_cast<uint16_t>(dict.size()));
    for (const DictValue& entry : dict) {
        // The table is const here, so an unknown key is an error of the caller, which has to add
        // keys first as encodeMapObject does.
        const std::optional<uint32_t> id = names.find(entry.name);
        if (!id) {
            throw std::logic_error("dictionary key " + entry.name + " is not in the name table");
        }
        // nameId stays within 24 bits, but the constructor takes the file's ids as they are.
        // Shifting a larger one would lose its top bits and point to another name.
        if (*id > maxKeyId) {
            throw std::length_error("dictionary key " + entry.name + " has an id beyond 24 bits");
        }
        // The low byte is the type code, taken from the variant's index: id 5 with a float gives
        // 0x502. The order of the variant's alternatives is therefore part of the file format.
        putU32(out, (*id << 8) | static_cast<uint32_t>(entry.value.index()));
        switch (entry.value.index()) {
            case 0:
                out.push_back(std::get<bool>(entry.value) ? '\1' : '\0');
                break;
            case 1:
                putI32(out, std::get<int32_t>(entry.value));
                break;
            case 2:
                chunk_bytes::putF32(out, std::get<float>(entry.value));
                break;
            case 3:
                putCutAscii(out, std::get<AsciiText>(entry.value).text);
                break;
            default:
                putUnicode(out, std::get<UnicodeText>(entry.value).text);
                break;
        }
    }
    return out;
}

std::string encodeMapObject(MapNameTable& names, const MapObject& object) {
    // All names enter the table before encodeMapDict looks them up. If a later step throws, for
    // example on a long template name, they stay there until dropAddedSince removes them.
    const uint32_t objectId = names.nameId("Object");
    for (const DictValue& entry : object.properties) {
        names.nameId(entry.name);
    }
    // The body is built apart because the header in front of it needs its final size.
    std::string body;
    chunk_bytes::putF32(body, object.x);
    chunk_bytes::putF32(body, object.y);
    chunk_bytes::putF32(body, object.z);
    chunk_bytes::putF32(body, object.angle);
    putI32(body, object.flags);
    putNameAscii(body, object.templateName);
    body += encodeMapDict(names, object.properties);
    std::string out;
    out.reserve(body.size() + 10);
    putHeader(out, objectId, 3, body.size());
    out += body;
    return out;
}

std::string encodeMapPolygons(const std::vector<MapPolygon>& polygons, uint16_t version) {
    std::string out;
    putSize(out, polygons.size());
    for (const MapPolygon& polygon : polygons) {
        putNameAscii(out, polygon.name);
        // Version 1 has only name, id and points; water comes with 2, the river fields with 3 and
        // the layer name with 4. Fields newer than the given version are left out without an
        // error.
        if (version >= 4) {
            putNameAscii(out, polygon.layerName);
        }
        putI32(out, polygon.id);
        if (version >= 2) {
            out.push_back(polygon.water ? '\1' : '\0');
        }
        if (version >= 3) {
            out.push_back(polygon.river ? '\1' : '\0');
            putI32(out, polygon.riverStart);
        }
        putSize(out, polygon.points.size());
        for (const MapPolygonPoint& point : polygon.points) {
            putI32(out, point.x);
            putI32(out, point.y);
            putI32(out, point.z);
        }
    }
    return out;
}

uint16_t polygonsWriteVersion(uint16_t polygonsVersion, const std::vector<MapPolygon>& live) {
    if (polygonsVersion == 0) {
        return 4;
    }
    // Version 1 has no byte for water, so one water polygon lifts the whole chunk to 4. Versions
    // from 2 up have that byte and are kept.
    if (polygonsVersion == 1) {
        for (const MapPolygon& polygon : live) {
            if (polygon.water) {
                return 4;
            }
        }
    }
    return polygonsVersion;
}

std::string saveMap(const MapSaveSource& source) {
    const MapFile& file = source.file;
    const std::string& bytes = file.bytes;

    const bool linksChanged = source.links != file.links;
    const bool polygonsChanged = file.polygons != source.openedPolygons;
    const bool worldInfoChanged = !sameDict(file.worldInfo, source.openedWorldInfo);
    const bool sidesChanged = source.sidesList != source.openedSidesList;
    // Terrain is not compared like the other parts; its chunks are re-encoded only if the caller
    // has set this flag.
    const bool terrainChanged = source.terrainEdited;
    bool objectsLive = false;
    for (const MapSaveObject& object : source.objects) {
        objectsLive = objectsLive || !object.deleted;
    }
    const uint16_t polygonVersion = polygonsWriteVersion(file.polygonsVersion, file.polygons);

    // Only the added names that the saved chunks use enter the file.
    std::vector<std::string> written;
    // A name may have been added for an object that is now deleted. Ids are stored beside the
    // names, so skipping one leaves a gap and renumbers nothing, which matters because the encoded
    // objects already contain their ids.
    for (const std::string& name : source.names.addedNames()) {
        // A chunk name is needed only if that chunk gets appended; a chunk already in the file
        // keeps the id from its own header.
        bool needed = (name == "ObjectsList" && objectsLive && !hasChunk(file, "ObjectsList")) ||
                      (name == "WaypointsList" && linksChanged && !hasChunk(file, "WaypointsList")) ||
                      (name == "PolygonTriggers" && polygonsChanged && !hasChunk(file, "PolygonTriggers")) ||
                      (worldInfoChanged && isKeyOf(file.worldInfo, name)) ||
                      (sidesChanged && source.sidesListNames.count(name) != 0);
        for (std::size_t i = 0; !needed && i < source.objects.size(); ++i) {
            const MapSaveObject& object = source.objects[i];
            if (object.deleted) {
                continue;
            }
            // Objects below objectChunks.size() come from the file, whose table already names
            // their chunk. An object without a dictionary is kept as bytes and asks for no added
            // key.
            needed = (name == "Object" && i >= file.objectChunks.size()) ||
                     (object.properties != nullptr && isKeyOf(*object.properties, name));
        }
        if (needed) {
            written.push_back(name);
        }
    }

    std::string out;
    out.reserve(bytes.size() + 4096);
    if (written.empty()) {
        out.append(bytes, 0, file.chunksStart);
    } else {
        // The sum is made in 64 bits so that it cannot wrap before the check. A file with 40 names
        // that gains 2 gets a count of 42.
        const uint64_t count = static_cast<uint64_t>(chunk_bytes::getU32(bytes, 4)) + written.size();
        if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            throw std::length_error("the name table is too large");
        }
        out.append("CkMp");
        putI32(out, static_cast<int32_t>(count));
        // Skips the 4-byte tag and the 4-byte count just written and copies the old entries
        // unchanged; the new ones follow them.
        out.append(bytes, 8, file.chunksStart - 8);
        for (const std::string& name : written) {
            // The length is a single byte, which is why nameId refuses names over 255 bytes.
            out.push_back(static_cast<char>(name.size()));
            out.append(name);
            putU32(out, *source.names.find(name));
        }
    }

    auto liveObjectsSize = [&] {
        std::size_t size = 0;
        for (const MapSaveObject& object : source.objects) {
            if (!object.deleted) {
                size += object.encoded.size();
            }
        }
        return size;
    };
    // The size goes out ahead of the objects, so the live ones are added up first. Both passes
    // must skip the same deleted objects or the size would be wrong.
    auto putObjects = [&](uint32_t id, uint16_t version, std::string_view tail) {
        putHeader(out, id, version, liveObjectsSize() + tail.size());
        for (const MapSaveObject& object : source.objects) {
            if (!object.deleted) {
                out.append(object.encoded);
            }
        }
        out.append(tail);
    };
    auto putChunk = [&](uint32_t id, uint16_t version, std::string_view body) {
        putHeader(out, id, version, body.size());
        out.append(body);
    };
    auto linksBody = [&] {
        std::string body;
        putSize(body, source.links.size());
        for (const auto& [from, to] : source.links) {
            putI32(body, from);
            putI32(body, to);
        }
        return body;
    };
    const TerrainEncoder encoder;

    std::set<std::string> done;
    bool objectsWritten = false;
    std::size_t position = file.chunksStart;
    for (const MapChunkSpan& span : file.chunks) {
        // position is the first byte not yet handled, so bytes lying between two chunks are
        // carried over too.
        out.append(bytes, position, span.start - position);
        const uint32_t id = chunk_bytes::getU32(bytes, span.start);
        // Only the first chunk of a name is replaced; later ones with the same name are copied as
        // they are.
        const bool first = done.insert(span.name).second;
        const std::string_view whole(bytes.data() + span.start, span.end - span.start);
        if (first && span.name == "ObjectsList") {
            // Bytes after the last object inside the list are kept as a tail. In a list spanning
            // 100 to 400 whose last object ends at 390, the tail is 10 bytes. Without object
            // chunks the whole body after the header is the tail.
            const std::size_t tailStart =
                file.objectChunks.empty() ? span.start + 10 : file.objectChunks.back().end;
            putObjects(id, span.version, std::string_view(bytes).substr(tailStart, span.end - tailStart));
            objectsWritten = true;
        } else if (first && span.name == "WaypointsList" && linksChanged) {
            putChunk(id, span.version, linksBody());
        } else if (first && span.name == "PolygonTriggers" && polygonsChanged) {
            putChunk(id, polygonVersion, encodeMapPolygons(file.polygons, polygonVersion));
        } else if (first && span.name == "SidesList" && sidesChanged) {
            putChunk(id, span.version, source.sidesList);
        } else if (first && span.name == "WorldInfo" && worldInfoChanged) {
            putChunk(id, span.version, encodeMapDict(source.names, file.worldInfo));
        } else if (first && span.name == "HeightMapData" && terrainChanged) {
            putChunk(id, 4, encoder.encodeHeightMapData(source.terrain));
        } else if (first && span.name == "BlendTileData" && terrainChanged &&
                   source.terrain.blendTileVersion != 0) {
            // With a blendTileVersion of 0 the chunk falls through to the plain copy, even after a
            // terrain edit.
            putChunk(id, 8, encoder.encodeBlendTileData(source.terrain));
        } else {
            out.append(whole);
        }
        position = span.end;
    }
    // Keeps whatever follows the last chunk; in a file without chunks this is everything from
    // chunksStart on.
    out.append(bytes, position, std::string::npos);

    auto idOf = [&](std::string_view name) { return source.names.find(name).value_or(0); };
    // A missing list is appended only for at least one live object, so a map without objects does
    // not gain an empty chunk.
    if (!objectsWritten && objectsLive) {
        putObjects(idOf("ObjectsList"), 3, {});
    }
    if (linksChanged && !hasChunk(file, "WaypointsList")) {
        putChunk(idOf("WaypointsList"), 1, linksBody());
    }
    if (polygonsChanged && !hasChunk(file, "PolygonTriggers")) {
        putChunk(idOf("PolygonTriggers"), polygonVersion, encodeMapPolygons(file.polygons, polygonVersion));
    }
    return out;
}

}  // namespace qor_editor
