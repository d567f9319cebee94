#pragma once

// The main scenario's saving stretch: the Save Map As sheet and its Cancel,
// Command-S on a map without a file, Save As into the game's Maps folder with
// the written .qormap read back directly, Save As over a taken name with its
// Replace question, Command-S over the saved file, the saved map reopened
// from the map list with its edits, and the Game Folders menu's panels.

#include <cstddef>
#include <string>

#include "main/checks/ui_check_phase.h"

namespace qor_app::checks {

// What the earlier steps of the run hold for this one.
struct SavingNotes {
    std::string gameFolder;    // the Zero Hour folder the run opened
    std::string templateName;  // the template placed and raised by 25
    std::string save;          // the name to save under
    std::size_t objectsBefore = 0;
    std::size_t pathLinks = 0;  // waypoint links once the path was laid
};

// `openFromList` clicks a map of the map list by name; `settingsShown` opens
// the play settings unless they are shown. Answers whether the play settings
// are shown as the phase ends, after the last of its steps.
Async<bool> savingPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                        QPointer<MapView> view, SavingNotes notes,
                        std::function<Async<bool>(const std::string&)> openFromList,
                        std::function<Async<bool>()> settingsShown);

}  // namespace qor_app::checks
