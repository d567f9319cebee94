// The passability words on any argument text, and every paint record they
// give run on a small map: a change is exactly one undo step that undo takes
// back, a refusal changes nothing, and no shape reaches the bits past the
// last cell. The bytes also drive a brush stroke, now and then to a point
// that is no number or far off.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "core/document/map_document.h"
#include "core/document/passability_editor.h"
#include "core/mapfile/cliff_rule.h"
#include "core/terrain/cliff_bits.h"
#include "core/terrain/passability_command_parser.h"

namespace {

using namespace qor_editor;

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "passability_paint: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// 12 x 10 samples, border 2, a ridge across column 6 so the rule has cliffs to find.
MapFile smallMap() {
    MapFile map;
    MapTerrain& t = map.terrain;
    t.heightMapVersion = 4;
    t.width = 12;
    t.height = 10;
    t.border = 2;
    t.heights.assign(120, 10);
    for (int y = 0; y < t.height; ++y) {
        t.heights[static_cast<std::size_t>(y * t.width + 6)] = 40;
    }
    t.cellCliffState.assign(static_cast<std::size_t>(t.height * CliffRule::rowBytes(t)), 0);
    return map;
}

bool edgeBitsClear(const MapTerrain& t) {
    for (int y = 0; y < t.height; ++y) {
        if (CliffBits::cliffState(t, t.width - 1, y) != 0) {
            return false;
        }
    }
    for (int x = 0; x < t.width; ++x) {
        if (CliffBits::cliffState(t, x, t.height - 1) != 0) {
            return false;
        }
    }
    return true;
}

void checkPaint(const PaintPassability& record, std::string_view text) {
    MapDocument document(smallMap());
    const MapTerrain before = document.file.terrain;
    const PassabilityOutcome outcome = PassabilityEditor::paint(document, record);
    if (outcome.changed) {
        if (outcome.error || document.undoSteps.size() != 1) {
            finding("a painted shape is not one undo step", text);
        }
        if (!edgeBitsClear(document.file.terrain)) {
            finding("a shape painted a bit past the last cell", text);
        }
        if (!document.undo() || !(document.file.terrain == before)) {
            finding("undo does not put the bits back", text);
        }
    } else if (!document.undoSteps.empty() || !(document.file.terrain == before)) {
        finding("an unchanged paint changed the map", text);
    }
    if (outcome.note.empty()) {
        finding("a paint without a note", text);
    }
}

// A coordinate within about 4096 world units of the map, in eighths, or
// every eighth point one that is no number or far off.
float coordinateAt(const uint8_t* data, std::size_t offset) {
    int16_t eighths = 0;
    std::memcpy(&eighths, data + offset, sizeof eighths);
    if ((data[offset] & 0x0f) == 0x0f) {
        float raw = 0;
        std::memcpy(&raw, data + offset, sizeof raw);
        return raw;
    }
    return static_cast<float>(eighths) / 8;
}

void checkStroke(const uint8_t* data, std::size_t size) {
    MapDocument document(smallMap());
    const MapTerrain before = document.file.terrain;
    HeightToolState brush;
    brush.shape = size > 0 && (data[0] & 1) != 0 ? BrushShape::square : BrushShape::round;
    brush.width = size > 1 ? 1 + data[1] % 51 : 3;
    PassabilityToolState state;
    state.mode = size > 2 && (data[2] & 1) != 0 ? PassabilityMode::passable : PassabilityMode::impassable;
    PassabilityStroke stroke;
    document.begin();
    PassabilityEditor::beginStroke(state, stroke);
    for (std::size_t offset = 4; offset + 8 <= size && offset < 68; offset += 8) {
        PassabilityEditor::applyBrush(
            document, brush, stroke,
            PolygonPoint{coordinateAt(data, offset), coordinateAt(data, offset + 4)});
    }
    const PassabilityOutcome outcome = PassabilityEditor::endStroke(stroke);
    document.commit();
    if (outcome.changed != (document.undoSteps.size() == 1)) {
        finding("a stroke's outcome and its undo step disagree", "stroke");
    }
    if (outcome.changed && (!document.undo() || !(document.file.terrain == before))) {
        finding("undo does not take a stroke back", "stroke");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = commands::CommandArgumentCodec::decode(text);
    if (const auto* arguments = std::get_if<commands::CommandArguments>(&decoded)) {
        for (const char* word : {"terrain.tool", "terrain.passability", "terrain.passability_mode",
                                 "terrain.passability_overlay"}) {
            const bool tool = std::string_view(word) == "terrain.tool";
            if (!tool && !PassabilityCommandParser::handles(word, *arguments)) {
                finding("a passability word is not handled", text);
            }
            const auto parsed = PassabilityCommandParser::parse(word, *arguments);
            if (const auto* error = std::get_if<commands::Error>(&parsed)) {
                if (error->message.rfind(std::string(word) + ": ", 0) != 0) {
                    finding("a refusal does not begin with its word", text);
                }
                continue;
            }
            if (const auto* paint = std::get_if<PaintPassability>(&std::get<PassabilityCommand>(parsed))) {
                checkPaint(*paint, text);
            }
        }
    }
    checkStroke(data, size);
    return 0;
}
