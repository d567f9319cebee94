// The polygon-trigger check: the map screen's polygon-trigger layer, the
// inspector's list with its search, help, selection, details and Frame, then
// the Polygon Trigger tool: a new one drawn with right clicks, renamed, a
// point dragged, undo and redo, deleted and brought back, and what the map
// view draws with the layer off and on under three tools.

#include <QAbstractButton>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMainWindow>
#include <charconv>
#include <cmath>
#include <optional>

#include "main/checks/check_switches.h"
#include "main/checks/terrain_check.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_frame_lines.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// PolygonsCheck works the map screen as a user would, with clicks, typed text, drags and keys, and
// after an action compares the model's state, the controls and the drawn labels with what should
// follow. The steps depend on their order: layerAndList stores the first list, draw makes the
// polygon trigger and the base counts, and the rename, drag, undo and delete steps measure against
// those. A comparison that fails is passed to frame_.check and the run goes on; play stops early
// only where a later step would have nothing to work on. frame_ supplies the opening, the waits,
// the mouse and the screenshots.
std::string number(float value) {
    char buffer[32];
    // Without a precision to_chars writes the shortest text that reads back as the same float, so
    // 12.5f gives 12.5. It adds no closing zero, so the string is built from both ends.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string pointText(const Vec3& point) {
    return number(point[0]) + " " + number(point[1]) + " " + number(point[2]);
}

// An element an assistive tool reaches: found and not hidden with its column.
bool present(const QString& identifier) {
    QAccessibleInterface* element = UICheck::axFind(identifier);
    return element && !element->state().invisible;
}

// Across the ground only: a polygon's middle has no height to compare.
double planeDistance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// The short accessors read the model anew on each call, which is what the wait conditions need;
// the members ending in an underscore keep what was true at an earlier moment.
class PolygonsCheck {
public:
    PolygonsCheck(TerrainRequest request, EditorModel& model)
        : frame_(std::move(request), model, TerrainCheck::Opening::polygons), model_(model) {}

    Script play();

private:
    const PolygonTriggerEditorState& tool() const { return model_.polygonTriggerEditor(); }
    const std::string& toolWord() const { return model_.mapEditor().tool; }
    const std::vector<MapPolygonTrigger>& list() const { return model_.mapScene().polygonTriggers; }
    std::size_t count() const { return list().size(); }
    // The check counts on a new polygon trigger being added at the end of the list. The pointer
    // leads into the model's own vector, so copy what it points to before a co_await instead of
    // keeping it.
    const MapPolygonTrigger* last() const { return list().empty() ? nullptr : &list().back(); }
    int undoCount() const { return model_.mapEdit().undoCount; }
    std::size_t labels() const { return frame_.renderer() ? frame_.renderer()->polygonLabels().size() : 0; }
    bool selected(std::int64_t id) const { return tool().selected && *tool().selected == id; }
    // The third point, index 2, of the newest polygon trigger. With no polygon or fewer than three
    // points it is empty, which never equals a stored point.
    std::optional<Vec3> lastPoint2() const {
        const MapPolygonTrigger* now = last();
        if (!now || now->points.size() < 3) {
            return std::nullopt;
        }
        return now->points[2];
    }
    // Three answers: on, off, and empty when the control is missing or can't be checked, so a
    // missing checkbox isn't taken for one that is off.
    std::optional<bool> checkboxOn() const {
        auto* box = UICheck::control<QAbstractButton>(QStringLiteral("map.showPolygons"));
        if (!box || !box->isCheckable()) {
            return std::nullopt;
        }
        return box->isChecked();
    }
    // Members of the first list whose middle at height 0 lies in the view.
    int inView() const;
    // The camera state is changed directly, so update has to ask for the repaint. The labels
    // follow with a later frame; callers settle before they count them.
    void frameFromAbove() {
        if (frame_.view() && frame_.renderer()) {
            frame_.view()->state().frame(frame_.renderer()->scene(), true);
            frame_.view()->update();
        }
    }
    // Judges the click alone; whether the tool really changed is for a later wait or check to
    // tell.
    bool chooseTool(const std::string& label, const QString& segment) {
        bool clicked = UICheck::clickSegment(segment);
        frame_.check(label, clicked);
        return clicked;
    }
    Async<bool> waitTool(std::string word) {
        return frame_.wait("the tool", 10, [this, word] { return toolWord() == word; });
    }

