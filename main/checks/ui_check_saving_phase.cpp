/*
 * Drives the editor's saving from the user's side and checks the results in the model and in the
 * files on disk. The steps build on one another: the sheet is cancelled, the map saved under a new
 * name, then saved over a file that is already there, and the first save is opened again and
 * compared with the notes taken earlier. After that the Game Folders entries are opened and
 * closed. SavingPhase carries the expected paths and the notes from step to step, and each wait is
 * followed by a check that tests the condition afresh, so a timeout shows up as a failed line.
 */
#include "main/checks/ui_check_saving_phase.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/qormap_probe.h"
#include "main/checks/start_label_checks.h"
#include "main/checks/ui_check.h"
#include "main/checks/ui_check_menus.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_mode.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"

namespace qor_app::checks {

namespace {

namespace fs = std::filesystem;

const char* const kPreviewQuery = "SELECT length(bytes) FROM map_files WHERE name = ?1";
// SQLite's substr counts from 1 and works in bytes on a blob. A blob never equals a text value
// there, which is why the tag is bound as a SqlBlob and not as a string.
const char* const kChunkQuery = "SELECT length(bytes) FROM map_chunks WHERE substr(bytes, 1, 4) = ?1";
// These are 15 characters; the zero byte that follows them in an SQLite file is not part of the
// string, so comparisons read exactly size() bytes.
const std::string kSqliteHeader = "SQLite format 3";
// A 512 x 512 picture of 4 bytes a pixel with its 18-byte header and 26-byte footer.
constexpr std::int64_t kPreviewBytes = 512 * 512 * 4 + 18 + 26;

bool sameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::optional<fs::file_time_type> modified(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw, so a file that is missing or cannot be read
    // simply gives no time.
    fs::file_time_type stamp = fs::last_write_time(path, error);
    return error ? std::nullopt : std::optional<fs::file_time_type>(stamp);
}

// A control the user can see: the accessibility tree lists hidden ones too.
bool visibleControl(const QString& identifier) {
    // The cast gives null both for no object and for one that is not a widget. isVisible is also
    // false when a parent is hidden.
    auto* widget = qobject_cast<QWidget*>(UICheck::objectOf(identifier));
    return widget && widget->isVisible();
}

// Keeps its own copy of the notes, while the run and the model are references that must outlive
// it. The step methods are meant to run only through play, which sets the paths they compare with.
class SavingPhase {
public:
    SavingPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                const SavingNotes& notes, std::function<Async<bool>(const std::string&)> openFromList)
        : run_(run),
          model_(model),
          window_(window),
          view_(view),
          notes_(notes),
          openFromList_(std::move(openFromList)) {}

    Async<bool> play();

private:
    Async<bool> sheetAndCancel();
    Async<bool> firstSave();
    Async<bool> replace();
    Async<bool> reopen();
    Async<bool> gameFolders();
    Async<bool> saveAs(std::string name);

    bool sheet() const { return UICheck::sheetShown(window_); }
    // A closed sheet leaves its window inactive here (no window manager hands
    // it back), and a window's shortcuts answer only while it is active.
    void key(int code, const char* text) {
        if (window_) {
            UICheck::bringToFront(window_);
            UICheck::post(code, Qt::ControlModifier, window_, QString::fromLatin1(text));
        }
    }
    bool hasObject(bool ownedByStartOne) const {
        for (const MapObjectItem& item : model_.mapScene().objects) {
            // The height is compared with a tolerance because it is a floating-point value: 24.995
            // counts as 25, 25.02 does not. The owner is looked at only when asked for, so the two
            // calls in reopen can tell a lost height from a lost owner.
            if (item.templateName == notes_.templateName && std::abs(item.height - 25) < 0.01f &&
                (!ownedByStartOne || item.owner == "teamStart1")) {
                return true;
            }
        }
        return false;
    }
    std::size_t links(const char* kind) const {
        std::size_t count = 0;
        for (const MapLink& link : model_.mapScene().links) {
            count += link.kind == kind ? 1 : 0;
        }
        return count;
    }

