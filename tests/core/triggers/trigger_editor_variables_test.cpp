/*
 * Checks the edits on user variables and on the initial values of predefined variables. The shared
 * set uses one variable in another variable's value, in a condition and in an action, so the
 * printed text shows which references a rename reaches. For initial values the outcome also
 * depends on the defaults given to the editor: a value equal to the game's own is not stored but
 * removes the entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "trigger_editor_test_support.h"

using namespace qor_editor;
using namespace trigger_editor_test;

namespace {

// The canonical text of a set with these variable and initial-value lines and
// one trigger using x in every place a reference can stand.
std::string setWith(std::string_view variables, std::string_view initials, std::string_view name = "x") {
    const std::string x(name);
    std::string text = "qsl 1\n";
    if (!variables.empty()) {
        text += "\n" + std::string(variables);
    }
    if (!initials.empty()) {
        text += "\n" + std::string(initials);
    }
    // Only the uses without keys take the given name; `x[1]` is fixed text. With the name y this
    // gives `y > 1 and x[1] == 0` and `set y = y + 1`, which is what a rename from x to y must
    // leave.
    text += "\ntrigger \"T\" {\n  events {\n  }\n  conditions {\n    " + x +
            " > 1 and x[1] == 0\n  }\n"
            "  actions {\n    set " +
            x + " = " + x + " + 1\n  }\n}\n";
    return text;
}

// The value of flag uses x, so a rename has to reach into the variable lines and not only into the
// trigger.
constexpr std::string_view vars = "variable integer x = 0\nvariable boolean flag = x > 1\n";
constexpr std::string_view oil = "initial DepositAmount[object_type(\"Oil\")] = 100\n";
constexpr std::string_view gas = "initial DepositAmount[object_type(\"Gas\")] = 300\n";

const std::string base = setWith(vars, oil);

// The value is parsed here, when the row's function runs. Type and value are passed on without
// being compared.
TriggerEdit addVariable(std::string name, qsl::ValueType type, const char* value) {
    return AddTriggerVariable{std::move(name), type, expression(value)};
}

// The first name finds the variable and the second is the one it gets; passing the same name twice
// changes only type and value.
TriggerEdit setVariable(const char* name, std::string newName, qsl::ValueType type, const char* value) {
    return SetTriggerVariable{name, std::move(newName), type, expression(value)};
}

TEST(TriggerEditorVariables, AddChangeAndDelete) {
    using qsl::ValueType;
    // Rows add the refused name in quotes to this text, so an empty name ends in a pair of quotes.
    const std::string bad =
        "A variable name is a word of letters, digits and _ (not starting with a digit, not a keyword): ";
    // One letter and 99 digits make 100 bytes, the longest name accepted; the row that adds
    // another 9 is refused with the same message as a malformed name.
    const std::string hundred = "v" + std::string(99, '9');
    // The row that gives a text variable the integer x as its value is accepted, so the editor
    // does not judge types. Changing or deleting DepositAmount finds no variable, yet its name
    // cannot be given to a user variable.
    const std::vector<EditCase> cases = {
        {"add appends", base, [] { return addVariable("count", ValueType::integer, "3"); }, "",
         "Added the variable count",
         setWith("variable integer x = 0\nvariable boolean flag = x > 1\nvariable integer count = 3\n", oil)},
        {"an underscore and digits", base, [] { return addVariable("_a1", ValueType::boolean, "true"); }, "",
         "Added the variable _a1",
         setWith("variable integer x = 0\nvariable boolean flag = x > 1\nvariable boolean _a1 = true\n",
                 oil)},
        {"100 bytes", base, [=] { return addVariable(hundred, ValueType::player, "player(1)"); }, "",
         "Added the variable " + hundred,
         setWith("variable integer x = 0\nvariable boolean flag = x > 1\nvariable player " + hundred +
                     " = player(1)\n",
                 oil)},
        {"type and value are the checker's", base, [] { return addVariable("t", ValueType::text, "x"); }, "",
         "Added the variable t",
         setWith("variable integer x = 0\nvariable boolean flag = x > 1\nvariable text t = x\n", oil)},
        {"a leading digit", base, [] { return addVariable("1a", ValueType::integer, "0"); }, bad + "\"1a\""},
        {"a keyword", base, [] { return addVariable("if", ValueType::integer, "0"); }, bad + "\"if\""},
        {"101 bytes", base, [=] { return addVariable(hundred + "9", ValueType::integer, "0"); },
         bad + "\"" + hundred + "9\""},
        {"a letter outside ASCII", base, [] { return addVariable("caf\xc3\xa9", ValueType::integer, "0"); },
         bad + "\"caf\xc3\xa9\""},
        {"a blank inside", base, [] { return addVariable("a b", ValueType::integer, "0"); }, bad + "\"a b\""},
        {"no name", base, [] { return addVariable("", ValueType::integer, "0"); }, bad + "\"\""},
        {"a user variable's name", base, [] { return addVariable("x", ValueType::integer, "0"); },
         "There is a variable x already"},
        {"a predefined variable's name", base,
         [] { return addVariable("DepositAmount", ValueType::integer, "0"); },
         "There is a variable DepositAmount already"},

        {"a rename follows the references without keys", base,
         [] { return setVariable("x", "y", ValueType::integer, "5"); }, "", "Changed the variable y",
         setWith("variable integer y = 5\nvariable boolean flag = y > 1\n", oil, "y")},
        {"type and value in place", base, [] { return setVariable("x", "x", ValueType::boolean, "false"); },
         "", "Changed the variable x",
         setWith("variable boolean x = false\nvariable boolean flag = x > 1\n", oil)},
        {"change a missing variable", base, [] { return setVariable("z", "y", ValueType::integer, "0"); },
         "No variable z"},
        {"a predefined variable is not the user's", base,
         [] { return setVariable("DepositAmount", "d", ValueType::integer, "0"); },
         "No variable DepositAmount"},
        {"rename to a bad name", base, [] { return setVariable("x", "9", ValueType::integer, "0"); },
         bad + "\"9\""},
        {"rename to another variable", base, [] { return setVariable("x", "flag", ValueType::integer, "0"); },
         "There is a variable flag already"},
        {"rename to a predefined variable", base,
         [] { return setVariable("x", "DepositAmount", ValueType::integer, "0"); },
         "There is a variable DepositAmount already"},

        {"delete leaves the references", base, [] { return TriggerEdit{DeleteTriggerVariable{"x"}}; }, "",
         "Deleted the variable x", setWith("variable boolean flag = x > 1\n", oil)},
        {"delete a missing variable", base, [] { return TriggerEdit{DeleteTriggerVariable{"X"}}; },
         "No variable X"},
    };
    runCases(cases);
}

TEST(TriggerEditorVariables, PredefinedInitialValues) {
    // Keeps only the pointers, which is enough because the rows pass string literals, and these
    // live as long as the program.
    const auto initial = [](const char* target, const char* value) {
        return [target, value] {
            return TriggerEdit{SetPredefinedInitial{reference(target), expression(value)}};
        };
    };
    // Takes no value: clearing looks for an entry with this reference and never compares it with
    // the game's default.
    const auto clear = [](const char* target) {
        return [target] { return TriggerEdit{ClearPredefinedInitial{reference(target)}}; };
    };
    const std::string both = setWith(vars, std::string(oil) + std::string(gas));
    // The default is 250 for any key. The literal 250 removes an entry, or is accepted with no
    // change if there is none, while `200 + 50` is stored, as the expression is not worked out.
    // Clearing without an entry is refused instead. For x the two edits differ: setting says that
    // it is not predefined, clearing only that it has no initial value.
    const std::vector<EditCase> cases = {
        {"another value replaces the entry in place", both,
         initial("DepositAmount[object_type(\"Oil\")]", "120"), "",
         "DepositAmount[object_type(\"Oil\")] starts at 120",
         setWith(vars, "initial DepositAmount[object_type(\"Oil\")] = 120\n" + std::string(gas))},
        {"new keys append", base, initial("DepositAmount[object_type(\"Gas\")]", "300"), "",
         "DepositAmount[object_type(\"Gas\")] starts at 300", both},
        {"the game's value removes the entry", both, initial("DepositAmount[object_type(\"Oil\")]", "250"),
         "", "DepositAmount[object_type(\"Oil\")] back to its default 250", setWith(vars, gas)},
        {"the game's value without an entry", base, initial("DepositAmount[object_type(\"Gas\")]", "250"), "",
         "DepositAmount[object_type(\"Gas\")] back to its default 250", base},
        {"only a literal counts as the game's value", base,
         initial("DepositAmount[object_type(\"Oil\")]", "200 + 50"), "",
         "DepositAmount[object_type(\"Oil\")] starts at 200 + 50",
         setWith(vars, "initial DepositAmount[object_type(\"Oil\")] = 200 + 50\n")},
        {"a user variable", base, initial("x", "3"), "Not a predefined variable: x"},
        {"an unknown name with keys", base, initial("Deposit[object_type(\"Oil\")]", "3"),
         "Not a predefined variable: Deposit"},

        {"clear removes the entry", both, clear("DepositAmount[object_type(\"Oil\")]"), "",
         "DepositAmount[object_type(\"Oil\")] back to its default", setWith(vars, gas)},
        {"clear without an entry", base, clear("DepositAmount[object_type(\"Gas\")]"),
         "DepositAmount[object_type(\"Gas\")] has no initial value on this map"},
        {"clear of any name", base, clear("x"), "x has no initial value on this map"},
    };
    runCases(cases);
}

// The second edit must find the entry that the first one added, by name and key, and replace its
// value. If it appended instead, the text would hold two lines for Oil, 10 and 20.
TEST(TriggerEditorVariables, SettingTwiceKeepsOneEntry) {
    const DepositDefaults defaults;
    qsl::TriggerMap set = trigger_test::parseSet(setWith(vars, ""));
    TriggerEditor editor(set, trigger_test::table(), defaults);
    for (const char* value : {"10", "20"}) {
        EXPECT_EQ(editor
                      .edit(SetPredefinedInitial{reference("DepositAmount[object_type(\"Oil\")]"),
                                                 expression(value)})
                      .refusal,
                  "");
    }
    EXPECT_EQ(qsl::Printer(trigger_test::table()).print(set),
              setWith(vars, "initial DepositAmount[object_type(\"Oil\")] = 20\n"));
}

TEST(TriggerEditorVariables, WithoutGameValuesEveryValueIsStored) {
    // The base class itself supplies no value for DepositAmount here, so 250 has nothing to equal
    // and is stored like any other number.
    const PredefinedDefaults none;
    qsl::TriggerMap set = trigger_test::parseSet(setWith(vars, ""));
    TriggerEditor editor(set, trigger_test::table(), none);
    EXPECT_EQ(
        editor.edit(SetPredefinedInitial{reference("DepositAmount[object_type(\"Oil\")]"), expression("250")})
            .message,
        "DepositAmount[object_type(\"Oil\")] starts at 250");
    // The set started without initial values, so the new entry is the first. Keys are compared by
    // case: "oil" finds nothing, and the answer is then nullopt rather than an index.
    EXPECT_EQ(editor.initialIndex(reference("DepositAmount[object_type(\"Oil\")]").node), 0u);
    EXPECT_EQ(editor.initialIndex(reference("DepositAmount[object_type(\"oil\")]").node), std::nullopt);
}

}  // namespace
