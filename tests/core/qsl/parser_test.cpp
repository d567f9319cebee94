/*
 * Feeds small texts to the parser and checks the trees that come back: which group an entry lands
 * in, how operators nest and which stretch of text a node spans. Apart from one direct call to
 * Parser, the texts go through parseMap and parseExpression, which turn a parse error into a test
 * failure, so this is about input that must be accepted. Spans are written as line, column and
 * length, with lines and columns counted from 1. Where the nesting as a whole matters, a tree is
 * printed back with canonical and compared as a string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "qsl_test_support.h"

namespace {

using namespace qsl;
using qsl_test::canonical;
using qsl_test::id;
using qsl_test::parseExpression;
using qsl_test::parseMap;

// The canonical form shows the grouping with every parenthesis it needs, so
// a few representative shapes are checked through the tree directly.
const BinaryOperation& binary(const Expression& expression) {
    // Throws std::bad_variant_access when the node is of another kind, which fails the test. The
    // result points into the tree, so the caller has to keep the parsed expression in a named
    // variable.
    return std::get<BinaryOperation>(expression);
}

TEST(Parser, EmptySetSpansItsHeader) {
    const Spanned<TriggerMap> set = parseMap("qsl 1");
    EXPECT_EQ(set.span, (SourceSpan{1, 1, 5}));
    EXPECT_EQ(set.node.formatVersion, 1);
    EXPECT_TRUE(set.node.triggers.empty());

    const Spanned<TriggerMap> padded = parseMap("\n\n  qsl   01 ;\n");
    // Two leading spaces on the third line put the start at column 3. The text "qsl   01" is 3 + 3
    // + 2 = 8 characters long, so the semicolon lies outside the span.
    EXPECT_EQ(padded.span, (SourceSpan{3, 3, 8}));
    EXPECT_EQ(padded.node.formatVersion, 1);
}

TEST(Parser, CommentsJoinTheGroupOfTheNextDeclaration) {
    const Spanned<TriggerMap> set = parseMap(
        "qsl 1\n// c1\ncategory \"A\"\n// c2\nvariable integer x = 1\n// c3\ninitial "
        "DepositAmount[object_type(\"T\")] "
        "= 5\n// c4\n");
    const TriggerMap& map = set.node;
    // Sizes are asserted rather than expected because the lines below index the lists; a list that
    // came out short would otherwise be read past its end.
    ASSERT_EQ(map.categories.size(), 2u);
    EXPECT_EQ(std::get<Spanned<Comment>>(map.categories[0]).node.text, "c1");
    EXPECT_EQ(std::get<Spanned<Category>>(map.categories[1]).node.name, "A");
    ASSERT_EQ(map.variables.size(), 2u);
    EXPECT_EQ(std::get<Spanned<Comment>>(map.variables[0]).node.text, "c2");
    ASSERT_EQ(map.initialValues.size(), 2u);
    EXPECT_EQ(std::get<Spanned<Comment>>(map.initialValues[0]).node.text, "c3");
    // No declaration follows c4, so it falls to the trigger list, the last group.
    ASSERT_EQ(map.triggers.size(), 1u);
    EXPECT_EQ(std::get<Spanned<Comment>>(map.triggers[0]).node.text, "c4");

    const auto& comment = std::get<Spanned<Comment>>(map.categories[0]);
    EXPECT_EQ(comment.span, (SourceSpan{2, 1, 5}));
    const auto& category = std::get<Spanned<Category>>(map.categories[1]);
    EXPECT_EQ(category.span, (SourceSpan{3, 1, 12}));
    const auto& variable = std::get<Spanned<Variable>>(map.variables[1]);
    EXPECT_EQ(variable.span, (SourceSpan{5, 1, 22}));
    EXPECT_EQ(variable.node.name, "x");
    EXPECT_EQ(variable.node.type, ValueType::integer);
    const auto& initial = std::get<Spanned<PredefinedInitialValue>>(map.initialValues[1]);
    EXPECT_EQ(initial.node.variable.node.name, "DepositAmount");
    // The span takes in the key list: 13 characters of name, the bracket, 11 of object_type, 5 of
    // ("T") and the closing bracket make 31.
    EXPECT_EQ(initial.node.variable.span, (SourceSpan{7, 9, 31}));
    ASSERT_EQ(initial.node.variable.node.keys.size(), 1u);
    // The whole declaration runs from the keyword to the value: 7 + 1 + 31 + 4 = 43.
    EXPECT_EQ(initial.span, (SourceSpan{7, 1, 43}));
}

TEST(Parser, DeclarationsInterleaveAndKeepTheirOrder) {
    const Spanned<TriggerMap> set = parseMap(
        "qsl 1\ncategory \"B\"\nvariable boolean b = true\ncategory \"A\"; category \"C\"\nvariable text t = "
        "\"x\"\n");
    ASSERT_EQ(set.node.categories.size(), 3u);
    // Alternative 0 of an entry is the declaration itself, not a comment. B stays ahead of A, so
    // the list follows the text and is not sorted, even with a variable declared between them.
    EXPECT_EQ(std::get<0>(set.node.categories[0]).node.name, "B");
    EXPECT_EQ(std::get<0>(set.node.categories[1]).node.name, "A");
    EXPECT_EQ(std::get<0>(set.node.categories[2]).node.name, "C");
    ASSERT_EQ(set.node.variables.size(), 2u);
    EXPECT_EQ(std::get<0>(set.node.variables[1]).node.type, ValueType::text);
}

TEST(Parser, TriggerBlockFields) {
    const Spanned<TriggerMap> set = parseMap(
        "qsl 1\n"
        "// before\n"
        "trigger \"T \\\"1\\\"\" category \"Cat\" initially_off disabled {\n"
        "  // lead\n"
        "\n"
        "  events {\n"
        "    object.did_die(); map.init()\n"
        "    // in events\n"
        "  }\n"
        "  conditions {\n"
        "    // in conditions\n"
        "    x > 1; y\n"
        "  }\n"
        "  actions {\n"
        "    set x = x + 1\n"
        "    if x == 2 {\n"
        "      message.all(\"two\")\n"
        "    } else {\n"
        "      // nothing\n"
        "    }\n"
        "  }\n"
        "}\n");
    // The comment above the trigger is an entry of its own in the list, so the trigger sits at
    // index 1. The comment inside the braces, before the events, goes to trigger.comments instead.
    ASSERT_EQ(set.node.triggers.size(), 2u);
    const Spanned<Trigger>& spanned = std::get<Spanned<Trigger>>(set.node.triggers[1]);
    EXPECT_EQ(spanned.span, (SourceSpan{3, 1, 7})) << "a trigger spans its keyword";
    const Trigger& trigger = spanned.node;
    EXPECT_EQ(trigger.name, "T \"1\"");
    EXPECT_EQ(trigger.category, "Cat");
    EXPECT_FALSE(trigger.enabled);
    EXPECT_FALSE(trigger.initiallyOn);
    ASSERT_EQ(trigger.comments.size(), 1u);
    EXPECT_EQ(trigger.comments[0].node.text, "lead");

    ASSERT_EQ(trigger.events.size(), 3u);
    // In events and conditions the variant is outside and Spanned inside, so the kind is picked
    // first and the span read from the result. Actions are nested the other way round: the span is
    // on the entry and the variant is its node.
    const auto& died = std::get<Spanned<Event>>(trigger.events[0]);
    EXPECT_EQ(died.node.call.function, id("object.did_die"));
    EXPECT_EQ(died.span, (SourceSpan{7, 5, 16}));
    EXPECT_EQ(std::get<Spanned<Event>>(trigger.events[1]).node.call.function, id("map.init"));
    EXPECT_EQ(std::get<Spanned<Comment>>(trigger.events[2]).node.text, "in events");

    ASSERT_EQ(trigger.conditions.size(), 3u);
    EXPECT_EQ(std::get<Spanned<Comment>>(trigger.conditions[0]).node.text, "in conditions");
    const auto& greater = std::get<Spanned<Condition>>(trigger.conditions[1]);
    EXPECT_EQ(greater.span, (SourceSpan{12, 5, 5}));
    EXPECT_EQ(binary(greater.node.expression).op, BinaryOperator::greater);

    // Only the set and the if count here; the message and the comment belong to the branches of
    // the if.
    ASSERT_EQ(trigger.actions.size(), 2u);
    const auto& set_ = std::get<SetVariable>(trigger.actions[0].node);
    EXPECT_EQ(trigger.actions[0].span, (SourceSpan{15, 5, 13}));
    EXPECT_EQ(set_.variable.node.name, "x");
    const auto& decision = std::get<IfThenElse>(trigger.actions[1].node);
    // Counted from the keyword up to the opening brace without the space before it: "if x == 2"
    // has 9 characters.
    EXPECT_EQ(trigger.actions[1].span, (SourceSpan{16, 5, 9})) << "an if spans its condition only";
    ASSERT_EQ(decision.thenActions.size(), 1u);
    EXPECT_EQ(std::get<Call>(decision.thenActions[0].node).function, id("message.all"));
    ASSERT_EQ(decision.elseActions.size(), 1u);
    EXPECT_EQ(std::get<Comment>(decision.elseActions[0].node).text, "nothing");
}

TEST(Parser, TriggerEntryPointTakesOneBlock) {
    auto result = Parser(qsl_test::table())
                      .parseTrigger("\n\ntrigger \"a\" {\n  events {\n  }\n  actions {\n  }\n}\n\n");
    // The message is only evaluated when the check fails, which is what makes std::get<Error>
    // legal here: on success the variant holds no Error and the call would throw.
    ASSERT_EQ(result.index(), 0u) << std::get<Error>(result).describe();
    EXPECT_EQ(std::get<0>(result).span, (SourceSpan{3, 1, 7}));
    EXPECT_EQ(std::get<0>(result).node.name, "a");
    EXPECT_TRUE(std::get<0>(result).node.enabled);
}

// A minus directly before a digit, where an operand is due, belongs to the literal: "--5" is a
// negation of the literal -5, and "-0" is the literal 0. With a space between, "- 5" stays a
// negation of 5 and prints as "-(5)". After an operand the minus is subtraction even when it
// touches the digit, so "2 -3" prints as "2 - 3".
TEST(Parser, OperatorLevelsAndAssociativity) {
    struct Row {
        std::string_view input;
        std::string_view canonicalForm;
    };
    // The canonical form makes the grouping visible.
    const Row rows[] = {
        {"1 + 2 * 3", "1 + 2 * 3"},
        {"(1 + 2) * 3", "(1 + 2) * 3"},
        {"a - b - c", "a - b - c"},
        {"a - (b - c)", "a - (b - c)"},
        {"a and b or c", "a and b or c"},
        {"a or b and c", "a or b and c"},
        {"(a or b) and c", "(a or b) and c"},
        {"not a or b", "not a or b"},
        {"not (a or b)", "not (a or b)"},
        {"not a == b", "not a == b"},
        {"not not a", "not not a"},
        {"(a < b) == c", "(a < b) == c"},
        {"a == (b == c)", "a == (b == c)"},
        {"2 -3", "2 - 3"},
        {"--5", "-(-5)"},
        {"- -5", "-(-5)"},
        {"- 5", "-(5)"},
        {"-x * 2", "-x * 2"},
        {"-(x * 2)", "-(x * 2)"},
        {"a &+ b &* c % d", "a &+ b &* c % d"},
        {"x[1, 2]", "x[1, 2]"},
        {"min(1,2)", "min(1, 2)"},
        {"player (1)", "player(1)"},
        {"event.object()", "event.object()"},
        {"trigger(\"t\")", "trigger(\"t\")"},
        {"((((7))))", "7"},
        {"-2147483648", "-2147483648"},
        {"-0", "0"},
    };
    for (const Row& row : rows) {
        const Spanned<Expression> expression = parseExpression(row.input);
        // Parentheses leave no node behind, so "((((7))))" prints as "7", while "a - (b - c)"
        // keeps its pair because dropping it would regroup the operands to the left.
        EXPECT_EQ(canonical(expression.node), row.canonicalForm) << row.input;
    }

    const Spanned<Expression> sum = parseExpression("1 + 2 * 3");
    const BinaryOperation& top = binary(sum.node);
    EXPECT_EQ(top.op, BinaryOperator::add);
    EXPECT_EQ(binary(top.right->node).op, BinaryOperator::multiply);

    const Spanned<Expression> orTree = parseExpression("a or b or c");
    // The left child of the outer or is itself an or, so the tree is (a or b) or c.
    EXPECT_EQ(binary(binary(orTree.node).left->node).op, BinaryOperator::logicalOr) << "or leans left";

    const Spanned<Expression> negated = parseExpression("--5");
    const auto& unary = std::get<UnaryOperation>(negated.node);
    // The inner minus has gone into the literal's value, leaving a single unary node above it.
    EXPECT_EQ(std::get<IntegerLiteral>(unary.operand->node).value, -5);
}

TEST(Parser, ExpressionSpans) {
    struct Row {
        std::string_view input;
        SourceSpan span;
    };
    // A pair of parentheses adds nothing to the span of what it encloses: "(1 + 2)" starts at
    // column 2 with length 5. A binary expression runs from the start of its left operand to the
    // last token read, so "(1 + 2) * 3" covers columns 2 to 11, which is 10 characters.
    const Row rows[] =
        {
            {"  42", {1, 3, 2}},
            {"\"a\\\"b\"", {1, 1, 6}},
            {"(1 + 2) * 3", {1, 2, 10}},  // from the left operand's start, so the "(" lies outside
            {"(1 + 2)", {1, 2, 5}},
            {"1 + (2)", {1, 1, 7}},  // a closing parenthesis of the right operand is inside
            {"-5", {1, 1, 2}},
            {"- 5", {1, 1, 3}},
            {"not x", {1, 1, 5}},
            {"x[1]", {1, 1, 4}},
            {"min(1, 2)", {1, 1, 9}},
            {"true", {1, 1, 4}},
        };
    for (const Row& row : rows) {
        EXPECT_EQ(parseExpression(row.input).span, row.span) << row.input;
    }
    const Spanned<Expression> product = parseExpression("(1 + 2) * 3");
    EXPECT_EQ(binary(product.node).left->span, (SourceSpan{1, 2, 5}));
}

TEST(Parser, NestingUpTo200LevelsIsAccepted) {
    // The expression itself counts as one level, so 199 pairs reach the 200 of the test's name.
    const std::string inside = std::string(199, '(') + "1" + std::string(199, ')');
    EXPECT_EQ(canonical(parseExpression(inside).node), "1");
    std::string negations = std::string(199, '-');
    // The operand is a name because a digit would absorb the last minus into a literal and make
    // the tree one level shallower.
    negations += 'x';
    // The index depends on the order of alternatives in Expression and has to change if one is
    // inserted ahead of this kind.
    EXPECT_EQ(parseExpression(negations).node.index(), 5u);
}

TEST(Parser, ManyTriggersInRunOrder) {
    std::string text = "qsl 1\n";
    for (int i = 0; i < 50; ++i) {
        // The semicolon after the closing brace is accepted as a separator, and no blank line is
        // needed between blocks.
        text += "trigger \"t" + std::to_string(i) + "\" {\n  events {\n  }\n  actions {\n  }\n};\n";
    }
    const Spanned<TriggerMap> set = parseMap(text);
    ASSERT_EQ(set.node.triggers.size(), 50u);
    EXPECT_EQ(std::get<Spanned<Trigger>>(set.node.triggers[49]).node.name, "t49");
}

// The tree keeps no view into the text it was read from: names, texts and
// comments stay right after the text is overwritten and freed.
TEST(Parser, TheTreeOutlivesItsText) {
    // The text has to be in canonical form already, since the printed tree is compared with this
    // same string at the end.
    const std::string canonicalText =
        "qsl 1\n\ncategory \"Economy of the long name\"\n\nvariable integer a_rather_long_variable_name = 1\n"
        "\n// a comment long enough to leave the string's own room\ntrigger \"A trigger with a long name\" "
        "category \"Economy of the long name\" {\n  events {\n    object.did_die()\n  }\n  actions {\n"
        "    set a_rather_long_variable_name = a_rather_long_variable_name + 1\n"
        "    message.all(label(\"MAP:a label long enough to be kept elsewhere\"))\n  }\n}\n";
    // Held by pointer so that the text can be destroyed while the tree is still in use.
    auto text = std::make_unique<std::string>(canonicalText);
    Spanned<TriggerMap> set = parseMap(*text);
    // Overwriting comes before freeing so that a leftover view would show up as a run of x, even
    // if the freed memory happened to keep its contents.
    std::fill(text->begin(), text->end(), 'x');
    text.reset();
    EXPECT_EQ(qsl_test::canonical(set.node), canonicalText);
}

// Big sets reserve their trigger list, and the writer its text, from their
// first entries; sets whose later entries differ wildly from the first must
// still come through whole, in order and byte for byte.
TEST(Parser, BigSetsWhoseEntriesChangeSizeReadAndWriteWhole) {
    // About 4,800 characters: 40 action lines of 120 each plus the frame. A small trigger has
    // about 50, so an estimate taken from one kind is off by a factor of nearly a hundred for the
    // other.
    const auto bigTrigger = [](int i) {
        std::string text = "trigger \"t" + std::to_string(i) + "\" {\n  events {\n  }\n  actions {\n";
        for (int j = 0; j < 40; ++j) {
            text += "    message.all(\"" + std::string(100, 'm') + "\")\n";
        }
        return text + "  }\n}\n";
    };
    const auto smallTrigger = [](int i) {
        return "trigger \"s" + std::to_string(i) + "\" {\n  events {\n  }\n  actions {\n  }\n}\n";
    };
    struct Row {
        const char* name;
        int big;    // big triggers first
        int small;  // then small ones
        int tiny;   // then bare comments
        // Appends 400 big triggers at the end and switches off the loop that reads the big count,
        // so that count has no effect in such a row.
        bool bigLast;
    };
    const Row rows[] = {
        {"big first, then many comments", 70, 0, 20000, false},
        {"comments first, then big triggers", 0, 0, 100, true},
        {"small first, then big triggers", 0, 300, 0, true},
        {"big first, then small triggers", 100, 3000, 0, false},
    };
    for (const Row& row : rows) {
        std::string text = "qsl 1\n";
        std::size_t entries = 0;
        for (int i = 0; i < row.big && !row.bigLast; ++i, ++entries) {
            text += "\n" + bigTrigger(i);
        }
        for (int i = 0; i < row.small; ++i, ++entries) {
            text += "\n" + smallTrigger(i);
        }
        // One blank line opens the run of comments; inside the run there is none, as in canonical
        // text.
        if (row.tiny > 0) {
            text += '\n';
        }
        for (int i = 0; i < row.tiny; ++i, ++entries) {
            text += "//\n";
        }
        for (int i = 0; i < (row.bigLast ? 400 : 0); ++i, ++entries) {
            // comments stick to the trigger after them
            text += (i == 0 && row.tiny > 0 ? "" : "\n") + bigTrigger(i);
        }
        const Spanned<TriggerMap> set = parseMap(text);
        // Comments count as entries too: the first row expects 70 + 20000 = 20070.
        ASSERT_EQ(set.node.triggers.size(), entries) << row.name;
        // Compared as a plain condition so that a mismatch reports the row's name and does not
        // dump two texts that can reach nearly two megabytes.
        EXPECT_TRUE(qsl_test::canonical(set.node) == text) << row.name;
    }
}

}  // namespace
