// The textures check: the Textures tool as a map maker uses it. The palette
// with its usage line, legend, folders and a disabled row; a texture the map
// does not use yet painted with a square brush, its blends, classes and atlas
// upload, and its undo; the eyedropper, a fill, a square laid by command and
// blended; the tool remembered across the Object tool. Every edit is read
// back from the store's cells.

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <cmath>
#include <set>
#include <sqlite3.h>

#include "main/checks/check_switches.h"
#include "main/checks/terrain_cells.h"
#include "main/checks/terrain_check.h"
#include "main/shell/accessibility_lookup.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"

namespace qor_app::checks {

namespace {

const std::string kArrow = " \u2192 ";

// A texture without an image and one meant for blend edges can't be painted with. toolAndPalette()
// uses the opposite case to find a disabled row.
bool paintable(const TerrainTextureItem& item) { return item.available && !item.blendEdges; }

// Keeps the order of the classes. The comparisons after an undo rely on it: the same names in
// another order count as a difference.
std::vector<std::string> classNames(const TextureCells& cells) {
    std::vector<std::string> names;
    for (const auto& entry : cells.classes) {
        names.push_back(entry.name);
    }
    return names;
}

// Gives 0 for a class the map doesn't have as well as for one without cells; hasClass() tells the
// two apart.
std::int64_t classCells(const TextureCells& cells, const std::string& name) {
    for (const auto& entry : cells.classes) {
        if (entry.name == name) {
            return entry.cells;
        }
    }
    return 0;
}

bool hasClass(const TextureCells& cells, const std::string& name) {
    for (const auto& entry : cells.classes) {
        if (entry.name == name) {
            return true;
        }
    }
    return false;
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator is put in front of every part once there is text, so "a" and "b" with ", "
        // give "a, b" and a single part stays bare.
        text += (text.empty() ? "" : between) + part;
    }
    return text;
}

// One run in four steps that build on each other through the members: toolAndPalette() takes the
// starting state and picks texture_, paintAndUndo() fixes the place on the map, and the later
// steps reuse both. Each step undoes its own edits, so the next one starts from the map as opened.
class TexturesCheck {
public:
    // The store opening is required: cellsNow() and atlasSlots() dereference the store connection,
    // which no other opening creates.
    TexturesCheck(TerrainRequest request, EditorModel& model)
        : frame_(std::move(request), model, TerrainCheck::Opening::store), model_(model) {}

    Script play();

private:
    const MapEditorState& editor() const { return model_.mapEditor(); }
    int undoCount() const { return model_.mapEdit().undoCount; }
    // Builds new cells at each call, so a result taken before an edit stays as it was and can be
    // compared with one taken after. Usable only once opening() has returned true.
    TextureCells cellsNow() const { return TextureCells(*frame_.store()); }
    std::int64_t atlasSlots() const {
        // Stays -1 when the table has no such row, which can't be confused with a map that uses 0
        // slots.
        std::int64_t slotCount = -1;
        frame_.store()->rows("SELECT atlas_slots FROM map_texture_usage WHERE id = 1",
                             [&slotCount](sqlite3_stmt* s) { slotCount = StoreReader::integer(s, 0); });
        return slotCount;
    }
    std::string help(const std::string& key) const { return frame_.term(key); }
    // Each help asked through members: the awaited call keeps no argument of its own.
    Async<bool> helpOf(const char* identifier, const char* name, std::string key) {
        return frame_.helpShown(QString::fromLatin1(identifier), name, help(key));
    }
    Async<bool> paletteOpen();
    Async<bool> folderOpen();
    Async<bool> choose();
    Async<bool> toolAndPalette();
    Async<bool> paintAndUndo();
    Async<bool> eyedropperAndFill();
    Async<bool> squareAndBlend();

