#pragma once

// A pop-up picker as wide as its longest entry when the row gives it room;
// when it does not (or its width is fixed), the chosen entry is drawn elided
// in the middle (both ends of a game name tell it apart) and the whole name
// is in the tooltip.

#include <QComboBox>

namespace qor_app {

class ElidingComboBox : public QComboBox {
    Q_OBJECT
    // What is drawn, for the tests and checks that find the box by its identifier.
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The current entry as drawn in the field.
    QString shownText() const;
    // What the tooltip says under the current entry.
    void setHint(const QString& hint);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTip();
    QSize hintFor(int textWidth) const;
    QRect fieldRect() const;

    QString hint_;
};

}  // namespace qor_app
