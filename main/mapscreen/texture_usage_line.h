#pragma once

// The open map's share of the game's shared terrain texture: the percentage,
// a bar that turns orange near the limit and the help with the core's note
// on the nearest limit. It sends nothing.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace qor_app {

class EditorModel;
class HelpMark;

class TextureUsageLine : public QWidget {
    Q_OBJECT
public:
    explicit TextureUsageLine(EditorModel& model, QWidget* parent = nullptr);

    // Orange from this share on.
    static constexpr int kWarningPercent = 85;

private:
    void refresh();

    EditorModel& model_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    HelpMark* help_ = nullptr;
};

}  // namespace qor_app
