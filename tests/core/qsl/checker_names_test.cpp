/*
 * Checks how the qsl checker treats quoted names. Areas, object types and labels are looked up in
 * a map, triggers in the set being checked, and enumeration names in fixed tables. Each row's
 * condition is put into a two-trigger set and checked against a sample map that records its
 * questions, so both the errors and the lookups are compared. Further tests cover the default
 * options, a trigger with an empty name and one large valid set in both games.
 */
#include <gtest/gtest.h>

#include "checker_test_support.h"

namespace {

using qsl::ErrorKind;
using qsl_test::ExpectedError;
using qsl_test::withCondition;

// The empty entries are there on purpose: this map would accept an empty name, so when area("") or
// label("") is refused, the refusal must come from the checker itself.
void fillSampleMap(qsl_test::TestMapNames& names) {
    names.areas = {"North", ""};
    names.objectTypes = {"SupplyDock", ""};
    names.labels = {"MAP:Hello", ""};
}

struct NameCase {
    const char* name;
    std::string condition;
    std::vector<ExpectedError> errors;
    std::vector<std::string> asked;  // the map's questions, in order
};

// Conditions start at column 5 of line 10; the trigger is named "t".
uint32_t at(std::string_view condition, std::string_view needle, std::size_t from = 0) {
    // Finds the first match and respects case, so "fake" in quotes skips the earlier "FAKE". In
    // areaCase the quote before north is at index 19, which gives column 24.
    const std::size_t found = condition.find(needle, from);
    // A missing needle is recorded as a failure but does not stop the function. npos + 5 then
    // wraps round to 4, a column before the condition starts.
    EXPECT_NE(found, std::string_view::npos) << needle;
    return static_cast<uint32_t>(found + 5);
}

// The longer conditions are named strings so that at() can search the very text that is checked.
const std::string areaCase = "area.contains(area(\"north\"), event.object())";
const std::string emptyAreaCase = "area.contains(area(\"\"), event.object())";
const std::string typesCase =
    "DepositAmount[object_type(\"SupplyDock\")] == DepositAmount[object_type(\"Tank\")]";
// Comparing texts is an error in itself, so each == adds a type mismatch to the unknown label
// inside it.
const std::string labelsCase = "label(\"MAP:Hello\") == label(\"\") or label(\"map:hello\") == \"x\"";
// "later" is declared after the trigger that names it and must still be found, while "T" must not
// match "t".
const std::string triggersCase = "trigger(\"t\") == trigger(\"later\") and trigger(\"T\") == trigger(\"\")";
const std::string kindOfCase =
    "object.is_kind_of(event.object(), kind_of(\"structure\")) and object.is_kind_of(event.object(), "
    "kind_of(\"STRUCTURE\"))";
// The space after DESTROYED is deliberate: names are not trimmed, so the error covers 12
// characters, quotes included.
const std::string tablesCase =
    "object.test_status(event.object(), object_status(\"DESTROYED \")) and event.death_type() == "
    "death_type(\"Normal\") and radar_event_type(\"FAKE\") == radar_event_type(\"fake\")";
// The label inside area() is refused as a name but still checked as a label, so the map is asked
// about it.
const std::string quotesCase =
    "area.contains(area(label(\"MAP:Hello\")), event.object()) and kind_of(\"A\") == "
    "kind_of(death_type(\"NONE\"))";

// The rows call at() while the table is initialised, before main. The strings they search must
// therefore stay defined above it, since initialisation follows the order in the file.
const NameCase nameCases[] = {
    {"known area", "area.contains(area(\"North\"), event.object())", {}, {"area:North"}},
    {"area names keep their case",
     areaCase,
     {{ErrorKind::unknown_name, 10, at(areaCase, "\"north"), 7, "no area 'north'", 0}},
     {"area:north"}},
    {"the empty area is refused without asking",
     emptyAreaCase,
     {{ErrorKind::unknown_name, 10, at(emptyAreaCase, "\"\""), 2, "no area ''", 0}},
     {}},
    {"known and unknown object types",
     typesCase,
     {{ErrorKind::unknown_name, 10, at(typesCase, "\"Tank"), 6, "no object type 'Tank'", 0}},
     {"object_type:SupplyDock", "object_type:Tank"}},
    {"labels, empty and unknown",
     labelsCase,
     {{ErrorKind::unknown_name, 10, at(labelsCase, "\"\""), 2, "no string label ''", 0},
      {ErrorKind::type_mismatch, 10, 5, 31, "'==' needs two values of one type (not text), not text and text",
       0},
      {ErrorKind::unknown_name, 10, at(labelsCase, "\"map:"), 11, "no string label 'map:hello'", 0},
      {ErrorKind::type_mismatch, 10, at(labelsCase, "label(\"map"), 25,
       "'==' needs two values of one type (not text), not text and text", 0}},
     {"label:MAP:Hello", "label:map:hello"}},
    {"triggers of the set",
     triggersCase,
     {{ErrorKind::unknown_name, 10, at(triggersCase, "\"T\""), 3, "no trigger 'T'", 0},
      {ErrorKind::unknown_name, 10, at(triggersCase, "\"\""), 2, "no trigger ''", 0}},
     {}},
    {"enumeration names match their tables exactly",
     kindOfCase,
     {{ErrorKind::unknown_name, 10, at(kindOfCase, "\"structure"), 11, "no KindOf 'structure'", 0}},
     {}},
    {"object status, death type and radar event type",
     tablesCase,
     {{ErrorKind::unknown_name, 10, at(tablesCase, "\"DESTROYED"), 12, "no ObjectStatus 'DESTROYED '", 0},
      {ErrorKind::unknown_name, 10, at(tablesCase, "\"Normal"), 8, "no DeathType 'Normal'", 0},
      {ErrorKind::unknown_name, 10, at(tablesCase, "\"fake"), 6, "no RadarEventType 'fake'", 0}},
     {}},
    {"names must be written in quotes",
     quotesCase,
     {{ErrorKind::not_constant, 10, at(quotesCase, "label("), 18, "a name must be written in quotes", 0},
      {ErrorKind::unknown_name, 10, at(quotesCase, "\"A\""), 3, "no KindOf 'A'", 0},
      {ErrorKind::type_mismatch, 10, at(quotesCase, "death_type("), 18,
       "argument 1 of 'kind_of' must be text, not death_type", 0}},
     {"label:MAP:Hello"}},
};

std::string setWithLaterTrigger(const std::string& condition) {
    std::string text = withCondition(condition, "object.did_die()");
    text += "trigger \"later\" {\n  events {\n  }\n  actions {\n  }\n}\n";
    return text;
}

TEST(CheckerNames, QuotedNamesAreCheckedAgainstTheMapAndTheTables) {
    for (const NameCase& row : nameCases) {
        SCOPED_TRACE(row.name);
        // A new map for each row, so that asked starts empty.
        qsl_test::TestMapNames names;
        fillSampleMap(names);
        qsl::CheckOptions options;
        options.names = &names;
        qsl_test::expectErrors(qsl_test::checkText(setWithLaterTrigger(row.condition), options), row.errors);
        // Order and number of questions both count. A name refused without a lookup must leave no
        // entry here.
        EXPECT_EQ(names.asked, row.asked);
    }
}

// Without a map every map name exists; only the set and the tables refuse.
TEST(CheckerNames, DefaultOptionsKnowEveryMapName) {
    // Invented areas, object types and labels pass here. The text comparison, the empty area and
    // the trigger missing from the set are still refused.
    const std::string text = setWithLaterTrigger(
        "area.contains(area(\"Anything\"), event.object()) and DepositAmount[object_type(\"Whatever\")] == 1 "
        "and "
        "label(\"any\") == label(\"any\") and area.contains(area(\"\"), event.object()) and "
        "trigger(\"nope\") == "
        "trigger(\"t\")");
    const auto errors = qsl_test::checkText(text);
    ASSERT_EQ(errors.size(), 3U) << qsl_test::describeAll(errors);
    EXPECT_EQ(errors[0].message, "'==' needs two values of one type (not text), not text and text");
    EXPECT_EQ(errors[1].message, "no area ''");
    EXPECT_EQ(errors[2].message, "no trigger 'nope'");
    EXPECT_TRUE(qsl::everyNameExists().hasArea("x"));
    EXPECT_TRUE(qsl::everyNameExists().hasObjectType("x"));
    EXPECT_TRUE(qsl::everyNameExists().hasLabel("x"));
}

// A trigger with an empty name makes trigger("") a known name.
TEST(CheckerNames, EmptyTriggerNameCanBeNamed) {
    const std::string text =
        "qsl 1\ntrigger \"\" {\n  events {\n  }\n  actions {\n    trigger.enable(trigger(\"\"), false)\n  "
        "}\n}\n";
    // Only the declaration is at fault. The call adds no "no trigger ''" error, unlike in
    // triggersCase, where no trigger has an empty name.
    qsl_test::expectErrors(qsl_test::checkText(text),
                           {{ErrorKind::invalid_name, 2, 1, 7, "a trigger needs a name", 0}});
}

// A whole set that uses every function and form of the catalogue, against a
// map that knows its names, checks clean in both games.
TEST(CheckerCorpus, ValidSetChecksClean) {
    // The raw string ends at the first closing parenthesis followed directly by a quote, so added
    // text must not contain that pair. The constant arguments have to stay in range: clamp(9, 1,
    // 8) gives player 8, and 100 * 2 / 1 % 7 gives an income of 4. The trigger "Hurt" reads
    // event.object(), so all three of its events have to give it.
    const std::string text = R"(qsl 1

// Economy
category "Oil"
category "Messages"

variable integer count = -(3 * 4) + min(2, 3)
variable boolean seen = not (1 > 2)
variable player human = start_player(clamp(9, 1, 8))

initial DepositAmount[object_type("SupplyDock")] = 2000
initial DepositAmount[object_type("Derrick")] = max(0, 100 &* 3)

trigger "Start" category "Oil" initially_off {
  // first of all
  events {
    map.init()
  }
  actions {
    oil.set_income(object_type(""), 100 * 2 / 1 % 7)
    oil.show_income(object_type("SupplyDock"), label("MAP:Income"))
    oil.hide_income(object_type("Derrick"))
    set DepositAmount[object_type("SupplyDock")] = clamp(count * 100, 0, 100000)
    trigger.enable(trigger("Ticker"), true)
  }
}

trigger "Ticker" category "Messages" disabled {
  events {
    time.every(30)
  }
  conditions {
    count < 3 and not seen or -count >= -(-1)
    player.is_playable_side(human) and human == player(2) or human != start_player(1)
  }
  actions {
    set count = count &+ 1
    if count == 2 {
      message.all(label("MAP:Two"))
    } else {
      // none
      set seen = true
    }
  }
}

trigger "Deaths" {
  events {
    object.did_die()
  }
  conditions {
    object.is_structure(event.object()) or object.is_kind_of(event.killer(), kind_of("INFANTRY"))
    event.death_type() == death_type("CRUSHED") and event.kill_scored()
    area.contains(area("North"), event.object())
    object.test_status(event.object(), object_status("DESTROYED"))
  }
  actions {
    radar.create_event(event.object(), radar_event_type("UNDER_ATTACK"))
    set human = object.controlling_player(event.killer())
  }
}

trigger "Hurt" {
  events {
    object.did_take_damage()
    object.will_destroy()
    object.did_destroy()
  }
  actions {
    if area.contains(area("North"), event.object()) {
      radar.create_event(event.object(), radar_event_type("INFORMATION"))
    }
  }
}

trigger "Raid" {
  events {
    object.did_take_damage()
  }
  conditions {
    event.attacking_player() == human and object.is_structure(event.attacker())
  }
  actions {
    trigger.enable(trigger("Raid"), false)
  }
}
// the end
)";
    qsl_test::TestMapNames names;
    // These lists must name each area, object type and label used in the text above, or the set no
    // longer checks clean.
    names.areas = {"North"};
    names.objectTypes = {"SupplyDock", "Derrick"};
    names.labels = {"MAP:Income", "MAP:Two"};
    for (uint8_t game : {uint8_t{0}, uint8_t{1}}) {
        // The cast makes the trace show a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(game));
        qsl::CheckOptions options;
        options.game = game;
        options.names = &names;
        const auto errors = qsl_test::checkText(text, options);
        EXPECT_TRUE(errors.empty()) << qsl_test::describeAll(errors);
        // Questions look like "label:MAP:Two", so an empty name would leave a colon at the end.
        // The text uses object_type("") for every type, and that must not reach the map.
        for (const std::string& question : names.asked) {
            EXPECT_NE(question.back(), ':') << "asked with an empty name";
        }
    }
}

}  // namespace
