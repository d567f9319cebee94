// The passability check: the passability tool and the cliff-texture tool as
// a map maker uses them, each effect read back from the store's bits, the
// render chunk's impassable triangles and the redness of the drawn map. An
// impassable stroke and its undo, byte for byte; a steep cell made passable
// with a one-cell brush; the overlay switch with the Object tool; a cliff
// info laid on a steep cell.

#include <QMainWindow>
#include <cmath>

#include "main/checks/check_switches.h"
#include "main/checks/terrain_cells.h"
#include "main/checks/terrain_check.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

const std::string kArrow = " \u2192 ";

std::string truncated(double value) { return std::to_string(static_cast<long long>(value)); }

std::string cellText(std::int64_t x, std::int64_t y) { return std::to_string(x) + "," + std::to_string(y); }

// Runs the steps as one coroutine against a single baseline, before_. Each step that edits the map
// is undone before another cell is searched for, so the searches and comparisons can keep using
// the cells read at the start.
class PassabilityCheck {
public:
    PassabilityCheck(TerrainRequest request, EditorModel& model)
        : frame_(std::move(request), model, TerrainCheck::Opening::store), model_(model) {}

    Script play();

private:
    const MapEditorState& editor() const { return model_.mapEditor(); }
    int undoCount() const { return model_.mapEdit().undoCount; }
    // Reads the store anew on each call. A value taken before an edit therefore serves for
    // comparison, and a new one is needed after every edit or undo.
    PassabilityCells cellsNow() const { return PassabilityCells(*frame_.store()); }
    // Searches the baseline and not the store's present cells, around centre_. Both are set in
    // toolAndBrush, which has to run first. The callers take the first cell that fits.
    std::vector<Cell> candidates(std::int64_t margin) const {
        return cellsByDistance(before_, model_.mapScene().playable, centre_, margin);
    }
    // Measures from the cell's middle, with the radius in map units, where a cell is 10 wide.
    // Objects near the cell could cover the ground or catch the click.
    bool clear(const Cell& cell, float radius) const {
        auto [x, y] = before_.middle(cell.x, cell.y);
        return clearOfObjects(model_.mapScene().objects, x, y, radius);
    }
    // The camera straight above the cell, close.
    Async<bool> aim(Cell cell);
    // The cell's middle in the view, when the ground under that point is the cell.
    std::optional<QPointF> cellPoint(const Cell& cell) const;
    // Projects the cell's middle at ground height through the present camera, so the point is out
    // of date after the next aim. It does not prove that this cell is what the view shows there;
    // cellPoint adds that test.
    std::optional<QPointF> pointOfMiddle(const Cell& cell) const {
        auto [x, y] = before_.middle(cell.x, cell.y);
        return frame_.viewPointOf({x, y, model_.mapScene().groundHeight(x, y)});
    }
    Async<bool> toolAndBrush();
    // False when the run ended.
    Async<bool> impassableStroke();
    // False when no fitting cell was found or its point in the view does not hit it. The later
    // steps need steepPoint_ and steepRed_, so play skips them then.
    Async<bool> undoAndPassableCell();
    Async<bool> overlaySwitch();
    // Also returns false when it stops early, but it is the last step, so play does not look at
    // the result.
    Async<bool> cliffTexture();

    TerrainCheck frame_;
    EditorModel& model_;
    // The map's cells as opened, read once and never replaced. An edit left without its undo would
    // make every later comparison with it fail.
    PassabilityCells before_;
    Cell centre_;
    Cell strokeCell_;
    // The view point of the stroke's middle cell. It is read before the stroke, after it and after
    // the undo, which works because the camera stays still until aim moves on to the steep cell.
    QPointF measure_;
    double redBefore_ = 0;
    // The undo count just before the stroke. The stroke must raise it by exactly one, and the next
    // step undoes back to it.
    int undoBefore_ = 0;
    std::int64_t trianglesBefore_ = 0;
    Cell steep_;
    // Where the steep cell lies in the view. The overlay step measures here too, so the camera
    // must not be aimed elsewhere between the click and the end of that step.
    QPointF steepPoint_;
    // Redness of the steep cell while it is impassable and the overlay is drawn, the reference for
    // both the passable click and the overlay switch.
    double steepRed_ = 0;
};

