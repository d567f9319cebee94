#pragma once

// A stepper as the Mac draws one: two arrows and no text field. It rests at 0;
// each step is reported once and the stepper goes back to rest.

#include <QSpinBox>

namespace qor_app {

class ArrowStepper : public QSpinBox {
    Q_OBJECT
public:
    explicit ArrowStepper(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // +1 for the up arrow, -1 for the down arrow.
    void stepped(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qor_app
