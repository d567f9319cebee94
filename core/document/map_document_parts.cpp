/*
 * Edits the parts of the map beside its objects and terrain: polygons, world info, the SidesList
 * and the record of layer files. Changes that would alter nothing are turned away before a step
 * opens. Inside the step the earlier state is copied first and the new one written after, which is
 * what undo goes back to. The SidesList and the layer also keep a copy for the start of a run,
 * from which takeBack restores them.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/document/map_document.h"

namespace qor_editor {

namespace {

bool sameValue(const DictValue& a, const DictValue& b) {
    if (a.value.index() != b.value.index()) {
        return false;
    }
    if (a.value.index() == 2) {
        const float x = std::get<float>(a.value);
        const float y = std::get<float>(b.value);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a.value == b.value;
}

}  // namespace

// The pointer leads into file.polygons, so adding or removing a polygon can leave it dangling.
const MapPolygon* MapDocument::findPolygon(int32_t id) const {
    const std::size_t i = polygonIndex(id);
    return i < file.polygons.size() ? &file.polygons[i] : nullptr;
}

// Returns the number of polygons when the id is not found; callers test for that before they use
// the index.
std::size_t MapDocument::polygonIndex(int32_t id) const {
    for (std::size_t i = 0; i < file.polygons.size(); ++i) {
        if (file.polygons[i].id == id) {
            return i;
        }
    }
    return file.polygons.size();
}

int32_t MapDocument::addPolygon(MapPolygon polygon) {
    // Polygon ids are 32 bits in the file; past the largest there is no id
    // that is certain to be unused.
    if (nextPolygonId > std::numeric_limits<int32_t>::max()) {
        throw DocumentError("no polygon trigger id left");
    }
    return inStep([&] {
        const auto id = static_cast<int32_t>(nextPolygonId++);
        polygon.id = id;
        // Touched before the push, so the step's before-copy does not contain the new polygon.
        touchPolygons(id);
        file.polygons.push_back(std::move(polygon));
        return id;
    });
}

bool MapDocument::setPolygon(int32_t id, MapPolygon polygon) {
    const std::size_t index = polygonIndex(id);
    if (index >= file.polygons.size()) {
        return false;
    }
    // The id is set before comparing, so that a differing id in the argument does not count as a
    // change. Both an unknown id and an equal polygon give false.
    polygon.id = id;
    if (polygon == file.polygons[index]) {
        return false;
    }
    inStep([&] {
        touchPolygons(id);
        file.polygons[index] = std::move(polygon);
    });
    return true;
}

bool MapDocument::removePolygon(int32_t id) {
    const std::size_t index = polygonIndex(id);
    if (index >= file.polygons.size()) {
        return false;
    }
    inStep([&] {
        touchPolygons(id);
        file.polygons.erase(file.polygons.begin() + static_cast<std::ptrdiff_t>(index));
    });
    return true;
}

// Judges by the id alone against the polygons the map was opened with, so an id that no polygon
// has also counts as added.
bool MapDocument::polygonAdded(int32_t id) const {
    for (const MapPolygon& polygon : openedPolygons) {
        if (polygon.id == id) {
            return false;
        }
    }
    return true;
}

// Compares the whole polygon with the opened ones, so one edited and then put back counts as
// unchanged.
bool MapDocument::polygonChanged(const MapPolygon& polygon) const {
    return std::find(openedPolygons.begin(), openedPolygons.end(), polygon) == openedPolygons.end();
}

uint16_t MapDocument::polygonsWriteVersion() const {
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    return ::qor_editor::polygonsWriteVersion(file.polygonsVersion, file.polygons);
}

bool MapDocument::hasWorldInfoChunk() const {
    for (const MapChunkSpan& span : file.chunks) {
        if (span.name == "WorldInfo") {
            return true;
        }
    }
    return false;
}

bool MapDocument::setWorldInfo(const DictValue& value) {
    const DictValue* held = findDictValue(file.worldInfo, value.name);
    if (held != nullptr && sameValue(*held, value)) {
        return false;
    }
    if (!hasWorldInfoChunk()) {
        return false;
    }
    inStep([&] {
        touchWorldInfo();
        // Gives the name an id in the map's name table, which the encoded entry will need.
        nameId(value.name);
        for (DictValue& entry : file.worldInfo) {
            if (entry.name == value.name) {
                entry = value;
                // Leaves only the lambda; setWorldInfo still returns true.
                return;
            }
        }
        file.worldInfo.push_back(value);
    });
    return true;
}

bool MapDocument::removeWorldInfo(std::string_view name) {
    const auto at = std::find_if(file.worldInfo.begin(), file.worldInfo.end(),
                                 [&](const DictValue& entry) { return entry.name == name; });
    if (at == file.worldInfo.end()) {
        return false;
    }
    // An index is kept because it stays usable even if the vector's storage changes before the
    // erase.
    const auto index = at - file.worldInfo.begin();
    inStep([&] {
        touchWorldInfo();
        file.worldInfo.erase(file.worldInfo.begin() + index);
    });
    return true;
}

uint32_t MapDocument::sidesListNameId(const std::string& name) {
    const uint32_t id = nameId(name);
    // The set is passed to saveMap along with the names, so names used by the SidesList are known
    // there.
    sidesListNames.insert(name);
    return id;
}

void MapDocument::readSidesList(const std::string& body) {
    // Wraps the body as a file with one chunk and the map's own names, so the parser can read it
    // as it would a map file.
    const std::string data = SingleChunkFile{}.make(names.names(), "SidesList", sidesListVersion, body);
    parseSidesList(data, file);
}

void MapDocument::changeSidesList(std::string body) {
    if (sidesListVersion == 0) {
        throw ChunkError("the map has no SidesList");
    }
    if (body == sidesList) {
        return;
    }
    if (RunStart* start = runStartCopies(); start != nullptr && !start->sidesList) {
        start->sidesList = sidesList;
    }
    // Parsed before the step opens, so a body on which the parser throws never replaces sidesList.
    readSidesList(body);
    inStep([&] {
        // Only the first change in a step takes the copy; a later one would store a state from the
        // middle of the step.
        if (!pending.sidesListTouched) {
            pending.sidesListTouched = true;
            pending.sidesListBefore = sidesList;
        }
        sidesList = std::move(body);
    });
}

// Merges the changes of one step: A to B followed by B to C leaves before as A and after as C. An
// empty label keeps the earlier one.
void MapDocument::recordLayer(LayerFiles before, LayerFiles after, const std::string& label) {
    if (before == after) {
        return;
    }
    // Must come before the merge below, as it keeps what the open step held until now.
    if (RunStart* start = runStartCopies(); start != nullptr && !start->layer) {
        start->layer = pending.layer;
    }
    inStep([&] {
        if (!pending.layer) {
            pending.layer.emplace();
            pending.layer->before = std::move(before);
        }
        pending.layer->after = std::move(after);
        if (!label.empty()) {
            pending.layer->label = label;
        }
    });
}

}  // namespace qor_editor
