/*
 * Turns one command word and its arguments into a TriggerEdit record, or into an Error value that
 * says why not. parse finds the word in kWords, has collect cut the arguments to the number that
 * row takes, and calls the row's handler with a fresh Context. Handlers refuse absent arguments
 * first, then read the others through the path, line and expression parsers, and build the record
 * only when all of that has worked. No trigger set is touched here, so a record is well formed but
 * may still be refused when it is applied.
 */
#include "core/triggers/trigger_command_parser.h"

#include <array>
#include <utility>

#include "core/qsl/error.h"
#include "core/qsl/parser.h"
#include "core/triggers/line_parser.h"
#include "core/triggers/path_parser.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;
using Parsed = std::variant<TriggerEdit, Error>;

// The dot belongs to the prefix, so "triggers" alone or a word like "triggersets" does not match.
constexpr std::string_view kWordPrefix = "triggers.";

// The arguments one command takes: the last is the rest of the line.
struct TriggerArguments {
    // collect writes here without a bounds check, so no row of kWords may ask for more than five
    // arguments; the largest count now is four, for triggers.variable.set.
    std::array<std::string, 5> texts;
    // How many arguments were really given, capped at what the command takes. It is kept apart
    // from the texts so that a handler can tell an absent argument from one given as empty.
    std::size_t count = 0;

    // The view points into texts and lives no longer than this object, which is why handlers copy
    // names into strings of their own. An absent argument reads as empty instead of failing.
    std::string_view at(std::size_t i) const {
        return i < count ? std::string_view(texts[i]) : std::string_view();
    }
    bool filled(std::size_t i) const { return i < count && !texts[i].empty(); }
};

// Takes at most n arguments and copies them. Fewer than n is no error here: count records the
// shortfall and each handler decides whether it matters.
TriggerArguments collect(const CommandArguments& arguments, std::size_t n) {
    TriggerArguments taken;
    const std::size_t given = arguments.size() < n ? arguments.size() : n;
    for (std::size_t i = 0; i < given; ++i) {
        // Only the argument in the command's final position is read with rest. With n = 3,
        // arguments 0 and 1 are taken singly and the third is rest(2); if just two are given, both
        // are taken singly and count is 2.
        taken.texts[i] = i + 1 < n ? std::string(arguments[i]) : arguments.rest(i);
    }
    taken.count = given;
    return taken;
}

// For showing text in refusals only: quotes inside the text are not escaped, so the result is not
// meant to be parsed again.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// Carries a syntax error over into a command error. The label goes in front of the full
// description, as in "The line: ...", while applyMessage keeps the bare message without the label.
// The span is copied unchanged, so it still counts from the start of the one argument that was
// parsed.
Error textFailure(std::string_view label, const qsl::Error& error) {
    Error refusal =
        commands::fail(std::string(commands::kBadArgument), std::string(label) + ": " + error.describe());
    refusal.span = error.span;
    refusal.applyMessage = error.message;
    return refusal;
}

Error linePathRefusal(std::string_view word, std::string_view path) {
    return commands::badArgument(
        word, "not a line path: " + quoted(path) + " (" + std::string(kLinePathExamples) + ")");
}

Error argumentPathRefusal(std::string_view word, std::string_view path) {
    return commands::badArgument(
        word, "not an argument path: " + quoted(path) + " (" + std::string(kArgumentPathExamples) + ")");
}

// Everything one parse needs; made afresh by every call so the parser holds
// no state between commands.
struct Context {
    // Borrowed from the caller of parse and used in refusals; a Context must not outlive that
    // call.
    std::string_view word;
    qsl::Parser texts;
    LineParser lines;
    PathParser paths;

    Error missing() const { return commands::missing(word); }
    Error bad(std::string_view reason) const { return commands::badArgument(word, reason); }

    // An expression, or the refusal framed with `label`.
    std::variant<qsl::Spanned<qsl::Expression>, Error> expression(std::string_view label,
                                                                  std::string_view text) const {
        // The result holds either the parsed tree as its first alternative or a qsl::Error. The
        // error is tested first, because std::get<0> throws when the other alternative is held.
        auto parsed = texts.parseExpression(text);
        if (auto* error = std::get_if<qsl::Error>(&parsed)) {
            return textFailure(label, *error);
        }
        return std::move(std::get<0>(parsed));
    }

