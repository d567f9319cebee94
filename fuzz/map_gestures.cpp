// Any sequence of pointer gestures, tool choices and selection commands on a
// small map: no command throws, an undo step is open exactly while a brush
// stroke is, the selection holds only live objects once each, and undoing
// every step the sequence recorded gives the map back as it was. Points are
// now and then no number or far off.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/mapfile/cliff_rule.h"

namespace {

using namespace qor_editor;
using namespace qor_editor::commands;

[[noreturn]] void finding(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "map_gestures: %s %s\n", what, detail.c_str());
    std::abort();
}

// 12 x 10 samples, border 2, heights rising to the east.
MapFile smallMap() {
    MapFile map;
    MapTerrain& t = map.terrain;
    t.heightMapVersion = 4;
    t.width = 12;
    t.height = 10;
    t.border = 2;
    // 120 is width times height; the loops below write up to index 9 * 12 + 11 = 119, so the three
    // numbers must change together.
    t.heights.resize(120);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            // Stored row by row. Heights run from 10 at x = 0 to 10 + 12 * 11 = 142 at x = 11,
            // which fits a byte; a map wider than 21 samples would wrap around.
            t.heights[static_cast<std::size_t>(y * t.width + x)] = static_cast<uint8_t>(10 + 12 * x);
        }
    }
    // The flag rows get their size, all clear, before the flags are derived from the heights, so
    // this must stay after the heights are filled.
    t.cellCliffState.assign(static_cast<std::size_t>(t.height * CliffRule::rowBytes(t)), 0);
    CliffRule::initCliffFlagsFromHeights(t);
    return map;
}

// Reads the fuzz input front to back as command arguments. It does not own the bytes, and at only
// moves forward.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool empty() const { return at >= size; }
    // Past the end it gives 0, so a command cut short by the end of the input still gets all its
    // arguments and no read leaves the buffer.
    uint8_t next() { return at < size ? data[at++] : 0; }
    // Takes four bytes, the highest first: 3F 80 00 00 gives 1.0. Any bit pattern can come out,
    // including infinities and NaN, and commands must stand all of them.
    float real() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits = bits << 8 | next();
        }
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Mostly a point on or near the map; sometimes none, sometimes any float.
    std::optional<PolygonPoint> point() {
        // One byte picks the form: a remainder of 0 gives no point, 1 gives two raw floats, and 2
        // to 7 give whole numbers from -128 to 127. Exhausted input reads as 0 and so gives no
        // point.
        const uint8_t kind = next();
        if (kind % 8 == 0) {
            return std::nullopt;
        }
        if (kind % 8 == 1) {
            const float x = real();
            return PolygonPoint{x, real()};
        }
        const auto x = static_cast<float>(static_cast<int8_t>(next()));
        return PolygonPoint{x, static_cast<float>(static_cast<int8_t>(next()))};
    }
    std::vector<int64_t> ids() {
        std::vector<int64_t> list;
        // Up to three ids from 0 to 15. They may repeat or belong to no object, which is how the
        // selection rules in check get put to the test.
        const int n = next() % 4;
        for (int i = 0; i < n; ++i) {
            list.push_back(next() % 16);
        }
        return list;
    }
    float radius() { return static_cast<float>(next() % 40); }
};

// The remainder by 20 picks the tool and the quotient picks a variant of it, so one byte covers
// both. Adding a case changes what existing inputs do.
void chooseTool(MapEditor& editor, uint8_t which) {
    switch (which % 20) {
        case 0:
            editor.run(MapEdit{UseObjectTool{}});
            break;
        case 1:
            editor.run(MapEdit{UseWaypointTool{}});
            break;
        case 2:
            editor.run(MapEdit{UseRoadTool{false, ""}});
            break;
        case 3:
            editor.run(MapEdit{UseRoadTool{true, ""}});
            break;
        case 4:
            editor.run(MapEdit{ChooseTemplate{"Tree"}});
            break;
        case 5:
            editor.run(MapEdit{CancelPlacement{}});
            break;
        case 6:
            editor.run(MapEdit{PolygonTriggerEdit{UsePolygonTriggerTool{}}});
            break;
        case 7:
            editor.run(MapEdit{WaterEdit{UseWaterTool{}}});
            break;
        case 8:
            // Byte 8 gives 8 / 20 = 0 and mode 0, byte 28 gives 28 / 20 = 1 and mode 1. The
            // polygon trigger switch below works the same way.
            editor.run(MapEdit{WaterEdit{ChooseWaterToolMode{which / 20 % 2}}});
            break;
        case 9:
            editor.run(MapEdit{PolygonTriggerEdit{ShowPolygonTriggers{which / 20 % 2 == 1}}});
            break;
        case 10:
            editor.run(false, [&] {
                editor.usePassabilityTool();
                return true;
            });
            break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            // Remainders 11 to 15 become the enum values 0 to 4, so the offset must follow the
            // first of these case labels.
            editor.run(MapEdit{HeightEdit{UseHeightTool{static_cast<HeightTool>(which % 20 - 11)}}});
            break;
        default:
            editor.run(false, [&] {
                // Remainders 16 to 19 give 0 to 3, and an odd quotient adds one: byte 39 gives 19
                // - 16 + 1 = 4. The argument is thus 0 to 4.
                editor.useTextureTool(which % 20 - 16 + (which / 20) % 2);
                return true;
            });
    }
}

