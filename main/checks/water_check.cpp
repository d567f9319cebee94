// The water check: the Water tool as a map maker uses it. The map's water
// areas drawn and counted, the placement bar and the map column usable in a
// narrow window, a water area drawn with right clicks at a typed height,
// raised through its details and put back with Command-Z, a second one traced
// with Fill around the basin, and the water of both kept after the tool.

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "main/checks/bar_layout.h"
#include "main/checks/check_switches.h"
#include "main/checks/terrain_check.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// Half a point of slack wherever a layout edge is compared.
constexpr double kSlack = 0.5;
// The narrowest inspector column a narrow window may leave.
constexpr double kInspectorLeast = 280;

// Rounds halves away from zero, so 2.5 prints as 3. It is for texts only; the comparisons use the
// unrounded values.
std::string whole(double value) { return std::to_string(static_cast<long long>(std::llround(value))); }

// Every point's height, truncated toward zero, is h; no points is every height.
bool atHeight(const MapPolygonTrigger& polygon, int h) {
    // With h = 12 a point at 12.9 matches and one at 11.99 does not. An empty polygon passes, so
    // the steps that make an area check its point count as well.
    return std::all_of(polygon.points.begin(), polygon.points.end(),
                       [h](const Vec3& point) { return static_cast<int>(std::trunc(point[2])) == h; });
}

// Every control the bar draws besides the judged ones: buttons, fields and
// labels with a text. The parts of one control (a spin box's field) go with it.
void addBarControls(QWidget* bar, const std::set<const QWidget*>& judged,
                    const std::function<QRectF(const QWidget*)>& inWindow, std::vector<BarControl>& controls) {
    // The search is recursive, so controls nested in the bar's inner containers are found too.
    for (QWidget* widget : bar->findChildren<QWidget*>()) {
        // The judged widgets already have entries in the list. Adding one again would make it a
        // rival to itself at the same place.
        if (!widget->isVisible() || judged.count(widget) || widget->width() <= 0 || widget->height() <= 0) {
            continue;
        }
        bool part = false;
        // All ancestors below the bar are looked at, not just the direct parent, so a part nested
        // several levels deep in a control is still recognised.
        for (QWidget* up = widget->parentWidget(); up && up != bar; up = up->parentWidget()) {
            part = part || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up) ||
                   qobject_cast<QLineEdit*>(up) || qobject_cast<QAbstractButton*>(up);
        }
        if (part) {
            continue;
        }
        QString name = widget->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            name = name.isEmpty() ? QStringLiteral("the button ") + button->text() : name;
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label with neither text nor picture shows nothing that could hide another control.
            if (label->text().isEmpty() && label->pixmap().isNull()) {
                continue;
            }
            name = name.isEmpty() ? QStringLiteral("the label ") + label->text() : name;
        } else if (!qobject_cast<QAbstractSpinBox*>(widget) && !qobject_cast<QComboBox*>(widget) &&
                   !qobject_cast<QLineEdit*>(widget) && !qobject_cast<QAbstractSlider*>(widget)) {
            // Plain containers are left out: their rectangles enclose the controls inside them and
            // would seem to cover every one.
            continue;
        }
        // Buttons and labels have a name by now, so the class name serves only fields, boxes and
        // sliders without an object name.
        if (name.isEmpty()) {
            name = QString::fromLatin1(widget->metaObject()->className());
        }
        controls.push_back({name.toStdString(), inWindow(widget)});
    }
}

// One run of the check. The steps are coroutines that hand results on through the members, so
// their order matters: helpAndHeight() sets the point and heights that drawArea(), raiseAndUndo()
// and fill() use, and leave() needs the mesh count from drawArea() and the click point from
// fill().
class WaterCheck {
public:
    // The model is held by reference and has to outlive the run.
    WaterCheck(TerrainRequest request, EditorModel& model)
        : frame_(std::move(request), model, TerrainCheck::Opening::water), model_(model) {}

