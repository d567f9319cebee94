// The question before unsaved edits are dropped: another map from the list,
// a map file, a new map, another game folder and closing the window each ask
// "Save changes to <map>?" while the open map is edited; Save goes on only
// once the map is saved (through the Save As sheet and its save panel too),
// Cancel changes nothing, and runs that do not ask go on at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/editor_core_c.h"
#include "fixtures/map_builder.h"
#include "fixtures/store_failure.h"
#include "fixtures/temp_dir.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/placement_bar.h"
#include "main/mapscreen/save_as_sheet.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/map_commands.h"
#include "main/shell/synthetic_input.h"
#include "map_screen_game.h"
#include "support/app_on_core.h"
#include "support/file_panel.h"

namespace {

using qor_app::EditorModel;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

class UnsavedChanges : public ::testing::Test {
protected:
    void SetUp() override {
        core = &AppOnCore::get(qor_app_test::writeMapScreenGame);
        ASSERT_TRUE(waitUntil([&] { return model().status().state == "ready" && model().maps().size() >= 2; }));
        core->refuse({});
        window = std::make_unique<qor_app::ContentView>(model());
        browser = qor_app::installMapBrowser(model(), *window);
        qor_app::installSaveAsSheet(model(), *window);
        new qor_app::MapCommands(model(), *window);
        window->setMode(qor_app::EditorMode::maps);
        ASSERT_TRUE(synthetic::activate(window.get()));
        model().setAsksToSaveChanges(true);
        // Closing the test's window must not end the test program's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void TearDown() override {
        if (QMessageBox* box = question()) {
            box->done(QMessageBox::Cancel);
        }
        model().setAsksToSaveChanges(false);
        model().setSaveSheetShown(false);
        QApplication::setQuitOnLastWindowClosed(true);
        core->refuse({});
        synthetic::wait(100);
    }

    EditorModel& model() { return core->model(); }

    const qor_app::MapListItem* listed(const std::string& name) {
        for (const qor_app::MapListItem& map : model().maps()) {
            if (map.name == name && map.path.ends_with(".map")) {
                return &map;
            }
        }
        return nullptr;
    }

    // Opened directly, as a run that does not ask would.
    bool open(const std::string& name) {
        const qor_app::MapListItem* map = listed(name);
        if (map == nullptr) {
            return false;
        }
        std::string path = map->path;
        model().openMap(path);
        return waitUntil([&] { return model().mapState() == "ready" && model().appliedMapPath() == path; });
    }

    bool edit() {
        static int edits = 0;
        const std::string value = "MAP:Unsaved" + std::to_string(++edits);
        model().send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", value}));
        return waitUntil([&] { return model().hasUnsavedChanges(); });
    }

    QMessageBox* question() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top);
                box && box->objectName() == QStringLiteral("alert.saveChanges") && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

    QMessageBox* waitForQuestion() {
        QMessageBox* box = nullptr;
        waitUntil([&] { return (box = question()) != nullptr; }, 5000);
        return box;
    }

    // A user answers a question once it is drawn: until its window is exposed
    // the window system may still report the size it was made with, and a
    // press then lands beside the button.
    void answer(QMessageBox* box, const char* button) {
        auto* pressed = box->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        ASSERT_TRUE(synthetic::activate(box)) << "the question was never drawn";
        ASSERT_TRUE(waitUntil([&] { return pressed->isVisible() && pressed->isEnabled(); })) << button;
        synthetic::click(pressed);
    }

