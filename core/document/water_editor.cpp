/*
 * Traces the water line on a height map into an outline, finds the water over a point, and makes,
 * redraws or re-levels water areas in the map document. WaterEditor::run picks the apply for a
 * command; an outline given directly and one traced by WaterTracer both end in place, which
 * chooses the name and then replaces an area's points or adds a polygon. Checks come first and
 * edits are made on a copy of the polygon, so a refusal leaves the document and the tool state
 * alone. The water height travels as the z of the points, and WaterLocator reads it back from the
 * first one.
 */
#include "core/document/water_editor.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/document/map_document.h"
#include "core/document/map_place_check.h"
#include "core/document/polygon_trigger_editor.h"

namespace qor_editor {
namespace {

constexpr std::string_view kTooFew =
    "A water area needs three points or more: with fewer it has no inside, so nothing is ever in its water";
// Bounds the walk in trace, one step per cell or per run along an edge. A walk that has not come
// back to its home by then ends with the points gathered so far.
constexpr int kMaxSteps = 3000;

// Rounds halves upward, so 2.5 gives 3 and -2.5 gives -2. Values beyond the 32-bit range stop at
// its ends, because casting them would be undefined. The first test is written as a negation so
// that NaN, which fails every comparison, also lands on the minimum.
int32_t roundWhole(float v) {
    const double rounded = std::floor(static_cast<double>(v) + 0.5);
    if (!(rounded >= std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (rounded > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

// Both the height edit and place write one height to every point, which would flatten banks that
// have heights of their own, so both stop at a river with this note.
std::string riverRefusal(const std::string& name) {
    return waterQuoted(name) +
           " is a river: its banks have heights of their own, and rivers are kept as they are (the editor does not "
           "edit rivers yet)";
}

// An outcome with nothing changed and the error flag set. Edits that find the area as asked
// already build their outcome by hand instead, with the flag clear, since nothing was refused.
PolygonTriggerOutcome refuse(std::string note) { return PolygonTriggerOutcome{false, std::move(note), true}; }

// Gives the first polygon of that name, of any kind, so callers still have to look at its water
// and river flags. The pointer leads into the document's own list: callers copy the polygon and
// its id before they edit.
const MapPolygon* polygonNamed(const MapDocument& document, std::string_view name) {
    for (const MapPolygon& polygon : document.file.polygons) {
        if (polygon.name == name) {
            return &polygon;
        }
    }
    return nullptr;
}

// The height map as the walk reads it; samples beyond the grid count as dry.
struct Grid {
    // Held by reference, so a Grid must not outlive the terrain; here it lives only within one
    // tracer call. w and n are the samples per row and per column, h the water height.
    const MapTerrain& terrain;
    int32_t w;
    int32_t n;
    int32_t h;

    int byteAt(int32_t c, int32_t r) const {
        // Only the flat index is checked, not the column: column -1 of row 1 would read the last
        // sample of row 0. That is why wet and scanDry ask inside first.
        const int64_t index = static_cast<int64_t>(c) + static_cast<int64_t>(r) * w;
        if (index < 0 || static_cast<uint64_t>(index) >= terrain.heights.size()) {
            return 0;
        }
        return terrain.heights[static_cast<std::size_t>(index)];
    }
    bool inside(int32_t c, int32_t r) const { return c >= 0 && r >= 0 && c < w && r < n; }
    // A height byte counts 0.625 units, and the 0.01 on top keeps the ground just above its
    // nominal height: byte 16 lies at 10.01, so water at 10 leaves it dry and water at 11 covers
    // it.
    double level(int32_t c, int32_t r) const { return byteAt(c, r) * 0.625 + 0.01; }
    bool wet(int32_t c, int32_t r) const { return inside(c, r) && h >= level(c, r); }
    bool dry(int32_t c, int32_t r) const { return !wet(c, r); }
    // The scans along the grid's edge count the level itself as dry.
    bool scanDry(int32_t c, int32_t r) const { return !inside(c, r) || h <= level(c, r); }
    // Whole grid units from `base` (10 × the lower sample's column or row).
    int32_t crossing(int32_t base, int32_t c0, int32_t r0, int32_t c1, int32_t r1) const {
        // The share of the way from the first sample to the second at which the ground meets the
        // water; the 0.01 below the line keeps equal samples from dividing by zero. With bytes 0
        // and 32 and water at 10 it is 9.99 / 20.01, about 0.499, so from base 3 the result is 34.
        const double t = std::fabs(h - level(c0, r0)) / (std::abs(byteAt(c0, r0) - byteAt(c1, r1)) * 0.625 + 0.01);
        return static_cast<int32_t>(std::trunc(10.0 * base + 10.0 * t));
    }
};

// North is toward higher rows and east toward higher columns. The walk keeps dry ground on its
// left and water on its right, so it goes clockwise round a pond.
enum Heading { north, east, south, west };

// Finds the cell under a world point, named by its lower-left sample. False means there is no cell
// to work with: a coordinate that is not finite, a grid too small for one, or a point in the last
// column or row, which has no neighbour beyond it.
bool startCell(const MapTerrain& terrain, PolygonPoint point, int32_t& c, int32_t& r) {
    const int32_t w = terrain.width;
    const int32_t n = terrain.height;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || w <= 1 || n <= 1) {
        return false;
    }
    // Floor, not truncation, keeps points left of the origin in their own cell: with a border of
    // 3, x = 25 gives column 5 and x = -5 gives column 2.
    const double cx = std::floor(static_cast<double>(point.x) / 10.0) + terrain.border;
    const double cy = std::floor(static_cast<double>(point.y) / 10.0) + terrain.border;
    // Points beyond the west or south side are pulled into the first column or row, while those
    // beyond the east or north side land on the last one and fail the test below.
    c = static_cast<int32_t>(std::clamp(cx, 0.0, static_cast<double>(w - 1)));
    r = static_cast<int32_t>(std::clamp(cy, 0.0, static_cast<double>(n - 1)));
    return c < w - 1 && r < n - 1;
}

}  // namespace

std::string waterQuoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string waterDescribe(const MapPolygon& polygon) {
    return waterQuoted(polygon.name) + " (id " + std::to_string(polygon.id) + ", " +
           std::to_string(polygon.points.size()) + " points)";
}

std::string waterUnits(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 6);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    }
    // A small negative such as -0.0001 rounds to minus zero, which would otherwise show its sign.
    if (text == "-0") {
        text = "0";
    }
    return text;
}

// --- tracer -------------------------------------------------------------

bool WaterTracer::wetAt(const MapTerrain& terrain, PolygonPoint point, int32_t height) {
    int32_t c = 0;
    int32_t r = 0;
    if (!startCell(terrain, point, c, r)) {
        return false;
    }
    // Only the lower-left sample of the cell decides, exactly as at the start of trace, so a point
    // that passes here is not turned away there.
    const Grid grid{terrain, terrain.width, terrain.height, height};
    return grid.wet(c, r);
}

// Walks from cell to cell along the line between wet and dry samples. Water at 10 over a single
// sample of byte 0 at column 2, row 2, among samples of byte 32 and with no border, gives (15,
// 20), (20, 24), (24, 20), (20, 15) and (15, 20) again. That repeated point gives adjustSpacing
// the closing leg to work on.
std::vector<MapPolygonPoint> WaterTracer::trace(const MapTerrain& terrain, PolygonPoint point, int32_t height) {
    std::vector<MapPolygonPoint> points;
    int32_t c = 0;
    int32_t r = 0;
    if (!startCell(terrain, point, c, r)) {
        return points;
    }
    const Grid g{terrain, terrain.width, terrain.height, height};
    if (!g.wet(c, r)) {
        return points;
    }
    const int32_t w = g.w;
    const int32_t n = g.n;
    const int64_t shift = 10LL * terrain.border;
    int32_t start = 0;
    // Heading north needs a dry sample at the cell's lower left, so the nearest one to the west
    // becomes the start. If the water reaches column 0 there is none, and the first step turns
    // into an edge run.
    for (int32_t cc = c - 1; cc >= 0; --cc) {
        if (g.dry(cc, r)) {
            start = cc;
            break;
        }
    }
    c = start;
    Heading heading = north;
    // The walk counts grid units, ten to a cell, from the corner of the bordered grid; the shift
    // turns them into world units. Column 5 with a border of 3 becomes x = 20.
    auto emit = [&](int64_t x, int64_t y) {
        points.push_back(MapPolygonPoint{static_cast<int32_t>(x - shift), static_cast<int32_t>(y - shift), height});
    };
    bool remembered = false;
    int32_t homeC = 0;
    int32_t homeR = 0;
    Heading homeHeading = north;

    for (int step = 0; step < kMaxSteps; ++step) {
        // Position alone is not enough to close the outline, since a narrow strip of water can be
        // passed in both directions; the heading must match too. The count of three is needed
        // because the walk still stands at its home right after the first step that gave points,
        // and a step gives two at most.
        if (remembered && points.size() >= 3 && c == homeC && r == homeR && heading == homeHeading) {
            break;
        }
        const std::size_t before = points.size();
        // Where the sample that should be dry is wet, the water reaches the
        // grid's edge: run along it.
        bool edgeRun = false;
        switch (heading) {
            case north:
                if (g.wet(c, r)) {
                    edgeRun = true;
                    // Follows the wet column up to the last cell whose upper sample is dry or is
                    // the last row, then turns east. That dry sample is then on the left again, as
                    // an ordinary step needs.
                    int32_t row = n - 2;
                    for (int32_t rr = r + 1; rr <= n - 2; ++rr) {
                        if (g.scanDry(c, rr)) {
                            row = rr - 1;
                            break;
                        }
                    }
                    // Still wet at the far end means the water fills the corner of the map, so the
                    // corner itself becomes a point: with 5 rows and column 0 wet to the top, row
                    // is 3 and the point is (0, 40) in grid units.
                    if (!g.scanDry(c, row + 1)) {
                        emit(10LL * c, 10LL * (row + 1));
                    }
                    r = row;
                    heading = east;
                }
                break;
            case east:
                if (g.wet(c, r + 1)) {
                    edgeRun = true;
                    int32_t column = w - 2;
                    for (int32_t cc = c + 1; cc <= w - 2; ++cc) {
                        if (g.scanDry(cc, r + 1)) {
                            column = cc - 1;
                            break;
                        }
                    }
                    if (!g.scanDry(column + 1, r + 1)) {
                        emit(10LL * (column + 1), 10LL * (r + 1));
                    }
                    c = column;
                    heading = south;
                }
                break;
            case south:
                if (g.wet(c + 1, r + 1)) {
                    edgeRun = true;
                    // Running toward lower rows, the dry sample found becomes the lower corner of
                    // the next cell, so its own row is kept, where the runs north and east keep
                    // the one before it.
                    int32_t row = 0;
                    for (int32_t rr = r; rr >= 1; --rr) {
                        if (g.scanDry(c + 1, rr)) {
                            row = rr;
                            break;
                        }
                    }
                    if (!g.scanDry(c, row)) {
                        emit(10LL * (c + 1), 10LL * row);
                    }
                    r = row;
                    heading = west;
                }
                break;
            case west:
                if (g.wet(c + 1, r)) {
                    edgeRun = true;
                    int32_t column = 0;
                    for (int32_t cc = c; cc >= 1; --cc) {
                        if (g.scanDry(cc, r)) {
                            column = cc;
                            break;
                        }
                    }
                    if (!g.scanDry(column, r)) {
                        emit(10LL * column, 10LL * r);
                    }
                    c = column;
                    heading = north;
                }
                break;
        }
        if (!edgeRun) {
            int64_t px = 0;
            int64_t py = 0;
            // The two far corners of the cell as seen when facing the heading. The near pair is
            // known already: dry on the left, wet on the right, with the emitted point between
            // them.
            int32_t leftC = 0, leftR = 0, rightC = 0, rightR = 0;
            switch (heading) {
                case north:
                    px = g.crossing(c, c, r, c + 1, r);
                    py = 10LL * r;
                    leftC = c, leftR = r + 1, rightC = c + 1, rightR = r + 1;
                    break;
                case east:
                    px = 10LL * c;
                    py = g.crossing(r, c, r, c, r + 1);
                    leftC = c + 1, leftR = r + 1, rightC = c + 1, rightR = r;
                    break;
                case south:
                    px = g.crossing(c, c, r + 1, c + 1, r + 1);
                    py = 10LL * r + 10;
                    leftC = c + 1, leftR = r, rightC = c, rightR = r;
                    break;
                case west:
                    px = 10LL * c + 10;
                    py = g.crossing(r, c + 1, r, c + 1, r + 1);
                    leftC = c, leftR = r, rightC = c, rightR = r + 1;
                    break;
            }
            emit(px, py);
            enum Move { right, straight, left } move = right;
            // The line leaves the cell between a wet and a dry corner. Testing the right corner
            // first settles the case of two wet samples that touch only diagonally: the walk turns
            // right round its own one, and the two waters stay apart.
            if (g.dry(rightC, rightR)) {
                move = right;
            } else if (g.dry(leftC, leftR)) {
                move = straight;
            } else {
                move = left;
            }
            if (move == left) {
                // Both far corners are wet here, and a left turn would step off the grid. Going
                // straight instead brings the walk to a cell whose left-hand sample is wet, which
                // the next step takes as the start of an edge run.
                if ((heading == north && c == 0) || (heading == south && c == w - 2) ||
                    (heading == west && r == 0)) {
                    move = straight;
                }
            }
            if (move == straight) {
                // At the grid's edge the step ends on the map's edge line and turns.
                bool atEdge = false;
                switch (heading) {
                    case north:
                        atEdge = r == n - 2;
                        if (atEdge) emit(px, 10LL * r + 10);
                        break;
                    case east:
                        atEdge = c == w - 2;
                        if (atEdge) emit(10LL * c + 10, py);
                        break;
                    case south:
                        atEdge = r == 0;
                        if (atEdge) emit(px, 10LL * r);
                        break;
                    case west:
                        atEdge = c == 0;
                        if (atEdge) emit(10LL * c, py);
                        break;
                }
                // The right turn leaves the water's wet corner on the left-hand side of the next
                // cell, so the following step runs along the map's edge.
                if (atEdge) {
                    move = right;
                }
            }
            switch (move) {
                case straight:
                    if (heading == north) ++r;
                    else if (heading == east) ++c;
                    else if (heading == south) --r;
                    else --c;
                    break;
                case right:
                    if (heading == north) ++c, heading = east;
                    else if (heading == east) --r, heading = south;
                    else if (heading == south) --c, heading = west;
                    else ++r, heading = north;
                    break;
                case left:
                    if (heading == north) --c, heading = west;
                    else if (heading == east) ++r, heading = north;
                    else if (heading == south) ++c, heading = east;
                    else --r, heading = south;
                    break;
            }
        }
        // The home is the state after the first step that gave a point, not the starting cell: a
        // start on a wet edge column may lie in the middle of an edge run and never be stood on
        // again.
        if (!remembered && before == 0 && !points.empty()) {
            remembered = true;
            homeC = c;
            homeR = r;
            homeHeading = heading;
        }
        // A walk pushed off the grid has nothing left to follow.
        if (c < -1 || r < -1 || c > w || r > n) {
            break;
        }
    }
    return points;
}

// Lays points at even distances along the outline, measured through its corners, and rounds them
// toward zero to whole units. The first point is always kept; an ordinary corner is dropped unless
// a step happens to fall on it.
std::vector<MapPolygonPoint> WaterTracer::adjustSpacing(const std::vector<MapPolygonPoint>& points, float spacing) {
    std::vector<MapPolygonPoint> out;
    if (points.empty()) {
        return out;
    }
    const float s = spacing;
    out.push_back(points.front());
    // The distance still to go before the next point is laid, carried over from leg to leg.
    float due = s;
    bool movable = true;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const MapPolygonPoint& p = points[i];
        const MapPolygonPoint& q = points[i + 1];
        const float dx = static_cast<float>(q.x) - static_cast<float>(p.x);
        const float dy = static_cast<float>(q.y) - static_cast<float>(p.y);
        const float length = std::sqrt(dx * dx + dy * dy);
        // A long leg, such as a run along the map's edge, keeps both its ends exactly and gets
        // nothing between them, and the count starts afresh at its far end. With a spacing of 20,
        // a leg of 50 is one and a leg of 40 is not.
        if (length > 40 && length > 2 * s) {
            if (movable) {
                out.back() = p;
            } else {
                out.push_back(p);
            }
            out.push_back(q);
            movable = true;
            // With a positive spacing, due stays above zero, so a leg of no length fails this test
            // and is never divided by.
            due = s;
        } else if (due <= length) {
            const float f = due / length;
            MapPolygonPoint x{static_cast<int32_t>(std::trunc(static_cast<float>(p.x) + f * dx)),
                              static_cast<int32_t>(std::trunc(static_cast<float>(p.y) + f * dy)), p.z};
            out.push_back(x);
            float rem = length - due;
            while (rem >= s) {
                const float g = s / rem;
                const MapPolygonPoint next{
                    static_cast<int32_t>(std::trunc(static_cast<float>(x.x) + g * (static_cast<float>(q.x) - x.x))),
                    static_cast<int32_t>(std::trunc(static_cast<float>(x.y) + g * (static_cast<float>(q.y) - x.y))),
                    p.z};
                out.push_back(next);
                x = next;
                rem -= s;
            }
            // A point laid less than 5 units before the end of its leg may be moved onto the
            // corner if a long leg starts there, rather than have a second point right beside it.
            movable = rem < 5;
            // The part of the leg left over counts toward the next point: with a spacing of 20, a
            // leg of 30 gets a point at 20, and the next one is due 10 units into the following
            // leg.
            due = s - rem;
        } else {
            due -= length;
        }
    }
    return out;
}

std::vector<MapPolygonPoint> WaterTracer::fill(const MapTerrain& terrain, PolygonPoint point, int32_t height,
                                               float spacing) {
    std::vector<MapPolygonPoint> points = trace(terrain, point, height);
    // Spacing can leave fewer than three points. The pond in the example at trace is about 26
    // units round, so a spacing of 20 keeps only two, and the editor refuses it.
    if (points.size() >= 3) {
        return adjustSpacing(points, spacing);
    }
    return points;
}

// --- locator ------------------------------------------------------------

bool WaterLocator::pointInTrigger(const MapPolygon& polygon, int32_t x, int32_t y) {
    // Counts the edges crossed to the right of the point; an odd number means inside. Points on
    // the border fall to one side by rule: a square from 0 to 10 holds (10, 5) and (5, 10) but not
    // (0, 5) or (5, 0).
    const auto& pts = polygon.points;
    if (pts.empty()) {
        return false;
    }
    int32_t minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const MapPolygonPoint& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (x < minX || x > maxX || y < minY || y > maxY) {
        return false;
    }
    bool inside = false;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const MapPolygonPoint& a = pts[i];
        const MapPolygonPoint& b = pts[(i + 1) % pts.size()];
        // An end exactly at y counts as above it, so a corner shared by two edges is not counted
        // twice as the line passes through. Level edges are skipped, which also keeps the division
        // below from meeting zero.
        if (a.y == b.y || ((a.y >= y) == (b.y >= y))) {
            continue;
        }
        if (a.x >= x || b.x >= x) {
            // The product wraps as the game's 32-bit arithmetic does.
            const auto product = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(b.x) - a.x) *
                                                      static_cast<uint32_t>(static_cast<int64_t>(y) - a.y));
            const float xc = static_cast<float>(product) / static_cast<float>(static_cast<int64_t>(b.y) - a.y) + static_cast<float>(a.x);
            if (static_cast<float>(x) <= xc) {
                inside = !inside;
            }
        }
    }
    return inside;
}

