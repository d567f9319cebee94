/*
 * Holds plain values read from the store for test play: the play row, the factions and the player
 * colours, comparable by value and, for the last two, hashable.
 */
#pragma once

#include <cstdint>
#include <string>

namespace qor_app {

// The test-play row.
struct PlayState {
    std::string app;
    std::string appResolved;
    std::string faction = "FactionAmerica";
    int aiCount = 1;
    std::string aiDifficulty = "medium";
    int startPosition = 1;  // 0 is random
    std::string color = "Random";
    std::string state = "idle";
    std::string message;
    std::string mapPath;
    std::string command;
    std::string logPath;
    std::int64_t pid = 0;
    int exitCode = 0;
    std::int64_t runs = 0;
    // StoreReadMarks also starts its play mark at -1, so a row still at this value does not count
    // as new.
    std::int64_t revision = -1;

    bool operator==(const PlayState&) const = default;
};

struct FactionItem {
    std::string name;
    std::string side;

    bool operator==(const FactionItem&) const = default;
};

struct PlayerColorItem {
    int index = 0;
    std::string name;
    std::uint32_t rgb = 0;

    // "ColorRed" shows as "Red"; other names as they are.
    std::string label() const;

    bool operator==(const PlayerColorItem&) const = default;
};

}  // namespace qor_app

// Declared beside the types so that hashed containers find them wherever the types are used.
template <>
struct std::hash<qor_app::FactionItem> {
    std::size_t operator()(const qor_app::FactionItem& v) const;
};
template <>
struct std::hash<qor_app::PlayerColorItem> {
    std::size_t operator()(const qor_app::PlayerColorItem& v) const;
};