// The first byte picks the command and the command then reads as many bytes as it needs, so
// inserting a byte in an input shifts the meaning of all that follows.
void runOne(MapEditor& editor, Bytes& in) {
    const uint8_t op = in.next();
    switch (op % 18) {
        case 0: {
            // The low three bits are three separate flags; 5 sets the first and the third.
            const uint8_t keys = in.next();
            const std::optional<PolygonPoint> point = in.point();
            const std::vector<int64_t> ids = in.ids();
            editor.run(
                MapEdit{Press{point, {(keys & 1) != 0, (keys & 2) != 0, (keys & 4) != 0}, ids, in.radius()}});
            break;
        }
        // Drag holds two of the 18 values, so it comes up twice as often as most commands.
        case 1:
        case 2:
            editor.run(MapEdit{Drag{in.point()}});
            break;
        case 3:
            editor.run(MapEdit{Release{in.ids()}});
            break;
        case 4: {
            const std::optional<PolygonPoint> point = in.point();
            const std::vector<int64_t> ids = in.ids();
            editor.run(MapEdit{RightClick{point, ids, in.radius()}});
            break;
        }
        case 5:
            chooseTool(editor, in.next());
            break;
        case 6:
            editor.run(MapEdit{DeleteSelection{}});
            break;
        case 7:
            // A signed byte times 3 gives -384 to 381, so turns run in both directions and go
            // beyond 360.
            editor.run(MapEdit{RotateSelection{static_cast<double>(static_cast<int8_t>(in.next())) * 3}});
            break;
        case 8:
            editor.run(MapEdit{Copy{}});
            break;
        case 9:
            editor.run(MapEdit{Paste{in.point()}});
            break;
        case 10:
            editor.run(MapEdit{Duplicate{}});
            break;
        case 11:
            editor.run(MapEdit{Cancel{}});
            break;
        case 12:
            editor.run(MapEdit{SetSelection{in.ids()}});
            break;
        case 13:
            editor.run(MapEdit{Undo{}});
            break;
        case 14:
            editor.run(MapEdit{Redo{}});
            break;
        case 15:
            editor.run(MapEdit{SelectAll{}});
            break;
        case 16: {
            const uint8_t which = in.next();
            switch (which % 6) {
                case 0:
                    // The map is opened with "team" as its only team, so "nobody" is an owner it
                    // does not list. Byte 0 picks the first, byte 6 the second.
                    editor.run(MapEdit{SetOwner{which / 6 % 2 == 0 ? "team" : "nobody"}});
                    break;
                case 1:
                    // The height, like the angle below, is a raw float and may be infinite or NaN.
                    editor.run(MapEdit{SetHeight{in.real()}});
                    break;
                case 2:
                    editor.run(MapEdit{SetAngle{static_cast<double>(in.real())}});
                    break;
                case 3:
                    editor.run(MapEdit{SetProperty{DictValue{"objectName", AsciiText{"X"}}}});
                    break;
                case 4:
                    editor.run(MapEdit{UnsetProperty{"objectName"}});
                    break;
                default:
                    editor.run(MapEdit{LinkWaypoints{}});
                    break;
            }
            break;
        }
        default: {
            const uint8_t id = in.next();
            // The id is 0 to 3. The remainder of a signed byte keeps its sign, so the second
            // number is -4 to 4 (-7 gives -2) and falls on either side of the indices of a small
            // polygon.
            editor.run(MapEdit{
                PolygonTriggerEdit{SelectPolygonTrigger{id % 4, static_cast<int8_t>(in.next()) % 5}}});
            break;
        }
    }
}

