/*
 * Runs table-driven checks of the trigger editor and turns short pieces of text into the values
 * that edits carry. A row's text is parsed into a fresh set, one edit is applied to it through an
 * editor that refers to that set, and the outcome is compared as text. The parsing helpers report
 * bad input as a test failure and still return a value, so a typo in a row shows up with its text
 * and the remaining rows run.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "core/triggers/line_parser.h"
#include "core/triggers/trigger_editor.h"
#include "trigger_test_support.h"

namespace trigger_editor_test {

using qor_editor::TriggerEdit;

// The game's value of DepositAmount is 250 for every key; nothing else has one.
class DepositDefaults : public qor_editor::PredefinedDefaults {
public:
    std::optional<int32_t> defaultValue(const qsl::VariableReference& reference) const override {
        if (reference.name == "DepositAmount") {
            return 250;
        }
        return std::nullopt;
    }
};

// One edit on a set given as text: either the refusal, or the message and the
// whole canonical text of the set afterwards.
struct EditCase {
    const char* name;
    std::string before;
    // Called only when its row runs, so a parse failure inside it is reported under that row's
    // name.
    std::function<TriggerEdit()> edit;
    // Empty for an accepted edit. A refusal row can stop after this field, since the fields left
    // out of the braces become empty strings.
    std::string refusal;
    std::string message;
    std::string after;
};

inline void runCases(const std::vector<EditCase>& cases) {
    const DepositDefaults defaults;
    for (const EditCase& row : cases) {
        SCOPED_TRACE(row.name);
        qsl::TriggerMap set = trigger_test::parseSet(row.before);
        qor_editor::TriggerEditor editor(set, trigger_test::table(), defaults);
        const qor_editor::TriggerEditResult result = editor.apply(row.edit());
        EXPECT_EQ(result.refusal, row.refusal);
        EXPECT_EQ(result.message, row.message);
        // Exactly one of the two texts says what happened.
        EXPECT_NE(result.refusal.empty(), result.message.empty());
        // The set is printed only after an accepted edit, so `after` is not read in a refusal row.
        if (row.refusal.empty()) {
            const std::string text = qsl::Printer(trigger_test::table()).print(set);
            EXPECT_EQ(text, row.after);
            // The open map takes only a set that reads back as itself.
            EXPECT_EQ(qsl::Printer(trigger_test::table()).print(trigger_test::parseSet(text)), text);
        }
    }
}

// ADD_FAILURE is used because gtest's fatal assertions cannot stand in a function that returns a
// value; the empty comment merely lets the test go on.
inline qor_editor::TriggerLine line(qor_editor::TriggerSection section, std::string_view text) {
    auto parsed = qor_editor::LineParser(trigger_test::table()).parse(section, text);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        ADD_FAILURE() << "line does not parse: " << error->describe() << ": " << text;
        return qsl::Comment{};
    }
    return std::move(std::get<qor_editor::TriggerLine>(parsed));
}

inline qsl::Spanned<qsl::Expression> expression(std::string_view text) {
    auto parsed = qsl::Parser(trigger_test::table()).parseExpression(text);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        ADD_FAILURE() << "expression does not parse: " << error->describe() << ": " << text;
        return {};
    }
    return std::move(std::get<0>(parsed));
}

// Parses a whole expression and accepts it only if its top node is a variable reference: `x[1]`
// passes, `x + 1` does not. The span is that of the expression.
inline qsl::Spanned<qsl::VariableReference> reference(std::string_view text) {
    qsl::Spanned<qsl::Expression> parsed = expression(text);
    auto* found = std::get_if<qsl::VariableReference>(&parsed.node);
    if (found == nullptr) {
        ADD_FAILURE() << "not a variable reference: " << text;
        return {};
    }
    return {parsed.span, std::move(*found)};
}

// Hands back the bare node without its span.
inline qsl::Trigger trigger(std::string_view text) {
    auto parsed = qsl::Parser(trigger_test::table()).parseTrigger(text);
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        ADD_FAILURE() << "trigger does not parse: " << error->describe() << "\n" << text;
        return {};
    }
    return std::move(std::get<0>(parsed).node);
}

}  // namespace trigger_editor_test
