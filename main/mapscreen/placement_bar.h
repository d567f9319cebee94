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

// The tool picker, the note and the actions on one line when the note keeps
// at least kNoteLeast beside them; else the picker and the actions on the
// first line and the note under them; else the picker alone on the first line
// and the actions at the right of the second with the note just left of them.
// Only the width decides, and the note always has room for kNoteLines lines,
// so a new note never moves the picker or the actions.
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
    static constexpr int kNoteLines = 2;
    static constexpr int kNoteLeast = 200;

private:
    struct Lines {
        QRect picker, note, actions;
        int height = 0;
        Qt::Alignment noteAlignment;
    };
    Lines arrange(const QRect& rect) const;
    // The height kNoteLines lines of the note take.
    int noteRoom() const;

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
