/*
 * Compares the presets made from a map's sources with a complete expected list, row by row, so a
 * missing, extra or misplaced row fails. The expected list is put together around the object type
 * and map rows that each test supplies. The text forms are then parsed back to show that quoting
 * survives the trip, and the key for a deposit amount gets the same treatment.
 */
#include "core/triggers/value_presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/qsl/name_tables.h"
#include "core/qsl/parser.h"
#include "trigger_test_support.h"

using namespace qor_editor;

namespace {

// The rows every list has, with the oil-income object types in between.
std::vector<TriggerPreset> fixedRows(const std::vector<TriggerPreset>& objectTypes,
                                     const std::vector<TriggerPreset>& mapRows) {
    // Positions matter to the tests: the booleans are rows 0 and 1, the start positions 2 to 9,
    // the players 10 to 17, and row 18 stands for every oil income type, so object types begin at
    // row 19.
    std::vector<TriggerPreset> rows{{"boolean", "true", "true"}, {"boolean", "false", "false"}};
    for (int n = 1; n <= 8; ++n) {
        rows.push_back({"player", "Player at start position " + std::to_string(n),
                        "start_player(" + std::to_string(n) + ")"});
    }
    for (int n = 1; n <= 8; ++n) {
        rows.push_back({"player", "Player " + std::to_string(n), "player(" + std::to_string(n) + ")"});
    }
    rows.push_back({"object_type", "Every type with an oil income", "object_type(\"\")"});
    rows.insert(rows.end(), objectTypes.begin(), objectTypes.end());
    rows.insert(rows.end(), mapRows.begin(), mapRows.end());
    // Names are joined in without escaping, so this helper suits only table names that hold no
    // quote or backslash.
    auto names = [&](std::string_view type, const auto& table) {
        for (std::string_view name : table) {
            rows.push_back({std::string(type), std::string(name),
                            std::string(type) + "(\"" + std::string(name) + "\")"});
        }
    };
    names("kind_of", qsl::kindOfNames);
    names("object_status", qsl::objectStatusNames);
    names("death_type", qsl::deathTypeNames);
    names("radar_event_type", qsl::radarEventTypeNames);
    return rows;
}

void expectRows(const std::vector<TriggerPreset>& actual, const std::vector<TriggerPreset>& expected) {
    // A fatal failure leaves only this function and the calling test goes on. It has to come
    // before the loop, which indexes both lists by the size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].valueType, expected[i].valueType) << "row " << i;
        EXPECT_EQ(actual[i].label, expected[i].label) << "row " << i;
        EXPECT_EQ(actual[i].textForm, expected[i].textForm) << "row " << i;
    }
}

TEST(ValuePresets, AMapWithNothingGivesTheFixedRows) {
    const std::vector<PredefinedVariableKey> keys{depositAmountKey("Oil", 500), depositAmountKey("Gem", 30)};
    TriggerPresetSources sources;
    sources.keys = keys;
    // An engaged but empty list stands for an open map without areas; the reset further down gives
    // the other case, no list at all.
    sources.areas.emplace();
    const auto rows = makeTriggerPresets(sources);
    expectRows(rows, fixedRows({{"object_type", "Oil", "object_type(\"Oil\")"},
                                {"object_type", "Gem", "object_type(\"Gem\")"}},
                               {}));
    // Literal values for the first row of each numbered group, since the expected list builds its
    // numbers in a loop of its own.
    EXPECT_EQ(rows[2].label, "Player at start position 1");
    EXPECT_EQ(rows[2].textForm, "start_player(1)");
    EXPECT_EQ(rows[10].label, "Player 1");
    EXPECT_EQ(rows[10].textForm, "player(1)");

    // No map open: the same, areas or not.
    sources.areas.reset();
    expectRows(makeTriggerPresets(sources), rows);
}

