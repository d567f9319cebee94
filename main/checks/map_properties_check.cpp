// The map-properties check: the sheet from the Map menu, its list name and
// help, a new map name as one undo step in WorldInfo, the map's own strings
// added, changed and deleted, Edit > Undo and Redo once no field is being
// edited, the map saved to a .qormap file and opened again, and the name
// removed so the list falls back to the file name.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/editor_core_c.h"
#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// Filled by position in startMapPropertiesCheck, so the order of these members has to match the
// order of the request's values.
struct Request {
    std::string zh, base, map, saved, out;
};

const char* const kName = "MAP:UICheckName";
// Has the form that stringLines builds: kName, "=" and the text typed in strings(). The three have
// to change together.
const char* const kNameLine = "MAP:UICheckName=UI check map";

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Searching backwards from position 0 can match only at 0, so the rest of a long text is not
// scanned.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// One run over the properties sheet, each step starting from the state the last one left.
// nameAndHelp leaves the sheet open with the name's label ready to add, strings leaves two
// entries, undoRedo deletes one and closes the sheet, and saveAndReopen ends with the saved file
// open, on which removeName works. A failed check is recorded and the run goes on, so one broken
// step can make later ones fail too.
class MapPropertiesCheck {
public:
    // run_ reads request_.out, not the moved-from parameter. That works because request_ is
    // declared before run_ and is therefore initialised first.
    MapPropertiesCheck(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {}

    Script play();

private:
    Async<bool> nameAndHelp();
    Async<bool> strings();
    Async<bool> undoRedo();
    Async<bool> saveAndReopen();
    Async<bool> removeName();
    void close();

    // Pauses before the press so that the control can appear, and after it so that the press can
    // take effect. The answer is always true; whether the press worked goes into the report under
    // the label.
    Async<bool> press(const char* identifier, std::string label) {
        co_await Scenario::settle(0.3);
        run_.check(label, UICheck::press(QString::fromLatin1(identifier)));
        co_await Scenario::settle(0.5);
        co_return true;
    }
    // The coroutine keeps these plain pointers across its pauses, so the texts have to outlive it;
    // the callers pass string literals.
    Async<bool> type(const char* placeholder, const char* identifier, const char* text) {
        co_return co_await UICheck::fill(QString::fromLatin1(placeholder), QString::fromLatin1(identifier),
                                         QString::fromUtf8(text), false);
    }
    static std::string shown(const char* identifier) {
        return UICheck::shown(QString::fromLatin1(identifier)).toStdString();
    }
    // Answers nullopt when the identifier leads to no line edit, which keeps a missing field apart
    // from an empty one.
    static std::optional<std::string> fieldText(const char* identifier) {
        Placed placed = UICheck::field(QString::fromLatin1(identifier), true);
        auto* edit = qobject_cast<QLineEdit*>(placed.widget);
        return edit ? std::optional<std::string>(edit->text().toStdString()) : std::nullopt;
    }
    // Keeps the store's order, so comparing the whole list with an expected one also checks the
    // number of entries and their order.
    std::vector<std::string> stringLines() const {
        std::vector<std::string> lines;
        for (const MapStringItem& item : model_.mapProperties().strings) {
            lines.push_back(item.label + "=" + item.text);
        }
        return lines;
    }
    bool hasLine(const std::string& line) const {
        std::vector<std::string> lines = stringLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Answers a copy, which stays valid when the store's list changes.
    std::optional<MapStringItem> nameString() const {
        for (const MapStringItem& item : model_.mapProperties().strings) {
            if (item.label == kName) {
                return item;
            }
        }
        return std::nullopt;
    }
    // Asked again by each condition and check, so that they see the store's present state and not
    // one from before a wait.
    const MapNameInfo& name() const { return model_.mapProperties().name; }
    // "SHOT " and the name, then a picture of every shown window beside the
    // report: <name>.png for the main window, <name>-sheet.png for a sheet.
    Async<bool> shot(std::string name);

    Request request_;
    EditorModel& model_;
    Scenario run_;
    // Turns null when the window is destroyed, which is why undoRedo tests it again before use.
    QPointer<QMainWindow> window_;
    // The list name before any edit, which the sheet has to show when it first opens.
    std::string expectedListName_;
};

Script MapPropertiesCheck::play() {
    // Hands control back to the event loop at once, so startMapPropertiesCheck returns before the
    // script does any work.
    co_await pause(0);
    co_await run_.wait("game", 180, [this] { return model_.status().state == "ready"; });
    co_await run_.wait("the window", 20, [] { return UICheck::mainWindow() != nullptr; });
    window_ = UICheck::mainWindow();
    // The pointer decides here, not the answer of the wait. Without a window there is nothing to
    // drive, so the run ends with status 1 and no line counting failures.
    if (!window_) {
        run_.log("no window");
        Scenario::abort(1);
        co_return;
    }
    UICheck::bringToFront(window_);
    UICheck::fillScreen(window_);
    // The saved file is removed before the save: never anything but a .qormap file.
    if (!isQorMapFilePath(request_.saved)) {
        // Refused before the map is opened: the run then ends with this one failed check, and
        // saveAndReopen never gets to remove a file.
        run_.check("the saved path " + request_.saved + " is an absolute path of a .qormap file", false);
        close();
        co_return;
    }
    const char* pinned = qor_editor_sqlite_version();
    // The null test is needed because appending a null pointer to a std::string is undefined.
    run_.log(std::string("SQLite: the store is read with the pinned ") + (pinned ? pinned : ""));
    model_.openMap(request_.map);
    // The map being ready is not enough, since the first step reads names and strings: the
    // properties count as present once their revision is no longer negative.
    co_await run_.wait("the map", 120, [this] {
        return model_.mapState() == "ready" && model_.mapProperties().revision >= 0;
    });

    co_await nameAndHelp();
    co_await strings();
    co_await undoRedo();
    co_await saveAndReopen();
    co_await removeName();
    close();
}

// Writes its own closing line with the number of failures and then ends through Scenario::abort,
// which adds no other. The exit status comes from the same number.
void MapPropertiesCheck::close() {
    run_.log("failed: " + std::to_string(run_.failures()));
    Scenario::abort(exitStatusForFailures(run_.failures()));
}

Async<bool> MapPropertiesCheck::shot(std::string name) {
    run_.log("SHOT " + name);
    // Leaves time for a sheet or popover to finish opening before the windows are drawn into
    // pictures.
    co_await Scenario::settle(0.8);
    std::filesystem::path folder = run_.report().path().parent_path();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->isWindow() || top->windowType() == Qt::ToolTip ||
            top->windowType() == Qt::Popup) {
            continue;
        }
        // A sheet is told by being window-modal with a parent widget. Other visible windows, apart
        // from the main one, are passed over.
        bool sheet = top != window_ && top->windowModality() == Qt::WindowModal && top->parentWidget();
        if (top != window_ && !sheet) {
            continue;
        }
        std::string file = name + (sheet ? "-sheet" : "") + ".png";
        top->grab().save(qs((folder / file).string()), "PNG");
    }
    co_return true;
}