float WaterLocator::waterHeight(const MapPolygon& polygon) {
    return polygon.points.empty() ? 0.0f : static_cast<float>(polygon.points.front().z);
}

// Where water areas overlap the highest wins, and of equal heights the later in the list. The
// search starts from height 0, so water below 0 is never found. Rivers count as well, by the
// height of their first point.
const MapPolygon* WaterLocator::waterAt(const std::vector<MapPolygon>& polygons, float x, float y) {
    const int32_t wx = roundWhole(x);
    const int32_t wy = roundWhole(y);
    const MapPolygon* best = nullptr;
    float bestHeight = 0;
    for (const MapPolygon& polygon : polygons) {
        if (!polygon.water || polygon.points.empty() || !pointInTrigger(polygon, wx, wy)) {
            continue;
        }
        const float height = waterHeight(polygon);
        if (height >= bestHeight) {
            best = &polygon;
            bestHeight = height;
        }
    }
    return best;
}

// --- editor -------------------------------------------------------------

int32_t WaterEditor::wholeHeight(float height) { return roundWhole(height); }

PolygonTriggerOutcome WaterEditor::run(const WaterCommand& command, MapDocument& document,
                                       PolygonTriggerState& state) const {
    if (const auto* area = std::get_if<SetWaterArea>(&command)) {
        return apply(*area, document, state);
    }
    if (const auto* fillRecord = std::get_if<FillWaterArea>(&command)) {
        return apply(*fillRecord, document, state);
    }
    if (const auto* height = std::get_if<SetWaterHeight>(&command)) {
        return apply(*height, document, state);
    }
    // A command of another kind gives the default outcome: nothing changed, no note.
    return {};
}

