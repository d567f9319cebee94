/*
 * Compares the built-in function table with hand-written copies of what it must hold: flags in id
 * order, selected texts and parameter records, default calls, help texts, the predefined variable
 * and the enumeration name tables. A function's id is its position in the table, so the row arrays
 * that cover the whole table depend on their order, while the selective ones look their function
 * up by name. Other tests check rules over the whole table, such as allowed name characters and
 * placeholders that match the parameters. The lookups are also tried with wrong names and with ids
 * past the end, and once on a small table built in the test.
 */
#include "core/qsl/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using qsl::Builtin;
using qsl::EventValue;
using qsl::FunctionEntry;
using qsl::FunctionKind;
using qsl::NameKind;
using qsl::ParameterEntry;
using qsl::ValueType;

// Passes the reference on instead of copying the table, so records taken from it in different
// calls can be compared by address.
const qsl::FunctionTable& table() {
    return qsl::builtInFunctionTable();
}

// The enumerator's number is the index into the name table. at() throws std::out_of_range for a
// number past the last type instead of reading beyond the array.
std::string typeName(ValueType type) {
    return std::string(qsl::valueTypeNames.at(static_cast<size_t>(type)));
}

// One row per function, in id order: what the tools read besides the texts.
struct FunctionRow {
    std::string_view name;
    FunctionKind kind;
    size_t parameterCount;
    ValueType result;  // integer for events and actions
    Builtin builtin;
    bool pure;
    // A set of EventValue bits: what an event supplies to the functions that read event values. It
    // is 0 for values and actions.
    uint8_t gives;
    // The EventValue bit that a value function reads, 0 when it reads none. event.killer needs the
    // killer bit, which among the events here object.did_die gives and map.init does not.
    uint8_t needs;
    // Records just whether a help text exists; the wording is checked in a test of its own.
    bool hasHelp;
};

constexpr auto E = FunctionKind::event;
constexpr auto V = FunctionKind::value;
constexpr auto A = FunctionKind::action;
using VT = ValueType;
using B = Builtin;
// The object bit is in this set and in the next one, so event.object fits both events, while the
// killer and attacker bits keep their events apart. The two sets together cover the six event
// values.
constexpr uint8_t dieValues =
    EventValue::object | EventValue::killer | EventValue::deathType | EventValue::killScored;
constexpr uint8_t damageValues = EventValue::object | EventValue::attacker | EventValue::attackingPlayer;

// The position in this array is the expected id, and functions added later belong at the end. A
// row inserted earlier would renumber the functions behind it and also break the literal ids 2 and
// 36 in LookupByIdAndByName.
const FunctionRow functionRows[] = {
    {"map.init", E, 0, VT::integer, B::mapInit, false, 0, 0, false},
    {"time.every", E, 1, VT::integer, B::timeEvery, false, 0, 0, false},
    {"object.did_die", E, 0, VT::integer, B::none, false, dieValues, 0, true},
    {"area", V, 1, VT::area, B::none, false, 0, 0, true},
    {"area.contains", V, 2, VT::boolean, B::none, false, 0, 0, true},
    {"object.is_structure", V, 1, VT::boolean, B::none, false, 0, 0, true},
    {"event.object", V, 0, VT::object, B::eventObject, false, 0, EventValue::object, false},
    {"event.killer", V, 0, VT::object, B::eventKiller, false, 0, EventValue::killer, false},
    {"start_player", V, 1, VT::player, B::none, true, 0, 0, true},
    {"player", V, 1, VT::player, B::none, true, 0, 0, true},
    {"object_type", V, 1, VT::object_type, B::none, true, 0, 0, true},
    {"min", V, 2, VT::integer, B::min, true, 0, 0, false},
    {"max", V, 2, VT::integer, B::max, true, 0, 0, false},
    {"clamp", V, 3, VT::integer, B::clamp, true, 0, 0, false},
    {"label", V, 1, VT::text, B::label, true, 0, 0, true},
    {"trigger", V, 1, VT::trigger, B::trigger, true, 0, 0, false},
    {"oil.set_income", A, 2, VT::integer, B::none, false, 0, 0, true},
    {"oil.show_income", A, 2, VT::integer, B::none, false, 0, 0, true},
    {"oil.hide_income", A, 1, VT::integer, B::none, false, 0, 0, true},
    {"message.all", A, 1, VT::integer, B::none, false, 0, 0, true},
    {"trigger.enable", A, 2, VT::integer, B::triggerEnable, false, 0, 0, false},
    {"object.will_destroy", E, 0, VT::integer, B::none, false, EventValue::object, 0, true},
    {"object.did_destroy", E, 0, VT::integer, B::none, false, EventValue::object, 0, true},
    {"object.is_kind_of", V, 2, VT::boolean, B::none, false, 0, 0, true},
    {"object.test_status", V, 2, VT::boolean, B::none, false, 0, 0, true},
    {"event.death_type", V, 0, VT::death_type, B::eventDeathType, false, 0, EventValue::deathType, true},
    {"event.kill_scored", V, 0, VT::boolean, B::eventKillScored, false, 0, EventValue::killScored, true},
    {"kind_of", V, 1, VT::kind_of, B::none, true, 0, 0, true},
    {"object_status", V, 1, VT::object_status, B::none, true, 0, 0, true},
    {"death_type", V, 1, VT::death_type, B::none, true, 0, 0, true},
    {"radar.create_event", A, 2, VT::integer, B::none, false, 0, 0, true},
    {"radar_event_type", V, 1, VT::radar_event_type, B::none, true, 0, 0, true},
    {"object.controlling_player", V, 1, VT::player, B::none, false, 0, 0, true},
    {"player.is_playable_side", V, 1, VT::boolean, B::none, false, 0, 0, true},
    {"object.did_take_damage", E, 0, VT::integer, B::none, false, damageValues, 0, true},
    {"event.attacker", V, 0, VT::object, B::eventAttacker, false, 0, EventValue::attacker, true},
    {"event.attacking_player", V, 0, VT::player, B::eventAttackingPlayer, false, 0,
     EventValue::attackingPlayer, true},
};