Async<bool> MapPropertiesCheck::nameAndHelp() {
    run_.check("the map is open, its properties in the store",
               model_.mapState() == "ready" && !model_.mapProperties().worldInfo.empty());
    // Kept before the sheet opens and before the name is edited, as name() changes with the edit.
    expectedListName_ = name().listName;
    run_.log("      as read: mapName " + name().mapName + ", the list shows " + name().listName + " (" +
             name().listNameSource + ")");
    co_await Scenario::settle(0.5);
    run_.check("Map > Map Properties\u2026 is chosen",
               UICheck::menuBar(QStringLiteral("Map"), QStringLiteral("Map Properties\u2026")));
    // The name field stands for the whole sheet: once it exists the sheet is open, and undoRedo
    // takes its absence to mean closed.
    co_await run_.wait("the sheet", 8, [] { return UICheck::exists(QStringLiteral("properties.mapName")); });
    run_.check("the sheet shows the map's name in the list: " + shown("properties.listName"),
               shown("properties.listName") == expectedListName_);
    for (const char* key : {"map_name", "list_name", "world_info", "map_str"}) {
        run_.check(std::string("the \"?\" of ") + key + " is there",
                   UICheck::exists(QStringLiteral("properties.help.") + QString::fromLatin1(key)));
    }
    co_await press("properties.help.map_name", "the \"?\" of mapName is clicked");
    co_await run_.wait("its popover", 5,
                       [] { return UICheck::exists(QStringLiteral("properties.help.map_name.text")); });
    std::string help = shown("properties.help.map_name.text");
    run_.check("it says mapName is a label the map list looks up",
               help.find("MapCache::addMap") != std::string::npos && help.find("label") != std::string::npos);
    co_await shot("properties-1-help-map-name");
    co_await press("properties.help.map_name", "the \"?\" is clicked again: closed");

    // Read right before the typing, so that only the new name can account for the one step
    // expected below.
    int undoBefore = model_.mapEdit().undoCount;
    run_.check("MAP:UICheckName is typed as the map name",
               co_await UICheck::fill(QStringLiteral("MAP:MyMapName"), QStringLiteral("properties.mapName"),
                                      QString::fromLatin1(kName), true));
    co_await run_.wait("the name", 5, [this] { return name().mapName == kName; });
    // name() is a record of its own, so the raw WorldInfo entries are searched as well; both have
    // to hold the new label.
    bool inWorldInfo = false;
    for (const WorldInfoItem& item : model_.mapProperties().worldInfo) {
        inWorldInfo = inWorldInfo || (item.key == "mapName" && item.value == kName);
    }
    run_.check("WorldInfo's mapName is MAP:UICheckName, purple, one undo step",
               name().mapName == kName && name().purple && model_.mapEdit().undoCount == undoBefore + 1 &&
                   inWorldInfo);
    // No string carries the label yet, so the list name becomes a MISSING text. The sheet may show
    // it later than the store has it, hence a wait on the shown text.
    co_await run_.wait("the sheet's list name", 5,
                       [] { return startsWith(shown("properties.listName"), "MISSING: 'MAP:UICheckName'"); });
    run_.check("the list shows " + shown("properties.listName") + ": no string has the label",
               name().listNameSource == "missing" && shown("properties.listName") == name().listName);
    // Leads into strings(), which expects the label field to hold kName after this press.
    co_await press("properties.addNameString", "Add MAP:UICheckName to the map's strings\u2026 is pressed");
    co_return true;
}

