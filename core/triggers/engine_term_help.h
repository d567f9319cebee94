#pragma once

#include <string>

#include "core/qsl/syntax_tree.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// The help texts of the functions one line uses, in the order they are met,
// each text once under the name of the first function that has it. Empty when
// none of them has help.
class EngineTermHelp {
public:
    explicit EngineTermHelp(const qsl::FunctionTable& functions) : functions_(functions) {}

    std::string of(const qsl::Event& event) const;
    std::string of(const qsl::Condition& condition) const;
    std::string of(const qsl::Action& action) const;

private:
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
