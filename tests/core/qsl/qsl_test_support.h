/*
 * Gives the parser and writer tests short ways to parse a text and print a tree, with one shared
 * function table behind both directions so that function ids agree. A parse error is recorded as a
 * test failure and an empty result is returned, so the calling test keeps running.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/node_comparator.h"
#include "core/qsl/parser.h"

namespace qsl {
// Readable spans in failure messages.
inline void PrintTo(const SourceSpan& span, std::ostream* out) {
    *out << span.line << ":" << span.column << "+" << span.length;
}
}  // namespace qsl

namespace qsl_test {

inline const qsl::FunctionTable& table() {
    return qsl::builtInFunctionTable();
}

inline uint16_t id(std::string_view name) {
    const auto found = table().findFunction(name);
    if (!found) {
        ADD_FAILURE() << "no function " << name;
        // The failure is already recorded; 0 merely lets the test go on and is no sign of a
        // missing function by itself.
        return 0;
    }
    return *found;
}

// The tree of a text that must parse; a failure names the error.
inline qsl::Spanned<qsl::TriggerMap> parseMap(std::string_view text) {
    auto result = qsl::Parser(table()).parseTriggerMap(text);
    if (auto* error = std::get_if<qsl::Error>(&result)) {
        ADD_FAILURE() << "parse failed: " << error->describe() << "\n" << text;
        return {};
    }
    // The tree is part of a local variant, so returning it without the move would copy it.
    return std::move(std::get<0>(result));
}

inline qsl::Spanned<qsl::Expression> parseExpression(std::string_view text) {
    auto result = qsl::Parser(table()).parseExpression(text);
    if (auto* error = std::get_if<qsl::Error>(&result)) {
        ADD_FAILURE() << "parse failed: " << error->describe() << "\n" << text;
        return {};
    }
    return std::move(std::get<0>(result));
}

// Expression lists for the builders (an initializer list would copy).
template <class... Expressions>
std::vector<qsl::Expression> expressions(Expressions&&... items) {
    // Arguments are moved from even when passed as lvalues, so a caller must not rely on them
    // afterwards.
    std::vector<qsl::Expression> out;
    out.reserve(sizeof...(items));
    (out.push_back(std::move(items)), ...);
    return out;
}

inline std::string canonical(const qsl::TriggerMap& set) {
    return qsl::Printer(table()).print(set);
}
inline std::string canonical(const qsl::Expression& expression) {
    return qsl::Printer(table()).print(expression);
}

}  // namespace qsl_test
