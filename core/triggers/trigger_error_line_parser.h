#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/catalogue.h"
#include "core/triggers/trigger_records.h"

namespace qor_editor {

// Why a log line gave no run error.
struct TriggerErrorLineRefusal {
    std::string reason;
};

using TriggerErrorLineResult = std::variant<PlayTriggerError, TriggerErrorLineRefusal>;

// One "TRIGGER_ERROR " line of the game's log: name=value fields separated by
// spaces, the texts of trigger and message in double quotes. The game writes
// these lines; anything else in its log is ignored. Stateless.
class TriggerErrorLineParser {
public:
    // A line without its line feed; one carriage return at its end is dropped.
    TriggerErrorLineResult parse(std::string_view line) const;
    // A quoted text at the start of rest, which begins after the opening
    // quote; rest is moved past the closing quote. Only \" and \\ are escapes.
    std::optional<std::string> quotedText(std::string_view& rest) const;
    std::optional<qsl::RuntimeErrorKind> runtimeErrorKind(std::string_view text) const;
    // One or more decimal digits and nothing else, within 32 bits.
    std::optional<uint32_t> number(std::string_view text) const;
};

}  // namespace qor_editor
