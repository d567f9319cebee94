#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/cameo_request.h"

namespace qor_editor {

// Reads the top-level ModelCameo blocks of a map's map.ini. Failures are
// reported in the error text, never thrown; nothing partial is returned.
class ModelCameoReader {
public:
    // The name of every ModelCameo block in text order, duplicates kept, also
    // of blocks that read would reject.
    std::vector<std::string> imageNames(std::string_view mapIni) const;

    // The request of the block with that exact name (the last such block wins).
    std::optional<qor_model::CameoRequest> read(std::string_view mapIni, std::string_view name,
                                                std::string& error) const;

    // Applies one field line; on failure error is "<key>: <what is expected>".
    bool readField(std::string_view key, std::string_view value, qor_model::CameoRequest& request,
                   std::string& error) const;
};

}  // namespace qor_editor
