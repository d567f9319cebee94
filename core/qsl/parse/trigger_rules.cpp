// One trigger block: header, leading comments, events, conditions, actions.

#include <utility>

#include "core/qsl/error.h"
#include "core/qsl/parse/recursive_descent.h"

namespace qsl {

// The parts must come in a fixed order: header, comments, events, optional conditions, actions.
// The caller must have seen the word "trigger", which is skipped unchecked. The closing brace is
// consumed but the end of its line is left to the caller, which may allow a semicolon there, as
// wholeTriggerMap does, or not, as wholeTrigger does.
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
    // eventBlock has already passed the blank lines, so a comment here stands between blocks.
    // Without this test the error would say only that "actions" was expected.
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
    // The event and condition blocks read the end of their closing line themselves; for the
    // actions it is done here.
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
    // The category can stand only before the flags. After a flag, the word ends the loop below and
    // is refused where trigger() requires the brace.
    if (isWord("category")) {
        skip();
        trigger.category = expect(TokenKind::text, "the category's name in quotes").text;
    }
    // The flags may come in either order. Both fields start as true and a flag sets its field to
    // false, so a field that is already false means a repetition: "disabled initially_off
    // disabled" fails at the third word.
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
    const std::size_t base = eventStack_.size();
    bool sameLine = false;
    for (;;) {
        if (!sameLine) {
            if (current_.kind == TokenKind::newline) {
                skip();
                continue;
            }
            if (current_.kind == TokenKind::comment) {
                eventStack_.emplace_back(comment());
                endOfLine();
                continue;
            }
            if (current_.kind == TokenKind::rightBrace) {
                break;
            }
            // Tested here so that the error names the missing brace; otherwise event() would be
            // asked to read an event at the end of the text.
            if (current_.kind == TokenKind::endOfText) {
                unexpected("'}'");
            }
        }
        eventStack_.emplace_back(event());
        sameLine = endOfStatement();
    }
    // Moves out just the entries added since base and cuts the stack back to it. The stack keeps
    // its capacity, so later triggers can fill it without allocating again.
    trigger.events = gathered(eventStack_, base);
    skip();
    endOfLine();
    skipBlankLines();
}

// Works like eventBlock, but the first word is skipped unchecked because trigger() has tested it.
// An empty block is accepted and leaves the same empty list as no block at all.
void RecursiveDescent::conditionBlock(Trigger& trigger) {
    skip();
    require(TokenKind::leftBrace, "'{'");
    endOfLine();
    const std::size_t base = conditionStack_.size();
    bool sameLine = false;
    for (;;) {
        if (!sameLine) {
            if (current_.kind == TokenKind::newline) {
                skip();
                continue;
            }
            if (current_.kind == TokenKind::comment) {
                conditionStack_.emplace_back(comment());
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
        // After a semicolon on the same line the checks above are bypassed, so "a; }" fails inside
        // condition() instead of closing the block.
        conditionStack_.emplace_back(condition());
        sameLine = endOfStatement();
    }
    trigger.conditions = gathered(conditionStack_, base);
    skip();
    endOfLine();
    skipBlankLines();
}

Spanned<Event> RecursiveDescent::event() {
    Spanned<Call> call = callStatement("an event");
    // An event has the form of a plain call and takes over its span; only the node is moved out.
    return Spanned<Event>{call.span, Event{std::move(call.node)}};
}

Spanned<Condition> RecursiveDescent::condition() {
    // The local variable hides the method of the same name, hence the explicit this.
    Spanned<Expression> expression = this->expression();
    return Spanned<Condition>{expression.span, Condition{std::move(expression.node)}};
}

}  // namespace qsl
