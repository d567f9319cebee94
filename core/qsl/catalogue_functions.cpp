// The built-in catalogue. The order of functionEntries fixes the function ids
// that Call nodes hold: append new functions at the end, never reorder.
#include "core/qsl/catalogue.h"
#include "core/qsl/catalogue_help.h"

namespace qsl {
namespace {

// Describes the built-in trigger functions and the one predefined variable as compile-time
// constants, and hands them out as a single FunctionTable. Data runs one way: each parameter array
// is viewed by the parameters span of a function entry, the entries and the variable records are
// viewed by builtInTable, and builtInFunctionTable gives callers a reference to that. Nothing is
// copied on the way, so the arrays need the static storage they have at namespace scope. An
// array's length is the function's argument count, and its order is the argument order that {0},
// {1} and {2} in the phrase refer to.
constexpr ParameterEntry timeEveryParameters[] = {
    {.name = "seconds",
     .type = ValueType::integer,
     .defaultText = "5",
     .minimum = 1,
     .maximum = 71582788,
     .hasRange = 1,
     .mustBeConstant = 1},
};

// The default is trigger text, so the escaped quotes belong to it: the two characters "" form an
// empty quoted name, while an empty view would be no argument at all. nameKind tells tools that
// the text names an area. The argument must be constant, yet the area entry leaves pure at 0,
// unlike the other functions here that turn a name into a value, so area("x") is not marked as a
// constant itself.
constexpr ParameterEntry areaParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::area},
};

// Both defaults are calls, not literals: area("") gives the area type and event.object() the
// object type that the two parameters ask for. A default has to stay in step with the name and
// result type of the function it calls, and no check here ties them together.
constexpr ParameterEntry areaContainsParameters[] = {
    {.name = "area", .type = ValueType::area, .defaultText = "area(\"\")"},
    {.name = "object", .type = ValueType::object, .defaultText = "event.object()"},
};

// event.object() needs the EventValue::object bit. The four object.* events list it in
// givesEventValues; map.init and time.every list nothing, so under those two the default argument
// has no event value to read.
constexpr ParameterEntry objectIsStructureParameters[] = {
    {.name = "object", .type = ValueType::object, .defaultText = "event.object()"},
};

// Positions count from 1, so 1 and 8 are accepted bounds and 0 is outside. mustBeConstant stays 0,
// which leaves room for a computed position; because start_player is marked pure, start_player(2)
// is still a constant while a call with a variable inside is not.
constexpr ParameterEntry startPlayerParameters[] = {
    {.name = "number",
     .type = ValueType::integer,
     .defaultText = "1",
     .minimum = 1,
     .maximum = 8,
     .hasRange = 1},
};

// Same shape and bounds as startPlayerParameters, but the number is a player slot here and a start
// position there, so player(3) and start_player(3) need not mean the same player. With separate
// arrays, a change to one function's range leaves the other alone.
constexpr ParameterEntry playerParameters[] = {
    {.name = "number",
     .type = ValueType::integer,
     .defaultText = "1",
     .minimum = 1,
     .maximum = 8,
     .hasRange = 1},
};

// Takes plain text and names it as an object type through nameKind; the value type object_type
// appears only as the result of the call. The empty default name is accepted only where the
// receiving parameter sets takesEveryType, as the three oil actions do.
constexpr ParameterEntry objectTypeParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::object_type},
};

// Without hasRange the zero minimum and maximum mean nothing, so the whole integer range is open.
// The Builtin::min identity on the entry, not the name, is what lets the checker fold a call:
// min(3, 5) becomes 3.
constexpr ParameterEntry minParameters[] = {
    {.name = "first", .type = ValueType::integer, .defaultText = "0"},
    {.name = "second", .type = ValueType::integer, .defaultText = "0"},
};

// Kept apart from minParameters although equal to it, so that each function's argument names and
// defaults can change alone. max(3, 5) folds to 5 through Builtin::max.
constexpr ParameterEntry maxParameters[] = {
    {.name = "first", .type = ValueType::integer, .defaultText = "0"},
    {.name = "second", .type = ValueType::integer, .defaultText = "0"},
};