    TerrainCheck frame_;
    EditorModel& model_;
    // The cells as opened, read before the first edit. Each undo is judged against these.
    TextureCells cells_;
    // The atlas slots as opened; painting must add exactly the new texture's tiles to them.
    std::int64_t startSlots_ = -1;
    // The usage read before painting. Its percentage is what the undo has to bring back.
    TextureUsage usage_;
    TerrainTextureItem texture_;   // the texture to paint
    TerrainTextureItem folderOf_;  // the texture whose folder folderOpen() opens
    // The view's middle once the map is framed. The stroke starts here, and the fill and blend
    // clicks land here too, so the camera must not move in between.
    QPointF centre_;
    // The ground under centre_, from which squareAndBlend() derives its rectangle.
    Vec3 press_{0, 0, 0};
    Cell pressCell_;
    std::string under_;  // the texture under the press before painting
    // Kept here rather than as locals of the steps: this compiler frees what
    // a waiting condition captured by value while the step is paused.
    QString folderRow_;
    // The texture the tool starts with, noted before the check chooses another.
    std::string defaultTexture_;
    QString expectedLine_;
    // The texture the store holds under the eyedropper's click, read before the click.
    std::string picked_;
};

Async<bool> TexturesCheck::paletteOpen() {
    // This mark exists only inside the palette, so it serves as the sign that the palette is open.
    // An open palette returns at once, because its button isn't to be pressed a second time.
    if (UICheck::exists(QStringLiteral("textures.help.class"))) {
        co_return true;
    }
    QAccessibleInterface* button = UICheck::axFind(QStringLiteral("textures.palette"));
    if (!button) {
        UICheck::diagnostic = "  no element textures.palette";
        co_return false;
    }
    // A click at its middle, else its press action (a button not laid out yet has no frame).
    if (!UICheck::click(button) && !UICheck::press(QStringLiteral("textures.palette"))) {
        co_return false;
    }
    co_await frame_.wait("the palette", 5, [] { return UICheck::exists(QStringLiteral("textures.help.class")); });
    co_return UICheck::exists(QStringLiteral("textures.help.class"));
}

// Takes its input from folderOf_, which the caller sets first, and needs the palette open. The
// texture's row appears only with its folder unfolded, so the row tells whether the folder still
// has to be pressed.
Async<bool> TexturesCheck::folderOpen() {
    folderRow_ = QStringLiteral("textures.item.") + QString::fromStdString(folderOf_.name);
    if (UICheck::exists(folderRow_)) {
        co_return true;
    }
    UICheck::press(QStringLiteral("textures.class.") + QString::fromStdString(folderOf_.terrainClass));
    co_await frame_.wait("its folder", 5, [this] { return UICheck::exists(folderRow_); });
    co_return UICheck::exists(folderRow_);
}

// Goes the whole way from the bar to the row, opening only what is still closed. It changes
// folderOf_, and succeeds only when the store's texture has followed the press.
Async<bool> TexturesCheck::choose() {
    bool open = co_await paletteOpen();
    if (!open) {
        co_return false;
    }
    folderOf_ = texture_;
    bool folder = co_await folderOpen();
    if (!folder) {
        co_return false;
    }
    co_await Scenario::settle(0.3);
    if (!UICheck::press(QStringLiteral("textures.item.") + QString::fromStdString(texture_.name))) {
        co_return false;
    }
    // The press itself says nothing about the store; the texture arrives in the model afterwards.
    co_await frame_.wait("the texture", 10, [this] { return editor().texture == texture_.name; });
    co_return editor().texture == texture_.name;
}

Async<bool> TexturesCheck::toolAndPalette() {
    // Both readings must come before any edit, as all later comparisons refer to them.
    cells_ = cellsNow();
    startSlots_ = atlasSlots();
    std::vector<std::string> classes;
    for (const auto& entry : cells_.classes) {
        classes.push_back(entry.name + " (" + std::to_string(entry.cells) + " cells)");
    }
    const MapScene& scene = model_.mapScene();
    frame_.log("map " + scene.name + ": " + std::to_string(scene.width) + " x " + std::to_string(scene.height) +
               " samples, texture classes " + joined(classes, ", "));
    co_await frame_.wait("the swatches", 60, [this] { return !model_.textureSwatches().empty(); });
    frame_.log("      " + std::to_string(model_.terrainTextures().size()) + " Terrain.ini textures, " +
               std::to_string(model_.textureSwatches().size()) + " swatches read");
    // The segment is called Textures, while the store names the tool it starts with "paint".
    frame_.check("the Textures tool is chosen in the placement bar", UICheck::clickSegment(QStringLiteral("Textures")));
    co_await frame_.wait("the tool", 10, [this] { return editor().tool == "paint"; });
    defaultTexture_ = editor().texture;
    frame_.check("the store's tool is paint, its texture the core's default " + defaultTexture_,
                 editor().tool == "paint" && !defaultTexture_.empty());
    co_await frame_.wait("the tool's row", 10, [] {
        return UICheck::exists(QStringLiteral("textures.palette")) && UICheck::exists(QStringLiteral("textures.width"));
    });
    co_await Scenario::settle(0.5);
    std::vector<std::string> kept = TerrainCheck::shownSegments({"Paint", "Fill", "Eyedropper", "Blend"});
    // All four labels were asked for, so 4 found means that none is missing; the joined list shows
    // which one is when it fails.
    frame_.check("the bar shows the texture tools (" + joined(kept, ", ") + "), the brush's width and the palette",
                 kept.size() == 4 && UICheck::exists(QStringLiteral("textures.width")) &&
                     UICheck::exists(QStringLiteral("textures.palette")));
    co_await helpOf("textures.help.tool", "Paint", "paint");
    co_await helpOf("textures.help.limits", "the texture limits", "texture_limits");

    std::set<std::string> used;
    for (const auto& entry : cells_.classes) {
        used.insert(entry.name);
    }
    // The texture must be new to the map. Only then does painting it add a class, enlarge the
    // atlas and take up more slots, which paintAndUndo() goes on to check.
    std::optional<TerrainTextureItem> chosen = textureToPaint(model_.terrainTextures(), used, defaultTexture_);
    if (!chosen) {
        frame_.check("the game has a texture the map does not use", false);
        co_return false;
    }
    texture_ = *chosen;
    frame_.log("      the texture to paint: " + texture_.name + " (Class " + texture_.terrainClass + ", " +
               std::to_string(texture_.tiles) + " tiles)");

    // Compared at the end of this step, to show that browsing and choosing in the palette painted
    // nothing.
    const int undoBefore = undoCount();
    bool open = co_await paletteOpen();
    frame_.check("the palette opens from the bar's texture button", open);
    co_await frame_.run().shot("palette", frame_.window());
    if (open && !UICheck::exists(QStringLiteral("textures.help.class"))) {
        // Now and then, on a busy machine, the popup has gone by the time the
        // shot is taken, with nothing pressed; the line is judged on it open.
        frame_.log("      the palette went away after its shot; it is opened again");
        open = co_await paletteOpen();
    }

    // Read straight from the store, so the model's usage and the line on screen can each be
    // compared with a separate source.
    usage_ = frame_.store()->textureUsage();
    // Only "%1" is replaced and the percent sign after it stays: 42 gives "Terrain texture: 42%
    // used".
    expectedLine_ = QStringLiteral("Terrain texture: %1% used").arg(usage_.atlasPercent);
    const bool lineShown = co_await frame_.wait("the line", 5, [this] {
        return UICheck::exists(QStringLiteral("textures.usage")) &&
               UICheck::shown(QStringLiteral("textures.usage")) == expectedLine_;
    });
    if (!lineShown) {
        // What took the palette away, if it went: a failure here is rare and
        // the report is all a later reader has.
        const QWidget* popup = QApplication::activePopupWidget();
        const QWidget* active = QApplication::activeWindow();
        frame_.log("  the palette is " + std::string(UICheck::exists(QStringLiteral("textures.help.class")) ? "open" : "closed") +
                   "; the line reads \"" + UICheck::shown(QStringLiteral("textures.usage")).toStdString() +
                   "\"; the model's usage revision " + std::to_string(model_.textureUsage().revision) +
                   "; popup " + (popup ? popup->objectName().toStdString() : std::string("none")) +
                   "; active window " + (active ? active->objectName().toStdString() : std::string("none")));
    }
    std::int64_t slotCount = atlasSlots();
    // Three things have to agree: the store's usage, the model's and the text shown. The revision
    // is tested as well, so two equal usages with a negative one don't pass.
    frame_.check("the palette's line reads \"" + expectedLine_.toStdString() + "\" (map_texture_usage, " +
                     std::to_string(slotCount) + " slots)",
                 usage_.revision >= 0 && model_.textureUsage() == usage_ &&
                     UICheck::shown(QStringLiteral("textures.usage")) == expectedLine_);
    std::string usageHelp = help("texture_usage");
    // The popover's text is compared as a whole, so the note must be appended exactly as it is
    // shown, after a blank line.
    if (!usage_.closestNote.empty()) {
        usageHelp += "\n\n" + usage_.closestNote;
    }
    co_await frame_.helpShown(QStringLiteral("textures.help.usage"), "the terrain texture's line", usageHelp);

    frame_.log("      " + std::to_string(usage_.refusals.size()) + " textures would not fit the map now");
    // Looks for the first texture that could be painted but has a refusal, checks its mark and
    // stops. When every paintable texture fits, nothing is checked here.
    for (const TerrainTextureItem& item : model_.terrainTextures()) {
        auto reason = usage_.refusals.find(item.name);
        if (!paintable(item) || reason == usage_.refusals.end()) {
            continue;
        }
        folderOf_ = item;
        co_await folderOpen();
        QString mark = QStringLiteral("textures.help.") + QString::fromStdString(item.name);
        QAccessibleInterface* element = UICheck::axFind(mark);
        bool marked = false;
        for (const QString& text : UICheck::axText(element)) {
            // The mark must carry the texture's own help and the reason together, separated by a
            // blank line; either one alone isn't enough.
            marked = marked || text.toStdString() == item.help + "\n\n" + reason->second;
        }
        frame_.check(item.name + " is marked: its \"?\" says why it doesn't fit (" +
                         QString::fromStdString(reason->second).left(50).toStdString() + "\u2026)",
                     marked);
        break;
    }

    co_await helpOf("textures.help.class", "Class", "texture_class");
    co_await helpOf("textures.help.restrictConstruction", "RestrictConstruction", "restrict_construction");
    co_await helpOf("textures.help.blendEdges", "BlendEdges", "blend_edges");

    // Set again because the search for a refused texture may have left another one here.
    folderOf_ = texture_;
    bool folder = co_await folderOpen();
    frame_.check("the folder " + texture_.terrainClass + " opens", folder);
    QString textureMark = QStringLiteral("textures.help.") + QString::fromStdString(texture_.name);
    co_await frame_.helpShown(textureMark, texture_.name, texture_.help);

    // One disabled row is enough, so the loop ends at the first texture that can't be painted.
    for (const TerrainTextureItem& item : model_.terrainTextures()) {
        if (paintable(item)) {
            continue;
        }
        folderOf_ = item;
        co_await folderOpen();
        QAccessibleInterface* row = UICheck::axFind(QStringLiteral("textures.item.") + QString::fromStdString(item.name));
        // A missing row fails the check too. When a texture has both reasons, the label names
        // BlendEdges.
        frame_.check(item.name + " (" + (item.blendEdges ? "BlendEdges" : "no image") + ") is shown but disabled",
                     row && !accessibility::isEnabled(row));
        break;
    }

    // The palette is still open here with the folder possibly unfolded, so choose() skips whatever
    // is already done.
    bool pressed = co_await choose();
    frame_.check(texture_.name + " is pressed in the palette", pressed);
    co_await frame_.wait("the palette to close", 5,
                         [] { return !UICheck::exists(QStringLiteral("textures.help.class")); });
    // Choosing a texture closes the palette by itself. The undo count shows that no press in the
    // palette reached the map behind it.
    frame_.check("the store's texture is " + texture_.name + "; the palette closed; nothing painted meanwhile",
                 editor().texture == texture_.name && !UICheck::exists(QStringLiteral("textures.help.class")) &&
                     undoCount() == undoBefore);
    co_return true;
}

Async<bool> TexturesCheck::paintAndUndo() {
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("textures.width"), QStringLiteral("50"));
    frame_.check("50 is typed into the brush's width", typed);
    // The painting brush takes its width and shape from the editor's heights settings, so that is
    // where both are awaited.
    co_await frame_.wait("the width", 10, [this] { return editor().heights.brushWidth == 50; });
    frame_.check("Square is chosen", UICheck::clickSegment(QStringLiteral("Square")));
    co_await frame_.wait("the shape", 10, [this] { return editor().heights.brushShape == "square"; });
    frame_.check("the store's brush is square, 50 wide",
                 editor().heights.brushWidth == 50 && editor().heights.brushShape == "square");
    if (frame_.view() && frame_.renderer()) {
        // The map is framed before any point is taken, since the stroke needs ground under the
        // middle and centre_ is reused by later steps.
        frame_.view()->state().frame(frame_.renderer()->scene(), true);
        frame_.view()->update();
    }
    co_await Scenario::settle(0.8);

