/*
 * Works out a popover's rectangle with integer arithmetic, then applies it to the widget. Both
 * placePopover forms end in the one taking a rectangle, which finds the anchor's screen and hands
 * the numbers to popoverGeometry. Size is cut to the free area before a side is chosen, so the fit
 * tests use the final height.
 */
#include "main/mapscreen/popover_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qor_app {

namespace {

// Ends are exclusive here: QRect's right() and bottom() are one short.
int endX(const QRect& r) { return r.x() + r.width(); }
int endY(const QRect& r) { return r.y() + r.height(); }

// The low bound is applied last, so it wins when length exceeds the span. Start 950, length 200,
// bounds 0 to 1000 give 800.
int clampInto(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect popoverGeometry(const QRect& anchor, QSize size, const QRect& free, PopoverSide preferred,
                      PopoverAlign align, int gap) {
    const int width = std::min(size.width(), free.width());
    const int height = std::min(size.height(), free.height());
    const int belowY = endY(anchor) + gap;
    const int aboveY = anchor.y() - gap - height;
    const bool fitsBelow = belowY + height <= endY(free);
    const bool fitsAbove = aboveY >= free.y();
    bool below = preferred == PopoverSide::below;
    if (below ? !fitsBelow : !fitsAbove) {
        const bool otherFits = below ? fitsAbove : fitsBelow;
        // Neither whole: the side with more room, so the least of it is moved over the anchor.
        below = otherFits ? !below : endY(free) - endY(anchor) >= anchor.y() - free.y();
    }
    // With free rows 0 to 1000, no gap, an anchor at 400 of height 30 and a popover 700 high,
    // neither side fits; below has 570 against 400, so 430 is pulled up to 300.
    const int y = clampInto(below ? belowY : aboveY, height, free.y(), endY(free));
    const int wantedX = align == PopoverAlign::leading ? anchor.x() : anchor.x() + (anchor.width() - width) / 2;
    const int x = clampInto(wantedX, width, free.x(), endX(free));
    return {x, y, width, height};
}

void placePopover(QWidget* popover, const QWidget* anchor, PopoverSide preferred, PopoverAlign align, int gap) {
    placePopover(popover, QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), preferred, align, gap);
}

void placePopover(QWidget* popover, const QRect& onScreen, PopoverSide preferred, PopoverAlign align, int gap) {
    popover->adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(onScreen.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        // bottomLeft() lies on the anchor's last row, hence the extra 1.
        popover->move(onScreen.bottomLeft() + QPoint(0, 1 + gap));
        return;
    }
    const QRect placed = popoverGeometry(onScreen, popover->size(), screen->availableGeometry(), preferred, align, gap);
    if (placed.size() != popover->size()) {
        popover->resize(placed.size());
    }
    popover->move(placed.topLeft());
}

}  // namespace qor_app
