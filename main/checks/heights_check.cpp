// The heights check: the Heights tool as a map maker uses it. The brush set
// through its fields, a raise stroke that is one undo step rebuilding only the
// chunks it touched, Command-Z, a plateau, a smoothing stroke, a ramp whose
// band the store holds while the button is down, three undos and the Object
// tool again.

#include <QMainWindow>
#include <charconv>
#include <cmath>
#include <map>

#include "main/checks/check_switches.h"
#include "main/checks/terrain_cells.h"
#include "main/checks/terrain_check.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// One run of the check, as steps that build on each other. raiseAndUndo picks the stroke and
// records the height and undo count before it; plateauAndSmooth and ramp reuse both and expect the
// count at u0_ + 1, u0_ + 2 and u0_ + 3. Their order in play is therefore fixed.
class HeightsCheck {
public:
    HeightsCheck(TerrainRequest request, EditorModel& model)
        : frame_(std::move(request), model, TerrainCheck::Opening::heights), model_(model) {}

    Script play();

private:
    const MapEditorState& editor() const { return model_.mapEditor(); }
    int undoCount() const { return model_.mapEdit().undoCount; }
    // Samples the model's scene, not the scene the renderer holds; whether the view has caught up
    // is a separate wait.
    float heightAtP() const { return groundSample(model_.mapScene(), p_[0], p_[1]); }
    // Waits for the exact count, so a gesture that made two steps can miss it and time out. The
    // callers drop the answer and let the checks that follow judge the state.
    Async<bool> waitUndo(std::string label, int count) {
        return frame_.wait(label, 10, [this, count] { return undoCount() == count; });
    }
    Async<bool> waitTool(std::string label, std::string tool) {
        return frame_.wait(label, 10, [this, tool] { return editor().tool == tool; });
    }
    Async<bool> waitView() {
        return frame_.wait("the view", 10, [this] { return frame_.viewCurrent(false); });
    }
    // Keyed by id, so that objects of a later scene are matched whatever their order.
    std::map<std::int64_t, float> objectHeights() const {
        std::map<std::int64_t, float> heights;
        for (const MapObjectItem& object : model_.mapScene().objects) {
            heights[object.id] = object.position[2];
        }
        return heights;
    }
    Async<bool> toolsAndFields();
    Async<bool> raiseAndUndo();
    Async<bool> plateauAndSmooth();
    Async<bool> ramp();

    TerrainCheck frame_;
    EditorModel& model_;
    // Set by raiseAndUndo; ramp places its points relative to it.
    QPointF centre_;
    // Drawn by the raise and again by the plateau; the smoothing uses the same points shifted by
    // 30.
    std::vector<QPointF> stroke_;
    // The ground position under the stroke's first point, where all heights of the run are
    // compared.
    Vec2 p_{0, 0};
    // The height at p_ before the first stroke. The plateau's target is derived from it, and both
    // rounds of undo have to bring it back exactly.
    float h0_ = 0;
    // The undo count before the first stroke, the base for every count expected later.
    int u0_ = 0;
    // The terrain revision before the raise; chunks built again and the view's newer scene are
    // judged against it.
    std::int64_t r0_ = 0;
    std::map<std::int64_t, float> z0_;
    QString help_;  // the popover's awaited text
};

