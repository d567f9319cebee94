#pragma once

// The options line of the placement bar: the controls of the current tool.
// A new tool word builds a new branch; otherwise the branch is refreshed in
// place, so text typed into a field stays until its published value changes.

#include <QWidget>
#include <string>

namespace qor_app {

class EditorModel;

class ToolOptions : public QWidget {
    Q_OBJECT
public:
    explicit ToolOptions(EditorModel& model, QWidget* parent = nullptr);

    QWidget* branch() const { return branch_; }

private:
    void follow();

    EditorModel& model_;
    QWidget* branch_ = nullptr;
    std::string tool_;
    bool built_ = false;
};

}  // namespace qor_app
