#pragma once

// The row of the height tools: the tool picker, the brush and the value of
// the current tool, each with its help. Built for one tool word (the bar
// builds a new row when the tool changes) and refreshed from the published
// editor row; every change is a command line.

#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qor_app {

class CommitField;
class EditorModel;
class HelpMark;
class SegmentedPicker;

class HeightToolOptions : public QWidget {
    Q_OBJECT
public:
    HeightToolOptions(EditorModel& model, const std::string& tool, QWidget* parent = nullptr);

    void refresh();

private:
    // The completion a field hands over with its text (CommitField::Settle).
    using Done = std::function<void(const std::string& reply)>;
    void addLabel(const char* text);
    CommitField* addField(const char* title, const char* identifier, int width,
                          void (HeightToolOptions::*commit)(const std::string&, Done));
    HelpMark* addHelp(const char* identifier, const char* term);
    void commitWidth(const std::string& typed, Done settle);
    void commitFeather(const std::string& typed, Done settle);
    void commitStrength(const std::string& typed, Done settle);
    void commitTarget(const std::string& typed, Done settle);
    void commitRate(const std::string& typed, Done settle);
    void commitRadius(const std::string& typed, Done settle);
    void commitRampWidth(const std::string& typed, Done settle);

    EditorModel& model_;
    std::string tool_;
    SegmentedPicker* toolPicker_ = nullptr;
    HelpMark* toolHelp_ = nullptr;
    SegmentedPicker* brushPicker_ = nullptr;
    CommitField* width_ = nullptr;
    CommitField* feather_ = nullptr;
    CommitField* value_ = nullptr;  // strength, plateau height or ramp width
    CommitField* rate_ = nullptr;
    CommitField* radius_ = nullptr;
    std::vector<std::pair<HelpMark*, std::string>> helps_;
};

}  // namespace qor_app
