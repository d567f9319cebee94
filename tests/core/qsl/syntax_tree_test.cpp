/*
 * Checks the parts of the syntax tree that can be used without running the parser: value type
 * names, builder functions, defaults, moves and error values. The builders return bare expressions
 * whose operands and arguments sit in wrappers with an empty span, so the tests unpack one variant
 * level at a time with std::get. The operator and value type numbers pinned here also appear as
 * plain numbers in the tree dumps.
 */
#include "core/qsl/syntax_tree.h"

#include <gtest/gtest.h>

#include "core/qsl/error.h"
#include "qsl_test_support.h"

namespace {

using namespace qsl;

TEST(SyntaxTree, ValueTypeFromName) {
    // Order matters: the index of a word is the ValueType number expected for it, so "integer" is
    // 0 and "radar_event_type" is 11, the t0 and t11 of the tree dumps.
    const std::string_view words[] = {"integer",     "boolean",       "player",     "object",
                                      "object_type", "area",          "text",       "trigger",
                                      "kind_of",     "object_status", "death_type", "radar_event_type"};
    for (std::size_t i = 0; i < std::size(words); ++i) {
        const auto type = valueTypeFromName(words[i]);
        ASSERT_TRUE(type) << words[i];
        EXPECT_EQ(static_cast<std::size_t>(*type), i) << words[i];
    }
    // The match is exact: a capital letter, a trailing space or a shortened word gives no type,
    // and neither does empty input.
    EXPECT_FALSE(valueTypeFromName("Integer"));
    EXPECT_FALSE(valueTypeFromName(""));
    EXPECT_FALSE(valueTypeFromName("integer "));
    EXPECT_FALSE(valueTypeFromName("int"));
}

TEST(SyntaxTree, BuildersMakeUnplacedNodes) {
    const Expression both =
        binaryOperation(BinaryOperator::logicalAnd, booleanLiteral(true), booleanLiteral(false));
    const auto& node = std::get<BinaryOperation>(both);
    EXPECT_EQ(static_cast<int>(node.op), 14);
    // Checked with ASSERT because the lines below dereference both operands.
    ASSERT_TRUE(node.left && node.right);
    EXPECT_EQ(node.left->span, SourceSpan{});
    EXPECT_EQ(node.right->span, SourceSpan{});
    EXPECT_TRUE(std::get<BooleanLiteral>(node.left->node).value);
    EXPECT_FALSE(std::get<BooleanLiteral>(node.right->node).value);

    const Expression called = call(4, qsl_test::expressions(integerLiteral(1), textLiteral("a")));
    const auto& c = std::get<Call>(called);
    EXPECT_EQ(c.function, 4);
    ASSERT_EQ(c.arguments.size(), 2u);
    EXPECT_EQ(c.arguments[1].span, SourceSpan{});
    EXPECT_EQ(std::get<TextLiteral>(c.arguments[1].node).text, "a");

    const Expression reference = variableReference("DepositAmount", qsl_test::expressions(integerLiteral(7)));
    EXPECT_EQ(std::get<VariableReference>(reference).keys.size(), 1u);
    EXPECT_EQ(std::get<VariableReference>(reference).name, "DepositAmount");

    const Expression negated = unaryOperation(UnaryOperator::negation, integerLiteral(5));
    // The operand stays 5: the builder keeps the sign in the operator and does not fold the two
    // into -5.
    EXPECT_EQ(std::get<IntegerLiteral>(std::get<UnaryOperation>(negated).operand->node).value, 5);
    EXPECT_EQ(negated.index(), 5u);
}

TEST(SyntaxTree, NewTriggerIsEnabledAndInitiallyOn) {
    const Trigger trigger;
    EXPECT_TRUE(trigger.enabled);
    EXPECT_TRUE(trigger.initiallyOn);
    EXPECT_TRUE(trigger.name.empty());
    EXPECT_TRUE(trigger.events.empty());
    EXPECT_EQ(TriggerMap{}.formatVersion, 1);
}

TEST(SyntaxTree, MovingATriggerMovesItsParts) {
    Trigger trigger;
    // Longer than the small buffer of common std::string implementations, so the move hands over
    // heap storage too.
    trigger.name = "a long enough name to leave the small buffer";
    trigger.enabled = false;
    trigger.actions.push_back(Spanned<Action>{SourceSpan{1, 2, 3}, Action{Comment{"c"}}});
    const Trigger moved = std::move(trigger);
    EXPECT_EQ(moved.name, "a long enough name to leave the small buffer");
    EXPECT_FALSE(moved.enabled);
    ASSERT_EQ(moved.actions.size(), 1u);
    EXPECT_EQ(moved.actions[0].span, (SourceSpan{1, 2, 3}));
}

TEST(SyntaxTree, ErrorDescribesLineColumnAndMessage) {
    Error error{ErrorKind::type_mismatch, SourceSpan{3, 14, 9}, "M", 2};
    // Only line, column and message show up: kind, length and trigger all change below and the
    // text stays the same.
    EXPECT_EQ(error.describe(), "3:14: M");
    error.kind = ErrorKind::syntax;
    error.span.length = 1;
    error.trigger.reset();
    EXPECT_EQ(error.describe(), "3:14: M");
}

TEST(SyntaxTree, FailParseThrowsALengthOneError) {
    try {
        failParse(ErrorKind::bad_escape, 7, 9, "why");
        // Reached only if failParse returns instead of throwing.
        FAIL() << "no exception";
    } catch (const ParseFailure& failure) {
        EXPECT_EQ(failure.error.kind, ErrorKind::bad_escape);
        EXPECT_EQ(failure.error.span, (SourceSpan{7, 9, 1}));
        EXPECT_EQ(failure.error.message, "why");
        EXPECT_FALSE(failure.error.trigger);
    }
}

// Four kinds are pinned, the last at 30, so a new kind must not push any of them to another
// number.
TEST(SyntaxTree, ErrorKindNumbersAreFixed) {
    EXPECT_EQ(static_cast<int>(ErrorKind::unexpected_character), 0);
    EXPECT_EQ(static_cast<int>(ErrorKind::too_deep), 12);
    EXPECT_EQ(static_cast<int>(ErrorKind::duplicate_name), 13);
    EXPECT_EQ(static_cast<int>(ErrorKind::division_by_zero), 30);
}

}  // namespace