// Leaves the brush 60 wide with strength 5, which the raise stroke then draws with. The answer is
// true even after failed checks; those are in the report.
Async<bool> HeightsCheck::toolsAndFields() {
    const MapScene& scene = model_.mapScene();
    frame_.log("map " + scene.name + ": " + std::to_string(scene.width) + " x " + std::to_string(scene.height) +
               " samples, " + std::to_string(scene.terrain.size()) + " terrain chunks");
    frame_.check("the Heights tool is chosen in the placement bar", UICheck::clickSegment(QStringLiteral("Heights")));
    co_await waitTool("the tool", "raise");
    // This reference into the store is used only before the next co_await, so a store that changes
    // during a wait does not matter to it.
    const HeightToolSettings& h = editor().heights;
    frame_.check(
        "the store's tool is raise; the brush round, 30 wide, feather 30, strength 1.875 (VededEduziru's 3, 3, 3)",
        editor().tool == "raise" && h.brushShape == "round" && h.brushWidth == 30 && h.brushFeather == 30 &&
            h.strength == 1.875);
    // The row is built before it is laid out and shown: wait for all of it.
    co_await frame_.wait("the tool's row", 10, [] {
        return UICheck::exists(QStringLiteral("heights.width")) &&
               TerrainCheck::shownSegments({"Raise", "Lower", "Plateau", "Smooth", "Ramp"}).size() == 5 &&
               UICheck::exists(QStringLiteral("heights.feather")) && UICheck::exists(QStringLiteral("heights.strength"));
    });
    frame_.check("the bar shows the height tools (Raise to Ramp) and the brush's fields",
                 TerrainCheck::shownSegments({"Raise", "Lower", "Plateau", "Smooth", "Ramp"}).size() == 5 &&
                     UICheck::exists(QStringLiteral("heights.feather")) &&
                     UICheck::exists(QStringLiteral("heights.strength")));

    // The expected help text comes from the store, so the check follows the core's wording instead
    // of holding a copy of it.
    auto term = model_.editorTerms().find("raise");
    if (term != model_.editorTerms().end()) {
        std::string help = term->second.help;
        frame_.check("the \"?\" of Raise is clicked", frame_.clickElement(QStringLiteral("heights.help.tool")));
        help_ = QString::fromStdString(help);
        co_await frame_.settledUntil(0.6, [this] { return UICheck::existsValue(help_); });
        frame_.check("its popover shows the core's help", UICheck::existsValue(help_));
        UICheck::post(Qt::Key_Escape, Qt::NoModifier, frame_.window(), QString(QChar(0x1b)));
        co_await Scenario::settle(0.4);
    } else {
        frame_.check("the store has the help of the term raise", false);
    }

    bool typed = co_await UICheck::fill(QString(), QStringLiteral("heights.width"), QStringLiteral("60"));
    frame_.check("60 is typed into the brush's width", typed);
    co_await frame_.wait("the width", 10, [this] { return editor().heights.brushWidth == 60; });
    typed = co_await UICheck::fill(QString(), QStringLiteral("heights.strength"), QStringLiteral("5"));
    frame_.check("5 is typed into the strength", typed);
    co_await frame_.wait("the strength", 10, [this] { return editor().heights.strength == 5; });
    frame_.check("the store's brush is 60 wide, the strength 5",
                 editor().heights.brushWidth == 60 && editor().heights.strength == 5);
    // The scene is framed once the fields are set, and the pause below gives the view time to draw
    // before raiseAndUndo asks for ground points.
    if (frame_.view() && frame_.renderer()) {
        frame_.view()->state().frame(frame_.renderer()->scene(), true);
        frame_.view()->update();
    }
    co_await Scenario::settle(0.8);
    co_return true;
}

