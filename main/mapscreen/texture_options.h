#pragma once

// The two lines of the texture tools: the tool picker with its help, then
// the passability mode, the shared brush, the palette button and the help of
// the current tool. Built for one tool word and refreshed from the published
// editor row; every change is a command line.

#include <QPointer>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QToolButton;

namespace qor_app {

class CommitField;
class EditorModel;
class HelpMark;
class SegmentedPicker;
class ToolPopover;

class TextureToolOptions : public QWidget {
    Q_OBJECT
public:
    TextureToolOptions(EditorModel& model, const std::string& tool, QWidget* parent = nullptr);
    ~TextureToolOptions() override;

    void refresh();
    bool paletteShown() const { return palette_ != nullptr; }
    void togglePalette();

private:
    HelpMark* addHelp(QLayout* line, const char* identifier, const char* term);

    EditorModel& model_;
    std::string tool_;
    SegmentedPicker* toolPicker_ = nullptr;
    SegmentedPicker* modePicker_ = nullptr;
    SegmentedPicker* brushPicker_ = nullptr;
    CommitField* width_ = nullptr;
    QToolButton* paletteButton_ = nullptr;
    HelpMark* textureHelp_ = nullptr;
    QPointer<ToolPopover> palette_;
    std::vector<std::pair<HelpMark*, std::string>> helps_;
};

}  // namespace qor_app
