#pragma once

#include <string>

#include "core/triggers/trigger_line.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// Writes one line as the one-line text the line parser reads back. An if-block
// is written as its header alone: its branches are lines of their own.
class LinePrinter {
public:
    explicit LinePrinter(const qsl::FunctionTable& functions) : functions_(functions) {}

    std::string print(const qsl::Event& event) const;
    std::string print(const qsl::Condition& condition) const;
    std::string print(const qsl::Action& action) const;
    std::string print(const qsl::Comment& comment) const;
    std::string print(const TriggerLine& line) const;

private:
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
