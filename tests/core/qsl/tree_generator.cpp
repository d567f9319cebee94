/*
 * Builds random syntax trees, and random layouts of written text, as test input. triggerMap() is
 * the top: it fills its groups through trigger(), actions(), expression(), reference() and
 * callNode(), which recurse with a shrinking depth until only leaves can be drawn. next() advances
 * the shared state_, so an added or dropped draw changes what later ones give. Nodes carry an
 * empty span, and types, argument counts and unique names are not respected.
 */
#include "tree_generator.h"

#include <climits>

#include "core/qsl/catalogue.h"

namespace qsl_test {
namespace {

using namespace qsl;

template <class T>
Spanned<T> unplacedNode(T node) {
    return Spanned<T>{SourceSpan{}, std::move(node)};
}

Spanned<Comment> unplacedComment(std::string text) {
    return unplacedNode(Comment{std::move(text)});
}

}  // namespace

// A state of 0 would stay 0 through the three shifts and return 0 for good, so it must start
// non-zero. The product is returned but not stored, and wraps modulo 2^64.
uint64_t TreeGenerator::next() {
    // xorshift64*: small, fast and the same everywhere
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ULL;
}

// Joins up to seven pieces. They include quotes, backslashes, "//", braces and multi-byte
// characters, which could be taken for syntax, but no line break: comments end with their line,
// and relayout() splits at line breaks.
std::string TreeGenerator::text() {
    static const char* const pieces[] = {
        "a", "Z",  "7", " ",    "\t", "\"", "\\", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        "{", "//", "'", "\\\"", "_"};
    std::string out;
    const uint64_t count = below(8);
    for (uint64_t i = 0; i < count; ++i) {
        out += pieces[below(std::size(pieces))];
    }
    return out;
}

std::string TreeGenerator::commentText() {
    if (chance(15)) {
        return "";
    }
    // Reading strips one blank after the slashes, so a text with its own leading blank checks that
    // just one goes: "  spaced" is written as "//   spaced".
    std::string out = chance(20) ? " " : "";
    return out + text();
}

std::string TreeGenerator::variableName() {
    static const char* const names[] = {"x",         "count", "_tmp",          "Flag2", "If",
                                        "trigger_1", "a_b_c", "DepositAmount", "Other", "v"};
    return names[below(std::size(names))];
}

// Depth 0 gives a plain name; above it one or two keys may follow, built one level lower.
Spanned<VariableReference> TreeGenerator::reference(int depth) {
    VariableReference reference{variableName(), {}};
    if (depth > 0 && chance(25)) {
        const uint64_t keys = 1 + below(2);
        for (uint64_t i = 0; i < keys; ++i) {
            reference.keys.push_back(unplacedNode(expression(depth - 1)));
        }
    }
    return unplacedNode(std::move(reference));
}

// Picks a function by its index in the built-in table and gives it up to three arguments, whatever
// the function takes, so the result suits reading and writing but not type checking.
Call TreeGenerator::callNode(int depth) {
    const auto functions = builtInFunctionTable().functions();
    Call call{static_cast<uint16_t>(below(functions.size())), {}};
    const uint64_t count = depth > 0 ? below(4) : 0;
    for (uint64_t i = 0; i < count; ++i) {
        call.arguments.push_back(unplacedNode(expression(depth - 1)));
    }
    return call;
}

Expression TreeGenerator::expression(int depth) {
    // At depth 0 only cases 0 to 4 can come up, and there reference() adds no keys and callNode()
    // no arguments, so the depth never goes below 0. Above it, 7, 8 and 9 fall to default, making
    // binary operations three picks in ten.
    const uint64_t pick = depth > 0 ? below(10) : below(5);
    switch (pick) {
        case 0: {
            static const int32_t edges[] = {0, 1, -1, 5, INT32_MAX, INT32_MIN, 100000, -42};
            return chance(50) ? integerLiteral(edges[below(std::size(edges))])
                              : integerLiteral(static_cast<int32_t>(static_cast<uint32_t>(next())));
        }
        case 1:
            return booleanLiteral(chance(50));
        case 2:
            return textLiteral(text());
        case 3: {
            Spanned<VariableReference> ref = reference(depth);
            // The span is dropped because an Expression has none; whoever stores it wraps it anew.
            // A member is not moved on return by itself, hence std::move.
            return std::move(ref.node);
        }
        case 4:
        case 5:
            return callNode(depth);
        case 6:
            return unaryOperation(chance(50) ? UnaryOperator::negation : UnaryOperator::logicalNot,
                                  expression(depth - 1));
        default:
            // Covers operator numbers 0 to 15, so the bound must follow BinaryOperator.
            return binaryOperation(static_cast<BinaryOperator>(below(16)), expression(depth - 1),
                                   expression(depth - 1));
    }
}

TreeList<Spanned<Action>> TreeGenerator::actions(int depth) {
    TreeList<Spanned<Action>> out;
    const uint64_t count = below(4);
    for (uint64_t i = 0; i < count; ++i) {
        // At depth 0 the if branch is out of reach, which ends the recursion. Starting from
        // actions(3), ifs nest at most three deep.
        const uint64_t pick = depth > 0 ? below(4) : below(3);
        switch (pick) {
            case 0:
                out.push_back(unplacedNode(Action{callNode(2)}));
                break;
            case 1:
                out.push_back(unplacedNode(Action{SetVariable{reference(2), unplacedNode(expression(3))}}));
                break;
            case 2:
                out.push_back(unplacedNode(Action{Comment{commentText()}}));
                break;
            default: {
                IfThenElse decision;
                decision.condition = unplacedNode(expression(3));
                decision.thenActions = actions(depth - 1);
                if (chance(50)) {
                    decision.elseActions = actions(depth - 1);
                }
                out.push_back(unplacedNode(Action{std::move(decision)}));
                break;
            }
        }
    }
    return out;
}

Trigger TreeGenerator::trigger() {
    Trigger trigger;
    trigger.name = text();
    trigger.category = chance(40) ? text() : "";
    trigger.enabled = chance(70);
    trigger.initiallyOn = chance(70);
    for (uint64_t i = below(3); i > 0; --i) {
        trigger.comments.push_back(unplacedComment(commentText()));
    }
    for (uint64_t i = below(4); i > 0; --i) {
        // A comment may come last here, unlike in the first three groups of triggerMap(), because
        // a closing brace ends the group.
        if (chance(25)) {
            trigger.events.emplace_back(unplacedComment(commentText()));
        } else {
            trigger.events.emplace_back(unplacedNode(Event{callNode(2)}));
        }
    }
    for (uint64_t i = below(4); i > 0; --i) {
        if (chance(25)) {
            trigger.conditions.emplace_back(unplacedComment(commentText()));
        } else {
            trigger.conditions.emplace_back(unplacedNode(Condition{expression(4)}));
        }
    }
    trigger.actions = actions(3);
    return trigger;
}

TriggerMap TreeGenerator::triggerMap() {
    TriggerMap set;
    // Comments inside the first three groups must be followed by an item of
    // the group: a trailing one would belong to the next group when read back.
    for (uint64_t i = below(4); i > 0; --i) {
        if (chance(30)) {
            set.categories.emplace_back(unplacedComment(commentText()));
        }
        set.categories.emplace_back(unplacedNode(Category{text()}));
    }
    for (uint64_t i = below(4); i > 0; --i) {
        if (chance(30)) {
            set.variables.emplace_back(unplacedComment(commentText()));
        }
        // Type numbers 0 to 11 cover the value types, and the initial value is drawn without
        // regard to the type.
        Variable variable{variableName(), static_cast<ValueType>(below(12)), unplacedNode(expression(3))};
        set.variables.emplace_back(unplacedNode(std::move(variable)));
    }
    for (uint64_t i = below(3); i > 0; --i) {
        if (chance(30)) {
            set.initialValues.emplace_back(unplacedComment(commentText()));
        }
        set.initialValues.emplace_back(
            unplacedNode(PredefinedInitialValue{reference(2), unplacedNode(expression(3))}));
    }
    for (uint64_t i = below(5); i > 0; --i) {
        // A trailing comment can stay in this group, since one at the end of the text is read back
        // as part of it.
        if (chance(30)) {
            set.triggers.emplace_back(unplacedComment(commentText()));
        } else {
            set.triggers.emplace_back(unplacedNode(trigger()));
        }
    }
    return set;
}

// Changes only line ends, indentation and blank lines, so the text should still read to the same
// tree, with other spans. Blanks within a line are left alone, as they may be part of a text.
std::string TreeGenerator::relayout(const std::string& canonicalText) {
    std::string out;
    if (chance(30)) {
        out += "\n \t\n";
    }
    std::size_t start = 0;
    while (start < canonicalText.size()) {
        std::size_t end = canonicalText.find('\n', start);
        if (end == std::string::npos) {
            end = canonicalText.size();
        }
        std::string_view line(canonicalText.data() + start, end - start);
        std::size_t indentation = 0;
        while (indentation < line.size() && line[indentation] == ' ') {
            ++indentation;
        }
        static const char* const blanks[] = {"", " ", "\t", "\t\t", "   "};
        out += blanks[below(std::size(blanks))];
        out += line.substr(indentation);
        out += chance(30) ? "\r\n" : "\n";
        if (chance(10)) {
            out += chance(50) ? "\n" : "  \t\r\n";
        }
        // Without a final line break, end is the size, so start passes it and the loop stops.
        start = end + 1;
    }
    return out;
}

}  // namespace qsl_test
