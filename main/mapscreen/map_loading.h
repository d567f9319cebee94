#pragma once

// The small panel over the map view while a map opens: its name, the open's
// progress and the core's message.

#include <QFrame>

class QLabel;
class QProgressBar;

namespace qor_app {

class EditorModel;

class MapLoading : public QFrame {
    Q_OBJECT
public:
    explicit MapLoading(EditorModel& model, QWidget* parent = nullptr);

    // The bar's value in thousandths: progress clamped to 0...1.
    static int barValue(double progress);

private:
    void refresh();

    EditorModel& model_;
    QLabel* title_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace qor_app
