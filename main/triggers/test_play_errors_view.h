#pragma once

// The run-time trigger errors of the last test play, one drawn row per error
// (a play can log many); a click on one, or Return on it, hands the error to
// the pane.

#include <QWidget>
#include <functional>
#include <vector>

#include "main/shell/store/map_triggers.h"

class QLabel;
class QListView;

namespace qor_app {

class RunErrorRows;

class TestPlayErrorsView : public QWidget {
    Q_OBJECT
public:
    using Choose = std::function<void(const TriggerRunErrorItem&)>;

    TestPlayErrorsView(Choose choose, QWidget* parent = nullptr);
    void setRunErrors(const std::vector<TriggerRunErrorItem>& runErrors);

private:
    Choose choose_;
    std::vector<TriggerRunErrorItem> errors_;
    QLabel* heading_ = nullptr;
    RunErrorRows* rows_ = nullptr;
    QListView* list_ = nullptr;
};

}  // namespace qor_app
