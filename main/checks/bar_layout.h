#pragma once

// Whether a control of the placement bar is shown whole: inside the part of
// the map column the window shows, as wide as it must be, and covered by no
// other control of the bar. Extents alone pass a tool picker laid over Undo
// and Redo; the overlap test is what fails it. Plain rectangles, no widgets.

#include <QRectF>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qor_app::checks {

struct BarControl {
    std::string name;
    QRectF rect;
};

struct ShownWhole {
    bool inside = false;      // within the visible map column, both edges
    bool wideEnough = false;  // at least the width it needs
    // The first other control that overlaps it, by its index in the list.
    std::optional<std::size_t> coveredBy;

    bool ok() const { return inside && wideEnough && !coveredBy; }
};

// Judges controls[self] against the visible column and every other control of
// the list. Edges and widths allow `slack` points; two rectangles overlap when
// they share more than `slack` points both across and down, so neighbours that
// touch (the segments of one picker) do not.
ShownWhole judgeShownWhole(const std::vector<BarControl>& controls, std::size_t self, const QRectF& visible,
                           double required, double slack = 0.5);

}  // namespace qor_app::checks