    Script play();

private:
    const PolygonTriggerEditorState& tool() const { return model_.polygonTriggerEditor(); }
    const std::string& toolWord() const { return model_.mapEditor().tool; }
    // This is the store's own list, not a copy. A pointer into it, such as the one last() gives,
    // should not be kept across a wait during which the map may be edited.
    const std::vector<MapPolygonTrigger>& list() const { return model_.mapScene().polygonTriggers; }
    std::size_t count() const { return list().size(); }
    std::size_t meshes() const { return model_.mapScene().water.size(); }
    const MapPolygonTrigger* last() const { return list().empty() ? nullptr : &list().back(); }
    int undoCount() const { return model_.mapEdit().undoCount; }
    // Without a renderer the count is zero.
    std::size_t labels() const { return frame_.renderer() ? frame_.renderer()->polygonLabels().size() : 0; }
    bool selected(std::int64_t id) const { return tool().selected && *tool().selected == id; }
    // The selected polygon trigger when it is a water area.
    const MapPolygonTrigger* selectedWater() const {
        // The result is null when nothing is selected, when the selected id is not in the list,
        // and when the selected polygon is not water.
        for (const MapPolygonTrigger& polygon : list()) {
            if (selected(polygon.id)) {
                return polygon.water ? &polygon : nullptr;
            }
        }
        return nullptr;
    }
    bool labelled(std::int64_t id) const {
        if (!frame_.renderer()) {
            return false;
        }
        const auto& all = frame_.renderer()->polygonLabels();
        return std::any_of(all.begin(), all.end(), [id](const NameLabelFrame& label) { return label.id == id; });
    }
    // Looks at the end of the list, where a newly made area is expected. It is false for an empty
    // list.
    bool lastAt(int h) const { return last() && atHeight(*last(), h); }
    void frameFromAbove() {
        if (frame_.view() && frame_.renderer()) {
            // Moving the camera changes where ground points fall in the view, so callers let the
            // view settle before they read labels or view points.
            frame_.view()->state().frame(frame_.renderer()->scene(), true);
            frame_.view()->update();
        }
    }
    // An area with the id 12 has to be called "Water Area 12".
    bool lastIsNamed() const { return last() && last()->name == "Water Area " + std::to_string(last()->id); }

    Async<bool> opened();
    Async<bool> waterTool();
    Async<bool> barShown();
    Async<bool> showSidebar(bool shown);
    Async<bool> windowSizes();
    Async<bool> helpAndHeight();
    Async<bool> drawArea();
    Async<bool> raiseAndUndo();
    Async<bool> fill();
    Async<bool> leave();

    TerrainCheck frame_;
    EditorModel& model_;
    // Copies taken by opened() before the run edits anything, so areas made later do not appear in
    // them.
    std::vector<MapPolygonTrigger> list0_;  // L
    std::vector<MapPolygonTrigger> water0_;  // W
    // The area made last, first by drawArea() and then by fill(). It is a copy, so it stays valid
    // when the store's list changes.
    MapPolygonTrigger made_;
    // The prefix of barShown()'s check texts, set before each call. helpAndHeight() borrows it for
    // the help text it waits for.
    std::string situation_;
    // The width Undo, Redo and Save As had when first seen, by entry name; later situations are
    // judged against it.
    std::map<std::string, double> widths_;
    // A point in view coordinates, valid only while the window's size and the camera stay as they
    // were when it was taken.
    QPointF middle_;
    // The ground point under middle_, in map coordinates, so it can be projected into the view
    // again.
    Vec3 g_{0, 0, 0};
    // The height typed for new areas; r_ is the one the first area is raised to.
    int h_ = 0;
    int r_ = 0;
    // The numbers of polygon triggers and water meshes before the first area is drawn. leave()
    // still counts from e0_ at the end.
    std::size_t q0_ = 0;
    std::size_t e0_ = 0;
    // The undo count once the first area exists, so that the raise alone can be counted on top of
    // it.
    int u0_ = 0;
    int raisedUndo_ = 0;  // the undo count before Command-Z takes the raise back
    // The view point of the Fill click, clicked again in leave() to select what lies there.
    QPointF f_;
};

