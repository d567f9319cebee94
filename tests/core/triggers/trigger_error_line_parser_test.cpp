// The game's TRIGGER_ERROR log lines: what is read from them and why a line
// is dropped.

#include "core/triggers/trigger_error_line_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qor_editor;

// The values that each accepted form in the next test must give, so forms differing in order,
// spacing or extra fields share one set of expectations.
constexpr const char* kWin =
    "TRIGGER_ERROR frame=12 trigger=\"Win\" path=actions/0 line=3 column=5 length=9 kind=division_by_zero "
    "message=\"x / 0\"";

TEST(TriggerErrorLineParser, ReadsEveryFieldInAnyOrderAndSpacing) {
    const TriggerErrorLineParser parser;
    // After the plain line come the same fields in another order, with doubled and trailing
    // spaces, with the unknown fields thread and note, and with a trailing carriage return.
    // Unknown fields are skipped, yet the note must still be read as a quoted text, since its
    // escaped quote does not end it.
    const char* lines[] = {
        kWin,
        "TRIGGER_ERROR kind=division_by_zero message=\"x / 0\" length=9 column=5 line=3 path=actions/0 "
        "trigger=\"Win\" frame=12",
        "TRIGGER_ERROR  frame=12  trigger=\"Win\" path=actions/0 line=3 column=5 length=9 "
        "kind=division_by_zero "
        "message=\"x / 0\"  ",
        "TRIGGER_ERROR thread=2 frame=12 trigger=\"Win\" path=actions/0 line=3 column=5 length=9 "
        "note=\"any \\\" text\" kind=division_by_zero message=\"x / 0\"",
        "TRIGGER_ERROR frame=12 trigger=\"Win\" path=actions/0 line=3 column=5 length=9 "
        "kind=division_by_zero "
        "message=\"x / 0\"\r",
    };
    for (const char* line : lines) {
        TriggerErrorLineResult result = parser.parse(line);
        const auto* error = std::get_if<PlayTriggerError>(&result);
        // The reason is read only when the assertion fails, as the streamed part is not evaluated
        // otherwise; std::get would throw on an accepted line.
        ASSERT_NE(error, nullptr) << line << ": " << std::get<TriggerErrorLineRefusal>(result).reason;
        EXPECT_EQ(error->frame, 12u) << line;
        EXPECT_EQ(error->trigger, "Win") << line;
        EXPECT_EQ(error->path, "actions/0") << line;
        EXPECT_EQ(error->line, 3) << line;
        EXPECT_EQ(error->column, 5) << line;
        EXPECT_EQ(error->length, 9) << line;
        EXPECT_EQ(error->kind, qsl::RuntimeErrorKind::division_by_zero) << line;
        EXPECT_EQ(error->message, "x / 0") << line;
    }
}

TEST(TriggerErrorLineParser, QuotedTextsTakeOnlyTwoEscapes) {
    const TriggerErrorLineParser parser;
    // frame and length sit at their upper limits, 2^32 - 1 and 2^31 - 1. In the texts a doubled
    // backslash gives one and a backslash before a quote gives the quote, while a raw tab passes
    // unchanged.
    TriggerErrorLineResult result = parser.parse(
        "TRIGGER_ERROR frame=4294967295 trigger=\"A\\\\B\" path= line=0 column=0 length=2147483647 "
        "kind=overflow "
        "message=\"say \\\"hi\\\"\ttab\"");
    const auto* error = std::get_if<PlayTriggerError>(&result);
    ASSERT_NE(error, nullptr) << std::get<TriggerErrorLineRefusal>(result).reason;
    EXPECT_EQ(error->frame, 4294967295u);
    EXPECT_EQ(error->trigger, "A\\B");
    EXPECT_EQ(error->path, "") << "an unquoted value may be empty";
    EXPECT_EQ(error->length, 2147483647);
    EXPECT_EQ(error->message, "say \"hi\"\ttab");
}

