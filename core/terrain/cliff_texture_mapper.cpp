/*
 * Gives steep cells of one texture class their own texture corners, so that the texture follows
 * the slope and joins up from cell to cell. The walk starts at one cell and spreads over steep
 * neighbours; each takes corners from its own heights, then pulls them to the neighbours already
 * done, then fits them into the texture's width. Level cells met on the way wait until the steep
 * ones are finished and are fitted between them. At the end all heights in the texture are shifted
 * together. A shared visited map tells which cells hold corners from this walk, so a cell must be
 * written before it is marked.
 */
#include "core/terrain/cliff_texture_mapper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <stdexcept>

#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_painter.h"

namespace qor_editor {

namespace {

// A quarter of a cell's 1/64, or 8 pixels: u values closer than this count as the same place.
constexpr float matchTolerance = 1.0f / 256.0f;
// Three cells wide. A u beyond it may match an exact 0, because the left and right edges of a
// repeating texture are the same column.
constexpr float zeroMatchFloor = 0.046875f;
constexpr float tilingEpsilon = 1.5625e-4f;
// Half a cell: corners this near an edge of the texture are snapped onto it.
constexpr float tilingSnap = 1.0f / 128.0f;
constexpr float tripleSpread = 0.00625f;
constexpr int32_t steepSteps = 12;

// Side neighbours in the order every walk takes them, each with the two
// corners of this cell it shares and the matching corners of the neighbour.
struct Side {
    int32_t dx;
    int32_t dy;
    int32_t mine[2];
    int32_t theirs[2];
};
constexpr Side sides[4] = {
    {-1, 0, {0, 3}, {1, 2}},
    {0, -1, {0, 1}, {3, 2}},
    {0, 1, {3, 2}, {0, 1}},
    {1, 0, {1, 2}, {0, 3}},
};

// Stops a negative index from turning into a huge unsigned one; the upper end is left to the
// containers' own at().
size_t at(int64_t cell) {
    if (cell < 0) {
        throw std::out_of_range("cliff cell");
    }
    return static_cast<size_t>(cell);
}

// Places each corner not yet set from a set neighbouring corner, keeping the
// edge of `shape` between them.
void completeFromShape(CliffCorners& result, const CliffCorners& shape, std::array<bool, 4>& fixed) {
    // A corner can only be placed next to one already set, so filling may need more than one
    // round. With only corner 2 set, the first round places 1 and 3 and the second places 0. With
    // none set nothing is placed.
    for (int round = 0; round < 3; ++round) {
        for (int32_t i = 0; i < 4; ++i) {
            if (fixed[static_cast<size_t>(i)]) {
                continue;
            }
            for (int32_t j : {(i + 3) % 4, (i + 1) % 4}) {
                if (fixed[static_cast<size_t>(j)]) {
                    const auto si = static_cast<size_t>(i);
                    const auto sj = static_cast<size_t>(j);
                    result.uv[si].u = result.uv[sj].u + (shape.uv[si].u - shape.uv[sj].u);
                    result.uv[si].v = result.uv[sj].v + (shape.uv[si].v - shape.uv[sj].v);
                    fixed[si] = true;
                    break;
                }
            }
        }
    }
}

float spreadU(const CliffCorners& c) {
    float lo = c.uv[0].u;
    float hi = c.uv[0].u;
    for (const CliffUv& p : c.uv) {
        lo = std::min(lo, p.u);
        hi = std::max(hi, p.u);
    }
    return hi - lo;
}

}  // namespace

CliffTextureMapper::CliffTextureMapper(MapTerrain& terrain, TexturePainter& painter)
    : terrain_(terrain), painter_(painter) {}

// Also used as the index of a height sample, because cells and samples share the same row width.
// The product is taken in 64 bits so that it can't overflow.
int64_t CliffTextureMapper::cellOf(int32_t x, int32_t y) const {
    return int64_t{y} * terrain_.width + x;
}

// The last column and row hold samples but no full cell, as a cell needs the samples at x + 1 and
// y + 1.
bool CliffTextureMapper::onCells(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < terrain_.width - 1 && y < terrain_.height - 1;
}

int32_t CliffTextureMapper::height(int32_t x, int32_t y) const {
    return terrain_.heights.at(at(cellOf(x, y)));
}

// Only the four edges are compared, not the diagonals, and the limit is exclusive: an edge of 12
// steps is still level, 13 is steep. The cell must pass onCells first, or a corner is read from
// the wrong row or past the end.
bool CliffTextureMapper::steep(int32_t x, int32_t y) const {
    const int32_t h0 = height(x, y);
    const int32_t h1 = height(x + 1, y);
    const int32_t h2 = height(x + 1, y + 1);
    const int32_t h3 = height(x, y + 1);
    const int32_t most =
        std::max({std::abs(h3 - h0), std::abs(h2 - h3), std::abs(h0 - h1), std::abs(h1 - h2)});
    return most > steepSteps;
}

// Index 0 means the cell has no stretched corners, which is also the answer off the map. Reading
// the index as unsigned 16 bits keeps 40000 from turning negative.
int32_t CliffTextureMapper::cliffIndexAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= terrain_.width || y >= terrain_.height) {
        return 0;
    }
    return static_cast<uint16_t>(terrain_.cliffInfoIndexes.at(at(cellOf(x, y))));
}

