#pragma once

#include <string>
#include <variant>

#include "core/qsl/syntax_tree.h"
#include "core/triggers/line_path.h"
#include "core/triggers/trigger_line.h"

namespace qor_editor {

// A line in place inside a trigger; valid until that trigger's lists change.
using LineReference = std::variant<qsl::Event*, qsl::Condition*, qsl::Action*, qsl::Comment*>;

// Finds, takes out and puts in the line a path names, and keeps each section
// to its own kind of line. Failures come back as the readable refusal; a bad
// path never throws.
class TriggerLines {
public:
    std::variant<LineReference, std::string> find(qsl::Trigger& trigger, const LinePath& path) const;
    // Later entries move up by one; an if-block goes with everything inside it.
    std::variant<TriggerLine, std::string> take(qsl::Trigger& trigger, const LinePath& path) const;
    // Empty when a line could be inserted at the path (the index may equal the
    // list's size, which appends).
    std::string checkInsertion(qsl::Trigger& trigger, const LinePath& path) const;
    // Empty on success; the entries from the index on move down by one.
    std::string put(qsl::Trigger& trigger, const LinePath& path, TriggerLine line) const;
};

// "No line <path> in this trigger"
std::string noLineRefusal(const LinePath& path);

}  // namespace qor_editor