    // The Game Folders menu's item, and the folder chosen in its panel.
    void chooseGameFolder(const char* item, const std::string& folder) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        QPointer<QFileDialog> panel = qor_app_test::waitForFilePanel();
        ASSERT_NE(panel, nullptr) << item << " opened no panel";
        qor_app_test::chooseInPanel(panel, folder);
        ASSERT_TRUE(waitUntil([&] { return !panel || !panel->isVisible(); }, 5000)) << "the panel took no folder";
    }

    // The Save As sheet the window shows, once it shows.
    qor_app::SaveMapSheet* waitForSheet() {
        qor_app::SaveMapSheet* sheet = nullptr;
        waitUntil(
            [&] {
                for (auto* found : window->findChildren<qor_app::SaveMapSheet*>()) {
                    if (found->isVisible()) {
                        sheet = found;
                        return true;
                    }
                }
                return false;
            },
            5000);
        return sheet;
    }

    // Quit, and Save in the question it asks.
    void quitAndSave() {
        auto* quit = window->findChild<QAction*>(QStringLiteral("menu.quit"));
        ASSERT_NE(quit, nullptr);
        quit->trigger();
        QMessageBox* box = waitForQuestion();
        ASSERT_NE(box, nullptr);
        answer(box, "alert.saveChanges.save");
    }

    // The sheet's Other Location…, and the save panel it opens; null, with
    // the failure told, when either is missing.
    QFileDialog* otherLocationPanel() {
        qor_app::SaveMapSheet* sheet = waitForSheet();
        if (sheet == nullptr || !synthetic::activate(sheet)) {
            ADD_FAILURE() << "no Save As sheet";
            return nullptr;
        }
        auto* other = sheet->findChild<QPushButton*>(QStringLiteral("save.other"));
        if (other == nullptr) {
            ADD_FAILURE() << "no Other Location…";
            return nullptr;
        }
        synthetic::click(other);
        QFileDialog* panel = qor_app_test::waitForFilePanel();
        if (panel == nullptr) {
            ADD_FAILURE() << "Other Location… opened no panel";
        }
        return panel;
    }

    // The sheet's Other Location…, then the file chosen in the save panel.
    void saveElsewhere(const std::filesystem::path& file) {
        QFileDialog* panel = otherLocationPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
        qor_app_test::chooseInPanel(panel, file.string());
    }

    // No quit is left waiting on a save that did not go on: a later save
    // keeps the app open.
    void expectALaterSaveKeepsTheAppOpen(const std::filesystem::path& later) {
        std::error_code ignored;
        std::filesystem::remove_all(later.parent_path(), ignored);
        std::filesystem::create_directories(later.parent_path(), ignored);
        model().saveMapTo(later);
        EXPECT_TRUE(waitUntil(
            [&] { return model().mapEdit().savedPath == later.string() && !model().hasUnsavedChanges(); }))
            << model().mapEditor().note;
        synthetic::wait(300);
        EXPECT_TRUE(window->isVisible()) << "the quit asked before went on with a later save";
        std::filesystem::remove_all(later.parent_path(), ignored);
    }

    QAbstractItemView* list() { return window->findChild<QAbstractItemView*>(QStringLiteral("maps.list")); }

    // The list's rows by their accessibility identifiers, as the checks find them.
    QModelIndex row(const std::string& name) {
        QAbstractItemView* rows = list();
        if (rows == nullptr) {
            return {};
        }
        const QString id = QStringLiteral("maps.item.") + QString::fromStdString(name);
        QAbstractItemModel* items = rows->model();
        for (int i = 0; i < items->rowCount(); ++i) {
            QModelIndex index = items->index(i, 0);
            if (index.data(qor_app::accessibility::kAccessibilityIdentifierRole).toString() == id) {
                return index;
            }
        }
        return {};
    }

    void clickRow(const std::string& name) {
        QModelIndex index = row(name);
        ASSERT_TRUE(index.isValid()) << "no row " << name;
        list()->scrollTo(index);
        synthetic::click(list()->viewport(), list()->visualRect(index).center());
    }

    // A line from another program (the agent, a script) that the core takes
    // right after the app's next line starting with `prefix`, before it
    // runs the work that line queued.
    void fromAnotherAfter(const std::string& prefix, const std::string& line) {
        core->afterTaken(prefix, [line] { qor_editor_send(line.c_str()); });
    }

    bool ready(const std::string& path) {
        return waitUntil([&] {
            return !model().mapRequest() && model().mapState() == "ready" && model().appliedMapPath() == path;
        });
    }

    QString chosenRow() {
        QModelIndexList chosen = list()->selectionModel()->selectedIndexes();
        return chosen.size() == 1 ? chosen.front().data(qor_app::accessibility::kAccessibilityIdentifierRole).toString()
                                  : QString();
    }

    // The bar whose note says what the editor last did, as the app has it.
    QLabel* showPlacementBar() {
        QWidget* slot = browser->mapScreen()->placementBarSlot();
        slot->layout()->addWidget(new qor_app::PlacementBar(model(), slot));
        synthetic::flush();
        return window->findChild<QLabel*>(QStringLiteral("placement.note"));
    }

    AppOnCore* core = nullptr;
    std::unique_ptr<qor_app::ContentView> window;
    qor_app::MapBrowser* browser = nullptr;
};