CliffCorners CliffTextureMapper::cornersOf(int32_t index) const {
    const MapCliffInfo& info = terrain_.cliffInfos.at(static_cast<size_t>(index));
    CliffCorners c;
    c.tile = info.tileIndex;
    c.uv = {CliffUv{info.u0, info.v0}, CliffUv{info.u1, info.v1}, CliffUv{info.u2, info.v2},
            CliffUv{info.u3, info.v3}};
    c.diagonalTurned = info.diagonalFlip != 0;
    c.mismatched = info.extraFlag != 0;
    return c;
}

int32_t CliffTextureMapper::addCliffInfo(const CliffCorners& corners) {
    auto& infos = terrain_.cliffInfos;
    // Entry 0 is a filler, since index 0 stands for no stretching; the first real entry is
    // therefore 1.
    if (infos.empty()) {
        infos.emplace_back();
    }
    // A full list is remembered in the flag rather than thrown, and the 0 returned leaves the
    // caller's cell unstretched.
    if (infos.size() >= static_cast<size_t>(maxCliffInfos)) {
        cliffInfosFull_ = true;
        return 0;
    }
    MapCliffInfo info;
    info.tileIndex = corners.tile;
    info.u0 = corners.uv[0].u;
    info.v0 = corners.uv[0].v;
    info.u1 = corners.uv[1].u;
    info.v1 = corners.uv[1].v;
    info.u2 = corners.uv[2].u;
    info.v2 = corners.uv[2].v;
    info.u3 = corners.uv[3].u;
    info.v3 = corners.uv[3].v;
    info.diagonalFlip = corners.diagonalTurned ? 1 : 0;
    info.extraFlag = corners.mismatched ? 1 : 0;
    // Always a new entry, even when an equal one exists: adjust later shifts entries in place and
    // relies on no two cells of its walk sharing one.
    infos.push_back(info);
    return static_cast<int32_t>(infos.size() - 1);
}

// The test against 0 is exact, which works because adjustForTiling snaps corners near the edge to
// exactly 0. So 0 matches 0.0625 across the seam, but 0 and 0.02 do not match.
bool CliffTextureMapper::usMatch(float a, float b) {
    return std::fabs(a - b) < matchTolerance || (a == 0 && b > zeroMatchFloor) ||
           (b == 0 && a > zeroMatchFloor);
}

