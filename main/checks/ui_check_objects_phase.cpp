/*
 * Drives the file panels, the object browser and the model preview with synthetic clicks and keys,
 * and compares what the widgets show with what the editor model and the playback hold.
 * objectsPhase runs the steps of one ObjectsPhase in a fixed order: browser() finds the search
 * field and loads a model with an animation, which preview() then turns, zooms and exports, and
 * twoModels() types into the same field. A failed check is recorded in the scenario and the next
 * step still runs. Steps suspend often, so widgets kept across a wait are held by QPointer and
 * tested again afterwards.
 */
#include "main/checks/ui_check_objects_phase.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#include "main/checks/check_scenario.h"
#include "main/checks/heartbeat.h"
#include "main/checks/ui_check.h"
#include "main/checks/ui_check_menus.h"
#include "main/objects/gif_export.h"
#include "main/objects/object_browser.h"
#include "main/objects/preview_panel.h"
#include "main/objects/preview_playback.h"
#include "main/objects/preview_view.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

const QString kRanger = QStringLiteral("AmericaInfantryRanger");
// Both names contain "SpectreGunship", so a single search lists both rows for twoModels().
const std::string kGunship = "AmericaJetSpectreGunship";
const std::string kCannon = "SpectreGunshipGattlingCannon";

std::string yesNo(bool value) { return value ? "true" : "false"; }

// The shortest text that reads back as the same float.
std::string shortest(float value) {
    char text[32];
    // to_chars writes no terminator, so `end` bounds the text. 0.1f gives "0.1", not
    // "0.100000001".
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

bool containsIgnoringCase(const std::string& text, const QString& part) {
    return QString::fromStdString(text).contains(part, Qt::CaseInsensitive);
}

// Answers a copy of the first match, which stays valid across a caller's waits even if the model's
// list changes.
std::optional<ObjectItem> objectNamed(const EditorModel& model, const std::string& name) {
    for (const ObjectItem& item : model.objects()) {
        if (item.name == name) {
            return item;
        }
    }
    return std::nullopt;
}

// Counts the rows that are not hidden, so 10 rows with 3 hidden give 7. The view must have a
// model. A view that is no QTableView counts all its rows.
int rowsShown(const QAbstractItemView* view) {
    const auto* table = qobject_cast<const QTableView*>(view);
    int rows = view->model()->rowCount(view->rootIndex());
    int shown = 0;
    for (int r = 0; r < rows; ++r) {
        shown += table && table->isRowHidden(r) ? 0 : 1;
    }
    return shown;
}

// The first shown table with exactly `rows` rows and more than four columns.
QTableView* objectTable(int rows) {
    for (const Placed& placed : UICheck::views()) {
        auto* table = qobject_cast<QTableView*>(placed.widget);
        // model() is tested before rowsShown(), which uses it unchecked.
        if (table && table->isVisible() && table->model() &&
            table->model()->columnCount(table->rootIndex()) > 4 && rowsShown(table) == rows) {
            return table;
        }
    }
    return nullptr;
}

// The field is known by its placeholder alone. If that wording changes in the browser, this
// answers null and the search checks fail.
QLineEdit* searchField() {
    for (const Placed& placed : UICheck::views()) {
        auto* edit = qobject_cast<QLineEdit*>(placed.widget);
        if (edit && edit->isVisible() && edit->placeholderText() == QStringLiteral("Name, model or KindOf")) {
            return edit;
        }
    }
    return nullptr;
}

// Item views tell the accessibility layer of their rebuilt rows only while an
// assistive client listens; without one, its cached rows would outlive the
// rows they stood for and no lookup would find the new ones.
void forgetStaleRows() {
    for (const Placed& placed : UICheck::views()) {
        auto* view = qobject_cast<QAbstractItemView*>(placed.widget);
        if (!view || !view->isVisible()) {
            continue;
        }
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(view);
        if (element && element->tableInterface()) {
            // A reset names no particular rows, so the interface drops everything it cached for
            // the view and builds elements anew at the next lookup.
            QAccessibleTableModelChangeEvent reset(view, QAccessibleTableModelChangeEvent::ModelReset);
            element->tableInterface()->modelChange(&reset);
        }
    }
}

// Rows change with every search and side, so the cached ones are dropped before the text is looked
// up.
bool clickRowShowing(const QString& text) {
    forgetStaleRows();
    return UICheck::clickRow(text);
}

// A synthetic click at the middle of the control, without its press action;
// a row scrolled out of sight is brought in first.
bool clickElement(const QString& identifier) {
    forgetStaleRows();
    QAccessibleInterface* element = UICheck::axFind(identifier);
    if (!element) {
        // The caller logs this text when its check fails.
        UICheck::diagnostic = "  no control " + identifier.toStdString();
        return false;
    }
    // Looks for the row whose first column carries the identifier and scrolls to it. A control
    // outside an item view skips this and is clicked where it stands.
    if (QAbstractItemView* view = UICheck::itemViewOf(element); view && view->model()) {
        QAbstractItemModel* rows = view->model();
        for (int r = 0; r < rows->rowCount(view->rootIndex()); ++r) {
            QModelIndex index = rows->index(r, 0, view->rootIndex());
            if (index.data(accessibility::kAccessibilityIdentifierRole).toString() == identifier) {
                view->scrollTo(index);
                // Looked up again, because scrolling moved the row and the frame read below must
                // be its present one.
                element = UICheck::axFind(identifier);
                break;
            }
        }
    }
    auto frame = UICheck::axFrame(element);
    return frame && UICheck::clickGlobal(frame->center());
}

QString panelFileName(QFileDialog* panel) {
    // Qt's own file dialog has a name field called fileNameEdit. A native one does not, so its
    // first selected file is used; value(0) gives an empty text when nothing is selected.
    if (auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        return field->text();
    }
    return QFileInfo(panel->selectedFiles().value(0)).fileName();
}

// Makes two spellings of one folder compare equal. canonical() follows links but needs an existing
// path; when it fails, the path is tidied as text alone, so "/a/b/../c" becomes "/a/c".
std::string resolved(const std::string& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path(path).lexically_normal().string() : real.string();
}

// Carries what the steps share. The steps are coroutines that use `this`, so the object must live
// until the last of them has ended.
class ObjectsPhase {
public:
    ObjectsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, std::string gameFolder)
        : run_(run), model_(model), window_(std::move(window)), gameFolder_(std::move(gameFolder)) {}

    Async<bool> panels(bool settingsShown);
    Async<bool> browser();
    Async<bool> preview();
    Async<bool> twoModels();
    // A shown preview view drew its model whole.
    bool previewDrawn() const;
    // Compares the exact text, without resolving links, so call it after the steps that open
    // panels and could have changed the folder.
    void gameFolderKept() {
        run_.check("the game folder is still the one opened", model_.status().gameDir == gameFolder_);
    }

private:
    Async<bool> typeSearch(QString text);
    Async<bool> closeIfAny(QFileDialog* panel);

    // Not owned: the scenario and the model must outlive the phase.
    Scenario& run_;
    EditorModel& model_;
    QPointer<QMainWindow> window_;
    std::string gameFolder_;
    // Set by browser() and used again by twoModels(). It turns null when the field is deleted,
    // which typeSearch() tests before and after its wait.
    QPointer<QLineEdit> search_;
};