    centre_ = frame_.middle();
    std::vector<QPointF> path;
    // Nine points, 10 apart, to the right of the middle: from x = 400 they run to 480. Eight moves
    // with 60 ms each make the stroke last about half a second.
    for (int i = 0; i <= 8; ++i) {
        path.emplace_back(centre_.x() + 10 * i, centre_.y());
    }
    std::optional<Vec3> press = frame_.ground(centre_);
    std::optional<Vec3> last = frame_.ground(path.back());
    // Both ends are needed: the first gives the cell to compare, the last gives the far column of
    // the painted strip.
    if (!press || !last) {
        frame_.check("the stroke is on the ground", false);
        co_return false;
    }
    press_ = *press;
    pressCell_ = cells_.cell(press_[0], press_[1]);
    const std::int64_t lastColumn = cells_.cell((*last)[0], (*last)[1]).x;
    under_ = cells_.textures(pressCell_.x, pressCell_.y).base;
    // The counts and revisions are noted right before the stroke, so the differences below belong
    // to it alone.
    const int undoBefore = undoCount();
    const std::int64_t atlasBefore = model_.mapScene().atlasRevision;
    const int uploadsBefore = frame_.renderer() ? frame_.renderer()->atlasUploads() : 0;
    co_await frame_.stroke(path, 60);