Async<bool> MapPropertiesCheck::strings() {
    // Serves as the awaited condition and again as the check after it, so a label that never comes
    // is also recorded as a failed check.
    auto labelHoldsName = [] {
        return fieldText("properties.stringLabel") == std::optional<std::string>(kName);
    };
    co_await run_.wait("the label", 5, labelHoldsName);
    run_.check("its label is in the label field", labelHoldsName());
    run_.check("its text is typed", co_await type("Text", "properties.stringText", "UI check map"));
    co_await press("properties.stringSet", "Add is pressed");
    co_await run_.wait("the string", 5, [this] { return hasLine(kNameLine); });
    // In the check below found is tested first, so that an empty optional is never read.
    std::optional<MapStringItem> found = nameString();
    run_.check("map.str has MAP:UICheckName = UI check map, used by the map name",
               found && found->text == "UI check map" && found->usedBy == "map name");
    co_await run_.wait("the sheet's list name", 5,
                       [] { return startsWith(shown("properties.listName"), "UI check map"); });
    run_.check("the list shows " + shown("properties.listName") + ", from this map's strings",
               name().listNameSource == "map.str" && startsWith(name().listName, "UI check map") &&
                   shown("properties.listName") == name().listName);
    co_await shot("properties-2-name");

    run_.check("MAP:UICheckOther is typed as a label",
               co_await type("Label (MAP:...)", "properties.stringLabel", "MAP:UICheckOther"));
    run_.check("its text is typed", co_await type("Text", "properties.stringText", "Other"));
    co_await press("properties.stringSet", "Add is pressed");
    co_await run_.wait("the second string", 5, [this] { return hasLine("MAP:UICheckOther=Other"); });
    run_.check("map.str has two entries: " + quotedList(stringLines()),
               stringLines() == std::vector<std::string>{kNameLine, "MAP:UICheckOther=Other"});
    // Clicking the row loads the entry into the two fields. The same button then changes that
    // entry instead of adding another, which is why its text is checked to be Change.
    co_await press("properties.string.MAP:UICheckOther", "its row is clicked");
    run_.check("the row's label and text are in the fields",
               fieldText("properties.stringLabel") == std::optional<std::string>("MAP:UICheckOther") &&
                   fieldText("properties.stringText") == std::optional<std::string>("Other"));
    run_.check("the button says Change", shown("properties.stringSet") == "Change");
    run_.check("Other text is typed", co_await type("Text", "properties.stringText", "Other text"));
    co_await press("properties.stringSet", "Change is pressed");
    co_await run_.wait("the changed string", 5, [this] { return hasLine("MAP:UICheckOther=Other text"); });
    run_.check("MAP:UICheckOther = Other text", hasLine("MAP:UICheckOther=Other text"));
    co_return true;
}