// The order matters, because the summary's formula applies low first and high last. clamp(12, 0,
// 10) gives min(max(12, 0), 10) = 10. Nothing in these records demands low <= high; with crossed
// bounds the formula lets high win, so clamp(5, 10, 3) gives min(max(5, 10), 3) = 3. Three
// arguments is also the most a function entry may have.
constexpr ParameterEntry clampParameters[] = {
    {.name = "value", .type = ValueType::integer, .defaultText = "0"},
    {.name = "low", .type = ValueType::integer, .defaultText = "0"},
    {.name = "high", .type = ValueType::integer, .defaultText = "0"},
};

// The argument and the result of label are both of type text, so the types alone do not tell a
// label's name from the string it stands for. NameKind::string_label marks the argument as the
// name to look up.
constexpr ParameterEntry labelParameters[] = {
    {.name = "label",
     .type = ValueType::text,
     .defaultText = "\"\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::string_label},
};

constexpr ParameterEntry triggerParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::trigger},
};

// The default call, oil.set_income(object_type(""), 100), is valid only because takesEveryType
// lets the empty name mean every type with an oil income. The limits 0 and 100000 repeat those of
// the DepositAmount variable, which this action writes according to its summary; change both
// places together, or the action and a set statement will accept different amounts.
constexpr ParameterEntry oilSetIncomeParameters[] = {
    {.name = "type", .type = ValueType::object_type, .defaultText = "object_type(\"\")", .takesEveryType = 1},
    {.name = "amount",
     .type = ValueType::integer,
     .defaultText = "100",
     .minimum = 0,
     .maximum = 100000,
     .hasRange = 1},
};

// nameKind stays none on the second parameter because it takes finished text; the label's name is
// checked one level down, on label's own parameter. Setting string_label here would describe the
// wrong thing.
constexpr ParameterEntry oilShowIncomeParameters[] = {
    {.name = "type", .type = ValueType::object_type, .defaultText = "object_type(\"\")", .takesEveryType = 1},
    {.name = "label", .type = ValueType::text, .defaultText = "label(\"\")"},
};

// Carries takesEveryType like the show action, so a display shown for the empty type can be named
// the same way when it is hidden.
constexpr ParameterEntry oilHideIncomeParameters[] = {
    {.name = "type", .type = ValueType::object_type, .defaultText = "object_type(\"\")", .takesEveryType = 1},
};

// mustBeConstant is not set, so any expression of type text fits here. The constant rule still
// applies inside the default, since label asks for a constant name.
constexpr ParameterEntry messageAllParameters[] = {
    {.name = "text", .type = ValueType::text, .defaultText = "label(\"\")"},
};

// The second argument is a value, not a choice between two actions, so one function covers both
// directions and a computed boolean can decide. The phrase puts {1} after a colon for that reason:
// it reads "on: true" or "on: false".
constexpr ParameterEntry triggerEnableParameters[] = {
    {.name = "trigger", .type = ValueType::trigger, .defaultText = "trigger(\"\")"},
    {.name = "on", .type = ValueType::boolean, .defaultText = "true"},
};

// The default flag is a real name rather than an empty one, since takesEveryType, the exception
// for an empty name, concerns object types only. The text repeats the default of kindOfParameters
// inside a kind_of call; the two are separate strings, so changing one does not change the other.
constexpr ParameterEntry objectIsKindOfParameters[] = {
    {.name = "object", .type = ValueType::object, .defaultText = "event.object()"},
    {.name = "kind", .type = ValueType::kind_of, .defaultText = "kind_of(\"STRUCTURE\")"},
};

// The second argument must be of type object_status, so a kind_of value does not fit even though
// both functions test a flag of an object. The nested default again repeats a name that
// objectStatusParameters holds on its own.
constexpr ParameterEntry objectTestStatusParameters[] = {
    {.name = "object", .type = ValueType::object, .defaultText = "event.object()"},
    {.name = "status", .type = ValueType::object_status, .defaultText = "object_status(\"DESTROYED\")"},
};

// The quotes inside the string are needed: the default is inserted as trigger text, where
// STRUCTURE without them would not be a quoted name. The entry is pure, so kind_of("STRUCTURE")
// counts as a constant wherever one is required.
constexpr ParameterEntry kindOfParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"STRUCTURE\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::kind_of},
};

