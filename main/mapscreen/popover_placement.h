#pragma once

// Where every popover of the app opens: beside its anchor, never past an edge
// of the screen's free area, so its last rows and its right end stay in reach.

#include <QRect>
#include <QSize>

class QWidget;

namespace qor_app {

enum class PopoverSide { below, above };
enum class PopoverAlign { leading, centre };

// The popover's rectangle, in the screen coordinates of `anchor` and `free`
// (the screen's available geometry): on the preferred side of the anchor,
// `gap` away, when it fits whole there; else on the other side when it fits
// there; else on the side with more room, moved to stay whole. Sideways it
// starts at the anchor's left edge or is centred on it, then is shifted to
// stay whole. A popover larger than `free` is cut to it, from its top left.
QRect popoverGeometry(const QRect& anchor, QSize size, const QRect& free, PopoverSide preferred,
                      PopoverAlign align, int gap = 0);

// Sizes the popover to its content and moves it to popoverGeometry() of the
// anchor's screen. Call before showing it.
void placePopover(QWidget* popover, const QWidget* anchor, PopoverSide preferred, PopoverAlign align,
                  int gap = 0);
// The same beside a rectangle on the screen (a row drawn in a list).
void placePopover(QWidget* popover, const QRect& anchorOnScreen, PopoverSide preferred, PopoverAlign align,
                  int gap = 0);

}  // namespace qor_app
