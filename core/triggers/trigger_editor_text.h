#pragma once

#include <string>
#include <string_view>

namespace qor_editor::trigger_editor_text {

// A name as the editor's messages show it; nothing inside is escaped.
inline std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

}  // namespace qor_editor::trigger_editor_text