    Async<bool> layerAndList();
    Async<bool> helpMark();
    Async<bool> searchSelectFrame();
    Async<bool> draw();
    Async<bool> renameAndMove();
    Async<bool> undoRedoDelete();
    Async<bool> layerOffAndTools();

    TerrainCheck frame_;
    EditorModel& model_;
    // The list as the map was opened. inView counts only these, so the polygon drawn later never
    // raises the number of labels expected.
    std::vector<MapPolygonTrigger> list0_;  // L
    MapPolygonTrigger target_;              // T
    // A copy from right after the drawing. The rename and the drag leave it alone, so its points
    // are the places from before the drag.
    MapPolygonTrigger made_;                // S
    // The same polygon after the drag, kept to compare with after redo.
    std::optional<MapPolygonTrigger> moved_;  // D
    // The count before drawing: q0_ + 1 once the new one exists, q0_ again after its deletion.
    std::size_t q0_ = 0;
    // The undo count once the polygon is made: u0_ + 1 after the rename, u0_ + 2 after the drag.
    int u0_ = 0;
};

int PolygonsCheck::inView() const {
    MapView* view = frame_.view();
    if (!view) {
        return 0;
    }
    int shown = 0;
    for (const MapPolygonTrigger& polygon : list0_) {
        Vec2 c = polygon.center();
        std::optional<QPointF> at = frame_.viewPointOf({c[0], c[1], 0});
        // The whole chain is the condition, so 1 is added only for a middle that has a place on
        // the screen and lies inside the view, edges included. In a view 800 wide x = 800 counts
        // and x = 801 does not.
        shown += at && at->x() >= 0 && at->y() >= 0 && at->x() <= view->width() && at->y() <= view->height() ? 1 : 0;
    }
    return shown;
}

Async<bool> PolygonsCheck::layerAndList() {
    list0_ = list();
    std::size_t areas = 0;
    for (const MapPolygonTrigger& polygon : list0_) {
        // Whatever is not an area goes into the log as water/river: 12 in all with 7 areas leave
        // 5.
        areas += polygon.kind == "area" ? 1 : 0;
    }
    frame_.log("map " + model_.mapScene().name + ": " + std::to_string(list0_.size()) + " polygon triggers (" +
               std::to_string(areas) + " areas, " + std::to_string(list0_.size() - areas) + " water/river)");
    const std::string stored = "the store has the map's polygon triggers with their points";
    // The later steps need one to search for and select, so an empty list ends the run here.
    if (list0_.empty()) {
        frame_.check(stored, false);
        co_return false;
    }
    bool withPoints = true;
    for (const MapPolygonTrigger& polygon : list0_) {
        withPoints = withPoints && polygon.points.size() >= 2;
    }
    frame_.check(stored, withPoints);
    // Has to come before the first click on the checkbox, as it is about the state the map opens
    // with.
    frame_.check("the layer is off at first, no name labels", !tool().shown && labels() == 0);
    co_await frame_.run().shot("map-open", frame_.window());

    frame_.check("the \"Polygon triggers\" checkbox is clicked",
                 frame_.clickElement(QStringLiteral("map.showPolygons")));
    // The wait's result is not used: it only gives the change time to arrive, and the check after
    // it reads the state itself. The other waits here work the same way.
    co_await frame_.wait("the layer", 10, [this] { return tool().shown; });
    frame_.check("the store says the layer is shown", tool().shown);
    co_await frame_.layoutSettled();
    co_await frame_.wait("the list", 10, [] { return present(QStringLiteral("polygons.list")); });
    std::string n = std::to_string(list0_.size());
    frame_.check("the list of polygon triggers is shown with the count " + n,
                 UICheck::shown(QStringLiteral("polygons.count")).toStdString() == n);
    frameFromAbove();
    co_await Scenario::settle(0.8);
    // Read together after settling, with no pause between them, so both numbers belong to the same
    // picture.
    int k = inView();
    std::size_t m = labels();
    // At least k and not exactly k, because inView looks only at middles at height 0, and a label
    // may be drawn for one it leaves out. The second test keeps 0 labels from passing when k is 0.
    frame_.check("the map draws a name label for each of the " + std::to_string(k) + " in view (" +
                     std::to_string(m) + " drawn)",
                 m >= static_cast<std::size_t>(k) && m != 0);
    co_await frame_.run().shot("layer-on", frame_.window());
    co_return true;
}