TEST(Catalogue, HoldsEveryFunctionInIdOrderWithItsFlags) {
    const auto functions = table().functions();
    // Must stop the test on a mismatch, because the loop runs over the table's size and indexes
    // functionRows with it; a longer table would read past the array.
    ASSERT_EQ(functions.size(), std::size(functionRows));
    // The literal count makes adding or removing a function a deliberate step, even when table and
    // rows change together.
    ASSERT_EQ(functions.size(), 37u);
    for (size_t id = 0; id < functions.size(); ++id) {
        const FunctionRow& row = functionRows[id];
        const FunctionEntry& f = functions[id];
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(f.name, row.name) << "id " << id;
        EXPECT_EQ(f.kind, row.kind);
        EXPECT_EQ(f.parameters.size(), row.parameterCount);
        EXPECT_EQ(f.resultType, row.result);
        EXPECT_EQ(f.builtin, row.builtin);
        // The record stores the flag as a number, so the row's bool is turned into 1 or 0 to
        // compare like with like.
        EXPECT_EQ(f.pure, row.pure ? 1 : 0);
        EXPECT_EQ(f.givesEventValues, row.gives);
        EXPECT_EQ(f.needsEventValue, row.needs);
        EXPECT_EQ(!f.help.empty(), row.hasHelp);
        EXPECT_EQ(f.games, 3);
        // These four texts have no column in functionRows, so here they need just be present.
        // TextRow holds the exact wording for a selection of functions.
        EXPECT_FALSE(f.category.empty());
        EXPECT_FALSE(f.title.empty());
        EXPECT_FALSE(f.phrase.empty());
        EXPECT_FALSE(f.summary.empty());
    }
}

// Texts the app, the store and the phrases show, exactly as the catalogue has them.
struct TextRow {
    std::string_view name;
    std::string_view category;
    std::string_view title;
    std::string_view phrase;
    std::string_view summary;
};

// A placeholder such as {0} stands for the parameter with that index, and the phrase may use them
// in another order: radar.create_event puts its second parameter, the type, before the object.
const TextRow textRows[] = {
    {"map.init", "Map", "Map initialization", "Map initialization", "Once, when the game starts."},
    {"time.every", "Time", "Periodic event", "Every {0} seconds of game time",
     "Runs every given number of seconds."},
    {"object.did_die", "Object", "An object did die", "An object did die",
     "Object::onDie: dead, the kill counted, still whole on the map; debris too."},
    {"area.contains", "Area", "Area contains object", "{0} contains {1}",
     "Whether the object's position is inside the area."},
    {"object_type", "Object type", "Object type by name", "Object type {0}",
     "An object type; \"\" means every type with an oil income where a parameter allows it."},
    {"clamp", "Math", "Clamp", "{0} clamped to {1}..{2}", "min(max(value, low), high)."},
    {"label", "Text", "String by label", "String {0}",
     "A string of the map's string table or of the game's."},
    {"oil.set_income", "Oil derricks", "Set the income of oil derricks", "Set the income of {0} to {1}",
     "Writes DepositAmount of the type, or of every type."},
    {"oil.show_income", "Oil derricks", "Show the oil income", "Show the income of {0} as {1}",
     "Shows the income per payout of the type on screen."},
    {"trigger.enable", "Trigger", "Turn a trigger on or off", "Turn {0} on: {1}",
     "Turns the trigger on or off."},
    {"object.is_kind_of", "Object", "Object is of a KindOf", "{0} is KindOf {1}",
     "Whether the object's type has the KindOf flag (Object::isKindOf)."},
    {"object.test_status", "Object", "Object has an ObjectStatus", "{0} has ObjectStatus {1}",
     "Whether the object has the status flag now (Object::testStatus)."},
    {"event.death_type", "Event response", "Death type", "Death type",
     "How the object of object.did_die died (its DeathType)."},
    {"death_type", "DeathType", "DeathType by name", "DeathType {0}", "One of the engine's death types."},
    {"radar.create_event", "Radar", "Create a radar event", "Radar event {1} at {0}",
     "A mark on every player's radar at the object (Radar::createEvent)."},
    {"player.is_playable_side", "Player", "Player is a playable side", "{0} is a playable side",
     "Whether the player plays a side, not the civilians or the neutral player (Player::isPlayableSide)."},
    {"object.did_take_damage", "Object", "An object did take damage", "An object did take damage",
     "Object::attemptDamage, last: the damage lowered its health; after did_die if it killed."},
    {"event.attacking_player", "Event response", "Attacking player", "Attacking player",
     "The player whose damage the object of object.did_take_damage took."},
};