Async<bool> WaterCheck::opened() {
    // The map list is collapsed first, so the layout measurements in windowSizes() start without
    // it.
    co_await showSidebar(false);
    list0_ = list();
    std::size_t areas = 0;
    for (const MapPolygonTrigger& polygon : list0_) {
        areas += polygon.kind == "area" ? 1 : 0;
        if (polygon.water) {
            water0_.push_back(polygon);
        }
    }
    frame_.log("map " + model_.mapScene().name + ": " + std::to_string(list0_.size()) + " polygon triggers (" +
               std::to_string(areas) + " areas, " + std::to_string(list0_.size() - areas) + " water/river)");
    // An empty list fails here, as does any polygon with fewer than two points.
    bool withPoints = !list0_.empty();
    for (const MapPolygonTrigger& polygon : list0_) {
        withPoints = withPoints && polygon.points.size() >= 2;
    }
    frame_.check("the store has the map's polygon triggers with their points", withPoints);
    // Returning false makes play() end the run, since there is nothing for the later steps to
    // compare with.
    if (list0_.empty()) {
        co_return false;
    }
    // This has to be judged before waterTool(), because choosing the tool draws the water areas
    // and their labels.
    frame_.check("the polygon trigger layer is off at first, no name labels", !tool().shown && labels() == 0);
    co_await frame_.run().shot("map-open", frame_.window());
    co_return true;
}

Async<bool> WaterCheck::waterTool() {
    frame_.check("the Water tool is chosen in the placement bar", UICheck::clickSegment(QStringLiteral("Water")));
    // The waits give the store time to follow the click; the check below then judges the state
    // itself.
    co_await frame_.wait("the tool", 10, [this] { return toolWord() == "water"; });
    co_await frame_.wait("drawn", 10, [this] { return tool().waterVisible; });
    // Three flags are told apart: the tool draws the water areas while the polygon trigger layer
    // stays off.
    frame_.check("the store's tool is water, its water areas drawn, the layer off",
                 toolWord() == "water" && tool().waterVisible && !tool().visible && !tool().shown);
    frame_.check("the tool's mode is Area, its height VededEduziru's 7",
                 tool().waterMode == "area" && tool().waterHeight == 7);
    co_await frame_.layoutSettled();
    co_await frame_.wait("the list", 10, [] { return UICheck::exists(QStringLiteral("polygons.list")); });
    std::string n = std::to_string(water0_.size());
    frame_.check("the inspector lists the " + n + " water areas",
                 UICheck::shown(QStringLiteral("polygons.count")).toStdString() == n);
    // The camera has to be in place and settled before the centres are projected, or the count of
    // areas in view would belong to the earlier view.
    frameFromAbove();
    co_await Scenario::settle(0.8);

    int inView = 0;
    if (MapView* view = frame_.view()) {
        for (const MapPolygonTrigger& polygon : water0_) {
            Vec2 c = polygon.center();
            std::optional<QPointF> at = frame_.viewPointOf({c[0], c[1], 0});
            // A centre that cannot be projected counts as out of view; one exactly on the edge
            // counts as in view.
            inView += at && at->x() >= 0 && at->y() >= 0 && at->x() <= view->width() && at->y() <= view->height()
                          ? 1
                          : 0;
        }
    }
    bool onlyWater = true;
    if (frame_.renderer()) {
        for (const NameLabelFrame& label : frame_.renderer()->polygonLabels()) {
            // Each label must belong to a water area the map had at the start. One label of an
            // ordinary area makes this false.
            onlyWater = onlyWater && std::any_of(water0_.begin(), water0_.end(), [&label](const MapPolygonTrigger& w) {
                            return w.id == label.id;
                        });
        }
    }
    // The count is a lower bound, as an area whose centre is out of view may be labelled too. With
    // 3 centres in view, 4 labels pass if all are of water areas.
    frame_.check("the map labels the " + std::to_string(inView) + " water areas in view and no area (" +
                     std::to_string(labels()) + " labels)",
                 labels() >= static_cast<std::size_t>(inView) && onlyWater);
    co_await frame_.run().shot("water-tool", frame_.window());
    co_return true;
}

