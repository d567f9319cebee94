#pragma once

// The text colours every screen shares: the error red, the warning orange and
// the dimmer secondary grey, applied so that they are the colours drawn. A
// widget paints its text with its foreground role, which it takes from its
// parent unless set (a label in a tool bar paints with the button text role),
// so setting one palette entry alone is not enough.

#include <QColor>

#include <functional>

class QAbstractButton;
class QPalette;
class QWidget;

namespace qor_app::text_colors {

const QColor& errorRed();
const QColor& warningOrange();
// What this editing run or this map changed, against the game's own.
const QColor& mapPurple();
// A trigger, category or variable that the map defines over the game's.
const QColor& triggerPurple();

// The contrast ratio of two opaque colours (1 to 21, by relative luminance).
double contrast(const QColor& a, const QColor& b);
// `mark` as it reads on `background`: the mark itself (with its alpha) when
// its contrast is at least `least`, else moved towards `text` in quarters
// until it is, at worst `text`.
QColor readable(const QColor& mark, const QColor& background, const QColor& text, double least);

// Runs `apply` now and again whenever the widget's palette changes (the
// desktop switching between light and dark), so colours worked out from the
// palette stay right. One `apply` per name; a new one replaces the old.
void follow(QWidget* widget, const char* name, std::function<void(QWidget*)> apply);

// The widget's text in this colour, whatever role it painted with before.
void paint(QWidget* widget, const QColor& colour);
// The widget's text in the palette's secondary (placeholder) colour, kept
// readable and following the palette.
void paintSecondary(QWidget* widget);
// The widget's text in its window text at 55 %, kept readable and following
// the palette.
void paintFaint(QWidget* widget);
// Stops paintSecondary or paintFaint following the palette.
void stopFollowing(QWidget* widget);
// The widget's text back in its parent's colours.
void paintDefault(QWidget* widget);

// A checkable segment (a mode or pane switch) whose checked state reads as
// selected: a dark palette's pressed look barely differs from its raised one,
// so there the checked segment takes a tint of the highlight.
void markSelection(QAbstractButton* segment);

}  // namespace qor_app::text_colors
