/*
 * Checks that LineParser reads one typed line as an event, condition, action or comment, according
 * to the section it is typed in. parse returns either a TriggerLine or an error whose position
 * refers to the typed text. Accepted lines also go through LinePrinter and back into the parser,
 * so a change to the printed form must stay readable by the parser. Refused lines pin the kind and
 * exact place of the error.
 */
#include "core/triggers/line_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "core/qsl/catalogue.h"
#include "core/triggers/line_printer.h"

using namespace qor_editor;

namespace {

const qsl::FunctionTable& table() {
    return qsl::builtInFunctionTable();
}

// One accepted line. The alternatives are 0 for an event, 1 for a condition, 2 for an action and 3
// for a comment, so reordering the variant breaks the rows.
struct LineCase {
    const char* name;
    TriggerSection section;
    const char* text;
    std::size_t alternative;  // of TriggerLine
    const char* printed;      // the line printed back
};

// The printed text differs from the typed one where the printer tidies up: spare spaces go, x+1
// becomes x + 1 and //note gains a space. A comment must be read in each of the three sections.
constexpr LineCase goodLines[] = {
    {.name = "event",
     .section = TriggerSection::events,
     .text = "time.every(5)",
     .alternative = 0,
     .printed = "time.every(5)"},
    {.name = "event spaced",
     .section = TriggerSection::events,
     .text = "  time.every( 5 )  ",
     .alternative = 0,
     .printed = "time.every(5)"},
    {.name = "condition",
     .section = TriggerSection::conditions,
     .text = "x > 1 and y",
     .alternative = 1,
     .printed = "x > 1 and y"},
    {.name = "call action",
     .section = TriggerSection::actions,
     .text = "message.all(\"hi\")",
     .alternative = 2,
     .printed = "message.all(\"hi\")"},
    {.name = "set action",
     .section = TriggerSection::actions,
     .text = "set x = x+1",
     .alternative = 2,
     .printed = "set x = x + 1"},
    {.name = "if without braces",
     .section = TriggerSection::actions,
     .text = "if x == 2",
     .alternative = 2,
     .printed = "if x == 2"},
    {.name = "comment in events",
     .section = TriggerSection::events,
     .text = "// note",
     .alternative = 3,
     .printed = "// note"},
    {.name = "comment in conditions",
     .section = TriggerSection::conditions,
     .text = "// note",
     .alternative = 3,
     .printed = "// note"},
    {.name = "comment in actions",
     .section = TriggerSection::actions,
     .text = "//note",
     .alternative = 3,
     .printed = "// note"},
};

TEST(LineParser, ReadsOneLineOfEachKind) {
    const LineParser parser(table());
    const LinePrinter printer(table());
    for (const LineCase& row : goodLines) {
        auto result = parser.parse(row.section, row.text);
        // A row that does not parse is reported and skipped, so the std::get below cannot throw
        // and the remaining rows still run.
        if (auto* error = std::get_if<qsl::Error>(&result)) {
            ADD_FAILURE() << row.name << ": " << error->describe();
            continue;
        }
        const TriggerLine& line = std::get<TriggerLine>(result);
        EXPECT_EQ(line.index(), row.alternative) << row.name;
        const std::string printed = printer.print(line);
        EXPECT_EQ(printed, row.printed) << row.name;
        // What the printer writes reads back to the same text.
        auto again = parser.parse(row.section, printed);
        ASSERT_EQ(again.index(), 0u) << row.name;
        // Compared with the printed text and not with row.text: the typed spacing is lost in the
        // first round, and only from then on must the text stay the same.
        EXPECT_EQ(printer.print(std::get<TriggerLine>(again)), printed) << row.name;
    }
}

// An if typed without braces carries just its condition, and both branches come out empty. Once a
// brace is opened it has to be closed, as the last row of badLines shows.
TEST(LineParser, IfWithoutBracesHasEmptyBranches) {
    auto result = LineParser(table()).parse(TriggerSection::actions, "if x == 2");
    ASSERT_EQ(result.index(), 0u);
    const auto& action = std::get<qsl::Action>(std::get<TriggerLine>(result));
    const auto& decision = std::get<qsl::IfThenElse>(action);
    EXPECT_TRUE(decision.thenActions.empty());
    EXPECT_TRUE(decision.elseActions.empty());
}

// One refused line and where its error stands. Columns count from 1 in the typed text, and a
// length of 0 marks a position without covering a character.
struct ErrorCase {
    const char* name;
    TriggerSection section;
    const char* text;
    qsl::ErrorKind kind;
    uint32_t column;
    uint32_t length;
    const char* message;  // null: only the position is checked
};

// Expected when the text is not exactly one statement on one line: empty, blank, with a line
// break, or with two statements.
constexpr const char* oneLine = "one line: a single event, condition or action";

// Refusals with the oneLine message span the whole text: two calls of 10 characters plus a line
// feed give 21, and with a semicolon and a space 22. A trailing carriage return is refused and
// counted too, hence 11. Other errors point at a spot: the $ in time.every(5 $) is character 14,
// and the brace missing from "if x {" is reported at column 7, just past the six typed characters.
const ErrorCase badLines[] = {
    {.name = "empty",
     .section = TriggerSection::events,
     .text = "",
     .kind = qsl::ErrorKind::syntax,
     .column = 1,
     .length = 0,
     .message = oneLine},
    {.name = "line feed",
     .section = TriggerSection::actions,
     .text = "map.init()\nmap.init()",
     .kind = qsl::ErrorKind::syntax,
     .column = 1,
     .length = 21,
     .message = oneLine},
    {.name = "carriage return",
     .section = TriggerSection::events,
     .text = "map.init()\r",
     .kind = qsl::ErrorKind::syntax,
     .column = 1,
     .length = 11,
     .message = oneLine},
    {.name = "spaces only",
     .section = TriggerSection::conditions,
     .text = "   ",
     .kind = qsl::ErrorKind::syntax,
     .column = 1,
     .length = 3,
     .message = oneLine},
    {.name = "two events",
     .section = TriggerSection::events,
     .text = "map.init(); map.init()",
     .kind = qsl::ErrorKind::syntax,
     .column = 1,
     .length = 22,
     .message = oneLine},
    {.name = "block closed on the line",
     .section = TriggerSection::events,
     .text = "map.init() }",
     .kind = qsl::ErrorKind::syntax,
     .column = 12,
     .length = 1,
     .message = nullptr},
    {.name = "typo in an argument",
     .section = TriggerSection::events,
     .text = "time.every(5 $)",
     .kind = qsl::ErrorKind::unexpected_character,
     .column = 14,
     .length = 1,
     .message = nullptr},
    {.name = "unknown function",
     .section = TriggerSection::actions,
     .text = "nothing.here()",
     .kind = qsl::ErrorKind::unknown_function,
     .column = 1,
     .length = 1,
     .message = nullptr},
    {.name = "open brace without close",
     .section = TriggerSection::actions,
     .text = "if x {",
     .kind = qsl::ErrorKind::syntax,
     .column = 7,
     .length = 0,
     .message = nullptr},
};

TEST(LineParser, ErrorsStandOnTheTypedLine) {
    const LineParser parser(table());
    for (const ErrorCase& row : badLines) {
        auto result = parser.parse(row.section, row.text);
        if (result.index() != 1) {
            ADD_FAILURE() << row.name << ": parsed";
            continue;
        }
        const qsl::Error& error = std::get<qsl::Error>(result);
        EXPECT_EQ(error.kind, row.kind) << row.name << ": " << error.describe();
        EXPECT_EQ(error.span.line, 1u) << row.name;
        EXPECT_EQ(error.span.column, row.column) << row.name << ": " << error.describe();
        EXPECT_EQ(error.span.length, row.length) << row.name;
        // A line parsed by itself belongs to no trigger, so the error must not name one.
        EXPECT_FALSE(error.trigger) << row.name;
        if (row.message != nullptr) {
            EXPECT_EQ(error.message, row.message) << row.name;
        }
    }
}

// The section decides how text is read: x > 1 is refused among the events but is a condition among
// the conditions.
TEST(LineParser, SameTextReadsByItsSection) {
    const LineParser parser(table());
    auto asEvent = parser.parse(TriggerSection::events, "map.init()");
    ASSERT_EQ(asEvent.index(), 0u);
    EXPECT_EQ(std::get<TriggerLine>(asEvent).index(), 0u);
    // A value written in the events block is not an event.
    EXPECT_EQ(parser.parse(TriggerSection::events, "x > 1").index(), 1u);
    auto asCondition = parser.parse(TriggerSection::conditions, "x > 1");
    ASSERT_EQ(asCondition.index(), 0u);
    EXPECT_EQ(std::get<TriggerLine>(asCondition).index(), 1u);
}

}  // namespace