// One layout situation: the map column inside the window, every tool of the
// placement bar with the width its picker needs, the inspector's width, and
// the tools, Undo, Redo and Save As shown whole over the map column with no
// other control of the bar drawn over them.
Async<bool> WaterCheck::barShown() {
    // Geometry is read only after the layout has settled; positions taken earlier could be those
    // of the previous window size.
    co_await frame_.layoutSettled();
    co_await Scenario::settle(0.6);
    QMainWindow* window = frame_.window();
    MapView* view = frame_.view();
    if (!window || !view) {
        frame_.check(situation_ + ": the map view is there", false);
        co_return false;
    }
    // Puts every rectangle into window coordinates so they can be compared. The right edge of a
    // QRectF is left plus width, while that of a QRect is one less.
    auto inWindow = [window](const QWidget* widget) {
        return QRectF(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
    };
    QWidget* content = window->centralWidget() ? window->centralWidget() : window;
    QRectF c = inWindow(content);
    QRectF w = inWindow(view);
    // The part of the map column that can be seen. Entries are judged against it, so a column
    // reaching past the window does not make its cut-off buttons count as shown.
    QRectF v = w.intersected(c);
    frame_.check(situation_ + ": the map column (x " + whole(w.left()) + " to " + whole(w.right()) +
                     ") is inside the window (" + whole(c.width()) + " wide)",
                 w.left() >= c.left() - kSlack && w.right() <= c.right() + kSlack);

    // An entry without a rectangle was not found; it stays in the list so that it fails its own
    // check instead of dropping out unnoticed.
    struct Entry {
        std::string name;
        std::optional<QRectF> rect;
        bool tool = false;
    };
    std::vector<Entry> entries;
    std::set<const QWidget*> judged;
    const std::vector<Placed> views = UICheck::views();
    for (const char* label : {"Object", "Waypoint", "Road", "Bridge", "Polygon Trigger", "Water", "Heights",
                              "Textures"}) {
        const QString text = QString::fromLatin1(label);
        Entry entry{std::string("the tool ") + label, std::nullopt, true};
        // The tools may be spread over several pickers, so each label is looked up in every
        // visible one until a segment has exactly that text.
        for (const Placed& placed : views) {
            auto* picker = qobject_cast<SegmentedPicker*>(placed.widget);
            if (!picker || !picker->isVisible()) {
                continue;
            }
            const QList<QAbstractButton*> segments = picker->findChildren<QAbstractButton*>();
            int index = -1;
            for (int i = 0; i < segments.size(); ++i) {
                if (segments[i]->text() == text) {
                    index = i;
                    break;
                }
            }
            if (index < 0) {
                continue;
            }
            QRectF r = inWindow(picker);
            // The width is judged for the whole picker, because a squeezed picker narrows its
            // segments while each would still count as whole by its own width.
            const double needed = picker->sizeHint().width();
            frame_.check(situation_ + ": the picker of the tool " + label + " has the width it needs (" +
                             whole(r.width()) + " of " + whole(needed) + ")",
                         r.width() >= needed - kSlack);
            // Taken as equally wide, as the picker lays them out.
            const double share = r.width() / segments.size();
            // For the third of four segments in a picker 400 wide at x 100, the share is 100 and
            // the rectangle runs from 300 to 400. The division is sound because a matching segment
            // was found.
            entry.rect = QRectF(r.left() + index * share, r.top(), share, r.height());
            // All segments of the picker are marked, so addBarControls() does not enter them a
            // second time beside the shares computed here.
            for (QAbstractButton* segment : segments) {
                judged.insert(segment);
            }
            break;
        }
        entries.push_back(std::move(entry));
    }

    if (auto* inspector = window->findChild<QWidget*>(QStringLiteral("map.inspectorArea"));
        inspector && inspector->isVisible()) {
        // The map screen fixes the column's width, so its minimum always
        // equals it: judge it against the least a column may have and the
        // width the shown form needs. The form scrolls only downwards, so
        // what its scroll area's viewport cannot hold is cut off.
        const double width = inspector->width();
        double least = kInspectorLeast;
        if (auto* forms = inspector->findChild<QStackedWidget*>(QStringLiteral("map.inspectorContent"))) {
            auto* area = qobject_cast<QScrollArea*>(forms->currentWidget());
            if (QWidget* form = area ? area->widget() : nullptr) {
                // The size hint comes from the form's contents and does not include a minimum set
                // on the widget itself, so the larger of the two counts.
                const int needs = std::max(form->minimumSizeHint().width(), form->minimumWidth());
                // The column's width less the viewport's is what frame and scroll bar take. With a
                // column of 300, a viewport of 284 and a form needing 290, least is 306, and the
                // column fails although it is above 280.
                least = std::max(least, width - area->viewport()->width() + needs);
            }
        }
        frame_.check(situation_ + ": the inspector column keeps its width (" + whole(width) + ", at least " +
                         whole(least) + "; the map column " + whole(w.width()) + ")",
                     width >= least - kSlack);
    }

    for (const char* name : {"placement.undo", "placement.redo", "placement.saveAs"}) {
        // These three are located through the accessibility tree, whose frames are in screen
        // coordinates and so are mapped back into the window.
        QAccessibleInterface* element = UICheck::axFind(QString::fromLatin1(name));
        std::optional<QRect> screen = element ? UICheck::axFrame(element) : std::nullopt;
        Entry entry{name, std::nullopt, false};
        if (screen) {
            entry.rect = QRectF(QRect(window->mapFromGlobal(screen->topLeft()), screen->size()));
            if (auto* widget = qobject_cast<QWidget*>(element->object())) {
                judged.insert(widget);
            }
        }
        entries.push_back(std::move(entry));
    }

    // What else the bar draws: the judged entries first, then every other
    // control, so an entry is judged against all of them.
    std::vector<BarControl> controls;
    // Maps an entry to its place in controls. The two indexes differ once an entry has no
    // rectangle: if the third is missing, the fourth takes the third place. The 0 left for a
    // missing entry is never used, as the loop below skips it.
    std::vector<std::size_t> at(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].rect) {
            at[i] = controls.size();
            controls.push_back({entries[i].name, *entries[i].rect});
        }
    }
    // Without the bar the entries are still judged against one another.
    if (auto* bar = window->findChild<QWidget*>(QStringLiteral("placement.bar"))) {
        addBarControls(bar, judged, inWindow, controls);
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!entry.rect) {
            frame_.check(situation_ + ": " + entry.name + " is shown", false);
            continue;
        }
        const QRectF& r = *entry.rect;
        double required = r.width();
        if (!entry.tool) {
            // The first situation sets the measure, and emplace leaves a known width alone. A
            // button 80 wide at first and 52 in the small window is then judged as 52 of 80. This
            // is why windowSizes() starts with the large window.
            auto known = widths_.find(entry.name);
            required = known == widths_.end() ? r.width() : known->second;
            widths_.emplace(entry.name, required);
        }
        ShownWhole judgedWhole = judgeShownWhole(controls, at[i], v, required, kSlack);
        // The covering control goes into the diagnostic just before the check it explains.
        if (judgedWhole.coveredBy) {
            const BarControl& over = controls[*judgedWhole.coveredBy];
            UICheck::diagnostic = "  covered by " + over.name + " (x " + whole(over.rect.left()) + " to " +
                                  whole(over.rect.right()) + ", y " + whole(over.rect.top()) + " to " +
                                  whole(over.rect.bottom()) + ")";
        }
        frame_.check(situation_ + ": " + entry.name + " is shown whole (x " + whole(r.left()) + " to " +
                         whole(r.right()) + ", shown " + whole(v.left()) + " to " + whole(v.right()) + "; " +
                         whole(r.width()) + " wide of " + whole(required) + ")",
                     judgedWhole.ok());
    }
    co_return true;
}

