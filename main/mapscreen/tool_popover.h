#pragma once

// A popover of the tool rows: a popup frame under its button, or above it
// where the screen ends below (popover_placement.h). dismissed()
// tells a close by the user (a click elsewhere, Escape) from one the owner
// asked for with closeQuietly().

#include <QFrame>

namespace qor_app {

class ToolPopover : public QFrame {
    Q_OBJECT
public:
    ToolPopover(QWidget* anchor, QWidget* content);

    void showUnderAnchor();
    void closeQuietly();

signals:
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* anchor_;
    bool quiet_ = false;
};

}  // namespace qor_app
