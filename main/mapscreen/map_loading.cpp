/*
 * Shows the name, progress and message of the map being opened, with no copy of them kept here.
 * Three model signals lead to the same refresh(), which reads all three values anew, so the order
 * in which they arrive does not matter.
 */
#include "main/mapscreen/map_loading.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "main/shell/editor_model.h"

namespace qor_app {

MapLoading::MapLoading(EditorModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setObjectName(QStringLiteral("map.loading"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("map.progress"));
    // The bar takes whole numbers, so a fraction from 0 to 1 is shown in thousandths.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(260);
    message_ = new QLabel(this);
    message_->setTextFormat(Qt::PlainText);
    message_->setForegroundRole(QPalette::PlaceholderText);
    for (QWidget* widget : {static_cast<QWidget*>(title_), static_cast<QWidget*>(bar_),
                            static_cast<QWidget*>(message_)}) {
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    }
    connect(&model_, &EditorModel::mapLoadingNameChanged, this, &MapLoading::refresh);
    connect(&model_, &EditorModel::mapProgressChanged, this, &MapLoading::refresh);
    connect(&model_, &EditorModel::mapMessageChanged, this, &MapLoading::refresh);
    // Fills the labels and the bar before any signal has come.
    refresh();
}

int MapLoading::barValue(double progress) {
    if (!(progress > 0)) {
        return 0;  // NaN too
    }
    // Capped before it is scaled and rounded: 0.4567 gives 457, while 1.2 and infinity both give
    // 1000, the end of the bar's range.
    return static_cast<int>(std::lround(std::min(progress, 1.0) * 1000));
}

void MapLoading::refresh() {
    title_->setText(QStringLiteral("Opening ") + QString::fromStdString(model_.mapLoadingName()) +
                    QChar(0x2026));
    bar_->setValue(barValue(model_.mapProgress()));
    message_->setText(QString::fromStdString(model_.mapMessage()));
}

}  // namespace qor_app