// Corner 0 is the origin at u = g, and v is minus the height above it over 1024, while u moves by
// at most about a cell along the slope's cross direction. Heights 0, 0, 20, 20 take the second
// branch: M = 20 and N = 0 give wx = 1, wy = 0 and z = 0, so corners 1 and 2 lie at g + 1/64,
// corner 3 at g, and corners 2 and 3 at v = -20/1024.
CliffCorners CliffTextureMapper::stretchedCorners(int32_t x, int32_t y, float g) const {
    const int32_t h0 = height(x, y);
    const int32_t h1 = height(x + 1, y);
    const int32_t h2 = height(x + 1, y + 1);
    const int32_t h3 = height(x, y + 1);
    int32_t I = h1 - h0;
    int32_t G = h2 - h0;
    int32_t J = h3 - h0;
    auto awayFromZero = [](int32_t value, int32_t by) { return value >= 0 ? value + by : value - by; };
    // A zero vector is passed through as it is, since level corners would otherwise divide by
    // zero.
    auto normalise = [](float a, float b, float& ox, float& oy) {
        const float length = std::sqrt(a * a + b * b);
        if (length == 0) {
            ox = a;
            oy = b;
        } else {
            ox = a / length;
            oy = b / length;
        }
    };
    auto ratio = [](float s, float o) {
        const float length = std::sqrt(s * s + o * o);
        return length == 0 ? 0.0f : o / length;
    };
    CliffCorners c;
    int32_t M = 0;
    int32_t N = 0;
    int32_t S = 0;
    int32_t O = 0;
    float wx = 0;
    float wy = 0;
    // The cell is split along the diagonal with the smaller height difference; on a tie the second
    // branch takes corners 1 and 3.
    if (std::abs(G) < std::abs(h3 - h1)) {
        // M and N hold the direction of the triangle 0, 1, 2, S and O that of 0, 2, 3. A level
        // triangle has no direction and borrows the other's. Both can't be level here, as the two
        // diagonals would then be equal.
        if (h0 == h1 && h1 == h2) {
            M = J;
            N = h3 - h2;
        } else {
            M = h2 - h1;
            N = h0 - h1;
        }
        if (h3 == h0 && h2 == h3) {
            S = M;
            O = N;
        } else {
            S = J;
            O = h3 - h2;
        }
        if (std::abs(I) < 11 && std::abs(h1 - h2) < 11) {
            const int32_t m = std::min(11 - std::abs(I), 11 - std::abs(h1 - h2));
            I = h1 < h3 ? I - m : I + m;
        }
        if (std::abs(J) < 11 && std::abs(h3 - h2) < 11) {
            J = awayFromZero(J, std::min(11 - std::abs(J), 11 - std::abs(h3 - h2)));
        }
        normalise(static_cast<float>(M), static_cast<float>(N), wx, wy);
        const float z = ratio(static_cast<float>(S), static_cast<float>(O));
        c.uv[0] = {g, 0};
        c.uv[1] = {g + wx / 64, static_cast<float>(-I) / 1024};
        c.uv[2] = {g + (wx + wy) / 64, static_cast<float>(-G) / 1024};
        c.uv[3] = {g + z / 64, static_cast<float>(-J) / 1024};
        c.diagonalTurned = false;
    } else {
        if (h1 == h0 && h0 == h3) {
            M = h2 - h1;
            N = h3 - h2;
        } else {
            M = J;
            N = h0 - h1;
        }
        if (h1 == h2 && h2 == h3) {
            S = M;
            O = N;
        } else {
            S = h2 - h1;
            O = h3 - h2;
        }
        if (std::abs(h2 - h1) < 11 && std::abs(h2 - h3) < 11) {
            G = awayFromZero(G, std::min(11 - std::abs(h2 - h1), 11 - std::abs(h2 - h3)));
        }
        // Corner 0 is the origin and has no height offset to enlarge, so it gets a v of its own,
        // away from corner 2. With I = 4, J = 6 and G = 20 the lift is min(7, 5) = 5 and d =
        // 5/1024, as if the corner lay five steps lower.
        float d = 0;
        if (std::abs(I) < 11 && std::abs(J) < 11) {
            int32_t lift = std::min(11 - std::abs(I), 11 - std::abs(J));
            if (G >= 1) {
                lift = -lift;
            }
            d = static_cast<float>(-lift) / 1024;
        }
        normalise(static_cast<float>(M), static_cast<float>(N), wx, wy);
        const float z = ratio(static_cast<float>(S), static_cast<float>(O));
        c.uv[0] = {g, d};
        c.uv[1] = {g + wx / 64, static_cast<float>(-I) / 1024};
        c.uv[2] = {g + (wx + z) / 64, static_cast<float>(-G) / 1024};
        c.uv[3] = {g + wy / 64, static_cast<float>(-J) / 1024};
        c.diagonalTurned = true;
    }
    c.mismatched = false;
    return c;
}