TEST_F(UnsavedChanges, TheQuestionNamesTheMapAndItsThreeAnswers) {
    ASSERT_TRUE(open("Alpine Assault"));
    ASSERT_TRUE(edit());
    bool proceeded = false;
    model().askToSaveChanges([&] { proceeded = true; });
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Save changes to %1?").arg(QString::fromStdString(model().mapScene().name)));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    std::vector<QString> buttons;
    for (QAbstractButton* button : box->buttons()) {
        buttons.push_back(button->text());
    }
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<QString>{"Cancel", "Don't Save", "Save"}));
    answer(box, "alert.saveChanges.cancel");
    synthetic::wait(200);
    EXPECT_FALSE(proceeded) << "Cancel changes nothing";
    EXPECT_TRUE(model().hasUnsavedChanges());

    // Don't Save goes on.
    model().askToSaveChanges([&] { proceeded = true; });
    box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    answer(box, "alert.saveChanges.dontSave");
    EXPECT_TRUE(waitUntil([&] { return proceeded; }, 5000));
}

TEST_F(UnsavedChanges, NothingIsAskedWithoutEditsOrInARunThatDoesNotAsk) {
    ASSERT_TRUE(open("Alpine Assault"));
    bool proceeded = false;
    model().askToSaveChanges([&] { proceeded = true; });
    EXPECT_TRUE(proceeded) << "an unedited map goes at once";

    ASSERT_TRUE(edit());
    model().setAsksToSaveChanges(false);
    proceeded = false;
    model().askToSaveChanges([&] { proceeded = true; });
    EXPECT_TRUE(proceeded) << "scripted runs answer Don't Save";
    EXPECT_EQ(question(), nullptr);
}

TEST_F(UnsavedChanges, ClickingAnotherMapAsksAndCancelKeepsTheOpenMapChosen) {
    // Opened from the list, so the list shows it as chosen.
    ASSERT_TRUE(open("Tournament Desert"));
    clickRow("Alpine Assault");
    const qor_app::MapListItem* alpine = listed("Alpine Assault");
    ASSERT_NE(alpine, nullptr);
    const std::string openPath = alpine->path;
    ASSERT_TRUE(waitUntil([&] { return model().mapState() == "ready" && model().appliedMapPath() == openPath; }));
    ASSERT_TRUE(edit());
    core->clearSent();
    clickRow("Tournament Desert");
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr) << "the list opened another map over unsaved edits";
    EXPECT_FALSE(core->sent("map.open"));
    answer(box, "alert.saveChanges.cancel");
    synthetic::wait(300);
    EXPECT_FALSE(core->sent("map.open"));
    EXPECT_EQ(model().appliedMapPath(), openPath);
    EXPECT_TRUE(model().hasUnsavedChanges());
    EXPECT_EQ(chosenRow(), QStringLiteral("maps.item.Alpine Assault"));

    // Don't Save: the other map opens.
    clickRow("Tournament Desert");
    box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    answer(box, "alert.saveChanges.dontSave");
    const qor_app::MapListItem* other = listed("Tournament Desert");
    ASSERT_NE(other, nullptr);
    const std::string otherPath = other->path;
    EXPECT_TRUE(waitUntil([&] { return model().mapState() == "ready" && model().appliedMapPath() == otherPath; }));
}

