#pragma once

#include <vector>

#include "core/store/rows_catalogue.h"

namespace qor_editor {

// The help of the height tools' options, written into editor_terms once at
// start-up, in this order.
struct HeightHelp {
    static std::vector<EditorTermRow> terms();
};

}  // namespace qor_editor
