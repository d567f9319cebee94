// The new-map check: File > New Map… on the objects screen, the sheet's
// defaults, help and fields, a 160 x 140 map made at 12.5 and opened in the
// maps screen, its starts, players, water and start labels, one start dragged
// and put back with ⌘Z, and the sheet's Replace prompt when the name is taken.

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace qor_app::checks {

namespace {

// Drives the running application through its menus, accessibility elements and synthetic mouse and
// key events, and compares what the controls and the model then report with fixed expectations.
// startNewMapCheck creates one checker and starts its play coroutine, which waits for the model,
// removes any map entry of the same name and awaits the steps in a fixed order. The steps lean on
// state left by earlier ones: theSheet opens the sheet that helpMarks and fields work in, created
// leaves the map that inTheView examines, and inTheView finds the view and start 1 before it
// awaits dragAndUndo and replacePrompt. Results gather in the shared run_.
struct Request {
    std::string zh, base, name, out;
};

// mark is the accessibility identifier of the "?" button, and with ".text" added that of its
// popover's text; term is the key into the model's editor terms.
struct HelpRow {
    const char* mark;
    const char* term;
};

constexpr HelpRow kHelpRows[] = {
    {"newMap.help.size", "size"},
    {"newMap.help.startPositions", "start_positions"},
    {"newMap.help.defaultWater", "default_water"},
    {"newMap.help.sides", "sides"},
};

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Cuts at grapheme boundaries, so a letter with combining marks is not split. A text of 3
// characters with count 50 stops after three rounds and comes back whole; an empty text skips the
// loop.
std::string firstCharacters(const std::string& text, int count) {
    QString all = qs(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, all);
    int end = 0;
    for (int i = 0; i < count && end >= 0 && end < all.size(); ++i) {
        end = finder.toNextBoundary();
    }
    // toNextBoundary gives -1 when there is no further boundary, and left(-1) would return the
    // whole string, hence the max.
    return all.left(std::max(end, 0)).toStdString();
}

class NewMapCheck {
public:
    NewMapCheck(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {}

    Script play();

private:
    Async<bool> theSheet();
    Async<bool> helpMarks();
    Async<bool> fields();
    Async<bool> created();
    Async<bool> inTheView();
    Async<bool> dragAndUndo();
    Async<bool> replacePrompt();

    // The accessibility value of the control, "" without one.
    static std::string value(const char* identifier) {
        return accessibility::value(UICheck::axFind(QString::fromLatin1(identifier))).toStdString();
    }
    bool sheetShown() const { return UICheck::sheetShown(window_); }
    std::vector<MapObjectItem> startObjects() const;
    // The pointer leads into the model's own object list, so look the object up again after an
    // edit instead of keeping it. Null means that the scene has no such id.
    const MapObjectItem* objectWithId(std::int64_t id) const {
        for (const MapObjectItem& item : model_.mapScene().objects) {
            if (item.id == id) {
                return &item;
            }
        }
        return nullptr;
    }
    // Reads view_ without a test, so callers must have checked it since their last co_await.
    ViewSize viewSize() const {
        return {static_cast<double>(view_->width()), static_cast<double>(view_->height())};
    }
    std::optional<ViewPoint> pointOnFirst() const;
    Async<bool> layoutSettled();
    // Rounds to the nearest whole point instead of truncating: 10.6 becomes 11.
    QPoint local(ViewPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
    std::string mapFileText() const { return mapFile_.string(); }

    // Must stay declared above run_, whose initializer reads request_.out after the request has
    // been moved in here.
    Request request_;
    EditorModel& model_;
    Scenario run_;
    // The QPointers turn null when their widget is destroyed, which can happen during any
    // co_await; hence the repeated tests after waits.
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    std::filesystem::path mapFile_;
    NewMapDefaults defaults_;
    // A copy from before the drag. It is not updated afterwards, because both the move and the
    // undo are measured against it.
    MapObjectItem start1_;
    bool haveStart1_ = false;
};

// Puts a backslash before quotes and backslashes. Working byte by byte is fine for UTF-8, since
// neither byte occurs inside a multi-byte character.
std::string quoted(const QString& text) {
    std::string out = "\"";
    for (char c : text.toStdString()) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Objects whose start is 0 are not start positions. Sorting by number puts start 1 in front when
// it exists, and duplicates are kept, so they show up in the caller's comparison.
std::vector<MapObjectItem> NewMapCheck::startObjects() const {
    std::vector<MapObjectItem> starts;
    for (const MapObjectItem& item : model_.mapScene().objects) {
        if (item.start != 0) {
            starts.push_back(item);
        }
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const MapObjectItem& a, const MapObjectItem& b) { return a.start < b.start; });
    return starts;
}

// Rings of 3-point steps around where start 1 is drawn, nearest first, until
// the hit test finds it first.
std::optional<ViewPoint> NewMapCheck::pointOnFirst() const {
    if (!view_ || !view_->renderer() || !haveStart1_) {
        return std::nullopt;
    }
    // The search centres on a point 3 units above the waypoint's position, as projected into the
    // view.
    Vec3 raised = start1_.position;
    raised[2] += 3;
    std::optional<ViewPoint> drawn = view_->state().viewPoint(raised, viewSize());
    if (!drawn) {
        return std::nullopt;
    }
    for (int r = 0; r <= 24; r += 3) {
        for (int dx = -r; dx <= r; dx += 3) {
            for (int dy = -r; dy <= r; dy += 3) {
                // Keeps only the edge of the square, since its inside was covered by smaller
                // rings: r = 6 gives a 5 by 5 grid, of which the 16 outer points are tested.
                if (std::abs(dx) != r && std::abs(dy) != r) {
                    continue;
                }
                ViewPoint at{drawn->x + dx, drawn->y + dy};
                // Start 1 has to be the first hit, not merely one of them, or a press there could
                // take another object.
                std::vector<std::int64_t> hits = view_->renderer()->pickHits(at, viewSize());
                if (!hits.empty() && hits.front() == start1_.id) {
                    return at;
                }
            }
        }
    }
    return std::nullopt;
}

// Three equal readings of the view's size 150 ms apart, or about 5 s.
Async<bool> NewMapCheck::layoutSettled() {
    if (!view_) {
        co_return false;
    }
    QSize last = view_->size();
    QElapsedTimer clock;
    clock.start();
    int stable = 0;
    while (clock.elapsed() < 5000) {
        co_await pause(150);
        if (!view_) {
            co_return false;
        }
        QSize now = view_->size();
        // Counts readings equal to the one before. If the size changes once and then holds, the
        // readings give 0, 1, 2, 3, so the fourth returns true after about 600 ms.
        stable = now == last ? stable + 1 : 0;
        if (stable > 2) {
            co_return true;
        }
        last = now;
    }
    co_return false;
}

Script NewMapCheck::play() {
    co_await pause(0);
    co_await run_.wait("game", 180, [this] { return model_.status().state == "ready"; });
    co_await run_.wait("the window", 20, [] { return UICheck::mainWindow() != nullptr; });
    window_ = UICheck::mainWindow();
    if (!window_) {
        // Without a window there is nothing to drive, so the run is aborted with 1 here, while a
        // bad name below is recorded as a failed check and finished normally.
        run_.log("no window");
        Scenario::abort(1);
        co_return;
    }
    UICheck::bringToFront(window_);
    UICheck::fillScreen(window_);
    co_await Scenario::settle(0.4);

    // The name becomes a folder and a file: one plain path component, or nothing is touched.
    if (!isOnePathComponent(request_.name)) {
        run_.check("the map name " + request_.name + " is one plain path component", false);
        run_.finish();
        co_return;
    }
    // A non-empty texture is the sign that the defaults have arrived; theSheet compares the
    // controls with them.
    co_await run_.wait("the new map defaults", 20,
                       [this] { return !model_.newMapDefaults().texture.empty(); });
    std::filesystem::path maps = EditorModel::userMapsFolder(request_.zh);
    mapFile_ = maps / request_.name / (request_.name + ".qormap");
    // Clears the name so that Create meets no conflict later. This has to come after the path
    // component test, because the name decides what is removed.
    removeMapsFolderEntry(maps, request_.name);

    // The returned flags are not used: a step that gives up early still lets the script go on to
    // finish().
    co_await theSheet();
    co_await helpMarks();
    co_await fields();
    co_await created();
    co_await inTheView();
    run_.finish();
}

Async<bool> NewMapCheck::theSheet() {
    bool inMenu = false;
    if (window_ && window_->menuBar()) {
        // The "&" that Qt uses to mark mnemonics is stripped before comparing titles. inMenu stays
        // false if the menu or item is absent, or if its shortcut differs.
        for (QAction* top : window_->menuBar()->actions()) {
            if (top->text().remove(QLatin1Char('&')) != QStringLiteral("File") || !top->menu()) {
                continue;
            }
            for (QAction* item : top->menu()->actions()) {
                if (item->text().remove(QLatin1Char('&')) == QStringLiteral("New Map\u2026")) {
                    // On macOS Qt maps Qt::CTRL to the Command key, so this is the ⌘N named in the
                    // check.
                    inMenu = item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_N);
                    break;
                }
            }
            break;
        }
    }
    run_.check("File > New Map\u2026 is in the menu with \u2318N", inMenu);
    run_.check("File > New Map\u2026 is chosen",
               UICheck::menuBar(QStringLiteral("File"), QStringLiteral("New Map\u2026")));
    co_await run_.wait("the sheet", 5, [this] { return sheetShown(); });
    co_await Scenario::settle(0.4);

    // Copied before anything is typed, so later checks can still refer to the original defaults.
    defaults_ = model_.newMapDefaults();
    std::string width = value("newMap.width"), height = value("newMap.height"),
                border = value("newMap.border"), base = value("newMap.baseHeight");
    run_.check("the sheet shows VededEduziru's defaults: " + width + " \u00d7 " + height + ", border " +
                   border + ", base height " + base,
               sheetShown() && width == "100" && height == "100" && border == "30" && base == "10" &&
                   defaults_.width == 100 && defaults_.border == 30);
    bool textureShown = false;
    // The trailing space keeps a longer name from matching: a default of "Grass" accepts "Grass
    // (…" but not "Grass2  (…".
    QString prefix = qs(defaults_.texture) + QLatin1Char(' ');
    if (QAccessibleInterface* popup = UICheck::axFind(QStringLiteral("newMap.texture"))) {
        for (const QString& text : UICheck::axText(popup)) {
            textureShown = textureShown || (!defaults_.texture.empty() && text.startsWith(prefix));
        }
    }
    run_.check("the texture pop-up starts at the core's default " + defaults_.texture, textureShown);
    co_return true;
}

Async<bool> NewMapCheck::helpMarks() {
    for (const HelpRow& row : kHelpRows) {
        auto term = model_.editorTerms().find(row.term);
        // An unknown term gives an empty help text, which fails the check below.
        std::string help = term == model_.editorTerms().end() ? std::string() : term->second.help;
        QString mark = QString::fromLatin1(row.mark);
        QString text = mark + QStringLiteral(".text");
        run_.check(std::string("the \"?\" of ") + row.term + " is clicked", UICheck::press(mark));
        co_await run_.wait("its popover", 5, [&] { return UICheck::exists(text); });
        run_.check("its popover shows the core's help: " + firstCharacters(help, 50) + "\u2026",
                   !help.empty() && UICheck::existsValue(qs(help)));
        // The same button closes the popover. The wait matters because existsValue searches by
        // text alone, so the old popover should be gone before the next one is tested.
        UICheck::press(mark);
        co_await run_.wait("the popover to close", 5, [&] { return !UICheck::exists(text); });
    }
    co_await Scenario::settle(0.4);
    co_return true;
}

Async<bool> NewMapCheck::fields() {
    // The sizes typed here fix what created() expects: the border counts on both sides, so 120 + 2
    // × 20 = 160 and 100 + 2 × 20 = 140 samples.
    run_.check("the name " + request_.name + " is typed",
               co_await UICheck::fill(QStringLiteral("Name of the map"), QStringLiteral("newMap.name"),
                                      qs(request_.name), false));
    run_.check("120 is typed into the width",
               co_await UICheck::fill(QStringLiteral("Width"), QStringLiteral("newMap.width"),
                                      QStringLiteral("120"), false));
    run_.check("100 is typed into the height",
               co_await UICheck::fill(QStringLiteral("Height"), QStringLiteral("newMap.height"),
                                      QStringLiteral("100"), false));
    run_.check("20 is typed into the border",
               co_await UICheck::fill(QStringLiteral("Border"), QStringLiteral("newMap.border"),
                                      QStringLiteral("20"), false));
    Placed baseField = UICheck::field(QStringLiteral("newMap.baseHeight"), true);
    QPointer<QLineEdit> base(qobject_cast<QLineEdit*>(baseField.widget));
    run_.check("12.5 is typed into the base height",
               co_await UICheck::fill(QStringLiteral("Base height"), QStringLiteral("newMap.baseHeight"),
                                      QStringLiteral("12.5"), false));
    co_await Scenario::settle(0.4);

    // Logged for diagnosis, not judged: it sets the widget's own text beside the accessibility
    // value and the text of the focused editor, to show where they disagree.
    std::string note = "      base height field: '";
    note += base ? base->text().toStdString() : "-";
    note += "' placeholder '";
    note += base && !base->placeholderText().isEmpty() ? base->placeholderText().toStdString() : "-";
    note += "', the element says '" + value("newMap.baseHeight") + "', responder ";
    // With no active window focus is null; qobject_cast passes null through, so the note ends in
    // "nil".
    QWidget* focus = QApplication::activeWindow() ? QApplication::activeWindow()->focusWidget() : nullptr;
    // A line edit being typed in stands where a field editor would be the responder.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        note += "Optional(" + quoted(line->text()) + ")";
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        note += "Optional(" + quoted(plain->toPlainText()) + ")";
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        note += "Optional(" + quoted(rich->toPlainText()) + ")";
    } else {
        note += "nil";
    }
    run_.log(note);

    std::vector<TerrainTextureItem> available;
    for (const TerrainTextureItem& item : model_.terrainTextures()) {
        if (item.available) {
            available.push_back(item);
        }
    }
    if (available.size() >= 2) {
        const TerrainTextureItem& second = available[1];
        // Has to equal the pop-up's entry to the character, two spaces included: name "Sand",
        // class "DESERT" and restricted building give "Sand  (DESERT, no building)".
        std::string title = second.name + "  (" + second.terrainClass +
                            (second.restrictConstruction ? ", no building" : "") + ")";
        run_.check("a second texture " + second.name + " is chosen in the pop-up",
                   co_await UICheck::pick(qs(title), QStringLiteral("newMap.texture")));
    } else {
        run_.check("a second texture - is chosen in the pop-up", false);
    }
    run_.check("4 start positions are chosen in the pop-up",
               co_await UICheck::pick(QStringLiteral("4"), QStringLiteral("newMap.startPositions")));
    co_await Scenario::settle(0.4);

    std::string width = value("newMap.width"), height = value("newMap.height"),
                border = value("newMap.border"), baseHeight = value("newMap.baseHeight");
    run_.check("the fields show what was typed: " + value("newMap.name") + ", " + width + " \u00d7 " +
                   height + ", border " + border + ", base height " + baseHeight,
               width == "120" && height == "100" && border == "20" && baseHeight == "12.5");
    co_await run_.shot("new-map-sheet", window_);
    co_return true;
}

Async<bool> NewMapCheck::created() {
    // Taken before the press, so an error note that was already there is not mistaken for a
    // refusal of this map.
    const std::int64_t noteBefore = model_.mapEditor().noteSerial;
    run_.check("Create is clicked", UICheck::press(QStringLiteral("newMap.create")));
    // A map.new the core refused makes no map: nothing more will come.
    auto refused = [this, noteBefore] {
        const MapEditorState& editor = model_.mapEditor();
        return editor.noteSerial > noteBefore && editor.noteKind == "error" &&
               editor.note.rfind("map.new: ", 0) == 0;
    };
    // "ready" alone could describe a map opened earlier; the saved path ties it to this one. A
    // refusal ends the wait early.
    co_await run_.wait(
        "the new map", 120,
        [this] { return model_.mapState() == "ready" && model_.mapEdit().savedPath == mapFileText(); }, refused);
    co_await run_.wait("the sheet to close", 5, [this] { return !sheetShown(); });
    run_.check("the new map is made and opened, the sheet closed: " + model_.mapEditor().note,
               !sheetShown() && model_.mapEdit().savedPath == mapFileText() && !model_.mapEdit().edited);
    // SQLite databases begin with this text and a zero byte; reading 15 bytes leaves the zero out.
    // A file that cannot be opened yields an empty header and fails.
    QFile file(qs(mapFileText()));
    QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(15) : QByteArray();
    run_.check("saved in the game's Maps folder as " + request_.name + "/" + request_.name + ".qormap",
               header == QByteArrayLiteral("SQLite format 3"));
    co_await run_.wait("the new map's scene", 20, [this] { return model_.mapScene().width == 160; }, refused);
    const MapScene& scene = model_.mapScene();
    float ground = scene.groundHeight(600.0f, 500.0f);
    run_.check("the map is 160 \u00d7 140 samples (120 \u00d7 100 cells, border 20) at 12.5: " +
                   std::to_string(scene.width) + " \u00d7 " + std::to_string(scene.height) + ", " +
                   formatShortest(ground),
               scene.width == 160 && scene.height == 140 && std::fabs(ground - 12.5f) < 0.01f);
    co_return true;
}

Async<bool> NewMapCheck::inTheView() {
    co_await run_.wait("the Maps mode", 10, [this] { return UICheck::find<MapView>(window_) != nullptr; });
    view_ = UICheck::find<MapView>(window_);
    if (!view_ || !view_->renderer()) {
        run_.check("the window switched to the Maps mode and shows the map", false);
        co_return false;
    }
    // Hit tests and labels come from the renderer, so the checks below wait until it shows the
    // same scene as the model.
    co_await run_.wait("the map view's upload", 30, [this] {
        return view_ && view_->renderer()->shownSceneKey() == model_.mapScene().key;
    });
    // No map at all has an empty key in the view and the model alike.
    run_.check("the window switched to the Maps mode and shows the new map",
               view_ && !model_.mapScene().key.empty() &&
                   view_->renderer()->shownSceneKey() == model_.mapScene().key);

    std::vector<MapObjectItem> starts = startObjects();
    std::vector<int> numbers;
    for (const MapObjectItem& item : starts) {
        numbers.push_back(item.start);
    }
    // The comparison is exact: a missing, extra or repeated number fails, such as 1, 2, 2, 4.
    run_.check("four start waypoints Player_1..4_Start: " + numberList(numbers),
               numbers == std::vector{1, 2, 3, 4});
    int withStart = 0;
    bool civilian = false;
    for (const MapPlayer& player : model_.mapPlayers()) {
        withStart += player.start != 0 ? 1 : 0;
        civilian = civilian || player.team == "teamPlyrCivilian";
    }
    run_.check("the map's players: the skirmish sides and four start positions (" +
                   std::to_string(model_.mapPlayers().size()) + ")",
               withStart == 4 && civilian);
    bool water = std::any_of(
        model_.mapScene().polygonTriggers.begin(), model_.mapScene().polygonTriggers.end(),
        [](const MapPolygonTrigger& t) { return t.name == "Default Water" && t.kind == "water"; });
    run_.check("its water: the Default Water at " + std::to_string(defaults_.waterHeight), water);
    co_await Scenario::settle(1);
    std::size_t labels = view_ ? view_->renderer()->startLabels().size() : 0;
    run_.check("the view draws its four start labels (" + std::to_string(labels) + ")", labels == 4);
    co_await run_.shot("new-map-shown", window_);

    // Without a start, pointOnFirst finds nothing and the drag is skipped, but the rest still
    // runs.
    haveStart1_ = !starts.empty();
    if (haveStart1_) {
        start1_ = starts.front();
    }
    // The order matters: dragAndUndo ends by opening the sheet again, and replacePrompt types into
    // it.
    co_await dragAndUndo();
    co_await replacePrompt();
    co_return true;
}

Async<bool> NewMapCheck::dragAndUndo() {
    std::optional<ViewPoint> click = pointOnFirst();
    run_.check("start 1's waypoint is under the cursor somewhere in the view", click.has_value());
    if (click && view_) {
        UICheck::bringToFront(view_);
        synthetic::press(view_, local(*click));
        synthetic::release(view_, local(*click));
        co_await Scenario::settle(0.6);
        run_.check("a click selected start 1",
                   model_.mapSelection() == std::vector<std::int64_t>{start1_.id});

        co_await layoutSettled();
        // The view's size affects where the waypoint is drawn, so the point is searched anew once
        // the size holds still. The clicked point serves if that search fails.
        ViewPoint drag = pointOnFirst().value_or(*click);
        int undoBefore = model_.mapEdit().undoCount;
        if (view_) {
            synthetic::press(view_, local(drag));
        }
        co_await Scenario::settle(0.3);
        std::vector<std::int64_t> hits =
            view_ ? view_->renderer()->pickHits(drag, viewSize()) : std::vector<std::int64_t>{};
        run_.log("      pressed: gesture '" + model_.mapGesture().kind + "', hits " + numberList(hits));
        // Sixteen moves of 4 points make 64, which is where the button is released below.
        for (int k = 1; k <= 16 && view_; ++k) {
            synthetic::move(view_, local({drag.x + 4.0 * k, drag.y}), Qt::LeftButton);
            co_await pause(16);
        }
        run_.log("      dragged: gesture '" + model_.mapGesture().kind + "'");
        if (view_) {
            synthetic::release(view_, local({drag.x + 64, drag.y}));
        }
        co_await Scenario::settle(0.8);
        // Waits for exactly one new undo step; a drag recorded as two would run out the wait and
        // fail the check.
        co_await run_.wait("the move", 5, [&] { return model_.mapEdit().undoCount == undoBefore + 1; });

        const MapObjectItem* moved = objectWithId(start1_.id);
        // The zeros only fill the report's text when the object is gone; the check itself requires
        // moved.
        Vec3 now = moved ? moved->position : Vec3{0, 0, 0};
        run_.log("      after the drag: " + model_.mapEditor().note + " | undo " +
                 std::to_string(undoBefore) + " -> " + std::to_string(model_.mapEdit().undoCount));
        const Vec3& was = start1_.position;
        // Only the horizontal distance counts here, and it must exceed 5: a shift of 3 and 4 gives
        // exactly 5 and fails.
        run_.check("the drag moved start 1 (" + formatShortest(was[0]) + ", " + formatShortest(was[1]) +
                       " -> " + formatShortest(now[0]) + ", " + formatShortest(now[1]) + "), one undo step",
                   moved && std::hypot(now[0] - was[0], now[1] - was[1]) > 5.0f &&
                       model_.mapEdit().undoCount == undoBefore + 1 && model_.mapEdit().edited);

        UICheck::post(Qt::Key_Z, Qt::ControlModifier, window_, QStringLiteral("z"));
        co_await Scenario::settle(0.8);
        moved = objectWithId(start1_.id);
        // The undo is measured in all three coordinates, so a wrong height fails as well.
        bool back = moved && std::sqrt(std::pow(moved->position[0] - was[0], 2.0f) +
                                       std::pow(moved->position[1] - was[1], 2.0f) +
                                       std::pow(moved->position[2] - was[2], 2.0f)) < 0.01f;
        run_.check("\u2318Z put it back", back);
    }
    // Stands outside the block above, so the sheet opens for replacePrompt even when no point was
    // found to drag.
    run_.check("File > New Map\u2026 is chosen again",
               UICheck::menuBar(QStringLiteral("File"), QStringLiteral("New Map\u2026")));
    co_await run_.wait("the sheet", 5, [this] { return sheetShown(); });
    co_return true;
}

Async<bool> NewMapCheck::replacePrompt() {
    run_.check("the name " + request_.name + " is typed again",
               co_await UICheck::fill(QStringLiteral("Name of the map"), QStringLiteral("newMap.name"),
                                      qs(request_.name), false));
    co_await Scenario::settle(0.4);
    bool replace = false;
    // The button keeps its identifier while its title changes, so its text is what tells Replace
    // from Create.
    if (QAccessibleInterface* create = UICheck::axFind(QStringLiteral("newMap.create"))) {
        for (const QString& text : UICheck::axText(create)) {
            replace = replace || text == QStringLiteral("Replace");
        }
    }
    run_.check("the sheet asks before it replaces " + request_.name + " (Replace)",
               UICheck::exists(QStringLiteral("newMap.conflict")) && replace);
    // Only Cancel is pressed, so the map made earlier should stay open under the same path.
    run_.check("its Cancel is clicked", UICheck::press(QStringLiteral("newMap.cancel")));
    co_await run_.wait("the sheet to close", 5, [this] { return !sheetShown(); });
    run_.check("Cancel made nothing: the map is still the one made",
               !sheetShown() && model_.mapEdit().savedPath == mapFileText());
    co_return true;
}

}  // namespace

// Needs at least four values, in the order of Request's fields: zh, base, name, out.
void startNewMapCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends: the script and its report need it to.
    const auto& v = request.values;
    auto* check = new NewMapCheck(Request{v[0], v[1], v[2], v[3]}, model);
    check->play();
}

}  // namespace qor_app::checks
