/*
 * Measures one control's rectangle against the visible column, its required width and the other
 * rectangles, stopping at the first overlap.
 */
#include "main/checks/bar_layout.h"

#include <algorithm>

namespace qor_app::checks {

namespace {

bool overlap(const QRectF& a, const QRectF& b, double slack) {
    // The shared extent on one axis, negative when the two lie apart. Spans 0 to 10 and 10 to 20
    // share 0, which is not above a slack of 0.5.
    const double across = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double down = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return across > slack && down > slack;
}

}  // namespace

ShownWhole judgeShownWhole(const std::vector<BarControl>& controls, std::size_t self, const QRectF& visible,
                           double required, double slack) {
    ShownWhole judged;
    // An index outside the list leaves both flags false, so ok() fails.
    if (self >= controls.size()) {
        return judged;
    }
    const QRectF& r = controls[self].rect;
    judged.inside = r.left() >= visible.left() - slack && r.right() <= visible.right() + slack;
    judged.wideEnough = r.width() >= required - slack;
    for (std::size_t other = 0; other < controls.size(); ++other) {
        if (other != self && overlap(r, controls[other].rect, slack)) {
            judged.coveredBy = other;
            break;
        }
    }
    return judged;
}

}  // namespace qor_app::checks
