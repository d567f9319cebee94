/*
 * Turns an opened map into editable records and keeps the changes to it as steps that can be
 * undone and redone. The constructor pairs object chunks with their parsed objects and works out
 * the next free ids. An edit goes begin, touch, change, commit: touch copies the state from before
 * into `pending`, so it has to come before the change itself. The outermost commit adds the state
 * after, drops what ended up equal and hands the rest to record. Undo and redo then move steps
 * between `undoSteps` and `redoSteps`, writing one of the two copies back into the document.
 */
#include "core/document/map_document.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace qor_editor {

namespace {

// The number after the last space of a "uniqueID" text plus one, or 0 when
// the tail is not all digits or too large to be one the editor wrote.
int64_t uniqueIdCandidate(std::string_view text) {
    // "Tank 12" gives 13 and "Tank 007" gives 8, while "Tank" and "Tank " give 0. The limit is
    // tested before another digit is taken in, so the largest tail accepted is 1000000009 and the
    // sum cannot overflow.
    const std::size_t space = text.rfind(' ');
    if (space == std::string_view::npos || space + 1 >= text.size()) {
        return 0;
    }
    int64_t value = 0;
    for (std::size_t i = space + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return 0;
        }
        if (value > 100000000) {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value + 1;
}

// Reads only a value held as the variant's alternative 1, the int32_t. A property of that name
// with another type counts as absent, so callers need no check of their own before std::get.
std::optional<int32_t> intValue(const std::vector<DictValue>& dict, std::string_view name) {
    const DictValue* value = findDictValue(dict, name);
    if (value == nullptr || value->value.index() != 1) {
        return std::nullopt;
    }
    return std::get<int32_t>(value->value);
}

// Unlike ==, this tells 0.0 from -0.0 and finds a not-a-number equal to itself when the bits
// match.
bool sameFloatBits(float a, float b) {
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Reals compare by their stored bits, so a not-a-number read from the file is
// no change.
bool sameDictValue(const DictValue& a, const DictValue& b) {
    if (a.name != b.name || a.value.index() != b.value.index()) {
        return false;
    }
    if (a.value.index() == 2) {
        return sameFloatBits(std::get<float>(a.value), std::get<float>(b.value));
    }
    return a.value == b.value;
}

// Order counts: the same entries in another sequence are a change.
bool sameDict(const std::vector<DictValue>& a, const std::vector<DictValue>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameDictValue(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

bool hasTopChunk(const MapFile& file, std::string_view name) {
    for (const MapChunkSpan& span : file.chunks) {
        if (span.name == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

// `file` is declared before `names` in the class, so it already holds the moved map when `names`
// is built from it.
MapDocument::MapDocument(MapFile map) : file(std::move(map)), names(file.names) {
    mirroredNames_ = 0;
    const std::string& bytes = file.bytes;
    std::size_t kept = 0;
    objects.reserve(file.objectChunks.size());
    for (std::size_t i = 0; i < file.objectChunks.size(); ++i) {
        const MapChunkSpan& span = file.objectChunks[i];
        Object record;
        // Spans are cut to the bytes at hand. A start past the end would make assign throw; here
        // it yields an empty text instead.
        const std::size_t start = std::min(span.start, bytes.size());
        const std::size_t end = std::clamp(span.end, start, bytes.size());
        record.encoded.assign(bytes, start, end - start);
        // Walks chunks and parsed objects side by side, which relies on `file.objects` rising by
        // chunkIndex. A chunk without a parsed object still gets a record, with id 0 and its
        // bytes. With three chunks and objects parsed for 0 and 2, the ids are 1, 0, 2.
        while (kept < file.objects.size() && file.objects[kept].chunkIndex < i) {
            ++kept;
        }
        if (kept < file.objects.size() && file.objects[kept].chunkIndex == i) {
            record.id = nextObjectId++;
            record.object = std::move(file.objects[kept]);
            ++kept;
            const std::vector<DictValue>& properties = record.object.properties;
            if (const DictValue* unique = findDictValue(properties, "uniqueID")) {
                nextUniqueId = std::max(nextUniqueId, uniqueIdCandidate(unique->text()));
            }
            if (const std::optional<int32_t> w = intValue(properties, "waypointID")) {
                // Widened before adding one, so a stored 2147483647 gives 2147483648 rather than
                // overflowing.
                nextWaypointId = std::max(nextWaypointId, int64_t{*w} + 1);
            }
        }
        objects.push_back(std::move(record));
    }
    // The entries were moved from above; from here on `objects` holds the live records.
    file.objects.clear();

    links = file.links;
    for (const auto& [from, to] : links) {
        // Links can name waypoint ids that no object carries. Counting them too keeps a new
        // waypoint from taking such an id and inheriting the link.
        nextWaypointId = std::max({nextWaypointId, int64_t{from} + 1, int64_t{to} + 1});
    }
    openedPolygons = file.polygons;
    openedWorldInfo = file.worldInfo;

    for (const MapChunkSpan& span : file.chunks) {
        if (span.name == "SidesList") {
            // The kept body leaves out the first 10 bytes of the span; a chunk shorter than that
            // gives an empty body.
            const std::size_t start = std::min(span.start + 10, bytes.size());
            const std::size_t end = std::clamp(span.end, start, bytes.size());
            sidesList.assign(bytes, start, end - start);
            // Raised to at least 1, so that 0 is left to mean that the map had no such chunk.
            sidesListVersion = std::max<uint16_t>(span.version, 1);
            break;
        }
    }
    openedSidesList = sidesList;

    int64_t largest = 0;
    for (const MapPolygon& polygon : file.polygons) {
        largest = std::max<int64_t>(largest, polygon.id);
    }
    nextPolygonId = std::max<int64_t>(1, largest + 1);
}

// --- lookups ---------------------------------------------------------------

namespace {

// An object with id k stands at index k - 1 or later (placeholders push it
// back), and ids rise with the index: walk toward the back from k - 1.
std::size_t indexOfId(const std::vector<MapDocument::Object>& objects, int64_t id) {
    if (id <= 0 || objects.empty()) {
        return objects.size();
    }
    const auto count = static_cast<int64_t>(objects.size());
    // The start is capped at the last index. For ids 1, 0, 2, a search for 2 starts at index 1,
    // passes the placeholder and ends at index 2; a search for 9 looks at index 2 alone and finds
    // nothing.
    for (auto i = static_cast<std::size_t>(std::min(count, id) - 1); i < objects.size(); ++i) {
        const int64_t at = objects[i].id;
        if (at == id) {
            return i;
        }
        if (at > id) {
            break;
        }
    }
    return objects.size();
}

// The waypoint id a link can name the object by: none for the placeholders
// (id 0), deleted objects and objects without an integer "waypointID".
std::optional<int32_t> liveWaypointId(const MapDocument::Object& object) {
    if (object.id == 0 || object.deleted) {
        return std::nullopt;
    }
    return intValue(object.object.properties, "waypointID");
}

}  // namespace

// Gives `objects.size()` when the id is unknown. Deleted records are still found here, whereas
// find hides them.
std::size_t MapDocument::indexOf(int64_t id) const {
    return indexOfId(objects, id);
}

const MapDocument::Object* MapDocument::find(int64_t id) const {
    const std::size_t i = indexOf(id);
    if (i >= objects.size() || objects[i].deleted) {
        return nullptr;
    }
    return &objects[i];
}

MapDocument::Object* MapDocument::findShown(int64_t id) {
    // Casting the const away is allowed because this method runs on a non-const document, so the
    // record is not const either.
    return const_cast<Object*>(std::as_const(*this).find(id));
}

// 0 stands for an unknown or deleted object as well as for one without an integer "waypointID".
int32_t MapDocument::waypointId(int64_t id) const {
    const Object* object = find(id);
    if (object == nullptr) {
        return 0;
    }
    return intValue(object->object.properties, "waypointID").value_or(0);
}

int64_t MapDocument::waypointObject(int32_t waypoint) const {
    for (const Object& object : objects) {
        // An empty optional never equals a number, so objects without a waypoint id drop out even
        // when 0 is asked for.
        if (liveWaypointId(object) == waypoint) {
            return object.id;
        }
    }
    return 0;
}

std::unordered_map<int32_t, int64_t> MapDocument::waypointObjects() const {
    std::unordered_map<int32_t, int64_t> found;
    for (const Object& object : objects) {
        if (const std::optional<int32_t> waypoint = liveWaypointId(object)) {
            // try_emplace keeps the first object for a repeated waypoint id, the same one
            // waypointObject returns.
            found.try_emplace(*waypoint, object.id);
        }
    }
    return found;
}

// The two ends of a road or bridge are tied only by their order: a first end (0x02 or 0x10) looks
// forward, a second end (0x04 or 0x20) looks back. Placeholders and deleted records are skipped,
// and the nearest live object decides. With 0x02 at index 4, a deleted record at 5 and 0x04 at 6,
// the partner is 6; were 5 live with flags 0, the answer would be 0.
int64_t MapDocument::roadPartner(int64_t id) const {
    const std::size_t j = indexOf(id);
    if (j >= objects.size() || objects[j].deleted) {
        return 0;
    }
    const int32_t flags = objects[j].object.flags;
    auto live = [&](std::size_t i) { return objects[i].id != 0 && !objects[i].deleted; };
    if ((flags & (0x02 | 0x10)) != 0) {
        for (std::size_t i = j + 1; i < objects.size(); ++i) {
            if (live(i)) {
                return (objects[i].object.flags & (0x04 | 0x20)) != 0 ? objects[i].id : 0;
            }
        }
        return 0;
    }
    if ((flags & (0x04 | 0x20)) != 0) {
        // Steps down before use, so the search begins at j - 1 and the unsigned index ends cleanly
        // after 0.
        for (std::size_t i = j; i-- > 0;) {
            if (live(i)) {
                return (objects[i].object.flags & (0x02 | 0x10)) != 0 ? objects[i].id : 0;
            }
        }
    }
    return 0;
}

// --- name table ------------------------------------------------------------

void MapDocument::syncFileNames() {
    const std::vector<std::string>& added = names.addedNames();
    for (; mirroredNames_ < added.size(); ++mirroredNames_) {
        const std::string& name = added[mirroredNames_];
        file.names.emplace(*names.find(name), name);
    }
}

uint32_t MapDocument::nameId(std::string_view name) {
    try {
        const uint32_t id = names.nameId(name);
        syncFileNames();
        return id;
    } catch (const std::length_error& failure) {
        throw DocumentError(failure.what());
    }
}

// Never adds a name; 0 means it has no id yet.
uint32_t MapDocument::knownNameId(std::string_view name) const {
    return names.find(name).value_or(0);
}

// --- steps -----------------------------------------------------------------

void MapDocument::begin() {
    // Only the outermost begin starts a fresh step. A nested one joins the step already open, so
    // its changes are undone together with the rest.
    if (depth++ == 0) {
        pending = Edit{};
        pendingObjects_.clear();
        pendingBlocks_.clear();
    }
}

// Call it inside an open step and before changing the record, since the next outermost begin
// throws `pending` away. The reference holds only until `objects` grows.
MapDocument::Object& MapDocument::touch(std::size_t index) {
    Object& record = objects.at(index);
    // Kept apart from the step's own copy below: the step may have touched this record before the
    // run began, and its `before` would then be older than the state the run found.
    if (RunStart* start = runStartCopies(); start != nullptr && start->objectIndexes.insert(index).second) {
        start->objects.emplace_back(index, record);
    }
    if (pendingObjects_.insert(index).second) {
        Change change;
        change.index = index;
        change.before = record;
        pending.changes.push_back(std::move(change));
    }
    return record;
}

void MapDocument::touchLinks() {
    if (RunStart* start = runStartCopies(); start != nullptr && !start->links) {
        start->links = links;
    }
    if (pending.linksTouched) {
        return;
    }
    // The name gets its id now, because save is const and cannot add one. If that throws, the step
    // is not yet marked as having touched the links.
    if (!hasTopChunk(file, "WaypointsList")) {
        nameId("WaypointsList");
    }
    pending.linksTouched = true;
    pending.linksBefore = links;
}

void MapDocument::touchPolygons(int32_t polygonId) {
    if (RunStart* start = runStartCopies(); start != nullptr && !start->polygons) {
        start->polygons = file.polygons;
    }
    if (!pending.polygonsTouched) {
        if (file.polygonsVersion == 0) {
            nameId("PolygonTriggers");
        }
        pending.polygonsTouched = true;
        pending.polygonsBefore = file.polygons;
    }
    // Overwritten by each call, so the step names the polygon touched last.
    pending.polygonId = polygonId;
}

void MapDocument::touchWorldInfo() {
    if (RunStart* start = runStartCopies(); start != nullptr && !start->worldInfo) {
        start->worldInfo = file.worldInfo;
    }
    if (!pending.worldInfoTouched) {
        pending.worldInfoTouched = true;
        pending.worldInfoBefore = file.worldInfo;
    }
}

void MapDocument::commit() {
    if (depth == 0) {
        return;
    }
    if (--depth > 0) {
        return;
    }
    // The step open when a refused run began closes here; what the run does
    // after it is taken back as steps of their own.
    RunStart* closing = runStartCopies();
    // The pointer was taken before `closed` is set, because runStartCopies gives null afterwards.
    // It is needed again below to note the log entry.
    if (closing != nullptr) {
        closing->closed = true;
    }
    Edit step = std::move(pending);
    pending = Edit{};
    pendingObjects_.clear();
    pendingBlocks_.clear();
    layerFiles = nullptr;

    std::vector<Change> kept;
    kept.reserve(step.changes.size());
    for (Change& change : step.changes) {
        change.after = objects[change.index];
        // Only the deleted flag and the encoded chunk are compared, so code that alters `object`
        // must renew `encoded` too, or the change never reaches the history. An object moved away
        // and back within one step drops out here.
        if (change.before.deleted != change.after.deleted || change.before.encoded != change.after.encoded) {
            kept.push_back(std::move(change));
        }
    }
    step.changes = std::move(kept);
    if (step.linksTouched) {
        step.linksAfter = links;
        step.linksTouched = step.linksBefore != step.linksAfter;
    }
    if (step.layer && step.layer->before == step.layer->after) {
        step.layer.reset();
    }
    if (step.polygonsTouched) {
        step.polygonsAfter = file.polygons;
        step.polygonsTouched = step.polygonsBefore != step.polygonsAfter;
    }
    if (step.worldInfoTouched) {
        step.worldInfoAfter = file.worldInfo;
        // Plain inequality would call a not-a-number changed even when nobody touched it, and
        // would record a step for nothing.
        step.worldInfoTouched = !sameDict(step.worldInfoBefore, step.worldInfoAfter);
    }
    if (step.sidesListTouched) {
        step.sidesListAfter = sidesList;
        step.sidesListTouched = step.sidesListBefore != step.sidesListAfter;
    }
    commitTerrain(step);

    // A step without effect leaves history, `revision` and the redo steps as they were.
    if (step.changes.empty() && !step.linksTouched && !step.layer && !step.polygonsTouched &&
        !step.worldInfoTouched && !step.terrain && !step.sidesListTouched) {
        return;
    }
    changedObjects.clear();
    for (const Change& change : step.changes) {
        changedObjects.push_back(objects[change.index].id);
    }
    linksChanged = step.linksTouched;
    polygonsChanged = step.polygonsTouched;
    worldInfoChanged = step.worldInfoTouched;
    sidesListChanged = step.sidesListTouched;
    terrainChanged = step.terrain.has_value();
    changedPolygon = polygonsChanged && findPolygon(step.polygonId) != nullptr ? step.polygonId : 0;
    ++revision;
    if (closing != nullptr && takeBackLog_) {
        // Taken before record appends its entry, so the present size is the index that entry will
        // get.
        closing->closingEntry = takeBackLog_->size();
    }
    record(std::move(step));
}

void MapDocument::record(Edit step) {
    // The pointer may lead into a redo step cleared below, or into an undo step that moves when
    // the vector grows.
    layerFiles = nullptr;
    if (takeBackLog_) {
        // Noted before the step changes them, with the redo steps it clears.
        takeBackLog_->push_back(TakenStep{TakenStep::Kind::recorded, std::move(redoSteps), savedReachable,
                                          notedSaveReachable});
    }
    // The saved state then lies among the redo steps about to go. Saved at depth 5 and undone to
    // 3, two new steps reach depth 5 again but with other content, so depth alone would mislead
    // atSavedState. The test must precede the push.
    if (undoSteps.size() < savedDepth) {
        savedReachable = false;
    }
    if (undoSteps.size() < notedSaveDepth) {
        notedSaveReachable = false;
    }
    undoSteps.push_back(std::move(step));
    redoSteps.clear();
}

void MapDocument::apply(Edit& step, bool redoing) {
    changedObjects.clear();
    for (const Change& change : step.changes) {
        // Copied, not moved: the step keeps both sides so it can be applied in either direction
        // again. The stored indexes hold because deletion only flags a record.
        objects[change.index] = redoing ? change.after : change.before;
        changedObjects.push_back(objects[change.index].id);
    }
    if (step.linksTouched) {
        links = redoing ? step.linksAfter : step.linksBefore;
    }
    if (step.polygonsTouched) {
        file.polygons = redoing ? step.polygonsAfter : step.polygonsBefore;
    }
    if (step.worldInfoTouched) {
        file.worldInfo = redoing ? step.worldInfoAfter : step.worldInfoBefore;
    }
    if (step.sidesListTouched) {
        sidesList = redoing ? step.sidesListAfter : step.sidesListBefore;
        readSidesList(sidesList);
    }
    if (step.terrain) {
        applyTerrain(*step.terrain, redoing);
    }
    terrainChanged = step.terrain.has_value();
    worldInfoChanged = step.worldInfoTouched;
    sidesListChanged = step.sidesListTouched;
    linksChanged = step.linksTouched;
    polygonsChanged = step.polygonsTouched;
    // Looked up after the polygons were put back, so a polygon that this undo or redo took away
    // gives 0.
    changedPolygon = polygonsChanged && findPolygon(step.polygonId) != nullptr ? step.polygonId : 0;
    ++revision;
}

// `layerFiles` borrows from the step, so the step must already be in its final place in the
// history.
void MapDocument::pointAtLayer(Edit& step, bool after) {
    if (step.layer) {
        layerFiles = after ? &step.layer->after : &step.layer->before;
        layerLabel = step.layer->label;
    } else {
        layerFiles = nullptr;
        layerLabel.clear();
    }
}

// `from` must not be empty. The step is moved first and applied in its new place, so the returned
// reference is one that pointAtLayer can point into.
MapDocument::Edit& MapDocument::stepAcross(std::vector<Edit>& from, std::vector<Edit>& to, bool redoing) {
    to.push_back(std::move(from.back()));
    from.pop_back();
    apply(to.back(), redoing);
    return to.back();
}

bool MapDocument::undo() {
    // Refused while a step is open, since that step's earlier copies belong to the present state.
    if (undoSteps.empty() || depth > 0) {
        return false;
    }
    pointAtLayer(stepAcross(undoSteps, redoSteps, false), false);
    if (takeBackLog_) {
        takeBackLog_->push_back(TakenStep{TakenStep::Kind::undone, {}, savedReachable, notedSaveReachable});
    }
    return true;
}

bool MapDocument::redo() {
    if (redoSteps.empty() || depth > 0) {
        return false;
    }
    pointAtLayer(stepAcross(redoSteps, undoSteps, true), true);
    if (takeBackLog_) {
        takeBackLog_->push_back(TakenStep{TakenStep::Kind::redone, {}, savedReachable, notedSaveReachable});
    }
    return true;
}

void MapDocument::markSaved() {
    noteSavePoint();
    markNotedSaved();
}

// Notes the depth whose content a save takes. If the user then undoes from 4 to 3 and records
// another step while the file is written, record clears `notedSaveReachable`, and markNotedSaved
// carries that over although the depth is 4 again.
void MapDocument::noteSavePoint() {
    notedSaveDepth = undoSteps.size();
    notedSaveReachable = true;
}

void MapDocument::markNotedSaved() {
    savedDepth = notedSaveDepth;
    savedReachable = notedSaveReachable;
}

// Looks at the undo steps alone: undone terrain steps and the open step do not count, while steps
// from before the last save do.
bool MapDocument::terrainEdited() const {
    for (const Edit& step : undoSteps) {
        if (step.terrain) {
            return true;
        }
    }
    return false;
}

bool MapDocument::texturesEdited() const {
    for (const Edit& step : undoSteps) {
        // Narrower than terrainEdited: the terrain change must also have `texturesChanged` set.
        if (step.terrain && step.terrain->texturesChanged) {
            return true;
        }
    }
    return false;
}

}  // namespace qor_editor
