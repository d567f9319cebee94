/*
 * Gives an object a button picture and a portrait by writing two ModelCameo blocks to map.ini,
 * built from the object's models and the caller's view settings. The object's block, and map.ini
 * buttons that build it, are then pointed at the pictures by name. Values are checked before the
 * first write, so a refusal leaves map.ini unchanged.
 */
#include "core/layer/layer_cameo_edits.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "core/gamedata/number_format.h"
#include "core/layer/layer_blocks.h"

namespace qor_editor {

namespace {

struct Picture {
    std::string_view suffix;
    std::string_view size;
};

// The suffix completes the block name, and setCameo writes the same names into ButtonImage and
// SelectPortrait, so they must change together. Both sizes have the same 5:4 shape.
constexpr std::array<Picture, 2> kPictures = {{{"Button", "X:60 Y:48"}, {"Portrait", "X:120 Y:96"}}};

// The scale is a divisor and must not be 0; an offset of 10 at scale 2 is written as 5. A zero
// offset adds no text.
std::string offsetText(const std::array<float, 3>& offset, float scale) {
    if (offset[0] == 0.0f && offset[1] == 0.0f && offset[2] == 0.0f) {
        return "";
    }
    return " X:" + formatNumber(offset[0] / scale) + " Y:" + formatNumber(offset[1] / scale) +
           " Z:" + formatNumber(offset[2] / scale);
}

std::vector<std::string> modelLines(const ObjectInfo& info) {
    // A missing, zero, negative or NaN scale becomes 1, which keeps the division in offsetText
    // valid.
    float scale = info.scale && *info.scale > 0.0f ? *info.scale : 1.0f;
    std::vector<std::string> lines;
    lines.push_back("  Model = " + info.model +
                    offsetText(info.offset.value_or(std::array<float, 3>{0.0f, 0.0f, 0.0f}), scale));
    for (const ModelPiece& piece : info.pieces) {
        std::string line = "  Model = " + piece.model + offsetText(piece.offset, scale);
        if (piece.scale != 1.0f) {
            line += " Scale:" + formatNumber(piece.scale);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::string MapLayer::setCameo(std::string_view object, float yaw, float pitch, float zoom,
                               std::string_view background) {
    const ObjectInfo* info = anyObject(object);
    if (info == nullptr) {
        return "No object " + std::string(object);
    }
    if (info->model.empty()) {
        return std::string(object) + " has no model to draw";
    }
    // These values become map.ini text: one that is no number, or another
    // word, would write a block the cameo reader refuses.
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) {
        return "Yaw and pitch are finite numbers";
    }
    if (!std::isfinite(zoom) || !(zoom > 0.0f)) {
        return "Zoom is a number above 0";
    }
    if (background != "Water" && background != "Ground" && background != "None") {
        return "Background is Water, Ground or None";
    }
    // Built once, since both pictures show the same models and differ in name and size.
    std::vector<std::string> models = modelLines(*info);
    std::string hidden = info->hiddenSubObjects;
    std::string name(object);
    for (const Picture& picture : kPictures) {
        std::string block = name + std::string(picture.suffix);
        // The names depend only on the object, so a second run replaces the earlier pictures
        // instead of adding blocks with the same names.
        if (std::optional<std::size_t> old = files.ini.findBlock("ModelCameo", block)) {
            files.ini.eraseBlock(*old);
        }
        std::vector<std::string> lines;
        lines.push_back("ModelCameo " + block);
        lines.insert(lines.end(), models.begin(), models.end());
        if (!hidden.empty()) {
            lines.push_back("  HideSubObject = " + hidden);
        }
        lines.push_back("  Size = " + std::string(picture.size));
        lines.push_back("  Yaw = " + formatNumber(yaw));
        lines.push_back("  Pitch = " + formatNumber(pitch));
        lines.push_back("  Zoom = " + formatNumber(zoom));
        lines.push_back("  Background = " + std::string(background));
        lines.push_back("End");
        insertBlock(0, std::move(lines));
    }
    files.ini.setField(ensureEditBlock(object), "ButtonImage", name + "Button");
    if (std::optional<std::size_t> edit = files.ini.findBlock("Object", object)) {
        files.ini.setField(*edit, "SelectPortrait", name + "Portrait");
    }
    // Only buttons with a CommandButton block in map.ini get the new picture; a button found just
    // in the tables is left alone.
    for (const auto& [buttonName, definition] : buttons) {
        if (!layer_blocks::buildsObject(definition.command) || definition.object != object) {
            continue;
        }
        if (std::optional<std::size_t> block = files.ini.findBlock("CommandButton", buttonName)) {
            files.ini.setField(*block, "ButtonImage", name + "Button");
        }
    }
    return done();
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::SetCameo& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setCameo(edit.object, edit.yaw, edit.pitch, edit.zoom, edit.background);
    outcome.message = edit.object + ": pictures drawn from its models";
    return outcome;
}

}  // namespace qor_editor
