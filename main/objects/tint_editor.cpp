/*
 * Edits an object's three tint channels through a slider and a number field each, with a colour
 * swatch and a button that resets them. The widget's own tint_ is the state all controls share:
 * input changes it first, then show and showSwatch bring the controls into line with it. The model
 * hears of a change only through send, which issues one command with the object's name and all
 * three channels. Values set from outside go through setItemTint, which updates the controls
 * without sending.
 */
#include "main/objects/tint_editor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "main/objects/layer_badge.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

// The slider works in thousandths; its values are snapped to the 0.05 grid.
constexpr int kSliderScale = 1000;
const char* const kLetters[] = {"r", "g", "b"};

// Holds a reference to the editor's tint rather than a copy, so a plain update() is enough to show
// a new colour.
class Swatch : public QWidget {
public:
    Swatch(const Tint& tint, QWidget* parent) : QWidget(parent), tint_(tint) {
        setObjectName(QStringLiteral("mapobj.tint.swatch"));
        setFixedSize(40, 14);
    }
    QColor colour() const {
        Tint shown = swatchChannels(tint_);
        return QColor::fromRgbF(static_cast<float>(shown[0]), static_cast<float>(shown[1]),
                                static_cast<float>(shown[2]), 1.0f);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so the one pixel wide outline falls on whole pixels and is
        // not cut off at the widget's edge.
        QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(colour());
        QColor outline = palette().color(QPalette::PlaceholderText);
        outline.setAlphaF(0.4f);
        painter.setPen(QPen(outline, 1));
        painter.drawRoundedRect(frame, 3, 3);
    }

private:
    const Tint& tint_;
};

// The user's locale, 0 to 3 fraction digits.
QString fieldText(double value) {
    QString text = QLocale().toString(value, 'f', 3);
    QChar point = QLocale().decimalPoint().front();
    // Zeros are dropped only behind a decimal point: 1.250 becomes 1.25, and 1.000 loses its zeros
    // and then the point, leaving 1.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(1);
        }
    }
    return text;
}

}  // namespace

TintEditor::TintEditor(EditorModel& model, const ObjectItem& item, QWidget* parent)
    : QWidget(parent), model_(model), name_(item.name), changed_(item.changed("tint")) {
    setObjectName(QStringLiteral("mapobj.tint"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (std::size_t c = 0; c < 3; ++c) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* letter = new QLabel(QString::fromLatin1(kLetters[c]).toUpper(), this);
        letter->setTextFormat(Qt::PlainText);
        letter->setForegroundRole(QPalette::PlaceholderText);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("mapobj.tint.") + QLatin1String(kLetters[c]));
        slider->setRange(0, 2 * kSliderScale);
        slider->setFixedWidth(96);
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("mapobj.tint.") + QLatin1String(kLetters[c]) + QStringLiteral(".field"));
        field->setFixedWidth(52);
        sliders_[c] = slider;
        fields_[c] = field;
        row->addStretch(1);
        row->addWidget(letter);
        row->addWidget(slider);
        row->addWidget(field);
        column->addLayout(row);

        // Runs for user changes only, since show blocks the slider's signals. The position becomes
        // a channel value (1250 is 1.25), and show then moves the handle to the snapped value.
        // During a drag nothing is sent until sliderReleased, so a drag makes one command instead
        // of one per step.
        connect(slider, &QSlider::valueChanged, this, [this, c, slider](int value) {
            if (slider->signalsBlocked()) {
                return;
            }
            tint_[c] = snappedTint(static_cast<double>(value) / kSliderScale);
            show(c);
            showSwatch();
            // A click on the track or a key press has no release to wait for.
            if (!slider->isSliderDown()) {
                send();
            }
        });
        connect(slider, &QSlider::sliderReleased, this, &TintEditor::send);
        // Leaving the field takes its value into tint_ without sending it; Return does both. As
        // send passes all three channels, a value typed and left goes out with the next command
        // from any control here.
        connect(field, &QLineEdit::editingFinished, this, [this, c] { typed(c); });
        connect(field, &QLineEdit::returnPressed, this, [this, c] {
            typed(c);
            send();
        });
    }
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    swatch_ = new Swatch(tint_, this);
    auto* none = new QPushButton(QStringLiteral("No Tint"), this);
    none->setObjectName(QStringLiteral("mapobj.tint.none"));
    QFont small = none->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    none->setFont(small);
    // The show calls emit no slider signals, so the reset of three channels goes out as a single
    // command.
    connect(none, &QPushButton::clicked, this, [this] {
        tint_ = {1, 1, 1};
        for (std::size_t c = 0; c < 3; ++c) {
            show(c);
        }
        showSwatch();
        send();
    });
    bottom->addStretch(1);
    bottom->addWidget(swatch_);
    bottom->addWidget(none);
    column->addLayout(bottom);
    // Comes last because it fills the sliders, fields and swatch made above.
    setItemTint(item.tint);
}

void TintEditor::setItemTint(const Vec3& tint) {
    tint_ = widened(tint);
    for (std::size_t c = 0; c < 3; ++c) {
        show(c);
    }
    showSwatch();
}

void TintEditor::addRow(QFormLayout* form) {
    // The label belongs to the form's parent, not to this editor, and label_ stays null until this
    // is called; setChanged before then only stores the flag, which is applied here.
    label_ = new QLabel(QStringLiteral("Color tint"), form->parentWidget());
    label_->setTextFormat(Qt::PlainText);
    label_->setObjectName(QStringLiteral("mapobj.tint.label"));
    markMapValue(label_, changed_);
    form->addRow(label_, this);
}

void TintEditor::setChanged(bool changed) {
    changed_ = changed;
    if (label_) {
        markMapValue(label_, changed_);
    }
}

void TintEditor::send() {
    model_.send(editorCommand("mapobj.tint",
                              {name_, tintArgument(tint_[0]), tintArgument(tint_[1]), tintArgument(tint_[2])}));
}

void TintEditor::show(std::size_t channel) {
    // Without the blocker setValue would run the slider's handler: a typed 2.5 puts the slider at
    // 2000, and the handler would then overwrite the channel with 2.
    QSignalBlocker blocker(sliders_[channel]);
    // Above 2 the slider rests at its end; the field keeps the value.
    sliders_[channel]->setValue(static_cast<int>(std::lround(std::min(tint_[channel], 2.0) * kSliderScale)));
    fields_[channel]->setText(fieldText(tint_[channel]));
}

void TintEditor::showSwatch() { swatch_->update(); }

void TintEditor::typed(std::size_t channel) {
    bool ok = false;
    // Read in the user's locale, the one fieldText writes in, so a decimal comma works where the
    // locale has one.
    double value = QLocale().toDouble(fields_[channel]->text().trimmed(), &ok);
    // Infinity and NaN can parse as numbers, so they are ruled out separately.
    if (ok && std::isfinite(value)) {
        tint_[channel] = typedTint(value);
        showSwatch();
    }
    // Also runs when the text was refused, which puts the last good value back in the field.
    show(channel);
}

}  // namespace qor_app