// Moves the corners onto those of neighbours already done in this walk. The first pass trusts only
// neighbours that fit; the second takes in mismatched ones too and is skipped when the first has
// set all four corners. A neighbour that disagrees is not followed, but marks this cell as
// mismatched, which makes adjust put off the cells beyond it.
void CliffTextureMapper::updateForAdjacentCliffs(int32_t x, int32_t y, const std::vector<uint8_t>& visited,
                                                 CliffCorners& corners) {
    // Kept apart because result is overwritten corner by corner, while the free corners must keep
    // the edges the heights gave them.
    const CliffCorners shape = corners;
    CliffCorners result = corners;
    for (int pass = 0; pass < 2; ++pass) {
        std::array<bool, 4> fixed{};
        for (const Side& side : sides) {
            const int32_t nx = x + side.dx;
            const int32_t ny = y + side.dy;
            if (nx < 0 || ny < 0 || nx >= terrain_.width || ny >= terrain_.height) {
                continue;
            }
            if (visited.empty() || visited.at(at(cellOf(nx, ny))) == 0) {
                continue;
            }
            const int32_t index = cliffIndexAt(nx, ny);
            if (index == 0) {
                continue;
            }
            const CliffCorners other = cornersOf(index);
            if (pass == 0 && other.mismatched) {
                continue;
            }
            const auto a = static_cast<size_t>(side.mine[0]);
            const auto b = static_cast<size_t>(side.mine[1]);
            const CliffUv& oa = other.uv[static_cast<size_t>(side.theirs[0])];
            const CliffUv& ob = other.uv[static_cast<size_t>(side.theirs[1])];
            // The left side comes first in `sides`, so no corner is set yet and there is nothing
            // to compare with.
            if (side.dx == -1) {
                result.uv[a] = oa;
                result.uv[b] = ob;
                fixed[a] = fixed[b] = true;
            } else if (side.dx == 0) {
                // The corner shared with the left neighbour must agree.
                if (!fixed[a] || usMatch(result.uv[a].u, oa.u)) {
                    result.uv[a] = oa;
                    result.uv[b] = ob;
                    fixed[a] = fixed[b] = true;
                } else {
                    result.mismatched = true;
                }
            } else {
                // The right side comes last and shares one corner with the upper side and one with
                // the lower, so both have to agree. Only u is compared; a differing v is simply
                // taken over.
                if ((!fixed[a] || usMatch(result.uv[a].u, oa.u)) &&
                    (!fixed[b] || usMatch(result.uv[b].u, ob.u))) {
                    result.uv[a] = oa;
                    result.uv[b] = ob;
                    fixed[a] = fixed[b] = true;
                } else {
                    result.mismatched = true;
                }
            }
        }
        const auto count = std::count(fixed.begin(), fixed.end(), true);
        if (count == 0) {
            continue;
        }
        if (count == 4) {
            break;
        }
        completeFromShape(result, shape, fixed);
    }
    corners.uv = result.uv;
    corners.mismatched = result.mismatched;
}

