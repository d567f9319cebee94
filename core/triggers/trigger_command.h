#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/qsl/syntax_tree.h"
#include "core/qsl/value_type.h"
#include "core/triggers/line_path.h"
#include "core/triggers/trigger_line.h"

namespace qor_editor {

// The records of the "triggers.*" commands. They carry only what the command
// line said, already in parsed form; whether the named trigger, category,
// variable or line exists is decided when the trigger editor applies them.
// Trees inside own their nodes, so the records move but never copy.

struct AddTriggerCategory {
    std::string name;
};

struct RenameTriggerCategory {
    std::string name;
    std::string newName;
};

struct DeleteTriggerCategory {
    std::string name;
};

struct AddTrigger {
    std::string category;  // empty: no category
    std::string name;
};

struct RenameTrigger {
    std::string name;
    std::string newName;
};

struct DeleteTrigger {
    std::string name;
};

struct MoveTrigger {
    std::string name;
    std::string category;  // empty: no category
    uint64_t index = 0;    // past the category's last trigger means at its end
};

struct SetTriggerFlags {
    std::string name;
    bool enabled = true;
    bool initiallyOn = true;
};

struct SetTriggerComment {
    std::string name;
    std::vector<std::string> lines;  // empty: no comment
};

struct SetTriggerText {
    std::string name;
    qsl::Trigger trigger;
};

struct SetTriggerRunOrder {
    std::string name;
    uint64_t position = 0;  // 0 runs first
};

struct SetTriggerSetText {
    qsl::TriggerMap map;
};

struct AddTriggerLine {
    std::string trigger;
    LinePath path;
    TriggerLine line;
};

struct SetTriggerLine {
    std::string trigger;
    LinePath path;
    TriggerLine line;
};

struct MoveTriggerLine {
    std::string trigger;
    LinePath from;
    LinePath to;
};

struct DeleteTriggerLine {
    std::string trigger;
    LinePath path;
};

struct EnableTriggerLine {
    std::string trigger;
    LinePath path;
    bool enabled = true;
};

// Spans of `value`, `initialValue` and `variable` are positions within the
// one argument they were read from.
struct SetTriggerArgument {
    std::string trigger;
    ArgumentPath path;
    qsl::Spanned<qsl::Expression> value;
};

struct AddTriggerVariable {
    std::string name;
    qsl::ValueType type = qsl::ValueType::integer;
    qsl::Spanned<qsl::Expression> initialValue;
};

struct SetTriggerVariable {
    std::string name;
    std::string newName;
    qsl::ValueType type = qsl::ValueType::integer;
    qsl::Spanned<qsl::Expression> initialValue;
};

struct DeleteTriggerVariable {
    std::string name;
};

struct SetPredefinedInitial {
    qsl::Spanned<qsl::VariableReference> variable;
    qsl::Spanned<qsl::Expression> value;
};

struct ClearPredefinedInitial {
    qsl::Spanned<qsl::VariableReference> variable;
};

// The alternative order is the order of the command words and is relied on
// by whoever dispatches on the index.
using TriggerEdit =
    std::variant<AddTriggerCategory, RenameTriggerCategory, DeleteTriggerCategory, AddTrigger, RenameTrigger,
                 DeleteTrigger, MoveTrigger, SetTriggerFlags, SetTriggerComment, SetTriggerText,
                 SetTriggerRunOrder, SetTriggerSetText, AddTriggerLine, SetTriggerLine, MoveTriggerLine,
                 DeleteTriggerLine, EnableTriggerLine, SetTriggerArgument, AddTriggerVariable,
                 SetTriggerVariable, DeleteTriggerVariable, SetPredefinedInitial, ClearPredefinedInitial>;

}  // namespace qor_editor