TEST(Catalogue, RepresentativeFunctionsHaveTheirExactTexts) {
    for (const TextRow& row : textRows) {
        SCOPED_TRACE(std::string(row.name));
        const auto id = table().findFunction(row.name);
        // The id is dereferenced next, and doing that to an empty optional is undefined, so an
        // unknown name has to end the test here.
        ASSERT_TRUE(id.has_value());
        const FunctionEntry& f = table().at(*id);
        EXPECT_EQ(f.category, row.category);
        EXPECT_EQ(f.title, row.title);
        EXPECT_EQ(f.phrase, row.phrase);
        EXPECT_EQ(f.summary, row.summary);
    }
}

// The built-in table answers from an index that compares names by their
// first and last bytes; every name must find itself, and a name changed in
// any one byte (or cut short, or made longer) must find nothing else.
TEST(Catalogue, EveryFunctionNameFindsItselfAndNoNeighbour) {
    const auto functions = table().functions();
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const std::string name(functions[i].name);
        SCOPED_TRACE(name);
        EXPECT_EQ(table().findFunction(name), std::optional<uint16_t>(static_cast<uint16_t>(i)));
        for (std::size_t at = 0; at < name.size(); ++at) {
            std::string changed = name;
            // Picks a replacement that differs from the present byte: 'q' normally, 'z' where the
            // byte is already 'q'. For "min" the tries are "qin", "mqn" and "miq".
            changed[at] = changed[at] == 'q' ? 'z' : 'q';
            const auto found = table().findFunction(changed);
            // A changed name might happen to be another function's real name, so a hit is accepted
            // if the found entry bears exactly that name. What must not happen is a hit on an
            // entry with a different name.
            EXPECT_TRUE(!found || table().at(*found).name == changed) << "byte " << at;
        }
        // Names are never empty here; for an empty one size() - 1 would wrap round and the cut
        // would do nothing. The shortened name follows the same rule as the changed one.
        const std::string shorter = name.substr(0, name.size() - 1);
        const auto cut = table().findFunction(shorter);
        EXPECT_TRUE(!cut || table().at(*cut).name == shorter);
        // Stricter than the checks above: nothing may be found at all, which holds as long as no
        // function is named like another one plus an underscore.
        EXPECT_FALSE(table().findFunction(name + "_").has_value());
    }
}

// Every parameter type of the catalogue appears here at least once.
struct ParameterRow {
    std::string_view function;
    // Counts from 0, like the placeholders in the phrases.
    size_t index;
    std::string_view name;
    ValueType type;
    // The default as source text, not as a value. A text default therefore includes its quotes,
    // and others may be whole calls such as event.object().
    std::string_view defaultText;
    // When false, the two limits after it are fillers and are not compared.
    bool hasRange;
    int32_t minimum;
    int32_t maximum;
    bool mustBeConstant;
    bool takesEveryType;
    // Tells what sort of name a text parameter holds, for example an area, a trigger or a kind_of
    // entry. It is none for parameters that are not names, including texts such as the one
    // message.all shows.
    NameKind nameKind;
};

const ParameterRow parameterRows[] = {
    {"time.every", 0, "seconds", VT::integer, "5", true, 1, 71582788, true, false, NameKind::none},
    {"area", 0, "name", VT::text, "\"\"", false, 0, 0, true, false, NameKind::area},
    {"area.contains", 0, "area", VT::area, "area(\"\")", false, 0, 0, false, false, NameKind::none},
    {"area.contains", 1, "object", VT::object, "event.object()", false, 0, 0, false, false, NameKind::none},
    {"start_player", 0, "number", VT::integer, "1", true, 1, 8, false, false, NameKind::none},
    {"object_type", 0, "name", VT::text, "\"\"", false, 0, 0, true, false, NameKind::object_type},
    {"clamp", 2, "high", VT::integer, "0", false, 0, 0, false, false, NameKind::none},
    {"label", 0, "label", VT::text, "\"\"", false, 0, 0, true, false, NameKind::string_label},
    {"trigger", 0, "name", VT::text, "\"\"", false, 0, 0, true, false, NameKind::trigger},
    {"oil.set_income", 0, "type", VT::object_type, "object_type(\"\")", false, 0, 0, false, true,
     NameKind::none},
    {"oil.set_income", 1, "amount", VT::integer, "100", true, 0, 100000, false, false, NameKind::none},
    {"oil.show_income", 1, "label", VT::text, "label(\"\")", false, 0, 0, false, false, NameKind::none},
    {"message.all", 0, "text", VT::text, "label(\"\")", false, 0, 0, false, false, NameKind::none},
    {"trigger.enable", 0, "trigger", VT::trigger, "trigger(\"\")", false, 0, 0, false, false, NameKind::none},
    {"trigger.enable", 1, "on", VT::boolean, "true", false, 0, 0, false, false, NameKind::none},
    {"object.is_kind_of", 1, "kind", VT::kind_of, "kind_of(\"STRUCTURE\")", false, 0, 0, false, false,
     NameKind::none},
    {"object.test_status", 1, "status", VT::object_status, "object_status(\"DESTROYED\")", false, 0, 0, false,
     false, NameKind::none},
    {"kind_of", 0, "name", VT::text, "\"STRUCTURE\"", false, 0, 0, true, false, NameKind::kind_of},
    {"object_status", 0, "name", VT::text, "\"DESTROYED\"", false, 0, 0, true, false,
     NameKind::object_status},
    {"death_type", 0, "name", VT::text, "\"NORMAL\"", false, 0, 0, true, false, NameKind::death_type},
    {"radar.create_event", 1, "type", VT::radar_event_type, "radar_event_type(\"INFORMATION\")", false, 0, 0,
     false, false, NameKind::none},
    {"radar_event_type", 0, "name", VT::text, "\"INFORMATION\"", false, 0, 0, true, false,
     NameKind::radar_event_type},
    {"player.is_playable_side", 0, "player", VT::player, "player(1)", false, 0, 0, false, false,
     NameKind::none},
};

