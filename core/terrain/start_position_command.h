#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/terrain/command_arguments.h"

namespace qor_editor {

// "map.start": move start position `start` to (x, y), or add it as the next one.
struct SetStartPosition {
    int32_t start = 0;
    float x = 0;
    float y = 0;
    bool operator==(const SetStartPosition&) const = default;
};

// "map.starts": make the map have `count` consecutive start positions.
struct SetStartPositionCount {
    int32_t count = 0;
    bool operator==(const SetStartPositionCount&) const = default;
};

using StartPositionEdit = std::variant<SetStartPosition, SetStartPositionCount>;

inline constexpr std::string_view kSetStartPositionWord = "map.start";
inline constexpr std::string_view kSetStartPositionCountWord = "map.starts";

// The two start-position words; the new-map parser hands them here.
struct StartPositionCommandParser {
    static bool handles(std::string_view word);
    static std::variant<StartPositionEdit, commands::Error> parseStartPositionEdit(
        std::string_view word, const commands::CommandArguments& arguments);
};

// Default places of start positions: an ellipse around the middle of the
// playable rectangle, 1 toward the lower left, the others clockwise.
struct StartPositionRing {
    // `rectangle` is x0, y0, x1, y1; the answer holds whole numbers.
    static std::array<float, 2> position(int32_t n, int32_t count, const std::array<float, 4>& rectangle);
};

// "Player_<n>_Start", the waypoint the game takes as player n's start.
std::string waypointName(int32_t n);
// A coordinate as the notes show it: six significant digits, no trailing zeros.
std::string number(double value);

}  // namespace qor_editor