// Takes null as well, so callers can close a panel after a failed check without testing it. A
// panel left open would stand in the way of the next step.
Async<bool> ObjectsPhase::closeIfAny(QFileDialog* panel) {
    if (!panel) {
        co_return false;
    }
    QPointer<QFileDialog> open(panel);
    bool closed = co_await UICheck::closePanel(open);
    co_return closed;
}

// Opens two file panels, the one behind Choose… in the Play settings and the save panel behind
// Save As, and closes both again. It answers false when Save As cannot be pressed, as nothing
// after that could work.
Async<bool> ObjectsPhase::panels(bool settingsShown) {
    run_.check("the Play settings are shown again", settingsShown);
    if (settingsShown) {
        run_.check("Choose\u2026 is pressed", UICheck::pressFromRunLoop(QStringLiteral("play.choose")));
        QFileDialog* panel = co_await UICheck::modalPanel(20);
        // The accept mode tells a panel for opening from a save panel.
        run_.check("Play settings > Choose\u2026 opened an app panel",
                   panel && panel->acceptMode() == QFileDialog::AcceptOpen);
        co_await closeIfAny(panel);
        co_await Scenario::settle(0.3);
    }
    // Play settings that are still open are dismissed before Save As is pressed. The key goes to
    // the active window, or to the main window if none is active.
    if (UICheck::exists(QStringLiteral("play.faction"))) {
        QWidget* front = QApplication::activeWindow() ? QApplication::activeWindow() : window_.data();
        UICheck::post(Qt::Key_Escape, Qt::NoModifier, front, QStringLiteral("\x1b"));
        co_await Scenario::settle(0.3);
    }
    UICheck::bringToFront(window_);
    if (!UICheck::press(QStringLiteral("placement.saveAs"))) {
        run_.check("Save As\u2026 is shown in the Maps mode", false);
        co_return false;
    }
    co_await run_.wait("the sheet", 5, [this] { return UICheck::sheetShown(window_); });
    run_.check("Other Location\u2026 is pressed", UICheck::pressFromRunLoop(QStringLiteral("save.other")));
    QFileDialog* panel = co_await UICheck::modalPanel(20);
    // "-" stands for no panel or no folder. The check below rejects it by name, so a missing panel
    // cannot pass by comparing equal.
    std::string folder = panel && !panel->directory().path().isEmpty() ? panel->directory().absolutePath().toStdString()
                                                                       : std::string("-");
    std::string maps = EditorModel::userMapsFolder(gameFolder_).string();
    run_.check("Save As > Other Location\u2026 opened the save panel (in " + folder + ")",
               panel && panel->acceptMode() == QFileDialog::AcceptSave && folder != "-" &&
                   resolved(folder) == resolved(maps));
    co_await closeIfAny(panel);
    co_await Scenario::settle(0.3);
    co_return true;
}

