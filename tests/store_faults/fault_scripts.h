#pragma once

// The scripts the store-write-faults check runs: short runs of command
// lines, each sent through the agent, on a map of their world.

#include <string>
#include <vector>

namespace store_faults {

enum class World {
    fixture,    // a map and game built in code: always there
    defcon6,    // the real Defcon6 on the real INI tree, four new textures painted first (15 classes)
    wideAtlas,  // a small map of the widest texture classes: a 16 MB atlas beside 1.5 MB of chunks
    // The fixture's game and a map of hundreds of objects, opened after a
    // bigger map whose rows leave room inside the store's files, as in a
    // store long in use: after an open a little room refused, the store
    // still takes small writes, so the kept map is edited, and its rewrite
    // stored, in part. Only the kept-map scripts.
    crowded,
};

// A line that is no command: room is given back and the core settles, as
// the store takes writes again, then the fault goes on as before, counted
// anew (a core given only the lines answered done just settles).
inline constexpr const char* kRoomLine = "#room";
// A line that is no command either: three seconds of the core's clock go
// by, as the fault stands (a core given only the lines answered done just
// settles).
inline constexpr const char* kWaitLine = "#wait";

// A line's text may name, in braces: {dir} the run's own folder, {map} the
// map the run opened, {qormap} a .qormap of it, {game} the game folder,
// {object} and {polygon} the ids the last answer of this run that gave one
// named ("0" before any).
struct Script {
    std::string name;
    World world;
    std::vector<std::string> lines;
};

const std::vector<Script>& faultScripts();

// Failures of faults being mended elsewhere: a failure of the script whose
// report holds `shows` is told as known and does not fail the check.
struct KnownFault {
    const char* script;
    const char* shows;
    const char* why;
};
const std::vector<KnownFault>& knownFaults();

}  // namespace store_faults