    const std::optional<CellOutline>& outline = model_.mapOverlay().cells;
    // A width of 50 covers 5 cells of 10 each. The small tolerance allows for rounding in the
    // float coordinates.
    frame_.check("the brush's cells are drawn under the cursor (5 cells, square)",
                 outline && !outline->round && std::fabs(outline->maximum[0] - outline->minimum[0] - 50.0f) < 0.01f);
    // Exactly one more is awaited: the moves of one stroke have to be gathered into a single undo
    // step.
    co_await frame_.wait("the stroke's step", 10, [this, undoBefore] { return undoCount() == undoBefore + 1; });
    co_await frame_.viewCaughtUp();
    TextureCells painted = cellsNow();
    std::string now = painted.textures(pressCell_.x, pressCell_.y).base;
    // The second condition matters: had the ground carried this texture already, the first would
    // pass without any painting.
    frame_.check("the texture under the press was " + under_ + ", is " + now, now == texture_.name && under_ != now);
    frame_.check("one undo step for the whole stroke (" + std::to_string(undoCount() - undoBefore) + ")",
                 undoCount() == undoBefore + 1);
    frame_.check("the note says what changed: " + editor().note,
                 editor().noteKind != "error" && editor().note.rfind("Paint", 0) == 0);
    // Two cells of margin on each side of the stroke, because a brush of 5 cells reaches 2 beyond
    // its middle. Press column 20 and last column 28 give 18 to 30. Which end has the lower column
    // depends on the camera, hence min and max.
    std::int64_t x0 = std::min(pressCell_.x, lastColumn) - 2;
    std::int64_t x1 = std::max(pressCell_.x, lastColumn) + 2;
    std::int64_t n = painted.blendedCells(texture_.name, x0, pressCell_.y - 2, x1, pressCell_.y + 2, 2);
    frame_.check("the edges are blended: " + std::to_string(n) + " cells around show " + texture_.name +
                     " blended over another",
                 n > 0);
    frame_.check("the map's texture classes have " + texture_.name + " (" +
                     std::to_string(classCells(painted, texture_.name)) + " cells)",
                 hasClass(painted, texture_.name));
    const int uploads = frame_.renderer() ? frame_.renderer()->atlasUploads() : 0;
    // The model's revision, the renderer's upload count and the revision it shows are tested
    // separately. Without a renderer the upload count is 0, so the comparison fails before the
    // renderer is dereferenced.
    frame_.check("atlas_revision grew (" + std::to_string(atlasBefore) + kArrow +
                     std::to_string(model_.mapScene().atlasRevision) +
                     ") and the view uploaded the terrain texture again (" + std::to_string(uploads - uploadsBefore) +
                     ")",
                 model_.mapScene().atlasRevision > atlasBefore && uploads > uploadsBefore &&
                     frame_.renderer()->scene().atlasRevision == model_.mapScene().atlasRevision);
    frame_.check("the gesture is over", model_.mapGesture().kind.empty());
    // The model's usage follows the edit later than the cells do, so it is awaited before it is
    // reported.
    co_await frame_.wait("the line", 5, [this] { return model_.textureUsage() == frame_.store()->textureUsage(); });
    std::int64_t slotCount = atlasSlots();
    // The growth must be exact: from 100 slots, a texture with 4 tiles has to lead to 104.
    frame_.check("the terrain texture's share grew with " + texture_.name + ": " + std::to_string(startSlots_) +
                     kArrow + std::to_string(slotCount) + " slots, " +
                     std::to_string(model_.textureUsage().atlasPercent) + "% used",
                 slotCount == startSlots_ + texture_.tiles && model_.textureUsage() == frame_.store()->textureUsage());
    co_await frame_.run().shot("painted", frame_.window());