// Replaces the field's text. True means the keys were sent, not that any row matched; callers
// count the rows themselves.
Async<bool> ObjectsPhase::typeSearch(QString text) {
    if (!search_) {
        co_return false;
    }
    UICheck::bringToFront(search_);
    UICheck::click(search_, search_->rect().center());
    co_await Scenario::settle(0.2);
    if (!search_) {
        co_return false;
    }
    // Selects the old text so that typing replaces it. Otherwise the second search would mix with
    // "AmericaInfantryRanger" and match nothing.
    UICheck::post(Qt::Key_A, Qt::ControlModifier, search_->window(), QStringLiteral("a"));
    UICheck::typeText(text, search_->window());
    // Gives the table time to filter before a caller counts its rows.
    co_await Scenario::settle(1);
    co_return true;
}

// Checks the sidebar, the sorting, the search and the details, and leaves the ranger's model
// loaded with its first animation chosen, which preview() builds on.
Async<bool> ObjectsPhase::browser() {
    run_.check("the toolbar's Objects segment is clicked", UICheck::clickSegment(QStringLiteral("Objects")));
    co_await Scenario::settle(1);

    std::string side;
    // Takes the first side named by an object, so the check does not depend on a fixed side.
    for (const ObjectItem& item : model_.objects()) {
        if (!item.side.empty()) {
            side = item.side;
            break;
        }
    }
    auto countOfSide = [this, &side] {
        int n = 0;
        for (const ObjectItem& item : model_.objects()) {
            n += item.side == side ? 1 : 0;
        }
        return n;
    };
    bool sideClicked = clickElement(QStringLiteral("objects.side.") + QString::fromStdString(side));
    run_.check("the side " + side + " (" + std::to_string(countOfSide()) + ") is clicked in the sidebar", sideClicked);
    if (!sideClicked) {
        run_.log(UICheck::diagnostic);
    }
    co_await Scenario::settle(1);
    // Counted again after the wait, to compare the table with the list as it now stands. With n =
    // 12, a table must show exactly 12 rows.
    int n = countOfSide();
    // A side nobody has leaves nothing to check.
    auto sideTable = [n] { return n > 0 && objectTable(n) != nullptr; };
    co_await run_.wait("the table of the side", 10, sideTable);
    // Tested again, because the wait also ends when its time runs out.
    run_.check("the table shows its " + std::to_string(n) + " objects", sideTable());

    run_.check("All objects is clicked", clickElement(QStringLiteral("objects.side.all")));
    co_await Scenario::settle(1);
    int all = static_cast<int>(model_.objects().size());
    // With no objects, any empty table with enough columns would match 0 rows, so none is looked
    // for.
    QTableView* table = all > 0 ? objectTable(all) : nullptr;
    int sideColumn = -1;
    QHeaderView* header = table ? table->horizontalHeader() : nullptr;
    for (int c = 0; table && c < table->model()->columnCount(); ++c) {
        if (sideColumn < 0 && table->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Side")) {
            sideColumn = c;
        }
    }
    if (table && header && sideColumn >= 0) {
        // The middle of a column's heading in viewport coordinates, scrolling included: a section
        // at 200 that is 80 wide gives x = 240.
        auto middleOf = [&header](int column) {
            return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                          header->height() / 2);
        };
        QPointer<QHeaderView> heading(header);
        UICheck::bringToFront(header);
        // A header is a scroll area, so its viewport is the widget that takes the mouse events.
        UICheck::click(header->viewport(), middleOf(sideColumn));
        co_await Scenario::settle(1);
        bool sortable = heading && heading->sectionsClickable();
        // -1 when no arrow is shown, which can never equal the side column found above.
        int sorted = heading && heading->isSortIndicatorShown() ? heading->sortIndicatorSection() : -1;
        std::string key = "-";
        if (heading && sorted >= 0 && sorted < heading->count()) {
            key = heading->model()->headerData(sorted, Qt::Horizontal).toString().toStdString();
        }
        // The browser's own order, not only the arrow in the header.
        auto* objects = window_ ? UICheck::find<ObjectBrowser>(window_->centralWidget()) : nullptr;
        bool ordered = objects && !objects->sortOrder().empty() &&
                       objects->sortOrder().front().column == ObjectColumn::side;
        run_.check("the Side column's header sorted the table by it (" + key + ")",
                   sortable && sorted == sideColumn && ordered);
        // Clicks the first column's heading, so the later steps do not run on a table sorted by
        // side. middleOf() reads the plain header pointer, so `heading` must be tested first.
        if (heading) {
            UICheck::click(heading->viewport(), QPoint(middleOf(0).x(), middleOf(sideColumn).y()));
        }
        co_await Scenario::settle(1);
    } else {
        run_.check("the object table with every object is shown", false);
    }
    co_await run_.shot("objects-table", window_);

    search_ = searchField();
    if (search_) {
        co_await typeSearch(kRanger);
    }
    run_.check("the object table's search field is typed into", search_ != nullptr);
    // Counts what the table should keep, by the three fields the placeholder names and ignoring
    // case. An object matching in several fields counts once.
    int hits = 0;
    for (const ObjectItem& item : model_.objects()) {
        hits += containsIgnoringCase(item.name, kRanger) || containsIgnoringCase(item.model, kRanger) ||
                        containsIgnoringCase(item.kindOf, kRanger)
                    ? 1
                    : 0;
    }
    run_.check("the search left " + std::to_string(hits) + " rows", hits > 0 && objectTable(hits) != nullptr);
    run_.check("its row AmericaInfantryRanger is clicked", clickRowShowing(kRanger));
    std::optional<ObjectItem> ranger = objectNamed(model_, kRanger.toStdString());
    std::string rangerModel = ranger ? ranger->model : std::string();
    // The name must match too, as "ready" may still belong to an earlier model. An error ends the
    // wait at once instead of using up its time.
    co_await run_.wait("the model", 30, [&] {
        return (model_.modelState() == "ready" && !rangerModel.empty() && model_.preview().name == rangerModel) ||
               model_.modelState() == "error";
    });
    const PreviewModel& shown = model_.preview();
    run_.check("the preview shows its model (" + std::to_string(shown.parts.size()) + " parts, " +
                   std::to_string(model_.animations().size()) + " animations)",
               model_.modelState() == "ready" && !shown.parts.empty());
    if (ranger) {
        QString source = QString::fromStdString(ranger->sourceFile) + QLatin1Char(':') + QString::number(ranger->line);
        // Empty texts would match any empty label.
        run_.check("the details show its model " + ranger->model + " and source " + ranger->sourceFile,
                   !ranger->model.empty() && !ranger->sourceFile.empty() &&
                       UICheck::existsValue(QString::fromStdString(ranger->model)) && UICheck::existsValue(source));
    }
    if (model_.animations().empty()) {
        run_.check("the model has animations", false);
        co_return true;
    }
    // A copy, because the list may change during the waits below.
    std::string first = model_.animations().front();
    QString firstItem = QString::fromStdString(first);
    QString picker = QStringLiteral("preview.animation");
    QString noTitle;
    bool picked = co_await UICheck::pick(firstItem, picker, noTitle);
    run_.check("the animation pop-up chose " + first, picked);
    if (!picked) {
        run_.log(UICheck::diagnostic);
    }
    co_await run_.wait("the animation", 10, [&] { return model_.preview().animation == first; });
    co_await Scenario::settle(0.3);
    // More than one frame is required, since a single one would show no motion.
    run_.check("the preview plays it (" + std::to_string(model_.preview().frameCount) + " frames)",
               model_.preview().animation == first && model_.preview().frameCount > 1);
    co_return true;
}