// Differs from kindOfParameters in nameKind, which decides the set of names the text is taken
// from. A wrong kind here would still compile, since both are plain text parameters.
constexpr ParameterEntry objectStatusParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"DESTROYED\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::object_status},
};

// The call gives the same value type as event.death_type, which reads the current event and is
// therefore not pure, while death_type("NORMAL") is. Both entries show the help text that
// valueTypeHelp returns for this type, so an edit to it shows in all three places.
constexpr ParameterEntry deathTypeParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"NORMAL\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::death_type},
};

// The phrase uses these arguments in reverse, "Radar event {1} at {0}": {0} is the object and {1}
// the type. Swapping the two records would compile but swap the words in the phrase and break the
// argument order of existing calls.
constexpr ParameterEntry radarCreateEventParameters[] = {
    {.name = "object", .type = ValueType::object, .defaultText = "event.object()"},
    {.name = "type", .type = ValueType::radar_event_type, .defaultText = "radar_event_type(\"INFORMATION\")"},
};

// Supplies the second argument of radar.create_event, whose default calls this function with the
// same name, INFORMATION. As with the other name functions, the text must be constant so that it
// can be checked before the map runs.
constexpr ParameterEntry radarEventTypeParameters[] = {
    {.name = "name",
     .type = ValueType::text,
     .defaultText = "\"INFORMATION\"",
     .mustBeConstant = 1,
     .nameKind = NameKind::radar_event_type},
};

// Turns an object into a player, so the result can go straight into player.is_playable_side. The
// function is not pure: the controller is read at the moment of the call and can differ between
// two calls.
constexpr ParameterEntry objectControllingPlayerParameters[] = {
    {.name = "object", .type = ValueType::object, .defaultText = "event.object()"},
};

// The default is player(1) rather than a value of the event, so the default call needs no event
// value and fits under any event. start_player, object.controlling_player and
// event.attacking_player also give the player type this argument takes.
constexpr ParameterEntry playerIsPlayableSideParameters[] = {
    {.name = "player", .type = ValueType::player, .defaultText = "player(1)"},
};

