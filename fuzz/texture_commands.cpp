// The texture words on any argument text, and every edit record they give
// run on a small map: a refusal changes nothing and records no step, a
// recorded change is one undo step that undo takes back exactly. The bytes
// also drive a paint stroke, now and then to a point that is no number or
// far off, and the eyedropper.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "core/document/map_document.h"
#include "core/document/texture_editor.h"
#include "core/mapfile/cliff_rule.h"
#include "core/terrain/texture_command_parser.h"

namespace {

using namespace qor_editor;

// The text is printed by explicit length because a string_view need not end in a null byte. The
// abort is what makes the fuzzer stop and keep the input.
[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "texture_commands: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// 16 x 12 samples, border 2: A everywhere, a patch of B, a ridge for the
// cliff tool and a blended cell.
MapFile smallMap() {
    MapFile map;
    MapTerrain& t = map.terrain;
    t.heightMapVersion = 4;
    t.width = 16;
    t.height = 12;
    t.border = 2;
    const std::size_t cells = 16 * 12;
    t.heights.assign(cells, 10);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 9; x < t.width; ++x) {
            // Column 9 gets 10 and column 15 gets 10 + 6 * 30 = 190, so the top of the ridge still
            // fits in a byte.
            t.heights[static_cast<std::size_t>(y * t.width + x)] = static_cast<uint8_t>(10 + (x - 9) * 30);
        }
    }
    t.cellCliffState.assign(static_cast<std::size_t>(t.height * CliffRule::rowBytes(t)), 0);
    // Needs the size, the heights and the zeroed flag bytes above, so it has to stay after them.
    CliffRule::initCliffFlagsFromHeights(t);
    t.blendTileVersion = 8;
    t.textureClasses = {MapTextureClass{0, 4, 2, 0, "A"}, MapTextureClass{4, 4, 2, 0, "B"}};
    t.bitmapTileCount = 8;
    t.tileIndexes.resize(cells);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const int first = (x >= 4 && x < 7 && y >= 4 && y < 7) ? 4 : 0;
            // Picks one of four source tiles by the cell's place in a 4 x 4 repeat, and the line
            // below adds the quarter of that tile. Cell (6, 5) lies in the patch: first is 4,
            // source is 4 + 1 + 0 = 5, and the index is 5 * 4 + 2 + 1 = 23.
            const int source = first + (x / 2) % 2 + 2 * ((y / 2) % 2);
            t.tileIndexes[static_cast<std::size_t>(y * t.width + x)] =
                static_cast<int16_t>(source * 4 + (y & 1) * 2 + (x & 1));
        }
    }
    t.blendTileIndexes.assign(cells, 0);
    t.extraBlendIndexes.assign(cells, 0);
    t.cliffInfoIndexes.assign(cells, 0);
    // Cells holding 0 refer to the default entry, so the real blend sits at index 1. Its 16 is the
    // first tile index of B, source tile 4 times 4. The cell that uses it, (3, 3), touches the
    // corner of the B patch.
    t.blendTiles = {MapBlendTile{}, MapBlendTile{16, 1, 0, 0, 0, 0, 0, -1}};
    t.blendTileIndexes[static_cast<std::size_t>(3 * t.width + 3)] = 1;
    return map;
}

TexturePalette paletteOf(bool threeWay) {
    TexturePalette palette;
    // A and B repeat the classes the small map already has; the other four are known to the
    // palette but absent from the map, so edits also meet textures the map does not yet hold.
    palette.classes = {{"A", 4, 2, false}, {"B", 4, 2, false}, {"C", 1, 1, false},
                       {"D", 9, 3, false}, {"E", 4, 2, true},  {"Big", 16, 4, false}};
    palette.threeWayBlends = threeWay;
    return palette;
}

// Expects a document that had no undo steps before the edit, with `before` copied from it at that
// time. It may call undo, so the document is not fit for judging the edit again afterwards.
void checkOutcome(MapDocument& document, const MapTerrain& before, const TextureOutcome& outcome,
                  std::string_view text) {
    if (document.depth != 0) {
        finding("an edit left its undo step open", text);
    }
    // An edit that found nothing to change is held to the same rules as a refusal: no step, the
    // same terrain and a note that says why.
    if (outcome.error || !outcome.changed) {
        if (!document.undoSteps.empty() || !(document.file.terrain == before)) {
            finding("a refused or unchanged edit changed the map", text);
        }
        if (outcome.note.empty()) {
            finding("a refusal without a note", text);
        }
        return;
    }
    if (document.undoSteps.size() > 1) {
        finding("an edit made more than one undo step", text);
    }
    // The order matters: undo runs first and the terrain is compared after it, so a failed undo
    // and an inexact one are both caught here.
    if (document.undoSteps.size() == 1 && (!document.undo() || !(document.file.terrain == before))) {
        finding("undo does not take an edit back", text);
    }
}

void checkEdit(const TextureCommand& command, bool threeWay, std::string_view text) {
    // Every command gets a fresh map, so the step count and the comparison concern this one edit
    // alone.
    MapDocument document(smallMap());
    const MapTerrain before = document.file.terrain;
    TextureToolState state;
    const TextureOutcome outcome = TextureEditor::run(command, document, state, paletteOf(threeWay));
    checkOutcome(document, before, outcome, text);
}

