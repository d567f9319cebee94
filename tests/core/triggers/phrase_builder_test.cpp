/*
 * Checks how a trigger line becomes a readable phrase made of parts, where a part is either plain
 * words or a slot that can be addressed by path. The helpers parse a typed line, pass it to the
 * builder and spell out the expected parts. Tests on the real catalogue cover whole phrases, slot
 * paths, value types and nesting depth. The last ones use a small table of their own, for
 * templates with odd placeholders and for calls without an entry.
 */
#include "core/triggers/phrase_builder.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/triggers/line_parser.h"
#include "trigger_test_support.h"

namespace qor_editor {
// googletest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// PhrasePart. Without it a failed comparison would show raw bytes instead of the fields.
inline void PrintTo(const PhrasePart& part, std::ostream* out) {
    *out << "{\"" << part.text << "\", \"" << part.path << "\", \"" << part.valueType << "\", \"" << part.slot
         << "\", \"" << part.textForm << "\", " << part.depth << "}";
}
}  // namespace qor_editor

using namespace qor_editor;
using namespace trigger_test;

namespace {

// Only p and v are declared. Other names used in the tests, such as a, b and nobody, are unknown
// to the set on purpose or by need: they still parse, but give the builder no type.
constexpr std::string_view declarations =
    "qsl 1\n"
    "variable player p = player(1)\n"
    "variable integer v = 0\n";

// The phrase of one typed line, at the path the section's index 0 gives.
std::vector<PhrasePart> phraseOf(const qsl::TriggerMap& set, TriggerSection section, std::string_view text,
                                 const std::string& linePath) {
    // The line path is not compared with the section; it only becomes the front of the paths in
    // the parts. A caller may therefore pass "actions/0" with an event.
    auto parsed = LineParser(table()).parse(section, text);
    // The function returns a value, so the ASSERT macros cannot be used in it. The failure is
    // recorded and an empty phrase goes back, which then fails the caller's comparison as well.
    if (auto* error = std::get_if<qsl::Error>(&parsed)) {
        ADD_FAILURE() << text << ": " << error->describe();
        return {};
    }
    const PhraseBuilder builder(set, table());
    // The parse result is a variant inside a variant: first error or line, then the kind of line.
    // Each kind goes to its own overload of build.
    TriggerLine& line = std::get<TriggerLine>(parsed);
    if (auto* event = std::get_if<qsl::Event>(&line)) {
        return builder.build(*event, linePath);
    }
    if (auto* condition = std::get_if<qsl::Condition>(&line)) {
        return builder.build(*condition, linePath);
    }
    if (auto* action = std::get_if<qsl::Action>(&line)) {
        return builder.build(*action, linePath);
    }
    // What is left can only be a comment, which is wrapped as an action to be built like one; get
    // would throw for anything else.
    return builder.build(qsl::Action(std::get<qsl::Comment>(line)), linePath);
}

// Plain words belong to no slot, so everything but the text is empty and the depth is 0.
PhrasePart plainPart(std::string text) {
    return PhrasePart{
        .text = std::move(text), .path = {}, .valueType = {}, .slot = {}, .textForm = {}, .depth = 0};
}

// The depth is 1 for a slot directly in the line and grows by one for each level inside it. Most
// slots are of the "argument" kind, hence the default.
PhrasePart slotPart(std::string text, std::string path, std::string type, std::string textForm, int32_t depth,
                    std::string slot = "argument") {
    return PhrasePart{.text = std::move(text),
                      .path = std::move(path),
                      .valueType = std::move(type),
                      .slot = std::move(slot),
                      .textForm = std::move(textForm),
                      .depth = depth};
}

TEST(PhraseBuilder, PhrasesOfRepresentativeLines) {
    struct Row {
        TriggerSection section;
        const char* line;
        const char* phrase;
    };
    // Operators nested in another operator get parentheses, as in "(v > 1) and (p = (Player 2))",
    // but a chain of the same "and" stays flat and the outermost operator has none. Equal
    // precedence groups from the left, so "v * 2 % 3" reads "(v × 2) mod 3". The symbols change
    // for reading only: * becomes × and != becomes ≠.
    const Row rows[] = {
        {TriggerSection::events, "time.every(5)", "Every 5 seconds of game time"},
        {TriggerSection::events, "object.did_die()", "An object did die"},
        {TriggerSection::conditions, "area.contains(area(\"A\"), event.object())",
         "(Area \"A\") contains Triggering object"},
        {TriggerSection::conditions, "v > 1 and p == player(2)", "(v > 1) and (p = (Player 2))"},
        {TriggerSection::conditions, "a and b and object.is_structure(event.object())",
         "a and b and Triggering object is a structure"},
        {TriggerSection::conditions, "a or (b and c)", "a or (b and c)"},
        {TriggerSection::conditions, "not a", "not a"},
        {TriggerSection::conditions, "not (a or b)", "not (a or b)"},
        {TriggerSection::conditions, "v * 2 % 3 == 4", "((v × 2) mod 3) = 4"},
        {TriggerSection::conditions, "v != 1 and v <= 2 and v >= 3", "(v ≠ 1) and (v ≤ 2) and (v ≥ 3)"},
        {TriggerSection::conditions, "v &* 2 &+ 1 < -v", "((v &× 2) &+ 1) < -v"},
        {TriggerSection::actions, "message.all(\"say \\\"hi\\\"\")", "Show \"say \"hi\"\" to all players"},
        {TriggerSection::actions, "set DepositAmount[object_type(\"Oil\")] = 5",
         "Set Deposit amount of Object type \"Oil\" to 5"},
        {TriggerSection::actions, "set v = v + 1", "Set v to v + 1"},
        {TriggerSection::actions, "set v = DepositAmount[object_type(\"Oil\")] / 2",
         "Set v to Deposit amount of Object type \"Oil\" / 2"},
        {TriggerSection::actions, "if v == 2", "If v = 2"},
        {TriggerSection::actions, "// just a note", "just a note"},
        {TriggerSection::actions, "trigger.enable(trigger(\"A\"), min(1, 2) > 0)",
         "Turn Trigger \"A\" on: (Min(1, 2)) > 0"},
        {TriggerSection::actions, "oil.set_income(object_type(\"Oil\"), clamp(v, 1, max(2, v)))",
         "Set the income of Object type \"Oil\" to v clamped to 1..(Max(2, v))"},
        {TriggerSection::actions, "radar.create_event(event.object(), radar_event_type(\"INFORMATION\"))",
         "Radar event RadarEventType \"INFORMATION\" at Triggering object"},
        {TriggerSection::actions, "message.all(true)", "Show true to all players"},
    };
    const qsl::TriggerMap set = parseSet(declarations);
    for (const Row& row : rows) {
        // The same path serves for all sections, since this test looks at the words and not at the
        // paths.
        const auto parts = phraseOf(set, row.section, row.line, "actions/0");
        EXPECT_EQ(PhraseBuilder::join(parts), row.phrase) << row.line;
        // plain folds the parts into a single one that has the joined words but no path, type or
        // text form, so nothing in it can be addressed.
        const auto plain = PhraseBuilder::plain(parts);
        ASSERT_EQ(plain.size(), 1u) << row.line;
        EXPECT_EQ(plain[0], plainPart(row.phrase)) << row.line;
    }
}

// The line is given a nested path, and every slot path has to start with it. The words "Object
// type " and the quoted name are separate parts because the name is an argument of the inner call:
// argument/0 at depth 1, then argument/0/argument/0 at depth 2.
TEST(PhraseBuilder, CallArgumentsAreSlots) {
    const qsl::TriggerMap set = parseSet(declarations);
    const auto parts = phraseOf(set, TriggerSection::actions, "oil.set_income(object_type(\"Oil\"), 500)",
                                "actions/1/then/0");
    const std::vector<PhrasePart> expected{
        plainPart("Set the income of "),
        slotPart("Object type ", "actions/1/then/0/argument/0", "object_type", "object_type(\"Oil\")", 1),
        slotPart("\"Oil\"", "actions/1/then/0/argument/0/argument/0", "text", "\"Oil\"", 2),
        plainPart(" to "),
        slotPart("500", "actions/1/then/0/argument/1", "integer", "500", 1),
    };
    EXPECT_EQ(parts, expected);
}

// A condition is itself one slot of type boolean, so the words of its outermost call carry the
// condition's path instead of being plain.
TEST(PhraseBuilder, ConditionCallStandsInTheConditionSlot) {
    const qsl::TriggerMap set = parseSet(declarations);
    const std::string whole = "area.contains(area(\"A\"), event.object())";
    // The parentheses round the area belong to the outer call's words. The closing one is joined
    // with " contains " in one part, and both parts repeat the same path and text form.
    const std::vector<PhrasePart> expected{
        slotPart("(", "conditions/2/condition", "boolean", whole, 1),
        slotPart("Area ", "conditions/2/condition/argument/0", "area", "area(\"A\")", 2),
        slotPart("\"A\"", "conditions/2/condition/argument/0/argument/0", "text", "\"A\"", 3),
        slotPart(") contains ", "conditions/2/condition", "boolean", whole, 1),
        slotPart("Triggering object", "conditions/2/condition/argument/1", "object", "event.object()", 2),
    };
    EXPECT_EQ(phraseOf(set, TriggerSection::conditions, whole, "conditions/2"), expected);

    std::vector<PhrasePart> asIf = expected;
    // An if shows the same parts as a bare condition, so the expected list is reused: the front of
    // each path is replaced and the word "If " is put before it as plain text.
    for (PhrasePart& part : asIf) {
        part.path.replace(0, std::string("conditions/2").size(), "actions/0");
    }
    asIf.insert(asIf.begin(), plainPart("If "));
    EXPECT_EQ(phraseOf(set, TriggerSection::actions, "if " + whole, "actions/0"), asIf);
}

// The type of a slot says what belongs there, not what stands there now. For == it is taken from
// the opposite side: the left is a player call but expects text because of "x", and the right
// expects a player.
TEST(PhraseBuilder, EqualityTakesItsSlotTypesFromTheOtherSide) {
    const qsl::TriggerMap set = parseSet(declarations);
    const auto parts = phraseOf(set, TriggerSection::conditions, "start_player(1) == \"x\"", "conditions/0");
    // "none" is never a result of the builder here, so a path that was not found differs from a
    // slot with an empty type.
    std::string leftType = "none";
    std::string rightType = "none";
    for (const PhrasePart& part : parts) {
        if (part.path == "conditions/0/condition/left") {
            leftType = part.valueType;
        }
        if (part.path == "conditions/0/condition/right") {
            rightType = part.valueType;
        }
    }
    EXPECT_EQ(leftType, "text");
    EXPECT_EQ(rightType, "player");
    EXPECT_EQ(PhraseBuilder::join(parts), "(Player at start position 1) = \"x\"");

    // An unknown variable gives no type to the other side.
    const auto unknown = phraseOf(set, TriggerSection::conditions, "nobody == 1", "conditions/0");
    ASSERT_EQ(unknown.size(), 3u);
    EXPECT_EQ(unknown[0], slotPart("nobody", "conditions/0/condition/left", "integer", "nobody", 2));
    // The operator's part stands for the whole comparison, so its path ends at the condition and
    // its text form is the full expression, one level above its two sides.
    EXPECT_EQ(unknown[1], slotPart(" = ", "conditions/0/condition", "boolean", "nobody == 1", 1));
    EXPECT_EQ(unknown[2], slotPart("1", "conditions/0/condition/right", "", "1", 2));
}

// The target is a slot of the kind "variable", so that it can be told apart from the value. A key
// inside it is an ordinary argument slot one level deeper, and the minus sign is a part of its own
// whose operand is deeper again.
TEST(PhraseBuilder, SetShowsTheVariableSlotAndTheValue) {
    const qsl::TriggerMap set = parseSet(declarations);
    const std::vector<PhrasePart> expected{
        plainPart("Set "),
        slotPart("Deposit amount of ", "actions/0/variable", "integer", "DepositAmount[object_type(\"Oil\")]",
                 1, "variable"),
        slotPart("Object type ", "actions/0/variable/key/0", "object_type", "object_type(\"Oil\")", 2),
        slotPart("\"Oil\"", "actions/0/variable/key/0/argument/0", "text", "\"Oil\"", 3),
        plainPart(" to "),
        slotPart("-", "actions/0/value", "integer", "-v", 1),
        slotPart("v", "actions/0/value/operand", "integer", "v", 2),
    };
    EXPECT_EQ(
        phraseOf(set, TriggerSection::actions, "set DepositAmount[object_type(\"Oil\")] = -v", "actions/0"),
        expected);

    // A declared variable takes the slot type from its declaration, here player for p, and the
    // value slot expects the same type.
    const std::vector<PhrasePart> user{
        plainPart("Set "),
        slotPart("p", "actions/0/variable", "player", "p", 1, "variable"),
        plainPart(" to "),
        slotPart("Player ", "actions/0/value", "player", "player(2)", 1),
        slotPart("2", "actions/0/value/argument/0", "integer", "2", 2),
    };
    EXPECT_EQ(phraseOf(set, TriggerSection::actions, "set p = player(2)", "actions/0"), user);
}

// A table of our own, for templates the catalogue does not have.
constexpr qsl::ParameterEntry twoIntegers[] = {
    {.name = "a", .type = qsl::ValueType::integer},
    {.name = "b", .type = qsl::ValueType::integer},
};
// The place in this array is the number passed to call in the tests below, so the order matters.
// "short" has one parameter although its template also names {2}, and "blank" has an empty phrase.
constexpr qsl::FunctionEntry ownFunctions[] = {
    {.name = "pair",
     .kind = qsl::FunctionKind::event,
     .phrase = "{0} and also {1}",
     .parameters = twoIntegers},
    {.name = "broken",
     .kind = qsl::FunctionKind::event,
     .phrase = "Start {0} open {1 never closed",
     .parameters = twoIntegers},
    {.name = "short",
     .kind = qsl::FunctionKind::event,
     .phrase = "Before {2} after {0}",
     .parameters = std::span(twoIntegers, 1)},
    {.name = "blank", .kind = qsl::FunctionKind::event, .phrase = ""},
};
constexpr qsl::FunctionTable ownTable{ownFunctions, {}};

// Initializer lists copy, and trees only move.
template <class... Expressions>
std::vector<qsl::Expression> list(Expressions... expressions) {
    // The fold runs over the comma operator, so the expressions are moved in from left to right
    // and argument 0 is the first one given.
    std::vector<qsl::Expression> result;
    (result.push_back(std::move(expressions)), ...);
    return result;
}

// The expression must hold a call, otherwise std::get throws. It is moved out because the tree
// cannot be copied.
qsl::Event eventOf(qsl::Expression call) {
    return qsl::Event{std::get<qsl::Call>(std::move(call))};
}

// The parts follow the order of the placeholders in the template, not that of the arguments, and
// each case calls one entry of the table above.
TEST(PhraseBuilder, TemplatesWithOddPlaceholders) {
    const qsl::TriggerMap set;
    const PhraseBuilder builder(set, ownTable);
    using qsl::call;
    using qsl::integerLiteral;

    const std::vector<PhrasePart> pair{
        slotPart("1", "events/0/argument/0", "integer", "1", 1),
        plainPart(" and also "),
        slotPart("2", "events/0/argument/1", "integer", "2", 1),
    };
    EXPECT_EQ(builder.build(eventOf(call(0, list(integerLiteral(1), integerLiteral(2)))), "events/0"), pair);

    // A brace that is never closed is no placeholder: it stays as words to the end of the phrase,
    // and argument 1 is not shown at all.
    const std::vector<PhrasePart> broken{
        plainPart("Start "),
        slotPart("1", "events/0/argument/0", "integer", "1", 1),
        plainPart(" open {1 never closed"),
    };
    EXPECT_EQ(builder.build(eventOf(call(1, list(integerLiteral(1), integerLiteral(2)))), "events/0"),
              broken);

    // Placeholder 2 has no argument: it adds nothing, the words around it stay.
    const std::vector<PhrasePart> missing{
        plainPart("Before  after "),
        slotPart("7", "events/0/argument/0", "integer", "7", 1),
    };
    EXPECT_EQ(builder.build(eventOf(call(2, list(integerLiteral(7)))), "events/0"), missing);

    // An argument past the parameters keeps its slot but has no type.
    const std::vector<PhrasePart> extra{
        plainPart("Before "),
        slotPart("9", "events/0/argument/2", "", "9", 1),
        plainPart(" after "),
        slotPart("7", "events/0/argument/0", "integer", "7", 1),
    };
    // The argument 8 is missing from the expected parts because the template has no {1}; arguments
    // that are not named are simply left out.
    EXPECT_EQ(builder.build(eventOf(call(2, list(integerLiteral(7), integerLiteral(8), integerLiteral(9)))),
                            "events/0"),
              extra);

    // An empty template gives no parts at all, not one part with empty text.
    EXPECT_TRUE(builder.build(eventOf(call(3, list())), "events/0").empty());
}

// The table has four entries, so 99 is outside it. As the whole event it becomes a plain "?",
// while inside another call it fills that call's slot and keeps its path.
TEST(PhraseBuilder, UnknownFunctionShowsAQuestionMark) {
    const qsl::TriggerMap set;
    const PhraseBuilder builder(set, ownTable);
    EXPECT_EQ(builder.build(eventOf(qsl::call(99, list())), "events/0"),
              std::vector<PhrasePart>{plainPart("?")});

    const auto nested =
        builder.build(eventOf(qsl::call(0, list(qsl::call(99, list()), qsl::integerLiteral(2)))), "events/0");
    // The unknown call does not stop the rest: the three parts are the "?", the words " and also "
    // and the slot of the 2.
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0].text, "?");
    EXPECT_EQ(nested[0].path, "events/0/argument/0");
    EXPECT_EQ(nested[0].textForm, "?") << "a call without a catalogue entry has no text of its own";
}

}  // namespace