Async<bool> PolygonsCheck::helpMark() {
    auto term = model_.polygonTriggerTerms().find("polygon_trigger");
    if (term == model_.polygonTriggerTerms().end()) {
        frame_.check("the store has the help of the term polygon_trigger", false);
        co_return false;
    }
    // Copied, because the comparison comes after a pause and should not lean on an iterator into
    // the model.
    std::string help = term->second.help;
    frame_.check("the \"?\" of polygon triggers (by the checkbox) is clicked",
                 frame_.clickElement(QStringLiteral("polygon.help.layer")));
    co_await Scenario::settle(0.6);
    frame_.check("its popover shows the core's help", UICheck::existsValue(QString::fromStdString(help)));
    // Closes the popover so that it is not in the way of the next clicks; 0x1b is the Escape
    // character, sent as the key's text.
    UICheck::post(Qt::Key_Escape, Qt::NoModifier, frame_.window(), QString(QChar(0x1b)));
    co_await Scenario::settle(0.4);
    co_return true;
}

Async<bool> PolygonsCheck::searchSelectFrame() {
    // The first area, or the first of whatever kind when the map has no area. front() is valid
    // because layerAndList stopped the run for an empty list.
    target_ = list0_.front();
    for (const MapPolygonTrigger& polygon : list0_) {
        if (polygon.kind == "area") {
            target_ = polygon;
            break;
        }
    }
    const std::int64_t id = target_.id;
    QString name = QString::fromStdString(target_.name);
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("polygons.search"), name, false);
    frame_.check("\"" + target_.name + "\" is typed into the list's search", typed);
    co_await Scenario::settle(0.6);
    // By the visible name first; only if that fails by the row's identifier, which ends in the id,
    // such as polygons.row.12. The row is never clicked both ways.
    bool clicked = UICheck::clickRow(name) ||
                   frame_.clickElement(QStringLiteral("polygons.row.") + QString::number(id));
    frame_.check("its row is clicked", clicked);
    co_await frame_.wait("the selection", 10, [this, id] { return selected(id); });
    frame_.check("the store selected polygon trigger " + std::to_string(id), selected(id));
    // The Frame button belongs to the details, so its presence tells that they are there to be
    // read.
    co_await frame_.wait("its details", 10, [] { return present(QStringLiteral("polygons.frame")); });
    frame_.check("its name is in the name field", UICheck::shown(QStringLiteral("polygons.name")) == name);
    frame_.check("its kind is shown: " + target_.kindTitle(),
                 UICheck::shown(QStringLiteral("polygons.kind")).toStdString() == target_.kindTitle());

    Vec3 before = frame_.view() ? frame_.view()->state().target : Vec3{0, 0, 0};
    frame_.check("Frame is clicked", frame_.clickElement(QStringLiteral("polygons.frame")));
    co_await Scenario::settle(0.6);
    // With the view gone this falls back to the earlier target, so the distance moved is 0.
    Vec3 after = frame_.view() ? frame_.view()->state().target : before;
    Vec2 c = target_.center();
    // The distance in space, built from two steps: a move of 3, 4 and 12 gives hypot(5, 12) = 13.
    double moved = std::hypot(std::hypot(after[0] - before[0], after[1] - before[1]), after[2] - before[2]);
    // The camera passes if it moved and came within 1 unit of the middle. It may also have stood
    // there before the click, when Frame has nothing to move; that case is tested apart.
    bool onto = planeDistance(after[0], after[1], c[0], c[1]) < 1 && moved > 0.001;
    bool already = planeDistance(before[0], before[1], c[0], c[1]) < 1;
    frame_.check("the camera looks at it", onto || already);
    co_await frame_.run().shot("selected-framed", frame_.window());

    bool emptied = co_await UICheck::fill(QString(), QStringLiteral("polygons.search"), QString(), false);
    // Null when no window of the application is active; the key is then not sent.
    if (QWidget* window = QApplication::activeWindow()) {
        UICheck::post(Qt::Key_Backspace, Qt::NoModifier, window, QString(QChar(0x08)));
    }
    co_await Scenario::settle(0.4);
    frame_.check("the search field is selected and emptied", emptied);
    // Frame moved the camera to one polygon; the drawing step needs the view from above again.
    frameFromAbove();
    co_await Scenario::settle(0.6);
    co_return true;
}

