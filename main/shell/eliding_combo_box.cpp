#include "main/shell/eliding_combo_box.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace qor_app {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    // Never wider than its longest entry; narrower only when the row has no
    // more room. (The combo box's own AdjustToContents resizes the widget
    // behind its layout's back, so the hints are worked out here.)
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    view()->setTextElideMode(Qt::ElideMiddle);
    connect(this, &QComboBox::currentTextChanged, this, &ElidingComboBox::showTip);
    QAbstractItemModel* entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this, [this] { updateGeometry(); });
    connect(entries, &QAbstractItemModel::rowsRemoved, this, [this] { updateGeometry(); });
    connect(entries, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    connect(entries, &QAbstractItemModel::dataChanged, this, [this] { updateGeometry(); });
}

void ElidingComboBox::setHint(const QString& hint) {
    hint_ = hint;
    showTip();
}

void ElidingComboBox::showTip() {
    const QString text = currentText();
    setToolTip(hint_.isEmpty() ? text : text.isEmpty() ? hint_ : text + QLatin1Char('\n') + hint_);
}

QSize ElidingComboBox::hintFor(int textWidth) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize contents(textWidth, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize ElidingComboBox::sizeHint() const {
    int longest = fontMetrics().horizontalAdvance(QStringLiteral("xxxxxxxxxxxx"));
    for (int i = 0; i < count(); ++i) {
        longest = std::max(longest, fontMetrics().horizontalAdvance(itemText(i)));
    }
    return hintFor(longest + 2);
}

QSize ElidingComboBox::minimumSizeHint() const {
    return hintFor(fontMetrics().horizontalAdvance(QStringLiteral("xxxxxxxxxxxx")) + 2);
}

QRect ElidingComboBox::fieldRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString ElidingComboBox::shownText() const {
    // The style draws the label one pixel in from each side of the field.
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, fieldRect().width() - 2);
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace qor_app
