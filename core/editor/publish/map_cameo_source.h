#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/editor_control.h"
#include "core/layer/map_layer.h"
#include "core/model/model_files.h"

namespace qor_editor {

// The cameo pictures a map's map.ini defines, for the agent's cameo routes.
class MapCameoSource {
public:
    // The ModelCameo block names; empty without a layer (no open map) or
    // without map.ini text.
    static std::vector<std::string> names(const MapLayer* layer);

    // Draws the named block over the game's files. Nothing, with the reason
    // in error, when there is no map.ini or the block cannot be read.
    static std::optional<agent::MapCameo> cameo(const MapLayer* layer, const qor_model::ModelFiles& files,
                                                std::string_view image, std::string& error);
};

// Standard Base64 (RFC 4648), padded, no line breaks.
std::string base64(std::string_view bytes);

}  // namespace qor_editor
