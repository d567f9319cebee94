#pragma once

// The app's entry: the launch steps that may end the process before any
// window exists (headless pictures, --find-game, malformed scenario
// switches), then the one model with its window and menu commands.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/shell/launch_arguments.h"

namespace qor_app {

class ContentView;
class EditorModel;
class MapCommands;

// A headless picture mode: draws what the request asks, writes its report
// lines and gives the exit status. Each lives with its screen's library and
// main.cpp hands them in, so the shell needs no renderer.
using PictureRunner = std::function<int(const PictureRequest&, std::ostream& out, std::ostream& err)>;

struct PictureRunners {
    PictureRunner snapshot;
    PictureRunner mapSnapshot;
    PictureRunner gif;
    const PictureRunner& forMode(PictureMode mode) const;
};

// A scripted check: `prepare` runs before the model and the window exist (its
// presets and prepared files must be in place when they read them); `run`
// starts the scenario on the model and returns at once. The scenario ends the
// event loop with its exit status.
struct CheckRunner {
    std::function<void(const CheckRequest&)> prepare;
    std::function<void(const CheckRequest&, EditorModel&)> run;
    // Set in the process environment by the launch, before the application
    // object exists (what Qt reads only then, such as its event loop's kind).
    std::vector<std::pair<std::string, std::string>> environment = {};
};

// By switch ("--ui-check"); main.cpp fills it from the checks library.
using CheckRunners = std::map<std::string, CheckRunner, std::less<>>;

class QorEditorApp {
public:
    // Steps 1 to 5 of the launch, on the raw process arguments. Gives the exit
    // status when the process ends here; otherwise the plan the window runs.
    // Needs no QApplication, so --find-game and usage errors work without a display.
    static std::optional<int> launch(const std::vector<std::string>& arguments, LaunchPlan& plan, std::ostream& out,
                                     std::ostream& err, const PictureRunners& pictures = {},
                                     const CheckRunners& checks = {});

    // Step 6: the model (which starts the core and the game), the window and
    // its menus. Call with a QApplication alive.
    explicit QorEditorApp(const LaunchPlan& plan, const CheckRunners& checks = {});
    ~QorEditorApp();
    QorEditorApp(const QorEditorApp&) = delete;
    QorEditorApp& operator=(const QorEditorApp&) = delete;

    EditorModel& model() { return *model_; }
    ContentView& window() { return *window_; }

private:
    std::unique_ptr<EditorModel> model_;
    std::unique_ptr<ContentView> window_;
};

}  // namespace qor_app
