#pragma once

// A plain-text label that wraps at word boundaries and, where one word is
// longer than a line (a path), anywhere inside it: the whole text always
// shows, as many lines high as the width asks. Its text() is the text as set.

#include <QLabel>

namespace qor_app {

class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    // The width it asks for before it wraps; a layout may give it less.
    void setPreferredWidth(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int preferredWidth_ = 360;
};

}  // namespace qor_app