Async<bool> PolygonsCheck::draw() {
    chooseTool("the Polygon Trigger tool is chosen in the placement bar", QStringLiteral("Polygon Trigger"));
    co_await waitTool("polygon");
    frame_.check("the store's tool is polygon", toolWord() == "polygon");

    QPointF m = frame_.middle();
    // Taken before the first click, so the new polygon trigger is the only one it can be short of.
    q0_ = count();
    bool drafted = co_await frame_.draftFourPoints(m);
    if (!drafted) {
        co_return false;
    }

    // Must hit the first drafted point, since a right click there closes the outline. With the
    // middle at (400, 300) that is (312, 241).
    co_await frame_.clickMap({m.x() - 88, m.y() - 59}, Qt::RightButton);
    co_await frame_.wait("the new polygon trigger", 10, [this] { return count() == q0_ + 1; });
    // Past this test the list holds something, so last() below is not null.
    if (list().empty() || count() != q0_ + 1) {
        frame_.check("a right click on the first point made it", false);
        co_return false;
    }
    // A copy, since the model's list changes with each of the steps that follow.
    made_ = *last();
    frame_.check("a right click on the first point made \"" + made_.name + "\" with 4 points",
                 made_.points.size() == 4 && made_.name == "Area " + std::to_string(made_.id));
    frame_.check("it is new, so purple, and selected", made_.added && made_.changed && selected(made_.id));
    // The core stores whole units across the ground and the ground's height within one unit.
    bool onGround = frame_.renderer() != nullptr;
    // Stops at the first point that fails, so the diagnostic names that one.
    for (const Vec3& point : made_.points) {
        if (!onGround) {
            break;
        }
        float ground = frame_.renderer()->scene().groundHeight(point[0], point[1]);
        // x and y must equal their rounded values, while the height may be off by 1: over ground
        // at 20.4 a height of 20 passes and 22 does not.
        onGround = point[0] == std::round(point[0]) && point[1] == std::round(point[1]) &&
                   std::fabs(point[2] - ground) <= 1.0f;
        if (!onGround) {
            UICheck::diagnostic = "  point " + pointText(point) + ", the ground there at " + number(ground);
        }
    }
    frame_.check("its points are on the ground (whole units)", onGround);
    u0_ = undoCount();
    co_await frame_.run().shot("created", frame_.window());
    co_return true;
}

