#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/terrain/command_arguments.h"
#include "core/triggers/trigger_command.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// How paths are written, as the refusals of a bad one show them.
inline constexpr std::string_view kLinePathExamples = "events/0, conditions/1, actions/2/then/0";
inline constexpr std::string_view kArgumentPathExamples = "actions/0/argument/1, conditions/0/condition/left";

// The "triggers.*" words. Only the form of the arguments is judged here:
// presence, numbers, flags, type words, paths and the syntax of trigger text;
// whether a named trigger or line exists is the trigger editor's business.
// Refusals are values, never exceptions. The last argument a command takes is
// the rest of the line, so tabs in free text survive and extra arguments
// never cause a refusal.
class TriggerCommandParser {
public:
    explicit TriggerCommandParser(const qsl::FunctionTable& functions) : functions_(functions) {}

    // Longer than eight bytes and beginning with "triggers.".
    static bool handles(std::string_view word);

    std::variant<TriggerEdit, commands::Error> parse(std::string_view word,
                                                     const commands::CommandArguments& arguments) const;

    // 1 to 9 ASCII digits, leading zeros allowed.
    static std::optional<uint64_t> parseIndex(std::string_view text);
    // Exactly "1" or "true", "0" or "false".
    static std::optional<bool> parseFlag(std::string_view text);
    // Cut at line feeds, one closing carriage return dropped; "" gives no lines.
    static std::vector<std::string> splitLines(std::string_view text);

private:
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
