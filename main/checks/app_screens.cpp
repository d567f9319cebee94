/*
 * Assembles the main window's content around one shared model. The map browser comes first because
 * its map screen owns the slots that the map view, placement bar, scripts and triggers are put
 * into. The object browser, play controls and save sheet then attach to the window itself.
 */
#include "main/checks/app_screens.h"

#include <QLayout>

#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/placement_bar.h"
#include "main/mapscreen/play_controls.h"
#include "main/mapscreen/polygon_panel.h"
#include "main/mapscreen/save_as_sheet.h"
#include "main/mapview/map_view.h"
#include "main/objects/object_browser.h"
#include "main/shell/content_view.h"
#include "main/triggers/scripts_screen.h"
#include "main/triggers/triggers_screen.h"

namespace qor_app {

void installScreens(EditorModel& model, ContentView& window) {
    MapBrowser* maps = installMapBrowser(model, window);
    MapView* mapView = installMapView(model, maps->mapScreen()->mapViewSlot());
    followViewSwitches(mapView, maps->mapScreen());
    // Finds the polygon panel among the map screen's descendants, so the screen must have built it
    // by now.
    framePolygonsIn(mapView, maps->mapScreen()->findChild<PolygonPanel*>(), model);
    QWidget* placement = maps->mapScreen()->placementBarSlot();
    // The slot must already have a layout, here and for the two panes below; it is used without a
    // test for null.
    placement->layout()->addWidget(new PlacementBar(model, placement));
    QWidget* scriptsPane = maps->mapScreen()->scriptsSlot();
    scriptsPane->layout()->addWidget(new ScriptsScreen(&model, scriptsPane));
    QWidget* triggersPane = maps->mapScreen()->triggersSlot();
    triggersPane->layout()->addWidget(new TriggersScreen(&model, triggersPane));
    installObjectBrowser(model, window);
    installPlayControls(model, window);
    installSaveAsSheet(model, window);
}

}  // namespace qor_app