    Scenario& run_;
    EditorModel& model_;
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    SavingNotes notes_;
    std::function<Async<bool>(const std::string&)> openFromList_;
    // firstPath_ and takenPath_ are the paths expected from the names; savedPath_ is what the
    // model reported after the first save. It is not updated by the replacing save, so reopen
    // still looks for the first map.
    std::string firstPath_, savedPath_, takenName_, takenPath_;
    QString label_, noIdentifier_, text_;
};

Async<bool> SavingPhase::play() {
    // Each map has a folder of its own name: a save name of Foo gives Foo/Foo.qormap, and the
    // taken one FooTaken/FooTaken.qormap, both under the Maps folder.
    fs::path maps = EditorModel::userMapsFolder(notes_.gameFolder);
    firstPath_ = (maps / notes_.save / (notes_.save + ".qormap")).string();
    takenName_ = notes_.save + "Taken";
    takenPath_ = (maps / takenName_ / (takenName_ + ".qormap")).string();
    // The order matters: reopen needs the path that firstSave stores. The undo inside replace
    // changes only the taken map, so the first file still holds all the edits that reopen looks
    // for.
    co_await sheetAndCancel();
    co_await firstSave();
    co_await replace();
    co_await reopen();
    co_await gameFolders();
    co_return true;
}

Async<bool> SavingPhase::sheetAndCancel() {
    bool chosen = UICheck::menuBar(QStringLiteral("File"), QStringLiteral("Save Map As\u2026"));
    run_.check("File > Save Map As\u2026 is chosen", chosen);
    co_await run_.wait("the sheet", 5, [this] { return sheet(); });
    Placed name = UICheck::field(QStringLiteral("Name of the map"));
    auto* field = qobject_cast<QLineEdit*>(name.widget);
    // The field pointer is tested before its text is read, as the lookup gives no line edit if the
    // sheet did not come up.
    run_.check("the Save Map As sheet shows, with the map's name",
               sheet() && field && field->text().toStdString() == model_.mapScene().name);
    run_.check("its Cancel is clicked", UICheck::press(QStringLiteral("save.cancel")));
    co_await run_.wait("the sheet to close", 5, [this] { return !sheet(); });
    // Holds only if the map came here edited and not yet saved; this stretch relies on that state
    // and makes no edit itself.
    run_.check("Cancel closed it and saved nothing",
               !sheet() && model_.mapEdit().savedPath.empty() && model_.mapEdit().edited);

    // With no saved path yet, the Save shortcut has to end in the sheet. Later, in replace, the
    // same key must write the file without one. Qt's ControlModifier stands for the Command key on
    // macOS.
    key(Qt::Key_S, "s");
    co_await run_.wait("the sheet", 5, [this] { return sheet(); });
    run_.check("\u2318S on the EA map opened the Save Map As sheet", sheet());
    UICheck::press(QStringLiteral("save.cancel"));
    co_await run_.wait("the sheet to close", 5, [this] { return !sheet(); });
    QKeySequence commandS(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    run_.check("File > Save Map is in the menu",
               menuItemHasShortcut(window_, QStringLiteral("File"), QStringLiteral("Save Map"), commandS));
    co_return true;
}

// The name is taken by value so that it lives in the coroutine's frame across the waits. True
// means only that Save was clicked; the callers wait for the path in the model to learn whether
// the map was written.
Async<bool> SavingPhase::saveAs(std::string name) {
    if (!UICheck::press(QStringLiteral("placement.saveAs"))) {
        co_return false;
    }
    co_await run_.wait("the sheet", 5, [this] { return sheet(); });
    if (!sheet()) {
        co_return false;
    }
    label_ = QStringLiteral("Name of the map");
    text_ = QString::fromStdString(name);
    bool filled = co_await UICheck::fill(label_, noIdentifier_, text_, false);
    if (!filled) {
        co_return false;
    }
    // Gives the sheet time to take in the typed name before Save is pressed.
    co_await Scenario::settle(0.3);
    co_return UICheck::press(QStringLiteral("save.save"));
}

Async<bool> SavingPhase::firstSave() {
    bool saved = co_await saveAs(notes_.save);
    run_.check("Save As\u2026 opened the sheet, " + notes_.save + " typed, Save clicked", saved);
    // Waits for the exact path and not just for some path, so a save under another name does not
    // end the wait early.
    co_await run_.wait("save", 20, [this] { return model_.mapEdit().savedPath == firstPath_; });
    co_await run_.wait("the sheet to close", 5, [this] { return !sheet(); });
    savedPath_ = model_.mapEdit().savedPath;
    run_.check("saved as " + firstPath_ + ": " + model_.mapEditor().note,
               savedPath_ == firstPath_ && !model_.mapEdit().edited && !sheet());

    // The expected size is 1048576 bytes of pixels and 44 of header and footer, 1048620 in all.
    // Only an exact match passes.
    std::int64_t preview = qorMapValue(firstPath_, kPreviewQuery, {std::string("preview.tga")});
    run_.check("with its 512\u00d7512 preview inside (" + std::to_string(preview) + " bytes)",
               preview == kPreviewBytes);
    std::int64_t chunks = qorMapValue(firstPath_, kChunkQuery, {SqlBlob{"CkMp"}});
    std::vector<std::string> beside;
    // Looks for Foo.map and Foo.tga next to Foo.qormap. An error from exists counts as not there.
    for (const char* extension : {"map", "tga"}) {
        std::error_code error;
        if (fs::exists(fs::path(firstPath_).replace_extension(extension), error)) {
            beside.push_back(extension);
        }
    }
    run_.check(
        "the .qormap holds the edited map (" + std::to_string(chunks) +
            " bytes of chunks), nothing next to it " + quotedList(beside),
        firstBytes(firstPath_, kSqliteHeader.size()) == kSqliteHeader && chunks >= 1 && beside.empty());
    co_return true;
}

// Needs a file at the taken path whose content is the text "not a map". That text lets the checks
// tell the untouched file from the replaced one.
Async<bool> SavingPhase::replace() {
    bool asked = co_await saveAs(takenName_);
    run_.check("Save As\u2026 with the name " + takenName_ + " another map has", asked);
    co_await run_.wait("the question", 10, [this] { return model_.saveConflict() == takenPath_; });
    // Three things must hold together while the question is open: the sheet is still up, the
    // question is visible, and the other map's file has not been touched yet.
    run_.check("the sheet asks before it replaces " + takenName_,
               sheet() && visibleControl(QStringLiteral("save.conflict")) &&
                   firstBytes(takenPath_, 64) == "not a map");
    // The same button that saves also confirms the replacement, so the second press of save.save
    // is the answer to the question.
    run_.check("its Replace is clicked", UICheck::press(QStringLiteral("save.save")));
    co_await run_.wait("replace", 20, [this] { return model_.mapEdit().savedPath == takenPath_; });
    co_await run_.wait("the sheet to close", 5, [this] { return !sheet(); });
    run_.check("Replace saved over it", model_.mapEdit().savedPath == takenPath_ && !sheet() &&
                                            firstBytes(takenPath_, kSqliteHeader.size()) == kSqliteHeader);

    // Read after the replacement is finished, so that only the shortcut's save can make the time
    // later.
    std::optional<fs::file_time_type> before = modified(takenPath_);
    // An undo is the edit here: it makes the map differ from its saved file, which gives the next
    // save something to write and the wait below a flag to watch.
    key(Qt::Key_Z, "z");
    co_await run_.wait("an edit", 5, [this] { return model_.mapEdit().edited; });
    // The saved file's time must be able to differ by more than its resolution.
    co_await Scenario::settle(1.1);
    key(Qt::Key_S, "s");
    co_await run_.wait("save", 20, [this] { return !model_.mapEdit().edited; });
    std::optional<fs::file_time_type> after = modified(takenPath_);
    // The edited flag alone would not show that the file was written; the strictly later time
    // does. Both times must exist, or the comparison would read an empty optional.
    run_.check("\u2318S saved over " + takenName_ + ".qormap, no sheet: " + model_.mapEditor().note,
               !model_.mapEdit().edited && model_.mapEdit().savedPath == takenPath_ && !sheet() && before &&
                   after && *after > *before);
    co_return true;
}

Async<bool> SavingPhase::reopen() {
    // The empty path is ruled out so that a failed first save cannot match a list item without a
    // path.
    auto listed = [this] {
        for (const MapListItem& item : model_.maps()) {
            if (!savedPath_.empty() && item.path == savedPath_) {
                return true;
            }
        }
        return false;
    };
    co_await run_.wait("the map list", 5, listed);
    bool clicked = co_await openFromList_(notes_.save);
    run_.check("the saved map is clicked in the map list", clicked);
    auto shown = [this] {
        const std::string& key = model_.mapScene().key;
        // rfind from position 0 is a prefix test: the scene's key must begin with the saved path.
        // An empty path would be a prefix of every key, hence the test before it. The view's
        // renderer must show the same key too, otherwise the model would be ready while the old
        // map is still drawn.
        return model_.mapState() == "ready" && !savedPath_.empty() && key.rfind(savedPath_, 0) == 0 &&
               view_ && view_->renderer() && view_->renderer()->shownSceneKey() == key;
    };
    co_await run_.wait("saved map", 120, shown);
    run_.check("the map " + notes_.save + " is open",
               model_.mapState() == "ready" && sameName(model_.mapScene().name, notes_.save));

    std::size_t now = model_.mapScene().objects.size();
    // The count must also be above zero, so that notes without a number cannot be met by an empty
    // map.
    run_.check("it has " + std::to_string(notes_.objectsBefore) + " objects (" + std::to_string(now) + ")",
               notes_.objectsBefore > 0 && now == notes_.objectsBefore);
    run_.check("the raised object is 25 above the ground", hasObject(false));
    run_.check("it is Start 1's (originalOwner teamStart1 saved and read back)", hasObject(true));
    // A path of no links would be found in any map.
    run_.check("the waypoint path and the road are there",
               notes_.pathLinks > 0 && links("waypoint") == notes_.pathLinks && links("road") > 0);
    co_return true;
}

Async<bool> SavingPhase::gameFolders() {
    struct Item {
        const char* title;
        bool folder;
    };
    static constexpr Item kItems[] = {{"Zero Hour Folder\u2026", true},
                                      {"Base Generals Folder\u2026", true},
                                      {"Open Map File\u2026", false}};
    for (const Item& item : kItems) {
        // Shared between this loop and the pick that runs alongside it. The shared pointer keeps
        // the result alive even if the loop below stops waiting first.
        auto picked = std::make_shared<std::optional<bool>>();
        pickApart(QString::fromUtf8(item.title), QStringLiteral("toolbar.gameFolders"),
                  QStringLiteral("Game Folders"), picked);
        QFileDialog* panel = co_await UICheck::modalPanel(20);
        std::string label = std::string("Game Folders > ") + item.title +
                            (item.folder ? " opened a folder panel" : " opened a .map file panel");
        if (panel) {
            // Directory mode tells a folder panel from a file panel, so an entry that opens the
            // wrong sort fails its line even though a panel came up.
            bool folders = panel->fileMode() == QFileDialog::Directory;
            run_.check(label, panel->acceptMode() == QFileDialog::AcceptOpen && folders == item.folder);
            // Closing may destroy the dialog, and the QPointer then turns null instead of pointing
            // at freed memory.
            QPointer<QFileDialog> open(panel);
            co_await UICheck::closePanel(open);
        } else {
            run_.check(label, false);
            run_.log(UICheck::diagnostic);
        }
        // The pick has to finish before the next menu entry is chosen. The number of rounds is
        // limited, so a pick that does not answer cannot hold the run forever.
        for (int i = 0; i < 250 && !picked->has_value(); ++i) {
            co_await pause(20);
        }
        co_await Scenario::settle(0.3);
    }
    // Read after the loop because Open Map File is the last of the three entries. The check looks
    // at the stored setting, not at the window.
    run_.check(
        "Open Map File\u2026 switched to the Maps mode",
        userDefaults()->value(QString::fromLatin1(kEditorModeKey)).toString() == QStringLiteral("Maps"));
    co_return true;
}

}  // namespace

Async<bool> savingPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                        QPointer<MapView> view, SavingNotes notes,
                        std::function<Async<bool>(const std::string&)> openFromList,
                        std::function<Async<bool>()> settingsShown) {
    // The name becomes a folder and a file in the Maps folder: one plain path
    // component, or nothing is saved under it.
    if (isOnePathComponent(notes.save)) {
        SavingPhase phase(run, model, window, view, notes, std::move(openFromList));
        co_await phase.play();
    } else {
        run.check("the save name " + notes.save + " is one plain path component", false);
    }
    bool shown = false;
    // Runs whether or not the name was accepted. An empty std::function would throw when called,
    // so it is tested first. The answer of the whole phase is this one; the saving results are
    // found only in the check lines.
    if (settingsShown) {
        shown = co_await settingsShown();
    }
    co_return shown;
}

}  // namespace qor_app::checks