// Expands or collapses the map list.
Async<bool> WaterCheck::showSidebar(bool shown) {
    // The number of items is only logged. The pause lets the columns take their new widths before
    // anyone measures them.
    int items = TerrainCheck::showSidebars(shown);
    frame_.log(std::string("      the map list is ") + (shown ? "shown" : "hidden") + " (" + std::to_string(items) +
               " sidebar items)");
    co_await Scenario::settle(1.2);
    co_return true;
}

Async<bool> WaterCheck::windowSizes() {
    QMainWindow* window = frame_.window();
    if (!window) {
        co_return false;
    }
    situation_ = "the window filling the screen";
    // This call has to come first, as it records the button widths the smaller windows are
    // compared with.
    co_await barShown();
    // Read before the window shrinks, so that it can be restored below.
    QRect old = window->geometry();
    // Qt keeps a window within its minimum size, so it may end up larger than asked; the
    // situation's text therefore reports the width it really has.
    window->setGeometry(old.left(), old.top(), 1000, 700);
    situation_ = "the smallest window (" + whole(window->geometry().width()) + " wide)";
    co_await barShown();
    co_await frame_.run().shot("water-small-window", frame_.window());
    // The map list takes its width from the same 1000 points, which makes this the tightest of the
    // three situations.
    co_await showSidebar(true);
    situation_ = "the smallest window (" + whole(window->geometry().width()) + " wide) with the map list";
    co_await barShown();
    co_await frame_.run().shot("water-small-window-list", frame_.window());
    co_await showSidebar(false);
    // The window is asked for again, since it could have gone during the waits.
    if (frame_.window()) {
        frame_.window()->setGeometry(old);
    }
    co_await frame_.layoutSettled();
    // Resizing changed the view, so the map is framed anew; helpAndHeight() takes its view point
    // from this state.
    frameFromAbove();
    co_await Scenario::settle(0.8);
    co_return true;
}

