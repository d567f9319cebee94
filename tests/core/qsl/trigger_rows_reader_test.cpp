/*
 * Checks that a trigger set taken apart into table rows reads back as the same tree, and that a
 * row which does not fit is refused with an exact message. Three tests share one path: setText is
 * parsed, rowsOf prints its pieces into a Content, the test may alter that Content, and the reader
 * turns it into a tree or an error text. Row positions run on from 100 across all four lists, so
 * the numbers in the expected messages depend on how many items setText holds and on the order in
 * which rowsOf visits them.
 */
#include "core/qsl/trigger_rows_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "qsl_test_support.h"

namespace {

// Rows and content shaped like the map file's own: other types, the same
// field and list names.
struct TriggerCategoryRow {
    int64_t position = 0;
    std::string name;
};
struct TriggerVariableRow {
    int64_t position = 0;
    std::string name;
    // The lower-case type word, such as integer; the cases below expect Player and int to be
    // refused.
    std::string type;
    // Expression text, not a computed value: count is stored as -(3 * 4) + min(2, 3).
    std::string initial_value;
};
struct TriggerRow {
    int64_t position = 0;
    std::string name;
    std::string category;
    // rowsOf fills this row by member order, so exchanging these two bools would still compile and
    // silently swap their meaning.
    bool enabled = false;
    bool initially_on = false;
    // The whole trigger, header included. Name, category and both flags are therefore stored
    // twice, and the reader requires the two to agree.
    std::string text;
};
struct PredefinedInitialRow {
    int64_t position = 0;
    // A full reference with its index, such as DepositAmount[object_type("")], not a bare name.
    std::string variable;
    std::string value;
};

// The reader accepts this type as well as qsl::TriggerRows, finding the four lists by their member
// names. Renaming a list or a row field here breaks that match.
struct Content {
    // A member that has nothing to do with triggers, to show that the reader accepts content
    // holding more than its own lists.
    int other = 0;
    std::vector<TriggerCategoryRow> triggerCategories;
    std::vector<TriggerVariableRow> triggerVariables;
    std::vector<TriggerRow> triggers;
    std::vector<PredefinedInitialRow> predefinedInitials;
};

// Comments only inside triggers: a stored set keeps no others.
constexpr std::string_view setText = R"(qsl 1
category "Oil"
category "Messages"
variable integer count = -(3 * 4) + min(2, 3)
variable player human = start_player(2)
initial DepositAmount[object_type("SupplyDock")] = 2000
initial DepositAmount[object_type("")] = 5
trigger "Start" category "Oil" initially_off {
  // first
  events {
    map.init()
  }
  actions {
    set DepositAmount[object_type("SupplyDock")] = clamp(count * 100, 0, 100000)
  }
}
trigger "Ticker" category "Messages" disabled {
  events {
    time.every(30)
  }
  conditions {
    // when
    count < 3
  }
  actions {
    if count == 2 {
      message.all(label("MAP:Two"))
    } else {
      set count = count &+ 1
    }
  }
}
trigger "Free" {
  events {
  }
  actions {
  }
}
)";

// The rows the editor stores for a set: each piece in canonical text.
Content rowsOf(const qsl::TriggerMap& set) {
    const qsl::Printer printer(qsl_test::table());
    Content content;
    // One counter for all lists gives each row its own number: categories 100 and 101, variables
    // 102 and 103, initial values 104 and 105, triggers 106 to 108.
    int64_t position = 100;
    // Each entry is taken as an item with std::get<0>, which suits setText because its only
    // comments are inside triggers.
    for (const auto& entry : set.categories) {
        content.triggerCategories.push_back({position++, std::get<0>(entry).node.name});
    }
    for (const auto& entry : set.variables) {
        const qsl::Variable& variable = std::get<0>(entry).node;
        // The enum value is the index into valueTypeNames; at() throws if a type has no name
        // there.
        content.triggerVariables.push_back(
            {position++, variable.name,
             std::string(qsl::valueTypeNames.at(static_cast<std::size_t>(variable.type))),
             printer.print(variable.initialValue.node)});
    }
    for (const auto& entry : set.initialValues) {
        const qsl::PredefinedInitialValue& initial = std::get<0>(entry).node;
        content.predefinedInitials.push_back(
            {position++, printer.print(initial.variable.node), printer.print(initial.value.node)});
    }
    for (const auto& entry : set.triggers) {
        const qsl::Trigger& trigger = std::get<0>(entry).node;
        // The columns and the printed header come from the same trigger, so they agree until a
        // test changes one of them.
        content.triggers.push_back({position++, trigger.name, trigger.category, trigger.enabled,
                                    trigger.initiallyOn, printer.print(trigger)});
    }
    return content;
}

