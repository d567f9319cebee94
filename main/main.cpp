// QOR Editor: the map editor app.

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "main/mapscreen/map_browser.h"
#include "main/objects/object_browser.h"
#include "main/shell/qor_editor_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    qor_app::LaunchPlan plan;
    if (auto status = qor_app::QorEditorApp::launch(arguments, plan, std::cout, std::cerr)) {
        return *status;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QOR Editor"));
    qor_app::QorEditorApp editor(plan);
    qor_app::installMapBrowser(editor.model(), editor.window());
    qor_app::installObjectBrowser(editor.model(), editor.window());
    return QApplication::exec();
}
