#pragma once

// A plain-text label kept to one line: a text wider than the label is cut in
// the middle where it is drawn, while text(), the accessible name and the
// tooltip keep it whole. It asks for the height of one line whatever its
// text, so a longer or shorter text never moves the controls around it.

#include <QLabel>

namespace qor_app {

class ElidingLabel : public QLabel {
    Q_OBJECT
    // What is drawn, for the scripted checks and the tests, which find the
    // label by its identifier.
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The text and the accessible name; the tooltip is the text, then `more`
    // on the lines under it when there is any.
    void setWholeText(const QString& text, const QString& more = QString());
    // The text as drawn at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qor_app