    // A variable reference with or without keys. Whether it names a
    // predefined variable is the editor's rule.
    std::variant<qsl::Spanned<qsl::VariableReference>, Error> reference(std::string_view text) const {
        // There is no separate parse for references: the text is read as a whole expression and
        // accepted only if its top node is a variable reference. A literal or a call therefore
        // parses well and is still refused below.
        auto parsed = texts.parseExpression(text);
        if (auto* error = std::get_if<qsl::Error>(&parsed)) {
            return textFailure(word, *error);
        }
        auto& spanned = std::get<0>(parsed);
        auto* variable = std::get_if<qsl::VariableReference>(&spanned.node);
        if (variable == nullptr) {
            return bad("not a predefined variable: " + quoted(text));
        }
        // The reference is moved out of the parsed expression, which dies with this call. Since
        // the reference was the entire expression, the expression's span fits it as it is.
        return qsl::Spanned<qsl::VariableReference>{spanned.span, std::move(*variable)};
    }
};

using Handler = Parsed (*)(const Context&, const TriggerArguments&);

// One row of the dispatch table. The count steers collect, so it has to agree with the positions
// the handler reads: if it were too small, the handler would find its later arguments absent and
// refuse every command.
struct CommandWord {
    std::string_view word;
    std::size_t arguments;  // the last one is the rest of the line
    Handler handler;
};

// Both of the first two arguments given and non-empty.
bool bothNamed(const TriggerArguments& a) {
    return a.filled(0) && a.filled(1);
}

// The pattern of the handlers that take one name: an absent name and an empty one get the same
// refusal.
Parsed addCategory(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    return AddTriggerCategory{std::string(a.at(0))};
}

Parsed renameCategory(const Context& c, const TriggerArguments& a) {
    if (!bothNamed(a)) {
        return c.missing();
    }
    return RenameTriggerCategory{std::string(a.at(0)), std::string(a.at(1))};
}

Parsed deleteCategory(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    return DeleteTriggerCategory{std::string(a.at(0))};
}

Parsed addTrigger(const Context& c, const TriggerArguments& a) {
    // Only the trigger's name must be non-empty. The category in front of it may be empty, which
    // stands for no category, but it still has to be given to hold its position.
    if (a.count < 2 || !a.filled(1)) {
        return c.missing();
    }
    return AddTrigger{std::string(a.at(0)), std::string(a.at(1))};
}

Parsed renameTrigger(const Context& c, const TriggerArguments& a) {
    if (!bothNamed(a)) {
        return c.missing();
    }
    return RenameTrigger{std::string(a.at(0)), std::string(a.at(1))};
}

Parsed deleteTrigger(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    return DeleteTrigger{std::string(a.at(0))};
}

Parsed moveTrigger(const Context& c, const TriggerArguments& a) {
    // The count is tested as well as the name, because the category in the middle may be empty;
    // filled would wrongly refuse a move to no category.
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    const auto index = TriggerCommandParser::parseIndex(a.at(2));
    if (!index) {
        return c.bad("the index is a whole number");
    }
    return MoveTrigger{std::string(a.at(0)), std::string(a.at(1)), *index};
}

// Both flags are always needed, as the record sets them together; there is no form that changes
// one and keeps the other.
Parsed setFlags(const Context& c, const TriggerArguments& a) {
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    const auto enabled = TriggerCommandParser::parseFlag(a.at(1));
    const auto initiallyOn = TriggerCommandParser::parseFlag(a.at(2));
    if (!enabled || !initiallyOn) {
        return c.bad("the flags are 0 or 1");
    }
    return SetTriggerFlags{std::string(a.at(0)), *enabled, *initiallyOn};
}

Parsed setComment(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    // The text may be left out: at(1) is then empty, splitLines gives no lines, and the record
    // means that the comment is removed.
    return SetTriggerComment{std::string(a.at(0)), TriggerCommandParser::splitLines(a.at(1))};
}

Parsed setText(const Context& c, const TriggerArguments& a) {
    if (a.count < 2 || !a.filled(0)) {
        return c.missing();
    }
    // An empty text is not treated as missing; it goes to the parser, which judges it. The name
    // argument says which trigger is meant, and any name inside the text travels separately within
    // the parsed tree.
    auto parsed = c.texts.parseTrigger(a.at(1));
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        return textFailure("The text", *error);
    }
    return SetTriggerText{std::string(a.at(0)), std::move(std::get<0>(parsed).node)};
}

Parsed setRunOrder(const Context& c, const TriggerArguments& a) {
    if (a.count < 2 || !a.filled(0)) {
        return c.missing();
    }
    const auto position = TriggerCommandParser::parseIndex(a.at(1));
    if (!position) {
        return c.bad("the position is a whole number (0 runs first)");
    }
    return SetTriggerRunOrder{std::string(a.at(0)), *position};
}

// The whole command line after the word is the text of the set, so there is no name to check, and
// an empty text counts as missing.
Parsed setAllText(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    auto parsed = c.texts.parseTriggerMap(a.at(0));
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        return textFailure("The text", *error);
    }
    return SetTriggerSetText{std::move(std::get<0>(parsed).node)};
}