Async<bool> PassabilityCheck::aim(Cell cell) {
    auto [x, y] = before_.middle(cell.x, cell.y);
    // Without a view the camera is left alone and the result is still true, so the result tells
    // the caller nothing. A bad aim shows up later, when a point cannot be found.
    if (MapView* view = frame_.view()) {
        MapViewState& camera = view->state();
        camera.target = {x, y, model_.mapScene().groundHeight(x, y)};
        camera.yaw = -1.5707963f;
        camera.pitch = 1.5f;
        camera.distance = 320;
        view->update();
    }
    // Gives the view time to take the new camera. Points and redness have to be read after this
    // pause, or they would belong to the old picture.
    co_await Scenario::settle(0.8);
    co_return true;
}

// Goes from the cell to the view and back to the ground. On steep land the projected middle can
// meet a neighbouring cell first, and a click there would edit the wrong one, so that case gives
// no point.
std::optional<QPointF> PassabilityCheck::cellPoint(const Cell& cell) const {
    std::optional<QPointF> point = pointOfMiddle(cell);
    if (!point) {
        return std::nullopt;
    }
    std::optional<Vec3> ground = frame_.ground(*point);
    if (!ground || before_.cell((*ground)[0], (*ground)[1]) != cell) {
        return std::nullopt;
    }
    return point;
}

Async<bool> PassabilityCheck::toolAndBrush() {
    // Has to come before anything else here: the centre below and all later searches are worked
    // out from these cells.
    before_ = cellsNow();
    frame_.log("map " + model_.mapScene().name + ": " + std::to_string(before_.width) + " x " +
               std::to_string(before_.height) + " samples, " + std::to_string(before_.storedCliffCells) +
               " impassable cells stored");
    const Vec4& playable = model_.mapScene().playable;
    // Elements 0 and 2 bound the playable area in x, 1 and 3 in y, so this is the cell at its
    // middle.
    centre_ = before_.cell((playable[0] + playable[2]) * 0.5f, (playable[1] + playable[3]) * 0.5f);

    frame_.check("the Textures tool is chosen in the placement bar", UICheck::clickSegment(QStringLiteral("Textures")));
    co_await frame_.wait("a texture tool", 10, [this] { return editor().textureTool(); });
    // The Passability segment belongs to a row that appears only with a texture tool, so clicking
    // before the row exists would find nothing.
    co_await frame_.wait("the tool's row", 10, [] { return UICheck::exists(QStringLiteral("textures.tool")); });
    co_await Scenario::settle(0.5);
    frame_.check("Passability is clicked in the texture tools' row",
                 UICheck::clickSegment(QStringLiteral("Passability")));
    co_await frame_.wait("the passability tool", 10, [this] { return editor().tool == "passability"; });
    frame_.check("the store's tool is passability, the overlay drawn (passability_visible), the mode impassable",
                 editor().tool == "passability" && editor().passabilityVisible &&
                     editor().passabilityMode == "impassable");
    co_await frame_.wait("the brush's row", 10, [] {
        return UICheck::exists(QStringLiteral("passability.mode")) && UICheck::exists(QStringLiteral("textures.width"));
    });
    frame_.check("the row shows Passable / Impassable, the brush's shape and width, no texture palette",
                 UICheck::exists(QStringLiteral("passability.mode")) &&
                     UICheck::exists(QStringLiteral("textures.width")) &&
                     UICheck::exists(QStringLiteral("textures.brushShape")) &&
                     !UICheck::exists(QStringLiteral("textures.palette")));
    frame_.check("the note says what the brush does: " + editor().note,
                 editor().note.find("impassable") != std::string::npos);
    // A plain table: a temporary list would have to outlive the pauses inside the loop.
    static constexpr const char* kHelps[][3] = {
        {"textures.help.passability_brush", "the Passability brush", "passability_brush"},
        {"textures.help.passability_mode", "Passable / Impassable", "passability_mode"},
        {"textures.help.passability", "the passability bit", "passability"},
        {"map.help.passability_overlay", "the passability overlay", "passability_overlay"},
    };
    // Each row holds the identifier of a help mark, the name used for it in the results, and the
    // key of the term whose text the mark is expected to show.
    for (const auto& help : kHelps) {
        // Named first: temporaries inside a suspending call in a loop do not survive this compiler.
        QString identifier = QString::fromLatin1(help[0]);
        std::string name = help[1];
        std::string expected = frame_.term(help[2]);
        co_await frame_.helpShown(identifier, name, expected);
    }
    // Cells are 10 units wide, so 30 makes a brush of three by three cells. The stroke's search
    // area and its expected counts depend on this width.
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("textures.width"), QStringLiteral("30"));
    frame_.check("30 is typed into the brush's width", typed);
    // The typed text reaches the store later. Going on before the width is there would paint with
    // the old brush.
    co_await frame_.wait("the width", 10, [this] { return editor().heights.brushWidth == 30; });
    frame_.check("Square is chosen", UICheck::clickSegment(QStringLiteral("Square")));
    co_await frame_.wait("the shape", 10, [this] { return editor().heights.brushShape == "square"; });
    frame_.check("the store's brush is square, 30 wide",
                 editor().heights.brushWidth == 30 && editor().heights.brushShape == "square");
    co_return true;
}

