#pragma once

#include <variant>

#include "core/qsl/syntax_tree.h"

namespace qor_editor {

// One line of a trigger, the unit the line commands carry. A comment is always
// the last alternative, never an action holding a comment. Spans inside are
// positions in the text the line was parsed from, not in the trigger it joins.
using TriggerLine = std::variant<qsl::Event, qsl::Condition, qsl::Action, qsl::Comment>;

}  // namespace qor_editor
