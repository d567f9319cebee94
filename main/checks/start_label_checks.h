#pragma once

// What the main scenario concludes about the start labels and the camera
// gestures, apart from the widgets that give it the numbers: whether each
// label sits at its waypoint, how much of a label is drawn in its colour, and
// whether a zoom kept the ground under the cursor. Qt-free, so the rules are
// tested without a display.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/checks/check_report.h"
#include "main/shell/store/map_overlay.h"
#include "main/shell/store/vectors.h"

namespace qor_app::checks {

// A start waypoint as the scenario noted it, with where its label should
// point now (none when it lies behind the camera).
struct StartWaypoint {
    std::int64_t id = 0;
    int start = 0;
    std::uint32_t color = 0;
    std::optional<StartLabel::Point> projected;
};

struct Judgement {
    bool passed = false;
    std::string text;  // the report line without its "ok" or "FAIL" prefix
};

// Every waypoint outside `hidden` has exactly its own label (its start, its
// colour, the anchor at the bottom middle of the frame) within a point of its
// projection; a hidden one has neither a projection nor a label. With no
// waypoints at all there is nothing to check, which fails.
Judgement judgeLabels(const std::string& label, const std::vector<StartWaypoint>& waypoints,
                      const std::vector<StartLabel>& labels, const std::set<std::int64_t>& hidden);

// Pixels as 0xAARRGGBB words, rows top first, `stride` words apart.
struct PixelsView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Per label, the share of the pixels inside its frame (clipped to the
// picture, bounds truncated to whole pixels) whose red, green and blue each
// lie within 23 of the label's colour; 0 for an empty rectangle.
std::vector<double> labelCoverage(const PixelsView& picture, const std::vector<StartLabel>& labels);

// A zoom at the cursor: the ground point under it before and after, the
// camera distance before and after, and the point the events arrived at.
struct ZoomSample {
    StartLabel::Point at;
    float distanceBefore = 0;
    float distanceAfter = 0;
    std::optional<Vec3> groundBefore;
    std::optional<Vec3> groundAfter;
};
// Passes when both ground points exist, the distance changed and the ground
// moved less than max(0.5, 0.002 x the distance before).
Judgement judgeZoom(const std::string& label, const ZoomSample& sample);

// Report texts: "#RRGGBB", "95%", a double in its shortest form with at
// least one decimal ("1000.0"); the lists are the report's own (check_report.h).
std::string colorText(std::uint32_t color);
std::string percentText(double fraction);
std::string percentList(const std::vector<double>& fractions);
// (A float's shortest text is formatShortest of the report.)
std::string shortestText(double value);
std::string vectorText(const Vec3& value);

}  // namespace qor_app::checks
