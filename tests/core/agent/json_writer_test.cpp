// The streamed answers must be the very bytes the json documents gave: the
// writer is checked against jsonText of the same values, texts and numbers
// chosen where a hand-written escaper or number format would drift.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/agent/agent_router.h"
#include "core/agent/editor_state.h"
#include "core/agent/json_text.h"
#include "core/agent/json_writer.h"

namespace agent = qor_editor::agent;

namespace {

// The malformed texts hold a stray byte, sequences cut short, an overlong form and a surrogate.
// The writer has to replace them in the same places and the same number of times as jsonText does.
// The explicit length of 19 keeps the text that begins with a NUL from becoming empty.
const std::vector<std::string>& awkwardTexts() {
    static const std::vector<std::string> texts = {
        "",
        "plain text",
        "quote \" backslash \\ slash /",
        std::string("\0zero\x01\x07\b\t\n\x0B\f\r\x1B\x1F end", 19),  // the NUL too
        "\x7F delete",
        "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x97\xBA",
        "bad \xFF byte",
        "cut \xE2\x80",
        "\xC3",
        "overlong \xC0\xAF and surrogate \xED\xA0\x80",
        "mixed \"\xC3\xA9\"\n\\",
    };
    return texts;
}

// These values sit where number formats tend to part: the sign of zero, the change to exponent
// form around 1e15 and 1e16, shortest round-trip digits, and the ends of the double range. NaN and
// the infinities have no JSON number at all, so both sides must agree on a substitute.
const std::vector<double>& awkwardReals() {
    static const std::vector<double> reals = {
        0.0, -0.0, 0.1, 1.0, -1.0, -2.5, 100.0, 999999999999999.0, 1e15, -1e15, 4503599627370496.5, 1e16, 1e21, 1e-7, 123456789.125, 1.0 / 3.0,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    return reals;
}

// Runs one callback on a fresh writer and returns its text. The string is returned while the
// writer is still in scope, so the output must not depend on a later flush.
template <class Write>
std::string written(Write write) {
    std::string out;
    agent::JsonWriter w(out);
    write(w);
    return out;
}

TEST(JsonWriter, ScalarsAreWrittenAsTheLibraryWritesThem) {
    for (const auto& text : awkwardTexts()) {
        EXPECT_EQ(written([&](auto& w) { w.value(text); }), agent::jsonText(agent::json(text))) << text;
    }
    for (double real : awkwardReals()) {
        EXPECT_EQ(written([&](auto& w) { w.value(real); }), agent::jsonText(agent::json(real))) << real;
    }
    // The smallest value is included because negating it overflows, a trap for digit loops that
    // strip the sign first.
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{42}, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_EQ(written([&](auto& w) { w.value(n); }), agent::jsonText(agent::json(n))) << n;
    }
    EXPECT_EQ(written([](auto& w) { w.value(true); }), "true");
    EXPECT_EQ(written([](auto& w) { w.null(); }), "null");
}

TEST(JsonWriter, NestingTakesItsCommas) {
    // Empty containers sit between other elements because closing one must leave the outer array
    // expecting a comma. A value after a key must not get one. The quote in "k\"ey" shows that
    // keys are escaped like values, and the empty optional is written as null rather than left
    // out.
    const std::string text = written([](auto& w) {
        w.beginObject();
        w.field("a", 1);
        w.key("list");
        w.beginArray();
        w.value(1);
        w.beginObject();
        w.endObject();
        w.beginArray();
        w.endArray();
        w.value("x");
        w.endArray();
        w.key("o");
        w.beginObject();
        w.field("k\"ey", std::optional<std::int64_t>{});
        w.endObject();
        w.field("z", false);
        w.endObject();
    });
    EXPECT_EQ(text, R"({"a":1,"list":[1,{},[],"x"],"o":{"k\"ey":null},"z":false})");
}

// Fills each part of the state from one text, one real and one number, so an awkward value reaches
// many fields at once. The number must fit 32 bits, since object_count narrows it.
agent::EditorState everyPart(const std::string& text, double real, std::int64_t number) {
    agent::EditorState state;
    state.status = agent::StatusState{text, text, text, number, number};
    agent::MapState map;
    map.path = map.name = map.state = map.message = map.edit_message = map.saved_path = map.save_conflict = text;
    map.progress = real;
    map.width = 610;
    map.object_count = static_cast<std::int32_t>(number);
    map.object_revision = map.polygon_revision = map.last_object = map.last_polygon = number;
    map.edited = true;
    state.map = map;
    agent::MapEditorState editor;
    editor.tool = editor.template_name = editor.note = editor.note_kind = editor.texture = text;
    editor.angle = editor.brush_width = editor.height_target = editor.ramp_width = real;
    editor.note_serial = number;
    // Parity decides whether the polygon is present, so callers need both odd and even numbers to
    // cover both forms.
    editor.polygon = number % 2 == 0 ? std::optional<std::int64_t>(number) : std::nullopt;
    editor.passability_visible = true;
    state.editor = editor;
    state.model = agent::ModelState{text, "loaded", text, text};
    state.play = agent::PlayState{text, text, text, -3, number};
    state.pending_jobs = number;
    return state;
}

TEST(JsonWriter, TheStateIsWrittenByteForByte) {
    std::vector<agent::EditorState> states;
    states.emplace_back();  // no part at all
    {
        agent::EditorState onlyStatus;
        onlyStatus.status = agent::StatusState{"ready", "", "/games/zh", 2104, 7};
        states.push_back(onlyStatus);
    }
    std::int64_t number = 0;
    for (const auto& text : awkwardTexts()) {
        for (double real : {0.0, 0.1, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
            // The numbers start at -7 and 999996, then alternate between odd and even. With four
            // reals per text, the polygon is therefore absent for 0.0 and -1e300 and present for
            // 0.1 and NaN. The largest number is 43000122, well within 32 bits.
            states.push_back(everyPart(text, real, number++ * 1000003 - 7));
        }
    }
    for (const auto& state : states) {
        const std::string expected = agent::jsonText(agent::json(state));
        EXPECT_EQ(written([&](auto& w) { agent::writeJson(w, state); }), expected);
    }
}

TEST(JsonWriter, CommandAnswersAndFailuresAreWrittenByteForByte) {
    // An absent optional and an empty string are different answers, so the first and last rows
    // cover both. The invalid byte and the quotes check that these texts are escaped as well.
    std::vector<agent::Failure> failures = {
        {"error:no_map", std::nullopt, std::nullopt},
        {"bad_query", std::string("unknown query parameter \xFF"), std::nullopt},
        {"error:agent_command", std::nullopt, std::string("a \"note\"\n")},
        {"x", std::string(""), std::string("")},
    };
    for (const auto& failure : failures) {
        EXPECT_EQ(written([&](auto& w) { agent::writeJson(w, failure); }), agent::jsonText(agent::json(failure)));
    }
    // The default answer covers the unset optionals and the full one their set forms, including a
    // whole state nested inside the answer.
    agent::WaitAnswer plain;
    agent::WaitAnswer full;
    full.ok = false;
    full.done = true;
    full.error = "error:refused";
    full.note = "caf\xC3\xA9 \xFF";
    full.object = 7;
    full.polygon_trigger = -4;
    full.state = everyPart("t\t", 0.625, 12);
    for (const auto& answer : {plain, full}) {
        EXPECT_EQ(written([&](auto& w) { agent::writeJson(w, answer); }), agent::jsonText(agent::json(answer)));
    }
}

}  // namespace