// Expects a refusal and returns its text. If the rows are read after all, the failure is recorded
// here and an empty string is returned, because std::get<1> would throw on a result that holds a
// tree.
std::string readError(const Content& content) {
    const auto result = qsl::TriggerRowsReader(qsl_test::table()).read(content);
    if (result.index() != 1) {
        ADD_FAILURE() << "the rows were read";
        return {};
    }
    return std::get<1>(result);
}

TEST(TriggerRowsReader, RowsReadBackToTheParsedSet) {
    const auto parsed = qsl_test::parseMap(setText);
    const Content content = rowsOf(parsed.node);
    ASSERT_EQ(content.triggers.size(), 3U);
    EXPECT_TRUE(qsl::TriggerRowsReader::hasTriggerRows(content));

    auto result = qsl::TriggerRowsReader(qsl_test::table()).read(content);
    // The streamed part is evaluated only when the assertion fails, which is when alternative 1,
    // the error text, is there to be fetched.
    ASSERT_EQ(result.index(), 0U) << std::get<1>(result);
    const qsl::TriggerMap& set = std::get<0>(result);
    // The rows carry no format version, so the reader has to supply it.
    EXPECT_EQ(set.formatVersion, 1);
    // This holds although the two trees have different spans, so the comparison must not depend on
    // spans.
    EXPECT_TRUE(qsl::NodeComparator().compare(set, parsed.node));
    EXPECT_EQ(qsl_test::canonical(set), qsl_test::canonical(parsed.node));

    // Spans count from each row's own text; the entries themselves have none.
    const auto& category = std::get<0>(set.categories[1]);
    EXPECT_EQ(category.span, qsl::SourceSpan{});
    const auto& variable = std::get<0>(set.variables[0]);
    EXPECT_EQ(variable.span, qsl::SourceSpan{});
    EXPECT_EQ(variable.node.initialValue.span, (qsl::SourceSpan{1, 1, 20}));
    const auto& initial = std::get<0>(set.initialValues[1]);
    EXPECT_EQ(initial.span, qsl::SourceSpan{});
    // DepositAmount[object_type("")] is 30 characters long.
    EXPECT_EQ(initial.node.variable.span, (qsl::SourceSpan{1, 1, 30}));
    EXPECT_EQ(initial.node.value.span, (qsl::SourceSpan{1, 1, 1}));
    for (const auto& entry : set.triggers) {
        // The span covers just the seven letters of the keyword trigger, not the whole block.
        EXPECT_EQ(std::get<0>(entry).span, (qsl::SourceSpan{1, 1, 7}));
    }
}

TEST(TriggerRowsReader, TriggerRowOrderIsTheRunOrder) {
    const auto parsed = qsl_test::parseMap(setText);
    Content content = rowsOf(parsed.node);
    // The rows keep their positions when swapped, so Free comes first while still numbered 108.
    // The expected order shows that the list's order counts and the position does not.
    std::swap(content.triggers[0], content.triggers[2]);
    auto result = qsl::TriggerRowsReader(qsl_test::table()).read(content);
    ASSERT_EQ(result.index(), 0U) << std::get<1>(result);
    const auto& triggers = std::get<0>(result).triggers;
    ASSERT_EQ(triggers.size(), 3U);
    EXPECT_EQ(std::get<0>(triggers[0]).node.name, "Free");
    EXPECT_EQ(std::get<0>(triggers[1]).node.name, "Ticker");
    EXPECT_EQ(std::get<0>(triggers[2]).node.name, "Start");
}