TEST(TriggerErrorLineParser, RefusedLinesSayWhy) {
    // The required fields except frame and trigger, so that rows appending it are complete apart
    // from the one fault they show.
    const std::string fields = "path=actions/0 line=3 column=5 length=9 kind=division_by_zero message=\"x\"";
    struct Row {
        std::string line;
        const char* reason;
    };
    // A fault in a field is reported before missing fields: a line holding just frame=4294967296
    // is refused for its number, not for the absent trigger. Of several missing fields the first
    // is named, so the line without path and kind reports path. The space belongs to the prefix:
    // the bare word is no such line, while the word and a space lacks only frame. The embedded
    // zero byte needs the explicit length 27, or the string would end there.
    const Row rows[] = {
        {"TRIGGER_ERROR", "not a TRIGGER_ERROR line"},
        {"TRIGGER_ERRORS frame=1", "not a TRIGGER_ERROR line"},
        {"trigger_error frame=1", "not a TRIGGER_ERROR line"},
        {"TRIGGER_ERROR ", "no field frame"},
        {"TRIGGER_ERROR frame=1 trigger=\"Win\" line=3 column=5 length=9 message=\"x\"", "no field path"},
        {"TRIGGER_ERROR frame=1 trigger=\"Win\" " + fields + " frame=2", "the field frame twice"},
        {"TRIGGER_ERROR frame=1 trigger=Win " + fields, "the field trigger is not a quoted text"},
        {"TRIGGER_ERROR frame=1 trigger=\"Win\" path=\"a\" line=3", "the field path is quoted"},
        {"TRIGGER_ERROR frame=1 trigger=\"Win\" kind=Overflow", "no error kind Overflow"},
        {"TRIGGER_ERROR frame=4294967296", "the field frame is not a number"},
        {"TRIGGER_ERROR frame=-1", "the field frame is not a number"},
        {"TRIGGER_ERROR frame=+1", "the field frame is not a number"},
        {"TRIGGER_ERROR line=2147483648", "the field line is too large"},
        {"TRIGGER_ERROR line=", "the field line is not a number"},
        {"TRIGGER_ERROR message=\"a\\nb\"", "the text of message is not closed or has a bad escape"},
        {"TRIGGER_ERROR message=\"open", "the text of message is not closed or has a bad escape"},
        {"TRIGGER_ERROR message=\"ends in \\", "the text of message is not closed or has a bad escape"},
        {"TRIGGER_ERROR message=\"\xC3(\"", "the text of message is not UTF-8"},
        {std::string("TRIGGER_ERROR message=\"a\0b\"", 27), "the text of message is not UTF-8"},
        {"TRIGGER_ERROR message=\"x\"y=1", "no space after the text of message"},
        {"TRIGGER_ERROR frame", "a field without a name and '='"},
        {"TRIGGER_ERROR =1", "a field without a name and '='"},
        {"TRIGGER_ERROR fr ame=1", "a field without a name and '='"},
    };
    const TriggerErrorLineParser parser;
    for (const Row& row : rows) {
        TriggerErrorLineResult result = parser.parse(row.line);
        const auto* refusal = std::get_if<TriggerErrorLineRefusal>(&result);
        ASSERT_NE(refusal, nullptr) << row.line;
        EXPECT_EQ(refusal->reason, row.reason) << row.line;
    }
}

TEST(TriggerErrorLineParser, NumbersAreDigitsOnly) {
    const TriggerErrorLineParser parser;
    // Leading zeros are accepted up to 2^32 - 1; a space or an exponent gives no value. The digits
    // 2147483648 are within this range and exceed only the smaller range of line, hence the
    // separate "too large" reason.
    EXPECT_EQ(parser.number("007"), 7u);
    EXPECT_EQ(parser.number("4294967295"), 4294967295u);
    EXPECT_FALSE(parser.number(""));
    EXPECT_FALSE(parser.number(" 1"));
    EXPECT_FALSE(parser.number("1e3"));
    EXPECT_EQ(parser.runtimeErrorKind("event_depth"), qsl::RuntimeErrorKind::event_depth);
    EXPECT_FALSE(parser.runtimeErrorKind("unknown"));
}

}  // namespace
