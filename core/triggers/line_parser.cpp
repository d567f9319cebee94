/*
 * Parses one typed line by wrapping it in a minimal trigger and lifting the resulting node out of
 * the parsed tree. While wrapping, parse notes which line of the synthetic text holds the typed
 * one, so that an error position can be mapped back. After a successful parse the section's list
 * must hold exactly one entry, and an if-block must have empty branches.
 */
#include "core/triggers/line_parser.h"

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/qsl/parser.h"

namespace qor_editor {

namespace {

// Must equal the number of spaces wrapLine puts before the typed text, since error columns are
// moved back by this amount.
constexpr uint32_t indentWidth = 4;

uint32_t byteLength(std::string_view text) {
    // Columns are 32-bit; a longer line cannot be addressed anyway.
    return text.size() > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(text.size());
}

qsl::Error oneLineError(std::string_view text) {
    return qsl::Error{
        .kind = qsl::ErrorKind::syntax,
        .span = qsl::SourceSpan{.line = 1, .column = 1, .length = byteLength(text)},
        .message = "one line: a single event, condition or action",
        .trigger = std::nullopt,
    };
}

uint32_t lineFeeds(const std::string& text) {
    uint32_t count = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++count;
        }
    }
    return count;
}

// Returns the number of the line the typed text stands on.
uint32_t wrapLine(std::string& out, TriggerSection section, std::string_view text) {
    const uint32_t line = lineFeeds(out) + 1;
    out += "    ";
    out += text;
    // An if-header typed without braces becomes an if-block with empty branches.
    if (section == TriggerSection::actions && text.size() >= 3 && text.substr(0, 3) == "if " &&
        text.find('{') == std::string_view::npos) {
        // Added behind the typed text, so neither its line nor its columns shift. "if a" is parsed
        // as "if a {" with the closing brace on the next line.
        out += " {\n    }";
    }
    out += '\n';
    return line;
}

template <class Entry>
std::variant<TriggerLine, qsl::Error> eventOrConditionLine(qsl::TreeList<Entry>& entries,
                                                           std::string_view text) {
    // Guards the access to entry 0 below and refuses a text that yields no entry or several.
    if (entries.size() != 1) {
        return oneLineError(text);
    }
    if (auto* comment = std::get_if<qsl::Spanned<qsl::Comment>>(&entries[0])) {
        // The alternatives of TriggerLine are chosen by position: 0 event, 1 condition, 2 action,
        // 3 comment. These numbers must follow any change to the order of that variant.
        return TriggerLine(std::in_place_index<3>, std::move(comment->node));
    }
    auto& node = std::get<0>(entries[0]).node;
    if constexpr (std::is_same_v<std::decay_t<decltype(node)>, qsl::Event>) {
        return TriggerLine(std::in_place_index<0>, std::move(node));
    } else {
        return TriggerLine(std::in_place_index<1>, std::move(node));
    }
}

std::variant<TriggerLine, qsl::Error> actionLine(qsl::TreeList<qsl::Spanned<qsl::Action>>& actions,
                                                 std::string_view text) {
    if (actions.size() != 1) {
        return oneLineError(text);
    }
    qsl::Action& action = actions[0].node;
    // In an action list a comment is itself a kind of action; it is unwrapped here so that a
    // comment line has the same form in each section.
    if (auto* comment = std::get_if<qsl::Comment>(&action)) {
        return TriggerLine(std::in_place_index<3>, std::move(*comment));
    }
    if (const auto* decision = std::get_if<qsl::IfThenElse>(&action)) {
        // A line stands for the header alone, so actions typed inside the braces are refused
        // rather than dropped. Typed braces with nothing between them are accepted.
        if (!decision->thenActions.empty() || !decision->elseActions.empty()) {
            return oneLineError(text);
        }
    }
    return TriggerLine(std::in_place_index<2>, std::move(action));
}

}  // namespace

std::variant<TriggerLine, qsl::Error> LineParser::parse(TriggerSection section, std::string_view text) const {
    // A line break would spread the typed text over several synthetic lines, and the single
    // typedLine could no longer map errors back.
    if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) {
        return oneLineError(text);
    }

    std::string synthetic = "trigger \"line\" {\n  events {\n";
    uint32_t typedLine = 0;
    if (section == TriggerSection::events) {
        typedLine = wrapLine(synthetic, section, text);
    }
    synthetic += "  }\n";
    if (section == TriggerSection::conditions) {
        synthetic += "  conditions {\n";
        typedLine = wrapLine(synthetic, section, text);
        synthetic += "  }\n";
    }
    synthetic += "  actions {\n";
    if (section == TriggerSection::actions) {
        typedLine = wrapLine(synthetic, section, text);
    }
    synthetic += "  }\n}\n";

    auto parsed = qsl::Parser(functions_).parseTrigger(synthetic);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        qsl::Error moved = std::move(*error);
        // An error at column 9 of the wrapped line is column 5 of the typed text. Columns 1 to 4
        // lie in the indent and have no counterpart there.
        if (moved.span.line == typedLine && moved.span.column > indentWidth) {
            moved.span.column -= indentWidth;
        } else {
            // The parser only noticed after the typed text: point just past it.
            moved.span.column = byteLength(text) == UINT32_MAX ? UINT32_MAX : byteLength(text) + 1;
            // The error now marks a position, not a stretch of text: for 10 typed bytes it is
            // column 11 with length 0.
            moved.span.length = 0;
        }
        moved.span.line = 1;
        return moved;
    }

    qsl::Trigger& trigger = std::get<0>(parsed).node;
    switch (section) {
        case TriggerSection::events:
            return eventOrConditionLine(trigger.events, text);
        case TriggerSection::conditions:
            return eventOrConditionLine(trigger.conditions, text);
        case TriggerSection::actions:
            return actionLine(trigger.actions, text);
    }
    // Reached only when section holds a value outside its three enumerators.
    return oneLineError(text);
}

}  // namespace qor_editor
