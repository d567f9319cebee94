/*
 * Turns trigger and path text into parsed values for the trigger tests and prints nodes back as
 * text, with parsing of sets and printing sharing the built-in function table. Text that does not
 * parse records a test failure and yields an empty value, so the calling test runs on.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/parser.h"
#include "core/triggers/path_parser.h"

namespace trigger_test {

inline const qsl::FunctionTable& table() {
    return qsl::builtInFunctionTable();
}

inline qsl::TriggerMap parseSet(std::string_view text) {
    auto result = qsl::Parser(table()).parseTriggerMap(text);
    if (auto* error = std::get_if<qsl::Error>(&result)) {
        ADD_FAILURE() << "parse failed: " << error->describe() << "\n" << text;
        return {};
    }
    return std::move(std::get<0>(result).node);
}

inline qsl::Trigger& firstTrigger(qsl::TriggerMap& set) {
    for (auto& entry : set.triggers) {
        if (auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry)) {
            return trigger->node;
        }
    }
    // The caller needs a reference even when the set holds no trigger, so a static object outlives
    // the call. It is shared by later calls that fail the same way, and changes made to it stay.
    static qsl::Trigger none;
    ADD_FAILURE() << "no trigger in the set";
    return none;
}

inline qor_editor::LinePath linePath(std::string_view text) {
    auto path = qor_editor::PathParser().parseLinePath(text);
    if (!path) {
        ADD_FAILURE() << "not a line path: " << text;
        return {};
    }
    return *path;
}

inline qor_editor::ArgumentPath argumentPath(std::string_view text) {
    auto path = qor_editor::PathParser().parseArgumentPath(text);
    if (!path) {
        ADD_FAILURE() << "not an argument path: " << text;
        return {};
    }
    return *path;
}

inline std::string print(const qsl::Expression& expression) {
    return qsl::Printer(table()).print(expression);
}

inline std::string print(const qsl::Trigger& trigger) {
    return qsl::Printer(table()).print(trigger);
}

}  // namespace trigger_test
