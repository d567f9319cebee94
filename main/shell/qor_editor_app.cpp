#include "main/shell/qor_editor_app.h"

#include <QCoreApplication>
#include <QTimer>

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
                                        std::ostream& out, std::ostream& err, const PictureRunners& pictures,
                                        const CheckRunners& checks) {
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
    // A run that cannot do what it was asked for could not start.
    bool missing = false;
    for (const CheckRequest& request : plan.checks) {
        auto found = checks.find(request.check->name);
        if (found == checks.end() || !found->second.run) {
            err << "QOR Editor: the " << request.check->name << " scenario is not built yet\n";
            missing = true;
            continue;
        }
        for (const auto& [name, value] : found->second.environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    if (missing) {
        return 1;
    }
    return std::nullopt;
}

QorEditorApp::QorEditorApp(const LaunchPlan& plan, const CheckRunners& checks) {
    std::vector<EditorModel::Harness> harnesses;
    for (const CheckRequest& request : plan.checks) {
        auto found = checks.find(request.check->name);
        if (found == checks.end() || !found->second.run) {
            continue;
        }
        if (found->second.prepare) {
            found->second.prepare(request);
        }
        CheckRequest copy = request;
        auto run = found->second.run;
        harnesses.push_back([copy, run](EditorModel& model) { run(copy, model); });
    }
    model_ = std::make_unique<EditorModel>();
    window_ = std::make_unique<ContentView>(*model_);
    new MapCommands(*model_, *window_);
    // The window exists before the model starts, so a core error of the start
    // and the folder prompt show over it.
    window_->show();
    const bool started = model_->start(harnesses);
    if (!started && !harnesses.empty()) {
        // No store: a scripted run could not start.
        QTimer::singleShot(0, [] { QCoreApplication::exit(1); });
    } else if (!started && model_->storeInUse()) {
        // Another editor has the store: once the user has read the alert,
        // this one goes, having written nothing.
        EditorModel* model = model_.get();
        QObject::connect(model, &EditorModel::coreErrorChanged, model, [model] {
            if (!model->coreError()) {
                QCoreApplication::exit(1);
            }
        });
    }
}

QorEditorApp::~QorEditorApp() = default;

}  // namespace qor_app
