/*
 * Edits the map's placed objects: it adds, moves, changes and removes them, and links waypoints. A
 * record holds a decoded object beside its encoded bytes, and an edit either patches those bytes
 * or encodes the object again. Edits run inside inStep and call touch, or touchLinks, before they
 * write, so the step keeps the earlier state for undo. The place functions build an object and
 * hand it to add, which gives it its id. An edit that returns 0 or false has changed no object.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/document/map_display.h"
#include "core/document/map_document.h"

namespace qor_editor {

namespace {

constexpr const char* waypointTemplate = "*Waypoints/Waypoint";

DictValue ascii(std::string name, std::string text) {
    return DictValue{std::move(name), AsciiText{std::move(text)}};
}

// Replaces the first entry of that name where it stands, so the order of the dict is kept; a new
// name goes to the end.
void setValue(std::vector<DictValue>& dict, const DictValue& value) {
    for (DictValue& entry : dict) {
        if (entry.name == value.name) {
            entry = value;
            return;
        }
    }
    dict.push_back(value);
}

std::vector<DictValue> defaultProperties() {
    return {{"objectInitialHealth", int32_t{100}},
            {"objectEnabled", true},
            {"objectIndestructible", false},
            {"objectUnsellable", false},
            {"objectPowered", true},
            {"objectRecruitableAI", true},
            {"objectTargetable", false}};
}

// Index 1 is the int32_t alternative. A missing name and a value of another type both give
// nullopt, so callers need not tell them apart.
std::optional<int32_t> intValue(const std::vector<DictValue>& dict, std::string_view name) {
    const DictValue* value = findDictValue(dict, name);
    if (value == nullptr || value->value.index() != 1) {
        return std::nullopt;
    }
    return std::get<int32_t>(value->value);
}

// Wraps an angle in radians into the turn from -pi up to pi. For example 4.0 becomes 7.1416 after
// the shift, 0.8584 after fmod and -2.2832 at the end. An infinite angle or NaN becomes 0.
float normalisedAngle(float angle) {
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    float a = std::fmod(angle + 3.1415927f, 6.2831855f);
    // fmod keeps the sign of its first argument: for -4.0 it gives -0.8584, and a full turn is
    // added before shifting back to 2.2832.
    if (a < 0.0f) {
        a += 6.2831855f;
    }
    return a - 3.1415927f;
}

// Overwrites four bytes in place and checks no bounds: the caller must know that at + 4 is within
// the string.
void patchF32(std::string& encoded, std::size_t at, float value) {
    std::memcpy(encoded.data() + at, &value, sizeof value);
}

// Index 2 is the float alternative. Floats are compared by their bits, so 0.0 and -0.0 differ, and
// a NaN equals another with the same bits; with == a NaN would count as changed each time.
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

std::string decimal(int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so 24 are enough. to_chars writes no
    // terminator, which is why the string ends at result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Uses up one number per call: with the counter at 7, the prefix "Tank" gives "Tank 7" and the
// next call gets 8.
std::string MapDocument::uniqueId(const std::string& prefix) {
    return prefix + " " + decimal(nextUniqueId++);
}

int64_t MapDocument::add(MapObject object) {
    // A position that is not a number would reach the file and the renderer.
    if (!std::isfinite(object.x) || !std::isfinite(object.y)) {
        return 0;
    }
    return inStep([&] {
        // Version 0 stands for a map without an object list so far, so the chunk's name is given
        // an id before the first object needs it.
        if (file.objectsVersion == 0) {
            nameId("ObjectsList");
        }
        // Taken before the record is appended, so it equals the index the record will have.
        object.chunkIndex = objects.size();
        Object record;
        // Encoding comes before the id is drawn and before object is moved from. If it throws, no
        // id is used and no record is appended.
        record.encoded = encodeObject(object);
        record.id = nextObjectId++;
        record.object = std::move(object);
        // The record is appended as deleted and only then touched, so the step's before-copy is a
        // deleted record. Undo therefore hides the object and leaves the vector's length and the
        // other indexes alone.
        record.deleted = true;
        objects.push_back(std::move(record));
        touch(objects.size() - 1).deleted = false;
        return objects.back().id;
    });
}

int64_t MapDocument::place(const std::string& templateName, float x, float y, float angle,
                           const std::string& owner, int32_t flags, float z,
                           const std::vector<DictValue>* properties) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0;
    }
    MapObject object;
    object.x = x;
    object.y = y;
    // An implausible height is replaced by 0 here, whereas setHeight refuses it.
    object.z = isPlausibleObjectHeight(z) ? z : 0.0f;
    object.angle = normalisedAngle(angle);
    object.flags = flags;
    object.templateName = templateName;
    // Given properties replace the defaults entirely, and owner is then not used.
    if (properties != nullptr) {
        object.properties = *properties;
    } else {
        object.properties = defaultProperties();
        object.properties.push_back(ascii("originalOwner", owner));
    }
    // Set, not appended: the given properties may already hold a uniqueID, and a second entry of
    // that name must not arise.
    setValue(object.properties, ascii("uniqueID", uniqueId(templateName)));
    return add(std::move(object));
}

int64_t MapDocument::placeWaypoint(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0;
    }
    // n is a local copy, so trying names does not use up waypoint ids. With the counter at 3 and
    // "Waypoint 3" and "Waypoint 4" taken, the name becomes "Waypoint 5" while the waypointID is
    // still 3.
    int64_t n = nextWaypointId;
    std::string name = "Waypoint " + decimal(n);
    for (bool taken = true; taken;) {
        taken = false;
        for (const Object& record : objects) {
            if (record.id == 0 || record.deleted) {
                continue;
            }
            const DictValue* value = findDictValue(record.object.properties, "waypointName");
            if (value != nullptr && value->text() == name) {
                taken = true;
                name = "Waypoint " + decimal(++n);
                // A new name may belong to a record already passed, so the search starts again
                // from the first one.
                break;
            }
        }
    }
    return placeNamedWaypoint(x, y, name);
}

// Takes the name as it is, without looking for another waypoint that has it; placeWaypoint does
// that search before calling here.
int64_t MapDocument::placeNamedWaypoint(float x, float y, std::string_view name) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0;
    }
    // A waypoint id is 32 bits in the file; handing out one past the largest
    // would wrap onto ids in use.
    if (nextWaypointId > std::numeric_limits<int32_t>::max()) {
        throw DocumentError("no waypoint id left");
    }
    const auto w = static_cast<int32_t>(nextWaypointId++);
    MapObject object;
    object.x = x;
    object.y = y;
    object.templateName = waypointTemplate;
    object.properties = defaultProperties();
    object.properties.push_back({"waypointID", w});
    object.properties.push_back(ascii("waypointName", std::string(name)));
    object.properties.push_back(ascii("originalOwner", "team"));
    object.properties.push_back(ascii("uniqueID", uniqueId(std::string(name))));
    return add(std::move(object));
}

// Gives the first live match in record order. startPositionOf yields 0 for an object that is no
// start position, so n = 0 must not match.
int64_t MapDocument::startWaypoint(int32_t n) const {
    for (const Object& record : objects) {
        if (record.id != 0 && !record.deleted && display::startPositionOf(record.object) == n && n != 0) {
            return record.id;
        }
    }
    return 0;
}

// Counts the start positions present without a gap from 1, up to 8. Positions 1, 2 and 4 set bits
// 0, 1 and 3, and the count stops at the missing bit 2 with the answer 2.
int32_t MapDocument::startPositions() const {
    uint32_t present = 0;
    for (const Object& record : objects) {
        if (record.id == 0 || record.deleted) {
            continue;
        }
        if (const int32_t n = display::startPositionOf(record.object); n != 0) {
            present |= 1u << (n - 1);
        }
    }
    int32_t count = 0;
    while (count < 8 && (present & (1u << count)) != 0) {
        ++count;
    }
    return count;
}

int64_t MapDocument::placeRoad(const std::string& templateName, bool bridge, float x1, float y1, float x2,
                               float y2, int32_t extraFlags) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return 0;
    }
    // The outer step holds both adds, so one undo takes away both ends.
    return inStep([&] {
        // Only the bits of 0x48 are let through, and none for a bridge. With extraFlags 0x4A a
        // road's ends get 0x4A and 0x4C.
        const int32_t extra = bridge ? 0 : (extraFlags & 0x48);
        const int32_t firstFlags = (bridge ? 0x10 : 0x02) | extra;
        const int32_t secondFlags = (bridge ? 0x20 : 0x04) | extra;
        auto end = [&](float x, float y, int32_t flags) {
            MapObject object;
            object.x = x;
            object.y = y;
            object.flags = flags;
            object.templateName = templateName;
            object.properties = defaultProperties();
            object.properties.push_back(ascii("originalOwner", "team"));
            object.properties.push_back(ascii("uniqueID", uniqueId(templateName)));
            return add(std::move(object));
        };
        const int64_t first = end(x1, y1, firstFlags);
        end(x2, y2, secondFlags);
        return first;
    });
}

// The caller must have touched the record first. x, y and angle sit at bytes 10, 14 and 22 of the
// encoding, so 26 bytes are needed; patching them leaves all other bytes as they were.
void MapDocument::setTransform(Object& record, float x, float y, float angle) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    record.object.x = x;
    record.object.y = y;
    record.object.angle = angle;
    if (record.encoded.size() >= 26) {
        patchF32(record.encoded, 10, x);
        patchF32(record.encoded, 14, y);
        patchF32(record.encoded, 22, angle);
    }
}

bool MapDocument::move(int64_t id, float x, float y) {
    const std::size_t index = indexOf(id);
    // The index is used only once find has confirmed that the object exists.
    if (find(id) == nullptr || !std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    inStep([&] {
        Object& record = touch(index);
        setTransform(record, x, y, record.object.angle);
    });
    return true;
}

bool MapDocument::rotate(int64_t id, float angle) {
    const std::size_t index = indexOf(id);
    if (find(id) == nullptr) {
        return false;
    }
    inStep([&] {
        Object& record = touch(index);
        setTransform(record, record.object.x, record.object.y, normalisedAngle(angle));
    });
    return true;
}

bool MapDocument::setHeight(int64_t id, float z) {
    const std::size_t index = indexOf(id);
    if (find(id) == nullptr || !std::isfinite(z) || !isPlausibleObjectHeight(z)) {
        return false;
    }
    const Object& current = objects[index];
    // The height is patched at byte 18 only if the little-endian 16-bit value at bytes 4 and 5 is
    // 3: bytes 03 00 qualify, 00 03 make 768 and do not. Otherwise the whole object is encoded
    // again.
    const bool patchable =
        current.encoded.size() >= 26 &&
        (static_cast<uint8_t>(current.encoded[4]) | static_cast<uint8_t>(current.encoded[5]) << 8) == 3;
    std::string encoded;
    // Done before the step opens, so a failed encoding leaves the record untouched.
    if (!patchable) {
        MapObject changed = current.object;
        changed.z = z;
        encoded = encodeObject(changed);
    }
    inStep([&] {
        Object& record = touch(index);
        record.object.z = z;
        if (patchable) {
            patchF32(record.encoded, 18, z);
        } else {
            record.encoded = std::move(encoded);
        }
    });
    return true;
}

bool MapDocument::setProperty(int64_t id, const DictValue& value) {
    const std::size_t index = indexOf(id);
    if (find(id) == nullptr || value.name.empty()) {
        return false;
    }
    // Setting the value already held succeeds without opening a step, so it adds nothing to undo.
    if (const DictValue* held = findDictValue(objects[index].object.properties, value.name);
        held != nullptr && sameValue(*held, value)) {
        return true;
    }
    // Encoded first: a name the file cannot hold fails before anything changed.
    MapObject changed = objects[index].object;
    setValue(changed.properties, value);
    std::string encoded = encodeObject(changed);
    inStep([&] {
        Object& record = touch(index);
        record.object = std::move(changed);
        record.encoded = std::move(encoded);
    });
    return true;
}

bool MapDocument::removeProperty(int64_t id, const std::string& name) {
    const std::size_t index = indexOf(id);
    if (find(id) == nullptr || findDictValue(objects[index].object.properties, name) == nullptr) {
        return false;
    }
    MapObject changed = objects[index].object;
    // Removes every entry of that name, so a duplicate does not show up in place of the first.
    std::erase_if(changed.properties, [&](const DictValue& entry) { return entry.name == name; });
    std::string encoded = encodeObject(changed);
    inStep([&] {
        Object& record = touch(index);
        record.object = std::move(changed);
        record.encoded = std::move(encoded);
    });
    return true;
}

// Marks the record as deleted and keeps it in the vector, so indexes held by undo steps stay
// valid. The other end of a road goes in the same step.
bool MapDocument::remove(int64_t id) {
    const std::size_t index = indexOf(id);
    if (find(id) == nullptr) {
        return false;
    }
    inStep([&] {
        const int32_t w = waypointId(id);
        if (const int64_t partner = roadPartner(id); partner != 0) {
            touch(indexOf(partner)).deleted = true;
        }
        // Marked before the search below, which looks for another live holder of the waypoint id
        // and must not find this object.
        touch(index).deleted = true;
        // Links name waypoints by id: while another live waypoint holds this
        // one's id, they are its links too and stay.
        if (w != 0 && waypointObject(w) == 0) {
            // Links are looked through first, so that touchLinks copies them only when at least
            // one will go.
            bool linked = false;
            for (const auto& [from, to] : links) {
                linked = linked || from == w || to == w;
            }
            if (linked) {
                touchLinks();
                std::erase_if(links,
                              [&](const WaypointLink& link) { return link.first == w || link.second == w; });
            }
        }
    });
    return true;
}

// Takes object ids, but a link stores the waypointID values, in the order given: from 3 to 5 is
// {3, 5}. An existing link is removed, a missing one added.
bool MapDocument::toggleLink(int64_t fromId, int64_t toId) {
    if (find(fromId) == nullptr || find(toId) == nullptr) {
        return false;
    }
    const std::optional<int32_t> a = intValue(find(fromId)->object.properties, "waypointID");
    const std::optional<int32_t> b = intValue(find(toId)->object.properties, "waypointID");
    // Equal ids are refused even for two different objects, since the link would join a waypoint
    // id to itself.
    if (!a || !b || *a == 0 || *b == 0 || *a == *b) {
        return false;
    }
    inStep([&] {
        touchLinks();
        const WaypointLink link{*a, *b};
        const auto at = std::find(links.begin(), links.end(), link);
        if (at != links.end()) {
            links.erase(at);
        } else {
            links.push_back(link);
        }
    });
    return true;
}

}  // namespace qor_editor