    // Counted afresh, since the stroke has already raised the number.
    const int uploadsBeforeUndo = frame_.renderer() ? frame_.renderer()->atlasUploads() : 0;
    co_await frame_.undoTo(undoBefore);
    TextureCells undone = cellsNow();
    frame_.check("\u2318Z: the texture under the press is " + under_ + " again",
                 undone.textures(pressCell_.x, pressCell_.y).base == under_);
    frame_.check("the undo count is back (" + std::to_string(undoCount()) + ")", undoCount() == undoBefore);
    // Names are compared here, not cell counts; the new class has to vanish from the list and the
    // rest keep their order.
    frame_.check("the map's texture classes are back (" + joined(classNames(undone), ", ") + ")",
                 classNames(undone) == classNames(cells_));
    co_await frame_.wait("the line", 5,
                         [this] { return model_.textureUsage().atlasPercent == usage_.atlasPercent; });
    // Only the percentage is compared, as the whole usage also carries a revision.
    frame_.check("the terrain texture's share is back: " + std::to_string(atlasSlots()) + " slots, " +
                     std::to_string(model_.textureUsage().atlasPercent) + "% used",
                 atlasSlots() == startSlots_ && model_.textureUsage().atlasPercent == usage_.atlasPercent);
    const int uploadsNow = frame_.renderer() ? frame_.renderer()->atlasUploads() : 0;
    // Taking the texture out changes the atlas as well, so the undo must cause an upload of its
    // own and the view must show the model's revisions.
    frame_.check("the terrain texture was made again and uploaded (" + std::to_string(uploadsNow - uploadsBeforeUndo) +
                     ")",
                 uploadsNow > uploadsBeforeUndo && frame_.viewCurrent(true));
    co_await frame_.run().shot("undone", frame_.window());
    co_return true;
}

