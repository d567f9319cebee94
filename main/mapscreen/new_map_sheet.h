#pragma once

// The sheet in which the user makes a new map: name, size, border, base
// height, ground texture and start positions, starting from the core's
// defaults. Create sends one "map.new" line through the model; the sheet
// closes once the new map is open and saved at its target (or open and told
// unsaved), and shows the core's refusal while it stays open. It checks no
// number itself.

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace qor_app {

class ContentView;
class EditorModel;
class ElidingLabel;
class HelpMark;
class WrappingLabel;

class NewMapSheet : public QDialog {
    Q_OBJECT
public:
    explicit NewMapSheet(EditorModel& model, QWidget* parent = nullptr);

    // The file the map will be made as: Maps/<name>/<name>.qormap, the name untrimmed.
    std::filesystem::path target() const;
    bool sent() const { return sent_; }

private:
    QWidget* buildGrid();
    QWidget* buildInformation();
    HelpMark* helpMark(const char* key, const char* id);
    void takeDefaults();
    void fillTextures();
    void fillSizes();
    void refresh();
    void refreshHelp();
    void showNote();
    // What Create sends for the fields as they read now.
    struct Values {
        std::string name, width, height, border, baseHeight, texture;
        int startPositions = 0;
        bool operator==(const Values&) const = default;
    };
    Values sentValues() const;
    void create();
    // Closes once the map made is open and saved at the target, or open
    // with the note that its save failed.
    void followSavedPath();

    EditorModel& model_;
    std::string texture_;
    int startPositions_ = 2;
    bool sent_ = false;
    bool replacing_ = false;
    // What the closing rule compares with: the saved path and the scene key
    // when Create was pressed.
    std::string savedAtSend_;
    std::string sceneAtSend_;
    std::optional<Values> valuesAtSend_;
    std::int64_t noteSerialAtSend_ = 0;
    // The store's word on the last Create, as it was while the store refused.
    std::string storeRefusal_;

    QLineEdit* name_ = nullptr;
    ElidingLabel* nameProblem_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QToolButton* sizes_ = nullptr;
    QMenu* sizesMenu_ = nullptr;
    QLineEdit* border_ = nullptr;
    QLineEdit* baseHeight_ = nullptr;
    QComboBox* textures_ = nullptr;
    QComboBox* starts_ = nullptr;
    QLabel* water_ = nullptr;
    QLabel* sides_ = nullptr;
    WrappingLabel* savedIn_ = nullptr;
    QLabel* conflict_ = nullptr;
    WrappingLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* create_ = nullptr;
    std::vector<std::pair<HelpMark*, std::string>> helpMarks_;
};

// Hands the window the factory that makes the sheet while the model's flag is on.
void installNewMapSheet(EditorModel& model, ContentView& window);

}  // namespace qor_app
