#pragma once

// The options line of the placement bar: the controls of the current tool.
// A new tool word builds a new branch; otherwise the branch is refreshed in
// place, so text typed into a field stays until its published value changes.
// At a width it is as high as the tallest tool's options there, so choosing
// another tool never moves the bar's controls.

#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor_app {

class EditorModel;

class ToolOptions : public QWidget {
    Q_OBJECT
public:
    explicit ToolOptions(EditorModel& model, QWidget* parent = nullptr);

    QWidget* branch() const { return branch_; }

private:
    void follow();
    // Copies of every tool's options (of these tools only, when named) as
    // the model would show them now, in a window of their own that is never
    // shown: they are only measured. Built anew when a name they show
    // changes (the template, the texture, the players, the road types), the
    // rest of their widths being fixed.
    void buildSamples(std::initializer_list<std::string_view> tools);

    EditorModel& model_;
    QWidget* branch_ = nullptr;
    std::string tool_;
    bool built_ = false;
    std::unique_ptr<QWidget> samples_;
    std::vector<QWidget*> sampleRows_;
    std::string sampledTemplate_;
    std::string sampledTexture_;
};

}  // namespace qor_app