// Moves the corners' u into 0..w, the width of the texture. The answer is true when whole-width
// shifts and snapping were enough, and false when the cell crossed an edge and had to be flattened
// against it or moved as a whole.
bool CliffTextureMapper::adjustForTiling(CliffCorners& corners, float w) {
    auto& uv = corners.uv;
    float mx = 0;
    float mn = 0;
    auto extremes = [&] {
        mx = uv[0].u;
        mn = uv[0].u;
        for (const CliffUv& p : uv) {
            mx = std::max(mx, p.u);
            mn = std::min(mn, p.u);
        }
    };
    auto shiftAll = [&](float by) {
        for (CliffUv& p : uv) {
            p.u += by;
        }
        extremes();
    };
    extremes();
    // Corners more than half a texture apart are taken to lie on two sides of the seam. With w =
    // 0.125, u values of 0.005 and 0.115 add up to less than w, so the small one grows to 0.13 and
    // the cell spans 0.015 instead of 0.11.
    if (mx - mn > w / 2) {
        const float mid = (mx + mn) / 2;
        const bool grow = mx + mn < w;
        for (CliffUv& p : uv) {
            if (grow && p.u < mid) {
                p.u += w;
            } else if (!grow && p.u > mid) {
                p.u -= w;
            }
        }
        extremes();
    }
    if (mn >= w - tilingEpsilon) {
        shiftAll(-w);
    }
    if (mx < tilingEpsilon) {
        shiftAll(w);
    }
    if (mx < w - tilingSnap && mn >= tilingSnap) {
        return true;
    }
    if (mx <= w + tilingEpsilon && mn >= -tilingEpsilon) {
        for (CliffUv& p : uv) {
            if (p.u < tilingSnap) {
                p.u = 0;
            } else if (p.u > w - tilingSnap) {
                p.u = w;
            }
        }
        return true;
    }
    // Turns a cell that crosses the right edge into one that crosses 0, so the steps below have
    // just that case to handle.
    if (mx > w + tilingEpsilon && mn < w - tilingEpsilon) {
        shiftAll(-w);
    }
    // m is how far the cell reaches left of 0. The larger part keeps its place and the smaller is
    // flattened onto the edge: from -0.005 to 0.01 the negative corners become 0, while from -0.01
    // to 0.005 the positive ones become 0 and everything moves up by w.
    const float m = -mn;
    const bool raise = mx > m;
    std::array<float, 4> before{};
    std::array<float, 4> candidates{};
    for (size_t i = 0; i < 4; ++i) {
        before[i] = uv[i].u;
        candidates[i] = raise ? std::max(uv[i].u, 0.0f) : std::min(uv[i].u, 0.0f) + w;
    }
    const float shift = raise ? m : -mx;
    for (size_t i = 0; i < 4; ++i) {
        uv[i].u = candidates[i];
    }
    // The two triangles of each way to split the cell. Flattening is accepted only if every one
    // keeps some width in u, since a triangle without it would show a single smeared column.
    constexpr int32_t triples[4][3] = {{0, 1, 3}, {1, 2, 3}, {0, 1, 2}, {0, 2, 3}};
    bool allSpread = true;
    for (const auto& triple : triples) {
        float lo = candidates[static_cast<size_t>(triple[0])];
        float hi = lo;
        for (int32_t k : triple) {
            lo = std::min(lo, candidates[static_cast<size_t>(k)]);
            hi = std::max(hi, candidates[static_cast<size_t>(k)]);
        }
        if (hi - lo < tripleSpread) {
            allSpread = false;
        }
    }
    if (allSpread) {
        return false;
    }
    // Moves the cell whole instead, keeping its shape: up by m when the larger part lay right of
    // 0, or down by mx and up by w when it lay left. It then no longer meets its neighbours, hence
    // the mismatched mark.
    for (size_t i = 0; i < 4; ++i) {
        uv[i].u = before[i] + shift + (mx < m ? w : 0.0f);
    }
    corners.mismatched = true;
    return false;
}

