#pragma once

// What the process arguments ask of a launch, decided without Qt so that the
// whole table of switches is tested without a display. Argument 0 is the
// program path and never a switch.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor_app {

// One scenario switch: its harness, the switch, how many values must follow
// it (all arguments after the switch, to the last) and its usage text.
struct CheckSwitch {
    std::string_view harness;
    std::string_view name;
    size_t valueCount;
    std::string_view usage;
};

// In the order the harnesses read their switches; the first malformed one ends
// the launch, so two switches on one line fail in the earlier harness.
extern const std::array<CheckSwitch, 13> kCheckSwitches;

struct CheckRequest {
    const CheckSwitch* check = nullptr;
    std::vector<std::string> values;
};

enum class PictureMode { none, snapshot, mapSnapshot, gif };

// The options of the map picture mode after its four positional values.
// The longest side of a headless picture, either way.
constexpr int kMaxPictureSide = 8192;

struct MapSnapshotOptions {
    bool top = false;
    int width = 1280;
    int height = 800;
    std::optional<std::array<float, 5>> look;  // x, y, distance, yaw°, pitch°
    std::optional<std::array<double, 2>> pick;
};

// The headless picture switch that wins (snapshot, then map snapshot, then
// gif), with every argument after it.
struct PictureRequest {
    PictureMode mode = PictureMode::none;
    std::vector<std::string> values;
};

struct LaunchPlan {
    enum class Kind {
        editor,      // open the window (with the accepted scenario requests)
        picture,     // a well-formed headless picture request
        findGame,    // print the game folder and exit
        usageError,  // print usage to standard error and exit with status 2
    };
    Kind kind = Kind::editor;
    // Any argument after the program path begins with "--": the audio is
    // switched off and the run never shows the folder prompt.
    bool automated = false;
    PictureRequest picture;
    std::string usage;  // the whole line after "usage: ", for usageError
    std::vector<CheckRequest> checks;
};

bool hasLongSwitch(const std::vector<std::string>& arguments);
PictureRequest findPictureRequest(const std::vector<std::string>& arguments);

// The usage text of a malformed picture request, nothing when it is well formed.
std::optional<std::string> pictureUsageError(const PictureRequest& request);
std::string_view pictureUsage(PictureMode mode);

// The map picture options from the fifth value on; nothing when one is malformed.
std::optional<MapSnapshotOptions> parseMapSnapshotOptions(const std::vector<std::string>& values);

// Absent when the switch is not given; a request with the values when their
// count is right; otherwise the usage text through `usage`.
std::optional<CheckRequest> readCheckSwitch(const CheckSwitch& check, const std::vector<std::string>& arguments,
                                            std::string& usage);

// The launch steps in their order: headless pictures, then --find-game (only
// as argument 1), then the scenario switches.
LaunchPlan planLaunch(const std::vector<std::string>& arguments);

}  // namespace qor_app
