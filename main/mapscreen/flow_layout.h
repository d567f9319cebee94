#pragma once

// Controls left to right, wrapped onto further lines where the width runs
// out, so a narrow bar never squeezes one control over the next. Each
// control keeps its natural size; the height follows the width.

#include <QLayout>
#include <vector>

namespace qor_app {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 10, int lineSpacing = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items (when `place`) and gives back the height they take.
    int arrange(const QRect& rect, bool place) const;

    std::vector<QLayoutItem*> items_;
    int lineSpacing_;
};

}  // namespace qor_app