TEST(Catalogue, RepresentativeParametersHaveTheirExactRecords) {
    std::set<ValueType> seenTypes;
    for (const ParameterRow& row : parameterRows) {
        SCOPED_TRACE(std::string(row.function) + " parameter " + std::to_string(row.index));
        const auto id = table().findFunction(row.function);
        ASSERT_TRUE(id.has_value());
        const auto parameters = table().at(*id).parameters;
        // Guards the subscript below, since indexing a span is not checked.
        ASSERT_LT(row.index, parameters.size());
        const ParameterEntry& p = parameters[row.index];
        EXPECT_EQ(p.name, row.name);
        EXPECT_EQ(p.type, row.type);
        EXPECT_EQ(p.defaultText, row.defaultText);
        EXPECT_EQ(p.hasRange, row.hasRange ? 1 : 0);
        // Without a range the row's zeros say nothing about the record, so the limits are left
        // uncompared.
        if (row.hasRange) {
            EXPECT_EQ(p.minimum, row.minimum);
            EXPECT_EQ(p.maximum, row.maximum);
        }
        EXPECT_EQ(p.mustBeConstant, row.mustBeConstant ? 1 : 0);
        EXPECT_EQ(p.takesEveryType, row.takesEveryType ? 1 : 0);
        EXPECT_EQ(p.nameKind, row.nameKind);
        seenTypes.insert(p.type);
    }
    // Collects the parameter types of the whole table, so that a type newly used by some function
    // fails the comparison until parameterRows has a row for it. Eleven of the twelve value types
    // occur; death_type is missing on both sides, because functions return it but none takes it.
    std::set<ValueType> catalogueTypes;
    for (const FunctionEntry& f : table().functions()) {
        for (const ParameterEntry& p : f.parameters) {
            catalogueTypes.insert(p.type);
        }
    }
    EXPECT_EQ(seenTypes, catalogueTypes);
}

// The parameter word list and default call that the store's catalogue row is
// built from, for every function with parameters.
TEST(Catalogue, ParameterTypesAndDefaultCallsOfEveryFunction) {
    struct Row {
        std::string_view name;
        std::string_view types;
        std::string_view defaultCall;
    };
    // In id order and complete, functions without parameters included: those have an empty type
    // list and a call with empty parentheses.
    const Row rows[] = {
        {"map.init", "", "map.init()"},
        {"time.every", "integer", "time.every(5)"},
        {"object.did_die", "", "object.did_die()"},
        {"area", "text", "area(\"\")"},
        {"area.contains", "area,object", "area.contains(area(\"\"), event.object())"},
        {"object.is_structure", "object", "object.is_structure(event.object())"},
        {"event.object", "", "event.object()"},
        {"event.killer", "", "event.killer()"},
        {"start_player", "integer", "start_player(1)"},
        {"player", "integer", "player(1)"},
        {"object_type", "text", "object_type(\"\")"},
        {"min", "integer,integer", "min(0, 0)"},
        {"max", "integer,integer", "max(0, 0)"},
        {"clamp", "integer,integer,integer", "clamp(0, 0, 0)"},
        {"label", "text", "label(\"\")"},
        {"trigger", "text", "trigger(\"\")"},
        {"oil.set_income", "object_type,integer", "oil.set_income(object_type(\"\"), 100)"},
        {"oil.show_income", "object_type,text", "oil.show_income(object_type(\"\"), label(\"\"))"},
        {"oil.hide_income", "object_type", "oil.hide_income(object_type(\"\"))"},
        {"message.all", "text", "message.all(label(\"\"))"},
        {"trigger.enable", "trigger,boolean", "trigger.enable(trigger(\"\"), true)"},
        {"object.will_destroy", "", "object.will_destroy()"},
        {"object.did_destroy", "", "object.did_destroy()"},
        {"object.is_kind_of", "object,kind_of", "object.is_kind_of(event.object(), kind_of(\"STRUCTURE\"))"},
        {"object.test_status", "object,object_status",
         "object.test_status(event.object(), object_status(\"DESTROYED\"))"},
        {"event.death_type", "", "event.death_type()"},
        {"event.kill_scored", "", "event.kill_scored()"},
        {"kind_of", "text", "kind_of(\"STRUCTURE\")"},
        {"object_status", "text", "object_status(\"DESTROYED\")"},
        {"death_type", "text", "death_type(\"NORMAL\")"},
        {"radar.create_event", "object,radar_event_type",
         "radar.create_event(event.object(), radar_event_type(\"INFORMATION\"))"},
        {"radar_event_type", "text", "radar_event_type(\"INFORMATION\")"},
        {"object.controlling_player", "object", "object.controlling_player(event.object())"},
        {"player.is_playable_side", "player", "player.is_playable_side(player(1))"},
        {"object.did_take_damage", "", "object.did_take_damage()"},
        {"event.attacker", "", "event.attacker()"},
        {"event.attacking_player", "", "event.attacking_player()"},
    };
    // The loop takes table entries by row index, so the sizes have to agree before it starts.
    ASSERT_EQ(std::size(rows), table().functions().size());
    for (size_t id = 0; id < std::size(rows); ++id) {
        const FunctionEntry& f = table().functions()[id];
        SCOPED_TRACE(std::string(rows[id].name));
        // A wrong name means the order is off, and the rows after it would then fail too; stopping
        // here keeps the report to the first cause.
        ASSERT_EQ(f.name, rows[id].name);
        std::string types;
        std::string call = std::string(f.name) + "(";
        // Joins types with a bare comma and arguments with a comma and a space. For area.contains
        // this gives "area,object" and, from the defaults area("") and event.object(), the call
        // area.contains(area(""), event.object()).
        for (size_t i = 0; i < f.parameters.size(); ++i) {
            types += (i == 0 ? "" : ",") + typeName(f.parameters[i].type);
            call += (i == 0 ? "" : ", ") + std::string(f.parameters[i].defaultText);
        }
        call += ")";
        EXPECT_EQ(types, rows[id].types);
        EXPECT_EQ(call, rows[id].defaultCall);
    }
}

