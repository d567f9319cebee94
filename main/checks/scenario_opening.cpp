/*
 * Brings a run to its starting point through waits that build on each other: the game's data, then
 * the window, then the map list. Only a missing window ends the run here.
 */
#include "main/checks/scenario_opening.h"

#include <QGuiApplication>
#include <QAbstractItemView>
#include <QScreen>
#include <functional>

#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

Async<QMainWindow*> openingWindow(Scenario& run, EditorModel& model) {
    co_await pause(0);
    std::function<bool()> game = [&model] { return model.status().state == "ready"; };
    co_await run.wait("game", 180, game);
    std::function<bool()> shown = [] { return UICheck::mainWindow() != nullptr; };
    co_await run.wait("the window", 20, shown);
    QMainWindow* window = UICheck::mainWindow();
    if (!window) {
        run.log("no window");
        Scenario::abort(1);
        co_return nullptr;
    }
    UICheck::bringToFront(window);
    UICheck::fillScreen(window);
    co_await Scenario::settle(0.4);
    std::function<bool()> listed = [&model] { return !model.maps().empty(); };
    co_await run.wait("the map list", 60, listed);
    co_return window;
}

bool clickListedMap(const std::string& name) {
    auto* list = UICheck::control<QAbstractItemView>(QStringLiteral("maps.list"));
    if (!list || !list->model()) {
        return false;
    }
    // MatchFixedString compares the whole text without regard to case, and the 1 stops at the
    // first hit.
    const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                      QString::fromStdString(name), 1, Qt::MatchFixedString);
    if (rows.isEmpty()) {
        return false;
    }
    // Scrolling comes first, since visualRect gives a place inside the viewport only for a row
    // that is in view.
    list->scrollTo(rows.front());
    UICheck::click(list->viewport(), list->visualRect(rows.front()).center());
    return true;
}

}  // namespace qor_app::checks