Async<bool> PassabilityCheck::impassableStroke() {
    std::optional<Cell> chosen;
    // The stroke runs over x - 3 to x + 3 and the brush adds one cell on each side, so it reaches
    // x ± 4 and y ± 1. The area tested is one cell larger all round. With every bit in it clear at
    // first, each painted cell must show up as one changed bit.
    for (const Cell& c : candidates(8)) {
        bool flat = true;
        for (std::int64_t x = c.x - 5; x <= c.x + 5 && flat; ++x) {
            for (std::int64_t y = c.y - 2; y <= c.y + 2 && flat; ++y) {
                flat = !before_.impassable(x, y) && !before_.steep(x, y);
            }
        }
        if (flat && clear(c, 80)) {
            chosen = c;
            break;
        }
    }
    if (!chosen) {
        // Checking a plain false puts the failed search into the results. Returning false then
        // keeps play from running steps that need the stroke.
        frame_.check("the map has flat ground without impassable cells", false);
        co_return false;
    }
    strokeCell_ = *chosen;
    const auto [x, y] = std::pair{strokeCell_.x, strokeCell_.y};
    frame_.log("      the stroke: cells " + cellText(x - 3, y) + " to " + cellText(x + 3, y) + " (flat, all passable)");
    co_await aim(strokeCell_);

    // Taken only after aim, since both points depend on where the camera stands now.
    std::optional<QPointF> first = pointOfMiddle({x - 3, y});
    std::optional<QPointF> last = pointOfMiddle({x + 3, y});
    std::optional<Vec3> firstGround = first ? frame_.ground(*first) : std::nullopt;
    if (!first || !last || !firstGround) {
        frame_.check("the stroke is on the ground", false);
        co_return false;
    }
    // A miss here is recorded but does not stop the run; the counts after the stroke would then
    // fail as well.
    frame_.check("the stroke's first point is over its cell",
                 before_.cell((*firstGround)[0], (*firstGround)[1]) == Cell{x - 3, y});
    std::vector<QPointF> points;
    // Nine points at steps of an eighth: i = 0 is the first cell, i = 4 the middle, i = 8 the
    // last. The ends are six cells apart, so a step is about three quarters of a cell and no cell
    // along the line is jumped over.
    for (int i = 0; i <= 8; ++i) {
        points.push_back(*first + (*last - *first) * (i * 0.125));
    }
    measure_ = pointOfMiddle(strokeCell_).value_or(*first);
    // Redness, undo count and triangles must all be read before the stroke, since nothing
    // afterwards can tell what they were.
    redBefore_ = frame_.rednessAt(measure_);
    undoBefore_ = undoCount();
    trianglesBefore_ = chunkTriangles(*frame_.store(), x, y);
    co_await frame_.stroke(points, 60);

    // Read straight after the stroke, while the cursor still rests on the last point. Three cells
    // of 10 give a width of 30, and the small tolerance absorbs float rounding.
    const std::optional<CellOutline>& outline = model_.mapOverlay().cells;
    frame_.check("the brush's cells are drawn under the cursor (3 cells, square)",
                 outline && std::fabs(outline->maximum[0] - outline->minimum[0] - 30.0f) < 0.01f && !outline->round);
    // The order matters: first the store has the edit, then the view has the rebuilt terrain, then
    // a short pause lets it be drawn. Redness read earlier could still come from the unpainted
    // picture.
    co_await frame_.wait("the stroke's step", 10, [this] { return undoCount() == undoBefore_ + 1; });
    co_await frame_.viewCaughtUp();
    co_await Scenario::settle(0.3);

    PassabilityCells after = cellsNow();
    int painted = 0;
    for (std::int64_t i = x - 3; i <= x + 3; ++i) {
        painted += after.impassable(i, y) ? 1 : 0;
    }
    // The brush is three rows high, so the rows above and below the line must be painted too. They
    // are sampled at the middle cell only.
    bool above = after.impassable(x, y - 1);
    bool below = after.impassable(x, y + 1);
    frame_.check("the cells under the stroke are impassable (" + std::to_string(painted) +
                     " of 7 along it, and the rows beside it: " + (above ? "true" : "false") + ", " +
                     (below ? "true" : "false") + ")",
                 painted == 7 && above && below);
    // A straight stroke covers nine cells in three rows, 27 bits, and the limit of 20 leaves room
    // at the ends. The sum proves that bits were only set: 26 set and 1 cleared would also be 27
    // changes, but the count would grow by just 25.
    std::int64_t changed = after.changedBits(before_);
    frame_.check("stored_cliff_cells grew by the cells painted (" + std::to_string(before_.storedCliffCells) + kArrow +
                     std::to_string(after.storedCliffCells) + ", " + std::to_string(changed) + " bits changed)",
                 changed > 20 && before_.storedCliffCells + changed == after.storedCliffCells);
    frame_.check("one undo step for the whole stroke (" + std::to_string(undoCount() - undoBefore_) + ")",
                 undoCount() == undoBefore_ + 1);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // note begins with the word.
    frame_.check("the note says what changed: " + editor().note,
                 editor().noteKind != "error" && editor().note.rfind("Passability", 0) == 0);
    frame_.check("passability_visible is 1", editor().passabilityVisible);
    std::int64_t triangles = chunkTriangles(*frame_.store(), x, y);
    frame_.check("the chunk's impassable_indices has the cells (" + std::to_string(trianglesBefore_) + kArrow +
                     std::to_string(triangles) + " triangles)",
                 triangles > trianglesBefore_);
    // Equal revisions mean that the renderer holds the same terrain as the model, so the redness
    // below is measured on the new chunks. A missing renderer fails the check.
    frame_.check("the view took the chunks built again",
                 frame_.renderer() && model_.mapScene().terrainRevision == frame_.renderer()->scene().terrainRevision);
    double red = frame_.rednessAt(measure_);
    // The gain must exceed 25, so shading noise does not count as paint. Starting from 4, the
    // painted cell has to read above 29.
    frame_.check("the view draws the painted cells red (red over green and blue " + truncated(redBefore_) + kArrow +
                     truncated(red) + ")",
                 redBefore_ + 25 < red);
    frame_.check("the gesture is over", model_.mapGesture().kind.empty());
    co_await frame_.run().shot("impassable", frame_.window());
    co_return true;
}