// Needs the model and animation that browser() loaded. Each control is judged by the playback's
// value before and after its use. Play/pause is pressed twice and so ends as it began, while the
// hidden parts, the turn and the zoom stay changed.
Async<bool> ObjectsPhase::preview() {
    QPointer<ModelPreviewPanel> panel =
        window_ ? UICheck::find<ModelPreviewPanel>(window_->centralWidget()) : nullptr;
    QPointer<PreviewView> view = panel ? UICheck::find<PreviewView>(panel) : nullptr;
    if (!panel || !view) {
        run_.check("the model preview is shown", false);
        co_return false;
    }
    // Shared by every panel, so it outlives a detail that is rebuilt meanwhile.
    PreviewPlayback* playback = &panel->playback();
    co_await run_.shot("objects-preview", window_);

    bool playing = playback->playing();
    run_.check("play/pause is clicked", UICheck::press(QStringLiteral("preview.playPause")));
    co_await Scenario::settle(0.3);
    run_.check("it paused or played (" + yesNo(playing) + " -> " + yesNo(playback->playing()) + ")",
               playing != playback->playing());
    UICheck::press(QStringLiteral("preview.playPause"));
    co_await Scenario::settle(0.3);
    bool hidden = playback->showHidden();
    run_.check("Hidden parts is clicked", UICheck::press(QStringLiteral("preview.hiddenParts")));
    co_await Scenario::settle(0.3);
    run_.check("hidden parts shown " + yesNo(playback->showHidden()), hidden != playback->showHidden());

    float yaw = playback->yaw;
    float zoom = playback->zoom;
    // The view may have been deleted during the waits above.
    if (!view) {
        run_.check("the model preview is shown", false);
        co_return false;
    }
    QPoint centre = view->rect().center();
    UICheck::bringToFront(view);
    co_await UICheck::drag(view, centre, centre + QPoint(48, 0), 8);
    co_await Scenario::settle(0.3);
    // Exact comparison is enough, as an untouched float keeps its value. Any change passes; its
    // direction and size are not judged.
    run_.check("a drag on the preview turns the model (yaw " + shortest(yaw) + " -> " + shortest(playback->yaw) + ")",
               playback->yaw != yaw);
    if (view) {
        // 30 points of scrolling: an eighth of a degree per point.
        UICheck::scroll(view, centre, QPoint(0, 240));
    }
    co_await Scenario::settle(0.3);
    run_.check("scrolling zooms the preview (" + shortest(zoom) + " -> " + shortest(playback->zoom) + ")",
               playback->zoom != zoom);

    std::string name = GifExport::suggestedName(model_.preview().name, model_.preview().animation);
    std::string title = gifFormatTitle(GifFormat::square);
    // Shared with the pick's task, so the answer has a place to go whichever of the two ends
    // first.
    auto picked = std::make_shared<std::optional<bool>>();
    // Not awaited here: this step has to go on to find and close the panel that the pick opens.
    pickApart(QString::fromStdString(title), QStringLiteral("preview.exportGif"), QString(), picked);
    QFileDialog* save = co_await UICheck::modalPanel(20);
    std::string chosen = save ? panelFileName(save).toStdString() : std::string("-");
    run_.check("Export GIF > " + title + " opened the save panel for " + chosen,
               save && save->acceptMode() == QFileDialog::AcceptSave && chosen == name);
    co_await closeIfAny(save);
    // With the panel closed, the pick gets at most 250 pauses of 20, 5000 in all, to end before
    // the next step clicks. Its answer is not checked.
    for (int i = 0; i < 250 && !picked->has_value(); ++i) {
        co_await pause(20);
    }
    co_return true;
}

