#include <charconv>
#include <string>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"

namespace qor_editor {

namespace {

// The number as it was given: the shortest fixed text that reads back as it.
std::string pointNumber(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

}  // namespace

std::string MapEditor::noTeamNote(const std::string& team) {
    return "This map has no team " + team;
}

std::string MapEditor::placeRefusal(const std::string* owner, float x, float y) const {
    if (document_ == nullptr) {
        return {};
    }
    // Only the map's own teams can own an object, as the window offers them.
    if (owner != nullptr && !owner->empty() && !hasTeam(*owner)) {
        return noTeamNote(*owner);
    }
    const MapTerrain& terrain = document_->file.terrain;
    if (!onTheMap(terrain.width, terrain.height, terrain.border, x, y)) {
        return "The point " + pointNumber(x) + ", " + pointNumber(y) + " is outside the map";
    }
    return {};
}

bool MapEditor::refusedPlace(const std::string* owner, float x, float y) {
    std::string refusal = placeRefusal(owner, x, y);
    if (refusal.empty()) {
        return false;
    }
    setNote(refusal, "error");
    return true;
}

}  // namespace qor_editor