TEST(Catalogue, HelpTextsAreSharedWhereOneTextServesSeveralFunctions) {
    // Dereferences the lookup without a check, so names passed to it must exist in the table.
    const auto help = [](std::string_view name) { return table().at(*table().findFunction(name)).help; };
    // Functions in one group must have equal help. A change to the text for one of them has to
    // reach the others in its group.
    const std::vector<std::vector<std::string_view>> groups = {
        {"object.is_structure", "object.is_kind_of", "kind_of"},
        {"oil.show_income", "oil.hide_income"},
        {"object.test_status", "object_status"},
        {"event.death_type", "death_type"},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(std::string(group.front()));
        // Without this check a group whose texts were all missing would pass, because empty equals
        // empty.
        EXPECT_FALSE(help(group.front()).empty());
        for (std::string_view name : group) {
            EXPECT_EQ(help(name), help(group.front())) << name;
        }
    }
    size_t empty = 0;
    for (const FunctionEntry& f : table().functions()) {
        empty += f.help.empty() ? 1 : 0;
    }
    // Matches the rows of functionRows with hasHelp false: map.init, time.every, event.object,
    // event.killer, min, max, clamp, trigger and trigger.enable.
    EXPECT_EQ(empty, 9u);

    EXPECT_EQ(
        help("event.attacker"),
        "The object the damage came from (DamageInfo's source: as a rule the unit that fired, not its shell "
        "or missile). No object when the damage has no source (a script's damage) or the source no longer "
        "exists (a shell still in flight when the unit that fired it died).");
    EXPECT_EQ(
        help("player"),
        "The player of game slot N, counted from 1 in the order of the game setup screen; the engine names "
        "it player<N-1> (player0 is the first slot). No player when the slot is empty or closed. Found once "
        "at the load when N is a constant.");
    const std::string_view kindOf = help("kind_of");
    // 68 is the length of the expected opening, so the number and the literal have to change
    // together. The long texts are pinned at their ends or by a phrase inside, which leaves the
    // middle free to be reworded.
    EXPECT_EQ(kindOf.substr(0, 68), "KindOf: what kind of thing an object is, as flags - the KindOf field");
    EXPECT_TRUE(kindOf.ends_with("a KindOf condition separates buildings, infantry or vehicles from them."));
    const std::string_view didDie = help("object.did_die");
    EXPECT_TRUE(didDie.starts_with("An object has died: Object::onDie, before anything else in it."));
    // The help shows a sample condition, and this keeps it in step with the function names and the
    // call syntax.
    EXPECT_NE(didDie.find("object.is_kind_of(event.object(), kind_of(\"STRUCTURE\"))"),
              std::string_view::npos);
    EXPECT_TRUE(
        didDie.ends_with("Gives event.object() (the dead object), event.killer(), event.death_type() and "
                         "event.kill_scored()."));
    const std::string_view controlling = help("object.controlling_player");
    EXPECT_NE(
        controlling.find("(the map's team \"team\", or one of the map's civilian player, PlyrCivilian)"),
        std::string_view::npos);
    EXPECT_TRUE(
        help("radar.create_event").starts_with("A radar event: a pulsing mark on every player's radar"));
}

