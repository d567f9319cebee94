// Every node a text reads to, with its span, for a table of trigger texts:
// the comparator ignores spans, so this is what holds the parser's output to
// the byte (spans, texts, ids, operators, list orders), and the written text
// beside it holds the writer to the byte.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "qsl_test_support.h"

namespace {

using namespace qsl;

// Flattens a parsed tree into one string that can be compared with a table row. set() is the entry
// point and walks down through group(), trigger(), actions() and expression(). The methods append
// to the shared out in visiting order and never clear it, so use a new Dump for each tree. Enum
// values and function ids are written as plain numbers, so renumbering an operator, a value type
// or a built-in function changes the expected trees.
class Dump {
public:
    std::string out;

    // Writes line, column and length with a trailing blank, as in "@1:1+5 " for "qsl 1". Columns
    // and lengths count bytes: the quoted "Zone " text in the conditions row is 2 quotes, 5 ASCII
    // characters and 4 further bytes, hence +11.
    void span(const SourceSpan& s) {
        out += '@' + std::to_string(s.line) + ':' + std::to_string(s.column) + '+' + std::to_string(s.length) + ' ';
    }
    void text(std::string_view t) {
        out += '\'';
        out += t;
        out += '\'';
    }
    // For a node that carries its own span; node() serves where the span belongs to the owner.
    void expression(const Spanned<Expression>& e) {
        span(e.span);
        node(e.node);
    }
    void node(const Expression& e) {
        std::visit(
            [this](const auto& n) {
                using N = std::decay_t<decltype(n)>;
                // The tests must be if constexpr: the lambda is compiled once per alternative, and
                // the other branches name members that N lacks.
                if constexpr (std::is_same_v<N, IntegerLiteral>) {
                    out += "int " + std::to_string(n.value);
                } else if constexpr (std::is_same_v<N, BooleanLiteral>) {
                    out += n.value ? "true" : "false";
                } else if constexpr (std::is_same_v<N, TextLiteral>) {
                    text(n.text);
                } else if constexpr (std::is_same_v<N, VariableReference>) {
                    reference(n);
                } else if constexpr (std::is_same_v<N, Call>) {
                    call(n);
                } else if constexpr (std::is_same_v<N, UnaryOperation>) {
                    // A minus directly before digits belongs to the literal, so neg stands for the
                    // other forms: "-(5)" and "- 5" become neg over int 5, and "--5" becomes neg
                    // over int -5.
                    out += n.op == UnaryOperator::negation ? "(neg " : "(not ";
                    expression(*n.operand);
                    out += ')';
                } else {
                    // Binary operations land here, and the brackets show how the operands were
                    // grouped. With + as 0 and * as 2, "1 + 7 * 2" gives (op0 int 1 (op2 int 7 int
                    // 2)), spans left out. A new alternative of Expression needs its own branch
                    // above unless it also has op, left and right.
                    out += "(op" + std::to_string(static_cast<int>(n.op)) + ' ';
                    expression(*n.left);
                    out += ' ';
                    expression(*n.right);
                    out += ')';
                }
            },
            e);
    }
    // An empty list comes out as "[ ]", so a call without arguments still shows its brackets.
    void list(const TreeList<Spanned<Expression>>& items) {
        out += '[';
        for (const auto& item : items) {
            out += ' ';
            expression(item);
        }
        out += " ]";
    }
    void reference(const VariableReference& r) {
        out += "ref ";
        text(r.name);
        // A plain name gets no brackets at all, which tells ref 'x' apart from a keyed reference
        // such as ref 'Other'[ ... ].
        if (!r.keys.empty()) {
            list(r.keys);
        }
    }
    void call(const Call& c) {
        // The function is shown by number, not by name: object.did_die() is call 2[ ] in the rows
        // below.
        out += "call " + std::to_string(c.function);
        list(c.arguments);
    }
    void comment(const Spanned<Comment>& c) {
        span(c.span);
        out += "// ";
        text(c.node.text);
    }
    // Recursion carries the nesting level: entries at level 1 are indented by two blanks, those
    // inside an if by four, then six. The closing brace follows the last entry on its line, so an
    // empty list is "{ }".
    void actions(const TreeList<Spanned<Action>>& list, int level = 1) {
        out += '{';
        for (const auto& a : list) {
            out += '\n';
            out.append(2 * static_cast<std::size_t>(level), ' ');
            // Written before the visit, so the branches must not write the action's own span
            // again; the comment branch therefore does not go through comment().
            span(a.span);
            std::visit(
                [this, level](const auto& n) {
                    using N = std::decay_t<decltype(n)>;
                    if constexpr (std::is_same_v<N, Call>) {
                        call(n);
                    } else if constexpr (std::is_same_v<N, SetVariable>) {
                        out += "set ";
                        // The target has a span of its own inside the action's: in "set x = -(-x)"
                        // the action covers 13 bytes and the target 1.
                        span(n.variable.span);
                        reference(n.variable.node);
                        out += " = ";
                        expression(n.value);
                    } else if constexpr (std::is_same_v<N, IfThenElse>) {
                        out += "if ";
                        expression(n.condition);
                        out += ' ';
                        // Both branches are printed even when empty, so an if without else actions
                        // ends in "else { }".
                        actions(n.thenActions, level + 1);
                        out += " else ";
                        actions(n.elseActions, level + 1);
                    } else {
                        out += "// ";
                        text(n.text);
                    }
                },
                a.node);
        }
        out += " }";
    }
    // Item is deduced from the list, while body writes the part that differs between groups.
    // Entries start with a line break and the label, items and comments alike, so an empty group
    // leaves no trace and a lone comment still shows which list the parser put it in.
    template <class Item, class Body>
    void group(const char* name, const TreeList<std::variant<Spanned<Item>, Spanned<Comment>>>& entries,
               Body body) {
        for (const auto& entry : entries) {
            out += '\n';
            out += name;
            out += ' ';
            if (const auto* item = std::get_if<0>(&entry)) {
                span(item->span);
                body(item->node);
            } else {
                comment(std::get<1>(entry));
            }
        }
    }
    // Name and category follow each other without a blank, then come enabled and initiallyOn, so
    // 'c''Cat' off off is a trigger written with both disabled and initially_off.
    void trigger(const Trigger& t) {
        text(t.name);
        text(t.category);
        out += t.enabled ? " on" : " off";
        out += t.initiallyOn ? " on" : " off";
        for (const auto& c : t.comments) {
            out += "\n lead ";
            comment(c);
        }
        group("events", t.events, [this](const Event& e) { call(e.call); });
        // A condition holds a bare expression; its span sits on the list entry and group() has
        // already written it, hence node() and not expression().
        group("conditions", t.conditions, [this](const Condition& c) { node(c.expression); });
        out += "\nactions ";
        actions(t.actions);
    }
    void set(const Spanned<TriggerMap>& s) {
        span(s.span);
        out += "v" + std::to_string(s.node.formatVersion);
        group("category", s.node.categories, [this](const Category& c) { text(c.name); });
        group("variable", s.node.variables, [this](const Variable& v) {
            text(v.name);
            out += " t" + std::to_string(static_cast<int>(v.type)) + ' ';
            expression(v.initialValue);
        });
        group("initial", s.node.initialValues, [this](const PredefinedInitialValue& i) {
            // The reference and the value have spans inside that of the entry. In the
            // DepositAmount row the entry is 59 bytes long; the reference starts at column 9 with
            // 46 bytes and so ends at 54, the = is at 55 and the value at 56.
            span(i.variable.span);
            reference(i.variable.node);
            out += " = ";
            expression(i.value);
        });
        // Comments go to the group of what follows them, and one at the end of the text lands here
        // even without a trigger: the closing "//" of the third row is listed as trigger @13:1+2.
        group("trigger", s.node.triggers, [this](const Trigger& t) { trigger(t); });
    }
};

// One text with both results expected from it: the tree it parses to and the text the printer
// writes for that tree. The views point at string literals, which live as long as the program.
struct Case {
    std::string_view name;
    std::string_view input;
    std::string_view tree;       // every node with its span
    std::string_view canonical;  // the written text
};

// Spans differ in extent by node. A trigger's covers its keyword, +7, and an if's runs from the
// keyword to the end of its condition. An operation starts inside the brackets of its left operand
// but includes those closing its right one: in "(1 - (2 - 3))" the outer node is +11, from the 1
// to the inner closing bracket. In a C++ literal a hex escape takes in all hex digits after it, so
// split the literal where such a digit must follow.
const Case cases[] = {
    {"the header alone",
     "qsl 1",
     "@1:1+5 v1",
     "qsl 1\n"},
    {"blank lines, tabs, leading zeros, a semicolon",
     "\n"
     "\n"
     " \tqsl\t001 ;\n"
     "\n",
     "@3:3+7 v1",
     "qsl 1\n"},
    {"top-level groups with comments",
     "qsl 1\n"
     "//first\n"
     "category \"Main\"\n"
     "//   spaced\n"
     "category \"A \\\"q\\\" \\\\ b\"\n"
     "variable integer i = -5\n"
     "variable boolean b = not true\n"
     "variable object_type ot = object_type(\"Crusader\")\n"
     "variable radar_event_type r = radar_event_type(\"INFORMATION\")\n"
     "// keyed\n"
     "initial DepositAmount [ object_type ( \"SupplyDock\" ) ]=2000\n"
     "initial Other[1,2] = x\n"
     "//\n",
     "@1:1+5 v1\n"
     "category @2:1+7 // 'first'\n"
     "category @3:1+15 'Main'\n"
     "category @4:1+11 // '  spaced'\n"
     "category @5:1+23 'A \"q\" \\ b'\n"
     "variable @6:1+23 'i' t0 @6:22+2 int -5\n"
     "variable @7:1+29 'b' t1 @7:22+8 (not @7:26+4 true)\n"
     "variable @8:1+49 'ot' t4 @8:27+23 call 10[ @8:39+10 'Crusader' ]\n"
     "variable @9:1+61 'r' t11 @9:31+31 call 31[ @9:48+13 'INFORMATION' ]\n"
     "initial @10:1+8 // 'keyed'\n"
     "initial @11:1+59 @11:9+46 ref 'DepositAmount'[ @11:25+28 call 10[ @11:39+12 'SupplyDock' ] ] = @11:56+4 int 2000\n"
     "initial @12:1+22 @12:9+10 ref 'Other'[ @12:15+1 int 1 @12:17+1 int 2 ] = @12:22+1 ref 'x'\n"
     "trigger @13:1+2 // ''",
     "qsl 1\n"
     "\n"
     "// first\n"
     "category \"Main\"\n"
     "//   spaced\n"
     "category \"A \\\"q\\\" \\\\ b\"\n"
     "\n"
     "variable integer i = -5\n"
     "variable boolean b = not true\n"
     "variable object_type ot = object_type(\"Crusader\")\n"
     "variable radar_event_type r = radar_event_type(\"INFORMATION\")\n"
     "\n"
     "// keyed\n"
     "initial DepositAmount[object_type(\"SupplyDock\")] = 2000\n"
     "initial Other[1, 2] = x\n"
     "\n"
     "//\n"},
    {"trigger headers, flags and leading comments",
     "qsl 1\n"
     "// before\n"
     "trigger \"plain\" {\n"
     "  // lead one\n"
     "\n"
     "  //lead two\n"
     "  events {\n"
     "  }\n"
     "  actions {\n"
     "  }\n"
     "}\n"
     "trigger \"c\" category \"Cat\" initially_off disabled {\n"
     " events {\n"
     " }\n"
     " actions {\n"
     " }\n"
     "}\n"
     "// after\n",
     "@1:1+5 v1\n"
     "trigger @2:1+9 // 'before'\n"
     "trigger @3:1+7 'plain''' on on\n"
     " lead @4:3+11 // 'lead one'\n"
     " lead @6:3+10 // 'lead two'\n"
     "actions { }\n"
     "trigger @12:1+7 'c''Cat' off off\n"
     "actions { }\n"
     "trigger @18:1+8 // 'after'",
     "qsl 1\n"
     "\n"
     "// before\n"
     "trigger \"plain\" {\n"
     "  // lead one\n"
     "  // lead two\n"
     "  events {\n"
     "  }\n"
     "  actions {\n"
     "  }\n"
     "}\n"
     "\n"
     "trigger \"c\" category \"Cat\" disabled initially_off {\n"
     "  events {\n"
     "  }\n"
     "  actions {\n"
     "  }\n"
     "}\n"
     "\n"
     "// after\n"},
    {"events and conditions with comments and semicolons",
     "qsl 1\n"
     "trigger \"t\" {\n"
     "  events {\n"
     "    // e\n"
     "    object.did_die(); time.every(5)\n"
     "  }\n"
     "  conditions {\n"
     "    // c\n"
     "    true\n"
     "    count1 < 3 and not event.kill_scored() or area.contains(area(\"Zone \xC3\x83\xC2\xA9\"), event.object())\n"
     "  }\n"
     "  actions {\n"
     "  }\n"
     "}\n",
     "@1:1+5 v1\n"
     "trigger @2:1+7 't''' on on\n"
     "events @4:5+4 // 'e'\n"
     "events @5:5+16 call 2[ ]\n"
     "events @5:23+13 call 1[ @5:34+1 int 5 ]\n"
     "conditions @8:5+4 // 'c'\n"
     "conditions @9:5+4 true\n"
     "conditions @10:5+90 (op15 @10:5+38 (op14 @10:5+10 (op10 @10:5+6 ref 'count1' @10:14+1 int 3) @10:20+23 (not @10:24+19 call 26[ ])) @10:47+48 call 4[ @10:61+17 call 3[ @10:66+11 'Zone \xC3\x83\xC2\xA9' ] @10:80+14 call 6[ ] ])\n"
     "actions { }",
     "qsl 1\n"
     "\n"
     "trigger \"t\" {\n"
     "  events {\n"
     "    // e\n"
     "    object.did_die()\n"
     "    time.every(5)\n"
     "  }\n"
     "  conditions {\n"
     "    // c\n"
     "    true\n"
     "    count1 < 3 and not event.kill_scored() or area.contains(area(\"Zone \xC3\x83\xC2\xA9\"), event.object())\n"
     "  }\n"
     "  actions {\n"
     "  }\n"
     "}\n"},
    {"actions: set, if, else, nesting and comments",
     "qsl 1\n"
     "trigger \"t\" {\n"
     "  events {\n"
     "    object.did_die()\n"
     "  }\n"
     "  actions {\n"
     "    set count = count &+ (1 + 7 * 2) % 7\n"
     "    // between\n"
     "    if min(3, -5) >= clamp(count1, 0, 100) {\n"
     "      message.all(label(\"MAP:Msg\"))\n"
     "      if false {\n"
     "      } else {\n"
     "        // deep\n"
     "        set x = -(-x)\n"
     "      }\n"
     "    } else {\n"
     "      //nothing\n"
     "      oil.set_income(object_type(\"\"), 9)\n"
     "    }\n"
     "    radar.create_event(event.object(), radar_event_type(\"INFORMATION\"))\n"
     "  }\n"
     "}\n",
     "@1:1+5 v1\n"
     "trigger @2:1+7 't''' on on\n"
     "events @4:5+16 call 2[ ]\n"
     "actions {\n"
     "  @7:5+36 set @7:9+5 ref 'count' = @7:17+24 (op3 @7:17+5 ref 'count' @7:27+14 (op7 @7:27+9 (op0 @7:27+1 int 1 @7:31+5 (op2 @7:31+1 int 7 @7:35+1 int 2)) @7:40+1 int 7))\n"
     "  @8:5+10 // 'between'\n"
     "  @9:5+38 if @9:8+35 (op13 @9:8+10 call 11[ @9:12+1 int 3 @9:15+2 int -5 ] @9:22+21 call 13[ @9:28+6 ref 'count1' @9:36+1 int 0 @9:39+3 int 100 ]) {\n"
     "    @10:7+29 call 19[ @10:19+16 call 14[ @10:25+9 'MAP:Msg' ] ]\n"
     "    @11:7+8 if @11:10+5 false { } else {\n"
     "      @13:9+7 // 'deep'\n"
     "      @14:9+13 set @14:13+1 ref 'x' = @14:17+5 (neg @14:19+2 (neg @14:20+1 ref 'x')) } } else {\n"
     "    @17:7+9 // 'nothing'\n"
     "    @18:7+34 call 16[ @18:22+15 call 10[ @18:34+2 '' ] @18:39+1 int 9 ] }\n"
     "  @20:5+67 call 30[ @20:24+14 call 6[ ] @20:40+31 call 31[ @20:57+13 'INFORMATION' ] ] }",
     "qsl 1\n"
     "\n"
     "trigger \"t\" {\n"
     "  events {\n"
     "    object.did_die()\n"
     "  }\n"
     "  actions {\n"
     "    set count = count &+ (1 + 7 * 2) % 7\n"
     "    // between\n"
     "    if min(3, -5) >= clamp(count1, 0, 100) {\n"
     "      message.all(label(\"MAP:Msg\"))\n"
     "      if false {\n"
     "      } else {\n"
     "        // deep\n"
     "        set x = -(-x)\n"
     "      }\n"
     "    } else {\n"
     "      // nothing\n"
     "      oil.set_income(object_type(\"\"), 9)\n"
     "    }\n"
     "    radar.create_event(event.object(), radar_event_type(\"INFORMATION\"))\n"
     "  }\n"
     "}\n"},
    {"every operator, negation forms and parentheses",
     "qsl 1\n"
     "variable integer a = 1 + 2 - 3 * 4 / 5 % 6 &+ 7 &- 8 &* 9\n"
     "variable integer b = -2147483648 - - 5 - -(5) - --5 - (1 - (2 - 3))\n"
     "variable boolean c = (a == b) != (a < b) or a <= b and not a > b or not (a >= b and true)\n"
     "variable boolean d = ((((a))))   ==   b\n",
     "@1:1+5 v1\n"
     "variable @2:1+57 'a' t0 @2:22+36 (op4 @2:22+26 (op3 @2:22+21 (op1 @2:22+5 (op0 @2:22+1 int 1 @2:26+1 int 2) @2:30+13 (op7 @2:30+9 (op6 @2:30+5 (op2 @2:30+1 int 3 @2:34+1 int 4) @2:38+1 int 5) @2:42+1 int 6)) @2:47+1 int 7) @2:52+6 (op5 @2:52+1 int 8 @2:57+1 int 9))\n"
     "variable @3:1+67 'b' t0 @3:22+46 (op1 @3:22+30 (op1 @3:22+24 (op1 @3:22+17 (op1 @3:22+11 int -2147483648 @3:36+3 (neg @3:38+1 int 5)) @3:42+4 (neg @3:44+1 int 5)) @3:49+3 (neg @3:50+2 int -5)) @3:56+11 (op1 @3:56+1 int 1 @3:61+5 (op1 @3:61+1 int 2 @3:65+1 int 3)))\n"
     "variable @4:1+89 'c' t1 @4:23+67 (op15 @4:23+42 (op15 @4:23+18 (op9 @4:23+6 (op8 @4:23+1 ref 'a' @4:28+1 ref 'b') @4:35+5 (op10 @4:35+1 ref 'a' @4:39+1 ref 'b')) @4:45+20 (op14 @4:45+6 (op11 @4:45+1 ref 'a' @4:50+1 ref 'b') @4:56+9 (not @4:60+5 (op12 @4:60+1 ref 'a' @4:64+1 ref 'b')))) @4:69+21 (not @4:74+15 (op14 @4:74+6 (op13 @4:74+1 ref 'a' @4:79+1 ref 'b') @4:85+4 true)))\n"
     "variable @5:1+39 'd' t1 @5:26+14 (op8 @5:26+1 ref 'a' @5:39+1 ref 'b')",
     "qsl 1\n"
     "\n"
     "variable integer a = 1 + 2 - 3 * 4 / 5 % 6 &+ 7 &- 8 &* 9\n"
     "variable integer b = -2147483648 - -(5) - -(5) - -(-5) - (1 - (2 - 3))\n"
     "variable boolean c = (a == b) != (a < b) or a <= b and not a > b or not (a >= b and true)\n"
     "variable boolean d = a == b\n"},
    {"CRLF line ends, tabs and UTF-8 in texts and comments",
     "qsl 1\r\n"
     "// caf\xC3\x83\xC2\xA9 \xC3\xA2\xC2\x80\xC2\x94 \xC3\xB0\xC2\x9F\xC2\x98\xC2\x80\r\n"
     "trigger \"T\xC3\x83\xC2\xA9\tx\" category \"\xC3\xA2\xC2\x80\xC2\x94\" {\r\n"
     "\tevents {\r\n"
     "\t\tobject.did_die()\r\n"
     "\t}\r\n"
     "\tactions {\r\n"
     "\t\tmessage.all(label(\"a\\\\b\\\"c\"))\r\n"
     "\t}\r\n"
     "}\r\n",
     "@1:1+5 v1\n"
     "trigger @2:1+26 // 'caf\xC3\x83\xC2\xA9 \xC3\xA2\xC2\x80\xC2\x94 \xC3\xB0\xC2\x9F\xC2\x98\xC2\x80'\n"
     "trigger @3:1+7 'T\xC3\x83\xC2\xA9\tx''\xC3\xA2\xC2\x80\xC2\x94' on on\n"
     "events @5:3+16 call 2[ ]\n"
     "actions {\n"
     "  @8:3+29 call 19[ @8:15+16 call 14[ @8:21+9 'a\\b\"c' ] ] }",
     "qsl 1\n"
     "\n"
     "// caf\xC3\x83\xC2\xA9 \xC3\xA2\xC2\x80\xC2\x94 \xC3\xB0\xC2\x9F\xC2\x98\xC2\x80\n"
     "trigger \"T\xC3\x83\xC2\xA9\tx\" category \"\xC3\xA2\xC2\x80\xC2\x94\" {\n"
     "  events {\n"
     "    object.did_die()\n"
     "  }\n"
     "  actions {\n"
     "    message.all(label(\"a\\\\b\\\"c\"))\n"
     "  }\n"
     "}\n"},
};

// Makes three checks per row: the tree with its spans, the written text, and that the written text
// parses and prints back to itself. The second tree is not dumped, as its spans follow the new
// layout.
TEST(TreeDump, EveryNodeAndSpanOfATextStaysAsItWas) {
    const Printer printer(qsl_test::table());
    for (const Case& row : cases) {
        auto result = Parser(qsl_test::table()).parseTriggerMap(row.input);
        // The message is built only on failure, so std::get<Error> is not reached when the result
        // holds a tree. A failed ASSERT ends the whole test, while EXPECT lets the later rows run.
        ASSERT_EQ(result.index(), 0u) << row.name << ": " << std::get<Error>(result).describe();
        Dump dump;
        dump.set(std::get<0>(result));
        EXPECT_EQ(dump.out, row.tree) << row.name;
        const std::string text = printer.print(std::get<0>(result).node);
        EXPECT_EQ(text, row.canonical) << row.name;
        auto again = Parser(qsl_test::table()).parseTriggerMap(text);
        ASSERT_EQ(again.index(), 0u) << row.name;
        EXPECT_EQ(printer.print(std::get<0>(again).node), text) << row.name;
    }
}

}  // namespace