TEST(ValuePresets, MapNamesAreQuotedTakenOnceAndInOrder) {
    // The note between the triggers must give no row, and the escaped quotes in the second name
    // must come out plain in the label and escaped again in the text form.
    const qsl::TriggerMap set = trigger_test::parseSet(
        "qsl 1\n\ntrigger \"First\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// note\n"
        "trigger \"Say \\\"hi\\\"\" {\n  events {\n  }\n  actions {\n  }\n}\n");
    // Oil comes twice with different amounts and still gives one row; the key of the other
    // variable gives none.
    const std::vector<PredefinedVariableKey> keys{
        depositAmountKey("Oil", 500),
        depositAmountKey("Oil", 600),  // the same object type twice
        depositAmountKey("Back\\slash", std::nullopt),
        PredefinedVariableKey{"OtherVariable", "OtherVariable[1]", "Other", 1},
    };
    TriggerPresetSources sources;
    sources.keys = keys;
    // The empty name is skipped and the second Lake dropped, while lake stays because names
    // differing in case are distinct.
    sources.areas = std::vector<std::string_view>{"Lake", "", "Road \"A\"", "Lake", "lake"};
    // Labels lose the empty entry too, but unlike areas a repeated one keeps its second row.
    sources.labels = {"", "MAP:One", "MAP:Two", "MAP:One"};
    sources.triggers = &set;

    const auto rows = makeTriggerPresets(sources);
    expectRows(rows, fixedRows(
                         {
                             {"object_type", "Oil", "object_type(\"Oil\")"},
                             {"object_type", "Back\\slash", "object_type(\"Back\\\\slash\")"},
                         },
                         {
                             {"area", "Lake", "area(\"Lake\")"},
                             {"area", "Road \"A\"", "area(\"Road \\\"A\\\"\")"},
                             {"area", "lake", "area(\"lake\")"},
                             {"text", "MAP:One", "label(\"MAP:One\")"},
                             {"text", "MAP:Two", "label(\"MAP:Two\")"},
                             {"text", "MAP:One", "label(\"MAP:One\")"},
                             {"trigger", "First", "trigger(\"First\")"},
                             {"trigger", "Say \"hi\"", "trigger(\"Say \\\"hi\\\"\")"},
                         }));

    // Every text form is one expression of trigger text naming the label's value.
    const qsl::Parser parser(trigger_test::table());
    for (const TriggerPreset& preset : rows) {
        auto parsed = parser.parseExpression(preset.textForm);
        ASSERT_TRUE(std::holds_alternative<qsl::Spanned<qsl::Expression>>(parsed)) << preset.textForm;
        auto* call = std::get_if<qsl::Call>(&std::get<0>(parsed).node);
        // The booleans drop out here. Calls with a number, such as player(1), pass this test but
        // hold no text literal, so only quoted names are compared.
        if (call == nullptr || call->arguments.size() != 1) {
            continue;
        }
        if (const auto* text = std::get_if<qsl::TextLiteral>(&call->arguments[0].node)) {
            // This one row has a label that describes it instead of repeating its argument, which
            // is the empty text.
            EXPECT_EQ(text->text, preset.label == "Every type with an oil income" ? "" : preset.label)
                << preset.textForm;
        }
    }
}

TEST(ValuePresets, DepositAmountKeyQuotesTheObjectType) {
    // The name holds one quote and one backslash: both are escaped in the reference, while the
    // label keeps them raw.
    const PredefinedVariableKey key = depositAmountKey("A\"b\\c", 250);
    EXPECT_EQ(key.name, "DepositAmount");
    EXPECT_EQ(key.reference, "DepositAmount[object_type(\"A\\\"b\\\\c\")]");
    EXPECT_EQ(key.label, "A\"b\\c");
    EXPECT_EQ(key.defaultValue, 250);
    // The reference reads back as the variable with that one key.
    auto parsed = qsl::Parser(trigger_test::table()).parseExpression(key.reference);
    ASSERT_TRUE(std::holds_alternative<qsl::Spanned<qsl::Expression>>(parsed));
    EXPECT_EQ(trigger_test::print(std::get<0>(parsed).node), key.reference);
}

}  // namespace
