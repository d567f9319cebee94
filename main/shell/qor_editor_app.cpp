#include "main/shell/qor_editor_app.h"

#include <cstdlib>
#include <ostream>

#include "main/shell/content_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/map_commands.h"

namespace qor_app {

const PictureRunner& PictureRunners::forMode(PictureMode mode) const {
    static const PictureRunner none;
    switch (mode) {
        case PictureMode::snapshot:
            return snapshot;
        case PictureMode::mapSnapshot:
            return mapSnapshot;
        case PictureMode::gif:
            return gif;
        case PictureMode::none:
            break;
    }
    return none;
}

std::optional<int> QorEditorApp::launch(const std::vector<std::string>& arguments, LaunchPlan& plan,
                                        std::ostream& out, std::ostream& err, const PictureRunners& pictures) {
    plan = planLaunch(arguments);
    if (plan.automated) {
        // A scripted run never plays sound, even through a game it starts.
        setenv("VARNIX_NO_AUDIO", "1", 1);
    }
    switch (plan.kind) {
        case LaunchPlan::Kind::usageError:
            err << "usage: " << plan.usage << "\n";
            err.flush();
            return 2;
        case LaunchPlan::Kind::picture:
        {
            if (const PictureRunner& run = pictures.forMode(plan.picture.mode)) {
                return run(plan.picture, out, err);
            }
            std::string_view usage = pictureUsage(plan.picture.mode);
            // The usage text begins with the switch itself.
            err << "QOR Editor: " << usage.substr(0, usage.find(' ')) << " is not built yet\n";
        }
            return 1;
        case LaunchPlan::Kind::findGame: {
            auto folder = EditorModel::initialGameDir();
            out << "game folder: " << (folder ? *folder : std::string("none")) << "\n";
            out.flush();
            return folder ? 0 : 3;
        }
        case LaunchPlan::Kind::editor:
            break;
    }
    if (!plan.checks.empty()) {
        // The scenarios come with their own steps; a run that cannot do what
        // it was asked for could not start.
        for (const CheckRequest& request : plan.checks) {
            err << "QOR Editor: the " << request.check->name << " scenario is not built yet\n";
        }
        return 1;
    }
    return std::nullopt;
}

QorEditorApp::QorEditorApp(const LaunchPlan& /*plan*/) {
    model_ = std::make_unique<EditorModel>();
    window_ = std::make_unique<ContentView>(*model_);
    new MapCommands(*model_, *window_);
    // The window exists before the model starts, so a core error of the start
    // and the folder prompt show over it.
    window_->show();
    model_->start();
}

QorEditorApp::~QorEditorApp() = default;

}  // namespace qor_app