// Gives the refusal for a place off the map without touching the document. A height command names
// no place, so its note is empty, which callers read as no objection.
std::string WaterEditor::offTheMap(const WaterCommand& command, const MapDocument& document) const {
    if (const auto* area = std::get_if<SetWaterArea>(&command)) {
        return offTheMapNote(document.file.terrain, area->outline);
    }
    if (const auto* fillRecord = std::get_if<FillWaterArea>(&command)) {
        return offTheMapNote(document.file.terrain, fillRecord->point.x, fillRecord->point.y);
    }
    return {};
}

PolygonTriggerOutcome WaterEditor::apply(const SetWaterArea& record, MapDocument& document,
                                         PolygonTriggerState& state) const {
    // The outline is checked as it was given, before rounding; whether it has enough points is
    // left to place.
    if (std::string note = offTheMapNote(document.file.terrain, record.outline); !note.empty()) {
        return refuse(note);
    }
    const int32_t h = wholeHeight(record.height);
    std::vector<MapPolygonPoint> points;
    points.reserve(record.outline.size());
    for (const PolygonPoint& p : record.outline) {
        points.push_back(MapPolygonPoint{roundWhole(p.x), roundWhole(p.y), h});
    }
    return place(document, state, record.name, points, "Set the outline of");
}

PolygonTriggerOutcome WaterEditor::apply(const FillWaterArea& record, MapDocument& document,
                                         PolygonTriggerState& state) const {
    return fill(document, state, record.name, wholeHeight(record.height), record.point, record.spacing);
}

