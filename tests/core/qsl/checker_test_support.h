/*
 * Builds small qsl sources and checks the errors a checker run reports for them. A test wraps a
 * snippet with withActions or withCondition, passes the text to checkText, which parses it and
 * runs the checker, and compares the outcome through expectErrors. The wrappers put the snippet at
 * a fixed line and column, so expected spans can be written as plain numbers. TestMapNames stands
 * in for a real map where a test needs name lookups answered and recorded.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/qsl/checker.h"
#include "core/qsl/checker_pass.h"
#include "core/qsl/map_names.h"
#include "qsl_test_support.h"

namespace qsl_test {

// A map that knows only the names it is given and remembers every question.
class TestMapNames : public qsl::MapNames {
public:
    // The transparent comparator std::less<> lets find take a string_view without first building a
    // std::string.
    std::set<std::string, std::less<>> areas;
    std::set<std::string, std::less<>> objectTypes;
    std::set<std::string, std::less<>> labels;
    // Mutable because the lookups are const. Questions are kept in call order, repeats included,
    // whether or not the name was found.
    mutable std::vector<std::string> asked;  // "area:x", "object_type:x", "label:x"

    bool hasArea(std::string_view name) const override {
        asked.push_back("area:" + std::string(name));
        return areas.find(name) != areas.end();
    }
    bool hasObjectType(std::string_view name) const override {
        asked.push_back("object_type:" + std::string(name));
        return objectTypes.find(name) != objectTypes.end();
    }
    bool hasLabel(std::string_view name) const override {
        asked.push_back("label:" + std::string(name));
        return labels.find(name) != labels.end();
    }
};

struct ExpectedError {
    qsl::ErrorKind kind;
    uint32_t line;
    uint32_t column;
    uint32_t length;
    std::string_view message;
    // Left out of an initialiser, it means the error must carry no trigger position; it does not
    // mean the position goes unchecked.
    std::optional<std::size_t> trigger = std::nullopt;
};

// One line per error, as in "  3 10:5+4 [0] message": kind number, line:column+length, trigger
// position or "-" when there is none, then the message.
inline std::string describeAll(const std::vector<qsl::Error>& errors) {
    std::string text;
    for (const qsl::Error& error : errors) {
        text += "  " + std::to_string(static_cast<int>(error.kind)) + " " + std::to_string(error.span.line) +
                ":" + std::to_string(error.span.column) + "+" + std::to_string(error.span.length) + " [" +
                (error.trigger ? std::to_string(*error.trigger) : std::string("-")) + "] " + error.message +
                "\n";
    }
    return text;
}

// Every error in order, with kind, span, message and trigger position.
inline void expectErrors(const std::vector<qsl::Error>& actual, const std::vector<ExpectedError>& expected) {
    // A size mismatch must stop here, because the loop indexes actual by the positions of
    // expected. ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << "errors found:\n" << describeAll(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("error " + std::to_string(i) + ": " + std::string(expected[i].message));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].span,
                  (qsl::SourceSpan{expected[i].line, expected[i].column, expected[i].length}));
        EXPECT_EQ(actual[i].message, expected[i].message);
        EXPECT_EQ(actual[i].trigger, expected[i].trigger);
    }
}

inline std::vector<qsl::Error> checkText(std::string_view text, const qsl::CheckOptions& options = {}) {
    const auto set = parseMap(text);
    return qsl::Checker().check(set.node, options);
}

// The variables the one-trigger sets below declare, on lines 2 to 4.
inline constexpr std::string_view testVariables =
    "variable integer n = 0\nvariable boolean b = false\nvariable player p = player(1)\n";

// A one-trigger set whose actions block holds the given lines; the event is
// line 7, the first action line 10, column 5.
inline std::string withActions(std::string_view lines, std::string_view event = "map.init()") {
    std::string text = "qsl 1\n";
    text += testVariables;
    text += "trigger \"t\" {\n  events {\n    ";
    text += event;
    text += "\n  }\n  actions {\n";
    std::string_view rest = lines;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        text += "    ";
        text += rest.substr(0, end);
        text += "\n";
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    text += "  }\n}\n";
    return text;
}

// A one-trigger set with one condition at line 10, column 5.
inline std::string withCondition(std::string_view condition, std::string_view event = "map.init()") {
    std::string text = "qsl 1\n";
    text += testVariables;
    text += "trigger \"t\" {\n  events {\n    ";
    text += event;
    text += "\n  }\n  conditions {\n    ";
    text += condition;
    text += "\n  }\n  actions {\n  }\n}\n";
    return text;
}

}  // namespace qsl_test