TEST(TriggerRowsReader, NoRowsReadAsAnEmptySet) {
    const Content content;
    EXPECT_FALSE(qsl::TriggerRowsReader::hasTriggerRows(content));
    auto result = qsl::TriggerRowsReader(qsl_test::table()).read(content);
    ASSERT_EQ(result.index(), 0U);
    EXPECT_TRUE(qsl::NodeComparator().compare(std::get<0>(result), qsl::TriggerMap{}));

    Content one;
    // An empty name at position 0 is still a row: presence is what counts, not content.
    one.triggerCategories.push_back({0, ""});
    EXPECT_TRUE(qsl::TriggerRowsReader::hasTriggerRows(one));
    Content initial;
    initial.predefinedInitials.push_back({0, "DepositAmount[object_type(\"\")]", "1"});
    EXPECT_TRUE(qsl::TriggerRowsReader::hasTriggerRows(initial));
}

// The reader's own rows, read in place.
TEST(TriggerRowsReader, OwnRowsReadInPlace) {
    const std::vector<qsl::TriggerCategoryRow> categories{{0, "Oil"}};
    const std::vector<qsl::TriggerVariableRow> variables{{0, "n", "integer", "1 + 2"}};
    const std::vector<qsl::PredefinedInitialRow> initials{{0, "DepositAmount[object_type(\"A\")]", "7"}};
    const std::vector<qsl::TriggerRow> triggers{
        {0, "t", "Oil", true, true,
         "trigger \"t\" category \"Oil\" {\n  events {\n  }\n  actions {\n  }\n}\n"}};
    EXPECT_FALSE(qsl::TriggerRowsReader::hasTriggerRows(qsl::TriggerRows{}));
    // A single filled list is enough, here the last of the four.
    EXPECT_TRUE(qsl::TriggerRowsReader::hasTriggerRows(qsl::TriggerRows{{}, {}, {}, triggers}));
    auto result = qsl::TriggerRowsReader(qsl_test::table())
                      .read(qsl::TriggerRows{categories, variables, initials, triggers});
    ASSERT_EQ(result.index(), 0U) << std::get<1>(result);
    EXPECT_EQ(qsl_test::canonical(std::get<0>(result)),
              "qsl 1\n\ncategory \"Oil\"\n\nvariable integer n = 1 + 2\n\ninitial "
              "DepositAmount[object_type(\"A\")] = 7\n\ntrigger \"t\" category \"Oil\" {\n  events {\n  }\n  "
              "actions "
              "{\n  }\n}\n");
}

// The reader checks form only: names and types are the checker's.
TEST(TriggerRowsReader, NamesAndTypesAreNotChecked) {
    // Each row parses but would make no sense in a real set: two categories share an empty name, a
    // variable is called and, an object starts as true, Unknown and nope are not declared, the
    // category Missing has no row, and map.init() stands among the actions. The trigger's columns
    // still match its text, since that check is the reader's.
    Content content;
    content.triggerCategories.push_back({0, ""});
    content.triggerCategories.push_back({1, ""});
    content.triggerVariables.push_back({0, "and", "object", "true"});
    content.predefinedInitials.push_back({0, "Unknown[1, 2]", "nope"});
    content.triggers.push_back({0, "", "Missing", true, true,
                                "trigger \"\" category \"Missing\" {\n  events {\n  }\n  actions {\n    "
                                "map.init()\n  }\n}\n"});
    const auto result = qsl::TriggerRowsReader(qsl_test::table()).read(content);
    ASSERT_EQ(result.index(), 0U) << std::get<1>(result);
    EXPECT_EQ(std::get<0>(result).categories.size(), 2U);
}

// One way to damage a good Content and the complete message it must give. spoil is a plain
// function pointer, so its lambdas cannot capture anything.
struct BadRowCase {
    const char* name;
    void (*spoil)(Content&);
    std::string message;
};

// Gives the parser's own message, so the cases using it test the prefix the reader adds and do not
// repeat the parser's wording. An expression that does parse yields "parsed", which makes the case
// fail in the comparison.
std::string parseErrorOf(std::string_view expression) {
    auto result = qsl::Parser(qsl_test::table()).parseExpression(expression);
    return result.index() == 1 ? std::get<1>(result).describe() : std::string("parsed");
}