PolygonTriggerOutcome WaterEditor::apply(const SetWaterHeight& record, MapDocument& document,
                                         PolygonTriggerState& state) const {
    const MapPolygon* found = polygonNamed(document, record.name);
    if (found == nullptr || !found->water) {
        return refuse("This map has no water area " + waterQuoted(record.name));
    }
    if (found->river) {
        return refuse(riverRefusal(record.name));
    }
    const int32_t h = wholeHeight(record.height);
    MapPolygon changed = *found;
    for (MapPolygonPoint& p : changed.points) {
        p.z = h;
    }
    // The id is copied before the edit, so `found` is not needed once setPolygon may have changed
    // the list behind it.
    const int32_t id = found->id;
    if (!document.setPolygon(id, std::move(changed))) {
        return PolygonTriggerOutcome{false,
                                     "Water area " + waterQuoted(record.name) + " is at height " +
                                         std::to_string(h) + " already",
                                     false};
    }
    state.selected = id;
    state.point = -1;
    return PolygonTriggerOutcome{
        true, "Water area " + waterQuoted(record.name) + " is at height " + std::to_string(h) + " now", false};
}

// The empty name makes place choose a free one, so a fill with the tool makes a new area.
PolygonTriggerOutcome WaterEditor::fillAt(MapDocument& document, PolygonTriggerState& state,
                                          const WaterToolState& toolState, PolygonPoint point) const {
    return fill(document, state, std::string(), toolState.height, point, 20);
}

