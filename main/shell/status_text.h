#pragma once

// The status line of the toolbar: what the core's status row says, with a
// busy indicator while game data loads and the game folder as tooltip.

#include <QWidget>

#include "main/shell/store/core_status.h"

class QLabel;
class QProgressBar;

namespace qor_app {

// What the line shows for one status, apart from the widgets.
struct StatusLine {
    enum class Style { secondary, error };
    bool busy = false;
    QString text;
    QString tooltip;
    Style style = Style::secondary;
    bool elided = false;  // one line, cut at its tail to the width limit
};

StatusLine statusLine(const CoreStatus& status);

class StatusText : public QWidget {
    Q_OBJECT
public:
    // The widest the "ready" message may grow before it is cut: room for the
    // whole game line ("2104 objects from 45 INI files in 0 archives, 12
    // warnings") beside the other tool bar items even in the smallest window.
    static constexpr int kMaxMessageWidth = 420;

    explicit StatusText(QWidget* parent = nullptr);
    void setStatus(const CoreStatus& status);
    const StatusLine& line() const { return line_; }

private:
    QProgressBar* spinner_;
    QLabel* label_;
    StatusLine line_;
};

}  // namespace qor_app
