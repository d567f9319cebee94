// Hand-written trigger sets covering every construct: each is written
// canonically (golden text beside it), the canonical text is a fixed point,
// and its tree equals the tree of the hand-written text.

#include <gtest/gtest.h>

#include "qsl_test_support.h"

namespace {

using qsl_test::canonical;
using qsl_test::parseMap;

// One row of the corpus. The views point at string literals, which live as long as the program, so
// nothing here owns or frees text.
struct Case {
    // Used only in failure messages. All rows share one test body, so this is what tells which of
    // them failed.
    std::string_view name;
    // Free in layout but it has to parse. Rows use tabs, CRLF line ends, semicolons, surplus
    // parentheses and groups out of order to show what the writer normalises.
    std::string_view input;
    // Compared byte for byte and also parsed as input, so it has to be valid source as well as the
    // exact output, down to the final newline.
    std::string_view expected;  // canonical text
};

// Groups are written as categories, variables, initial values and triggers, with a blank line
// before each group that has entries, and a comment moves with the declaration after it. One space
// after the slashes is dropped on reading and put back on writing: "//first" becomes "// first",
// while "//   spaced" keeps its three spaces. A tab is not dropped, so "//\ttabbed" gains a space
// before the tab. An empty comment stays "//" with no trailing space. When a row is added, both
// texts must follow these rules.
const Case corpus[] = {
    {"empty set", "qsl 1", "qsl 1\n"},
    {"header with blank lines, leading zero and semicolon", "\n\n \tqsl\t001 ;\n\n\n", "qsl 1\n"},
    {"categories with comments and escapes",
     "qsl 1\n//first\ncategory \"Main\"\n//   spaced\ncategory \"A \\\"quoted\\\" \\\\ name\"\n"
     "category \"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\"\n//\n",
     "qsl 1\n\n// first\ncategory \"Main\"\n//   spaced\ncategory \"A \\\"quoted\\\" \\\\ name\"\n"
     "category \"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\"\n\n//\n"},
    {"variables of every type",
     "qsl 1\n"
     "variable integer i = -5\n"
     "variable boolean b = not true\n"
     "variable player p = player(1)\n"
     "variable object o = event.object()\n"
     "variable object_type ot = object_type(\"AmericaTankCrusader\")\n"
     "variable area a = area(\"Zone 1\")\n"
     "variable text t = label(\"MAP:Hello\")\n"
     "variable trigger tr = trigger(\"Start\")\n"
     "variable kind_of k = kind_of(\"STRUCTURE\")\n"
     "variable object_status s = object_status(\"DESTROYED\")\n"
     "variable death_type d = death_type(\"CRUSHED\")\n"
     "variable radar_event_type r = radar_event_type(\"INFORMATION\")\n"
     "variable integer _Mixed_9 = (((1)))\n",
     "qsl 1\n\n"
     "variable integer i = -5\n"
     "variable boolean b = not true\n"
     "variable player p = player(1)\n"
     "variable object o = event.object()\n"
     "variable object_type ot = object_type(\"AmericaTankCrusader\")\n"
     "variable area a = area(\"Zone 1\")\n"
     "variable text t = label(\"MAP:Hello\")\n"
     "variable trigger tr = trigger(\"Start\")\n"
     "variable kind_of k = kind_of(\"STRUCTURE\")\n"
     "variable object_status s = object_status(\"DESTROYED\")\n"
     "variable death_type d = death_type(\"CRUSHED\")\n"
     "variable radar_event_type r = radar_event_type(\"INFORMATION\")\n"
     "variable integer _Mixed_9 = 1\n"},
    {"initial values with keys",
     "qsl 1\ninitial DepositAmount[object_type(\"SupplyDock\")]=2000\n// all\n"
     "initial DepositAmount [ object_type ( \"\" ) ] = clamp(1,2,3)\ninitial Other[1,2] = x\n",
     "qsl 1\n\ninitial DepositAmount[object_type(\"SupplyDock\")] = 2000\n// all\n"
     "initial DepositAmount[object_type(\"\")] = clamp(1, 2, 3)\ninitial Other[1, 2] = x\n"},
    {"groups written in their order whatever the text order",
     "qsl 1\ntrigger \"t\" {\nevents {\n}\nactions {\n}\n}\n// c\nvariable integer x = 1\ncategory \"C\"\n"
     "initial DepositAmount[object_type(\"A\")] = 1\n",
     "qsl 1\n\ncategory \"C\"\n\n// c\nvariable integer x = 1\n\ninitial DepositAmount[object_type(\"A\")] = "
     "1\n\n"
     "trigger \"t\" {\n  events {\n  }\n  actions {\n  }\n}\n"},
    {"one statement per line after semicolons",
     "qsl 1\ncategory \"A\"; category \"B\";\nvariable integer x = 1; variable integer y = 2\n",
     "qsl 1\n\ncategory \"A\"\ncategory \"B\"\n\nvariable integer x = 1\nvariable integer y = 2\n"},
    {"trigger header forms",
     "qsl 1\n"
     "trigger \"plain\" {\n events {\n }\n actions {\n }\n}\n"
     "trigger \"c\" category \"Cat\" {\n events {\n }\n actions {\n }\n}\n"
     "trigger \"off\" initially_off disabled {\n events {\n }\n actions {\n }\n}\n"
     "trigger \"\\\"q\\\"\" category \"\" disabled {\n events {\n }\n actions {\n }\n}\n",
     "qsl 1\n\n"
     "trigger \"plain\" {\n  events {\n  }\n  actions {\n  }\n}\n\n"
     "trigger \"c\" category \"Cat\" {\n  events {\n  }\n  actions {\n  }\n}\n\n"
     "trigger \"off\" disabled initially_off {\n  events {\n  }\n  actions {\n  }\n}\n\n"
     "trigger \"\\\"q\\\"\" disabled {\n  events {\n  }\n  actions {\n  }\n}\n"},
    {"every event and comments in every block",
     "qsl 1\r\n"
     "// about the trigger\r\n"
     "trigger \"All events\" {\r\n"
     "\t// lead 1\r\n"
     "\r\n"
     "\t//lead 2\r\n"
     "\tevents {\r\n"
     "\t\tmap.init(); time.every(5)\r\n"
     "\t\t// between\r\n"
     "\t\tobject.did_die()\r\n"
     "\t\tobject.will_destroy();\r\n"
     "\t\tobject.did_destroy()\r\n"
     "\t\tobject.did_take_damage ( )\r\n"
     "\t}\r\n"
     "\tconditions {\r\n"
     "\t\t// first\r\n"
     "\t\tevent.kill_scored()\r\n"
     "\t}\r\n"
     "\tactions {\r\n"
     "\t\t// only a comment\r\n"
     "\t}\r\n"
     "}\r\n",
     "qsl 1\n\n"
     "// about the trigger\n"
     "trigger \"All events\" {\n"
     "  // lead 1\n"
     "  // lead 2\n"
     "  events {\n"
     "    map.init()\n"
     "    time.every(5)\n"
     "    // between\n"
     "    object.did_die()\n"
     "    object.will_destroy()\n"
     "    object.did_destroy()\n"
     "    object.did_take_damage()\n"
     "  }\n"
     "  conditions {\n"
     "    // first\n"
     "    event.kill_scored()\n"
     "  }\n"
     "  actions {\n"
     "    // only a comment\n"
     "  }\n"
     "}\n"},
    {"conditions with every operator",
     "qsl 1\ntrigger \"ops\" {\n  events {\n    time.every(1)\n  }\n  conditions {\n"
     "    a + b - c == d * e / f % g\n"
     "    a &+ b &- c != d &* e\n"
     "    (x < 1) == (y <= 2)\n"
     "    x > 1 and y >= 2 or not z\n"
     "    not (p or q) and (r or s)\n"
     "    -x < -(-1)\n"
     "    - -2147483648 > -2147483648\n"
     "    a - (b + c) == a * (b * c)\n"
     "    area.contains(area(\"North\"), event.object()); object.is_structure(event.killer())\n"
     "    object.is_kind_of(event.object(), kind_of(\"INFANTRY\"))\n"
     "    object.test_status(event.attacker(), object_status(\"AFLAME\"))\n"
     "    player.is_playable_side(object.controlling_player(event.object()))\n"
     "    event.attacking_player() != start_player(2)\n"
     "    event.death_type() == death_type(\"NORMAL\")\n"
     "    min(1, max(2, 3)) <= clamp(x, 0, 10)\n"
     "    flag\n"
     "    true\n"
     "  }\n  actions {\n  }\n}\n",
     "qsl 1\n\ntrigger \"ops\" {\n  events {\n    time.every(1)\n  }\n  conditions {\n"
     "    a + b - c == d * e / f % g\n"
     "    a &+ b &- c != d &* e\n"
     "    (x < 1) == (y <= 2)\n"
     "    x > 1 and y >= 2 or not z\n"
     "    not (p or q) and (r or s)\n"
     "    -x < -(-1)\n"
     "    -(-2147483648) > -2147483648\n"
     "    a - (b + c) == a * (b * c)\n"
     "    area.contains(area(\"North\"), event.object())\n"
     "    object.is_structure(event.killer())\n"
     "    object.is_kind_of(event.object(), kind_of(\"INFANTRY\"))\n"
     "    object.test_status(event.attacker(), object_status(\"AFLAME\"))\n"
     "    player.is_playable_side(object.controlling_player(event.object()))\n"
     "    event.attacking_player() != start_player(2)\n"
     "    event.death_type() == death_type(\"NORMAL\")\n"
     "    min(1, max(2, 3)) <= clamp(x, 0, 10)\n"
     "    flag\n"
     "    true\n"
     "  }\n  actions {\n  }\n}\n"},
    {"every action and nested decisions",
     "qsl 1\ntrigger \"acts\" {\n  events {\n    object.did_die()\n  }\n  actions {\n"
     "    oil.set_income(object_type(\"\"), 100); oil.show_income(object_type(\"Derrick\"), "
     "label(\"MAP:Income\"))\n"
     "    oil.hide_income(object_type(\"Derrick\"))\n"
     "    message.all(\"Hello \\\"world\\\"\")\n"
     "    trigger.enable(trigger(\"Next\"), false)\n"
     "    radar.create_event(event.object(), radar_event_type(\"UNDER_ATTACK\"))\n"
     "    set count = count &+ 1\n"
     "    set DepositAmount[object_type(\"SupplyDock\")] = DepositAmount[object_type(\"SupplyDock\")] / 2\n"
     "    if count >= 3 and not event.kill_scored() {\n"
     "      // then\n"
     "      if (true) {\n"
     "        set count = 0\n"
     "      }\n"
     "    } else {\n"
     "      if false {\n"
     "      } else {\n"
     "        message.all(label(\"MAP:Else\"))\n"
     "      }\n"
     "    }\n"
     "    if x {\n"
     "    } else {\n"
     "    }\n"
     "    if(y){\n"
     "      set y = false;\n"
     "    }\n"
     "  }\n}\n// trailing 1\n// trailing 2\n",
     "qsl 1\n\ntrigger \"acts\" {\n  events {\n    object.did_die()\n  }\n  actions {\n"
     "    oil.set_income(object_type(\"\"), 100)\n"
     "    oil.show_income(object_type(\"Derrick\"), label(\"MAP:Income\"))\n"
     "    oil.hide_income(object_type(\"Derrick\"))\n"
     "    message.all(\"Hello \\\"world\\\"\")\n"
     "    trigger.enable(trigger(\"Next\"), false)\n"
     "    radar.create_event(event.object(), radar_event_type(\"UNDER_ATTACK\"))\n"
     "    set count = count &+ 1\n"
     "    set DepositAmount[object_type(\"SupplyDock\")] = DepositAmount[object_type(\"SupplyDock\")] / 2\n"
     "    if count >= 3 and not event.kill_scored() {\n"
     "      // then\n"
     "      if true {\n"
     "        set count = 0\n"
     "      }\n"
     "    } else {\n"
     "      if false {\n"
     "      } else {\n"
     "        message.all(label(\"MAP:Else\"))\n"
     "      }\n"
     "    }\n"
     "    if x {\n"
     "    }\n"
     "    if y {\n"
     "      set y = false\n"
     "    }\n"
     "  }\n}\n\n// trailing 1\n// trailing 2\n"},
    {"comments stick to the trigger after them",
     "qsl 1\ntrigger \"a\" {\n  events {\n  }\n  actions {\n  }\n}\n\n\n// for b\n\ntrigger \"b\" {\n  "
     "events {\n  }\n"
     "  actions {\n  }\n}\n",
     "qsl 1\n\ntrigger \"a\" {\n  events {\n  }\n  actions {\n  }\n}\n\n// for b\ntrigger \"b\" {\n  events "
     "{\n  }\n"
     "  actions {\n  }\n}\n"},
    {"reserved words as called names and function names",
     "qsl 1\nvariable trigger t = trigger(\"x\")\ntrigger \"k\" {\n  events {\n  }\n  conditions {\n"
     "    If == Else\n  }\n  actions {\n    trigger.enable( trigger(\"k\") ,true )\n  }\n}\n",
     "qsl 1\n\nvariable trigger t = trigger(\"x\")\n\ntrigger \"k\" {\n  events {\n  }\n  conditions {\n"
     "    If == Else\n  }\n  actions {\n    trigger.enable(trigger(\"k\"), true)\n  }\n}\n"},
    {"texts and comments with tabs and astral characters",
     "qsl 1\ncategory \"tab\there\"\n//\ttabbed \xF0\x9F\x8E\xAE comment \xE2\x82\xAC\n"
     "trigger \"\xE4\xB8\xAD\xE6\x96\x87\" {\n  events {\n  }\n  actions {\n    "
     "message.all(\"\xF0\x9F\x98\x80 \\\\o/\")\n  }\n}\n",
     "qsl 1\n\ncategory \"tab\there\"\n\n// \ttabbed \xF0\x9F\x8E\xAE comment \xE2\x82\xAC\n"
     "trigger \"\xE4\xB8\xAD\xE6\x96\x87\" {\n  events {\n  }\n  actions {\n    "
     "message.all(\"\xF0\x9F\x98\x80 \\\\o/\")\n  }\n}\n"},
};

// The checks in the loop are non-fatal, so one bad row does not hide the results of the rows after
// it.
TEST(RoundTrip, HandWrittenCorpusWritesItsGoldenText) {
    for (const Case& c : corpus) {
        // Kept until the end of the pass, because this tree is both printed and later compared
        // with the tree of the golden text.
        const qsl::Spanned<qsl::TriggerMap> written = parseMap(c.input);
        // Printing starts from the tree alone, so layout that the tree does not hold cannot come
        // back. Two statements on a line, as in "category \"A\"; category \"B\";", come out on two
        // lines without semicolons, and "initially_off disabled" comes out as "disabled
        // initially_off" because the writer has a fixed order for the flags.
        const std::string text = canonical(written.node);
        // Some source forms vanish on purpose: an empty category name is not written, and neither
        // is an else with an empty block. An empty then block stays, since the else after it needs
        // it: "if false {" and "} else {" are both kept in the nested decision.
        EXPECT_EQ(text, c.expected) << c.name;

        // Reads the golden text and not the text just written, so the checks below still say
        // something about the golden text when the writer's output is wrong.
        const qsl::Spanned<qsl::TriggerMap> reread = parseMap(c.expected);
        // Reading canonical text and writing it again must change nothing. For instance
        // "-(-2147483648)" reads as a negation of a negative literal and has to come back with its
        // parentheses, although the hand-written form was "- -2147483648".
        EXPECT_EQ(canonical(reread.node), c.expected) << c.name << ": canonical text is not a fixed point";
        EXPECT_TRUE(qsl::NodeComparator().compare(written.node, reread.node)) << c.name;
    }
}

// Each trigger block of a canonical set also stands alone.
TEST(RoundTrip, TriggerBlocksParseOnTheirOwn) {
    // Printer and parser are built once and used for all rows. Both take the same table, because a
    // tree refers to functions by id and an id means something only together with its table.
    const qsl::Printer printer(qsl_test::table());
    const qsl::Parser parser(qsl_test::table());
    for (const Case& c : corpus) {
        // Starts from the golden text, so the blocks printed below come from sets already in
        // canonical form. Rows without triggers, such as the empty set, pass through the inner
        // loop without a check.
        const qsl::Spanned<qsl::TriggerMap> set = parseMap(c.expected);
        for (const qsl::TriggerEntry& entry : set.node.triggers) {
            // The trigger list mixes triggers with the comments that stand before or after them.
            // For a comment the pointer is null and the entry is skipped, since a comment alone is
            // not a block that parseTrigger is asked to read here.
            const auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry);
            if (!trigger) {
                continue;
            }
            // Prints just this trigger, without the header of the set. A comment above it is a
            // separate entry and is left out, while comments inside the braces are part of the
            // trigger and have to survive the trip.
            const std::string text = printer.print(trigger->node);
            auto alone = parser.parseTrigger(text);
            // Fatal, unlike the checks after it, because std::get<0> would throw on a result that
            // holds an error. A failure here leaves the whole test, so later triggers and rows are
            // not tried.
            ASSERT_EQ(alone.index(), 0u) << c.name << ": " << std::get<qsl::Error>(alone).describe();
            EXPECT_TRUE(qsl::NodeComparator().compare(std::get<0>(alone).node, trigger->node)) << c.name;
            // The block form is a fixed point too: reading it alone and printing it gives the same
            // bytes, including the indentation of nested decisions.
            EXPECT_EQ(printer.print(std::get<0>(alone).node), text) << c.name;
        }
    }
}

}  // namespace