Async<bool> TexturesCheck::eyedropperAndFill() {
    frame_.check("Eyedropper is chosen", UICheck::clickSegment(QStringLiteral("Eyedropper")));
    co_await frame_.wait("eyedropper", 10, [this] { return editor().tool == "eyedropper"; });
    // Left of the middle and below it, away from the stroke, which ran to the right: for (400,
    // 300) the click is at (360, 340).
    const QPointF dropper(centre_.x() - 40, centre_.y() + 40);
    std::optional<Vec3> ground = frame_.ground(dropper);
    if (!ground) {
        frame_.check("the click is on the ground", false);
        co_return false;
    }
    TextureCells undone = cellsNow();
    Cell at = undone.cell((*ground)[0], (*ground)[1]);
    // The expected texture is read from the store before the click, so the tool's answer is judged
    // by the map's cells and not by itself.
    picked_ = undone.textures(at.x, at.y).base;
    const int undoBefore = undoCount();
    co_await frame_.clickMap(dropper);
    co_await frame_.wait("the texture", 10, [this] { return editor().texture == picked_; });
    // Picking a texture only changes the tool's setting, so the undo count must stay where it was.
    frame_.check("the Eyedropper took " + picked_ + " from under the click (" + editor().texture + "); no undo step",
                 editor().texture == picked_ && undoCount() == undoBefore);

    frame_.check("Fill is chosen", UICheck::clickSegment(QStringLiteral("Fill")));
    co_await frame_.wait("fill", 10, [this] { return editor().tool == "fill"; });
    // The eyedropper has replaced the current texture, so the one to paint is chosen again before
    // the fill.
    bool again = co_await choose();
    frame_.check(texture_.name + " is clicked in the palette again", again);
    co_await Scenario::settle(0.5);
    // Noted after the texture is chosen and before the click, so the one step awaited below can
    // only be the fill's.
    const int fillUndo = undoCount();
    const std::int64_t atlasBefore = model_.mapScene().atlasRevision;
    co_await frame_.clickMap(centre_);
    co_await frame_.wait("the fill's step", 10, [this, fillUndo] { return undoCount() == fillUndo + 1; });
    co_await frame_.wait("the view", 10, [this] {
        return frame_.renderer() && frame_.renderer()->scene().atlasRevision == model_.mapScene().atlasRevision;
    });
    TextureCells filled = cellsNow();
    std::int64_t k = classCells(filled, texture_.name);
    std::string base = filled.textures(pressCell_.x, pressCell_.y).base;
    // More than one cell shows that the fill spread beyond the one clicked. The atlas has to grow
    // again because the earlier undo took this texture out of the map.
    frame_.check("the Fill click: " + under_ + " under it became " + base + ", " + std::to_string(k) +
                     " cells, one step: " + editor().note,
                 base == texture_.name && k > 1 && undoCount() == fillUndo + 1 &&
                     model_.mapScene().atlasRevision > atlasBefore);
    co_await frame_.run().shot("filled", frame_.window());
    co_await frame_.undoTo(fillUndo);
    TextureCells back = cellsNow();
    // The same cell and class list are compared as after the stroke's undo, so the next step again
    // starts from the map as opened.
    frame_.check("\u2318Z: the region is " + under_ + " again, the classes back",
                 back.textures(pressCell_.x, pressCell_.y).base == under_ && classNames(back) == classNames(cells_));
    co_return true;
}

