/*
 * Works out text colours that stay legible and writes them into widget palettes. The paint
 * functions start from the parent's palette, overwrite the text roles and pin the foreground role.
 * Colours derived from the palette go through follow(), which hangs a named child object on the
 * widget to redo the work on each palette change. A fixed or default colour first removes that
 * child, or the next change would overwrite it.
 */
#include "main/shell/text_colors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qor_app::text_colors {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QColor& errorRed() {
    static const QColor colour = QColor::fromRgbF(0.86f, 0.15f, 0.15f, 1.0f);
    return colour;
}

const QColor& warningOrange() {
    static const QColor colour = QColor(255, 149, 0);
    return colour;
}

const QColor& mapPurple() {
    static const QColor colour = QColor::fromRgbF(0.62f, 0.32f, 0.95f, 1.0f);
    return colour;
}

const QColor& triggerPurple() {
    static const QColor colour = QColor(158, 64, 217);
    return colour;
}

namespace {

// Starts from the parent's palette, not the widget's own, which may already hold a colour set
// here; otherwise a second pass would derive its colour from the first one's result.
QPalette inherited(QWidget* widget) {
    return widget->parentWidget() != nullptr ? widget->parentWidget()->palette()
                                             : QApplication::palette(widget);
}

double luminance(const QColor& c) {
    // Undoes the sRGB curve, since the weights below apply to light and not to stored values. They
    // add up to 1, so white gives 1 and black 0.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Linear per channel: t = 0 gives a, t = 1 gives b. The result is opaque, as alpha is not mixed.
QColor mixed(const QColor& a, const QColor& b, double t) {
    auto mix = [t](float x, float y) { return static_cast<float>(x * (1 - t) + y * t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()));
}

// Reruns its function on every palette change of the widget it watches.
class PaletteFollower final : public QObject {
public:
    PaletteFollower(QWidget* widget, const char* name, std::function<void(QWidget*)> apply)
        : QObject(widget), apply_(std::move(apply)) {
        // The name is the key by which follow() finds this object again; the widget as parent ends
        // it together with the widget.
        setObjectName(QString::fromLatin1(name));
        widget->installEventFilter(this);
    }

    void setApply(std::function<void(QWidget*)> apply) { apply_ = std::move(apply); }

    void run(QWidget* widget) {
        // Setting the palette inside sends a palette change of its own.
        if (running_) {
            return;
        }
        running_ = true;
        apply_(widget);
        running_ = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange && watched == parent()) {
            run(static_cast<QWidget*>(watched));
        }
        // The event is only observed, so the widget still handles its own palette change.
        return false;
    }

private:
    std::function<void(QWidget*)> apply_;
    bool running_ = false;
};

constexpr const char* kTextFollower = "qor-text-colour";
constexpr const char* kSelectionFollower = "qor-selection-colour";

void paintRoles(QWidget* widget, const QColor& colour) {
    QPalette palette = inherited(widget);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, colour);
    }
    widget->setPalette(palette);
    // Pins the role to one coloured above, so a role taken from the parent cannot pick another
    // entry.
    widget->setForegroundRole(QPalette::WindowText);
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of arguments does not matter. Black on white
    // gives 1.05 / 0.05 = 21; the 0.05 also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor& mark, const QColor& background, const QColor& text, double least) {
    // Contrast is measured on the colour as blended over the background. Black at alpha 0.55 on
    // white is seen as grey 0.45, a ratio of about 4.8, so with a least of 3 the mark passes and
    // goes back with its alpha, to be blended when drawn.
    const QColor seen = mixed(background, mark, mark.alphaF());
    if (contrast(seen, background) >= least) {
        return mark;
    }
    for (int step = 1; step <= 4; ++step) {
        const QColor moved = mixed(seen, text, step / 4.0);
        if (contrast(moved, background) >= least) {
            return moved;
        }
    }
    // Reached when even the full text colour misses the ratio; nothing stronger is at hand.
    return text;
}

namespace {

// A dimmer text colour: enough for a short line, not for body text. A dark
// desktop's placeholder grey is often too faint for words one reads.
QColor readableSecondary(const QColor& mark, const QColor& background, const QColor& text) {
    return readable(mark, background, text, 3.0);
}

}  // namespace

void follow(QWidget* widget, const char* name, std::function<void(QWidget*)> apply) {
    auto* follower = widget->findChild<PaletteFollower*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!apply) {
        // An empty function means stop: the follower goes, and deleting null does nothing when
        // there was none. The colours last set stay on the widget.
        delete follower;
        return;
    }
    if (follower != nullptr) {
        follower->setApply(std::move(apply));
    } else {
        follower = new PaletteFollower(widget, name, std::move(apply));
    }
    // Applies at once, as the filter alone would wait for the next palette change.
    follower->run(widget);
}

void paint(QWidget* widget, const QColor& colour) {
    follow(widget, kTextFollower, nullptr);
    paintRoles(widget, colour);
}

void paintSecondary(QWidget* widget) {
    follow(widget, kTextFollower, [](QWidget* w) {
        const QPalette palette = inherited(w);
        paintRoles(w, readableSecondary(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Window),
                                        palette.color(QPalette::WindowText)));
    });
}

void paintFaint(QWidget* widget) {
    follow(widget, kTextFollower, [](QWidget* w) {
        const QPalette palette = inherited(w);
        QColor faint = palette.color(QPalette::WindowText);
        // The alpha lets the background show through; readable() blends it in before judging the
        // contrast.
        faint.setAlphaF(0.55f);
        paintRoles(w, readableSecondary(faint, palette.color(QPalette::Window), palette.color(QPalette::WindowText)));
    });
}

void stopFollowing(QWidget* widget) { follow(widget, kTextFollower, nullptr); }

void paintDefault(QWidget* widget) {
    follow(widget, kTextFollower, nullptr);
    widget->setPalette(inherited(widget));
    // NoRole hands the choice of role back to the parent, undoing the pin from paintRoles.
    widget->setForegroundRole(QPalette::NoRole);
}

void markSelection(QAbstractButton* segment) {
    auto apply = [](QWidget* w) {
        QPalette palette = inherited(w);
        const bool dark = palette.color(QPalette::Window).lightness() < 128;
        // Unchecked segments and light palettes skip the tint and get the parent's palette back,
        // which also clears an earlier tint.
        if (dark && static_cast<QAbstractButton*>(w)->isChecked()) {
            // A little over half highlight: a channel of 40 on the button and 140 in the highlight
            // gives 18 + 77 = 95.
            const QColor tint = mixed(palette.color(QPalette::Button), palette.color(QPalette::Highlight), 0.55);
            palette.setColor(QPalette::Button, tint);
            palette.setColor(QPalette::ButtonText,
                             contrast(palette.color(QPalette::ButtonText), tint) >= 4.5
                                 ? palette.color(QPalette::ButtonText)
                                 : palette.color(QPalette::HighlightedText));
        }
        w->setPalette(palette);
    };
    follow(segment, kSelectionFollower, apply);
    // Checking a segment is no palette change, so the follower would not notice it.
    QObject::connect(segment, &QAbstractButton::toggled, segment, [segment, apply] { apply(segment); });
}

}  // namespace qor_app::text_colors
