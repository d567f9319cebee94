#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/qsl/lexer.h"
#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;

// One parse of one text: a rule per method, one token of look-ahead. The
// first error ends the parse (thrown as ParseFailure, caught by Parser).
// Rules are spread over files by construct group: recursive_descent.cpp
// (shared helpers), set_rules.cpp, trigger_rules.cpp, action_rules.cpp,
// expression_rules.cpp.
class RecursiveDescent {
public:
    RecursiveDescent(std::string_view text, const FunctionTable& functions);
    RecursiveDescent(const RecursiveDescent&) = delete;
    RecursiveDescent& operator=(const RecursiveDescent&) = delete;

    Spanned<TriggerMap> wholeTriggerMap();
    Spanned<Trigger> wholeTrigger();
    Spanned<Expression> wholeExpression();

private:
    struct Position {
        uint32_t line = 1;
        uint32_t column = 1;
    };

    // A consumed name: its bytes stay in the text, so nothing is copied.
    struct Word {
        std::string_view lexeme;
        uint32_t line = 1;
        uint32_t column = 1;
    };

    // Raises the shared nesting counter for its lifetime; the parse is
    // abandoned on failure, so only the normal exit has to restore it.
    class Level {
    public:
        explicit Level(RecursiveDescent& parser);
        ~Level() { --parser_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        RecursiveDescent& parser_;
    };

    // Shared helpers.
    Token take();
    // take() for a token nobody keeps: no copy, and the token's text buffer is reused.
    void skip();
    // take() for a name: only its bytes and position are kept.
    Word takeWord();
    Token expect(TokenKind kind, std::string_view expectation);
    // expect() for a token nobody keeps.
    void require(TokenKind kind, std::string_view expectation);
    void keyword(std::string_view word);
    bool isWord(std::string_view word) const;
    bool is(TokenKind kind) const { return current_.kind == kind; }
    const Token& peek() const { return current_; }
    Position mark() const { return Position{current_.line, current_.column}; }
    SourceSpan currentSpan() const;
    SourceSpan spanFrom(Position start) const;
    void skipBlankLines();
    void endOfLine();
    bool endOfStatement();
    Spanned<Comment> comment();
    [[noreturn]] void refuseComment() const;
    [[noreturn]] void unexpected(std::string_view expectation) const;
    Word variableName(std::string_view expectation);

    // Sets, declarations and triggers.
    Spanned<Category> category();
    Spanned<Variable> variableDeclaration();
    Spanned<PredefinedInitialValue> predefinedInitialValue();
    Spanned<Trigger> trigger();
    void triggerHeader(Trigger& trigger);
    void eventBlock(Trigger& trigger);
    void conditionBlock(Trigger& trigger);
    TreeList<Spanned<Action>> actionBlock();
    Spanned<Action> action();
    Spanned<Action> ifThenElse();
    Spanned<Action> setVariable();
    Spanned<Event> event();
    Spanned<Condition> condition();
    Spanned<Call> callStatement(std::string_view expectation);
    bool atCall() const;

    // Expressions.
    Spanned<Expression> expression();
    Spanned<Expression> orExpression();
    // "and", comparisons, the "+" and "*" families: levels 2 to 6 from
    // loosest to tightest, parsed from `lowest` down.
    Spanned<Expression> operatorLevel(int lowest);
    // Prefix "not" (level 3), whose operand is a whole comparison level.
    Spanned<Expression> notExpression();
    Spanned<Expression> negation();
    Spanned<Expression> primary();
    Spanned<Expression> binaryNode(BinaryOperator op, Spanned<Expression> left,
                                   Spanned<Expression> right) const;
    Spanned<VariableReference> variableReference(std::string_view name, Position start);
    Spanned<Call> callArguments(const Word& name, Position start);
    // Sets the height of the expression just built; refuses a tree too tall.
    void grow(uint32_t height, Position at);

    // Lists are gathered on stacks shared by the nested lists of one kind and
    // then moved into a vector of exactly their length: one allocation per
    // list instead of one per growth step, and no spare capacity kept.
    template <class T>
    static TreeList<T> gathered(std::vector<T>& stack, std::size_t base);

    Lexer lexer_;
    const FunctionTable& functions_;
    std::vector<Spanned<Expression>> expressionStack_;
    std::vector<Spanned<Action>> actionStack_;
    std::vector<EventEntry> eventStack_;
    std::vector<ConditionEntry> conditionStack_;
    Token current_;
    Position previousEnd_;
    int32_t depth_ = 0;
    uint32_t height_ = 0;  // height of the expression tree the last expression rule built
};

template <class T>
TreeList<T> RecursiveDescent::gathered(std::vector<T>& stack, std::size_t base) {
    TreeList<T> list(std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(base)),
                     std::make_move_iterator(stack.end()));
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    return list;
}

// Deeper nesting of expressions and action blocks is refused.
inline constexpr int32_t maximumNesting = 200;
// The tallest expression tree taken; only long operator chains come near it.
inline constexpr uint32_t maximumHeight = 1000;

}  // namespace qsl