PolygonTriggerOutcome WaterEditor::fill(MapDocument& document, PolygonTriggerState& state, const std::string& name,
                                        int32_t height, PolygonPoint point, float spacing) const {
    const MapTerrain& terrain = document.file.terrain;
    const double x = point.x;
    const double y = point.y;
    if (std::string note = offTheMapNote(terrain, point.x, point.y); !note.empty()) {
        return refuse(note);
    }
    // Asked before tracing so that the note can say why: on dry ground trace would only return an
    // empty list, which reads like a trace that found nothing.
    if (!WaterTracer::wetAt(terrain, point, height)) {
        return refuse("The ground at " + waterUnits(x) + ", " + waterUnits(y) + " is above the water height " +
                      std::to_string(height) +
                      ": a water fill starts where the ground is under the water, and traces where the water meets "
                      "it");
    }
    const std::vector<MapPolygonPoint> points = WaterTracer::fill(terrain, point, height, spacing);
    if (points.size() < 3) {
        return refuse("The trace found no water area there (fewer than three points)");
    }
    return place(document, state, name, points, "Traced the outline of");
}

// Common end of a given outline and a traced one. The name decides what happens: a water area of
// that name gets the new points, an unused name makes a new area, and a name held by anything
// else, or by a river, is refused.
PolygonTriggerOutcome WaterEditor::place(MapDocument& document, PolygonTriggerState& state, const std::string& name,
                                         const std::vector<MapPolygonPoint>& points, std::string_view verb) const {
    if (points.size() < 3) {
        return refuse(std::string(kTooFew));
    }
    // Callers give every point the same height, so the first one speaks for all in the note.
    const int32_t h = points.front().z;
    std::string chosen = name;
    if (chosen.empty()) {
        // Counts up from a copy of the next id until a name is free: if Water Area 7 is taken, 8
        // is tried. The number in the name can therefore differ from the id the polygon gets.
        int64_t n = document.nextPolygonId;
        do {
            chosen = "Water Area " + std::to_string(n);
            ++n;
        } while (PolygonTriggerEditor().nameTaken(document, chosen, PolygonTriggerEditor::kNoId));
    }
    const MapPolygon* found = polygonNamed(document, chosen);
    if (found != nullptr) {
        if (!found->water) {
            return refuse("The polygon trigger " + waterQuoted(chosen) +
                          " is an area, not a water area (it has no water flag): choose another name, the game finds "
                          "a polygon trigger by its name");
        }
        if (found->river) {
            return refuse(riverRefusal(chosen));
        }
        // The copy keeps the area's id, name and other settings and changes only its points. As
        // these carry the height, drawing an area again also sets its water level.
        MapPolygon changed = *found;
        changed.points = points;
        const int32_t id = found->id;
        if (!document.setPolygon(id, std::move(changed))) {
            return PolygonTriggerOutcome{false, "Water area " + waterQuoted(chosen) + " is like that already", false};
        }
        // The selection moves only after the document has taken the change; the refusals and the
        // unchanged case return before this.
        state.selected = id;
        state.point = -1;
        const MapPolygon* now = document.findPolygon(id);
        return PolygonTriggerOutcome{
            true, std::string(verb) + " water area " + waterDescribe(*now) + " at height " + std::to_string(h), false};
    }
    // No polygon has the name at this point, so a name still taken belongs to something else on
    // the map.
    if (PolygonTriggerEditor().nameTaken(document, chosen, PolygonTriggerEditor::kNoId)) {
        return refuse("The name " + waterQuoted(chosen) +
                      " is in use: a waypoint has it (the game finds a polygon trigger by its name)");
    }
    MapPolygon polygon;
    polygon.name = chosen;
    polygon.water = true;
    polygon.river = false;
    polygon.riverStart = 0;
    polygon.points = points;
    const int32_t id = document.addPolygon(std::move(polygon));
    state.selected = id;
    state.point = -1;
    const MapPolygon* added = document.findPolygon(id);
    return PolygonTriggerOutcome{true, "Made water area " + waterDescribe(*added) + " at height " + std::to_string(h),
                                 false};
}

}  // namespace qor_editor