// Rules the other tools rely on, checked over the whole table.
TEST(Catalogue, EveryRecordKeepsTheRulesTheToolsRelyOn) {
    std::set<std::string_view> names;
    uint8_t given = 0;
    uint8_t needed = 0;
    for (const FunctionEntry& f : table().functions()) {
        SCOPED_TRACE(std::string(f.name));
        // insert() reports false for a name seen before. A lookup by name yields a single id, so a
        // second function with the same name could not be reached that way.
        EXPECT_TRUE(names.insert(f.name).second) << "repeated name";
        // Lower-case letters, digits, underscore and dot are the whole alphabet of function names,
        // so spelling a name with a capital can never match one.
        for (char c : f.name) {
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.') << c;
        }
        EXPECT_LE(f.parameters.size(), 3u);
        for (size_t i = 0; i < 10; ++i) {
            const std::string placeholder = "{" + std::to_string(i) + "}";
            // Works in both directions: a placeholder must occur if a parameter has its index, and
            // must not occur otherwise. clamp has three parameters, so {0}, {1} and {2} are
            // required while {3} to {9} are forbidden.
            EXPECT_EQ(f.phrase.find(placeholder) != std::string_view::npos, i < f.parameters.size())
                << placeholder;
        }
        // Events and actions yield no value, so integer is a fixed filler in their resultType.
        // Code reading that field has to look at the kind first.
        if (f.kind != FunctionKind::value) {
            EXPECT_EQ(f.resultType, ValueType::integer);
            EXPECT_EQ(f.needsEventValue, 0);
        }
        if (f.kind != FunctionKind::event) {
            EXPECT_EQ(f.givesEventValues, 0);
        }
        // Gathers the bits over the whole table for the two totals checked after the loop.
        given |= f.givesEventValues;
        needed |= f.needsEventValue;
        for (const ParameterEntry& p : f.parameters) {
            // Adds the parameter to the function name already in the trace, so a failure below
            // names both.
            SCOPED_TRACE(std::string(p.name));
            // The flag makes sense for object types alone, where the empty name can mean every
            // type.
            if (p.takesEveryType) {
                EXPECT_EQ(p.type, ValueType::object_type);
            }
            // A parameter that names something is a text and has to be a constant, so its name is
            // known without running the trigger.
            if (p.nameKind != NameKind::none) {
                EXPECT_EQ(p.type, ValueType::text);
                EXPECT_EQ(p.mustBeConstant, 1);
            }
            if (p.hasRange) {
                EXPECT_LE(p.minimum, p.maximum);
            }
            // A default that is a call names a function yielding the parameter's type.
            const auto open = p.defaultText.find('(');
            // A default without an opening parenthesis is a literal such as 5, true or a quoted
            // text and needs no lookup. For area("") the parenthesis is at index 4, and the first
            // four characters, "area", are the function to find.
            if (open != std::string_view::npos) {
                const auto callee = table().findFunction(p.defaultText.substr(0, open));
                ASSERT_TRUE(callee.has_value()) << p.defaultText;
                // Events and actions cannot stand as arguments. The kind is checked as well as the
                // type because those two also carry integer as their resultType, which would let
                // one pass as a default for an integer parameter.
                EXPECT_EQ(table().at(*callee).kind, FunctionKind::value);
                EXPECT_EQ(table().at(*callee).resultType, p.type);
            }
        }
    }
    // Six event values of one bit each add up to 1 + 2 + 4 + 8 + 16 + 32 = 63. Equal totals mean
    // that no event value is given without a function to read it, and none is read that no event
    // gives.
    EXPECT_EQ(given, 63);
    EXPECT_EQ(needed, 63);
}

TEST(Catalogue, EnumerationDefaultsNameEntriesOfTheirTables) {
    const struct {
        std::string_view function;
        std::span<const std::string_view> names;
    } rows[] = {
        {"kind_of", qsl::kindOfNames},
        {"object_status", qsl::objectStatusNames},
        {"death_type", qsl::deathTypeNames},
        {"radar_event_type", qsl::radarEventTypeNames},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.function));
        // All four functions have a single parameter, the name, and its default is a quoted text.
        const std::string_view quoted =
            table().at(*table().findFunction(row.function)).parameters[0].defaultText;
        // Keeps size() - 2 from wrapping round on a text too short to hold two quotes.
        ASSERT_GE(quoted.size(), 2u);
        // Drops the quotes, as the tables hold bare names: the 11 characters of "STRUCTURE" with
        // quotes become the 9 of the name.
        const std::string_view name = quoted.substr(1, quoted.size() - 2);
        EXPECT_NE(std::find(row.names.begin(), row.names.end(), name), row.names.end()) << name;
    }
}

TEST(Catalogue, LookupByIdAndByName) {
    EXPECT_EQ(table().at(0).name, "map.init");
    EXPECT_EQ(table().at(36).name, "event.attacking_player");
    // 37 is the first id past the end and 65535 the largest the type can hold.
    for (uint16_t bad : {uint16_t{37}, uint16_t{65535}}) {
        try {
            table().at(bad);
            // Records the failure without leaving the test, so the second id is still tried.
            ADD_FAILURE() << "no exception for id " << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "no function with id " + std::to_string(bad));
        }
    }

    // Lookup is exact: other case, a blank before or after, a mere beginning of a name and the
    // empty name all find nothing. DepositAmount is missing too, since predefined variables have a
    // lookup of their own.
    const struct {
        std::string_view name;
        std::optional<uint16_t> id;
    } rows[] = {
        {"object.did_die", 2},
        {"event.attacking_player", 36},
        {"map.init", 0},
        {"Object.did_die", std::nullopt},
        {"OBJECT.DID_DIE", std::nullopt},
        {"object.did_die ", std::nullopt},
        {" object.did_die", std::nullopt},
        {"object.did", std::nullopt},
        {"", std::nullopt},
        {"DepositAmount", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(table().findFunction(row.name), row.id) << "'" << row.name << "'";
    }
    // The round trip from id to name and back has to give the same id, which needs unique names as
    // well as a correct index.
    for (size_t id = 0; id < table().functions().size(); ++id) {
        EXPECT_EQ(table().findFunction(table().functions()[id].name), id);
    }
}

