/*
 * Checks the JSON that the agent's trigger routes return for rows written straight into the test
 * store. A test inserts rows, fetches a path with get(), then compares either the exact text,
 * where key order counts, or single parsed fields. Replies are also read back into the agent's own
 * structs, so the writing and reading sides have to agree on the format.
 */
#include <gtest/gtest.h>

#include "agent_test_util.h"
#include "core/agent/agent_router.h"
#include "core/agent/request_parser.h"

namespace agent = qor_editor::agent;
using agent::json;

namespace {

// The returned id is what line, error and run error rows need as their trigger_id.
struct TriggerRoutes : agent_test::Routes {
    std::int64_t trigger(const char* name, std::int32_t position) {
        qor_editor::MapTriggerRow row;
        row.name = name;
        row.position = position;
        row.enabled = true;
        return store.storage.insert(row);
    }
};

TEST_F(TriggerRoutes, OverviewKeysFollowOk) {
    EXPECT_EQ(
        get("/map/triggers").body,
        R"({"ok":true,"categories":[],"triggers":[],"variables":[],"predefined":[],"errors":[],"run_errors":[]})");
    // The rows go in against their positions, so a reply in insertion order would put "late" first
    // and fail.
    trigger("late", 1);
    const auto first = trigger("first", 0);
    qor_editor::MapTriggerRunErrorRow run;
    run.trigger_id = first;
    run.trigger_name = "first";
    // This frame needs more than 32 bits, so a narrower integer on the way to the reply would
    // alter it.
    run.frame = 1234567890123;
    store.storage.insert(run);
    auto body = json::parse(get("/map/triggers").body);
    ASSERT_EQ(body["triggers"].size(), 2u);
    EXPECT_EQ(body["triggers"][0]["name"], "first");
    EXPECT_EQ(body["triggers"][0]["run_order"], 0);
    EXPECT_EQ(body["run_errors"][0]["frame"], 1234567890123);
    EXPECT_EQ(body["run_errors"][0]["trigger"], "first");
    auto back = body.get<agent::TriggerOverview>();
    EXPECT_EQ(back.triggers[1].name, "late");
}

TEST_F(TriggerRoutes, DetailWithLinesPartsAndErrors) {
    const auto id = trigger("Intro Text", 0);
    trigger("other", 1);
    qor_editor::MapTriggerLineRow line;
    line.trigger_id = id;
    line.kind = "section";
    line.section = "events";
    line.position = 0;
    const auto lineId = store.storage.insert(line);
    qor_editor::MapTriggerPartRow part;
    part.line_id = lineId;
    part.text = "when";
    part.position = 0;
    // Without a path the type is dropped: this part comes out as its text alone and reads back
    // with an empty type. The same row object is then refilled for the second part, whose path
    // lets its type through.
    part.value_type = "ignored without a path";
    store.storage.insert(part);
    part.text = "5";
    part.position = 1;
    part.path = "events.0.args.0";
    part.value_type = "Int";
    part.slot = "s";
    part.text_form = "5";
    store.storage.insert(part);
    qor_editor::MapTriggerErrorRow error;
    error.trigger_id = id;
    error.message = "bad";
    error.length = 3;
    store.storage.insert(error);

    auto detail = json::parse(get("/map/triggers/Intro%20Text").body)["trigger"];
    EXPECT_EQ(detail["name"], "Intro Text");
    ASSERT_EQ(detail["lines"].size(), 1u);
    EXPECT_EQ(detail["lines"][0]["kind"], "section");
    EXPECT_EQ(
        detail["lines"][0]["parts"].dump(),
        R"([{"text":"when"},{"text":"5","path":"events.0.args.0","type":"Int","slot":"s","text_form":"5"}])");
    EXPECT_EQ(detail["error_list"].dump(),
              R"([{"line_path":"","line":0,"column":0,"length":3,"message":"bad"}])");
    EXPECT_EQ(detail["run_errors"], json::array());
    auto back = detail.get<agent::TriggerDetail>();
    EXPECT_TRUE(back.lines[0].parts[0].type.empty());

    auto other = json::parse(get("/map/triggers/other").body)["trigger"];
    // Indexing a missing key would give null, so comparing with an empty array also proves that
    // the key is present.
    EXPECT_EQ(other["error_list"], json::array());
    EXPECT_EQ(other["lines"], json::array());

    // The lookup minds case: the stored name is "Intro Text", so the lower-case form finds
    // nothing.
    auto missing = get("/map/triggers/intro%20text");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"ok":false,"error":"no_trigger","message":"no trigger with that name"})");
}

}  // namespace
