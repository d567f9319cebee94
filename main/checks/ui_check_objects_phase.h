#pragma once

// The main scenario's last stretch: the two file panels the map screen opens
// from its own controls, then the Objects mode with its sidebar, table,
// search, details and the animated model preview, ending with two models
// chosen one after the other while the first still loads.

#include <QPointer>
#include <functional>
#include <string>

#include "main/checks/check_task.h"

class QMainWindow;

namespace qor_app {
class EditorModel;
}

namespace qor_app::checks {

class Scenario;

// `settingsShown` opens the play settings unless they are shown and answers
// whether they are; `gameFolder` is the Zero Hour folder the run opened.
// Writes the phase's lines; the caller writes the closing line.
Async<bool> objectsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, std::string gameFolder,
                         std::function<Async<bool>()> settingsShown);

}  // namespace qor_app::checks