Async<bool> PassabilityCheck::undoAndPassableCell() {
    // Takes back the stroke made by impassableStroke, which left it in place for its screenshot.
    co_await frame_.undoTo(undoBefore_);
    PassabilityCells now = cellsNow();
    frame_.check("\u2318Z: cell_cliff_state is as before, byte for byte", now.bits == before_.bits);
    frame_.check("the undo count and stored_cliff_cells are back (" + std::to_string(undoCount()) + ", " +
                     std::to_string(now.storedCliffCells) + ")",
                 undoCount() == undoBefore_ && now.storedCliffCells == before_.storedCliffCells);
    std::int64_t triangles = chunkTriangles(*frame_.store(), strokeCell_.x, strokeCell_.y);
    // Compared for equality, where the stroke only had to raise the number: the undo must bring
    // back exactly the old overlay.
    frame_.check("the chunk's overlay triangles are back (" + std::to_string(triangles) + ")",
                 triangles == trianglesBefore_);
    double red = frame_.rednessAt(measure_);
    // Painted ground read more than 25 above the first value, so a limit of 10 above it cannot be
    // met by cells that are still red.
    frame_.check("the view no longer draws them red (" + truncated(red) + ")", red < redBefore_ + 10);

    std::optional<Cell> chosen;
    for (const Cell& c : candidates(4)) {
        // The cell must be impassable at first, or the Passable brush would have no bit to clear
        // and no redness to remove.
        if (before_.impassable(c.x, c.y) && before_.steep(c.x, c.y) && clear(c, 40)) {
            chosen = c;
            break;
        }
    }
    if (!chosen) {
        frame_.check("the map has a steep impassable cell", false);
        co_return false;
    }
    steep_ = *chosen;
    frame_.log("      the steep cell: " + cellText(steep_.x, steep_.y));
    frame_.check("Passable is chosen", UICheck::clickSegment(QStringLiteral("Passable")));
    co_await frame_.wait("passable", 10, [this] { return editor().passabilityMode == "passable"; });
    frame_.check("the store's mode is passable", editor().passabilityMode == "passable");
    // One cell wide, so that a single click can change exactly one bit.
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("textures.width"), QStringLiteral("10"));
    frame_.check("10 is typed into the brush's width", typed);
    co_await frame_.wait("the width", 10, [this] { return editor().heights.brushWidth == 10; });
    co_await aim(steep_);
    // A click needs the stricter test of cellPoint, since landing one cell off would clear a
    // neighbour's bit.
    std::optional<QPointF> point = cellPoint(steep_);
    if (!point) {
        frame_.check("the steep cell is under its point in the view", false);
        co_return false;
    }
    steepPoint_ = *point;
    steepRed_ = frame_.rednessAt(steepPoint_);
    // Kept as a local and captured by value, because undoBefore_ still belongs to the stroke.
    int clickUndo = undoCount();
    co_await frame_.clickMap(steepPoint_);
    co_await frame_.wait("the click's step", 10, [this, clickUndo] { return undoCount() == clickUndo + 1; });
    co_await frame_.viewCaughtUp();
    now = cellsNow();
    // One changed bit together with a stored count one lower shows that the bit was cleared: 500
    // impassable cells must become 499.
    std::int64_t changed = before_.changedBits(now);
    frame_.check("the steep cell is passable now, no other bit changed (" + std::to_string(changed) +
                     " changed), one step: " + editor().note,
                 !now.impassable(steep_.x, steep_.y) && changed == 1 && undoCount() == clickUndo + 1 &&
                     before_.storedCliffCells == now.storedCliffCells + 1);
    red = frame_.rednessAt(steepPoint_);
    frame_.check("the view no longer draws it red (" + truncated(steepRed_) + kArrow + truncated(red) + ")",
                 red < steepRed_ - 25);
    co_await frame_.run().shot("passable", frame_.window());
    // Brings the steep cell back to impassable. Besides restoring the baseline, this gives
    // overlaySwitch a cell that should be red whenever the overlay is drawn.
    co_await frame_.undoTo(clickUndo);
    now = cellsNow();
    frame_.check("\u2318Z: the steep cell is impassable again, cell_cliff_state as before",
                 now.impassable(steep_.x, steep_.y) && now.bits == before_.bits && undoCount() == clickUndo);
    // Leaves the mode as toolAndBrush found it.
    frame_.check("Impassable is chosen again", UICheck::clickSegment(QStringLiteral("Impassable")));
    co_await frame_.wait("impassable", 10, [this] { return editor().passabilityMode == "impassable"; });
    co_return true;
}

