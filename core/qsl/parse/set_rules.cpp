// The set rule and the three top-level declarations.

#include <utility>

#include "core/qsl/error.h"
#include "core/qsl/parse/recursive_descent.h"

namespace qsl {
namespace {

// Comments read before a declaration belong to that declaration's group.
template <class Entry>
void movePending(std::vector<Spanned<Comment>>& pending, TreeList<Entry>& group) {
    // The comments are moved, not copied, and keep their order. The clear afterwards keeps the
    // emptied ones from being added again to the next group.
    for (Spanned<Comment>& comment : pending) {
        group.emplace_back(std::move(comment));
    }
    pending.clear();
}

// A big set's trigger list is reserved once, from the source bytes the first
// entries took, instead of growing by doubling: every growth moved the whole
// list into memory the system had to fault in anew. The average is floored,
// so a run of tiny first entries cannot reserve far beyond what the text can
// hold; a set that needs more grows from there as before.
constexpr std::size_t sampledTriggerEntries = 64;
constexpr std::size_t smallestSampledEntry = 64;

// Estimates the final list length from the average entry size, plus an eighth to spare. With 64
// entries in 12800 bytes the average is 200; 200000 bytes left then give 64 + 1000 + 125 = 1189.
// An average of 10 would be raised to 64 first. The entry count must not be zero, which the caller
// ensures by sampling only after enough entries.
std::size_t expectedTriggerEntries(std::size_t entries, std::size_t consumed, std::size_t remaining) {
    std::size_t average = consumed / entries;
    if (average < smallestSampledEntry) {
        average = smallestSampledEntry;
    }
    return entries + remaining / average + remaining / average / 8;
}

}  // namespace

// Reads the header, then one entry per pass until the end of the text. The kinds may be mixed
// freely in the text: each goes to its own list, which keeps the order within a kind but not the
// order between kinds.
Spanned<TriggerMap> RecursiveDescent::wholeTriggerMap() {
    skipBlankLines();
    const Position start = mark();
    keyword("qsl");
    if (current_.kind != TokenKind::integer) {
        unexpected("the format version");
    }
    if (current_.value != static_cast<uint64_t>(supportedFormatVersion)) {
        failParse(ErrorKind::unsupported_version, current_.line, current_.column,
                  "format version " + std::string(current_.lexeme) + " is not supported (this build reads " +
                      std::to_string(supportedFormatVersion) + ")");
    }
    skip();
    // The span is taken here, before endOfStatement consumes more, so it covers just the header:
    // "qsl 1" at column 1 has length 5.
    Spanned<TriggerMap> result{spanFrom(start), TriggerMap{}};
    TriggerMap& set = result.node;
    set.formatVersion = supportedFormatVersion;
    // The result can be ignored because the loop below does not care whether the next declaration
    // starts on a new line or follows a semicolon.
    endOfStatement();

    std::vector<Spanned<Comment>> pending;
    std::size_t firstTrigger = 0;
    bool reserved = false;
    for (;;) {
        if (current_.kind == TokenKind::newline) {
            skip();
        } else if (current_.kind == TokenKind::comment) {
            // The comment waits in pending, since the group it belongs to is known only when the
            // next declaration or the end of the text is reached.
            pending.push_back(comment());
            endOfLine();
        } else if (isWord("category")) {
            movePending(pending, set.categories);
            set.categories.emplace_back(category());
            endOfStatement();
        } else if (isWord("variable")) {
            movePending(pending, set.variables);
            set.variables.emplace_back(variableDeclaration());
            endOfStatement();
        } else if (isWord("initial")) {
            movePending(pending, set.initialValues);
            set.initialValues.emplace_back(predefinedInitialValue());
            endOfStatement();
        } else if (isWord("trigger")) {
            // The list is empty only at the first trigger, as comments are moved in together with
            // a trigger. Both this position and the later one are read with one token of
            // look-ahead taken, so their difference measures the entries between them.
            if (set.triggers.empty()) {
                firstTrigger = lexer_.position();
            }
            movePending(pending, set.triggers);
            set.triggers.emplace_back(trigger());
            endOfStatement();
            // Waiting comments can add several entries in one pass, so the size may jump from 63
            // to 66; a test for equality could miss the mark. The flag keeps the estimate to a
            // single reservation.
            if (!reserved && set.triggers.size() >= sampledTriggerEntries) {
                reserved = true;
                const std::size_t at = lexer_.position();
                set.triggers.reserve(
                    expectedTriggerEntries(set.triggers.size(), at - firstTrigger, lexer_.size() - at));
            }
        } else if (current_.kind == TokenKind::endOfText) {
            // Comments still waiting have no declaration after them and would be lost without this
            // move.
            movePending(pending, set.triggers);
            return result;
        } else {
            unexpected("category, variable, initial or trigger");
        }
    }
}

Spanned<Category> RecursiveDescent::category() {
    // The caller has already recognised the keyword, so it is skipped unchecked; the position is
    // marked first so that the span includes it.
    const Position start = mark();
    skip();
    Token name = expect(TokenKind::text, "the category's name in quotes");
    return Spanned<Category>{spanFrom(start), Category{std::move(name.text)}};
}

Spanned<Variable> RecursiveDescent::variableDeclaration() {
    const Position start = mark();
    skip();
    if (current_.kind != TokenKind::name) {
        unexpected("a type");
    }
    const std::optional<ValueType> type = valueTypeFromName(current_.lexeme);
    // The type is checked before it is skipped, so the error points at the type word and can quote
    // it.
    if (!type) {
        failParse(ErrorKind::unknown_type, current_.line, current_.column,
                  "unknown type '" + std::string(current_.lexeme) + "'");
    }
    skip();
    const Word name = variableName("the variable's name");
    // Without this test a bracket would be reported merely as a missing '='. The separate error
    // kind tells an array apart from a slip in the syntax.
    if (current_.kind == TokenKind::leftBracket) {
        failParse(ErrorKind::not_in_format_version, current_.line, current_.column,
                  "arrays are not in format version " + std::to_string(supportedFormatVersion));
    }
    require(TokenKind::assign, "'='");
    Spanned<Expression> value = expression();
    // The name was only a view into the text until now; the tree gets its own copy. The span is
    // taken after the value is parsed, so it reaches to the value's end.
    return Spanned<Variable>{spanFrom(start), Variable{std::string(name.lexeme), *type, std::move(value)}};
}

Spanned<PredefinedInitialValue> RecursiveDescent::predefinedInitialValue() {
    const Position start = mark();
    skip();
    // The reference has a span of its own that starts at the name, not at the keyword. The
    // position is marked now because the name is already consumed when variableReference runs.
    const Position nameStart = mark();
    const Word name = variableName("a predefined variable");
    Spanned<VariableReference> variable = variableReference(name.lexeme, nameStart);
    require(TokenKind::assign, "'='");
    Spanned<Expression> value = expression();
    return Spanned<PredefinedInitialValue>{spanFrom(start),
                                           PredefinedInitialValue{std::move(variable), std::move(value)}};
}

}  // namespace qsl