Async<bool> PolygonsCheck::renameAndMove() {
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("polygons.name"), QStringLiteral("Strait"), true);
    frame_.check("\"Strait\" is typed into its name field", typed);
    co_await frame_.wait("the name", 10, [this] { return last() && last()->name == "Strait"; });
    // The six typed letters have to end up as a single undo step, not one each.
    frame_.check("the store renamed it Strait, one undo step",
                 last() && last()->name == "Strait" && undoCount() == u0_ + 1);
    chooseTool("the Object tool is chosen again", QStringLiteral("Object"));
    co_await Scenario::settle(0.4);

    // Pressed where the view draws it.
    std::optional<QPointF> v;
    if (frame_.renderer()) {
        v = frame_.viewPointOf(drawnPolygonPoint(frame_.renderer()->scene(), made_, made_.points[2]));
    }
    // Without a place on the screen there is nothing to press. False ends the run, as undo and
    // redo need the drag.
    if (!v) {
        co_return false;
    }
    frame_.press(*v);
    co_await Scenario::settle(0.3);
    // Tells that the press took hold of the point and not of the map or an object; the gesture's
    // kind is in the text to show what it took instead.
    frame_.check("the press took its point 2 (" + model_.mapGesture().kind + ")", tool().point == 2);
    // Up and to the right on the screen: y grows downwards in view points.
    for (int k = 1; k <= 12; ++k) {
        // Twelve moves of 4 to the right and 2 up. The last one, k = 12, is at (+48, -24), just
        // where the release comes, so letting go adds no movement of its own.
        frame_.drag({v->x() + 4 * k, v->y() - 2 * k});
        co_await pause(16);
    }
    QPointF end(v->x() + 48, v->y() - 24);
    frame_.release(end);
    Vec3 was = made_.points[2];
    // Ends at the first difference from the old place, and also if the polygon is gone, so the
    // steps below test for both.
    co_await frame_.wait("the moved point", 10, [this, was] { return list().empty() || lastPoint2() != was; });
    moved_ = last() ? std::optional<MapPolygonTrigger>(*last()) : std::nullopt;
    // The ground under the release. The stored point is rounded to whole units, so nearness within
    // 8 units is asked for and not equality.
    std::optional<Vec3> r = frame_.ground(end);
    bool where = false;
    std::string shown = "-";
    if (moved_ && moved_->points.size() >= 3) {
        const Vec3& p = moved_->points[2];
        shown = pointText(p);
        where = r && planeDistance(p[0], p[1], (*r)[0], (*r)[1]) < 8;
    }
    frame_.check("its point 2 is where the mouse let go (" + shown + ")", where);
    // One step for the rename and one for the drag: the twelve moves must not add a step each.
    frame_.check("one undo step", undoCount() == u0_ + 2);
    co_await frame_.run().shot("point-dragged", frame_.window());
    co_return true;
}

