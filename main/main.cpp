// QOR Editor: the map editor app.

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "main/checks/app_screens.h"
#include "main/checks/check_switches.h"
#include "main/mapview/map_snapshot.h"
#include "main/objects/model_pictures.h"
#include "main/shell/qor_editor_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    qor_app::LaunchPlan plan;
    // Headless picture modes, each from its screen's library.
    qor_app::PictureRunners pictures;
    pictures.mapSnapshot = qor_app::runMapSnapshot;
    pictures.snapshot = qor_app::runModelSnapshot;
    pictures.gif = qor_app::runModelGif;
    // Scripted checks, run inside the window once it is up.
    qor_app::CheckRunners checks = qor_app::checks::checkRunners();
    if (auto status = qor_app::QorEditorApp::launch(arguments, plan, std::cout, std::cerr, pictures, checks)) {
        return *status;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QOR Editor"));
    qor_app::QorEditorApp editor(plan, checks);
    qor_app::installScreens(editor.model(), editor.window());
    return QApplication::exec();
}
