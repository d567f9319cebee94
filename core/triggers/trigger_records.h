#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/qsl/catalogue.h"

namespace qor_editor {

// The lists a publication of the trigger set stores beside the set itself.
// Plain values: they own their texts and have no behaviour.

// One key combination of a predefined variable that the trigger screens offer.
struct PredefinedVariableKey {
    std::string name;
    std::string reference;  // canonical text with the keys in brackets
    std::string label;
    std::optional<int32_t> defaultValue;  // the game's own start value

    friend bool operator==(const PredefinedVariableKey&, const PredefinedVariableKey&) = default;
};

// One ready value of an argument picker.
struct TriggerPreset {
    std::string valueType;
    std::string label;
    std::string textForm;  // the trigger text the picker inserts

    friend bool operator==(const TriggerPreset&, const TriggerPreset&) = default;
};

// One trigger error the game reported while a test play ran.
struct PlayTriggerError {
    uint32_t frame = 0;
    std::string trigger;
    std::string path;  // a line path in its text form
    int32_t line = 0;
    int32_t column = 0;
    int32_t length = 0;
    qsl::RuntimeErrorKind kind = qsl::RuntimeErrorKind::overflow;
    std::string message;

    friend bool operator==(const PlayTriggerError&, const PlayTriggerError&) = default;
};

// One problem an Apply of a trigger's text would meet: the refusal (its
// place in the text when the parser gave one, else line and column 0) or one
// of the trigger's check errors, placed within the text from line 1.
struct TriggerTextProblem {
    int32_t line = 0;
    int32_t column = 0;
    int32_t length = 0;
    std::string message;

    friend bool operator==(const TriggerTextProblem&, const TriggerTextProblem&) = default;
};

}  // namespace qor_editor
