/*
 * Turns the process arguments into a LaunchPlan without acting on them. planLaunch tries the
 * picture switches first, then --find-game, then the rows of kCheckSwitches in order. Picture and
 * scenario switches claim every argument after them through valuesAfter, so each is accepted or
 * refused by what that whole tail holds. A refusal comes back as usage text, and when nothing else
 * applies the plan stays an editor launch, with whatever scenario requests were accepted.
 */
#include "main/shell/launch_arguments.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/gamedata/number_grammar.h"

namespace qor_app {

// valueCount is compared exactly with the number of arguments after the switch, so it must change
// together with the placeholders in usage: --perf lists four, and a fifth argument makes a usage
// error. No usage may be empty, since planLaunch reads an empty text as no error.
const std::array<CheckSwitch, 13> kCheckSwitches = {{
    {"PerfHarness", "--perf", 4, "--perf <zh> <base> <map path> <out.txt>"},
    {"UICheck", "--ui-check", 7, "--ui-check <zh> <base> <map> <template> <save name> <game app> <out.txt>"},
    {"MapObjectsCheck", "--ui-check-mapobjects", 6,
     "--ui-check-mapobjects <zh> <base> <map name> <save name> <game app> <out.txt>"},
    {"ScriptsCheck", "--ui-check-scripts", 7,
     "--ui-check-scripts <zh> <base> <campaign map> <search text> <multiplayer map> <map without scripts> "
     "<out.txt>"},
    {"TriggersCheck", "--ui-check-triggers", 5,
     "--ui-check-triggers <zh> <base> <map path> <saved .qormap> <out.txt>"},
    {"TriggerColorsCheck", "--ui-check-trigger-colors", 4,
     "--ui-check-trigger-colors <zh> <base> <map path> <out.txt>"},
    {"PolygonTriggersCheck", "--ui-check-polygons", 4, "--ui-check-polygons <zh> <base> <map> <out.txt>"},
    {"WaterCheck", "--ui-check-water", 4, "--ui-check-water <zh> <base> <map> <out.txt>"},
    {"HeightsCheck", "--ui-check-heights", 4, "--ui-check-heights <zh> <base> <map> <out.txt>"},
    {"TexturesCheck", "--ui-check-textures", 4, "--ui-check-textures <zh> <base> <map> <out.txt>"},
    {"PassabilityCheck", "--ui-check-passability", 4, "--ui-check-passability <zh> <base> <map> <out.txt>"},
    {"NewMapCheck", "--ui-check-new-map", 4, "--ui-check-new-map <zh> <base> <name> <out.txt>"},
    {"MapPropertiesCheck", "--ui-check-map-properties", 5,
     "--ui-check-map-properties <zh> <base> <map path> <saved .qormap> <out.txt>"},
}};

namespace {

using qor_editor::commands::parseInteger;

// The whole text as one finite decimal number in the C locale's syntax.
std::optional<double> readDouble(std::string_view text) {
    auto [value, ok] = qor_editor::commands::parseNumber(text);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Every argument after the first that equals `name`, or nothing without it.
std::optional<std::vector<std::string>> valuesAfter(const std::vector<std::string>& arguments,
                                                    std::string_view name) {
    // Also keeps begin() + 1 below within range when there are no arguments at all.
    if (arguments.size() < 2) {
        return std::nullopt;
    }
    auto found = std::find(arguments.begin() + 1, arguments.end(), name);
    if (found == arguments.end()) {
        return std::nullopt;
    }
    // The tail may be empty, which differs from nothing: the switch was given, but without values.
    return std::vector<std::string>(found + 1, arguments.end());
}

std::optional<float> readFloat(std::string_view text) {
    auto value = readDouble(text);
    // A number can be finite as a double and still too large for a float, such as 1e39; it is
    // refused here rather than passed on as infinity.
    if (!value || !std::isfinite(static_cast<float>(*value))) {
        return std::nullopt;
    }
    return static_cast<float>(*value);
}

// "<w>x<h>": split at every "x" dropping empty pieces; exactly two whole
// numbers must remain. A picture needs at least one pixel each way, and no
// more than a framebuffer can be asked to hold.
std::optional<std::pair<int, int>> readSize(std::string_view text) {
    // "1280x800" gives the pieces "1280" and "800". "x1280x800" gives the same pair, as its empty
    // first piece is dropped, while "1280x" leaves one number and is refused.
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('x', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            if (auto number = parseInteger<int>(piece)) {
                numbers.push_back(*number);
            }
        }
        // After the last piece end is text.size(), so start passes it and the loop stops.
        start = end + 1;
    }
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    for (int side : numbers) {
        if (side < 1 || side > kMaxPictureSide) {
            return std::nullopt;
        }
    }
    return std::pair{numbers[0], numbers[1]};
}

}  // namespace

bool hasLongSwitch(const std::vector<std::string>& arguments) {
    // The min keeps the start of the range valid for an empty argument list, which then has no
    // switch.
    return std::any_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                       [](const std::string& argument) { return argument.starts_with("--"); });
}

PictureRequest findPictureRequest(const std::vector<std::string>& arguments) {
    const std::pair<PictureMode, std::string_view> order[] = {
        {PictureMode::snapshot, "--snapshot"},
        {PictureMode::mapSnapshot, "--map-snapshot"},
        {PictureMode::gif, "--gif"},
    };
    // The order of this table decides, not the order on the command line: with --gif given before
    // --snapshot, the snapshot still wins and its values are only what follows --snapshot.
    for (const auto& [mode, name] : order) {
        if (auto values = valuesAfter(arguments, name)) {
            return {mode, std::move(*values)};
        }
    }
    return {};
}