Async<bool> PassabilityCheck::overlaySwitch() {
    frame_.check("the Object tool is chosen", UICheck::clickSegment(QStringLiteral("Object")));
    co_await frame_.wait("object", 10, [this] { return editor().tool == "object"; });
    // Two flags are involved: passabilityShown follows the switch pressed below, while
    // passabilityVisible was also on with the passability tool. Both must be off for the map to be
    // drawn without the overlay.
    co_await frame_.settledUntil(0.6, [this] { return !editor().passabilityVisible && !editor().passabilityShown; });
    frame_.check("with the Object tool the overlay is not drawn (passability_visible 0)",
                 !editor().passabilityVisible && !editor().passabilityShown);
    // The cell's bit is set again at this point, so the missing red can come only from the overlay
    // being off.
    double off = frame_.rednessAt(steepPoint_);
    frame_.check("the steep cell is not red (" + truncated(off) + ")", off < steepRed_ - 25);
    frame_.check("the Passability switch is clicked", UICheck::press(QStringLiteral("map.showPassability")));
    co_await frame_.wait("the overlay", 10, [this] { return editor().passabilityShown; });
    frame_.check("passability_shown and passability_visible are 1",
                 editor().passabilityShown && editor().passabilityVisible);
    double on = frame_.rednessAt(steepPoint_);
    // Compared with the reading taken a moment ago at the same point, so only the switch lies
    // between the two.
    frame_.check("the steep cell is red again (" + truncated(on) + ")", off + 25 < on);
    co_await frame_.run().shot("overlay", frame_.window());
    frame_.check("the Passability switch is clicked again", UICheck::press(QStringLiteral("map.showPassability")));
    co_await frame_.wait("no overlay", 10, [this] { return !editor().passabilityShown; });
    frame_.check("passability_shown and passability_visible are 0",
                 !editor().passabilityShown && !editor().passabilityVisible);
    co_await Scenario::settle(0.6);
    co_return true;
}

