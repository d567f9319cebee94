#include "main/triggers/test_play_errors_view.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

TestPlayErrorsView::TestPlayErrorsView(Choose choose, QWidget* parent) : QWidget(parent), choose_(std::move(choose)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 6);
    layout->setSpacing(2);
    heading_ = new QLabel;
    heading_->setTextFormat(Qt::PlainText);
    heading_->setObjectName("triggers.runErrors");
    style::caption(heading_, style::red());
    style::boldFont(heading_);
    layout->addWidget(heading_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setMaximumHeight(110);
    auto* inner = new QWidget;
    rows_ = new QVBoxLayout(inner);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    rows_->setAlignment(Qt::AlignTop);
    scroll->setWidget(inner);
    layout->addWidget(scroll);
}

void TestPlayErrorsView::setRunErrors(const std::vector<TriggerRunErrorItem>& runErrors) {
    if (runErrors == errors_ && rows_->count() == static_cast<int>(runErrors.size())) {
        return;
    }
    errors_ = runErrors;
    heading_->setText(triggers::runErrorsHeading(errors_.size()));
    style::clearLayout(rows_);
    for (std::size_t i = 0; i < errors_.size(); ++i) {
        // A word-wrapping label inside a flat button: the label is the text.
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("triggers.runError.%1").arg(i));
        button->setFlat(true);
        button->setToolTip(triggers::runErrorHelp(errors_[i]));
        auto* label = new QLabel(triggers::runErrorLabel(errors_[i]), button);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        style::caption(label, style::red());
        auto* inside = new QVBoxLayout(button);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(label);
        button->setAccessibleName(label->text());
        button->setMinimumHeight(label->sizeHint().height());
        const TriggerRunErrorItem error = errors_[i];
        connect(button, &QPushButton::clicked, this, [this, error] { choose_(error); });
        rows_->addWidget(button);
    }
}

}  // namespace qor_app
