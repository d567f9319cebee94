#pragma once

#include <string_view>
#include <variant>

#include "core/qsl/error.h"
#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;

// Text to syntax tree, or the one Error that says where and why the text is
// not format version 1. Only the form is checked here (names, types and
// argument counts are the checker's), but call names are resolved to their
// catalogue ids, so an unknown function is a parse error. Nothing is thrown
// for bad text; one Parser may serve several texts at once.
class Parser {
public:
    explicit Parser(const FunctionTable& functions) : functions_(functions) {}

    // A whole trigger set; its span covers the header.
    std::variant<Spanned<TriggerMap>, Error> parseTriggerMap(std::string_view text) const;
    // Exactly one trigger block with only blank lines around it.
    std::variant<Spanned<Trigger>, Error> parseTrigger(std::string_view text) const;
    // Exactly one expression on one line.
    std::variant<Spanned<Expression>, Error> parseExpression(std::string_view text) const;

private:
    const FunctionTable& functions_;
};

}  // namespace qsl