// The list's highlight is the map the core ends on, whoever opened it, and
// every other row opens its map, asking first about unsaved edits.
TEST_F(UnsavedChanges, TheListFollowsTheMapTheCoreEndsOnAndItsOtherRowsOpen) {
    ASSERT_TRUE(open("Tournament Desert"));
    const std::string desert = listed("Tournament Desert")->path;
    const std::string alpine = listed("Alpine Assault")->path;
    EXPECT_EQ(chosenRow().toStdString(), "maps.item.Tournament Desert");

    // The app asks for Alpine Assault and another program opens the open
    // map again before Alpine Assault is read.
    fromAnotherAfter("map.open\t" + alpine, "map.open\t" + desert);
    clickRow("Alpine Assault");
    ASSERT_TRUE(ready(desert)) << model().appliedMapPath();
    EXPECT_EQ(chosenRow().toStdString(), "maps.item.Tournament Desert");
    ASSERT_TRUE(edit());
    core->clearSent();
    clickRow("Alpine Assault");
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr) << "the row of the map asked for before did nothing";
    answer(box, "alert.saveChanges.dontSave");
    ASSERT_TRUE(ready(alpine));
    EXPECT_EQ(chosenRow().toStdString(), "maps.item.Alpine Assault");

    // Another program opens a map the list lacks: no row is highlighted, and
    // the row highlighted before opens its map.
    const qor_test::TempDir elsewhere;
    const std::filesystem::path outside =
        elsewhere.write("Outside/Outside.map", qor_test::buildMap(qor_test::sampleMapSpec()));
    fromAnotherAfter("note.clear", "map.open\t" + outside.string());
    model().send("note.clear");
    ASSERT_TRUE(ready(outside.string())) << model().appliedMapPath();
    EXPECT_EQ(chosenRow().toStdString(), "");
    ASSERT_TRUE(edit());
    core->clearSent();
    clickRow("Alpine Assault");
    box = waitForQuestion();
    ASSERT_NE(box, nullptr) << "the row highlighted before did nothing";
    answer(box, "alert.saveChanges.dontSave");
    ASSERT_TRUE(ready(alpine));
    EXPECT_EQ(chosenRow().toStdString(), "maps.item.Alpine Assault");

    // An open the core refuses leaves the map the core kept, and its row;
    // the refused row opens its map once the core takes it.
    core->refuse("map.open");
    clickRow("Tournament Desert");
    ASSERT_TRUE(waitUntil([&] {
        return !model().mapRequest() && model().mapMessage().rfind("map.open: error:refused_by_test", 0) == 0;
    })) << model().mapMessage();
    EXPECT_EQ(model().mapState(), "ready");
    EXPECT_TRUE(waitUntil([&] { return chosenRow() == QStringLiteral("maps.item.Alpine Assault"); }))
        << chosenRow().toStdString();
    core->refuse({});
    clickRow("Tournament Desert");
    EXPECT_TRUE(ready(listed("Tournament Desert")->path));
    EXPECT_EQ(chosenRow().toStdString(), "maps.item.Tournament Desert");
}

// A file that reads as no map takes no map's place: the edited map stays
// shown, ready and still edited, its row chosen, and the note under the
// tools says which file failed and why.
TEST_F(UnsavedChanges, AFileThatIsNoMapKeepsTheEditedMapShownAndSaysWhy) {
    ASSERT_TRUE(open("Tournament Desert"));
    const std::string desert = listed("Tournament Desert")->path;
    ASSERT_TRUE(edit());
    QLabel* note = showPlacementBar();
    ASSERT_NE(note, nullptr);
    const qor_test::TempDir elsewhere;
    const std::string broken = elsewhere.write("Broken/Broken.map", "this is no map at all").string();
    model().openMap(broken);
    ASSERT_TRUE(waitUntil([&] {
        return !model().mapRequest() && model().mapEditor().note.rfind("map.open: " + broken + ": ", 0) == 0;
    })) << model().mapEditor().note;
    EXPECT_TRUE(ready(desert)) << model().appliedMapPath();
    EXPECT_TRUE(model().hasUnsavedChanges()) << "the edit stays";
    EXPECT_TRUE(waitUntil([&] { return chosenRow() == QStringLiteral("maps.item.Tournament Desert"); }))
        << chosenRow().toStdString();
    EXPECT_TRUE(waitUntil([&] { return note->toolTip().toStdString().find(broken) != std::string::npos; }))
        << note->toolTip().toStdString();
}