Async<bool> PassabilityCheck::cliffTexture() {
    frame_.check("the Textures tool again picks Passability, used last",
                 UICheck::clickSegment(QStringLiteral("Textures")));
    // The Textures segment returns to the texture tool used last, which was Passability, so that
    // tool is awaited here and not the cliff one.
    co_await frame_.wait("passability", 10, [this] { return editor().tool == "passability"; });
    co_await Scenario::settle(0.5);
    frame_.check("Cliff texture is clicked in the texture tools' row",
                 UICheck::clickSegment(QStringLiteral("Cliff texture")));
    co_await frame_.wait("cliff texture", 10, [this] { return editor().tool == "cliff_texture"; });
    frame_.check("the store's tool is cliff_texture, the overlay not drawn",
                 editor().tool == "cliff_texture" && !editor().passabilityVisible);
    co_await Scenario::settle(0.5);
    QString cliffMark = QStringLiteral("textures.help.cliff_texture");
    std::string cliffHelp = frame_.term("cliff_texture");
    co_await frame_.helpShown(cliffMark, "Cliff texture", cliffHelp);
    QString infoMark = QStringLiteral("textures.help.cliff_info");
    std::string infoHelp = frame_.term("cliff_info");
    co_await frame_.helpShown(infoMark, "cliff info", infoHelp);

    std::optional<Cell> chosen;
    for (const Cell& c : candidates(4)) {
        // Starting from a cell without a cliff info makes any value of 1 or more the work of the
        // click, and lets the undo be checked against 0. Whether the cell is impassable does not
        // matter here.
        if (before_.steep(c.x, c.y) && before_.cliffInfo(c.x, c.y) == 0 && clear(c, 40)) {
            chosen = c;
            break;
        }
    }
    if (!chosen) {
        frame_.check("the map has a steep cell without a cliff info", false);
        co_return false;
    }
    Cell cliff = *chosen;
    frame_.log("      the cliff cell: " + cellText(cliff.x, cliff.y));
    co_await aim(cliff);
    std::optional<QPointF> point = cellPoint(cliff);
    if (!point) {
        frame_.check("the cliff cell is under its point in the view", false);
        co_return false;
    }
    int clickUndo = undoCount();
    co_await frame_.clickMap(*point);
    co_await frame_.wait("the cliff's step", 10, [this, clickUndo] { return undoCount() == clickUndo + 1; });
    co_await frame_.viewCaughtUp();
    PassabilityCells now = cellsNow();
    std::int64_t info = now.cliffInfo(cliff.x, cliff.y);
    frame_.check("the clicked cell has a cliff info (" + std::to_string(info) + "), one step: " + editor().note,
                 info >= 1 && undoCount() == clickUndo + 1 && editor().noteKind != "error");
    co_await frame_.run().shot("cliff", frame_.window());
    co_await frame_.undoTo(clickUndo);
    now = cellsNow();
    // The clicked cell alone would not reveal a change left elsewhere, so the whole index table is
    // compared with the baseline too.
    frame_.check("\u2318Z: the cell has no cliff info, the cliff infos as opened",
                 now.cliffInfo(cliff.x, cliff.y) == 0 && now.cliffInfoIndexes == before_.cliffInfoIndexes &&
                     undoCount() == clickUndo);
    // Ends on the Object tool, so no terrain brush stays active after the run.
    frame_.check("the Object tool is chosen", UICheck::clickSegment(QStringLiteral("Object")));
    co_await frame_.wait("object", 10, [this] { return editor().tool == "object"; });
    co_return true;
}

Script PassabilityCheck::play() {
    bool opened = co_await frame_.opening();
    if (!opened) {
        co_return;
    }
    // Its result is always true, so it is not looked at; failures inside it are recorded as checks
    // and the run goes on.
    co_await toolAndBrush();
    bool going = co_await impassableStroke();
    if (going) {
        going = co_await undoAndPassableCell();
    }
    if (going) {
        co_await overlaySwitch();
        co_await cliffTexture();
    }
    // Reached also when a step stopped early, so the results gathered up to then are still closed
    // off. Only a failed opening returns before it.
    frame_.finish();
}

}  // namespace

// The coroutine goes on using its object after this function has returned, so the object is on the
// heap and is not deleted here. It holds the model by reference, and the model has to outlive the
// run.
void startPassabilityCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends with the run.
    auto* check = new PassabilityCheck(TerrainRequest::from(request), model);
    check->play();
}

}  // namespace qor_app::checks