Async<bool> WaterCheck::helpAndHeight() {
    auto term = model_.polygonTriggerTerms().find("water_tool");
    if (term != model_.polygonTriggerTerms().end()) {
        // The text is kept in a member because the waiting lambda reaches it through this.
        situation_ = term->second.help;
        frame_.check("the \"?\" of the Water tool is clicked", frame_.clickElement(QStringLiteral("water.help.tool")));
        co_await frame_.settledUntil(0.6, [this] { return UICheck::existsValue(QString::fromStdString(situation_)); });
        frame_.check("its popover shows the core's help", UICheck::existsValue(QString::fromStdString(situation_)));
        // Escape dismisses the popover before the height field is typed into.
        UICheck::post(Qt::Key_Escape, Qt::NoModifier, frame_.window(), QString(QChar(0x1b)));
        co_await Scenario::settle(0.4);
    } else {
        // A missing term fails a check but does not stop the run; only a missing ground point
        // does.
        frame_.check("the store has the help of the term water_tool", false);
    }

    middle_ = frame_.middle();
    std::optional<Vec3> g = frame_.ground(middle_);
    // Everything after this step works from this ground point, so without it the run ends.
    if (!g || !frame_.renderer()) {
        frame_.check("the middle of the view is on the ground", false);
        co_return false;
    }
    g_ = *g;
    // Ten above the ground, rounded because the heights are typed and compared as whole numbers.
    float b = std::round(frame_.renderer()->scene().groundHeight(g_[0], g_[1]) + 10.0f);
    h_ = static_cast<int>(std::min(b, 159.0f));
    // Ground at 30.4 gives b = 40, so h_ = 40 and r_ = 45. Near the cap the step shrinks: b = 157
    // gives 157 and 159. From b = 159 on both are 159, and the raise changes nothing.
    r_ = static_cast<int>(std::min(b, 154.0f)) + 5;
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("water.height"), QString::number(h_));
    frame_.check(std::to_string(h_) + " is typed into the tool's height field", typed);
    int h = h_;
    co_await frame_.wait("the height", 10, [this, h] { return tool().waterHeight == h; });
    frame_.check("the store's water tool height is " + std::to_string(h_), tool().waterHeight == h_);
    co_return true;
}

