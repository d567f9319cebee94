// One trigger block: header, leading comments, events, conditions, actions.

#include <utility>

#include "core/qsl/error.h"
#include "core/qsl/parse/recursive_descent.h"

namespace qsl {

Spanned<Trigger> RecursiveDescent::trigger() {
    // The trigger's span is the word itself, not the block.
    const SourceSpan span = currentSpan();
    skip();
    Spanned<Trigger> result{span, Trigger{}};
    Trigger& trigger = result.node;
    triggerHeader(trigger);

    require(TokenKind::leftBrace, "'{'");
    endOfLine();
    skipBlankLines();
    while (current_.kind == TokenKind::comment) {
        trigger.comments.push_back(comment());
        endOfLine();
        skipBlankLines();
    }

    eventBlock(trigger);
    if (current_.kind == TokenKind::comment) {
        refuseComment();
    }
    if (isWord("conditions")) {
        conditionBlock(trigger);
        if (current_.kind == TokenKind::comment) {
            refuseComment();
        }
    }
    keyword("actions");
    trigger.actions = actionBlock();
    endOfLine();
    skipBlankLines();
    if (current_.kind == TokenKind::comment) {
        refuseComment();
    }
    if (current_.kind != TokenKind::rightBrace) {
        unexpected("'}' closing the trigger");
    }
    skip();
    return result;
}

void RecursiveDescent::triggerHeader(Trigger& trigger) {
    trigger.name = expect(TokenKind::text, "the trigger's name in quotes").text;
    if (isWord("category")) {
        skip();
        trigger.category = expect(TokenKind::text, "the category's name in quotes").text;
    }
    while (current_.kind == TokenKind::name) {
        bool* flag = nullptr;
        if (current_.lexeme == "disabled") {
            flag = &trigger.enabled;
        } else if (current_.lexeme == "initially_off") {
            flag = &trigger.initiallyOn;
        } else {
            break;
        }
        if (!*flag) {
            failParse(ErrorKind::repeated_flag, current_.line, current_.column,
                      "'" + std::string(current_.lexeme) + "' is given twice");
        }
        *flag = false;
        skip();
    }
}

void RecursiveDescent::eventBlock(Trigger& trigger) {
    keyword("events");
    require(TokenKind::leftBrace, "'{'");
    endOfLine();
    // After "a(); " the next statement shares the line, and a "}" there is
    // read as a statement (and refused) rather than closing the block.
    bool sameLine = false;
    for (;;) {
        if (!sameLine) {
            if (current_.kind == TokenKind::newline) {
                skip();
                continue;
            }
            if (current_.kind == TokenKind::comment) {
                trigger.events.emplace_back(comment());
                endOfLine();
                continue;
            }
            if (current_.kind == TokenKind::rightBrace) {
                break;
            }
            if (current_.kind == TokenKind::endOfText) {
                unexpected("'}'");
            }
        }
        trigger.events.emplace_back(event());
        sameLine = endOfStatement();
    }
    skip();
    endOfLine();
    skipBlankLines();
}

void RecursiveDescent::conditionBlock(Trigger& trigger) {
    skip();
    require(TokenKind::leftBrace, "'{'");
    endOfLine();
    bool sameLine = false;
    for (;;) {
        if (!sameLine) {
            if (current_.kind == TokenKind::newline) {
                skip();
                continue;
            }
            if (current_.kind == TokenKind::comment) {
                trigger.conditions.emplace_back(comment());
                endOfLine();
                continue;
            }
            if (current_.kind == TokenKind::rightBrace) {
                break;
            }
            if (current_.kind == TokenKind::endOfText) {
                unexpected("'}'");
            }
        }
        trigger.conditions.emplace_back(condition());
        sameLine = endOfStatement();
    }
    skip();
    endOfLine();
    skipBlankLines();
}

Spanned<Event> RecursiveDescent::event() {
    Spanned<Call> call = callStatement("an event");
    return Spanned<Event>{call.span, Event{std::move(call.node)}};
}

Spanned<Condition> RecursiveDescent::condition() {
    Spanned<Expression> expression = this->expression();
    return Spanned<Condition>{expression.span, Condition{std::move(expression.node)}};
}

}  // namespace qsl