// The messages are built during static initialisation, before main, so qsl_test::table() has to
// work that early. Columns in them count from 1: the text 1 + has three characters, and its end is
// reported at 1:4.
const BadRowCase badRowCases[] = {
    {"type word with a capital", [](Content& c) { c.triggerVariables[1].type = "Player"; },
     "variable \"human\" (trigger_variables row 103): no type \"Player\""},
    {"initial value that does not parse", [](Content& c) { c.triggerVariables[0].initial_value = "1 +"; },
     "variable \"count\" (trigger_variables row 102): 1:4: expected an expression, found the end of the "
     "text"},
    {"initial value with two expressions", [](Content& c) { c.triggerVariables[0].initial_value = "x y"; },
     "variable \"count\" (trigger_variables row 102): " + parseErrorOf("x y")},
    {"reference that does not parse", [](Content& c) { c.predefinedInitials[0].variable = "DepositAmount["; },
     "initial value of DepositAmount[ (predefined_initials row 104): 1:15: expected an expression, found the "
     "end "
     "of the text"},
    {"reference that is a call", [](Content& c) { c.predefinedInitials[1].variable = "min(1, 2)"; },
     "initial value of min(1, 2) (predefined_initials row 105): not a variable"},
    {"reference that is a sum",
     [](Content& c) { c.predefinedInitials[1].variable = "DepositAmount[object_type(\"\")] + 1"; },
     "initial value of DepositAmount[object_type(\"\")] + 1 (predefined_initials row 105): not a variable"},
    {"value that does not parse", [](Content& c) { c.predefinedInitials[1].value = "(5"; },
     "initial value of DepositAmount[object_type(\"\")] (predefined_initials row 105): " +
         parseErrorOf("(5")},
    {"trigger text that does not parse",
     [](Content& c) { c.triggers[2].text = "trigger \"Free\" {\n  events {\n  }\n}\n"; },
     "trigger \"Free\" (triggers row 108): 4:1: expected actions, found '}'"},
    {"trigger text holding two triggers", [](Content& c) { c.triggers[1].text += c.triggers[2].text; },
     "trigger \"Ticker\" (triggers row 107): 17:1: expected the end of the text, found keyword 'trigger'"},
    {"text disabled, row enabled", [](Content& c) { c.triggers[1].enabled = true; },
     "trigger \"Ticker\" (triggers row 107): its name, category or flags are not those of its text"},
    {"text initially off, row on", [](Content& c) { c.triggers[0].initially_on = true; },
     "trigger \"Start\" (triggers row 106): its name, category or flags are not those of its text"},
    {"name in another case", [](Content& c) { c.triggers[2].name = "free"; },
     "trigger \"free\" (triggers row 108): its name, category or flags are not those of its text"},
    {"category differs", [](Content& c) { c.triggers[0].category = ""; },
     "trigger \"Start\" (triggers row 106): its name, category or flags are not those of its text"},
    {"names are quoted unchanged", [](Content& c) { c.triggers[2].name = "a \"b\"\\"; },
     "trigger \"a \"b\"\\\" (triggers row 108): its name, category or flags are not those of its text"},
    {"the first problem wins",
     [](Content& c) {
         // Damages a trigger, an initial value and a variable, in that order. The variable is the
         // one reported, so the order of damage does not matter and variables are read before the
         // other two.
         c.triggers[0].text = "nonsense";
         c.predefinedInitials[0].value = "1 +";
         c.triggerVariables[1].type = "";
     },
     "variable \"human\" (trigger_variables row 103): no type \"\""},
    {"the row number is the stored position",
     [](Content& c) {
         // Replaces the 102 given by rowsOf; the message must show -7, not an index into the list.
         c.triggerVariables[0].position = -7;
         c.triggerVariables[0].type = "int";
     },
     "variable \"count\" (trigger_variables row -7): no type \"int\""},
};

TEST(TriggerRowsReader, BadRowsAreRefusedWithTheirMessage) {
    const auto parsed = qsl_test::parseMap(setText);
    for (const BadRowCase& row : badRowCases) {
        SCOPED_TRACE(row.name);
        // Rows are built afresh for each case, because spoil changes them and damage must not
        // carry over to the next.
        Content content = rowsOf(parsed.node);
        row.spoil(content);
        EXPECT_EQ(readError(content), row.message);
    }
}

TEST(TriggerRowsReader, QuotedNameKeepsItsBytes) {
    EXPECT_EQ(qsl::TriggerRowsReader::quotedName(""), "\"\"");
    // The inner quote, the line break and the two-byte character come out unescaped; only the
    // outer quotes are added.
    EXPECT_EQ(qsl::TriggerRowsReader::quotedName("a\"b\n\xC3\xA9"), "\"a\"b\n\xC3\xA9\"");
}

}  // namespace
