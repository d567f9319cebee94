#pragma once

// The game log of a test play whose triggers failed, byte for byte: the
// trigger editor check writes it for the core to read, and the scenario
// game's fake game prints it. One copy, so the two cannot drift apart.
//
// Its second line is an error of the trigger "Oil income" at the set line
// in the Then of its first action; the third is cut short inside the quoted
// trigger name and must be skipped without losing the fourth, an error of
// the start values (no trigger name) at the map's variable 0. The message of
// the second line escapes its inner quotes with a backslash.

#include <array>
#include <string>
#include <string_view>

namespace qor_app::checks {

inline constexpr std::array<std::string_view, 4> kSamplePlayLogLines = {
    "TEST_MAP start map='__editortest.qormap'",
    "TRIGGER_ERROR frame=150 trigger=\"Oil income\" path=actions/0/then/0 line=7 column=21 length=12 "
    "kind=overflow message=\"Trigger \\\"Oil income\\\" failed: integer overflow in actions/0/then/0 "
    "(min(0, 1000): 0 * 0)\"",
    "TRIGGER_ERROR frame=151 trigger=\"Oil inc",
    "TRIGGER_ERROR frame=0 trigger=\"\" path=variables/0 line=1 column=26 length=1 kind=division_by_zero "
    "message=\"The start values failed: division by zero in variables/0 (0 / 0)\"",
};

// What the core makes of the second line's message, its escapes undone.
inline constexpr std::string_view kSampleRunError =
    "Trigger \"Oil income\" failed: integer overflow in actions/0/then/0 (min(0, 1000): 0 * 0)";

// A later run of the same game without a failing trigger.
inline constexpr std::string_view kCleanPlayLog = "TEST_MAP ok frames=300\n";

// The lines, each ended by a line feed.
inline std::string samplePlayLog() {
    std::string log;
    for (std::string_view line : kSamplePlayLogLines) {
        log += line;
        log += '\n';
    }
    return log;
}

}  // namespace qor_app::checks
