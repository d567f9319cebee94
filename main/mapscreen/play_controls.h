#pragma once

// Test play from the window's toolbar: "Play" (the open map with its unsaved
// edits), "Stop Game" while a game runs, and "Play Settings", a popup form of
// the published play settings. Every control shows the last published play
// row and changes it only by a command line, so a refused setting snaps back.

#include <QFrame>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "main/mapscreen/shared_values.h"
#include "main/shell/store/play_state.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace qor_app {

class CommitField;
class ContentView;
class EditorModel;

// The colour picker's items after "Random": each name once, for its first entry.
std::vector<PickerItem> playColorItems(const std::vector<PlayerColorItem>& colors);
// "Random" (0), then the start positions 1 to 8.
std::vector<PickerItem> playStartItems();
// One line on the state of the last test play.
std::string playRunText(const PlayState& play);

class PlaySettingsView : public QFrame {
    Q_OBJECT
public:
    explicit PlaySettingsView(EditorModel& model, QWidget* parent = nullptr);
    void refresh();

signals:
    // Closed by any means, also by a click outside it.
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* picker(const char* label, const char* id, const char* word);
    void send(const char* word, const std::string& value, std::function<void(const std::string&)> done = {});

    EditorModel& model_;
    QComboBox* faction_ = nullptr;
    QComboBox* color_ = nullptr;
    QComboBox* start_ = nullptr;
    QSpinBox* ai_ = nullptr;
    QButtonGroup* difficulty_ = nullptr;
    CommitField* app_ = nullptr;
    QPushButton* default_ = nullptr;
    QLabel* resolved_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* log_ = nullptr;
};

class PlayToolbar : public QWidget {
    Q_OBJECT
public:
    explicit PlayToolbar(EditorModel& model, QWidget* parent = nullptr);

    bool settingsShown() const;
    void setSettingsShown(bool shown);
    PlaySettingsView* settings() const { return settings_; }

private:
    void refresh();

    EditorModel& model_;
    QToolButton* play_ = nullptr;
    QToolButton* stop_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    PlaySettingsView* settings_ = nullptr;
};

// Puts the play controls into the window's toolbar.
PlayToolbar* installPlayControls(EditorModel& model, ContentView& window);

}  // namespace qor_app