// Another program opens a map over the window's unsaved edits: the window
// says they were dropped, beside the tools, as the agent's answer does; an
// open that drops no edits says nothing of them.
TEST_F(UnsavedChanges, AnOpenFromAnotherProgramOverTheWindowsEditsSaysTheyWereDiscarded) {
    ASSERT_TRUE(open("Tournament Desert"));
    const std::string desert = listed("Tournament Desert")->path;
    const std::string alpine = listed("Alpine Assault")->path;
    QLabel* note = showPlacementBar();
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(edit());
    const std::string discarded = "Discarded the unsaved edits of " + model().mapScene().name;
    fromAnotherAfter("note.clear", "map.open\t" + alpine);
    model().send("note.clear");
    ASSERT_TRUE(ready(alpine)) << model().appliedMapPath();
    EXPECT_TRUE(waitUntil([&] { return note->text().toStdString() == discarded; })) << note->text().toStdString();
    EXPECT_EQ(note->toolTip().toStdString(), discarded);
    EXPECT_FALSE(model().hasUnsavedChanges());
    EXPECT_EQ(model().mapEditor().note, discarded) << "the editor row GET /state reads";

    fromAnotherAfter("note.clear", "map.open\t" + desert);
    model().send("note.clear");
    ASSERT_TRUE(ready(desert)) << model().appliedMapPath();
    EXPECT_TRUE(waitUntil([&] { return model().mapEditor().revision >= 0 && note->text().isEmpty(); }))
        << "no edits were dropped: " << note->text().toStdString();
}

// After Save As the map goes by its new name: the question names it so.
TEST_F(UnsavedChanges, AfterSaveAsTheQuestionNamesTheMapAsItIsSaved) {
    ASSERT_TRUE(open("Alpine Assault"));
    const std::filesystem::path folder = model().userMapsFolder() / "Alpine Work";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const std::string file = (folder / "Alpine Work.qormap").string();
    model().send(qor_app::editorCommand("map.save_as", {"Alpine Work"}));
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().savedPath == file && !model().hasUnsavedChanges(); }))
        << model().mapEditor().note;
    EXPECT_TRUE(waitUntil([&] { return chosenRow() == QStringLiteral("maps.item.Alpine Work"); }))
        << "the list highlights " << chosenRow().toStdString();
    ASSERT_TRUE(edit());
    model().askToSaveChanges([] {});
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Save changes to Alpine Work?");
    answer(box, "alert.saveChanges.cancel");
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(UnsavedChanges, SaveWritesTheMapFirstAndGoesOnOnlyOnceItIsSaved) {
    // A map of ours: Save writes over its file, then the new map sheet opens.
    ASSERT_TRUE(open("Alpine Assault"));
    const std::filesystem::path file = model().userMapsFolder() / "Unsaved Keep" / "Unsaved Keep.qormap";
    std::error_code ignored;
    std::filesystem::remove_all(file.parent_path(), ignored);
    std::filesystem::create_directories(file.parent_path(), ignored);
    model().saveMapTo(file);
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().savedPath == file.string() && !model().hasUnsavedChanges(); }))
        << model().mapEditor().note;
    ASSERT_TRUE(edit());
    core->clearSent();
    model().newMap();
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(model().newMapSheetShown());
    answer(box, "alert.saveChanges.save");
    EXPECT_TRUE(waitUntil([&] { return core->sent("map.save"); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return model().newMapSheetShown(); }));
    EXPECT_FALSE(model().hasUnsavedChanges()) << "the edits are in the file";
    model().setNewMapSheetShown(false);

    // A refused save goes no further.
    ASSERT_TRUE(edit());
    core->refuse("map.save");
    bool proceeded = false;
    bool cancelled = false;
    model().askToSaveChanges([&] { proceeded = true; }, [&] { cancelled = true; });
    box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    answer(box, "alert.saveChanges.save");
    EXPECT_TRUE(waitUntil([&] { return cancelled; }, 5000));
    EXPECT_FALSE(proceeded);
    EXPECT_TRUE(model().hasUnsavedChanges());
    core->refuse({});
    std::filesystem::remove_all(file.parent_path(), ignored);
}

