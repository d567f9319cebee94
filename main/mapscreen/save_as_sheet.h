#pragma once

// Saving the open map under a typed name into the game's user Maps folder
// (Maps/<name>/<name>.qormap), so the game lists it. The core writes; when
// another file already stands at the target it publishes the target as the
// save conflict and the sheet turns into a Replace prompt. The sheet closes
// itself once the core reports the map saved there.

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qor_app {

class ContentView;
class EditorModel;
class ElidingLabel;
class WrappingLabel;

// The file a name is saved to inside the Maps folder; the name used as typed.
std::filesystem::path saveAsTarget(const std::filesystem::path& mapsFolder, const std::string& name);
// Whether a typed name can be saved: one plain path component, so not
// blank (the core refuses anything else).
bool saveAsNameUsable(const std::string& name);

class SaveMapSheet : public QDialog {
    Q_OBJECT
public:
    explicit SaveMapSheet(EditorModel& model, QWidget* parent = nullptr);

    std::string target() const;
    bool conflictShown() const;
    // What the save button (and Return) does.
    void save();

private:
    void refresh();
    void noteArrived();

    EditorModel& model_;
    bool sent_ = false;
    std::int64_t noteSerial_ = 0;
    // The name of the last save sent and the note serial before it: only a
    // later error note, while the field still reads so, answers that save.
    std::string sentName_;
    std::int64_t noteSerialAtSend_ = 0;
    QLineEdit* name_ = nullptr;
    ElidingLabel* nameProblem_ = nullptr;
    WrappingLabel* failure_ = nullptr;
    WrappingLabel* where_ = nullptr;
    QLabel* conflict_ = nullptr;
    QPushButton* save_ = nullptr;
};

// Lets the window make the sheet whenever the model asks for it.
void installSaveAsSheet(EditorModel& model, ContentView& window);

}  // namespace qor_app