Async<bool> TexturesCheck::squareAndBlend() {
    // Rounds down to a multiple of 10 and goes back 30, so the press lies in the fourth of seven
    // cells: 1234 gives 1230, then 1200, and the square runs to 1270. floor() also rounds down
    // below zero, where a cast would not: -4 gives -10, then -40.
    const float x0 = std::floor(press_[0] / 10.0f) * 10.0f - 30.0f;
    const float y0 = std::floor(press_[1] / 10.0f) * 10.0f - 30.0f;
    // Both corners are whole numbers already, so the cast loses nothing; it only makes the text
    // "1200" and not "1200.000000".
    auto whole = [](float v) { return std::to_string(static_cast<long long>(v)); };
    const int squareUndo = undoCount();
    // The texture name goes as one escaped argument, never spliced into the line.
    model_.send(editorCommand("terrain.paint", {"rect:" + whole(x0) + "," + whole(y0) + "," + whole(x0 + 70) + "," +
                                                    whole(y0 + 70),
                                                texture_.name, "none"}));
    co_await frame_.wait("the square's step", 10, [this, squareUndo] { return undoCount() == squareUndo + 1; });
    TextureCells square = cellsNow();
    // 35 is half of 70, so this is the square's middle cell, the one holding the press.
    Cell c = square.cell(x0 + 35.0f, y0 + 35.0f);
    // Three cells to each side of the middle cover the 7 by 7 square. This count is the baseline
    // that the blend click has to exceed.
    std::int64_t before = square.blendedCells(texture_.name, c.x - 3, c.y - 3, c.x + 3, c.y + 3, 2);
    frame_.log("      the square laid without blends: " + std::to_string(before) + " cells blended around it");
    frame_.check("Blend is chosen", UICheck::clickSegment(QStringLiteral("Blend")));
    co_await frame_.wait("blend", 10, [this] { return editor().tool == "blend"; });
    co_await frame_.wait("the \"?\" of blend tiles", 5,
                         [] { return UICheck::exists(QStringLiteral("textures.help.blendTile")); });
    frame_.check("the \"?\" of blend tiles is in the row", UICheck::exists(QStringLiteral("textures.help.blendTile")));
    // centre_ lies inside the square, so the click is aimed at the texture just laid.
    co_await frame_.clickMap(centre_);
    // Two above the start: one step for the square and one for the blend.
    co_await frame_.wait("the blend's step", 10, [this, squareUndo] { return undoCount() == squareUndo + 2; });
    TextureCells blended = cellsNow();
    std::int64_t m = blended.blendedCells(texture_.name, c.x - 3, c.y - 3, c.x + 3, c.y + 3, 2);
    // The count must rise. Blended cells that were there before the click don't count as its
    // success.
    frame_.check("the Blend click blended the square's edges (" + std::to_string(before) + kArrow + std::to_string(m) +
                     " cells), one step: " + editor().note,
                 before < m && undoCount() == squareUndo + 2);
    co_await frame_.run().shot("blended", frame_.window());
    // Two calls, because undoTo() sends one Command-Z: the first takes back the blend, the second
    // the square.
    co_await frame_.undoTo(squareUndo + 1);
    co_await frame_.undoTo(squareUndo);
    TextureCells back = cellsNow();
    frame_.check("two \u2318Z: the textures and classes are as opened",
                 back.textures(pressCell_.x, pressCell_.y).base == under_ && classNames(back) == classNames(cells_));
    co_return true;
}