// Fits a level cell between stretched neighbours. With an empty `visited` it works on its own,
// going by texture class and leaving a cell stretched for another class alone; during a walk it
// goes by which cells are done.
void CliffTextureMapper::updateFlatCell(int32_t x, int32_t y, int32_t textureClass,
                                        const std::vector<uint8_t>& visited) {
    if (!onCells(x, y) || textureClass < 0 ||
        static_cast<size_t>(textureClass) >= terrain_.textureClasses.size() ||
        terrain_.cliffInfoIndexes.empty()) {
        return;
    }
    const int64_t cell = cellOf(x, y);
    if (visited.empty()) {
        const int32_t own = cliffIndexAt(x, y);
        if (own != 0 && painter_.textureClassOfTile(cornersOf(own).tile) != textureClass) {
            return;
        }
    } else if (visited.at(at(cell)) != 0) {
        return;
    }
    CliffCorners corners;
    std::array<bool, 4> given{};
    int32_t sidesGiven = 0;
    for (const Side& side : sides) {
        const int32_t nx = x + side.dx;
        const int32_t ny = y + side.dy;
        if (nx < 0 || ny < 0 || nx >= terrain_.width || ny >= terrain_.height) {
            continue;
        }
        const int32_t index = cliffIndexAt(nx, ny);
        if (index == 0) {
            continue;
        }
        const CliffCorners other = cornersOf(index);
        if (other.mismatched) {
            continue;
        }
        if (visited.empty() ? painter_.textureClassOfTile(other.tile) != textureClass
                            : visited.at(at(cellOf(nx, ny))) == 0) {
            continue;
        }
        ++sidesGiven;
        for (size_t k = 0; k < 2; ++k) {
            const auto mine = static_cast<size_t>(side.mine[k]);
            const CliffUv& theirs = other.uv[static_cast<size_t>(side.theirs[k])];
            if (!given[mine]) {
                corners.uv[mine] = theirs;
                given[mine] = true;
            }
            // A later side that disagrees on a shared corner does not move it.
        }
    }
    // Two sides are the fewest that settle all corners: opposite ones give four, adjacent ones
    // three, and the last follows from those. Left and upper sides give 0, 3 and 1, so corner 2
    // becomes 1 + 3 - 0. With fewer, the cell's index stays as it was.
    if (sidesGiven < 2) {
        return;
    }
    if (!(sidesGiven == 4 && spreadU(corners) >= tilingEpsilon)) {
        // Each missing corner closes the parallelogram of its three given ones.
        for (size_t i = 0; i < 4; ++i) {
            if (given[i]) {
                continue;
            }
            const size_t a = (i + 1) % 4;
            const size_t b = (i + 3) % 4;
            const size_t o = (i + 2) % 4;
            if (given[a] && given[b] && given[o]) {
                corners.uv[i].u = corners.uv[a].u + corners.uv[b].u - corners.uv[o].u;
                corners.uv[i].v = corners.uv[a].v + corners.uv[b].v - corners.uv[o].v;
                given[i] = true;
            }
        }
    }
    const MapTextureClass& c = terrain_.textureClasses[static_cast<size_t>(textureClass)];
    corners.tile = 4 * c.firstTile;
    corners.mismatched = false;
    adjustForTiling(corners, 64.0f * static_cast<float>(c.width) / 2048.0f);
    painter_.setCliffInfoIndex(cell, addCliffInfo(corners));
}