TEST(Catalogue, PredefinedVariableDepositAmount) {
    ASSERT_EQ(table().predefinedVariables().size(), 1u);
    // Kept as a reference on purpose: the lookup below is compared with its address, and a copy
    // would have another one.
    const qsl::PredefinedVariableEntry& v = table().predefinedVariableAt(0);
    EXPECT_EQ(v.name, "DepositAmount");
    EXPECT_EQ(v.category, "Oil derricks");
    EXPECT_EQ(v.title, "Deposit amount");
    EXPECT_EQ(
        v.summary,
        "What an object of the type pays per payout, before upgrade boosts; one value for every player.");
    EXPECT_EQ(v.valueType, ValueType::integer);
    ASSERT_EQ(v.keyTypes.size(), 1u);
    EXPECT_EQ(v.keyTypes[0], ValueType::object_type);
    EXPECT_EQ(v.hasRange, 1);
    EXPECT_EQ(v.minimum, 0);
    EXPECT_EQ(v.maximum, 100000);
    EXPECT_EQ(v.writable, 1);
    EXPECT_EQ(v.games, 3);

    // The lookup by name returns a pointer to the table's own record, or null for an unknown name,
    // so callers have to test it before use. It is as exact about case and blanks as the function
    // lookup, and does not find functions.
    EXPECT_EQ(table().findPredefinedVariable("DepositAmount"), &v);
    EXPECT_EQ(table().findPredefinedVariable("depositamount"), nullptr);
    EXPECT_EQ(table().findPredefinedVariable("DepositAmount "), nullptr);
    EXPECT_EQ(table().findPredefinedVariable(""), nullptr);
    EXPECT_EQ(table().findPredefinedVariable("map.init"), nullptr);

    try {
        table().predefinedVariableAt(1);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "no predefined variable with index 1");
    }
    // The largest index must be refused like any other, which a bounds check that adds one before
    // comparing would miss, since the sum wraps to 0.
    EXPECT_THROW(table().predefinedVariableAt(UINT64_MAX), std::out_of_range);
}

TEST(Catalogue, TableOverOtherArraysAnswersFromThem) {
    // Fields other than the name keep their defaults; the lookups by name need nothing more. The
    // repeated "a" is there to settle which of two equal names wins.
    static constexpr qsl::FunctionEntry functions[] = {{.name = "a"}, {.name = "b"}, {.name = "a"}};
    const qsl::FunctionTable other{functions, {}};
    EXPECT_EQ(other.findFunction("a"), 0);  // the first of equal names
    EXPECT_EQ(other.findFunction("b"), 1);
    // The table must answer from the arrays it was given. A name known to the built-in table is
    // unknown here, so the built-in index may not be consulted for it.
    EXPECT_EQ(other.findFunction("map.init"), std::nullopt);
    EXPECT_EQ(other.findPredefinedVariable("DepositAmount"), nullptr);
    // 3 is one past the last of the three entries. The variable list is empty, so index 0 already
    // fails for it.
    EXPECT_THROW(other.at(3), std::out_of_range);
    EXPECT_THROW(other.predefinedVariableAt(0), std::out_of_range);
}