std::string_view pictureUsage(PictureMode mode) {
    switch (mode) {
        case PictureMode::snapshot:
            return "--snapshot <zh> <base> <model> <anim|-> <frame> <out.png>";
        case PictureMode::gif:
            return "--gif <zh> <base> <model> <anim> <square|wide> <out.gif>";
        case PictureMode::mapSnapshot:
            return "--map-snapshot <zh> <base> <map path> <out.png> [--top] [--look <x> <y> <distance> <yaw°> "
                   "<pitch°>] [--size <w>x<h>] [--pick <x> <y>]";
        case PictureMode::none:
            break;
    }
    return "";
}

std::optional<MapSnapshotOptions> parseMapSnapshotOptions(const std::vector<std::string>& values) {
    MapSnapshotOptions options;
    // The first four values are positional and not looked at here; with fewer than four the
    // defaults come back, so the count is checked by pictureUsageError. An option given twice
    // keeps its last value.
    for (size_t i = 4; i < values.size(); ++i) {
        const std::string& option = values[i];
        if (option == "--top") {
            options.top = true;
        } else if (option == "--size") {
            // Without a following value the text is empty, which readSize refuses.
            std::string_view text = i + 1 < values.size() ? std::string_view(values[i + 1]) : "";
            auto size = readSize(text);
            if (!size) {
                return std::nullopt;
            }
            options.width = size->first;
            options.height = size->second;
            ++i;
        } else if (option == "--look") {
            std::array<float, 5> look{};
            size_t kept = 0;
            // Reads at most five values and stops at the end of the list. A missing or unreadable
            // one leaves kept below five, so the test after the loop catches both cases.
            for (size_t j = i + 1; j < values.size() && j <= i + 5; ++j) {
                if (auto number = readFloat(values[j])) {
                    look[kept++] = *number;
                }
            }
            if (kept != 5) {
                return std::nullopt;
            }
            options.look = look;
            // Skips the five numbers; the loop's own increment then steps to the next option.
            i += 5;
        } else if (option == "--pick") {
            // Both numbers must exist before they are read: with --pick at index 4, seven values
            // are enough and six are not.
            if (i + 2 >= values.size()) {
                return std::nullopt;
            }
            auto x = readDouble(values[i + 1]);
            auto y = readDouble(values[i + 2]);
            if (!x || !y) {
                return std::nullopt;
            }
            options.pick = std::array<double, 2>{*x, *y};
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::optional<std::string> pictureUsageError(const PictureRequest& request) {
    const auto& values = request.values;
    bool ok = true;
    switch (request.mode) {
        case PictureMode::none:
            return std::nullopt;
        case PictureMode::snapshot:
            // The size test comes first because values[4] exists only if it holds. The frame must
            // be a whole number that fits 64 bits.
            ok = values.size() == 6 && parseInteger<std::int64_t>(values[4]).has_value();
            break;
        case PictureMode::gif:
            ok = values.size() == 6 && (values[4] == "square" || values[4] == "wide");
            break;
        case PictureMode::mapSnapshot:
            // The options are parsed only to learn whether they are well formed; the result is
            // dropped.
            ok = values.size() >= 4 && parseMapSnapshotOptions(values).has_value();
            break;
    }
    if (ok) {
        return std::nullopt;
    }
    return std::string(pictureUsage(request.mode));
}

std::optional<CheckRequest> readCheckSwitch(const CheckSwitch& check, const std::vector<std::string>& arguments,
                                            std::string& usage) {
    auto values = valuesAfter(arguments, check.name);
    if (!values) {
        return std::nullopt;
    }
    // Both this case and an absent switch return nothing; only the text in usage tells them apart,
    // so the caller must pass it in empty.
    if (values->size() != check.valueCount) {
        usage = std::string(check.usage);
        return std::nullopt;
    }
    // The request points at the caller's row instead of copying it, so the row must outlive the
    // request, as the rows of kCheckSwitches do.
    return CheckRequest{&check, std::move(*values)};
}

LaunchPlan planLaunch(const std::vector<std::string>& arguments) {
    LaunchPlan plan;
    plan.automated = hasLongSwitch(arguments);

    // A picture switch settles the launch even when malformed: its usage error is returned before
    // --find-game or any scenario switch is considered.
    plan.picture = findPictureRequest(arguments);
    if (plan.picture.mode != PictureMode::none) {
        if (auto usage = pictureUsageError(plan.picture)) {
            plan.kind = LaunchPlan::Kind::usageError;
            plan.usage = std::move(*usage);
        } else {
            plan.kind = LaunchPlan::Kind::picture;
        }
        return plan;
    }

    if (arguments.size() > 1 && arguments[1] == "--find-game") {
        plan.kind = LaunchPlan::Kind::findGame;
        return plan;
    }

    // Several requests can be accepted at once, since a switch may count among the values of
    // another: "--ui-check-triggers --perf a b c d" gives the first its five values and --perf its
    // four.
    for (const CheckSwitch& check : kCheckSwitches) {
        std::string usage;
        auto request = readCheckSwitch(check, arguments, usage);
        if (!usage.empty()) {
            plan.kind = LaunchPlan::Kind::usageError;
            plan.usage = std::move(usage);
            // Requests accepted from earlier rows are dropped, so a usage error never carries
            // scenarios to run.
            plan.checks.clear();
            return plan;
        }
        if (request) {
            plan.checks.push_back(std::move(*request));
        }
    }
    return plan;
}

}  // namespace qor_app