// Answers false only when a point of the stroke misses the ground. play then ends the run, since
// p_, h0_ and u0_ were not set and the later steps would compare against nothing.
Async<bool> HeightsCheck::raiseAndUndo() {
    centre_ = frame_.middle();
    // Nine points, from the centre (12 * 0) to 96 right of it (12 * 8).
    for (int i = 0; i <= 8; ++i) {
        stroke_.emplace_back(centre_.x() + 12 * i, centre_.y());
    }
    std::optional<Vec3> press = frame_.ground(centre_);
    bool onGround = press.has_value();
    for (const QPointF& point : stroke_) {
        onGround = onGround && frame_.ground(point).has_value();
    }
    if (!onGround) {
        frame_.check("the stroke is on the ground", false);
        co_return false;
    }
    // Everything the comparisons need is read before the stroke, while the scene is still
    // unchanged.
    p_ = {(*press)[0], (*press)[1]};
    h0_ = heightAtP();
    u0_ = undoCount();
    r0_ = model_.mapScene().terrainRevision;
    z0_ = objectHeights();

    co_await frame_.stroke(stroke_, 80);
    // The store's count and the view's picture are awaited one after the other, because the count
    // can rise before the view has the new terrain.
    co_await waitUndo("the stroke's step", u0_ + 1);
    co_await waitView();
    float h1 = heightAtP();
    frame_.check("the ground under the press rose from " + formatFixed(h0_, 3) + " to " + formatFixed(h1, 3), h0_ < h1);
    frame_.check("one undo step for the whole stroke (" + std::to_string(undoCount() - u0_) + ")",
                 undoCount() == u0_ + 1);
    frame_.check("the note says what changed: " + editor().note, editor().note.rfind("Raise: ", 0) == 0);
    const MapScene& scene = model_.mapScene();
    // Both bounds of the check below matter: 0 would mean that nothing was built again, and a
    // number equal to chunks that a local stroke rebuilt the whole terrain.
    std::int64_t rebuilt = rebuiltChunks(scene.terrainRevisions, r0_);
    auto chunks = static_cast<std::int64_t>(scene.terrain.size());
    bool shownNewer = frame_.renderer() && frame_.renderer()->scene().terrainRevision > r0_;
    frame_.check("the view took the chunks built again (" + std::to_string(rebuilt) + " of " +
                     std::to_string(chunks) + ")",
                 rebuilt > 0 && rebuilt < chunks && shownNewer);
    int following = 0;
    for (const MapObjectItem& object : scene.objects) {
        auto before = z0_.find(object.id);
        // Counts an object whose height moved by more than 0.01; one that was not in z0_ is left
        // out. The number is only logged, so a map with no object under the stroke does not fail.
        following += before != z0_.end() && std::fabs(object.position[2] - before->second) > 0.01f ? 1 : 0;
    }
    frame_.log("      " + std::to_string(following) + " objects follow the ground");
    frame_.check("the gesture is over", model_.mapGesture().kind.empty());
    co_await frame_.run().shot("raised", frame_.window());

    frame_.commandZ();
    co_await waitUndo("undo", u0_);
    co_await waitView();
    float back = heightAtP();
    // Compared with ==, not within a tolerance: undo has to give back the very same value.
    frame_.check("\u2318Z put the ground back at " + formatFixed(back, 3), back == h0_);
    bool objectsBack = true;
    for (const MapObjectItem& object : model_.mapScene().objects) {
        auto before = z0_.find(object.id);
        // An object that was not in z0_ passes, and known ones may differ by less than 0.01,
        // unlike the ground itself.
        objectsBack = objectsBack && (before == z0_.end() || std::fabs(object.position[2] - before->second) < 0.01f);
    }
    frame_.check("the objects are back on the ground", objectsBack);
    co_await frame_.run().shot("undone", frame_.window());
    co_return true;
}

Async<bool> HeightsCheck::plateauAndSmooth() {
    frame_.check("Plateau is chosen", UICheck::clickSegment(QStringLiteral("Plateau")));
    co_await waitTool("plateau", "plateau");
    co_await frame_.wait("its field", 10, [] { return UICheck::exists(QStringLiteral("heights.target")); });
    // Fifteen above the starting height, at most 150, rounded to a multiple of 0.625. With h0_ =
    // 20.2 that is 35.2 / 0.625 = 56.32, rounded to 56, so t = 35. Such multiples are exact in
    // binary floating point, which lets the store's target and the ground be compared with ==
    // below.
    float t = std::round(std::min(h0_ + 15.0f, 150.0f) / 0.625f) * 0.625f;
    std::string text = formatShortest(t);
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("heights.target"), QString::fromStdString(text));
    frame_.check(text + " is typed into the plateau's height", typed);
    co_await frame_.wait("the target", 10, [this, t] {
        // What a timeout line shows: the field, the store's target and its note.
        UICheck::diagnostic = "  the field shows \"" + UICheck::shown(QStringLiteral("heights.target")).toStdString() +
                              "\", the store's target " + formatShortest(static_cast<float>(editor().heights.target)) +
                              ", the note: " + editor().note;
        return editor().heights.target == static_cast<double>(t);
    });
    // Cleared so that a later timeout does not show the text of this wait.
    UICheck::diagnostic.clear();
    // The raise was undone, so the count is back at u0_ and this stroke brings it to u0_ + 1, not
    // u0_ + 2.
    co_await frame_.stroke(stroke_, 80);
    co_await waitUndo("the plateau's step", u0_ + 1);
    float at = heightAtP();
    frame_.check("the plateau pulled the ground under the press to " + formatFixed(t, 3) + " (" + formatFixed(at, 3) +
                     ")",
                 at == t);

    frame_.check("Smooth is chosen", UICheck::clickSegment(QStringLiteral("Smooth")));
    co_await waitTool("smooth", "smooth");
    std::vector<QPointF> smooth;
    for (const QPointF& point : stroke_) {
        smooth.emplace_back(point.x(), point.y() + 30);
    }
    // A copy is needed because a vector must not be given its own range to insert. The stroke then
    // passes over the nine points twice, 18 in all, and still has to be one undo step.
    std::vector<QPointF> back(smooth);
    smooth.insert(smooth.end(), back.begin(), back.end());
    co_await frame_.stroke(smooth, 80);
    co_await waitUndo("the smooth step", u0_ + 2);
    frame_.check("the smoothing is a step of its own: " + editor().note,
                 undoCount() == u0_ + 2 && editor().note.rfind("Smooth", 0) == 0);
    co_await frame_.run().shot("plateau-smooth", frame_.window());
    co_return true;
}