// The trigger, a line path and a line read in the path's section.
template <class Record>
Parsed putLine(const Context& c, const TriggerArguments& a) {
    // An empty third argument passes this test on purpose and is left to the line parser to judge.
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    auto path = c.paths.parseLinePath(a.at(1));
    if (!path) {
        return linePathRefusal(c.word, a.at(1));
    }
    // The path has to be read before the line, since its section decides how the line is parsed.
    // The same text may be valid for one section and refused for another.
    auto line = c.lines.parse(path->section, a.at(2));
    if (auto* error = std::get_if<qsl::Error>(&line)) {
        return textFailure("The line", *error);
    }
    // Works for any record laid out as trigger, path and line in that order, because the braces
    // fill the members by position.
    return Record{std::string(a.at(0)), std::move(*path), std::move(std::get<TriggerLine>(line))};
}

Parsed moveLine(const Context& c, const TriggerArguments& a) {
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    auto from = c.paths.parseLinePath(a.at(1));
    if (!from) {
        return linePathRefusal(c.word, a.at(1));
    }
    // Both paths are taken as written, each in terms of the trigger before the move. Shifting the
    // target for the line that is taken out is left to the editor, which is why equal or nested
    // paths are not refused here.
    auto to = c.paths.parseLinePath(a.at(2));
    if (!to) {
        return linePathRefusal(c.word, a.at(2));
    }
    return MoveTriggerLine{std::string(a.at(0)), std::move(*from), std::move(*to)};
}

Parsed deleteLine(const Context& c, const TriggerArguments& a) {
    if (a.count < 2 || !a.filled(0)) {
        return c.missing();
    }
    auto path = c.paths.parseLinePath(a.at(1));
    if (!path) {
        return linePathRefusal(c.word, a.at(1));
    }
    return DeleteTriggerLine{std::string(a.at(0)), std::move(*path)};
}

Parsed enableLine(const Context& c, const TriggerArguments& a) {
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    auto path = c.paths.parseLinePath(a.at(1));
    if (!path) {
        return linePathRefusal(c.word, a.at(1));
    }
    const auto on = TriggerCommandParser::parseFlag(a.at(2));
    if (!on) {
        return c.bad("on is 0 or 1");
    }
    return EnableTriggerLine{std::string(a.at(0)), std::move(*path), *on};
}

Parsed setArgument(const Context& c, const TriggerArguments& a) {
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    // An argument path has its own grammar and goes deeper than a line path, down to one value
    // within a line, so it also gets its own refusal with matching examples.
    auto path = c.paths.parseArgumentPath(a.at(1));
    if (!path) {
        return argumentPathRefusal(c.word, a.at(1));
    }
    auto value = c.expression("The argument", a.at(2));
    if (auto* error = std::get_if<Error>(&value)) {
        // The error lives inside the local variant, so it is moved out into the result rather than
        // copied.
        return std::move(*error);
    }
    return SetTriggerArgument{std::string(a.at(0)), std::move(*path),
                              std::move(std::get<qsl::Spanned<qsl::Expression>>(value))};
}

// The type word and initial value from argument `first` on.
template <class Record>
Parsed variable(const Context& c, const TriggerArguments& a, Record record, std::size_t first) {
    // Shared by adding and changing a variable. The caller must have checked that arguments first
    // and first + 1 were given and must have filled in the names; this part sets only type and
    // initialValue. The type is read first, so a command with both a bad type and a bad value is
    // refused for its type.
    const auto type = qsl::valueTypeFromName(a.at(first));
    if (!type) {
        return c.bad("not a type: " + quoted(a.at(first)));
    }
    auto value = c.expression("The initial value", a.at(first + 1));
    if (auto* error = std::get_if<Error>(&value)) {
        return std::move(*error);
    }
    record.type = *type;
    record.initialValue = std::move(std::get<qsl::Spanned<qsl::Expression>>(value));
    return record;
}

Parsed addVariable(const Context& c, const TriggerArguments& a) {
    if (a.count < 3 || !a.filled(0)) {
        return c.missing();
    }
    AddTriggerVariable record;
    record.name = std::string(a.at(0));
    // The name is argument 0, so the type is argument 1 and the initial value argument 2.
    return variable(c, a, std::move(record), 1);
}

Parsed setVariable(const Context& c, const TriggerArguments& a) {
    // Needs all four: the old name, the new name, the type and the value. To keep the name, the
    // caller gives it twice.
    if (a.count < 4 || !bothNamed(a)) {
        return c.missing();
    }
    SetTriggerVariable record;
    record.name = std::string(a.at(0));
    record.newName = std::string(a.at(1));
    return variable(c, a, std::move(record), 2);
}

Parsed deleteVariable(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    return DeleteTriggerVariable{std::string(a.at(0))};
}

