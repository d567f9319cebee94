/*
 * Turns the map in memory into bytes, whole or part by part. A std::length_error from an encoder
 * becomes a DocumentError, so callers handle one type for data too large for the format.
 */
#include <stdexcept>

#include "core/document/map_document.h"

namespace qor_editor {

std::string MapDocument::save() const {
    return save(file.terrain);
}

std::string MapDocument::save(const MapTerrain& terrain) const {
    std::vector<MapSaveObject> saved;
    saved.reserve(objects.size());
    for (const Object& record : objects) {
        // Deleted records are passed on with their flag. The properties pointer leads into
        // objects, so saved is good only while objects stays unchanged.
        saved.push_back(
            {record.encoded, record.deleted, record.id != 0 ? &record.object.properties : nullptr});
    }
    const MapSaveSource source{file,           names,           saved,     links,
                               openedPolygons, openedWorldInfo, sidesList, openedSidesList,
                               sidesListNames, terrainEdited(), terrain};
    try {
        return saveMap(source);
    } catch (const std::length_error& failure) {
        throw DocumentError(failure.what());
    }
}

std::string MapDocument::encodeObject(const MapObject& object) {
    try {
        std::string encoded = encodeMapObject(names, object);
        syncFileNames();
        return encoded;
    } catch (const std::length_error& failure) {
        // Encoding may have added names before it threw, so the file's names are brought in line
        // on this path too.
        syncFileNames();
        throw DocumentError(failure.what());
    }
}

std::string MapDocument::encodePolygons() const {
    try {
        return encodeMapPolygons(file.polygons, polygonsWriteVersion());
    } catch (const std::length_error& failure) {
        throw DocumentError(failure.what());
    }
}

std::string MapDocument::encodeDict(const std::vector<DictValue>& dict) const {
    try {
        return encodeMapDict(names, dict);
    } catch (const std::length_error& failure) {
        throw DocumentError(failure.what());
    }
}

std::string MapDocument::encodeWorldInfo() const {
    return encodeDict(file.worldInfo);
}

std::string MapDocument::encodeSidesListDict(const std::vector<DictValue>& dict) {
    // encodeDict is const and cannot add names, so each name gets its id here first.
    for (const DictValue& entry : dict) {
        sidesListNameId(entry.name);
    }
    return encodeDict(dict);
}

}  // namespace qor_editor