TEST_F(UnsavedChanges, SaveOfAGameMapGoesThroughSaveAsAndItsCancelStopsThere) {
    ASSERT_TRUE(open("Tournament Desert"));
    ASSERT_TRUE(edit());
    ASSERT_TRUE(model().mapEdit().savedPath.empty() || !model().mapEdit().savedPath.ends_with(".qormap"));
    bool proceeded = false;
    bool cancelled = false;
    model().askToSaveChanges([&] { proceeded = true; }, [&] { cancelled = true; });
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    answer(box, "alert.saveChanges.save");
    EXPECT_TRUE(waitUntil([&] { return model().saveSheetShown(); }, 5000)) << "a game map is saved as a map of ours";
    model().setSaveSheetShown(false);
    EXPECT_TRUE(waitUntil([&] { return cancelled; }, 5000));
    EXPECT_FALSE(proceeded);
}

TEST_F(UnsavedChanges, ClosingTheWindowAsksAndCancelKeepsItOpen) {
    ASSERT_TRUE(open("Alpine Assault"));
    ASSERT_TRUE(edit());
    window->close();
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr) << "the window closed over unsaved edits";
    EXPECT_TRUE(window->isVisible());
    answer(box, "alert.saveChanges.cancel");
    synthetic::wait(200);
    EXPECT_TRUE(window->isVisible());

    // Quit in the File menu takes the same road; Don't Save closes.
    auto* quit = window->findChild<QAction*>(QStringLiteral("menu.quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->trigger();
    box = waitForQuestion();
    ASSERT_NE(box, nullptr);
    answer(box, "alert.saveChanges.dontSave");
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
}

// A game open ends the open map: a game folder chosen in either panel asks
// first, and the game opens only after Save or Don't Save.
TEST_F(UnsavedChanges, AGameFolderChoiceAsksAndCancelKeepsTheMap) {
    const std::string game = core->gameDir().string();
    QSettings* defaults = qor_app::userDefaults();
    const QString baseKey = QString::fromLatin1(qor_app::kBaseGameDirKey);
    for (const char* item : {"toolbar.gameFolders.zeroHour", "toolbar.gameFolders.base"}) {
        SCOPED_TRACE(item);
        defaults->remove(baseKey);
        ASSERT_TRUE(open("Alpine Assault"));
        const std::string path = model().appliedMapPath();
        ASSERT_TRUE(edit());
        core->clearSent();
        chooseGameFolder(item, game);
        QMessageBox* box = waitForQuestion();
        ASSERT_NE(box, nullptr) << "the game opened again over unsaved edits";
        EXPECT_FALSE(core->sent("game.open"));
        answer(box, "alert.saveChanges.cancel");
        synthetic::wait(300);
        EXPECT_FALSE(core->sent("game.open")) << "Cancel opened the game";
        EXPECT_FALSE(defaults->contains(baseKey)) << "Cancel kept the base folder";
        EXPECT_EQ(model().appliedMapPath(), path);
        EXPECT_EQ(model().mapState(), "ready");
        EXPECT_TRUE(model().hasUnsavedChanges());

        // Don't Save: the game opens again, and the map goes with the old game.
        const std::int64_t revision = model().status().revision;
        chooseGameFolder(item, game);
        box = waitForQuestion();
        ASSERT_NE(box, nullptr);
        answer(box, "alert.saveChanges.dontSave");
        EXPECT_TRUE(waitUntil([&] { return core->sent("game.open"); }, 5000));
        EXPECT_TRUE(waitUntil([&] {
            return model().status().revision != revision && model().status().state == "ready" &&
                   model().maps().size() >= 2;
        }));
        EXPECT_FALSE(model().hasUnsavedChanges());
    }
    EXPECT_EQ(defaults->value(baseKey).toString().toStdString(), game) << "the base folder chosen is remembered";
    defaults->remove(baseKey);
}

// Quit > Save of a map never saved goes through the Save As sheet; its Other
// Location… saves through the save panel, and the quit goes on once that
// save is done.
TEST_F(UnsavedChanges, AQuitSavedThroughOtherLocationGoesOnOnceTheSaveIsDone) {
    const std::filesystem::path saved = model().userMapsFolder() / "Quit Elsewhere" / "Quit Elsewhere.qormap";
    std::error_code ignored;
    std::filesystem::remove_all(saved.parent_path(), ignored);
    ASSERT_TRUE(open("Tournament Desert"));
    ASSERT_TRUE(edit());
    ASSERT_NO_FATAL_FAILURE(quitAndSave());
    saveElsewhere(model().userMapsFolder() / "Quit Elsewhere.qormap");
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); })) << "the save was done and the app stayed";
    EXPECT_TRUE(std::filesystem::is_regular_file(saved));
    EXPECT_EQ(model().mapEdit().savedPath, saved.string());
    EXPECT_FALSE(model().hasUnsavedChanges());
    std::filesystem::remove_all(saved.parent_path(), ignored);
}