Async<bool> PolygonsCheck::undoRedoDelete() {
    Vec3 was = made_.points[2];
    frame_.commandZ();
    // Undo has to give back the very numbers stored before, so exact equality is right here,
    // unlike after the drag.
    co_await frame_.wait("undo", 10, [this, was] { return lastPoint2() == was; });
    frame_.check("\u2318Z put point 2 back", lastPoint2() == was);
    frame_.check("Edit > Redo is chosen", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Redo")));
    std::optional<Vec3> again;
    if (moved_ && moved_->points.size() >= 3) {
        again = moved_->points[2];
    }
    // One condition for the wait and the check, so both ask for the same thing.
    auto redone = [this, again] { return lastPoint2() == again; };
    co_await frame_.wait("redo", 10, redone);
    frame_.check("and it moved again", redone());

    frame_.check("its Delete button is clicked", frame_.clickElement(QStringLiteral("polygons.delete")));
    co_await frame_.wait("deleted", 10, [this] { return count() == q0_; });
    frame_.check("the store deleted it", count() == q0_);
    frame_.commandZ();
    co_await frame_.wait("back", 10, [this] { return count() == q0_ + 1; });
    // Asks for the selection by the old id, so the polygon has to come back under the id it had
    // before the deletion.
    frame_.check("\u2318Z brought Strait back, selected", last() && last()->name == "Strait" && selected(made_.id));
    co_await frame_.run().shot("strait", frame_.window());
    co_return true;
}

Async<bool> PolygonsCheck::layerOffAndTools() {
    frame_.check("the checkbox is clicked off", frame_.clickElement(QStringLiteral("map.showPolygons")));
    co_await frame_.wait("hidden", 10, [this] { return !tool().shown; });
    co_await Scenario::settle(0.6);
    bool onlyMade = true;
    if (frame_.renderer()) {
        // With the layer off a selected polygon is still drawn, so its label is allowed and one
        // with another id fails the check. No label at all passes as well.
        for (const NameLabelFrame& label : frame_.renderer()->polygonLabels()) {
            onlyMade = onlyMade && label.id == made_.id;
        }
    }
    frame_.check("the store says hidden; only the selected one's label is left (" + std::to_string(labels()) + ")",
                 !tool().shown && onlyMade);
    frameFromAbove();
    co_await Scenario::settle(0.6);

    // Counted once; the camera is not moved after this, so the same k serves the Waypoint
    // comparison at the end.
    int k = inView();
    chooseTool("the Polygon Trigger tool is chosen with the layer off", QStringLiteral("Polygon Trigger"));
    co_await waitTool("polygon");
    // shown is the checkbox's setting, visible whether polygon triggers are drawn now. The Polygon
    // Trigger tool makes them visible without touching shown.
    co_await frame_.wait("drawn", 10, [this] { return tool().visible; });
    co_await Scenario::settle(0.6);
    frame_.check("the store says drawn, the layer still off", tool().visible && !tool().shown);
    std::optional<bool> box = checkboxOn();
    // A missing checkbox prints as a dash and fails, as an empty answer is not the same as off.
    frame_.check(std::string("the checkbox stays off (") + (box ? (*box ? "true" : "false") : "-") + ")",
                 box && !*box);
    std::size_t m = labels();
    frame_.check("the map draws a name label for each of the " + std::to_string(k) + " in view (" +
                     std::to_string(m) + " drawn)",
                 m >= static_cast<std::size_t>(k) && m != 0);
    co_await frame_.run().shot("tool-draws", frame_.window());

    chooseTool("the Object tool is chosen", QStringLiteral("Object"));
    // Waits for both, as the tool's name alone does not tell that the drawing has stopped.
    co_await frame_.wait("not drawn", 10, [this] { return toolWord() == "object" && !tool().visible; });
    co_await Scenario::settle(0.6);
    // Leaving the tool drops the selection too. That is why the next check can ask for exactly 0
    // labels, where earlier the selected one's was allowed.
    frame_.check("the store says not drawn, none selected", !tool().visible && !tool().selected);
    frame_.check("the map draws no polygon trigger (" + std::to_string(labels()) + " labels)", labels() == 0);
    frame_.check("the polygon list is gone from the inspector", !present(QStringLiteral("polygons.list")));
    co_await frame_.run().shot("tool-left", frame_.window());

    frame_.check("the checkbox is clicked on", frame_.clickElement(QStringLiteral("map.showPolygons")));
    co_await frame_.wait("the layer", 10, [this] { return tool().shown && tool().visible; });
    chooseTool("the Waypoint tool is chosen", QStringLiteral("Waypoint"));
    co_await frame_.wait("the waypoint tool", 10, [this] { return toolWord() == "waypoint"; });
    co_await Scenario::settle(0.6);
    // Counted anew, since the earlier number belongs to the Polygon Trigger tool's picture.
    m = labels();
    frame_.check("with the layer on they are drawn with the Waypoint tool too (" + std::to_string(m) + " labels)",
                 tool().visible && m >= static_cast<std::size_t>(k) && m != 0);
    co_return true;
}

Script PolygonsCheck::play() {
    bool opened = co_await frame_.opening();
    if (!opened) {
        co_return;
    }
    co_await Scenario::settle(0.8);
    bool listed = co_await layerAndList();
    if (!listed) {
        frame_.finish();
        co_return;
    }
    // The results of these two steps are not looked at: drawing needs neither the help text nor
    // the selection.
    co_await helpMark();
    co_await searchSelectFrame();
    bool made = co_await draw();
    if (!made) {
        frame_.finish();
        co_return;
    }
    // False means that the point to drag had no place on the screen.
    bool pressed = co_await renameAndMove();
    if (!pressed) {
        frame_.finish();
        co_return;
    }
    co_await undoRedoDelete();
    co_await layerOffAndTools();
    frame_.finish();
}

}  // namespace

void startPolygonsCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends with the run.
    auto* check = new PolygonsCheck(TerrainRequest::from(request), model);
    // The steps go on from the event loop after this function has returned, which is why the
    // object can't be a local.
    check->play();
}

}  // namespace qor_app::checks