// Within about 4096 world units of the map in eighths, or every sixteenth
// point raw bytes: no number or far off.
float coordinateAt(const uint8_t* data, std::size_t offset) {
    // Reads four bytes at most, which the caller must have checked. The low four bits of the first
    // byte choose the form, so 0x1f or 0xff gives a raw float, which may be NaN or infinite.
    if ((data[offset] & 0x0f) == 0x0f) {
        float raw = 0;
        std::memcpy(&raw, data + offset, sizeof raw);
        return raw;
    }
    // A signed 16-bit count of eighths spans -4096 to 4095.875; a count of 80 gives 10. The copy
    // through memcpy avoids a misaligned read.
    int16_t eighths = 0;
    std::memcpy(&eighths, data + offset, sizeof eighths);
    return static_cast<float>(eighths) / 8;
}

// Bytes 0 to 3 choose the brush shape, its width, the texture and three-way blends; points of
// eight bytes each follow. Missing leading bytes fall back to fixed choices, so even an empty
// input runs a stroke.
void checkStroke(const uint8_t* data, std::size_t size) {
    static const char* const names[] = {"A", "B", "C", "D", "E", "Nope", ""};
    MapDocument document(smallMap());
    const MapTerrain before = document.file.terrain;
    HeightToolState brush;
    brush.shape = size > 0 && (data[0] & 1) != 0 ? BrushShape::square : BrushShape::round;
    // The width runs from 1 (byte 0) to 51 (byte 50), then wraps.
    brush.width = size > 1 ? 1 + data[1] % 51 : 3;
    const TextureToolState state{size > 2 ? names[data[2] % 7] : "B"};
    const TexturePalette palette = paletteOf(size > 3 && (data[3] & 1) != 0);
    TextureStroke stroke;
    // The begin here and the commit after endStroke enclose the whole stroke, which is why it may
    // leave one undo step at most. The commit also runs when beginStroke refuses, so the pair
    // stays balanced.
    document.begin();
    TextureOutcome outcome = TextureEditor::beginStroke(document, state, palette, stroke);
    // The bound of 68 allows at most eight points, and a trailing part of a point is dropped: 20
    // bytes give points at offsets 4 and 12.
    for (std::size_t offset = 4; outcome.changed && offset + 8 <= size && offset < 68; offset += 8) {
        const PolygonPoint point{coordinateAt(data, offset), coordinateAt(data, offset + 4)};
        TextureEditor::applyBrush(document, brush, stroke, point);
        // The answer is ignored; the eyedropper just has to survive the point, whatever it is.
        TextureEditor::textureAt(document, point);
    }
    if (outcome.changed) {
        // Replaces the answer of beginStroke, so the checks below judge the finished stroke and
        // not merely its start.
        outcome = TextureEditor::endStroke(document, stroke, palette);
    }
    document.commit();
    if (outcome.changed) {
        if (stroke.cells.empty()) {
            finding("a stroke that painted nothing answered a change", "stroke");
        }
        if (document.undoSteps.size() > 1) {
            finding("a stroke made more than one undo step", "stroke");
        }
        if (document.undoSteps.size() == 1 && (!document.undo() || !(document.file.terrain == before))) {
            finding("undo does not take a stroke back", "stroke");
        }
    } else if (!document.undoSteps.empty() || !(document.file.terrain == before)) {
        // Also reached when the stroke began well but endStroke reported no change.
        finding("a refused or empty stroke changed the map", "stroke");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = commands::CommandArgumentCodec::decode(text);
    if (const auto* arguments = std::get_if<commands::CommandArguments>(&decoded)) {
        // The last byte serves twice, as argument text and as the switch for three-way blends.
        const bool threeWay = size > 0 && (data[size - 1] & 1) != 0;
        for (const char* word : {"terrain.tool", "terrain.texture", "terrain.paint", "terrain.fill", "terrain.blend",
                                 "terrain.cliff_texture"}) {
            // The tool word is exempt from this first test because whether it is handled may
            // depend on its arguments; once it parses, the second test below demands it.
            const bool tool = std::string_view(word) == "terrain.tool";
            if (!tool && !TextureCommandParser::handles(word, *arguments)) {
                finding("a texture word is not handled", text);
            }
            const auto parsed = TextureCommandParser::parse(word, *arguments);
            if (const auto* error = std::get_if<commands::Error>(&parsed)) {
                // Searching backwards from position 0 can match at the very start alone, so this
                // is a prefix test.
                if (error->message.rfind(std::string(word) + ": ", 0) != 0) {
                    finding("a refusal does not begin with its word", text);
                }
                continue;
            }
            if (tool && !TextureCommandParser::handles(word, *arguments)) {
                finding("a parsed tool choice is not handled", text);
            }
            checkEdit(std::get<TextureCommand>(parsed), threeWay, text);
        }
    }
    // Runs even when the bytes do not decode as arguments, so every input exercises the brush.
    checkStroke(data, size);
    return 0;
}