// A save panel cancelled ends the quit that waited for it: the app stays,
// and a later save does not quit it.
TEST_F(UnsavedChanges, AQuitWhoseSavePanelIsCancelledStaysOpen) {
    ASSERT_TRUE(open("Tournament Desert"));
    ASSERT_TRUE(edit());
    ASSERT_NO_FATAL_FAILURE(quitAndSave());
    QPointer<QFileDialog> panel = otherLocationPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(synthetic::activate(panel));
    synthetic::key(panel, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !panel || !panel->isVisible(); }, 5000));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(model().hasUnsavedChanges());

    expectALaterSaveKeepsTheAppOpen(model().userMapsFolder() / "Panel Cancelled" / "Panel Cancelled.qormap");
}

// The same quit whose save wrote nothing, on a store that cannot take the
// save's note either: the app stays open, the map edited, and says why.
TEST_F(UnsavedChanges, AQuitWhoseOtherLocationSaveWroteNothingStaysAndSaysWhy) {
    QLabel* note = showPlacementBar();
    ASSERT_NE(note, nullptr);
    const std::string store = qor_editor_db_path();
    const std::filesystem::path maps = model().userMapsFolder();
    // A file where the map's folder would go: the map's file cannot be written.
    const std::filesystem::path blocked = maps / "Quit Blocked";
    std::error_code ignored;
    std::filesystem::remove_all(blocked, ignored);
    {
        std::ofstream inTheWay(blocked, std::ios::binary);
        inTheWay << "in the way";
    }
    ASSERT_TRUE(open("Tournament Desert"));
    ASSERT_TRUE(edit());
    qor_test::failEditStateWrites(store);
    ASSERT_NO_FATAL_FAILURE(quitAndSave());
    saveElsewhere(maps / "Quit Blocked.qormap");
    ASSERT_TRUE(waitUntil([&] {
        return note->property("noteKind").toString() == QStringLiteral("error") &&
               note->text().contains(QStringLiteral("Quit Blocked"));
    })) << "no word why: " << note->text().toStdString();
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("error: "))) << note->text().toStdString();
    synthetic::wait(300);
    EXPECT_TRUE(window->isVisible()) << "the app quit after a save that wrote nothing";
    EXPECT_TRUE(model().hasUnsavedChanges());
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked)) << "the file in the way is kept";
    qor_test::healStoreWrites(store);

    // No quit is left waiting on the failed save: a later save keeps the app open.
    expectALaterSaveKeepsTheAppOpen(maps / "Quit Later" / "Quit Later.qormap");
    std::filesystem::remove_all(blocked, ignored);
}

