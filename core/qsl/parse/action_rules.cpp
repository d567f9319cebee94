// Action blocks and the statements inside them.

#include <utility>

#include "core/qsl/error.h"
#include "core/qsl/parse/recursive_descent.h"

namespace qsl {

// Reads '{', the end of that line, then statements and comment lines up to the matching '}'.
// Nothing is demanded after the '}', which lets ifThenElse look for an else there.
TreeList<Spanned<Action>> RecursiveDescent::actionBlock() {
    Level level(*this);
    require(TokenKind::leftBrace, "'{'");
    endOfLine();
    // Nested blocks push onto the same actionStack_, so each remembers where its own entries begin
    // and gathers only from there.
    const std::size_t base = actionStack_.size();
    bool sameLine = false;
    for (;;) {
        // After endOfStatement returns true, the next token must start an action: a newline,
        // comment or '}' goes to action(), which rejects it.
        if (!sameLine) {
            if (current_.kind == TokenKind::newline) {
                skip();
                continue;
            }
            if (current_.kind == TokenKind::comment) {
                Spanned<Comment> line = comment();
                actionStack_.push_back(Spanned<Action>{line.span, Action{std::move(line.node)}});
                endOfLine();
                continue;
            }
            if (current_.kind == TokenKind::rightBrace) {
                break;
            }
            // Caught here so that the error asks for the missing '}' and not for an action.
            if (current_.kind == TokenKind::endOfText) {
                unexpected("'}'");
            }
        }
        actionStack_.push_back(action());
        sameLine = endOfStatement();
    }
    skip();
    return gathered(actionStack_, base);
}

Spanned<Action> RecursiveDescent::action() {
    // The statement words are tested before atCall, which would otherwise take if( for a call,
    // since it accepts a keyword directly followed by '('.
    if (isWord("if")) {
        return ifThenElse();
    }
    if (isWord("set")) {
        return setVariable();
    }
    if (isWord("while") || isWord("for")) {
        failParse(ErrorKind::not_in_format_version, current_.line, current_.column,
                  "loops are not in format version " + std::to_string(supportedFormatVersion));
    }
    if (atCall()) {
        Spanned<Call> call = callStatement("an action");
        return Spanned<Action>{call.span, Action{std::move(call.node)}};
    }
    unexpected("an action (a call, set or if)");
}

Spanned<Action> RecursiveDescent::ifThenElse() {
    const Position start = mark();
    skip();
    IfThenElse decision;
    decision.condition = expression();
    // The span stops at the condition: the blocks run over several lines.
    const SourceSpan span = spanFrom(start);
    decision.thenActions = actionBlock();
    // Only an else directly after the '}' is seen; a newline between them ends the statement.
    if (isWord("else")) {
        skip();
        decision.elseActions = actionBlock();
    }
    return Spanned<Action>{span, Action{std::move(decision)}};
}

Spanned<Action> RecursiveDescent::setVariable() {
    const Position start = mark();
    skip();
    // Two starts are kept: the action's span begins at set, the variable's at its name.
    const Position nameStart = mark();
    const Word name = variableName("a variable");
    Spanned<VariableReference> variable = variableReference(name.lexeme, nameStart);
    require(TokenKind::assign, "'='");
    Spanned<Expression> value = expression();
    return Spanned<Action>{spanFrom(start), Action{SetVariable{std::move(variable), std::move(value)}}};
}

// A keyword can still name a function, but only with '(' as the very next character; other names
// qualify here without it, and callStatement then insists on the parenthesis.
bool RecursiveDescent::atCall() const {
    return current_.kind == TokenKind::name && (!isKeyword(current_.lexeme) || current_.following == '(');
}

Spanned<Call> RecursiveDescent::callStatement(std::string_view expectation) {
    if (!atCall()) {
        unexpected(expectation);
    }
    const Position start = mark();
    const Word name = takeWord();
    if (current_.kind != TokenKind::leftParenthesis) {
        unexpected("'(' after the function's name");
    }
    return callArguments(name, start);
}

}  // namespace qsl
