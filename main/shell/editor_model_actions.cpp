// The model's user actions: each builds its command line with editorCommand,
// sends it and sets only the few properties that show a request before the
// core answers. The store's answer arrives later through apply().

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <system_error>

#include "main/shell/core_queue.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/window_modal.h"

namespace qor_app {

namespace {

bool isOneOf(const std::string& word, const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Two spellings of one folder compare equal after this, links in the part that exists included.
// weakly_canonical accepts a path that does not exist yet; when it fails, the given path is still
// cleaned up by its text alone.
std::filesystem::path standardized(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    std::filesystem::path normal = (error ? path : canonical).lexically_normal();
    // "Maps/sub/.." normalizes to "Maps/"; the folder is the same as "Maps".
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can hold for bytes outside ASCII.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// A null item and an item without a model end the same way: an error state, with the old preview
// and animations cleared and nothing sent to the core.
void EditorModel::showModel(const ObjectItem* item) {
    std::string model = item != nullptr ? item->model : "";
    std::string flashes = item != nullptr ? item->muzzleFlashes : "";
    std::string hidden = item != nullptr ? item->hiddenSubObjects : "";
    // The model name must come first: applyModel cuts the key at its first tab and compares that
    // part with the name in the core's answer. Flashes and hidden parts are in the key so that a
    // change in either asks again.
    std::string key = model + '\t' + flashes + '\t' + hidden;
    // A repeated request stops here, one that failed included, until the key changes or new game
    // data clears modelName_. A null item gives two tabs, not an empty key, so even the first call
    // with null shows its message.
    if (key == modelName_) {
        return;
    }
    modelName_ = key;
    if (model.empty()) {
        setModelState("error");
        setModelMessage("This object has no model");
        setPreview(PreviewModel());
        setAnimations({});
        return;
    }
    setModelState("loading");
    setModelMessage(model);
    send(editorCommand("model.open", {model, flashes, hidden}), [this, key](const std::string& reply) {
        // An empty reply only means the line was taken; the model itself arrives through
        // applyModel. The key check drops a late refusal of an item no longer shown.
        if (!reply.empty() && modelName_ == key) {
            setModelState("error");
            setModelMessage(reply);
        }
    });
}

void EditorModel::playAnimation(const std::string& name) {
    send(editorCommand("model.animation", {name}));
}

std::string EditorModel::mapNameOf(const std::string& path) const {
    // The name as the map list shows it: the game's paths are lower-cased.
    for (const MapListItem& map : maps_) {
        if (map.path == path) {
            return map.name;
        }
    }
    // A path outside the list falls back to its file name without the extension:
    // "Maps/Foo/Foo.qormap" gives "Foo".
    return std::filesystem::path(path).stem().string();
}

void EditorModel::openMap(const std::string& path) {
    // From here applyMap holds back rows of other paths, so the previous map's state cannot show
    // under the new name.
    mapRequest_ = path;
    refusedMapOpen_.reset();
    setMapLoadingName(mapNameOf(path));
    setMapState("loading");
    setStoreNote({});  // the open says how it goes, a refusal included
    setMapMessage("Reading the map");
    setMapProgress(0);
    // The line number is known only when sendOpen returns, after the callback has been built. Both
    // share this value, so the callback can tell its own request from a later one for the same
    // path.
    auto line = std::make_shared<std::uint64_t>(0);
    mapRequestLine_ = *line = sendOpen(editorCommand("map.open", {path}), [this, path, line](const std::string& reply) {
        if (reply.empty()) {
            // The request is still set only if no row has ended it. endOpenForStore then acts just
            // when the store reports a failure and the map still shows as loading; otherwise the
            // window goes on waiting.
            if (mapRequest_ == path) {
                endOpenForStore();  // taken, and failed at once
            }
            return;
        }
        refuseMapOpen(path, *line, reply);
    });
}

// Ends a refused request in one of three ways: another open that is under way keeps the window, a
// ready map stays with the refusal as a message, or the window turns to the error state.
void EditorModel::refuseMapOpen(const std::string& path, std::uint64_t line, const std::string& reply) {
    if (line != mapRequestLine_) {
        return;  // a later request owns the window
    }
    // The batch read after the line brought the map the core kept, if any;
    // still waiting means the store showed none.
    const bool waiting = mapRequest_ == path;
    // Must come before endOpenForStore, which takes the shown map for a dropped one only while no
    // request is pending.
    mapRequest_.reset();
    showMapEdit();  // the kept map's edits, as the core holds them
    if (!unstoredOpenFailure_.empty()) {
        endOpenForStore();  // the map the store still shows is one the core dropped
    }
    // applyMap has already given the window to another map, so the refusal must not overwrite that
    // map's progress.
    if (!waiting && mapState_ == "loading") {
        return;  // another open goes on, and says how it ends
    }
    if (mapState_ != "ready") {
        // No map stands behind the refusal: the list keeps the refused row.
        refusedMapOpen_ = path;
        setMapState("error");
    }
    // The store's reason arrived with the same batch.
    const bool why = reply == "error:store_write" && !storeFailure_.empty();
    // With the reply "error:store_write" and a store failure of "disk full", the text is
    // "map.open: error:store_write: disk full". Other replies stand without the store's words.
    const std::string message = "map.open: " + reply + (why ? ": " + storeFailure_ : std::string());
    if (why && mapState_ == "ready") {
        // Over the kept map's own message only while the store refuses writes.
        setStoreNote(message);
    } else {
        setMapMessage(message);
    }
}

void EditorModel::chooseMapFile() {
    QFileDialog* panel = window_modal::filePanel(QStringLiteral("Choose a .map or .qormap file"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(QStringLiteral("Maps (*.map *.qormap)"));
    window_modal::openPanel(panel, this, [this](const QString& file) {
        std::string path = file.toStdString();
        askToSaveChanges([this, path] { openMap(path); });
    });
}

ScriptDetail EditorModel::scriptDetail(std::int64_t scriptId) const {
    return reader_ ? reader_->scriptDetail(scriptId) : ScriptDetail{};
}

std::vector<MapObjectProperty> EditorModel::mapObjectProperties(std::int64_t objectId) const {
    return reader_ ? reader_->mapObjectProperties(objectId) : std::vector<MapObjectProperty>{};
}

std::vector<std::vector<MapObjectProperty>> EditorModel::mapObjectProperties(
    std::span<const std::int64_t> objectIds) const {
    // Without a reader the result still holds one empty list per id, so a caller can match lists
    // to ids by position: three ids give three empty lists.
    return reader_ ? reader_->mapObjectProperties(objectIds)
                   : std::vector<std::vector<MapObjectProperty>>(objectIds.size());
}

std::string EditorModel::number(float value) {
    return commandNumber(value);
}

// Takes a tool's own name, a group name ("heights" or "textures") that brings back the group's
// last tool, or any other word, which is sent as a placement command without a check. The model's
// tool changes only when the core's row arrives.
void EditorModel::chooseTool(const std::string& tool) {
    const auto& heightTools = HeightToolSettings::tools();
    const auto& textureTools = MapEditorState::textureTools();
    if (tool == "water" || isOneOf(tool, heightTools) || isOneOf(tool, textureTools)) {
        send(editorCommand("terrain.tool", {tool}));
    } else if (tool == "heights") {
        // lastHeightTool_ is set in applyEditor from the core's row, not from the click. Until it
        // holds a known height tool, "raise" stands in; the texture branch does the same with
        // "paint".
        send(editorCommand("terrain.tool",
                           {isOneOf(lastHeightTool_, heightTools) ? lastHeightTool_ : "raise"}));
    } else if (tool == "textures") {
        send(editorCommand("terrain.tool",
                           {isOneOf(lastTextureTool_, textureTools) ? lastTextureTool_ : "paint"}));
    } else {
        send(editorCommand("placement." + tool));
    }
}

void EditorModel::copy() {
    send(editorCommand("edit.copy"));
}

void EditorModel::paste() {
    if (cursorGround_) {
        send(editorCommand("edit.paste", {number((*cursorGround_)[0]), number((*cursorGround_)[1])}));
    } else {
        send(editorCommand("edit.paste", {"", ""}));  // no position
    }
}

void EditorModel::duplicate() {
    send(editorCommand("edit.duplicate"));
}
void EditorModel::selectAll() {
    send(editorCommand("edit.select_all"));
}
void EditorModel::undo() {
    send(editorCommand("map.undo"));
}
void EditorModel::redo() {
    send(editorCommand("map.redo"));
}

void EditorModel::newMap() {
    if (status_.state == "ready") {
        askToSaveChanges([this] {
            // Checked again because the answer may come later, when the game may no longer be
            // ready.
            if (status_.state == "ready") {
                setNewMapSheetShown(true);
            }
        });
    }
}

// Unlike openMap, this leaves the map state alone: the map on screen keeps its state until the
// core's row for the new one is applied.
void EditorModel::createMap(const std::string& name, const std::string& width, const std::string& height,
                            const std::string& border, const std::string& baseHeight,
                            const std::string& texture, int startPositions, bool replace) {
    // applyMap compares this path with the one the core reports, so both must be built alike: the
    // name "Foo" gives "Foo/Foo.qormap" in the maps folder.
    std::string target = (userMapsFolder() / name / (name + ".qormap")).string();
    mapRequest_ = target;
    setMapLoadingName(name);
    setNewMapsMade(newMapsMade_ + 1);
    std::vector<std::string> arguments{
        name, width, height, border, baseHeight, texture, commandInteger(startPositions)};
    if (replace) {
        arguments.push_back("replace");
    }
    mapRequestLine_ = sendOpen(editorCommand("map.new", arguments), [this, target](const std::string& reply) {
        // A newer request, or a row that already settled this one, makes the reply irrelevant.
        if (mapRequest_ != target) {
            return;
        }
        if (!reply.empty()) {
            mapRequest_.reset();  // the core's note says why
            showMapEdit();
        } else {
            endOpenForStore();  // taken, and failed at once
        }
    });
}

void EditorModel::saveMap() {
    if (mapState_ != "ready") {
        return;
    }
    std::error_code error;
    const std::string& saved = mapEdit_.savedPath;
    // The file must still be there; if it was moved or deleted, the user picks a place again. With
    // the error code, a failed check counts as missing instead of throwing.
    if (!saved.empty() && std::filesystem::exists(std::filesystem::path(saved), error)) {
        sendSave(saved);
    } else {
        saveMapAs();
    }
}

void EditorModel::saveMapAs() {
    if (mapState_ == "ready") {
        setSaveSheetShown(true);
    }
}

void EditorModel::saveMapTo(const std::filesystem::path& file) {
    sendSave(file.string());
}

void EditorModel::sendSave(const std::string& path) {
    // Taken before the line goes out, so the failure count and the note serial mark what was known
    // before this save. followWorkFailure and followSentSave use them to tell its answer from
    // older news. A second save replaces the record.
    sentSave_ = SentSave{path, workFailures_, mapEditor_.noteSerial};
    send(editorCommand("map.save", {path}), [this, path](const std::string& reply) {
        // Taken is not yet saved: the record stays until followSentSave or followWorkFailure
        // settles it.
        if (reply.empty()) {
            return;
        }
        // The path check keeps the record of a later save to another file.
        if (sentSave_ && sentSave_->path == path) {
            sentSave_.reset();
        }
        endSaveOutsideSheet();
        if (reply == "error:file_changed") {
            askAboutChangedFile(path);
        }
    });
}

void EditorModel::followWorkFailure(const StoreChanges::WorkFailure& failure) {
    // Kept up to date even when no save waits, since the next sendSave uses it as its starting
    // count.
    workFailures_ = failure.serial;
    // With failuresBefore at 4, a failure numbered 4 is old and ignored, while 5 belongs to the
    // time after the save and ends it.
    if (!sentSave_ || failure.serial <= sentSave_->failuresBefore) {
        return;
    }
    sentSave_.reset();
    // The store could not take the save's note: the core's note is shown as
    // it holds it, until the store brings the next one.
    if (!failure.note.empty()) {
        const std::string& note = failure.note;
        updateMapEditor([&note](MapEditorState& editor) {
            editor.note = note;
            editor.noteKind = "error";
        });
        setRefusal(note, false);  // the save's own word, over the store's
    }
    endSaveOutsideSheet();
}

// Runs near the end of each apply, once the batch's edit state and editor row are in place, as it
// judges the save by both.
void EditorModel::followSentSave() {
    if (!sentSave_) {
        return;
    }
    const bool saved = mapEdit_.savedPath == sentSave_->path && !mapEdit_.edited;
    // The store showed the save's own answer, or the map went.
    const bool told = mapEditor_.noteSerial != sentSave_->noteSerial && mapEditor_.noteKind == "error";
    if (saved || told || mapState_ != "ready") {
        sentSave_.reset();
    }
}

// The core refused to write over a file another program changed since the
// map was opened or saved: the user decides whose version stays.
void EditorModel::askAboutChangedFile(const std::string& path) {
    QMessageBox* box = window_modal::question(
        QMessageBox::Warning,
        QString::fromStdString(std::filesystem::path(path).filename().string() +
                               " was changed by another program since this map was opened or saved."));
    box->setObjectName(QStringLiteral("question.fileChanged"));
    box->setInformativeText(QStringLiteral("Replace it with this map, or save this map elsewhere?"));
    QPushButton* replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("question.fileChanged.replace"));
    QPushButton* elsewhere = box->addButton(QStringLiteral("Save As…"), QMessageBox::AcceptRole);
    elsewhere->setObjectName(QStringLiteral("question.fileChanged.saveAs"));
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole)
        ->setObjectName(QStringLiteral("question.fileChanged.cancel"));
    // Enter picks the choice that overwrites nothing.
    box->setDefaultButton(elsewhere);
    // openQuestion is given only the Replace button and its action, so Save As is handled here by
    // asking which button closed the box.
    connect(box, &QDialog::finished, this, [this, box, elsewhere] {
        if (box->clickedButton() == elsewhere) {
            saveMapAs();
        }
    });
    window_modal::openQuestion(box, replace, this,
                               [this, path] { send(editorCommand("map.save", {path, "replace"})); });
}

void EditorModel::saveMapToOtherLocation() {
    if (mapState_ != "ready") {
        // The ways out that save nothing, here and in the cancel handlers below, call
        // endSaveOutsideSheet, as a refused save does.
        endSaveOutsideSheet();
        return;
    }
    std::filesystem::path maps = userMapsFolder();
    std::error_code ignored;
    // Made first so that the panel has a folder to start in. A failure is ignored because the user
    // can still choose another place.
    std::filesystem::create_directories(maps, ignored);
    QFileDialog* panel =
        window_modal::filePanel(QStringLiteral("Maps saved in the game's Maps folder show in the game's map lists"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(QStringLiteral("QOR maps (*.qormap)"));
    panel->setDefaultSuffix(QStringLiteral("qormap"));
    panel->setDirectory(QString::fromStdString(maps.string()));
    panel->selectFile(QString::fromStdString(mapScene_.name.empty() ? "New Map" : mapScene_.name));
    window_modal::openPanel(
        panel, this, [this, maps](const QString& file) { saveChosen(std::filesystem::path(file.toStdString()), maps); },
        [this] { endSaveOutsideSheet(); });
}

// A file put directly in the maps folder gets a folder of its own: "Maps/Foo.qormap" becomes
// "Maps/Foo/Foo.qormap". Elsewhere only the extension may change: "/tmp/Foo.map" becomes
// "/tmp/Foo.qormap", and "Foo.QORMAP" stays as typed.
std::filesystem::path EditorModel::saveTarget(const std::filesystem::path& chosen,
                                              const std::filesystem::path& mapsFolder) {
    std::filesystem::path file = chosen;
    if (lowered(file.extension().string()) != ".qormap") {
        file.replace_extension(".qormap");
    }
    std::string name = chosen.stem().string();
    // Only the direct parent counts, so choosing the existing "Maps/Foo/Foo.qormap" does not nest
    // it once more.
    if (standardized(chosen.parent_path()) == standardized(mapsFolder)) {
        // The layout the game's map lists expect: Maps/<name>/<name>.qormap.
        return mapsFolder / name / (name + ".qormap");
    }
    return file;
}

void EditorModel::saveChosen(const std::filesystem::path& chosen, const std::filesystem::path& mapsFolder) {
    std::filesystem::path target = saveTarget(chosen, mapsFolder);
    bool inMaps = standardized(chosen.parent_path()) == standardized(mapsFolder);
    std::error_code error;
    // The map's own saved file does not count as taken, so saving over it asks nothing.
    bool taken = std::filesystem::exists(target, error) && target.string() != mapEdit_.savedPath;
    // The question is needed only in the maps folder, where saveTarget moves the file: the panel
    // saw "Maps/Foo.qormap", not the path that would really be overwritten.
    if (!inMaps || !taken) {
        saveMapTo(target);
        return;
    }
    QMessageBox* box = window_modal::question(
        QMessageBox::Warning,
        QString::fromStdString(chosen.stem().string() + " already exists in the Maps folder. Replace it?"));
    QPushButton* replace = box->addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    window_modal::openQuestion(
        box, replace, this, [this, target] { saveMapTo(target); }, [this] { endSaveOutsideSheet(); });
}

void EditorModel::showMapProperties() {
    if (mapState_ == "ready") {
        setMapPropertiesShown(true);
    }
}

void EditorModel::playMap() {
    send(editorCommand("map.play"));
}

void EditorModel::setHeightBrush(const std::string& shape, const std::string& width,
                                 const std::string& feather, Done done) {
    send(editorCommand("terrain.brush", {shape, width, feather}), std::move(done));
}

void EditorModel::setSmoothing(const std::string& rate, const std::string& radius, Done done) {
    send(editorCommand("terrain.smoothing", {rate, radius}), std::move(done));
}

// Built afresh from the model's state on each call. Brush and cell outlines need a cursor on the
// ground; the selection, gesture and ramp do not.
MapOverlay EditorModel::mapOverlay() const {
    MapOverlay overlay;
    overlay.selection = mapSelection_;
    overlay.gesture = mapGesture_;
    overlay.roadStart = mapEditor_.roadStart;
    overlay.pending = mapEditor_.pending;
    overlay.polygons = polygonTriggerEditor_;
    const std::string& tool = mapEditor_.tool;
    const HeightToolSettings& heights = mapEditor_.heights;
    if (mapEditor_.heightTool() && tool != "ramp" && cursorGround_) {
        // The width is halved because the feedback is drawn from its centre: a width of 50 passes
        // 25.
        overlay.brush =
            BrushFeedback{*cursorGround_, static_cast<float>(heights.brushWidth) * 0.5f,
                          static_cast<float>(heights.brushFeather), heights.brushShape == "square"};
    }
    if (tool == "ramp") {
        overlay.ramp = heights.ramp;
        overlay.rampWidth = static_cast<float>(heights.rampWidth);
    }
    if (mapEditor_.textureTool() && cursorGround_) {
        if (tool == "paint" || tool == "passability") {
            // Halves away from zero; a width with no sensible count draws no cells.
            double tenth = std::round(heights.brushWidth / 10.0);
            // Checked before the cast, since converting a double outside int's range is undefined.
            // For a width of 25, 2.5 rounds to 3 cells.
            if (std::isfinite(tenth) && std::fabs(tenth) <= std::numeric_limits<int>::max()) {
                overlay.cells =
                    CellOutline::at(*cursorGround_, static_cast<int>(tenth), heights.brushShape == "round");
            }
        } else {
            // The other texture tools outline a single cell, whatever the brush's width and shape.
            overlay.cells = CellOutline::at(*cursorGround_, 1, false);
        }
    }
    overlay.passability = mapEditor_.passabilityVisible;
    return overlay;
}

}  // namespace qor_app
