#include "core/qsl/parser.h"

#include "core/qsl/parse/recursive_descent.h"

namespace qsl {

// The RecursiveDescent is made inside the try: its constructor reads the
// first token and may already fail.
std::variant<Spanned<TriggerMap>, Error> Parser::parseTriggerMap(std::string_view text) const {
    try {
        RecursiveDescent parser(text, functions_);
        return parser.wholeTriggerMap();
    } catch (ParseFailure& failure) {
        return std::move(failure.error);
    }
}

std::variant<Spanned<Trigger>, Error> Parser::parseTrigger(std::string_view text) const {
    try {
        RecursiveDescent parser(text, functions_);
        return parser.wholeTrigger();
    } catch (ParseFailure& failure) {
        return std::move(failure.error);
    }
}

std::variant<Spanned<Expression>, Error> Parser::parseExpression(std::string_view text) const {
    try {
        RecursiveDescent parser(text, functions_);
        return parser.wholeExpression();
    } catch (ParseFailure& failure) {
        return std::move(failure.error);
    }
}

}  // namespace qsl