// A field left out takes its default from FunctionEntry, so events and actions show resultType
// integer, which has no meaning for them. The event bits pair up: object.did_die gives 1 | 2 | 4 |
// 8 = 15, which covers event.killer's need of 2, while object.did_take_damage gives 1 | 16 | 32 =
// 49, and 49 & 2 is 0. The number above each entry is a plain comment that nothing checks. Names
// must be unique: look-up by name returns the first match, so a second entry of the same name
// could be reached by id only.
constexpr FunctionEntry functionEntries[] = {
    // 0
    {
        .name = "map.init",
        .kind = FunctionKind::event,
        .category = "Map",
        .title = "Map initialization",
        .phrase = "Map initialization",
        .summary = "Once, when the game starts.",
        .builtin = Builtin::mapInit,
        .games = GameBits::both,
    },
    // 1
    {
        .name = "time.every",
        .kind = FunctionKind::event,
        .category = "Time",
        .title = "Periodic event",
        .phrase = "Every {0} seconds of game time",
        .summary = "Runs every given number of seconds.",
        .parameters = timeEveryParameters,
        .builtin = Builtin::timeEvery,
        .games = GameBits::both,
    },
    // 2
    {
        .name = "object.did_die",
        .kind = FunctionKind::event,
        .category = "Object",
        .title = "An object did die",
        .phrase = "An object did die",
        .summary = "Object::onDie: dead, the kill counted, still whole on the map; debris too.",
        .help = catalogue_help::objectDidDieHelp,
        .givesEventValues =
            EventValue::object | EventValue::killer | EventValue::deathType | EventValue::killScored,
        .games = GameBits::both,
    },
    // 3
    {
        .name = "area",
        .kind = FunctionKind::value,
        .category = "Area",
        .title = "Area by name",
        .phrase = "Area {0}",
        .summary = "A polygon trigger of the map.",
        .help = catalogue_help::areaHelp,
        .parameters = areaParameters,
        .resultType = ValueType::area,
        .games = GameBits::both,
    },
    // 4
    {
        .name = "area.contains",
        .kind = FunctionKind::value,
        .category = "Area",
        .title = "Area contains object",
        .phrase = "{0} contains {1}",
        .summary = "Whether the object's position is inside the area.",
        .help = catalogue_help::areaContainsHelp,
        .parameters = areaContainsParameters,
        .resultType = ValueType::boolean,
        .games = GameBits::both,
    },
    // 5
    {
        .name = "object.is_structure",
        .kind = FunctionKind::value,
        .category = "Object",
        .title = "Object is a structure",
        .phrase = "{0} is a structure",
        .summary = "Whether the object is a structure.",
        .help = catalogue_help::kindOfHelp,
        .parameters = objectIsStructureParameters,
        .resultType = ValueType::boolean,
        .games = GameBits::both,
    },
    // 6
    {
        .name = "event.object",
        .kind = FunctionKind::value,
        .category = "Event response",
        .title = "Triggering object",
        .phrase = "Triggering object",
        .summary = "The object of the event being handled.",
        .resultType = ValueType::object,
        .needsEventValue = EventValue::object,
        .builtin = Builtin::eventObject,
        .games = GameBits::both,
    },
    // 7
    {
        .name = "event.killer",
        .kind = FunctionKind::value,
        .category = "Event response",
        .title = "Killer",
        .phrase = "Killer",
        .summary = "The object that killed the object of object.did_die.",
        .resultType = ValueType::object,
        .needsEventValue = EventValue::killer,
        .builtin = Builtin::eventKiller,
        .games = GameBits::both,
    },
    // 8
    {
        .name = "start_player",
        .kind = FunctionKind::value,
        .category = "Player",
        .title = "Player at start position",
        .phrase = "Player at start position {0}",
        .summary = "The player who starts at the given start position.",
        .help = catalogue_help::startPlayerHelp,
        .parameters = startPlayerParameters,
        .resultType = ValueType::player,
        .pure = 1,
        .games = GameBits::both,
    },
    // 9
    {
        .name = "player",
        .kind = FunctionKind::value,
        .category = "Player",
        .title = "Player",
        .phrase = "Player {0}",
        .summary = "The player of the given slot.",
        .help = catalogue_help::playerHelp,
        .parameters = playerParameters,
        .resultType = ValueType::player,
        .pure = 1,
        .games = GameBits::both,
    },
    // 10
    {
        .name = "object_type",
        .kind = FunctionKind::value,
        .category = "Object type",
        .title = "Object type by name",
        .phrase = "Object type {0}",
        .summary = "An object type; \"\" means every type with an oil income where a parameter allows it.",
        .help = catalogue_help::objectTypeHelp,
        .parameters = objectTypeParameters,
        .resultType = ValueType::object_type,
        .pure = 1,
        .games = GameBits::both,
    },
    // 11
    {
        .name = "min",
        .kind = FunctionKind::value,
        .category = "Math",
        .title = "Minimum",
        .phrase = "Min({0}, {1})",
        .summary = "The smaller of two integers.",
        .parameters = minParameters,
        .resultType = ValueType::integer,
        .pure = 1,
        .builtin = Builtin::min,
        .games = GameBits::both,
    },
    // 12
    {
        .name = "max",
        .kind = FunctionKind::value,
        .category = "Math",
        .title = "Maximum",
        .phrase = "Max({0}, {1})",
        .summary = "The larger of two integers.",
        .parameters = maxParameters,
        .resultType = ValueType::integer,
        .pure = 1,
        .builtin = Builtin::max,
        .games = GameBits::both,
    },
    // 13
    {
        .name = "clamp",
        .kind = FunctionKind::value,
        .category = "Math",
        .title = "Clamp",
        .phrase = "{0} clamped to {1}..{2}",
        .summary = "min(max(value, low), high).",
        .parameters = clampParameters,
        .resultType = ValueType::integer,
        .pure = 1,
        .builtin = Builtin::clamp,
        .games = GameBits::both,
    },
    // 14
    {
        .name = "label",
        .kind = FunctionKind::value,
        .category = "Text",
        .title = "String by label",
        .phrase = "String {0}",
        .summary = "A string of the map's string table or of the game's.",
        .help = catalogue_help::labelHelp,
        .parameters = labelParameters,
        .resultType = ValueType::text,
        .pure = 1,
        .builtin = Builtin::label,
        .games = GameBits::both,
    },
    // 15
    {
        .name = "trigger",
        .kind = FunctionKind::value,
        .category = "Trigger",
        .title = "Trigger by name",
        .phrase = "Trigger {0}",
        .summary = "A trigger of this map.",
        .parameters = triggerParameters,
        .resultType = ValueType::trigger,
        .pure = 1,
        .builtin = Builtin::trigger,
        .games = GameBits::both,
    },
    // 16
    {
        .name = "oil.set_income",
        .kind = FunctionKind::action,
        .category = "Oil derricks",
        .title = "Set the income of oil derricks",
        .phrase = "Set the income of {0} to {1}",
        .summary = "Writes DepositAmount of the type, or of every type.",
        .help = catalogue_help::oilSetIncomeHelp,
        .parameters = oilSetIncomeParameters,
        .games = GameBits::both,
    },
    // 17
    {
        .name = "oil.show_income",
        .kind = FunctionKind::action,
        .category = "Oil derricks",
        .title = "Show the oil income",
        .phrase = "Show the income of {0} as {1}",
        .summary = "Shows the income per payout of the type on screen.",
        .help = catalogue_help::incomeDisplayHelp,
        .parameters = oilShowIncomeParameters,
        .games = GameBits::both,
    },
    // 18
    {
        .name = "oil.hide_income",
        .kind = FunctionKind::action,
        .category = "Oil derricks",
        .title = "Hide the oil income",
        .phrase = "Hide the income of {0}",
        .summary = "Removes the income display of the type.",
        .help = catalogue_help::incomeDisplayHelp,
        .parameters = oilHideIncomeParameters,
        .games = GameBits::both,
    },
    // 19
    {
        .name = "message.all",
        .kind = FunctionKind::action,
        .category = "Message",
        .title = "Message to all players",
        .phrase = "Show {0} to all players",
        .summary = "A message line for every player.",
        .help = catalogue_help::messageAllHelp,
        .parameters = messageAllParameters,
        .games = GameBits::both,
    },
    // 20
    {
        .name = "trigger.enable",
        .kind = FunctionKind::action,
        .category = "Trigger",
        .title = "Turn a trigger on or off",
        .phrase = "Turn {0} on: {1}",
        .summary = "Turns the trigger on or off.",
        .parameters = triggerEnableParameters,
        .builtin = Builtin::triggerEnable,
        .games = GameBits::both,
    },
    // 21
    {
        .name = "object.will_destroy",
        .kind = FunctionKind::event,
        .category = "Object",
        .title = "An object will be destroyed",
        .phrase = "An object will be destroyed",
        .summary = "GameLogic::destroyObject, first: about to leave the world, still complete.",
        .help = catalogue_help::objectWillDestroyHelp,
        .givesEventValues = EventValue::object,
        .games = GameBits::both,
    },
    // 22
    {
        .name = "object.did_destroy",
        .kind = FunctionKind::event,
        .category = "Object",
        .title = "An object did get destroyed",
        .phrase = "An object did get destroyed",
        .summary = "GameLogic::destroyObject, last: DESTROYED, deleted at the end of the frame.",
        .help = catalogue_help::objectDidDestroyHelp,
        .givesEventValues = EventValue::object,
        .games = GameBits::both,
    },
    // 23
    {
        .name = "object.is_kind_of",
        .kind = FunctionKind::value,
        .category = "Object",
        .title = "Object is of a KindOf",
        .phrase = "{0} is KindOf {1}",
        .summary = "Whether the object's type has the KindOf flag (Object::isKindOf).",
        .help = catalogue_help::kindOfHelp,
        .parameters = objectIsKindOfParameters,
        .resultType = ValueType::boolean,
        .games = GameBits::both,
    },
    // 24
    {
        .name = "object.test_status",
        .kind = FunctionKind::value,
        .category = "Object",
        .title = "Object has an ObjectStatus",
        .phrase = "{0} has ObjectStatus {1}",
        .summary = "Whether the object has the status flag now (Object::testStatus).",
        .help = catalogue_help::objectStatusHelp,
        .parameters = objectTestStatusParameters,
        .resultType = ValueType::boolean,
        .games = GameBits::both,
    },
    // 25
    {
        .name = "event.death_type",
        .kind = FunctionKind::value,
        .category = "Event response",
        .title = "Death type",
        .phrase = "Death type",
        .summary = "How the object of object.did_die died (its DeathType).",
        .help = catalogue_help::deathTypeHelp,
        .resultType = ValueType::death_type,
        .needsEventValue = EventValue::deathType,
        .builtin = Builtin::eventDeathType,
        .games = GameBits::both,
    },
    // 26
    {
        .name = "event.kill_scored",
        .kind = FunctionKind::value,
        .category = "Event response",
        .title = "Kill scored",
        .phrase = "Kill scored",
        .summary = "Whether the killer's player counted the death in its score.",
        .help = catalogue_help::eventKillScoredHelp,
        .resultType = ValueType::boolean,
        .needsEventValue = EventValue::killScored,
        .builtin = Builtin::eventKillScored,
        .games = GameBits::both,
    },
    // 27
    {
        .name = "kind_of",
        .kind = FunctionKind::value,
        .category = "KindOf",
        .title = "KindOf by name",
        .phrase = "KindOf {0}",
        .summary = "One of the engine's KindOf flags.",
        .help = catalogue_help::kindOfHelp,
        .parameters = kindOfParameters,
        .resultType = ValueType::kind_of,
        .pure = 1,
        .games = GameBits::both,
    },
    // 28
    {
        .name = "object_status",
        .kind = FunctionKind::value,
        .category = "ObjectStatus",
        .title = "ObjectStatus by name",
        .phrase = "ObjectStatus {0}",
        .summary = "One of the engine's ObjectStatus flags.",
        .help = catalogue_help::objectStatusHelp,
        .parameters = objectStatusParameters,
        .resultType = ValueType::object_status,
        .pure = 1,
        .games = GameBits::both,
    },
    // 29
    {
        .name = "death_type",
        .kind = FunctionKind::value,
        .category = "DeathType",
        .title = "DeathType by name",
        .phrase = "DeathType {0}",
        .summary = "One of the engine's death types.",
        .help = catalogue_help::deathTypeHelp,
        .parameters = deathTypeParameters,
        .resultType = ValueType::death_type,
        .pure = 1,
        .games = GameBits::both,
    },
    // 30
    {
        .name = "radar.create_event",
        .kind = FunctionKind::action,
        .category = "Radar",
        .title = "Create a radar event",
        .phrase = "Radar event {1} at {0}",
        .summary = "A mark on every player's radar at the object (Radar::createEvent).",
        .help = catalogue_help::radarCreateEventHelp,
        .parameters = radarCreateEventParameters,
        .games = GameBits::both,
    },
    // 31
    {
        .name = "radar_event_type",
        .kind = FunctionKind::value,
        .category = "RadarEventType",
        .title = "RadarEventType by name",
        .phrase = "RadarEventType {0}",
        .summary = "One of the engine's radar event types.",
        .help = catalogue_help::radarEventTypeHelp,
        .parameters = radarEventTypeParameters,
        .resultType = ValueType::radar_event_type,
        .pure = 1,
        .games = GameBits::both,
    },
    // 32
    {
        .name = "object.controlling_player",
        .kind = FunctionKind::value,
        .category = "Object",
        .title = "Controlling player of an object",
        .phrase = "Controlling player of {0}",
        .summary = "The player who controls the object now (Object::getControllingPlayer).",
        .help = catalogue_help::objectControllingPlayerHelp,
        .parameters = objectControllingPlayerParameters,
        .resultType = ValueType::player,
        .games = GameBits::both,
    },
    // 33
    {
        .name = "player.is_playable_side",
        .kind = FunctionKind::value,
        .category = "Player",
        .title = "Player is a playable side",
        .phrase = "{0} is a playable side",
        .summary = "Whether the player plays a side, not the civilians or the neutral player "
                   "(Player::isPlayableSide).",
        .help = catalogue_help::playerIsPlayableSideHelp,
        .parameters = playerIsPlayableSideParameters,
        .resultType = ValueType::boolean,
        .games = GameBits::both,
    },
    // 34
    {
        .name = "object.did_take_damage",
        .kind = FunctionKind::event,
        .category = "Object",
        .title = "An object did take damage",
        .phrase = "An object did take damage",
        .summary = "Object::attemptDamage, last: the damage lowered its health; after did_die if it killed.",
        .help = catalogue_help::objectDidTakeDamageHelp,
        .givesEventValues = EventValue::object | EventValue::attacker | EventValue::attackingPlayer,
        .games = GameBits::both,
    },
    // 35
    {
        .name = "event.attacker",
        .kind = FunctionKind::value,
        .category = "Event response",
        .title = "Attacker",
        .phrase = "Attacker",
        .summary = "The object whose damage the object of object.did_take_damage took.",
        .help = catalogue_help::eventAttackerHelp,
        .resultType = ValueType::object,
        .needsEventValue = EventValue::attacker,
        .builtin = Builtin::eventAttacker,
        .games = GameBits::both,
    },
    // 36
    {
        .name = "event.attacking_player",
        .kind = FunctionKind::value,
        .category = "Event response",
        .title = "Attacking player",
        .phrase = "Attacking player",
        .summary = "The player whose damage the object of object.did_take_damage took.",
        .help = catalogue_help::eventAttackingPlayerHelp,
        .resultType = ValueType::player,
        .needsEventValue = EventValue::attackingPlayer,
        .builtin = Builtin::eventAttackingPlayer,
        .games = GameBits::both,
    },
};

