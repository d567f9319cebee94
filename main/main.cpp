// QOR Editor: the map editor app.

#include <QApplication>
#include <QLayout>

#include <iostream>
#include <string>
#include <vector>

#include "main/checks/check_switches.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/play_controls.h"
#include "main/mapscreen/polygon_panel.h"
#include "main/mapscreen/save_as_sheet.h"
#include "main/mapscreen/placement_bar.h"
#include "main/mapview/map_snapshot.h"
#include "main/mapview/map_view.h"
#include "main/objects/model_pictures.h"
#include "main/objects/object_browser.h"
#include "main/shell/qor_editor_app.h"
#include "main/triggers/scripts_screen.h"
#include "main/triggers/triggers_screen.h"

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
    qor_app::MapBrowser* maps = qor_app::installMapBrowser(editor.model(), editor.window());
    qor_app::MapView* mapView = qor_app::installMapView(editor.model(), maps->mapScreen()->mapViewSlot());
    qor_app::followViewSwitches(mapView, maps->mapScreen());
    qor_app::framePolygonsIn(mapView, maps->mapScreen()->findChild<qor_app::PolygonPanel*>(), editor.model());
    QWidget* placement = maps->mapScreen()->placementBarSlot();
    placement->layout()->addWidget(new qor_app::PlacementBar(editor.model(), placement));
    QWidget* scriptsPane = maps->mapScreen()->scriptsSlot();
    scriptsPane->layout()->addWidget(new qor_app::ScriptsScreen(&editor.model(), scriptsPane));
    QWidget* triggersPane = maps->mapScreen()->triggersSlot();
    triggersPane->layout()->addWidget(new qor_app::TriggersScreen(&editor.model(), triggersPane));
    qor_app::installObjectBrowser(editor.model(), editor.window());
    qor_app::installPlayControls(editor.model(), editor.window());
    qor_app::installSaveAsSheet(editor.model(), editor.window());
    return QApplication::exec();
}