// What the commands can change, as bytes.
std::string contentOf(const MapDocument& document) {
    std::string content;
    for (const MapDocument::Object& record : document.objects) {
        // Objects marked deleted are left out, so an undone placement may leave its record behind
        // and still compare equal. Live objects must come back in the same order with the same id
        // and encoding.
        if (!record.deleted) {
            content += std::to_string(record.id) + ":" + record.encoded + "|";
        }
    }
    for (const WaypointLink& link : document.links) {
        content += std::to_string(link.first) + ">" + std::to_string(link.second) + ",";
    }
    for (const MapPolygon& polygon : document.file.polygons) {
        content += polygon.name + "#" + std::to_string(polygon.id) + (polygon.water ? "w" : "");
        for (const MapPolygonPoint& point : polygon.points) {
            content +=
                " " + std::to_string(point.x) + "," + std::to_string(point.y) + "," + std::to_string(point.z);
        }
        content += ";";
    }
    const MapTerrain& t = document.file.terrain;
    content.append(t.heights.begin(), t.heights.end());
    content.append(t.cellCliffState.begin(), t.cellCliffState.end());
    return content;
}

// Runs after every command, so a broken rule is reported at the command that broke it and not at
// the end of the sequence.
void check(const MapEditor& editor, const MapDocument& document) {
    const int32_t expectedDepth = editor.strokeOpen() ? 1 : 0;
    if (document.depth != expectedDepth) {
        finding("undo depth does not follow the stroke", std::to_string(document.depth));
    }
    const std::vector<int64_t>& selection = editor.state().selection;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        if (document.find(selection[i]) == nullptr) {
            finding("a dead object is selected", std::to_string(selection[i]));
        }
        // Comparing with the earlier entries alone covers each pair once.
        for (std::size_t j = 0; j < i; ++j) {
            if (selection[j] == selection[i]) {
                finding("an object is selected twice");
            }
        }
    }
    // The state carries its own count beside the clipboard, and the two must agree after each
    // command.
    if (editor.state().clipboardCount != editor.clipboard().size()) {
        finding("the clipboard count is stale");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Declared before the editor, which is given a pointer to it, so it is destroyed after the
    // editor.
    MapDocument document(smallMap());
    MapEditor::Game game;
    game.roadKind = [](const std::string& name) {
        return name == "Stone" ? MapEditor::RoadKind::bridge
                               : (name == "TwoLane" ? MapEditor::RoadKind::road : MapEditor::RoadKind::none);
    };
    // Both names returned here are ones roadKind knows, with the matching kind.
    game.defaultRoad = [](bool bridge) { return std::string(bridge ? "Stone" : "TwoLane"); };
    int64_t clock = 0;
    // Each call moves the time on by 70, giving 70, 140 and so on. With no real clock involved,
    // the same input always replays the same way.
    game.now = [&clock] { return clock += 70; };
    MapEditor editor(game);
    editor.open(&document, {"team"}, "team", 40, 40);

    // Something to select, link and delete: a tree, two linked waypoints,
    // a road and a polygon trigger.
    document.place("Tree", 10, 10, 0, "team", 0, 0, nullptr);
    const int64_t w1 = document.placeWaypoint(30, 30);
    const int64_t w2 = document.placeWaypoint(60, 30);
    document.toggleLink(w1, w2);
    document.placeRoad("TwoLane", false, 0, 50, 40, 50, 0);
    MapPolygon polygon;
    polygon.name = "Area";
    polygon.points = {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}};
    document.addPolygon(polygon);

    // The set-up is where the history starts, so undo cannot go past it.
    document.undoSteps.clear();
    document.redoSteps.clear();
    // Taken once the set-up is complete and the history is empty; the final comparison relies on
    // both.
    const std::string saved = contentOf(document);

    Bytes in{data, size};
    try {
        // At most 64 commands, so a long input cannot make a run slow.
        for (int n = 0; n < 64 && !in.empty(); ++n) {
            runOne(editor, in);
            check(editor, document);
        }
        // Lift the pointer: no stroke stays open.
        editor.run(MapEdit{Release{}});
        check(editor, document);
    } catch (const std::exception& error) {
        finding("a command threw", error.what());
    }
    // check accepts a depth of 1 while a stroke is open, so this also catches a stroke that the
    // release above failed to close.
    if (document.depth != 0) {
        finding("a step is left open");
    }
    // Steps the sequence has already undone are no longer in the list, so emptying it leads back
    // to the start from any point in the history. A refused undo has to end the run, as the list
    // might otherwise never empty.
    while (!document.undoSteps.empty()) {
        if (!document.undo()) {
            finding("an undo was refused");
        }
    }
    if (contentOf(document) != saved) {
        finding("undoing every step did not give the map back");
    }
    return 0;
}