Async<bool> HeightsCheck::ramp() {
    frame_.check("Ramp is chosen", UICheck::clickSegment(QStringLiteral("Ramp")));
    co_await waitTool("ramp", "ramp");
    frame_.check("its width field shows 40 (VededEduziru's 20 on each side)",
                 UICheck::exists(QStringLiteral("heights.rampWidth")) && editor().heights.rampWidth == 40);
    std::vector<QPointF> points;
    for (int i = 0; i <= 10; ++i) {
        points.emplace_back(centre_.x() - 60 + 14 * i, centre_.y() + 60);
    }
    // Press, drags and release are sent one by one here instead of through stroke, because the
    // ramp's ends can be checked only while the button is down.
    frame_.press(points.front());
    co_await Scenario::settle(0.1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        frame_.drag(points[i]);
        // Gives the event loop a turn, so that a drag can be handled before the next one is sent.
        co_await pause(30);
    }
    co_await frame_.wait("the ramp's band", 5, [this] { return editor().heights.ramp.has_value(); });
    frame_.check("while dragging the store has the ramp's ends",
                 editor().heights.ramp.has_value() && model_.mapGesture().kind == "ramp");
    frame_.release(points.back());
    co_await waitUndo("the ramp's step", u0_ + 3);
    frame_.check("the release made the ramp, one step: " + editor().note,
                 undoCount() == u0_ + 3 && editor().note.rfind("Ramp: ", 0) == 0);
    co_await frame_.run().shot("ramp", frame_.window());
    co_return true;
}

Script HeightsCheck::play() {
    bool opened = co_await frame_.opening();
    if (!opened) {
        co_return;
    }
    co_await toolsAndFields();
    bool onGround = co_await raiseAndUndo();
    if (!onGround) {
        frame_.finish();
        co_return;
    }
    co_await plateauAndSmooth();
    co_await ramp();

    // Takes back the ramp, the smoothing and the plateau, from u0_ + 3 down to u0_. The raise was
    // already undone in its own step.
    for (int i = 0; i < 3; ++i) {
        frame_.commandZ();
        co_await pause(300);
    }
    co_await waitUndo("all undone", u0_);
    float at = heightAtP();
    frame_.check("three \u2318Z: the ground at the press is " + formatFixed(at, 3) + " again", at == h0_);
    frame_.check("the Object tool is chosen", UICheck::clickSegment(QStringLiteral("Object")));
    co_await waitTool("object", "object");
    frame_.check("the store's tool is object", editor().tool == "object");
    frame_.finish();
}

}  // namespace

void startHeightsCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends with the run.
    auto* check = new HeightsCheck(TerrainRequest::from(request), model);
    // Returns when the script first suspends; the rest of the check runs from the event loop.
    check->play();
}

}  // namespace qor_app::checks
