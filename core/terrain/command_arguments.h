#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/gamedata/number_grammar.h"
#include "core/qsl/source_span.h"

namespace qor_editor::commands {

// A refused parse. The reply carries only `code`; a non-empty `message`
// also becomes the editor's note.
struct Error {
    std::string code;
    std::string message;
    std::optional<qsl::SourceSpan> span;  // only for a refused trigger text
    std::string applyMessage;             // goes with `span`
};

// The decoded arguments of one command line. A missing argument reads as
// an empty one, so parsers treat "present" as "not empty".
class CommandArguments {
public:
    CommandArguments() = default;
    explicit CommandArguments(std::vector<std::string> values) : values_(std::move(values)) {}

    std::size_t size() const { return values_.size(); }
    std::string_view operator[](std::size_t index) const {
        return index < values_.size() ? std::string_view(values_[index]) : std::string_view();
    }
    // Arguments from `first` on, joined with tabs: free text may hold tabs.
    std::string rest(std::size_t first) const;

private:
    std::vector<std::string> values_;
};

struct CommandArgumentCodec {
    // `text` is everything after the line's first tab.
    static std::variant<CommandArguments, Error> decode(std::string_view text);
    static std::string encode(std::string_view text);
};

Error fail(std::string code, std::string message = {});
Error missing(std::string_view word);
Error notANumber(std::string_view word);
// A number given that the field cannot hold (1e308 for a float).
Error outOfRange(std::string_view word);
// A number refused for `fault` (not none): out of range, or not a number.
Error numberRefusal(std::string_view word, NumberFault fault);
// The same for an argument with a form of its own (a shape, a point): out
// of range, or `formReason` for text of the wrong form.
Error numberRefusal(std::string_view word, NumberFault fault, std::string_view formReason);
Error badIds(std::string_view word);
// The tool parsers' refusals: the word, then ": " and the reason, or
// ": missing " and what is missing.
Error badArgument(std::string_view word, std::string_view reason);
Error missing(std::string_view word, std::string_view what);

inline constexpr std::string_view kBadArgument = "error:bad_argument";
inline constexpr std::string_view kMissingArgument = "error:missing_argument";
inline constexpr std::string_view kUnknownCommand = "error:unknown_command";

inline constexpr std::string_view kOneLineMessage =
    "A command is one line: write a line break in an argument as \\n (a tab as \\t, a backslash as \\\\)";

inline constexpr std::string_view kNulMessage =
    "An argument holds a NUL byte: a command's arguments are text";

}  // namespace qor_editor::commands
