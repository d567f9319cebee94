#pragma once

#include <optional>
#include <string_view>

#include "core/triggers/line_path.h"

namespace qor_editor {

// Reads the text form of line and argument paths. Failure is only an absent
// result: callers word their own refusals.
class PathParser {
public:
    std::optional<LinePath> parseLinePath(std::string_view text) const;
    std::optional<ArgumentPath> parseArgumentPath(std::string_view text) const;
};

}  // namespace qor_editor
