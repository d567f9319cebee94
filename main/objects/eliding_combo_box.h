#pragma once

// A pop-up picker as wide as its longest entry when the row gives it room;
// when it does not, the chosen entry is drawn elided in the middle (both ends
// of a game name tell it apart) and the whole name is in the tooltip.

#include <QComboBox>

namespace qor_app {

class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The current entry as drawn in the field.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize hintFor(int textWidth) const;
    QRect fieldRect() const;
};

}  // namespace qor_app