Async<bool> WaterCheck::drawArea() {
    QPointF m = middle_;
    // Both counts are taken before the draft, so the finished area shows as exactly one more of
    // each.
    q0_ = count();
    e0_ = meshes();
    bool drafted = co_await frame_.draftFourPoints(m);
    if (!drafted) {
        co_return false;
    }

    // The offset has to be the place where draftFourPoints() puts its first point, because the
    // right click closes the outline there. Change the two together.
    co_await frame_.clickMap({m.x() - 88, m.y() - 59}, Qt::RightButton);
    co_await frame_.wait("the new water area", 10, [this] { return count() == q0_ + 1; });
    if (list().empty() || count() != q0_ + 1) {
        std::string where;
        // The clicked ground point and the draft's first point are both reported, so a click that
        // missed can be told from one that was refused.
        if (std::optional<Vec3> c = frame_.ground({m.x() - 88, m.y() - 59})) {
            where = " (C at " + whole((*c)[0]) + " " + whole((*c)[1]) + ")";
        }
        if (!tool().draft.empty()) {
            where += " (first point at " + whole(tool().draft.front()[0]) + " " + whole(tool().draft.front()[1]) +
                     ", view " + std::to_string(frame_.view() ? frame_.view()->width() : 0) + " x " +
                     std::to_string(frame_.view() ? frame_.view()->height() : 0) + ", middle " + whole(m.x()) + ")";
        }
        UICheck::diagnostic = "  note: " + model_.mapEditor().note + where;
        frame_.check("a right click on the first point made it", false);
        co_return false;
    }
    made_ = *last();
    const MapPolygonTrigger& a = made_;
    // The 4 points are the drafted ones; the closing click must not add a fifth.
    frame_.check("a right click on the first point made \"" + a.name + "\", a water area with 4 points",
                 a.points.size() == 4 && lastIsNamed() && a.water && a.kind == "water");
    frame_.check("every point is at the height " + std::to_string(h_), atHeight(a, h_));
    frame_.check("it is new, so purple, and selected", a.added && a.changed && selected(a.id));
    // The mesh has a wait of its own, because the list can hold the area before the scene holds
    // its water.
    co_await frame_.wait("its water", 10, [this] { return meshes() == e0_ + 1; });
    frame_.check("its water is in the scene (" + std::to_string(meshes()) + " water meshes)", meshes() == e0_ + 1);
    co_await frame_.settledUntil(0.6, [this] { return labelled(made_.id); });
    frame_.check("the map labels it", labelled(a.id));
    // Taken after the area is made, so its own undo step is already included.
    u0_ = undoCount();
    co_await frame_.run().shot("area-made", frame_.window());
    co_return true;
}

Async<bool> WaterCheck::raiseAndUndo() {
    // The new area is selected, which brings up its details; the field has to exist before it is
    // read or typed into.
    co_await frame_.wait("its details", 10, [] { return UICheck::exists(QStringLiteral("polygons.waterHeight")); });
    frame_.check("its Height field shows " + std::to_string(h_),
                 UICheck::shown(QStringLiteral("polygons.waterHeight")).toStdString() == std::to_string(h_));
    auto term = model_.polygonTriggerTerms().find("water_height");
    if (term != model_.polygonTriggerTerms().end()) {
        frame_.check("the term's help is in the store", !term->second.help.empty());
    }
    // This is the selected area's own field. The tool's field, water.height, only sets the height
    // of areas still to be made.
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("polygons.waterHeight"), QString::number(r_));
    frame_.check(std::to_string(r_) + " is typed into its Height field", typed);
    int r = r_;
    co_await frame_.wait("raised", 10, [this, r] { return lastAt(r); });
    // The raise must be a single step whatever the number of points moved or digits typed, so that
    // one Command-Z takes all of it back.
    frame_.check("the store has every point at " + std::to_string(r_) + ", one undo step",
                 lastAt(r_) && undoCount() == u0_ + 1);
    co_await frame_.run().shot("height-raised", frame_.window());
    // The menu's Undo takes the map's last edit only while no text field has the focus.
    // The undo has landed too: where the raise changed nothing, the area is
    // at the height already before Command-Z takes anything back.
    raisedUndo_ = undoCount();
    frame_.commandZ();
    int h = h_;
    co_await frame_.wait("undo", 10, [this, h] { return undoCount() < raisedUndo_ && lastAt(h); });
    frame_.check("\u2318Z put it back at " + std::to_string(h_), lastAt(h_));
    co_return true;
}

