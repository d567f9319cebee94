/*
 * Pins the exact text the canonical writer gives for expressions, triggers and whole sets,
 * compared byte for byte with string literals. Trees are built in memory by small helpers with
 * empty source spans, then printed either through Printer, which returns a string, or through
 * CanonicalWriter, which appends to a string the caller owns. The expression table also runs
 * backwards: the printed text is parsed again and compared with its tree, so the parentheses are
 * checked for meaning as well as looks. Later tests cover output that stops midway at an unknown
 * function id, and pieces longer than the writer gathers at once.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "qsl_test_support.h"

namespace {

using namespace qsl;
using qsl_test::id;
using qsl_test::table;

// Lists and operand slots hold Spanned nodes, so a node built by hand needs a span. The default
// one will do, because the expected texts contain nothing about positions.
template <class Item>
Spanned<Item> at0(Item item) {
    return Spanned<Item>{SourceSpan{}, std::move(item)};
}

Spanned<Expression> spanned(Expression expression) {
    return at0(std::move(expression));
}

Expression x() {
    return variableReference("x", {});
}
Expression named(std::string name) {
    return variableReference(std::move(name), {});
}

// A new Printer for each call, so no text carries over between expressions. The table is needed to
// turn the function ids in calls into names.
std::string print(const Expression& expression) {
    return Printer(table()).print(expression);
}

// Fields other than the name keep their defaults. The tests rely on both flags defaulting to true:
// a trigger made here prints neither "disabled" nor "initially_off".
Trigger emptyTrigger(std::string name) {
    Trigger trigger;
    trigger.name = std::move(name);
    return trigger;
}

// The header ends with its newline and no blank line. The blank line seen in larger sets belongs
// to the section that follows it.
TEST(CanonicalWriter, EmptySetIsTheHeaderAlone) {
    EXPECT_EQ(Printer(table()).print(TriggerMap{}), "qsl 1\n");
}

// Events and actions print even when empty, but an empty conditions list leaves out its block. One
// condition is enough to bring it back, as ActionsAndBlocks shows.
TEST(CanonicalWriter, EmptyTriggerKeepsEventsAndActionsBlocks) {
    EXPECT_EQ(Printer(table()).print(emptyTrigger("t")),
              "trigger \"t\" {\n  events {\n  }\n  actions {\n  }\n}\n");
}

TEST(CanonicalWriter, FlagsComeAfterTheCategoryInFixedOrder) {
    Trigger trigger = emptyTrigger("t");
    trigger.category = "C";
    trigger.enabled = false;
    trigger.initiallyOn = false;
    const std::string text = Printer(table()).print(trigger);
    // Cuts the text at the first newline, so the check covers the header line and ignores the
    // blocks below it.
    EXPECT_EQ(text.substr(0, text.find('\n')), "trigger \"t\" category \"C\" disabled initially_off {");
    // An empty category drops the word "category" as well, instead of printing empty quotes.
    // Turning enabled back on while initiallyOn stays false shows that the two flags print
    // independently.
    trigger.category.clear();
    trigger.enabled = true;
    const std::string plain = Printer(table()).print(trigger);
    EXPECT_EQ(plain.substr(0, plain.find('\n')), "trigger \"t\" initially_off {");
}

// The writer puts one space after the slashes when there is text, and none for an empty comment,
// so no trailing blank appears. A space that belongs to the comment is kept after that one: "
// indented" comes out with two.
TEST(CanonicalWriter, Comments) {
    EXPECT_EQ(Printer(table()).print(Comment{""}), "//");
    EXPECT_EQ(Printer(table()).print(Comment{"a"}), "// a");
    EXPECT_EQ(Printer(table()).print(Comment{" indented"}), "//  indented");
}

TEST(CanonicalWriter, QuotedTextsEscapeOnlyQuoteAndBackslash) {
    EXPECT_EQ(print(textLiteral("a\"b\\c")), "\"a\\\"b\\\\c\"");
    // The newline, the tab and the two bytes of a UTF-8 letter pass through unchanged, so a text
    // literal can span several lines of output.
    EXPECT_EQ(print(textLiteral("line\nbreak\ttab \xC3\xA9")), "\"line\nbreak\ttab \xC3\xA9\"");
    EXPECT_EQ(print(textLiteral("")), "\"\"");
}

// Negating the literal 5 and the literal -5 are different trees, so the first prints as -(5) and
// the second as -5. A negated variable or call needs no parentheses, but a negated negation gets
// them, while "not not a" does not.
TEST(CanonicalWriter, ExpressionParentheses) {
    using B = BinaryOperator;
    using U = UnaryOperator;
    struct Row {
        std::string_view name;
        Expression expression;
        std::string_view text;
    };
    // An operand gets parentheses when it binds more loosely than its parent, and on the right
    // also when it binds equally. Without them a - (b - c) would read back as (a - b) - c: with
    // 10, 4 and 3 that is 3 instead of 9. Comparisons get them on both sides at equal precedence,
    // so (a == b) == c keeps its pair although the operand is on the left.
    Row rows[] = {
        {"negated literal", unaryOperation(U::negation, integerLiteral(5)), "-(5)"},
        {"negative literal", integerLiteral(-5), "-5"},
        {"smallest literal", integerLiteral(INT32_MIN), "-2147483648"},
        {"negated variable", unaryOperation(U::negation, x()), "-x"},
        {"negated negation", unaryOperation(U::negation, unaryOperation(U::negation, x())), "-(-x)"},
        {"negated call",
         unaryOperation(U::negation,
                        call(id("min"), qsl_test::expressions(integerLiteral(1), integerLiteral(2)))),
         "-min(1, 2)"},
        {"negated sum", unaryOperation(U::negation, binaryOperation(B::add, x(), integerLiteral(1))),
         "-(x + 1)"},
        {"not over and",
         unaryOperation(U::logicalNot, binaryOperation(B::logicalAnd, named("a"), named("b"))),
         "not (a and b)"},
        {"not over or", unaryOperation(U::logicalNot, binaryOperation(B::logicalOr, named("a"), named("b"))),
         "not (a or b)"},
        {"not over comparison",
         unaryOperation(U::logicalNot, binaryOperation(B::equal, named("a"), named("b"))), "not a == b"},
        {"not over not", unaryOperation(U::logicalNot, unaryOperation(U::logicalNot, named("a"))),
         "not not a"},
        {"sum times",
         binaryOperation(B::multiply, binaryOperation(B::add, named("a"), named("b")), named("c")),
         "(a + b) * c"},
        {"plus product",
         binaryOperation(B::add, named("a"), binaryOperation(B::multiply, named("b"), named("c"))),
         "a + b * c"},
        {"left chain",
         binaryOperation(B::subtract, binaryOperation(B::subtract, named("a"), named("b")), named("c")),
         "a - b - c"},
        {"right chain",
         binaryOperation(B::subtract, named("a"), binaryOperation(B::subtract, named("b"), named("c"))),
         "a - (b - c)"},
        {"wrapping right chain",
         binaryOperation(B::wrappingAdd, named("a"), binaryOperation(B::add, named("b"), named("c"))),
         "a &+ (b + c)"},
        {"product right chain",
         binaryOperation(B::divide, named("a"), binaryOperation(B::remainder, named("b"), named("c"))),
         "a / (b % c)"},
        {"comparison on the left",
         binaryOperation(B::equal, binaryOperation(B::equal, named("a"), named("b")), named("c")),
         "(a == b) == c"},
        {"comparison on the right",
         binaryOperation(B::equal, named("a"), binaryOperation(B::equal, named("b"), named("c"))),
         "a == (b == c)"},
        {"sum in comparison",
         binaryOperation(B::lessEqual, binaryOperation(B::add, named("a"), named("b")), integerLiteral(3)),
         "a + b <= 3"},
        {"and in or",
         binaryOperation(B::logicalOr, binaryOperation(B::logicalAnd, named("a"), named("b")), named("c")),
         "a and b or c"},
        {"or in and",
         binaryOperation(B::logicalAnd, binaryOperation(B::logicalOr, named("a"), named("b")), named("c")),
         "(a or b) and c"},
        {"right or in or",
         binaryOperation(B::logicalOr, named("a"), binaryOperation(B::logicalOr, named("b"), named("c"))),
         "a or (b or c)"},
        {"not in and", binaryOperation(B::logicalAnd, unaryOperation(U::logicalNot, named("a")), named("b")),
         "not a and b"},
        {"not in comparison",
         binaryOperation(B::equal, unaryOperation(U::logicalNot, named("a")), named("b")), "(not a) == b"},
        {"negation in product",
         binaryOperation(B::multiply, unaryOperation(U::negation, x()), integerLiteral(-2)), "-x * -2"},
        {"minus a negative", binaryOperation(B::subtract, x(), integerLiteral(-1)), "x - -1"},
        {"every operator text", binaryOperation(B::notEqual, named("a"), named("b")), "a != b"},
        {"keys",
         variableReference(
             "DepositAmount",
             qsl_test::expressions(call(id("object_type"), qsl_test::expressions(textLiteral("T"))),
                                   integerLiteral(2))),
         "DepositAmount[object_type(\"T\"), 2]"},
        {"call without arguments", call(id("event.object"), {}), "event.object()"},
        {"booleans", binaryOperation(B::logicalAnd, booleanLiteral(true), booleanLiteral(false)),
         "true and false"},
    };
    for (Row& row : rows) {
        EXPECT_EQ(print(row.expression), row.text) << row.name;
        // What the writer prints reads back as the same tree.
        const Spanned<Expression> back = qsl_test::parseExpression(print(row.expression));
        // The parser returns a spanned expression; its node is taken so that tree is compared with
        // tree. This catches a missing pair of parentheses even if the expected text in the row
        // had the same mistake.
        EXPECT_TRUE(NodeComparator().compare(back.node, row.expression)) << row.name;
    }
}

TEST(CanonicalWriter, BinaryOperatorTexts) {
    // The order is that of the enumerators' numbers, since the loop below casts 0 to 15 to
    // BinaryOperator. An operator inserted in the middle of the enumeration shifts the texts after
    // it.
    const std::string_view texts[] = {"+",  "-",  "*", "&+", "&-", "&*", "/",   "%",
                                      "==", "!=", "<", "<=", ">",  ">=", "and", "or"};
    for (int op = 0; op < 16; ++op) {
        const Expression expression =
            binaryOperation(static_cast<BinaryOperator>(op), named("a"), named("b"));
        EXPECT_EQ(print(expression), "a " + std::string(texts[op]) + " b") << op;
    }
}

TEST(CanonicalWriter, ActionsAndBlocks) {
    Trigger trigger = emptyTrigger("t");
    trigger.comments.push_back(at0(Comment{"lead"}));
    // call() returns an Expression, which is a variant, while an event stores the Call itself.
    // std::get takes it out and would throw std::bad_variant_access for another alternative.
    trigger.events.emplace_back(at0(Event{std::get<Call>(call(id("map.init"), {}))}));
    trigger.events.emplace_back(at0(Comment{""}));
    trigger.conditions.emplace_back(
        at0(Condition{binaryOperation(BinaryOperator::greater, x(), integerLiteral(0))}));

    // The inner if is filled before the outer one, because it is moved into the outer else branch
    // and must not be used after that.
    IfThenElse inner;
    inner.condition = spanned(booleanLiteral(true));
    inner.thenActions.push_back(at0(Action{Comment{"deep"}}));
    IfThenElse outer;
    outer.condition = spanned(x());
    outer.thenActions.push_back(
        at0(Action{SetVariable{at0(VariableReference{"x", {}}), spanned(integerLiteral(1))}}));
    // An if inside an else branch keeps its own braces and a deeper indent; the writer does not
    // join the two into "else if".
    outer.elseActions.push_back(at0(Action{std::move(inner)}));
    trigger.actions.push_back(at0(Action{std::move(outer)}));
    // An if without actions still prints its opening and closing lines, and the empty else branch
    // prints nothing.
    IfThenElse bare;
    bare.condition = spanned(booleanLiteral(false));
    trigger.actions.push_back(at0(Action{std::move(bare)}));
    trigger.actions.push_back(
        at0(Action{std::get<Call>(call(id("message.all"), qsl_test::expressions(textLiteral("hi"))))}));

    // Each nesting level adds two spaces. The innermost comment, inside the trigger, the actions
    // block, the outer else and the inner if, therefore stands at eight.
    EXPECT_EQ(Printer(table()).print(trigger),
              "trigger \"t\" {\n"
              "  // lead\n"
              "  events {\n"
              "    map.init()\n"
              "    //\n"
              "  }\n"
              "  conditions {\n"
              "    x > 0\n"
              "  }\n"
              "  actions {\n"
              "    if x {\n"
              "      set x = 1\n"
              "    } else {\n"
              "      if true {\n"
              "        // deep\n"
              "      }\n"
              "    }\n"
              "    if false {\n"
              "    }\n"
              "    message.all(\"hi\")\n"
              "  }\n"
              "}\n");
}

TEST(CanonicalWriter, SetLayoutAndCommentsStickingToTriggers) {
    TriggerMap set;
    set.categories.emplace_back(at0(Comment{"cats"}));
    set.categories.emplace_back(at0(Category{"A \"q\""}));
    // The declared type prints before the variable name, and the initial value after the equals
    // sign.
    set.variables.emplace_back(
        at0(Variable{"n", ValueType::radar_event_type,
                     spanned(call(id("radar_event_type"), qsl_test::expressions(textLiteral("FAKE"))))}));
    set.initialValues.emplace_back(at0(
        PredefinedInitialValue{at0(VariableReference{"DepositAmount", {}}), spanned(integerLiteral(10))}));
    set.triggers.emplace_back(at0(emptyTrigger("a")));
    set.triggers.emplace_back(at0(Comment{"about b"}));
    set.triggers.emplace_back(at0(Comment{"more"}));
    set.triggers.emplace_back(at0(emptyTrigger("b")));
    set.triggers.emplace_back(at0(Comment{"end"}));
    // Both triggers have the same empty body. It ends with the newline after the brace; the blank
    // line that follows comes from the next item, which is why the expected text adds "\n" before
    // "// about b" but not before the trigger that the comments lead into.
    const std::string block = "  events {\n  }\n  actions {\n  }\n}\n";
    EXPECT_EQ(Printer(table()).print(set),
              "qsl 1\n\n// cats\ncategory \"A \\\"q\\\"\"\n\nvariable radar_event_type n = "
              "radar_event_type(\"FAKE\")\n"
              "\ninitial DepositAmount = 10\n\ntrigger \"a\" {\n" +
                  block + "\n// about b\n// more\ntrigger \"b\" {\n" + block + "\n// end\n");
}

TEST(CanonicalWriter, AppendsToTheCallersText) {
    std::string out = "kept:";
    CanonicalWriter writer(out, table());
    writer.write(integerLiteral(3));
    writer.writeLine(Category{"c"});
    // The text is complete while the writer is still alive, with no closing call. An expression
    // ends without a newline, whereas writeLine adds one.
    EXPECT_EQ(out, "kept:3category \"c\"\n");
}

TEST(CanonicalWriter, UnknownFunctionIdThrowsAndKeepsWhatWasWritten) {
    std::string out;
    CanonicalWriter writer(out, table());
    // The bad id sits in the right operand, so the left operand and the operator are written
    // before the lookup of 999 fails.
    const Expression bad = binaryOperation(BinaryOperator::add, integerLiteral(1), call(999, {}));
    try {
        writer.write(bad);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "no function with id 999");
    }
    // Bytes gathered before the exception still reach the caller's string, and nothing of the
    // failed call does.
    EXPECT_EQ(out, "1 + ");
}

// The writer gathers bytes before they reach the output; pieces of every
// length around its gathering size must arrive whole and in order.
TEST(CanonicalWriter, LongPiecesArriveWholeAndInOrder) {
    // One byte below 4096, exactly 4096, one above, and a length of more than two such blocks.
    for (const std::size_t length :
         {std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{9000}}) {
        std::string text(length, 'a');
        // One escaped character lies in the middle and one is the last byte, so escapes fall both
        // inside a long run and at its end.
        text[length / 2] = '"';
        text[length - 1] = '\\';
        // Built by hand to stay independent of the writer's escaping. For length 4096: 2048
        // letters, the two-byte escape, 2046 letters and another two-byte escape make 4098 bytes,
        // and the enclosing quotes bring it to 4100.
        std::string quoted = text.substr(0, length / 2) + "\\\"" +
                             text.substr(length / 2 + 1, length - length / 2 - 2) + "\\\\";
        quoted.insert(0, 1, '"');
        quoted += '"';
        Trigger trigger = emptyTrigger(std::string(length, 'n'));
        trigger.comments.push_back(at0(Comment{std::string(length, 'c')}));
        trigger.actions.push_back(
            at0(Action{std::get<Call>(call(id("message.all"), qsl_test::expressions(textLiteral(text))))}));
        EXPECT_EQ(Printer(table()).print(trigger),
                  "trigger \"" + std::string(length, 'n') + "\" {\n  // " + std::string(length, 'c') +
                      "\n  events {\n  }\n  actions {\n    message.all(" + quoted + ")\n  }\n}\n")
            << length;
    }
}

TEST(CanonicalWriter, AFailureLateInALongSetKeepsEverythingBeforeIt) {
    TriggerMap good;
    for (int i = 0; i < 300; ++i) {
        Trigger trigger = emptyTrigger("t" + std::to_string(i));
        trigger.actions.push_back(at0(Action{std::get<Call>(call(id("map.init"), {}))}));
        good.triggers.emplace_back(at0(std::move(trigger)));
    }
    const std::string before = Printer(table()).print(good);
    // Makes sure the good text is longer than 12288 bytes, so the failure comes long after the
    // first gathered bytes were passed on. The 300 triggers take at least 64 bytes each, 19200
    // together.
    ASSERT_GT(before.size(), 3 * 4096u);
    Trigger bad = emptyTrigger("bad");
    bad.actions.push_back(at0(Action{std::get<Call>(call(999, {}))}));
    good.triggers.emplace_back(at0(std::move(bad)));
    std::string out = "kept:";
    CanonicalWriter writer(out, table());
    EXPECT_THROW(writer.write(good), std::out_of_range);
    // The indent of the failing action was already written when its id was looked up, so the kept
    // text ends in four spaces.
    EXPECT_EQ(out, "kept:" + before + "\ntrigger \"bad\" {\n  events {\n  }\n  actions {\n    ");
    // The writer goes on appending after the failure.
    writer.write(integerLiteral(7));
    // The 7 lands directly behind those four spaces: the failed call leaves nothing extra behind
    // and loses nothing.
    EXPECT_EQ(out.substr(out.size() - 5), "    7");
}

TEST(CanonicalWriter, PrecedenceTable) {
    using B = BinaryOperator;
    // Literals, variables and calls share the highest level, 8, which is why they stand as
    // operands without parentheses. The function is static and needs no table, so it works without
    // a writer.
    EXPECT_EQ(CanonicalWriter::precedenceOf(integerLiteral(1)), 8);
    EXPECT_EQ(CanonicalWriter::precedenceOf(textLiteral("")), 8);
    EXPECT_EQ(CanonicalWriter::precedenceOf(x()), 8);
    EXPECT_EQ(CanonicalWriter::precedenceOf(call(0, {})), 8);
    EXPECT_EQ(CanonicalWriter::precedenceOf(unaryOperation(UnaryOperator::negation, x())), 7);
    // "not" ranks below the comparisons (4) and above "and" (2). Hence "not a == b" negates the
    // comparison without parentheses, while a negated left operand prints as "(not a) == b".
    EXPECT_EQ(CanonicalWriter::precedenceOf(unaryOperation(UnaryOperator::logicalNot, x())), 3);
    // The wrapping operators rank with their plain counterparts, so mixing &+ and + on the right
    // still needs parentheses. "or" binds loosest of all, at 1.
    const std::pair<B, int> binaries[] = {
        {B::add, 5},
        {B::subtract, 5},
        {B::multiply, 6},
        {B::wrappingAdd, 5},
        {B::wrappingSubtract, 5},
        {B::wrappingMultiply, 6},
        {B::divide, 6},
        {B::remainder, 6},
        {B::equal, 4},
        {B::notEqual, 4},
        {B::less, 4},
        {B::lessEqual, 4},
        {B::greater, 4},
        {B::greaterEqual, 4},
        {B::logicalAnd, 2},
        {B::logicalOr, 1},
    };
    for (const auto& [op, precedence] : binaries) {
        EXPECT_EQ(CanonicalWriter::precedenceOf(binaryOperation(op, x(), x())), precedence)
            << static_cast<int>(op);
    }
}

}  // namespace
