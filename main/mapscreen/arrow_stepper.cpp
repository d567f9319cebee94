#include "main/mapscreen/arrow_stepper.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyleOptionSpinBox>
#include <QStylePainter>

namespace qor_app {

ArrowStepper::ArrowStepper(QWidget* parent) : QSpinBox(parent) {
    setRange(-1, 1);
    setValue(0);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The value is never shown: the text field would read as an empty box.
    lineEdit()->hide();
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (value == 0) {
            return;
        }
        {
            QSignalBlocker quiet(this);
            setValue(0);
        }
        emit stepped(value > 0 ? 1 : -1);
    });
    setFixedSize(sizeHint());
}

QSize ArrowStepper::sizeHint() const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const int height = QSpinBox::sizeHint().height();
    // The style lays the arrows out at the right edge and keeps them their own width.
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    const int frame = style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, this);
    return {up.width() + frame, height};
}

void ArrowStepper::paintEvent(QPaintEvent*) {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    QStylePainter painter(this);
    painter.drawComplexControl(QStyle::CC_SpinBox, option);
}

}  // namespace qor_app