Parsed setInitial(const Context& c, const TriggerArguments& a) {
    if (!bothNamed(a)) {
        return c.missing();
    }
    // The target is parsed before the value, so when both are bad the refusal is about the target.
    auto reference = c.reference(a.at(0));
    if (auto* error = std::get_if<Error>(&reference)) {
        return std::move(*error);
    }
    auto value = c.expression("The value", a.at(1));
    if (auto* error = std::get_if<Error>(&value)) {
        return std::move(*error);
    }
    return SetPredefinedInitial{std::move(std::get<qsl::Spanned<qsl::VariableReference>>(reference)),
                                std::move(std::get<qsl::Spanned<qsl::Expression>>(value))};
}

Parsed clearInitial(const Context& c, const TriggerArguments& a) {
    if (!a.filled(0)) {
        return c.missing();
    }
    auto reference = c.reference(a.at(0));
    if (auto* error = std::get_if<Error>(&reference)) {
        return std::move(*error);
    }
    return ClearPredefinedInitial{std::move(std::get<qsl::Spanned<qsl::VariableReference>>(reference))};
}

// In the order of the TriggerEdit alternatives.
constexpr std::array<CommandWord, 23> kWords = {{
    {"triggers.category.add", 1, addCategory},
    {"triggers.category.rename", 2, renameCategory},
    {"triggers.category.delete", 1, deleteCategory},
    {"triggers.add", 2, addTrigger},
    {"triggers.rename", 2, renameTrigger},
    {"triggers.delete", 1, deleteTrigger},
    {"triggers.move", 3, moveTrigger},
    {"triggers.flags", 3, setFlags},
    {"triggers.comment", 2, setComment},
    {"triggers.set_text", 2, setText},
    {"triggers.run_order", 2, setRunOrder},
    {"triggers.set_all_text", 1, setAllText},
    {"triggers.line.add", 3, putLine<AddTriggerLine>},
    {"triggers.line.set", 3, putLine<SetTriggerLine>},
    {"triggers.line.move", 3, moveLine},
    {"triggers.line.delete", 2, deleteLine},
    {"triggers.line.enable", 3, enableLine},
    {"triggers.arg.set", 3, setArgument},
    {"triggers.variable.add", 3, addVariable},
    {"triggers.variable.set", 4, setVariable},
    {"triggers.variable.delete", 1, deleteVariable},
    {"triggers.initial.set", 2, setInitial},
    {"triggers.initial.clear", 1, clearInitial},
}};

}  // namespace

// True says only that the word belongs to this family. A word such as "triggers.nothing" passes
// here and is then refused by parse as unknown.
bool TriggerCommandParser::handles(std::string_view word) {
    return word.size() > kWordPrefix.size() - 1 && word.substr(0, kWordPrefix.size()) == kWordPrefix;
}

std::variant<TriggerEdit, commands::Error> TriggerCommandParser::parse(
    std::string_view word, const CommandArguments& arguments) const {
    // A linear scan is enough for a table this small. The word must match an entry in full, so
    // "triggers.line" does not select any of the line commands.
    for (const CommandWord& entry : kWords) {
        if (entry.word.size() != word.size() || entry.word != word) {
            continue;
        }
        const Context context{word, qsl::Parser(functions_), LineParser(functions_), PathParser()};
        // The collected arguments are a temporary that lives until the handler has returned, so
        // the views handed out by at stay valid throughout the handler.
        return entry.handler(context, collect(arguments, entry.arguments));
    }
    return commands::fail(std::string(commands::kUnknownCommand));
}

std::optional<uint64_t> TriggerCommandParser::parseIndex(std::string_view text) {
    // The limit of nine digits keeps the value at 999999999 or less, so the sum below cannot
    // overflow. It counts leading zeros too: "0000000001" has ten digits and is refused.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    uint64_t value = 0;
    // Signs, spaces and decimal points all end in a refusal, so "-1", "+1" and "1 " are not
    // numbers here.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// Case counts, so "True" is refused, as is an empty text. Nothing is returned for those, which is
// different from returning false.
std::optional<bool> TriggerCommandParser::parseFlag(std::string_view text) {
    if (text == "1" || text == "true") {
        return true;
    }
    if (text == "0" || text == "false") {
        return false;
    }
    return std::nullopt;
}

std::vector<std::string> TriggerCommandParser::splitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) {
        return lines;
    }
    // Each round cuts one piece, and the loop ends after the piece that has no line feed behind
    // it. A closing line feed thus yields a final empty line: "a\r\nb\n" gives "a", "b" and "".
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view piece =
            text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        if (!piece.empty() && piece.back() == '\r') {
            piece.remove_suffix(1);
        }
        lines.emplace_back(piece);
        if (feed == std::string_view::npos) {
            break;
        }
        // May equal the text's length after a closing line feed; substr allows that position and
        // gives an empty piece.
        start = feed + 1;
    }
    return lines;
}

}  // namespace qor_editor