// A store with room for the editor row's small writes but not for the map
// row or the terrain, as a disk with a little room left, and a raise stroke
// refused part way: the core keeps the part the store took first, as one
// step, though the store's map row cannot say so. The window reads the edit
// the core holds: "Edited", Undo, and the question at a quit and at another
// map.
TEST_F(UnsavedChanges, AStrokeRefusedPartWayReadsEditedAndAsksBeforeItIsDropped) {
    showPlacementBar();
    const std::string store = qor_editor_db_path();
    struct Room {
        std::string store;
        ~Room() { qor_test::healStoreWrites(store); }
    } room{store};
    ASSERT_TRUE(open("Alpine Assault"));
    const std::string path = model().appliedMapPath();
    const std::string tool = model().mapEditor().tool;
    for (const char* line : {"terrain.tool\traise", "terrain.brush\tround\t30\t0", "terrain.strength\t5"}) {
        model().send(line);
    }
    ASSERT_TRUE(waitUntil([&] { return model().mapEditor().tool == "raise"; }));
    ASSERT_FALSE(model().hasUnsavedChanges());
    const int undoCount = model().mapEdit().undoCount;
    const std::string editRow = "SELECT undo_count || ',' || edited FROM map";
    const std::string rowBefore = qor_test::storeValue(store, editRow);
    model().send("map.press\t30\t40");
    model().send("map.drag\t40\t30");
    ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind != ""; })) << "the stroke is held open";

    qor_test::failStoreWrites(store, "BEFORE UPDATE ON map");
    qor_test::failStoreWrites(store, "BEFORE UPDATE ON map_terrain");
    model().send("map.drag\t50\t35");
    model().send("map.release");
    ASSERT_TRUE(waitUntil([&] {
        return model().note().text.find("the rest of the stroke was not made") != std::string::npos;
    })) << model().note().text;
    ASSERT_EQ(qor_test::storeValue(store, editRow), rowBefore) << "the store's row cannot hold the step";

    EXPECT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undoCount + 1; }))
        << "the part the store took is one undo step";
    EXPECT_TRUE(model().hasUnsavedChanges());
    auto* edited = window->findChild<QLabel*>(QStringLiteral("placement.edited"));
    auto* undo = window->findChild<QAbstractButton*>(QStringLiteral("placement.undo"));
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(edited->isVisible()) << "\"Edited\" shows";
    EXPECT_TRUE(undo->isEnabled());

    auto* quit = window->findChild<QAction*>(QStringLiteral("menu.quit"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    QMessageBox* box = waitForQuestion();
    ASSERT_NE(box, nullptr) << "the quit dropped the stroke without a question";
    answer(box, "alert.saveChanges.cancel");
    synthetic::wait(200);
    EXPECT_TRUE(window->isVisible());
    core->clearSent();
    clickRow("Tournament Desert");
    box = waitForQuestion();
    ASSERT_NE(box, nullptr) << "another map opened over the stroke without a question";
    answer(box, "alert.saveChanges.cancel");
    synthetic::wait(200);
    EXPECT_FALSE(core->sent("map.open"));
    EXPECT_EQ(model().appliedMapPath(), path);

    // Once there is room the store's row says so too.
    qor_test::healStoreWrites(store);
    EXPECT_TRUE(waitUntil([&] {
        return qor_test::storeValue(store, editRow) == std::to_string(undoCount + 1) + ",1";
    })) << qor_test::storeValue(store, editRow);
    EXPECT_TRUE(model().hasUnsavedChanges());
    model().chooseTool(tool);
    EXPECT_TRUE(waitUntil([&] { return model().mapEditor().tool == tool; }));
}

}  // namespace
