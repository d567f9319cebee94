/*
 * Changes a parsed and matched script line in place to what the game makes of it. Old names inside
 * string parameters are replaced first, for lines without a template too. Then the matched
 * template's name and the number of parameters the line came with pick at most one rule, which
 * adds, retypes or removes parameters and in one case moves the line to another template. The
 * changes are told as sentences in line.notes, and the caller settles the status from the result.
 */
#include "core/mapfile/script_repairs.h"

#include <array>
#include <charconv>
#include <initializer_list>

namespace qor_editor {
namespace {

using namespace script_param;

// Notes are whole sentences, so a space is enough to join them.
void note(std::string& notes, std::string_view text) {
    if (!notes.empty()) {
        notes += ' ';
    }
    notes += text;
}

std::string unsignedText(std::size_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// The defaults are zero and empty, so plain(REAL) is 0, plain(BOOLEAN) is FALSE and plain(SIDE) is
// a player with no name.
ScriptParameter plain(std::int32_t type, std::int32_t intValue = 0, std::string stringValue = {}) {
    ScriptParameter parameter;
    parameter.type = type;
    parameter.value = ScriptParameter::Plain{intValue, 0.0f, std::move(stringValue)};
    return parameter;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

void renameValues(ScriptLine& line) {
    constexpr std::string_view oldPrefix = "Fundamentalist";
    for (ScriptParameter& parameter : line.parameters) {
        auto* value = std::get_if<ScriptParameter::Plain>(&parameter.value);
        // A coordinate parameter holds no string, so there is nothing to rename.
        if (value == nullptr) {
            continue;
        }
        // A copy, because the stored string is overwritten below while the comparison and the note
        // still need the old text.
        const std::string before = value->stringValue;
        if (parameter.type == UPGRADE &&
            isOneOf(before, {"Upgrade_AmericaRangerCaptureBuilding", "Upgrade_ChinaRedguardCaptureBuilding",
                             "Upgrade_GLARebelCaptureBuilding"})) {
            value->stringValue = "Upgrade_InfantryCaptureBuilding";
        } else if (parameter.type == OBJECT_TYPE && before.starts_with(oldPrefix)) {
            // The first 14 characters are swapped for GLA: "FundamentalistBunker" becomes
            // "GLABunker". Parameters of other types keep such a name.
            value->stringValue = "GLA" + before.substr(oldPrefix.size());
        }
        if (value->stringValue != before) {
            note(line.notes,
                 "The file says '" + before + "': the game reads it as '" + value->stringValue + "'.");
        }
    }
}

// Holds a reference to the line and the parameter count it had at construction. The rules test
// that count, so what one of them appends can't make a second one apply.
class OldFormRepair {
public:
    OldFormRepair(ScriptLine& line, ScriptLineKind kind)
        : line_(line), kind_(kind), n_(line.parameters.size()) {}

    void run(std::string_view name) {
        if (kind_ == ScriptLineKind::action) {
            runAction(name);
        } else {
            runCondition(name);
        }
    }

private:
    // Reports n_, the stored count, so it gives the right number even when called after the
    // parameters were added.
    void commonNote(std::string_view added) {
        note(line_.notes, "The file stores " + unsignedText(n_) +
                              " parameters, an older form: the game adds " + std::string(added) +
                              " when it reads it.");
    }

    void append(ScriptParameter parameter) { line_.parameters.push_back(std::move(parameter)); }

    // Adds two zeros, ease-in and then ease-out.
    void appendEasing(std::int32_t type) {
        append(plain(type));
        append(plain(type));
    }

    // The player goes to the front, so the one stored parameter moves from index 0 to index 1.
    void insertThisPlayer() {
        line_.parameters.insert(line_.parameters.begin(), plain(SIDE, 0, "<This Player>"));
        commonNote("Player '<This Player>' first");
    }

    // Each rule asks for a name and an old count, which keeps complete lines out: ZOOM_CAMERA with
    // 2 parameters grows to 4, while one that has 4 passes through unchanged. A new rule needs
    // such a count or type test too.
    void runAction(std::string_view name) {
        if (name == "SPEECH_PLAY" && n_ == 1) {
            // Booleans are kept in intValue, so 1 stands for TRUE.
            append(plain(BOOLEAN, 1));
            commonNote("TRUE");
        } else if (name == "TEAM_FOLLOW_WAYPOINTS" && n_ == 2) {
            append(plain(BOOLEAN, 1));
            commonNote("TRUE");
        } else if (isOneOf(name, {"ZOOM_CAMERA", "PITCH_CAMERA", "RESET_CAMERA", "ROTATE_CAMERA"}) &&
                   n_ == 2) {
            appendEasing(REAL);
            commonNote("ease-in and ease-out 0");
        } else if (isOneOf(name, {"MOVE_CAMERA_TO", "MOVE_CAMERA_ALONG_WAYPOINT_PATH",
                                  "CAMERA_LOOK_TOWARD_OBJECT"}) &&
                   n_ == 3) {
            appendEasing(REAL);
            commonNote("ease-in and ease-out 0");
        } else if (isOneOf(name, {"CAMERA_MOD_SET_FINAL_ZOOM", "CAMERA_MOD_SET_FINAL_PITCH"}) && n_ == 1) {
            appendEasing(PERCENT);
            commonNote("ease-in and ease-out 0%");
        } else if (name == "CAMERA_LOOK_TOWARD_WAYPOINT" && n_ == 4) {
            // This action has two older forms, and both end with five parameters: 4 plus a boolean
            // here, or 2 plus two easings and a boolean below.
            append(plain(BOOLEAN));
            commonNote("FALSE");
        } else if (name == "CAMERA_LOOK_TOWARD_WAYPOINT" && n_ == 2) {
            appendEasing(REAL);
            append(plain(BOOLEAN));
            commonNote("ease-in and ease-out 0 and FALSE");
        } else if (isOneOf(name, {"MAP_REVEAL_ALL", "MAP_SHROUD_ALL", "MAP_REVEAL_ALL_PERM",
                                  "MAP_REVEAL_ALL_UNDO_PERM"}) &&
                   n_ == 0) {
            append(plain(SIDE));
            commonNote("an empty player");
        } else if (isOneOf(name, {"MAP_REVEAL_AT_WAYPOINT", "MAP_SHROUD_AT_WAYPOINT"}) && n_ == 2) {
            append(plain(SIDE));
            commonNote("an empty player");
        } else if (name == "SKIRMISH_FIRE_SPECIAL_POWER_AT_MOST_COST" && n_ == 1) {
            // Unlike the rules around it, this one puts its parameter first, because the player
            // comes before the stored value.
            insertThisPlayer();
        } else if (isOneOf(name, {"TEAM_SET_ATTITUDE", "NAMED_SET_ATTITUDE"}) && n_ >= 2 &&
                   line_.parameters[1].type == INT) {
            // The number itself stays as it is and just the type changes. The test of n_ comes
            // first because parameters[1] exists from two parameters on.
            line_.parameters[1].type = AI_MOOD;
            note(line_.notes, "The file stores the attitude as a number: the game reads it as an AI mood.");
        } else if (name == "SKIRMISH_BUILD_BASE_DEFENSE_FRONT" && n_ == 1) {
            readDefenseWithoutParameters();
        }
    }

    // The one-parameter form chose the flank with a nonzero number; the game
    // now has two lines without parameters.
    void readDefenseWithoutParameters() {
        // front() relies on the n_ == 1 test in runAction. The flag is worked out before clear()
        // destroys the value it comes from; a coordinate counts as the front.
        const auto* value = std::get_if<ScriptParameter::Plain>(&line_.parameters.front().value);
        const bool flank = value != nullptr && value->intValue != 0;
        line_.parameters.clear();
        std::string_view words = "the front's defense";
        if (flank) {
            words = "the flank's defense";
            if (const auto row =
                    findScriptTemplate(ScriptLineKind::action, "SKIRMISH_BUILD_BASE_DEFENSE_FLANK")) {
                // Moves the line to the flank template, so settleStatus checks the empty parameter
                // list against that row. The front form keeps the row it was matched to.
                line_.templateIndex = static_cast<std::int32_t>(*row);
            }
        }
        note(line_.notes, "The file stores 1 parameter, an older form: the game reads it as " +
                              std::string(words) + " without parameters.");
    }

    void runCondition(std::string_view name) {
        // Stands before the version test because this rule depends on the count alone and applies
        // to lines of any version.
        if (name == "SKIRMISH_SPECIAL_POWER_READY" && n_ == 1) {
            insertThisPlayer();
            return;
        }
        if (line_.version > 1) {
            return;
        }
        if (isOneOf(name,
                    {"TEAM_INSIDE_AREA_ENTIRELY", "TEAM_EXITED_AREA_ENTIRELY", "TEAM_INSIDE_AREA_PARTIALLY",
                     "TEAM_OUTSIDE_AREA_ENTIRELY", "TEAM_ENTERED_AREA_ENTIRELY", "TEAM_EXITED_AREA_PARTIALLY",
                     "TEAM_ENTERED_AREA_PARTIALLY"})) {
            // The list is brought to exactly three parameters: shorter ones are filled with zero
            // integers, longer ones are cut. The third is then overwritten whatever it held, so a
            // line with 2 parameters keeps both and gains the surfaces.
            line_.parameters.resize(3, plain(INT));
            line_.parameters[2] = plain(SURFACES_ALLOWED, 3);
            commonNote("Surfaces Allowed: Ground or Air");
        }
    }

    ScriptLine& line_;
    ScriptLineKind kind_;
    // The count before any repair; it is not updated when parameters are added or cleared.
    std::size_t n_;
};

}  // namespace

// Renames come first because they need no template; the other rules are looked up by the
// template's own name, so a line with no match stops after the renames.
void repairScriptLine(ScriptLine& line, ScriptLineKind kind) {
    renameValues(line);
    const ScriptTemplate* row = line.scriptTemplate(kind);
    if (row == nullptr) {
        return;
    }
    OldFormRepair(line, kind).run(row->internalName);
}

}  // namespace qor_editor