Async<bool> WaterCheck::fill() {
    frame_.check("Fill is chosen", UICheck::clickSegment(QStringLiteral("Fill")));
    co_await frame_.wait("fill", 10, [this] { return tool().waterMode == "fill"; });
    frame_.check("the store's water mode is fill", tool().waterMode == "fill");
    // The first area is already in the list, so this is one more than q0_.
    std::size_t q1 = count();
    // The ground point is projected again instead of reusing middle_, as the view may have changed
    // since. The height was derived from the ground here, so this point lies below the water level
    // unless the cap applied.
    std::optional<QPointF> at = frame_.viewPointOf(g_);
    f_ = at ? *at : middle_;
    co_await frame_.clickMap(f_, Qt::RightButton);
    // Tracing gets twice the limit of the other waits.
    co_await frame_.wait("the filled water area", 20, [this, q1] { return count() == q1 + 1; });
    if (list().empty() || count() != q1 + 1) {
        frame_.check("a right click made a water area (note: " + model_.mapEditor().note + ")", false);
        co_return false;
    }
    // From here on made_ holds the traced area, no longer the drawn one.
    made_ = *last();
    const MapPolygonTrigger& d = made_;
    // How many points a traced outline has depends on the terrain, so only the 3 that enclose a
    // surface are asked for.
    frame_.check("a right click traced \"" + d.name + "\", a water area of " + std::to_string(d.points.size()) +
                     " points",
                 d.water && d.points.size() >= 3 && lastIsNamed());
    frame_.check("every point at " + std::to_string(h_), atHeight(d, h_));
    frame_.check("selected", selected(d.id));
    co_await Scenario::settle(0.6);
    co_await frame_.run().shot("filled", frame_.window());
    co_return true;
}

Async<bool> WaterCheck::leave() {
    // Both new areas may lie under this point, so either of them, or any other water area, is
    // accepted as the selection.
    co_await frame_.clickMap(f_, Qt::LeftButton);
    co_await frame_.settledUntil(0.6, [this] { return selectedWater() != nullptr; });
    const MapPolygonTrigger* s = nullptr;
    // Searched without regard to kind, unlike selectedWater(), so that a wrongly selected area is
    // named in the check's text.
    for (const MapPolygonTrigger& polygon : list()) {
        if (selected(polygon.id)) {
            s = &polygon;
        }
    }
    frame_.check("a click in the middle selected a water area (" + (s ? s->name : std::string("none")) + ")",
                 s && s->water);
    frame_.check("the Object tool is chosen", UICheck::clickSegment(QStringLiteral("Object")));
    // The tool's change is awaited first, then the selection and the labels, which may clear
    // later.
    co_await frame_.wait("not drawn", 10, [this] { return toolWord() == "object" && !tool().waterVisible; });
    co_await frame_.settledUntil(0.6, [this] { return !tool().waterVisible && !tool().selected && labels() == 0; });
    frame_.check("the store says not drawn, none selected", !tool().waterVisible && !tool().selected);
    frame_.check("the map draws no outline (" + std::to_string(labels()) + " labels)", labels() == 0);
    // The drawn area and the traced one add a mesh each. This also shows that the undo took back
    // the raise only and not the area.
    frame_.check("the water of both is still in the scene", meshes() == e0_ + 2);
    co_await frame_.run().shot("tool-left", frame_.window());
    co_return true;
}

// Runs the steps in their required order. The results of waterTool(), windowSizes() and
// raiseAndUndo() are not read, so a failed check there lets the run go on; the other steps supply
// what the next ones need and can end it.
Script WaterCheck::play() {
    bool opening = co_await frame_.opening();
    if (!opening) {
        co_return;
    }
    bool listed = co_await opened();
    // Each early exit from here on calls finish() itself, as the last step does.
    if (!listed) {
        frame_.finish();
        co_return;
    }
    co_await waterTool();
    co_await windowSizes();
    bool onGround = co_await helpAndHeight();
    if (!onGround) {
        frame_.finish();
        co_return;
    }
    // Without the first area there is nothing to raise, and the final mesh count could not hold.
    bool made = co_await drawArea();
    if (!made) {
        frame_.finish();
        co_return;
    }
    co_await raiseAndUndo();
    bool filled = co_await fill();
    if (!filled) {
        frame_.finish();
        co_return;
    }
    co_await leave();
    frame_.finish();
}

}  // namespace

void startWaterCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends with the run.
    auto* check = new WaterCheck(TerrainRequest::from(request), model);
    // The coroutine reaches the object through this and goes on after the function has returned,
    // so a local object would be gone at its first resumption.
    check->play();
}

}  // namespace qor_app::checks
