#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/qsl/syntax_tree.h"

namespace qor_editor {

// Keeps references intact across the whole trigger set when a trigger or a
// user variable is renamed. Names compare byte for byte.
class ReferenceRenamer {
public:
    // Rewrites every call of triggerFunction whose one argument is the text
    // literal oldName; nothing happens without a function id. Declarations,
    // other texts and comments are left alone.
    void renameTrigger(qsl::TriggerMap& set, std::optional<uint16_t> triggerFunction,
                       std::string_view oldName, std::string_view newName) const;
    // Rewrites references without keys; references with keys name predefined
    // variables and never change.
    void renameVariable(qsl::TriggerMap& set, std::string_view oldName, std::string_view newName) const;
};

}  // namespace qor_editor