bool ObjectsPhase::previewDrawn() const {
    if (!window_) {
        return false;
    }
    // Hidden views are passed over, so a picture drawn in a view no longer shown does not count.
    for (const PreviewView* view : window_->findChildren<PreviewView*>()) {
        if (view->isVisible() && view->modelDrawn()) {
            return true;
        }
    }
    return false;
}

// Clicks a second object while the first one's model is still loading. The later choice must win,
// the first model must not appear after it, and the main thread must not stall meanwhile.
Async<bool> ObjectsPhase::twoModels() {
    std::optional<ObjectItem> gunship = objectNamed(model_, kGunship);
    std::optional<ObjectItem> cannon = objectNamed(model_, kCannon);
    if (!search_ || !gunship || !cannon) {
        run_.check("the objects AmericaJetSpectreGunship and SpectreGunshipGattlingCannon are listed", false);
        co_return false;
    }
    co_await typeSearch(QStringLiteral("SpectreGunship"));
    Heartbeat meter;
    const std::string firstModel = gunship->model;
    const std::string secondModel = cannon->model;
    // Watched from the click on: a small model may be loaded before the
    // click's own events are all handled, and a poll after it would miss that.
    auto loadingSeen = std::make_shared<bool>(false);
    // The state and the message arrive by separate signals and the condition needs both, so the
    // watch runs on either one.
    auto watch = [this, loadingSeen, firstModel] {
        if (model_.modelState() == "loading" && model_.modelMessage() == firstModel) {
            *loadingSeen = true;
        }
    };
    const QMetaObject::Connection stateWatch = QObject::connect(&model_, &EditorModel::modelStateChanged, watch);
    const QMetaObject::Connection messageWatch =
        QObject::connect(&model_, &EditorModel::modelMessageChanged, watch);
    // The click's own time is the script's, not a stall of the app.
    bool clicked = meter.ignoring([&] { return clickRowShowing(QString::fromStdString(gunship->name)); });
    run_.check("the row " + gunship->name + " is clicked", clicked);
    double since = Heartbeat::now();
    // Stops as soon as loading was seen, so the second click comes while the first model is still
    // on its way. Calling watch() here also catches a state that was set before the signals were
    // connected.
    while (!*loadingSeen && Heartbeat::now() - since < 2.0) {
        watch();
        if (!*loadingSeen) {
            co_await pause(2);
        }
    }
    // The watch captures `this` and is connected without a context object, so nothing else would
    // cut the connections when the phase ends.
    QObject::disconnect(stateWatch);
    QObject::disconnect(messageWatch);
    run_.check("the preview says it loads " + firstModel, *loadingSeen);
    clicked = meter.ignoring([&] { return clickRowShowing(QString::fromStdString(cannon->name)); });
    run_.check("the row " + cannon->name + " is clicked while it loads", clicked);
    bool secondStarted = false;
    bool firstOnTheWay = false;
    // The first model counts as a fault only once the second has started. Ready with the first
    // name before that is ignored; after the message or the preview has named the second model,
    // the same state sets firstOnTheWay.
    co_await run_.wait("the second model", 60, [&] {
        const std::string& shown = model_.preview().name;
        if (model_.modelMessage() == secondModel || shown == secondModel) {
            secondStarted = true;
        }
        bool ready = model_.modelState() == "ready";
        if (secondStarted && ready && shown == firstModel) {
            firstOnTheWay = true;
        }
        // and its picture is drawn: the shot shows what the user sees.
        return secondStarted && ready && shown == secondModel && previewDrawn();
    });
    // Stopped before the screenshot, so the time that takes is not measured.
    double longest = meter.stop();
    run_.check("the preview ends showing " + secondModel + ", not " + firstModel + " on the way",
               model_.modelState() == "ready" && model_.preview().name == secondModel && !firstOnTheWay);
    // `longest` is in seconds: 0.125 is reported as 125 ms, and the limit is 400 ms.
    run_.check("the main thread kept running while the models loaded (longest pause " +
                   formatFixed(longest * 1000.0, 0) + " ms)",
               longest < 0.4);
    co_await run_.shot("objects-second-model", window_);
    co_return true;
}

}  // namespace

// The phase lives in this coroutine's frame and the steps are awaited one by one, so it outlives
// them all. The steps' answers are not used; failures reach the scenario through its checks.
Async<bool> objectsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, std::string gameFolder,
                         std::function<Async<bool>()> settingsShown) {
    ObjectsPhase phase(run, model, window, gameFolder);
    bool shown = false;
    // Calling an empty std::function would throw. Without one, `shown` stays false and panels()
    // records that the settings were not shown.
    if (settingsShown) {
        shown = co_await settingsShown();
    }
    co_await phase.panels(shown);
    co_await phase.browser();
    co_await phase.preview();
    co_await phase.twoModels();
    phase.gameFolderKept();
    co_return true;
}

}  // namespace qor_app::checks