// Runs the steps in order and stops at the first that returns false. A failed check() doesn't stop
// the run; a step returns false only when the later ones would have nothing to work on.
Script TexturesCheck::play() {
    bool opened = co_await frame_.opening();
    // opening() has already ended the run with a status here, so finish() must not follow.
    if (!opened) {
        co_return;
    }
    bool going = co_await toolAndPalette();
    if (going) {
        going = co_await paintAndUndo();
    }
    if (going) {
        going = co_await eyedropperAndFill();
    }
    if (going) {
        co_await squareAndBlend();
        frame_.check("the Object tool is chosen", UICheck::clickSegment(QStringLiteral("Object")));
        co_await frame_.wait("object", 10, [this] { return editor().tool == "object"; });
        co_await Scenario::settle(0.6);
        // squareAndBlend() left the tool on Blend. Coming back from Object has to restore that,
        // not the "paint" the tool began with.
        frame_.check("the Textures tool again picks Blend, used last", UICheck::clickSegment(QStringLiteral("Textures")));
        co_await frame_.wait("blend", 10, [this] { return editor().tool == "blend"; });
        frame_.check("the store's tool is blend", editor().tool == "blend");
        co_await Scenario::settle(0.6);
        frame_.check("the Object tool is chosen", UICheck::clickSegment(QStringLiteral("Object")));
        co_await frame_.wait("object", 10, [this] { return editor().tool == "object"; });
    }
    // Reached after a step gave up as well, so such a run still gets its closing line.
    frame_.finish();
}

}  // namespace

void startTexturesCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends with the run.
    auto* check = new TexturesCheck(TerrainRequest::from(request), model);
    // Not awaited: the steps go on across pauses after this function has returned and keep using
    // the object, which is why it can't be a local.
    check->play();
}

}  // namespace qor_app::checks
