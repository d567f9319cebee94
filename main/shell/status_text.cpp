/*
 * Turns a core status into a plain StatusLine and then shows that line on a spinner and a label.
 * statusLine makes the choices of text, tooltip and style without touching a widget, and setStatus
 * applies them. The constructor calls setStatus last, because it needs both child widgets to
 * exist.
 */
#include "main/shell/status_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "main/shell/text_colors.h"

namespace qor_app {

StatusLine statusLine(const CoreStatus& status) {
    StatusLine line;
    if (status.state == "loading") {
        line.busy = true;
        line.text = QStringLiteral("Reading game data…");
    } else if (status.state == "ready") {
        line.text = QString::fromStdString(status.message);
        line.tooltip = QString::fromStdString(status.gameDir);
        line.elided = true;
    } else if (status.state == "error") {
        line.text = QString::fromStdString(status.message);
        line.style = StatusLine::Style::error;
    } else {
        // Any other state word ends here, including the default "idle", so the constructor's fresh
        // CoreStatus shows this text.
        line.text = QStringLiteral("No game folder open");
    }
    return line;
}

StatusText::StatusText(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toolbar.status"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(6);
    spinner_ = new QProgressBar(this);
    spinner_->setObjectName(QStringLiteral("toolbar.status.busy"));
    spinner_->setRange(0, 0);  // no range: the bar runs as a busy indicator
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(48, 10);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("toolbar.status.text"));
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(spinner_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    setStatus(CoreStatus());
}

void StatusText::setStatus(const CoreStatus& status) {
    line_ = statusLine(status);
    spinner_->setVisible(line_.busy);

    QString shown = line_.text;
    if (line_.elided) {
        // Measured with the label's font at this moment; a later font change is not followed until
        // setStatus runs again.
        shown = QFontMetrics(label_->font()).elidedText(line_.text, Qt::ElideRight, kMaxMessageWidth);
        label_->setMaximumWidth(kMaxMessageWidth);
    } else {
        // Lifts the cap an earlier elided status left behind; otherwise a long error would stay
        // limited to 420 pixels.
        label_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    label_->setText(shown);
    // The whole text stays readable to assistive tools and the scripted checks.
    label_->setAccessibleName(line_.text);
    setToolTip(line_.tooltip);
    label_->setToolTip(line_.tooltip);

    if (line_.style == StatusLine::Style::error) {
        text_colors::paint(label_, text_colors::errorRed());
    } else {
        // Needed on each non-error status, since the label may still be red from the last one.
        text_colors::paintSecondary(label_);
    }
}

}  // namespace qor_app