// One element means one key: a reference has the form DepositAmount[object_type("...")], with
// exactly one value in the brackets. The array stands on its own because keyTypes is a view and
// needs storage that outlives the record.
constexpr ValueType depositAmountKeys[] = {ValueType::object_type};

// Variables are addressed by position as well as by name, so the order matters here too: index 0
// is DepositAmount, and predefinedVariableAt(1) throws std::out_of_range. Append new records at
// the end. writable = 1 is what permits a set statement; a record that leaves it out can only be
// read.
constexpr PredefinedVariableEntry predefinedVariableEntries[] = {
    {
        .name = "DepositAmount",
        .category = "Oil derricks",
        .title = "Deposit amount",
        .summary =
            "What an object of the type pays per payout, before upgrade boosts; one value for every player.",
        .valueType = ValueType::integer,
        .keyTypes = depositAmountKeys,
        .minimum = 0,
        .maximum = 100000,
        .hasRange = 1,
        .writable = 1,
        .games = GameBits::both,
    },
};

// Valid ids run from 0 to 36. Adding an entry stops the build until this number is raised, which
// makes an accidental loss or doubling visible. It counts only: two entries that trade places pass
// unnoticed, although every stored id for them would then call the other function.
static_assert(std::size(functionEntries) == 37);
// 65536 entries would still fit, as the last id would be 65535, the largest uint16_t. An entry
// beyond that could not be held by a Call node, and findFunction does not consider it. This limit
// stays fixed when the exact count above is raised.
static_assert(std::size(functionEntries) <= 65536, "function ids are 16-bit");

// The constructor is constexpr and stores two spans, so the table is complete at compile time and
// does not depend on the order in which static objects are initialised. The spans take their
// lengths from the arrays, so a new entry needs no change here.
constexpr FunctionTable builtInTable{functionEntries, predefinedVariableEntries};

}  // namespace

// Gives the same table on every call, and findFunction relies on that: it compares its own data
// pointer and size with this table's and uses the hash index when both match. A copy of the table
// shares the pointer and gets the index too; a table over another array is searched linearly. With
// 37 functions the index grows from 16 slots by doubling until it holds at least 74, which gives
// 128.
const FunctionTable& builtInFunctionTable() {
    // The table lives for the whole program, so callers such as Printer and CanonicalWriter may
    // keep the reference as a member.
    return builtInTable;
}

}  // namespace qsl
