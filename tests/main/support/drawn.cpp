/*
 * Grabs widgets into images to read the colours they drew, and works out how much of each widget
 * its parents leave visible. The colour path runs from picture through background, which finds the
 * ground, to ink, which looks for the pixel farthest from it. The geometry path starts at inWindow
 * and shown, both in window coordinates, so widgets of one window can be compared directly;
 * controls gathers the list that overlaps and cut take. No state is kept between calls.
 */
#include "support/drawn.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace qor_app_test::drawn {

std::string sizeText(const QSize& size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

QImage picture(QWidget* widget) {
    QPixmap pixmap = widget->grab();
    pixmap.setDevicePixelRatio(1);
    // RGB32 drops transparency, so background can count equal colours under one key.
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

namespace {

// An empty area stands for the whole image. Any other is clipped to the image, so pixel reads stay
// in range.
QRect areaOf(const QImage& image, const QRect& area) {
    return area.isEmpty() ? image.rect() : area.intersected(image.rect());
}

}  // namespace

QColor background(const QImage& image, const QRect& area) {
    QRect inside = areaOf(image, area);
    QHash<QRgb, int> counts;
    QRgb common = 0;
    int most = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QRgb pixel = image.pixel(x, y);
            int count = ++counts[pixel];
            // Only a higher count takes the lead, so on a tie the colour that reached the count
            // first wins: A B B A gives B.
            if (count > most) {
                most = count;
                common = pixel;
            }
        }
    }
    return QColor(common);
}

int distance(const QColor& a, const QColor& b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

std::optional<QColor> ink(const QImage& image, const QRect& area) {
    QRect inside = areaOf(image, area);
    // This must come before background, which would take an empty rectangle to mean the whole
    // image.
    if (inside.isEmpty()) {
        return std::nullopt;
    }
    QColor ground = background(image, inside);
    std::optional<QColor> farthest;
    int best = 24;  // below this it is the ground's own shading
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            QColor pixel(image.pixel(x, y));
            int away = distance(pixel, ground);
            // With best starting at 24, a difference of 24 yields nothing and 25 is ink. Equal
            // distances keep the pixel met first, row by row.
            if (away > best) {
                best = away;
                farthest = pixel;
            }
        }
    }
    return farthest;
}

std::string colourText(const QColor& colour) {
    return colour.name(QColor::HexRgb).toStdString();
}

std::optional<QColor> inkOf(QWidget* widget, QWidget* root) {
    // The area is in root's coordinates because the grab is of root, so the widget must be root or
    // lie below it. It must also have a size, since an empty area would read all of root.
    QRect area(widget->mapTo(root, QPoint(0, 0)), widget->size());
    return ink(picture(root), area);
}

QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QRect shown(const QWidget* widget) {
    QRect rect = inWindow(widget);
    // A window can have a parent widget, as a dialog does, but is not clipped by it. The walk is
    // therefore skipped for a window, and for other widgets it ends at the first window above.
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr && !widget->isWindow();
         parent = parent->parentWidget()) {
        rect &= inWindow(parent);
        if (parent->isWindow()) {
            break;
        }
    }
    return rect;
}

bool shownWhole(const QWidget* widget) {
    return shown(widget) == inWindow(widget);
}

bool onScreen(const QWidget* window) {
    QScreen* screen = window->screen();
    return screen != nullptr && screen->availableGeometry().contains(window->frameGeometry());
}

std::string nameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty()) {
        return widget->objectName().toStdString();
    }
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (auto* field = qobject_cast<const QLineEdit*>(widget)) {
        text = field->placeholderText();
    }
    return std::string(widget->metaObject()->className()) + " \"" + text.left(40).toStdString() + "\"";
}

namespace {

bool isControl(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty() || !label->pixmap().isNull();
    }
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

void collect(QWidget* widget, std::vector<QWidget*>& found) {
    for (QObject* child : widget->children()) {
        auto* sub = qobject_cast<QWidget*>(child);
        // isVisible is false under a hidden parent as well, and a separate window has coordinates
        // of its own that cannot be compared with root's.
        if (sub == nullptr || !sub->isVisible() || sub->isWindow()) {
            continue;
        }
        if (isControl(sub)) {
            found.push_back(sub);  // its own parts (a field's buttons, a row's labels) are its
            continue;
        }
        if (qobject_cast<QAbstractItemView*>(sub) != nullptr) {
            continue;  // rows are the view's, drawn by its delegate
        }
        collect(sub, found);
    }
}

}  // namespace

std::vector<QWidget*> controls(QWidget* root) {
    std::vector<QWidget*> found;
    collect(root, found);
    return found;
}

std::vector<std::string> overlaps(const std::vector<QWidget*>& controls) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QRect a = shown(controls[i]);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            QRect common = a & shown(controls[j]);
            // One pixel of overlap is let through, so a strip 30 wide and 1 high does not count. A
            // control its parents hide fully has an empty rectangle and overlaps nothing.
            if (common.width() > 1 && common.height() > 1) {
                found.push_back(nameOf(controls[i]) + " / " + nameOf(controls[j]));
            }
        }
    }
    return found;
}

std::vector<std::string> cut(const std::vector<QWidget*>& controls) {
    std::vector<std::string> found;
    for (QWidget* control : controls) {
        QRect whole = inWindow(control);
        QRect part = shown(control);
        if (part != whole) {
            found.push_back(nameOf(control) + " (shown " + std::to_string(part.width()) + "x" +
                            std::to_string(part.height()) + " of " + std::to_string(whole.width()) + "x" +
                            std::to_string(whole.height()) + ")");
        }
    }
    return found;
}

bool textWhole(const QLabel* label) {
    QRect inside = label->contentsRect();
    if (label->wordWrap() || label->hasHeightForWidth()) {
        return label->heightForWidth(label->width()) <= label->height() + 1;
    }
    QFontMetrics metrics(label->font());
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) > inside.width() + 1) {
            return false;
        }
    }
    // Line spacing includes the leading, which the last line does not need. With a spacing of 16
    // and a leading of 2, three lines take 48 and pass from a height of 45, one pixel of it for
    // rounding.
    return metrics.lineSpacing() * static_cast<int>(label->text().count(QLatin1Char('\n')) + 1) <=
           inside.height() + metrics.leading() + 1;
}

}  // namespace qor_app_test::drawn