Async<bool> MapPropertiesCheck::undoRedo() {
    // Read before the delete, with two strings in the map; the Undo below has to bring the count
    // back to exactly this number.
    int undoBefore = model_.mapEdit().undoCount;
    co_await press("properties.string.delete.MAP:UICheckOther", "its Delete is pressed");
    // Only the number of entries is awaited; the check that follows tells which of them is left.
    co_await run_.wait("deleted", 5, [this] { return stringLines().size() == 1; });
    run_.check("map.str has one entry again", stringLines() == std::vector<std::string>{kNameLine});
    co_await press("properties.done", "Done is pressed");
    co_await run_.wait("the sheet closed", 5,
                       [] { return !UICheck::exists(QStringLiteral("properties.mapName")); });

    // With a field being edited the menu's Undo would take back its typing, not the map's step.
    if (window_) {
        UICheck::bringToFront(window_);
        if (QWidget* focus = window_->focusWidget()) {
            focus->clearFocus();
        }
    }
    run_.check("Edit > Undo is chosen", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Undo")));
    co_await run_.wait("undone", 5, [this] { return stringLines().size() == 2; });
    // Shows that the delete was a single step: had it made two, one Undo would leave the count at
    // undoBefore + 1.
    run_.check("the delete is undone (one step)",
               hasLine("MAP:UICheckOther=Other text") && model_.mapEdit().undoCount == undoBefore);
    run_.check("Edit > Redo is chosen", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Redo")));
    co_await run_.wait("redone", 5, [this] { return stringLines().size() == 1; });
    run_.check("redone", stringLines() == std::vector<std::string>{kNameLine});
    co_return true;
}

Async<bool> MapPropertiesCheck::saveAndReopen() {
    // The conditions below capture this coroutine's locals by reference. That holds because its
    // frame stays alive while it awaits them.
    const std::string& saved = request_.saved;
    std::error_code ignored;
    // symlink_status does not follow links, so only a regular file is removed; a link or a folder
    // of that name stays.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(saved, ignored))) {
        std::filesystem::remove(saved, ignored);
    }
    // Notes are told apart by their serial. Without it, an error note left from an earlier step
    // would end the wait at once.
    const std::int64_t noteBefore = model_.mapEditor().noteSerial;
    model_.saveMapTo(std::filesystem::path(saved));
    // A save or an open the core refused ends its wait at once: nothing more will come.
    co_await run_.wait(
        "saved", 30, [&] { return model_.mapEdit().savedPath == saved && !model_.mapEdit().edited; },
        [&] { return model_.mapEditor().noteSerial > noteBefore && model_.mapEditor().noteKind == "error"; });
    // Read again, because the save may have written a note of its own, which must not count
    // against the open.
    const std::int64_t noteBeforeOpen = model_.mapEditor().noteSerial;
    model_.openMap(saved);
    // The key of the scene starts with the path of its file and "#". Testing it keeps the saved
    // map apart from the one that is still held, and still "ready", while the file loads.
    auto isSavedMap = [&] { return model_.mapState() == "ready" && startsWith(model_.mapScene().key, saved + "#"); };
    // An open that cannot read its file keeps the map held and says why in the note.
    co_await run_.wait(
        "the saved map", 120, [&] { return isSavedMap() && name().mapName == kName; },
        [&] {
            // A new error note ends the wait only when it starts with "map.open: ", so an error
            // from something else does not cut the open short.
            const MapEditorState& editor = model_.mapEditor();
            return model_.mapState() == "error" || (editor.noteSerial > noteBeforeOpen && editor.noteKind == "error" &&
                                                    startsWith(editor.note, "map.open: "));
        });
    // One string is expected, not two: the Redo had deleted MAP:UICheckOther again before the
    // save.
    run_.check("opened again: mapName MAP:UICheckName, the list shows " + name().listName,
               isSavedMap() && name().mapName == kName && startsWith(name().listName, "UI check map") &&
                   stringLines() == std::vector<std::string>{kNameLine});
    co_return true;
}

Async<bool> MapPropertiesCheck::removeName() {
    run_.check("Map > Map Properties\u2026 is chosen",
               UICheck::menuBar(QStringLiteral("Map"), QStringLiteral("Map Properties\u2026")));
    co_await run_.wait("the sheet", 8,
                       [] { return UICheck::exists(QStringLiteral("properties.removeName")); });
    co_await press("properties.removeName", "Remove is pressed");
    co_await run_.wait("no name", 5, [this] { return name().mapName.empty(); });
    // The open map is now the saved file, so without a mapName the list falls back to that file's
    // name: for a path ending in maps/Test.qormap the list name has to start with Test.qormap.
    std::string fileName = std::filesystem::path(request_.saved).filename().string();
    run_.check("no mapName: the list shows the file name " + name().listName,
               name().listNameSource == "file" && startsWith(name().listName, fileName) && !name().purple);
    // The store already has the new list name here; this waits for the sheet to show the same.
    co_await run_.wait("the sheet's list name", 5,
                       [this] { return shown("properties.listName") == name().listName; });
    run_.check("the sheet shows it", shown("properties.listName") == name().listName);
    co_await shot("properties-3-file-name");
    co_await press("properties.done", "Done is pressed");
    co_return true;
}

}  // namespace

// The request has to hold at least five values, as they are taken by position.
void startMapPropertiesCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends: the script and its report need it to.
    const auto& v = request.values;
    auto* check = new MapPropertiesCheck(Request{v[0], v[1], v[2], v[3], v[4]}, model);
    check->play();
}

}  // namespace qor_app::checks