bool CliffTextureMapper::adjust(int32_t x, int32_t y) {
    const int32_t k = painter_.textureClass(x, y, true);
    if (x < 0 || y < 0 || k < 0 || x >= terrain_.width - 1 || y >= terrain_.height - 1) {
        return false;
    }
    const MapTextureClass& textureClass = terrain_.textureClasses.at(static_cast<size_t>(k));
    // The class's width in texture space: a width of 4 gives 256 / 2048 = 0.125. Cells start at
    // its middle, g, to leave room on both sides.
    const float f = 64.0f * static_cast<float>(textureClass.width) / 2048.0f;
    const float g = f / 2;
    std::vector<uint8_t> visited(static_cast<size_t>(terrain_.width) * static_cast<size_t>(terrain_.height),
                                 0);
    std::deque<ProcessNode> queue{ProcessNode{x, y, 0}};
    std::vector<ProcessNode> deferred;
    std::vector<ProcessNode> flat;
    float vMax = -1;
    float vMin = 1;
    int32_t steepCells = 0;

    // A cell counts if the class is its base texture or is blended over it, with blend index 0
    // meaning no blend. Visited is checked here again because several neighbours may queue the
    // same cell before its turn.
    auto belongs = [&](int32_t cx, int32_t cy) {
        const size_t cell = at(cellOf(cx, cy));
        if (visited.at(cell) != 0) {
            return false;
        }
        if (painter_.textureClass(cx, cy, true) == k) {
            return true;
        }
        const int32_t blend = static_cast<uint16_t>(terrain_.blendTileIndexes.at(cell));
        return blend != 0 && painter_.textureClassOfTile(
                                 terrain_.blendTiles.at(static_cast<size_t>(blend)).blendIndex) == k;
    };

    while (!queue.empty()) {
        const ProcessNode node = queue.front();
        queue.pop_front();
        if (queue.empty() && !deferred.empty()) {
            queue.push_back(deferred.back());
            deferred.pop_back();
        }
        if (!belongs(node.x, node.y)) {
            continue;
        }
        // Level cells don't spread the walk, so it ends at the foot and top of the cliff. They are
        // not marked yet and may be listed twice.
        if (!steep(node.x, node.y)) {
            flat.push_back(node);
            continue;
        }
        // The order matters: neighbours can pull u past the texture's edge, so the fit to its
        // width comes after them.
        CliffCorners corners = stretchedCorners(node.x, node.y, g);
        updateForAdjacentCliffs(node.x, node.y, visited, corners);
        adjustForTiling(corners, f);
        corners.tile = 4 * textureClass.firstTile;
        const int64_t cell = cellOf(node.x, node.y);
        painter_.setCliffInfoIndex(cell, addCliffInfo(corners));
        visited.at(at(cell)) = 1;
        ++steepCells;
        for (const CliffUv& p : corners.uv) {
            vMax = std::max(vMax, p.v);
            vMin = std::min(vMin, p.v);
        }
        struct Next {
            ProcessNode node;
            float length;
        };
        std::vector<Next> next;
        for (const Side& side : sides) {
            const int32_t nx = node.x + side.dx;
            const int32_t ny = node.y + side.dy;
            if (!onCells(nx, ny) || visited.at(at(cellOf(nx, ny))) != 0) {
                continue;
            }
            const CliffUv& a = corners.uv[static_cast<size_t>(side.mine[0])];
            const CliffUv& b = corners.uv[static_cast<size_t>(side.mine[1])];
            const float du = a.u - b.u;
            const float dv = a.v - b.v;
            next.push_back({ProcessNode{nx, ny, 0}, du * du + dv * dv});
        }
        // Longer shared edges first: they say most about the neighbour's slope.
        std::stable_sort(next.begin(), next.end(),
                         [](const Next& l, const Next& r) { return l.length > r.length; });
        // Neighbours of a mismatched cell wait until the queue runs out, so that cells reached
        // from well-fitting ones are placed first.
        for (const Next& n : next) {
            if (corners.mismatched) {
                deferred.push_back(n.node);
            } else {
                queue.push_back(n.node);
            }
        }
    }

    for (auto it = flat.rbegin(); it != flat.rend(); ++it) {
        const int64_t cell = cellOf(it->x, it->y);
        if (visited.at(at(cell)) != 0) {
            continue;
        }
        // Cleared first, because updateFlatCell writes nothing when too few sides are given and an
        // old index would stay. Marking the cell afterwards lets it serve as a neighbour for the
        // next level ones.
        painter_.setCliffInfoIndex(cell, 0);
        updateFlatCell(it->x, it->y, k, visited);
        visited[at(cell)] = 1;
    }

    if (steepCells > 0) {
        // Centre the cliff's height range on the middle of the texture.
        const float shift = -(f / 2) - (vMax + vMin) / 2;
        for (size_t cell = 0; cell < visited.size(); ++cell) {
            if (visited[cell] == 0) {
                continue;
            }
            const int32_t index = static_cast<uint16_t>(terrain_.cliffInfoIndexes.at(cell));
            if (index == 0) {
                continue;
            }
            MapCliffInfo& info = terrain_.cliffInfos.at(static_cast<size_t>(index));
            info.v0 += shift;
            info.v1 += shift;
            info.v2 += shift;
            info.v3 += shift;
        }
    }
    return true;
}

}  // namespace qor_editor
