#pragma once

#include <string>
#include <variant>

#include "core/qsl/syntax_tree.h"
#include "core/triggers/line_path.h"

namespace qor_editor {

// A value in place inside a trigger: an expression, or the variable reference
// a set action writes.
using ValueReference = std::variant<qsl::Expression*, qsl::VariableReference*>;

// Follows an argument path to the one value it names. Any sequence of steps
// parses as a path; here it is decided whether it leads anywhere.
class ArgumentFinder {
public:
    std::variant<ValueReference, std::string> find(qsl::Trigger& trigger, const ArgumentPath& path) const;
};

}  // namespace qor_editor
