#pragma once

// What a widget test judges on the screen rather than on widget state: the
// colours a widget really drew (its grab), and where its controls really lie
// (clipped by their parents, against the screen and against each other), at
// the window sizes the checks use.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace qor_app_test::drawn {

// The smallest window the app allows, the default one and a large one.
inline const std::array<QSize, 3> kWindowSizes{QSize(1000, 600), QSize(1280, 800), QSize(1920, 1200)};
std::string sizeText(const QSize& size);

// ---- pixels ----------------------------------------------------------------

// The widget as drawn, one pixel per logical pixel.
QImage picture(QWidget* widget);
// The most frequent colour of the area (all of the image when empty).
QColor background(const QImage& image, const QRect& area = {});
// The drawn colour farthest from the area's background: the ink of its text
// or lines (anti-aliased edges lie between the two). None on a plain area.
std::optional<QColor> ink(const QImage& image, const QRect& area = {});
// The largest difference of one channel.
int distance(const QColor& a, const QColor& b);
std::string colourText(const QColor& colour);
// The ink the widget drew in its own rectangle, grabbed from `root` (so the
// parents' backgrounds are the ones the user sees).
std::optional<QColor> inkOf(QWidget* widget, QWidget* root);

// ---- geometry ----------------------------------------------------------------

// The widget's rectangle in its window's coordinates.
QRect inWindow(const QWidget* widget);
// The part of that rectangle its parents let show.
QRect shown(const QWidget* widget);
bool shownWhole(const QWidget* widget);
// The window's frame lies inside its screen's available geometry.
bool onScreen(const QWidget* window);
// A readable name for failure messages: the identifier, else class and text.
std::string nameOf(const QWidget* widget);

// The visible controls under `root` that a user reads or presses: buttons,
// fields, pickers, check boxes and labels with text.
std::vector<QWidget*> controls(QWidget* root);
// Every pair of the controls whose shown rectangles overlap (by more than a
// pixel's rounding), as "a / b" texts.
std::vector<std::string> overlaps(const std::vector<QWidget*>& controls);
// Every control that its parents cut (partly hidden), as "name (shown x of y)".
std::vector<std::string> cut(const std::vector<QWidget*>& controls);

// Whether a label shows its whole text: one line as wide as it needs, or
// wrapped lines as high as they need.
bool textWhole(const QLabel* label);

}  // namespace qor_app_test::drawn
