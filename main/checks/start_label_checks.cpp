/*
 * Turns values gathered elsewhere into verdicts and report texts, keeping no state between calls.
 * judgeLabels pairs each waypoint with its label through labelOf and sums the outcome up in one
 * Judgement, while judgeZoom does the same for a single zoom sample. labelCoverage works on pixels
 * instead and returns plain fractions, which percentList can turn into text. The remaining
 * functions format numbers, and the inputs are read without being changed.
 */
#include "main/checks/start_label_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "main/checks/check_report.h"

namespace qor_app::checks {

namespace {

// The pointer leads into the caller's vector, so it holds only while that vector is unchanged. The
// first match wins; a second label for the same object shows up in judgeLabels as a count that is
// too high.
const StartLabel* labelOf(const std::vector<StartLabel>& labels, std::int64_t object) {
    for (const StartLabel& label : labels) {
        if (label.object == object) {
            return &label;
        }
    }
    return nullptr;
}

// Compares one colour byte, picked by the shift. The bytes become signed ints first so that the
// difference may be negative: 0x80 against 0x97 differs by 23 and matches, 0x98 does not.
bool near(std::uint32_t a, std::uint32_t b, int shift) {
    int x = static_cast<int>((a >> shift) & 0xff);
    int y = static_cast<int>((b >> shift) & 0xff);
    return std::abs(x - y) <= 23;
}

}  // namespace

Judgement judgeLabels(const std::string& label, const std::vector<StartWaypoint>& waypoints,
                      const std::vector<StartLabel>& labels, const std::set<std::int64_t>& hidden) {
    double largest = 0;
    std::vector<int> wrong;
    for (const StartWaypoint& waypoint : waypoints) {
        const StartLabel* drawn = labelOf(labels, waypoint.id);
        bool right = false;
        if (hidden.count(waypoint.id)) {
            right = !waypoint.projected && !drawn;
        } else if (waypoint.projected && drawn) {
            const StartLabel::Rect& frame = drawn->frame;
            // The anchor's y must equal the frame's bottom exactly, while x has a small tolerance
            // around the middle. A frame at x 10 with width 30 needs an anchor x within 0.01 of
            // 25.
            right = drawn->start == waypoint.start && drawn->color == waypoint.color &&
                    drawn->anchor.y == frame.y + frame.height &&
                    std::abs(frame.x + frame.width / 2 - drawn->anchor.x) < 0.01;
            // Labels already found wrong don't enter the largest distance; they are listed by
            // start number instead. Offsets of 3 and 4 give 5, which fails the limit of 1 below.
            if (right) {
                largest = std::max(largest, std::hypot(drawn->anchor.x - waypoint.projected->x,
                                                       drawn->anchor.y - waypoint.projected->y));
            }
        }
        if (!right) {
            wrong.push_back(waypoint.start);
        }
    }
    // The verdict compares the hidden count with the waypoint count before subtracting, because
    // sizes are unsigned: 1 waypoint minus 2 hidden ids would wrap to a huge number.
    Judgement judgement;
    judgement.text = label + ": " + std::to_string(labels.size()) +
                     " start labels, each at its waypoint's projected point (off by at most " +
                     formatFixed(largest, 2) + " pt)";
    if (!hidden.empty()) {
        judgement.text += ", none for the waypoint behind the camera";
    }
    if (!wrong.empty()) {
        judgement.text += ", wrong: " + numberList(wrong);
    }
    // Without any start waypoint there is nothing the labels could be right about.
    judgement.passed = !waypoints.empty() && wrong.empty() && hidden.size() <= waypoints.size() &&
                       labels.size() == waypoints.size() - hidden.size() && largest <= 1;
    return judgement;
}

std::vector<double> labelCoverage(const PixelsView& picture, const std::vector<StartLabel>& labels) {
    std::vector<double> fractions;
    // An unusable picture yields an empty list, not a zero per label, so a caller can tell it from
    // labels that are merely not drawn.
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0 || picture.stride < picture.width) {
        return fractions;
    }
    for (const StartLabel& label : labels) {
        const StartLabel::Rect& frame = label.frame;
        // Clamping comes before the cast because converting a double outside int's range is
        // undefined. A frame at x -3.5 with width 10 covers columns 0 to 5 of a wide enough
        // picture.
        auto clip = [](double value, int limit) {
            return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
        };
        int x0 = clip(frame.x, picture.width);
        int x1 = clip(frame.x + frame.width, picture.width);
        int y0 = clip(frame.y, picture.height);
        int y1 = clip(frame.y + frame.height, picture.height);
        std::int64_t inside = 0;
        std::int64_t matching = 0;
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.stride;
            for (int x = x0; x < x1; ++x) {
                ++inside;
                // The top byte, alpha, is left out of the comparison.
                matching += near(row[x], label.color, 16) && near(row[x], label.color, 8) &&
                                    near(row[x], label.color, 0)
                                ? 1
                                : 0;
            }
        }
        // The guard avoids dividing zero by zero and keeps one fraction per label, in the order of
        // the labels.
        fractions.push_back(inside > 0 ? static_cast<double>(matching) / static_cast<double>(inside) : 0.0);
    }
    return fractions;
}

Judgement judgeZoom(const std::string& label, const ZoomSample& sample) {
    std::optional<float> moved;
    // Only the first two components are measured, so a change in height alone counts as no
    // movement. Without both points the distance stays unset, prints as "?" and fails.
    if (sample.groundBefore && sample.groundAfter) {
        moved = std::hypot((*sample.groundAfter)[0] - (*sample.groundBefore)[0],
                           (*sample.groundAfter)[1] - (*sample.groundBefore)[1]);
    }
    Judgement judgement;
    judgement.text = label + " zooms at (" + shortestText(sample.at.x) + ", " + shortestText(sample.at.y) +
                     ") (distance " + formatShortest(sample.distanceBefore) + " -> " +
                     formatShortest(sample.distanceAfter) +
                     ") around the ground under the cursor (it moved " +
                     (moved ? formatFixed(*moved, 2) : std::string("?")) + " of " +
                     formatFixed(sample.distanceBefore, 0) + ")";
    // The two limits meet at a distance of 250; at 1000 the ground may move less than 2 units.
    double tolerance = std::max(0.5, 0.002 * static_cast<double>(sample.distanceBefore));
    judgement.passed = moved && sample.distanceAfter != sample.distanceBefore && *moved < tolerance;
    return judgement;
}

std::string colorText(std::uint32_t color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    // Starting at bit 20 skips alpha and gives six digits: 0xFF12AB00 becomes "#12AB00".
    for (int shift = 20; shift >= 0; shift -= 4) {
        text += kDigits[(color >> shift) & 0xf];
    }
    return text;
}

std::string percentText(double fraction) {
    return formatFixed(fraction * 100, 0) + "%";
}

std::string percentList(const std::vector<double>& fractions) {
    std::vector<std::string> items;
    for (double fraction : fractions) {
        items.push_back(percentText(fraction));
    }
    return quotedList(items);
}

std::string shortestText(double value) {
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc()) {
        return "?";
    }
    // to_chars writes no terminator, so the end pointer sets the length. Its shortest form may be
    // an exponent: 100000 gives "1e+05", which gets no ".0" appended.
    std::string text(buffer, written.ptr);
    // Whole numbers keep one decimal, as a reader expects of a coordinate.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string vectorText(const Vec3& value) {
    return "(" + formatShortest(value[0]) + ", " + formatShortest(value[1]) + ", " +
           formatShortest(value[2]) + ")";
}

}  // namespace qor_app::checks