TEST(Catalogue, ValueTypeHelpIsTheHelpOfTheNamingFunction) {
    const auto help = [](std::string_view name) { return table().at(*table().findFunction(name)).help; };
    // Lists the twelve value types. Five take their help from the function that builds such a
    // value from a name, plus area from its own; for the others an empty function name says that
    // no help is expected.
    const struct {
        ValueType type;
        std::string_view function;  // empty: no help
    } rows[] = {
        {VT::integer, ""},
        {VT::boolean, ""},
        {VT::player, ""},
        {VT::object, ""},
        {VT::object_type, "object_type"},
        {VT::area, "area"},
        {VT::text, ""},
        {VT::trigger, ""},
        {VT::kind_of, "kind_of"},
        {VT::object_status, "object_status"},
        {VT::death_type, "death_type"},
        {VT::radar_event_type, "radar_event_type"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(typeName(row.type));
        if (row.function.empty()) {
            EXPECT_TRUE(qsl::valueTypeHelp(row.type).empty());
        } else {
            // Checked before the comparison, because two missing texts would also compare equal.
            EXPECT_FALSE(qsl::valueTypeHelp(row.type).empty());
            EXPECT_EQ(qsl::valueTypeHelp(row.type), help(row.function));
        }
    }
    // The kind_of text is shared, so the help of the type equals that of the conditions that work
    // with it.
    EXPECT_EQ(qsl::valueTypeHelp(VT::kind_of), help("object.is_structure"));
    EXPECT_EQ(qsl::valueTypeHelp(VT::kind_of), help("object.is_kind_of"));
    // 12 is the first number past radar_event_type, which is 11. An unknown type yields an empty
    // text here, whereas valueTypeNames.at(12) throws.
    EXPECT_TRUE(qsl::valueTypeHelp(static_cast<ValueType>(12)).empty());
    EXPECT_TRUE(qsl::valueTypeHelp(static_cast<ValueType>(255)).empty());
}

TEST(NameTables, FixedTablesInValueOrder) {
    // The order is that of the enumerators' numbers, because names are found by casting the
    // enumerator to an index. Moving an entry gives several types the wrong name without any
    // error.
    const std::vector<std::string_view> valueTypes = {
        "integer", "boolean", "player",  "object",        "object_type", "area",
        "text",    "trigger", "kind_of", "object_status", "death_type",  "radar_event_type"};
    EXPECT_EQ(std::vector<std::string_view>(qsl::valueTypeNames.begin(), qsl::valueTypeNames.end()),
              valueTypes);
    EXPECT_EQ(qsl::valueTypeNames.at(static_cast<size_t>(VT::radar_event_type)), "radar_event_type");

    const std::vector<std::string_view> highlightKinds = {
        "keyword",  "type", "event",  "condition", "action",   "function",    "predefined_variable",
        "variable", "text", "number", "comment",   "operator", "punctuation", "error"};
    EXPECT_EQ(std::vector<std::string_view>(qsl::highlightKindNames.begin(), qsl::highlightKindNames.end()),
              highlightKinds);

    // The same sequence as in the writer's test of operator texts; both have to follow
    // BinaryOperator.
    const std::vector<std::string_view> operators = {"+",  "-",  "*", "&+", "&-", "&*", "/",   "%",
                                                     "==", "!=", "<", "<=", ">",  ">=", "and", "or"};
    EXPECT_EQ(std::vector<std::string_view>(qsl::binaryOperatorTexts.begin(), qsl::binaryOperatorTexts.end()),
              operators);

    // The first index past the end of each table, so this also pins the sizes at 12, 14 and 16.
    // The cast to void marks the unused result as intended.
    EXPECT_THROW((void)qsl::valueTypeNames.at(12), std::out_of_range);
    EXPECT_THROW((void)qsl::highlightKindNames.at(14), std::out_of_range);
    EXPECT_THROW((void)qsl::binaryOperatorTexts.at(16), std::out_of_range);
}

TEST(NameTables, GameEnumerationsInEngineOrder) {
    const struct {
        const char* table;
        std::span<const std::string_view> names;
        // With the size fixed, an entry added or lost anywhere shows up even where no index below
        // is sampled.
        size_t size;
        // Samples of index and name, among them the first and the last entry. A missing or swapped
        // name moves those behind it, so a sample farther on fails. The start differs between
        // tables: NONE is 0 for object statuses, but 1 for death types, where NORMAL is 0.
        std::vector<std::pair<size_t, std::string_view>> entries;
    } rows[] = {
        {"kindOfNames",
         qsl::kindOfNames,
         117,
         {{0, "OBSTACLE"},
          {7, "STRUCTURE"},
          {8, "INFANTRY"},
          {9, "VEHICLE"},
          {35, "SCORE"},
          {37, "SCORE_DESTROY"},
          {43, "IGNORED_IN_GUI"},
          {57, "FS_POWER"},
          {100, "BLAST_CRATER"},
          {116, "NO_ATTACK_WARNING"}}},
        {"objectStatusNames",
         qsl::objectStatusNames,
         45,
         {{0, "NONE"}, {1, "DESTROYED"}, {3, "UNDER_CONSTRUCTION"}, {30, "STATUS_RIDER1"}, {44, "DEPLOYED"}}},
        {"deathTypeNames",
         qsl::deathTypeNames,
         21,
         {{0, "NORMAL"},
          {1, "NONE"},
          {2, "CRUSHED"},
          {12, "POISONED_BETA"},
          {19, "EXTRA_8"},
          {20, "POISONED_GAMMA"}}},
        {"radarEventTypeNames",
         qsl::radarEventTypeNames,
         10,
         {{0, "CONSTRUCTION"},
          {3, "INFORMATION"},
          {4, "BEACON_PULSE"},
          {8, "STEALTH_NEUTRALIZED"},
          {9, "FAKE"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.table);
        // The sampled indices are used on a span without a bounds check, so a wrong size has to
        // stop the test first.
        ASSERT_EQ(row.names.size(), row.size);
        for (const auto& [index, name] : row.entries) {
            EXPECT_EQ(row.names[index], name) << index;
        }
        // A name has to stand for one index only, otherwise looking it up would be ambiguous.
        std::set<std::string_view> unique;
        for (std::string_view name : row.names) {
            EXPECT_TRUE(unique.insert(name).second) << name;
            EXPECT_FALSE(name.empty());
            for (char c : name) {
                // Enumeration names use capitals, digits and underscores, the opposite case to
                // function names.
                EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << name;
            }
        }
    }
}

TEST(RuntimeErrorKinds, NamesBothWays) {
    // In enumerator order, since the loop casts the index to the kind. Both directions are checked
    // for each name.
    const std::string_view names[] = {"overflow",      "division_by_zero",   "out_of_range",
                                      "no_such_entry", "instruction_budget", "event_depth"};
    for (size_t i = 0; i < std::size(names); ++i) {
        const auto kind = static_cast<qsl::RuntimeErrorKind>(i);
        EXPECT_EQ(qsl::runtimeErrorKindName(kind), names[i]);
        EXPECT_EQ(qsl::runtimeErrorKindFromName(names[i]), kind) << names[i];
    }
    // Ties the name to the enumerator itself; the loop above goes by number and would not notice
    // the last kind having another value.
    EXPECT_EQ(qsl::runtimeErrorKindName(qsl::RuntimeErrorKind::event_depth), "event_depth");
    // 6 is the first number past event_depth. An unknown number gives a printable word instead of
    // an exception.
    EXPECT_EQ(qsl::runtimeErrorKindName(static_cast<qsl::RuntimeErrorKind>(6)), "unknown");
    EXPECT_EQ(qsl::runtimeErrorKindName(static_cast<qsl::RuntimeErrorKind>(255)), "unknown");
    EXPECT_EQ(qsl::runtimeErrorKindFromName("instruction_budget"), qsl::RuntimeErrorKind::instruction_budget);
    // "unknown" is the answer for a bad number but not the name of a kind, so it does not convert
    // back. The other tries show that case, a trailing blank and a hyphen in place of the
    // underscore are not forgiven.
    for (std::string_view bad : {"unknown", "Overflow", "overflow ", "", "event-depth"}) {
        EXPECT_EQ(qsl::runtimeErrorKindFromName(bad), std::nullopt) << "'" << bad << "'";
    }
}

}  // namespace
