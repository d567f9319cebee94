#pragma once

#include <string_view>

// Help texts of the built-in functions; a text shared by several functions
// (and by the value type they name) is one constant, so they cannot drift.
namespace qsl::catalogue_help {

// object.did_die
inline constexpr std::string_view objectDidDieHelp =
    "An object has died: Object::onDie, before anything else in it. The engine already counts "
    "the object as dead (its health reached 0 or it was killed outright, it is marked "
    "effectively dead) and, when it has a killer, the kill is already counted for it "
    "(Object::scoreTheKill ran). The object is still whole and on the map: its position, "
    "owner, container and modules are as they were. Its die modules (the Die blocks of its "
    "INI: rubble, debris, slow death) run right after the triggers; the object leaves the "
    "world later, at object.will_destroy. It fires for every object, not only infantry and "
    "vehicles: buildings, and also debris - the pieces a dying object throws are objects of "
    "their own (CreateDebris and CreateObject in an ObjectCreationList) and fire it when they "
    "die. To leave them out, add a KindOf condition: object.is_kind_of(event.object(), "
    "kind_of(\"STRUCTURE\")), or INFANTRY, VEHICLE. Multiplayer note: the generic debris "
    "(CreateDebris) is skipped when the dynamic level of detail asks for it (DebrisSkipMask of "
    "DynamicGameLOD in GameLOD.ini, chosen by each computer's frame rate). The game's "
    "GameLOD.ini sets DebrisSkipMask to 0 at every level, so every computer makes the same "
    "debris; with another GameLOD.ini a trigger that counts debris would count differently on "
    "a slow computer. Gives event.object() (the dead object), event.killer(), "
    "event.death_type() and event.kill_scored().";

// area
inline constexpr std::string_view areaHelp =
    "An area: a polygon trigger of the map, a named polygon drawn on the map in the map editor "
    "(EA's scripts call it a trigger area). The map keeps its corner points as whole numbers "
    "(its PolygonTriggers chunk). The water of a map is drawn with polygon triggers too "
    "(\"Water Area 1\", rivers), and the skirmish maps have InnerPerimeter<N> and "
    "OuterPerimeter<N> around start position N, which the skirmish AI uses. area(\"Name\") finds "
    "the map's polygon trigger of that name once, when the map loads; a name the map does not "
    "have is an error in the editor and at the load.";

// area.contains
inline constexpr std::string_view areaContainsHelp =
    "Whether the object's position is inside the area, the test EA's script conditions use "
    "(PolygonTrigger::pointInTrigger): the position cut to whole numbers, then only x and y "
    "count (height does not), so the answer is the same on every computer. An object on the "
    "border line may count as inside or outside, by the polygon's own rule. At object.did_die "
    "the object still stands where it died.";

// object.is_structure, object.is_kind_of, kind_of
inline constexpr std::string_view kindOfHelp =
    "KindOf: what kind of thing an object is, as flags - the KindOf field of its Object block "
    "in the INI (KindOf = STRUCTURE SELECTABLE ...). An object has several, they never change "
    "while the game runs, and the engine asks for them everywhere (Object::isKindOf). The "
    "names are the engine's own (KindOf.cpp). Debris objects have KindOf flags too, so a "
    "KindOf condition separates buildings, infantry or vehicles from them.";

// start_player
inline constexpr std::string_view startPlayerHelp =
    "The player who starts at start position N: the map's waypoint Player_N_Start, where the "
    "game puts the slot that picked (or was given) that position when the game starts. No "
    "player when no slot starts there. Found once at the load when N is a constant.";

// player
inline constexpr std::string_view playerHelp =
    "The player of game slot N, counted from 1 in the order of the game setup screen; the "
    "engine names it player<N-1> (player0 is the first slot). No player when the slot is empty "
    "or closed. Found once at the load when N is a constant.";

// object_type
inline constexpr std::string_view objectTypeHelp =
    "An object type: an Object block of the game's INI (or of the map's own INI) by its name - "
    "TechOilDerrick, AmericaInfantryRanger - what the engine calls a thing template. "
    "object_type(\"\") means every type that has an AutoDepositUpdate, where a parameter allows "
    "it (the oil actions). A name the game data and the map do not have is an error.";

// label
inline constexpr std::string_view labelHelp =
    "A string by its label: from the map's string file (map.str, labels like MAP:HormuzCrisis) "
    "or from the game's strings (generals.csf, labels like GUI:LastReplay), as EA's scripts "
    "look up theirs (TheGameText). Each player sees the text of the strings installed with the "
    "game, so a translated game shows it translated. A label that neither the map nor the game "
    "has is an error.";

// oil.set_income
inline constexpr std::string_view oilSetIncomeHelp =
    "DepositAmount: what an object with an AutoDepositUpdate module (an oil derrick, a black "
    "market) pays its owner at each payout, before the upgrade boosts (UpgradedBoost) - the "
    "DepositAmount field of that module in the INI. It pays every DepositTiming milliseconds "
    "(another field of the module) and only to a player, not while neutral. The game copies "
    "the INI value once per object type at the map load; a trigger or the script action "
    "OIL_DERRICK_SET_INCOME changes it for every object of the type, for every player, from "
    "the next payout on. 0..100000.";

// oil.show_income, oil.hide_income
inline constexpr std::string_view incomeDisplayHelp =
    "The income display: a line \"<text> $<income>\" on every player's screen, under the "
    "counters and timers of EA's scripts, as the script action OIL_DERRICK_INCOME_DISPLAY "
    "shows it (InGameUI::addIncomeDisplay). The income is what the objects of the type on the "
    "map pay per payout before upgrade boosts (their DepositAmount), the highest when they "
    "differ, and it follows every change. One display per object type: showing it again "
    "replaces it, oil.hide_income (OIL_DERRICK_INCOME_HIDE) removes it. Display only: it "
    "changes nothing in the game itself; a save game keeps it.";

// message.all
inline constexpr std::string_view messageAllHelp =
    "A message line on every player's screen, at the top, where EA's script action "
    "DISPLAY_TEXT puts its text (InGameUI::message); the lines fade after a few seconds. "
    "Display only: it changes nothing in the game itself. With label(\"MAP:...\") each player "
    "reads it in the language of the strings.";

// object.will_destroy
inline constexpr std::string_view objectWillDestroyHelp =
    "An object is about to leave the world: GameLogic::destroyObject, before it does anything. "
    "This comes after a death (when the object's DestroyDie or slow death is done) or without "
    "any death: a building that is sold, a shell or missile that hits, an object at the end of "
    "its lifetime (DeletionUpdate), one replaced by an upgrade (ReplaceObjectUpgrade), a "
    "script deleting it. The object is still complete and has not got ObjectStatus DESTROYED "
    "yet; its destroy modules have not run. Debris objects fire it too (filter them with a "
    "KindOf condition). Gives event.object().";

// object.did_destroy
inline constexpr std::string_view objectDidDestroyHelp =
    "An object has left the world: GameLogic::destroyObject, at its end. The object now has "
    "ObjectStatus DESTROYED, its destroy modules ran and Object::onDestroy took it out of its "
    "container; the engine deletes it at the end of this logic frame (processDestroyList). A "
    "trigger may still read it - its id, type, position, owner - but nothing acts on it any "
    "more: the engine itself does nothing to a DESTROYED object (destroyObject ignores one), "
    "and neither do the trigger actions. Debris objects fire it too (filter them with a KindOf "
    "condition). Gives event.object().";

// object.test_status, object_status
inline constexpr std::string_view objectStatusHelp =
    "ObjectStatus: what is happening to an object now, as flags the engine sets and clears "
    "while the game runs (not in the INI): DESTROYED, UNDER_CONSTRUCTION, SOLD, STEALTHED, "
    "AFLAME, ... (ObjectStatusTypes, tested with Object::testStatus). The names are the "
    "engine's own. DESTROYED is set at object.did_destroy and not before (not at "
    "object.did_die or object.will_destroy).";

// event.death_type, death_type
inline constexpr std::string_view deathTypeHelp =
    "DeathType: how an object died - the death type of the damage that killed it (DamageInfo's "
    "death type: the DeathType of the weapon, NORMAL for a plain kill). Die modules choose by "
    "it (their DeathTypes field in the INI), so a vehicle that is CRUSHED and one that "
    "EXPLODED can leave different remains. The names are the engine's own (TheDeathNames).";

// event.kill_scored
inline constexpr std::string_view eventKillScoredHelp =
    "Whether the killer's player counted this death in its score as an object destroyed, "
    "exactly as the engine decides it at the death (Object::scoreTheKill, then "
    "ScoreKeeper::addObjectDestroyed; taken from there, not worked out again). It is true only "
    "when there is a killer of another player who is an enemy of the dead object's player, "
    "that player is a playable side (not civilians or observers), the object is not KindOf "
    "IGNORED_IN_GUI, scoring is on, the object is not UNDER_CONSTRUCTION, and it is a "
    "STRUCTURE with KindOf SCORE or SCORE_DESTROY, or INFANTRY or VEHICLE with SCORE or "
    "SCORE_DESTROY. False for a death without a killer (a script's kill).";

// radar.create_event
inline constexpr std::string_view radarCreateEventHelp =
    "A radar event: a pulsing mark on every player's radar (the minimap) at the object's "
    "position, with the radar's \"RadarEvent\" sound when it first shows, for 4 seconds "
    "(Radar::createEvent), as EA's script action OBJECT_CREATE_RADAR_EVENT makes one. The game "
    "makes the same mark for a beacon a player places (INFORMATION) and for a building under "
    "attack (UNDER_ATTACK). A player sees the mark only while they have a radar (without one "
    "the minimap is dark), but the space bar (\"view last radar event\") jumps the camera to the "
    "newest event with or without one (BEACON_PULSE excepted). Display only: it changes "
    "nothing in the game itself. The object may be one that did just die or get destroyed: its "
    "position is the one it had.";

// radar_event_type
inline constexpr std::string_view radarEventTypeHelp =
    "RadarEventType: the kind of a radar event, which sets its colors on the radar "
    "(radarColorLookupTable in Radar.cpp): CONSTRUCTION light blue, UPGRADE purple, "
    "UNDER_ATTACK red, INFORMATION and BEACON_PULSE yellow (BEACON_PULSE drawn as a beacon's "
    "pulse), INFILTRATION cyan, BATTLE_PLAN white, STEALTH_DISCOVERED and STEALTH_NEUTRALIZED "
    "green, FAKE not drawn at all (only the space bar's jump). EA's scripts offer "
    "CONSTRUCTION, UPGRADE, UNDER_ATTACK and INFORMATION. The names are the engine's "
    "enumerators (Radar.h) without RADAR_EVENT_.";

// object.controlling_player
inline constexpr std::string_view objectControllingPlayerHelp =
    "The player who controls the object now (Object::getControllingPlayer): the player of the "
    "team the object is on. That is not always the one who built it: a captured building is "
    "its captor's, a civilian building with a garrison inside is the garrison's player's, and "
    "an object of nobody - a tech building nobody has captured, a bridge, a tree - is the "
    "neutral player's (the map's team \"team\", or one of the map's civilian player, "
    "PlyrCivilian). Read at the moment of the call: at object.did_die, the player the object "
    "died as. No player when the object no longer exists.";

// player.is_playable_side
inline constexpr std::string_view playerIsPlayableSideHelp =
    "Whether the player plays a side of the game (Player::isPlayableSide: its PlayerTemplate "
    "has PlayableSide = Yes in PlayerTemplate.ini): the players of the game slots and their "
    "factions. Not the civilian player (PlyrCivilian, the owner of a map's civilian buildings "
    "and cars), the neutral player (the owner of objects of nobody) or an observer. The engine "
    "itself tells them apart this way: a kill counts in the score only when the dead object's "
    "player is a playable side (Object::scoreTheKill), and a tech building shows as captured "
    "only while a playable side owns it (TechBuildingBehavior). False for no player.";

// object.did_take_damage
inline constexpr std::string_view objectDidTakeDamageHelp =
    "An object has taken damage: Object::attemptDamage, at its end. Its body module has "
    "applied the damage, its armor counted, and the damage dealt was more than 0 (the same "
    "test as the engine's \"under attack\" radar warning): a hit its armor makes 0, a hit on an "
    "object already dead or indestructible, and healing do not fire it. Any damage fires it: a "
    "weapon's shot or blast, a fire, poison or radiation that goes on burning, a crush, a "
    "script's damage, the engine's own penalty damage (DAMAGE_PENALTY). When the hit killed "
    "the object, object.did_die has already fired for it, inside the damage; the object is "
    "still on the map. It fires often in a battle: put the cheapest condition first (a "
    "variable), so most hits stop there. Gives event.object() (the damaged object), "
    "event.attacker() and event.attacking_player().";

// event.attacker
inline constexpr std::string_view eventAttackerHelp =
    "The object the damage came from (DamageInfo's source: as a rule the unit that fired, not "
    "its shell or missile). No object when the damage has no source (a script's damage) or the "
    "source no longer exists (a shell still in flight when the unit that fired it died).";

// event.attacking_player
inline constexpr std::string_view eventAttackingPlayerHelp =
    "The player the damage came from: the controlling player of event.attacker(), or, when "
    "that object no longer exists, the player the engine recorded with the damage "
    "(DamageInfo's source player mask). No player when the damage has no source. Compare it "
    "with the damaged object's player (object.controlling_player(event.object())) to leave out "
    "self-damage, and test it with player.is_playable_side to leave out civilians and the "
    "neutral player.";

}  // namespace qsl::catalogue_help
