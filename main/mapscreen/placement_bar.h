#pragma once

// The tool bar under the map: the tool picker (its rows follow the bar's
// width), the editor's note, Undo, Redo, Save As and the edited mark, and
// under them the options of the current tool.

#include <QLayout>
#include <QWidget>
#include <map>
#include <vector>

class QLabel;
class QToolButton;
class QPushButton;
class QVBoxLayout;

namespace qor_app {

class EditorModel;
class SegmentedPicker;
class ToolOptions;

// The tool picker, the note and the actions on one line when they all fit
// side by side; else the picker and the actions on the first line and the
// whole note wrapped under them; else the picker alone on the first line and
// the actions at the right of the second with the note wrapped just left of
// them. The note is never cut.
class PlacementToolRowLayout : public QLayout {
public:
    explicit PlacementToolRowLayout(QWidget* parent = nullptr);
    ~PlacementToolRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    static constexpr int kSpacing = 10;
    static constexpr int kLineSpacing = 4;

private:
    struct Lines {
        QRect picker, note, actions;
        int height = 0;
        Qt::Alignment noteAlignment;
    };
    Lines arrange(const QRect& rect) const;

    std::vector<QLayoutItem*> items_;  // picker, note, actions
};

class PlacementBar : public QWidget {
    Q_OBJECT
public:
    explicit PlacementBar(EditorModel& model, QWidget* parent = nullptr);

    int toolsPerRow() const { return toolsPerRow_; }
    // The widest row for each row count, measured once per process.
    static const std::map<int, double>& toolRowWidths();
    ToolOptions* options() const { return options_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPicker();
    void refresh();

    EditorModel& model_;
    int toolsPerRow_ = 8;
    bool rebuildQueued_ = false;
    QWidget* picker_ = nullptr;
    std::vector<SegmentedPicker*> rows_;
    QLabel* note_ = nullptr;
    QToolButton* undo_ = nullptr;
    QToolButton* redo_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    QLabel* edited_ = nullptr;
    ToolOptions* options_ = nullptr;
};

}  // namespace qor_app
