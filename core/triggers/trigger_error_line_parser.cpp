/*
 * Turns one TRIGGER_ERROR text line into a PlayTriggerError, or into a refusal that says what is
 * wrong. After the prefix, parse walks over name=value fields separated by spaces, with a
 * string_view that shrinks from the front as text is consumed. Values are either quoted, with
 * escapes undone by quotedText, or run up to the next space. Known fields may come in any order
 * but exactly once, and the line is accepted only when all of them were seen.
 */
#include "core/triggers/trigger_error_line_parser.h"

#include <array>
#include <charconv>

#include "core/mapfile/qormap/utf8.h"

namespace qor_editor {

namespace {

constexpr std::string_view kPrefix = "TRIGGER_ERROR ";

// The fields a run error needs, in the order a missing one is told.
enum Field : std::size_t {
    // The values serve as indexes into kFieldNames and into the seen flags, so both lists must
    // keep the same order, with fieldCount last.
    frameField,
    triggerField,
    pathField,
    lineField,
    columnField,
    lengthField,
    kindField,
    messageField,
    fieldCount
};
constexpr std::array<std::string_view, fieldCount> kFieldNames = {"frame",  "trigger", "path", "line",
                                                                  "column", "length",  "kind", "message"};

std::optional<std::size_t> fieldOf(std::string_view name) {
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
        if (kFieldNames[i] == name) {
            return i;
        }
    }
    return std::nullopt;
}

TriggerErrorLineRefusal refusal(std::string reason) {
    return TriggerErrorLineRefusal{std::move(reason)};
}

}  // namespace

// Expects rest to start just after the opening quote. On success rest starts just after the
// closing one; on failure it is left as it was.
std::optional<std::string> TriggerErrorLineParser::quotedText(std::string_view& rest) const {
    std::string text;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            rest.remove_prefix(i + 1);
            return text;
        }
        if (c == '\\') {
            if (i + 1 >= rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) {
                return std::nullopt;
            }
            text += rest[++i];
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

std::optional<qsl::RuntimeErrorKind> TriggerErrorLineParser::runtimeErrorKind(std::string_view text) const {
    return qsl::runtimeErrorKindFromName(text);
}

std::optional<uint32_t> TriggerErrorLineParser::number(std::string_view text) const {
    if (text.empty()) {
        return std::nullopt;
    }
    // Digits only, so a sign, a space or a decimal point is refused before conversion.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches values that do not fit 32 bits: 4294967295 is accepted, 4294967296 is not.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

TriggerErrorLineResult TriggerErrorLineParser::parse(std::string_view line) const {
    // Lets a line with a Windows line ending parse like any other; otherwise the \r would stick to
    // the last value.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // The line must have at least the 14 bytes of the prefix. The prefix alone gets past this and
    // is refused at the end for its missing fields.
    if (line.size() <= 13 || line.substr(0, kPrefix.size()) != kPrefix) {
        return refusal("not a TRIGGER_ERROR line");
    }
    std::string_view rest = line.substr(kPrefix.size());
    std::array<bool, fieldCount> seen{};
    PlayTriggerError error;

    while (true) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const std::size_t equals = rest.find('=');
        // A space before the '=' means a stray word stands in front of the field, as in "abc
        // line=3", where the name would come out as "abc line".
        if (equals == std::string_view::npos || equals == 0 ||
            rest.substr(0, equals).find(' ') != std::string_view::npos) {
            return refusal("a field without a name and '='");
        }
        const std::string name(rest.substr(0, equals));
        rest.remove_prefix(equals + 1);

        std::string value;
        const bool quoted = !rest.empty() && rest.front() == '"';
        if (quoted) {
            rest.remove_prefix(1);
            std::optional<std::string> text = quotedText(rest);
            if (!text) {
                return refusal("the text of " + name + " is not closed or has a bad escape");
            }
            if (!qor_map::isValidUtf8WithoutZero(*text)) {
                return refusal("the text of " + name + " is not UTF-8");
            }
            // Two fields may not touch: a closing quote has to be followed by a space or the end
            // of the line.
            if (!rest.empty() && rest.front() != ' ') {
                return refusal("no space after the text of " + name);
            }
            value = std::move(*text);
        } else {
            // Without a further space the value is the rest of the line. It may be empty, as in
            // "path= line=3".
            const std::size_t space = rest.find(' ');
            value = std::string(rest.substr(0, space));
            rest.remove_prefix(space == std::string_view::npos ? rest.size() : space);
        }

        const std::optional<std::size_t> field = fieldOf(name);
        // An unknown field is skipped only after its value was consumed, so extra fields do no
        // harm but must still be well formed.
        if (!field) {
            continue;
        }
        if (seen[*field]) {
            return refusal("the field " + name + " twice");
        }
        seen[*field] = true;
        // Free text has to be quoted because it may contain spaces; the other known fields must be
        // bare.
        const bool wantsQuotes = *field == triggerField || *field == messageField;
        if (wantsQuotes && !quoted) {
            return refusal("the field " + name + " is not a quoted text");
        }
        if (!wantsQuotes && quoted) {
            return refusal("the field " + name + " is quoted");
        }
        switch (*field) {
            case triggerField:
                error.trigger = std::move(value);
                break;
            case messageField:
                error.message = std::move(value);
                break;
            case pathField:
                error.path = std::move(value);
                break;
            case kindField: {
                const std::optional<qsl::RuntimeErrorKind> found = runtimeErrorKind(value);
                if (!found) {
                    return refusal("no error kind " + value);
                }
                error.kind = *found;
                break;
            }
            // Takes the four numeric fields: frame, line, column and length.
            default: {
                const std::optional<uint32_t> n = number(value);
                if (!n) {
                    return refusal("the field " + name + " is not a number");
                }
                if (*field == frameField) {
                    error.frame = *n;
                    break;
                }
                // The limit is the largest int32_t, so the cast below keeps the value. The frame
                // has left the switch by now and may use the full unsigned range.
                if (*n > 2147483647u) {
                    return refusal("the field " + name + " is too large");
                }
                const int32_t small = static_cast<int32_t>(*n);
                (*field == lineField     ? error.line
                 : *field == columnField ? error.column
                                         : error.length) = small;
                break;
            }
        }
    }

    // Goes through the fields in enum order, so with several missing the first of that order is
    // reported.
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (!seen[i]) {
            return refusal("no field " + std::string(kFieldNames[i]));
        }
    }
    return error;
}

}  // namespace qor_editor
