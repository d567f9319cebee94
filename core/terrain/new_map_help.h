#pragma once

#include <vector>

#include "core/store/rows_catalogue.h"

namespace qor_editor {

// The help of the new-map form's fields, written into editor_terms once at
// start-up, in this order.
struct NewMapHelp {
    static std::vector<EditorTermRow> terms();
};

}  // namespace qor_editor
