/*
 * Turns an error into text such as "3:7: message" and throws parse failures, which carry a
 * position but no trigger.
 */
#include "core/qsl/error.h"

#include <utility>

namespace qsl {

std::string Error::describe() const {
    std::string out = std::to_string(span.line);
    out += ':';
    out += std::to_string(span.column);
    out += ": ";
    out += message;
    return out;
}

void failParse(ErrorKind kind, uint32_t line, uint32_t column, std::string message) {
    throw ParseFailure{Error{kind, SourceSpan{line, column, 1}, std::move(message), std::nullopt}};
}

}  // namespace qsl
