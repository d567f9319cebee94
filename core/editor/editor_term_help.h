#pragma once

#include <vector>

#include "core/store/rows.h"

namespace qor_editor {

// The help of the map and trigger terms the app explains.
struct EditorTermHelp {
    static std::vector<EditorTermRow> terms();
};

}  // namespace qor_editor
