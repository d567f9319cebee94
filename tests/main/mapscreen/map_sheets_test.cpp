// The New Map and Map Properties sheets: their values apart from the widgets,
// and both sheets in the window on the real core, driven by their
// identifiers and synthetic input.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/editor_core_c.h"
#include "fixtures/comma_locale.h"
#include "fixtures/store_failure.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_properties_sheet.h"
#include "main/mapscreen/map_properties_values.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/new_map_sheet.h"
#include "main/mapscreen/new_map_values.h"
#include "main/mapscreen/placement_bar.h"
#include "main/mapscreen/sheet_look.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/map_commands.h"
#include "main/shell/synthetic_input.h"
#include "map_screen_game.h"
#include "support/app_on_core.h"
#include "support/drawn.h"
#include "support/long_names.h"

namespace {

using qor_app::EditorModel;
using qor_app::MapPropertiesSheet;
using qor_app::NewMapDefaults;
using qor_app::NewMapSheet;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;
namespace new_map = qor_app::new_map;
namespace map_properties = qor_app::map_properties;

// ---- Values ---------------------------------------------------------------

TEST(NewMapValues, SizesMenuFollowsTheBorderField) {
    NewMapDefaults defaults;
    defaults.largestSide = 1024;
    defaults.border = 30;
    defaults.sizePresets = {128, 256, 512, 1024};
    struct Case {
        const char* border;
        std::vector<int> sizes;
    };
    // The largest side counts the border twice, so the biggest size offered is 1024 - 2 * border:
    // 964 for a border of 30, 624 for 200. Presets below that come first and the limit itself ends
    // the list. At 448 the limit is 1024 - 896 = 128, which equals a preset and appears once; from
    // 512 on nothing is left and the list is empty. The int maximum must also give an empty list,
    // so doubling the border may not wrap round.
    const Case cases[] = {
        {"30", {128, 256, 512, 964}},
        {"", {128, 256, 512, 964}},     // not a number: the default border
        {"ten", {128, 256, 512, 964}},  // likewise
        {"3.5", {128, 256, 512, 964}},
        {" \t200 ", {128, 256, 512, 624}},
        {"+10", {128, 256, 512, 1004}},
        {"-5", {128, 256, 512, 1024}},  // below 0 counts as 0; the top is not listed twice
        {"448", {128}},
        {"512", {}},
        {"600", {}},
        {"2147483647", {}},
        {"99999999999", {128, 256, 512, 964}},  // past int: not a whole number here
        {"+-3", {128, 256, 512, 964}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(new_map::menuSizes(defaults, c.border), c.sizes) << '"' << c.border << '"';
    }
    // The label takes one side and writes it twice, since the menu offers square maps. The flag
    // adds the remark for the entry that comes from the limit and not from a preset.
    EXPECT_EQ(new_map::sizeLabel(964, true), "964 \u00d7 964 (the largest)");
    EXPECT_EQ(new_map::sizeLabel(128, false), "128 \u00d7 128");
}

TEST(NewMapValues, NumbersAreTrimmedAndWrittenWithAPoint) {
    // The guard stays in scope to the end of the test, so each conversion below runs with it in
    // place. The texts must still have a decimal point, because they are the form in which numbers
    // are shown in the field and sent to the core.
    qor_test::CommaLocale comma;
    EXPECT_EQ(new_map::baseHeightText(10.0), "10");
    EXPECT_EQ(new_map::baseHeightText(12.5), "12.5");
    // 159.375 has an exact binary value, so its three decimals must come out whole, while 10.0
    // above loses its fraction and its point altogether.
    EXPECT_EQ(new_map::baseHeightText(159.375), "159.375");
    // Sending trims blanks and tabs at both ends and turns each comma into a point. It does not
    // check that the result is a number: 1,2,3 goes out as 1.2.3 and is left for the core to
    // refuse.
    EXPECT_EQ(new_map::sentBaseHeight(" 12,5\t"), "12.5");
    EXPECT_EQ(new_map::sentBaseHeight("1,2,3"), "1.2.3") << "the core judges the number";
    EXPECT_EQ(new_map::trimmedBlanks("\t 100 \t"), "100");
    // Blanks inside the text stay, so a mistyped 1 0 is not silently read as 10.
    EXPECT_EQ(new_map::trimmedBlanks(" 1 0 "), "1 0");
}

TEST(NewMapValues, CreateNeedsATextureAndANameThatIsOnePathComponent) {
    struct Case {
        std::string name;
        bool sendable;
    };
    // A sendable name has to work as one folder name and one file name. Blanks alone, a leading
    // dot, either slash, a colon and control characters rule it out, while dots inside a name are
    // fine. The string with the zero byte is built with its length of 8, because from a plain
    // literal it would end at the zero and become the acceptable name nul.
    const Case cases[] = {
        {"New Map", true},      {" Hills ", true},  // sent with its spaces
        {"a..b", true},         {"", false},
        {"   ", false},         {" \t ", false},
        {"..", false},          {".", false},
        {".Hidden", false},     {"a/b", false},
        {"../up", false},       {"a\\b", false},
        {"C:Hills", false},     {"tab\there", false},
        {"line\nbreak", false}, {std::string("nul\0byte", 8), false},
        {"del\x7f", false},
    };
    // With a texture given, the name alone decides whether Create is possible, so both functions
    // must agree on every row. The check after the loop covers the other half: a good name without
    // a texture is not enough.
    for (const Case& c : cases) {
        EXPECT_EQ(new_map::nameCanBeSent(c.name), c.sendable) << '"' << c.name << '"';
        EXPECT_EQ(new_map::canCreate(c.name, "Grass"), c.sendable) << '"' << c.name << '"';
    }
    EXPECT_FALSE(new_map::canCreate("New Map", ""));
    // The name is used twice, for the folder and for the file in it, and its outer spaces are kept
    // in both places. That has to match the name that is sent, or the sheet would look for an
    // existing map under another path.
    EXPECT_EQ(new_map::target("/maps", " A "), std::filesystem::path("/maps/ A / A .qormap"));

    qor_app::TerrainTextureItem grass;
    grass.name = "GrassLight";
    grass.terrainClass = "GRASS";
    EXPECT_EQ(new_map::textureTitle(grass), "GrassLight  (GRASS)");
    grass.restrictConstruction = true;
    EXPECT_EQ(new_map::textureTitle(grass), "GrassLight  (GRASS, no building)");
}

TEST(MapPropertiesValues, SourceTextsButtonTitlesAndTerms) {
    struct Source {
        const char* value;
        const char* text;
        bool missing;
    };
    // Only the missing source sets the flag. An empty source, as a model without a map has it,
    // reads the same as file, so the sheet needs no separate text for that state.
    const Source sources[] = {
        {"map.str", "from this map's strings", false},
        {"game", "from the game's string table", false},
        {"missing", "the label has no string: the game shows MISSING", true},
        {"file", "the file name: no mapName", false},
        {"", "the file name: no mapName", false},
    };
    for (const Source& s : sources) {
        map_properties::SourceText text = map_properties::sourceText(s.value);
        EXPECT_EQ(text.text, s.text) << s.value;
        EXPECT_EQ(text.missing, s.missing) << s.value;
    }

    // Labels are matched without regard to case: map:test finds MAP:TEST and the button offers
    // Change. The whole label has to match, so MAP:TEST2 is a new string although it begins with
    // an existing label, and an empty label finds nothing.
    std::vector<qor_app::MapStringItem> strings = {{"MAP:TEST", "Test", false, ""}};
    EXPECT_EQ(map_properties::stringButtonTitle("map:test", strings), "Change");
    EXPECT_EQ(map_properties::stringButtonTitle("MAP:TEST2", strings), "Add");
    EXPECT_EQ(map_properties::stringButtonTitle("", strings), "Add");

    EXPECT_EQ(map_properties::worldInfoLine({"mapName", "string", "MAP:Hills"}),
              "mapName = MAP:Hills  (string)");
    EXPECT_EQ(map_properties::addNameTitle("MAP:Test"), "Add MAP:Test to the map's strings\u2026");

    // The first argument is what the field holds and the second is the stored name. Setting needs
    // a field that is not empty and differs from the stored name, character for character. Unlike
    // the string labels above, a change of case or one trailing blank counts as a difference worth
    // sending.
    EXPECT_TRUE(map_properties::canSetName("MAP:A", ""));
    EXPECT_FALSE(map_properties::canSetName("", "MAP:A"));
    EXPECT_FALSE(map_properties::canSetName("MAP:A", "MAP:A"));
    EXPECT_TRUE(map_properties::canSetName("MAP:A ", "MAP:A")) << "compared untrimmed";
    EXPECT_TRUE(map_properties::canSetName("map:a", "MAP:A")) << "compared with case";

    // The map has one known key, so each lookup can be tried with a hit and a miss. On a miss the
    // title falls back to the key itself and the help to an empty text, and the sheet still has
    // something to show beside its field.
    std::map<std::string, qor_app::EditorTerm> terms = {
        {"map_name", {"map", "map_name", "Map name", "Help"}}};
    EXPECT_EQ(map_properties::termTitle(terms, "map_name"), "Map name");
    EXPECT_EQ(map_properties::termHelp(terms, "map_name"), "Help");
    EXPECT_EQ(map_properties::termTitle(terms, "list_name"), "list_name");
    EXPECT_EQ(map_properties::termHelp(terms, "list_name"), "");
}

// ---- The sheets on the real core ---------------------------------------

AppOnCore& sheetApp() {
    AppOnCore& app = AppOnCore::get(qor_app_test::writeMapScreenGame);
    // The wait runs once for the whole process, on the first call, and its result is kept. It asks
    // for a default texture as well as the ready state, since the New Map tests expect Create to
    // be enabled from the start. Two maps or more must be listed before the tests look one up by
    // name.
    static bool opened = waitUntil([&app] {
        const EditorModel& model = app.model();
        return model.status().state == "ready" && model.maps().size() >= 2 &&
               !model.terrainTextures().empty() && !model.newMapDefaults().texture.empty();
    });
    // This runs on every call, so if the game did not open, each test that needs it reports the
    // reason and not just the first one.
    if (!opened) {
        ADD_FAILURE() << "the fixture game did not open: " << app.model().status().message << ", "
                      << app.model().terrainTextures().size() << " textures, default texture \""
                      << app.model().newMapDefaults().texture << '"';
    }
    return app;
}

// Looks up a descendant of root by object name and type; a widget with the right name but another
// type counts as missing. A miss is recorded as a failure and null is returned without ending the
// test, so a caller that must stop there has to assert on the result itself.
template <typename T>
T* control(QWidget* root, const QString& id) {
    T* found = root == nullptr ? nullptr : root->findChild<T*>(id);
    EXPECT_NE(found, nullptr) << id.toStdString();
    return found;
}

// Replaces the content by keyboard events and not by setText, so the field goes through the same
// signals as under a user's hands, including textEdited, which setText does not emit. The old text
// is selected and deleted first, so the field is empty for a moment before the new text arrives.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    synthetic::key(field, Qt::Key_Backspace);
    synthetic::type(field, text);
    synthetic::flush();
}

// Steps a pop-up with the arrow keys until it shows `text`, as the keyboard does.
bool pick(QComboBox* box, const QString& text) {
    box->setFocus();
    synthetic::flush();
    // The text has to match an entry exactly, with case. An absent text ends here with false,
    // before any key is sent.
    int wanted = box->findText(text);
    if (wanted < 0) {
        return false;
    }
    // The loop is bounded so that a box that ignores the keys makes the function return false and
    // not hang. Starting with nothing chosen, index -1, the last of three entries takes three
    // steps down, and count() + 1 leaves one to spare. If the wanted entry is already current, no
    // key is sent at all.
    for (int step = 0; step < box->count() + 1 && box->currentIndex() != wanted; ++step) {
        synthetic::key(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        synthetic::flush();
    }
    return box->currentIndex() == wanted;
}

std::vector<std::string> linesOf(const std::vector<std::string>& lines, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match at the start only, which makes this a
        // prefix test. The tab belongs to the prefix, so asking for map.new does not pick up a
        // longer command that begins with the same letters.
        if (line.rfind(word + "\t", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// ---- The sheets on a model without a game -------------------------------

TEST(SheetsWithoutData, NewMapStartsFromTheBuiltInDefaultsAndWaitsForATexture) {
    EditorModel model;
    // The unavailable texture stands between two available ones. If it were merely skipped in the
    // count and not in the positions, entry 1 would be Hidden and the check on its title below
    // would fail.
    std::vector<qor_app::TerrainTextureItem> textures(3);
    textures[0] = {.name = "Grass", .terrainClass = "GRASS", .available = true};
    textures[1] = {.name = "Hidden", .terrainClass = "ROCK", .available = false};
    textures[2] = {.name = "Sand", .terrainClass = "SAND", .restrictConstruction = true, .available = true};
    model.setTerrainTextures(textures);
    NewMapSheet sheet(model);
    EXPECT_EQ(control<QLineEdit>(&sheet, "newMap.width")->text(), "100");
    EXPECT_EQ(control<QLineEdit>(&sheet, "newMap.height")->text(), "100");
    EXPECT_EQ(control<QLineEdit>(&sheet, "newMap.border")->text(), "30");
    EXPECT_EQ(control<QLineEdit>(&sheet, "newMap.baseHeight")->text(), "10");
    EXPECT_EQ(control<QComboBox>(&sheet, "newMap.startPositions")->currentText(), "2");
    auto* texture = control<QComboBox>(&sheet, "newMap.texture");
    ASSERT_EQ(texture->count(), 2) << "only the available textures";
    EXPECT_EQ(texture->itemText(1), "Sand  (SAND, no building)");
    EXPECT_EQ(texture->currentIndex(), -1) << "no texture chosen";
    auto* create = control<QPushButton>(&sheet, "newMap.create");
    EXPECT_FALSE(create->isEnabled());
    // Setting the index from code does not emit activated, the signal a combo box sends for a
    // choice by the user. It is therefore emitted by hand, as this sheet is not shown and takes no
    // input.
    texture->setCurrentIndex(0);
    emit texture->activated(0);
    EXPECT_TRUE(create->isEnabled());
}

TEST(SheetsWithoutData, MapPropertiesOfNoMapShowTheFileNameSourceAndNothingToRemove) {
    EditorModel model;
    MapPropertiesSheet sheet(model);
    EXPECT_TRUE(control<QLineEdit>(&sheet, "properties.mapName")->text().isEmpty());
    EXPECT_TRUE(control<QLabel>(&sheet, "properties.listName")->text().isEmpty());
    EXPECT_EQ(control<QLabel>(&sheet, "properties.listNameSource")->text(), "(the file name: no mapName)");
    EXPECT_FALSE(control<QPushButton>(&sheet, "properties.removeName")->isEnabled());
    // The empty field falls under the rule for an empty name, so there is nothing to set. Remove
    // is disabled for its own reason: no name is stored.
    EXPECT_FALSE(control<QPushButton>(&sheet, "properties.setName")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&sheet, "properties.stringSet")->isEnabled());
    // The sheet is not shown in this test, so isVisible would be false for every control and prove
    // nothing. isHidden tells whether this button itself was hidden.
    EXPECT_TRUE(control<QPushButton>(&sheet, "properties.addNameString")->isHidden());
    EXPECT_EQ(control<QLabel>(&sheet, "properties.stringCount")->text(), "map_str: 0")
        << "the term itself without a row";
}

class SheetsOnCore : public ::testing::Test {
protected:
    void SetUp() override {
        // The app and its core are shared by all tests of this fixture, so refusals and recorded
        // lines left by an earlier test are cleared before the window is built. The window is new
        // for each test, and it is activated at the end because the synthetic keys and clicks
        // depend on focus.
        core = &sheetApp();
        core->refuse({});
        core->clearSent();
        window = std::make_unique<qor_app::ContentView>(core->model());
        qor_app::installMapBrowser(core->model(), *window);
        new qor_app::MapCommands(core->model(), *window);
        ASSERT_TRUE(synthetic::activate(window.get()));
    }

    void TearDown() override {
        core->refuse({});
        // A test may end early with its sheet still open. Both flags are turned off in the shared
        // model, so that the next test does not begin with a sheet requested. The short wait lets
        // the closing run while the window is still there; the window goes with the fixture, after
        // this function.
        core->model().setNewMapSheetShown(false);
        core->model().setMapPropertiesShown(false);
        synthetic::wait(100);
    }

    EditorModel& model() { return core->model(); }

    // Held by QPointer: a closed sheet deletes itself.
    template <typename Sheet>
    QPointer<Sheet> shownSheet() {
        Sheet* sheet = nullptr;
        // The sheet is looked up again on each round, because it may not exist yet when the menu
        // item has just been triggered. Visibility is part of the condition, since a sheet that is
        // closing can still be a child of the window for a while.
        waitUntil([&] {
            sheet = window->findChild<Sheet*>();
            return sheet != nullptr && sheet->isVisible();
        });
        if (sheet != nullptr) {
            synthetic::activate(sheet);
        }
        return sheet;
    }

    // Through the menu item, as the user chooses it.
    bool choose(const char* item) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(item));
        // Triggering a disabled action does nothing and reports nothing. Checking first turns that
        // into a failure here, at the menu item, and not later as a sheet that did not appear.
        if (action == nullptr || !action->isEnabled()) {
            ADD_FAILURE() << "no menu item " << item;
            return false;
        }
        action->trigger();
        return true;
    }

    // Presses a help mark as an assistive tool does and answers the text its
    // popover shows, then presses it again to close the popover.
    QString popoverText(const QString& mark) {
        QString shown;
        QAccessibleInterface* button = qor_app::accessibility::find(mark);
        if (button == nullptr || !qor_app::accessibility::press(button)) {
            ADD_FAILURE() << "no help mark " << mark.toStdString();
            return shown;
        }
        const QString id = mark + QStringLiteral(".text");
        // The popover is recognised by the identifier of the mark with .text added, and it counts
        // as open once the accessibility lookup finds that element. When it does not appear, the
        // empty string is returned after the failure has been recorded.
        if (!waitUntil([&] { return qor_app::accessibility::find(id) != nullptr; }, 5000)) {
            ADD_FAILURE() << "no popover " << id.toStdString();
            return shown;
        }
        shown = qor_app::accessibility::text(qor_app::accessibility::find(id));
        // Both elements are looked up afresh and not kept from before the wait, during which the
        // accessible objects may have changed. Waiting until the text is gone makes sure that the
        // next mark starts with no popover open.
        qor_app::accessibility::press(qor_app::accessibility::find(mark));
        EXPECT_TRUE(waitUntil([&] { return qor_app::accessibility::find(id) == nullptr; }, 5000))
            << id.toStdString() << " stays open";
        return shown;
    }

    QPointer<NewMapSheet> openNewMap() {
        // The sheet opens only while the core is ready for a command: after a
        // map was made, that waits for its jobs (slow under the sanitizers).
        waitUntil([&] { return model().status().state == "ready"; }, 60000);
        choose("menu.newMap");
        return shownSheet<NewMapSheet>();
    }

    bool openMap(const std::string& name) {
        for (const qor_app::MapListItem& map : model().maps()) {
            if (map.name == name) {
                // Copied: the list may be read again while the map opens.
                const std::string path = map.path;
                model().openMap(path);
                // A ready state alone could still be that of the map open before, so the applied
                // path must be the one asked for. The properties are waited for as well, as the
                // tests read the name and the world info straight after this returns. A name that
                // is not in the list gives false at once, without a wait.
                return waitUntil([&] {
                    return model().mapState() == "ready" && model().appliedMapPath() == path &&
                           model().mapProperties().revision >= 0 &&
                           !model().mapProperties().worldInfo.empty();
                });
            }
        }
        return false;
    }

    template <typename Sheet>
    bool closed(const QPointer<Sheet>& sheet) {
        // Either outcome counts, because hiding and deletion are separate moments: the pointer
        // becomes null only when the sheet object is really gone.
        return waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); });
    }

    // Not owned: it points to the app that the tests share. The window below belongs to one test
    // and refers to the model of that app, so it has to go first, which it does as the app stays.
    AppOnCore* core = nullptr;
    std::unique_ptr<qor_app::ContentView> window;
};

TEST_F(SheetsOnCore, NewMapStartsFromTheDefaultsAndHasEveryIdentifierAndHelp) {
    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    // The expected values are read from the model and not written out here, so the test holds for
    // whatever defaults the core publishes. The name and the form of the base height are the
    // exceptions.
    const NewMapDefaults& defaults = model().newMapDefaults();
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.name")->text(), "New Map");
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.width")->text(), QString::number(defaults.width));
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.height")->text(), QString::number(defaults.height));
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.border")->text(), QString::number(defaults.border));
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.baseHeight")->text(), "10") << "not 10.0";
    auto* texture = control<QComboBox>(sheet, "newMap.texture");
    // The two blanks and the bracket are part of the comparison. Without them a default of Grass
    // would also accept an entry titled GrassLight.
    EXPECT_TRUE(texture->currentText().startsWith(QString::fromStdString(defaults.texture) + "  ("))
        << texture->currentText().toStdString();
    EXPECT_EQ(control<QComboBox>(sheet, "newMap.startPositions")->currentText(),
              QString::number(defaults.startPositions));

    // Presence is all that is asked here, because the conflict and error labels are hidden until
    // there is something to say.
    for (const char* id :
         {"newMap.sizes", "newMap.conflict", "newMap.error", "newMap.cancel", "newMap.create"}) {
        EXPECT_NE(sheet->findChild<QWidget*>(QString::fromLatin1(id)), nullptr) << id;
    }
    for (const char* id : {"newMap.help.size", "newMap.help.border", "newMap.help.baseHeight",
                           "newMap.help.texture", "newMap.help.startPositions", "newMap.help.defaultWater",
                           "newMap.help.sides", "newMap.help.lighting"}) {
        auto* mark = control<qor_app::HelpMark>(sheet, QString::fromLatin1(id));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible()) << id;
        EXPECT_FALSE(mark->help().isEmpty()) << id << ": the core has a help row for it";
    }
    // The popover of a mark shows the help of its term, whole.
    const std::pair<const char*, const char*> popovers[] = {{"newMap.help.size", "size"},
                                                            {"newMap.help.startPositions", "start_positions"},
                                                            {"newMap.help.defaultWater", "default_water"},
                                                            {"newMap.help.sides", "sides"}};
    // The key is looked up with at(), so a term that the core does not publish ends the test with
    // an exception and cannot pass as two empty texts.
    for (const auto& [id, key] : popovers) {
        EXPECT_EQ(popoverText(QString::fromLatin1(id)).toStdString(), model().editorTerms().at(key).help)
            << id;
    }

    // The Sizes menu offers the presets under the largest side, and sets both fields.
    auto* sizes = control<QToolButton>(sheet, "newMap.sizes");
    // The menu is not opened on the screen, so the signal that precedes opening is emitted by
    // hand. The entries are read after it, when the sheet has had its chance to fill the menu for
    // the border typed.
    emit sizes->menu()->aboutToShow();
    QList<QAction*> entries = sizes->menu()->actions();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.last()->text().endsWith(" (the largest)"));
    entries.first()->trigger();
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.width")->text(),
              control<QLineEdit>(sheet, "newMap.height")->text());

    synthetic::click(control<QPushButton>(sheet, "newMap.cancel"));
    EXPECT_TRUE(closed(sheet));
    EXPECT_FALSE(model().newMapSheetShown());
    EXPECT_FALSE(core->sent("map.new")) << "Cancel sends nothing";
}

TEST_F(SheetsOnCore, ANameThatIsNotOnePathComponentKeepsCreateDisabled) {
    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    auto* name = control<QLineEdit>(sheet, "newMap.name");
    auto* create = control<QPushButton>(sheet, "newMap.create");
    EXPECT_TRUE(create->isEnabled());
    typeInto(name, "up/../out");
    EXPECT_FALSE(create->isEnabled());
    for (const QString& bad :
         {QString(), QStringLiteral("   "), QStringLiteral(".hidden"), QStringLiteral("C:Hills"),
          QStringLiteral("a\\b"), QStringLiteral("tab\there")}) {
        // setText takes the other way into the field, without keyboard events, so the button has
        // to follow the content however it got there. It also puts a tab character into the name,
        // which pressing the Tab key would not do, as that moves the focus.
        name->setText(bad);
        EXPECT_FALSE(create->isEnabled()) << bad.toStdString();
    }
    core->clearSent();
    // The field still holds the last bad name. That nothing is sent can only be judged after
    // giving it time to happen, hence the wait before the check.
    synthetic::key(name, Qt::Key_Return);
    synthetic::wait(200);
    EXPECT_FALSE(core->sent("map.new")) << "Return does not press a disabled Create";
    EXPECT_TRUE(sheet->isVisible());
    typeInto(name, " Fine name ");
    EXPECT_TRUE(create->isEnabled());
}

// The sheet keeps its size and its buttons their place whatever the name and
// the core's answer: the path has room for the lines a long name takes (a
// longer one is cut in the middle, whole in its tooltip), the core's refusal
// has its room kept under the fields, and a name Create cannot take greys it
// and says why in the core's words on the line kept under the field.
TEST_F(SheetsOnCore, CreateKeepsItsPlaceAsANameIsTypedAndSaysWhyItIsGrey) {
    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    auto* name = control<QLineEdit>(sheet, "newMap.name");
    auto* create = control<QPushButton>(sheet, "newMap.create");
    auto* cancel = control<QPushButton>(sheet, "newMap.cancel");
    ASSERT_TRUE(name && create && cancel);
    // The label is found by the fixed start of its text, because the rest follows the name being
    // typed. Null is returned when no label begins that way.
    auto savedIn = [&] {
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text().startsWith("Saved in the game's Maps folder: ")) {
                return label;
            }
        }
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_NE(savedIn(), nullptr);
    synthetic::flush();
    // The reference values are taken after a flush, when the first layout has settled. Positions
    // are measured inside the sheet, so a move of the sheet on the screen does not count as a
    // moved button.
    const QSize sheetSize = sheet->size();
    const QPoint place = create->mapTo(sheet, QPoint(0, 0));
    const QPoint cancelPlace = cancel->mapTo(sheet, QPoint(0, 0));
    const int createWidth = create->width();
    auto buttonsStill = [&] {
        return sheet->size() == sheetSize && create->mapTo(sheet, QPoint(0, 0)) == place &&
               cancel->mapTo(sheet, QPoint(0, 0)) == cancelPlace;
    };
    auto whereTheyAre = [&] {
        return "sheet " + std::to_string(sheet->width()) + "x" + std::to_string(sheet->height()) +
               ", Create at " + std::to_string(create->mapTo(sheet, QPoint(0, 0)).y()) + " (was " +
               std::to_string(place.y()) + ")";
    };

    // Typed key by key, as the user does, every length from 1 to 120 judged:
    // a name with blanks the path wraps at, and one without.
    for (const QString& longName : qor_test::longMapNames()) {
        SCOPED_TRACE(longName.toStdString());
        ASSERT_EQ(longName.size(), 120);
        name->setFocus();
        name->selectAll();
        synthetic::key(name, Qt::Key_Backspace);
        synthetic::flush();
        EXPECT_TRUE(buttonsStill()) << "with no name: " << whereTheyAre();
        // The first length at which they moved, and at which the path was cut.
        std::string moved, cut;
        for (qsizetype typed = 1; typed <= longName.size(); ++typed) {
            synthetic::type(name, longName.mid(typed - 1, 1));
            synthetic::flush();
            // Only the first length at which something moves is noted, and the loop goes on to the
            // end. A failure then names the one length where the trouble starts, and not every
            // length after it up to 120.
            if (moved.empty() && !buttonsStill()) {
                moved = std::to_string(typed) + " characters: " + whereTheyAre();
            }
            QLabel* path = savedIn();
            // The label keeps its full text in text() and what it really draws in the shownText
            // property. The two differ exactly when the path has been shortened to fit.
            if (cut.empty() && path->property("shownText").toString() != path->text()) {
                cut = std::to_string(typed) + " characters: \"" +
                      path->property("shownText").toString().toStdString() + '"';
            }
        }
        EXPECT_EQ(moved, "") << "a name of that length moved them";
        EXPECT_EQ(cut, "") << "the path of a name of that length is cut";
        ASSERT_EQ(name->text(), longName);
        synthetic::wait(100);
        EXPECT_TRUE(buttonsStill()) << whereTheyAre();
        EXPECT_TRUE(create->isEnabled());
        EXPECT_TRUE(qor_app_test::drawn::shownWhole(savedIn()));
    }

    // A name longer than the room: the path is cut in the middle where it is
    // drawn, and is whole in its tooltip and for assistive tools.
    const QString longer = qor_test::longMapWords() + QLatin1Char(' ') + qor_test::longMapWords();
    name->setText(longer);
    synthetic::wait(100);
    EXPECT_TRUE(buttonsStill()) << whereTheyAre();
    QLabel* path = savedIn();
    const QString whole = QStringLiteral("Saved in the game's Maps folder: ") +
                          QString::fromStdString(sheet->target().string());
    EXPECT_EQ(path->text(), whole);
    EXPECT_EQ(path->toolTip(), whole);
    EXPECT_EQ(path->accessibleName(), whole);
    const QString drawnPath = path->property("shownText").toString();
    EXPECT_NE(drawnPath, whole) << "a path longer than its room drawn whole";
    EXPECT_TRUE(drawnPath.contains(QChar(0x2026))) << drawnPath.toStdString();
    // The fixed words take 33 characters, so the first 40 reach 7 characters into the path itself.
    // Together with the last 10 characters of the name and the extension, this shows that the cut
    // lies in the middle and both ends stay readable.
    EXPECT_TRUE(drawnPath.startsWith(whole.left(40))) << drawnPath.toStdString();
    EXPECT_TRUE(drawnPath.endsWith(longer.right(10) + QStringLiteral(".qormap"))) << drawnPath.toStdString();

    // A name taken in the Maps folder: the question wraps, and the button
    // reads Replace in the same place.
    const std::string taken = "Taken By A Campaign Over The Northern Mountains, Their Passes And Rivers";
    const std::filesystem::path takenFile = model().userMapsFolder() / taken / (taken + ".qormap");
    // The file is put in place before the name is typed, so that it is there when the sheet looks.
    // Its content does not matter: a file at the target path is enough for the name to count as
    // taken.
    std::filesystem::create_directories(takenFile.parent_path());
    { std::ofstream(takenFile, std::ios::binary) << "not a map"; }
    typeInto(name, QString::fromStdString(taken));
    auto* conflict = control<QLabel>(sheet, "newMap.conflict");
    EXPECT_TRUE(conflict->isVisible());
    EXPECT_EQ(create->text(), "Replace");
    // Only the width of the sheet and the horizontal place of the button are compared here, not
    // the full check used elsewhere. The height is left free for the lines of the wrapped
    // question.
    EXPECT_EQ(sheet->width(), sheetSize.width()) << "the sheet widened for the question";
    EXPECT_EQ(create->mapTo(sheet, QPoint(0, 0)).x(), place.x()) << "Replace is not where Create was";
    EXPECT_EQ(create->width(), createWidth);
    EXPECT_TRUE(qor_app_test::drawn::textWhole(conflict)) << "the question is cut";
    std::filesystem::remove_all(takenFile.parent_path());

    // The core's refusal under the fields comes and goes as they are typed,
    // in the room kept for it: the buttons stay where they are.
    auto* error = control<QLabel>(sheet, "newMap.error");
    auto* width = control<QLineEdit>(sheet, "newMap.width");
    // The new name comes first, so that the question about the taken one is gone before the layout
    // is judged again. The sheet itself does not object to a width of 5000: Create depends on the
    // name and the texture, and it is the core that refuses the number.
    typeInto(name, QStringLiteral("Refused Width"));
    typeInto(width, QStringLiteral("5000"));
    synthetic::wait(100);
    EXPECT_TRUE(buttonsStill()) << whereTheyAre();
    synthetic::click(create);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    synthetic::wait(100);
    EXPECT_TRUE(buttonsStill()) << "the refusal moved them: " << whereTheyAre();
    EXPECT_EQ(error->property("shownText").toString(), error->text()) << "the refusal is cut";
    EXPECT_EQ(error->toolTip(), error->text());
    EXPECT_TRUE(qor_app_test::drawn::shownWhole(error));
    typeInto(width, QStringLiteral("100"));
    synthetic::wait(100);
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(buttonsStill()) << "the refusal's going moved them: " << whereTheyAre();

    auto* problem = control<QLabel>(sheet, "newMap.nameProblem");
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->isVisible()) << "the line keeps its place while it says nothing";
    EXPECT_TRUE(problem->text().isEmpty());
    // The height is taken while the line is empty. Each reason below has to fit into exactly this
    // height, otherwise the buttons under it would move when the text appears.
    const int lineHeight = problem->height();
    EXPECT_GT(lineHeight, 0);

    struct Case {
        QString name;
        std::string why;
    };
    const Case cases[] = {
        {QStringLiteral("up/../out"), "A map name cannot have / \\ or : in it"},
        {QStringLiteral("C:Hills"), "A map name cannot have / \\ or : in it"},
        {QStringLiteral(".hidden"), "A map name cannot begin with a dot"},
        {QStringLiteral("tab\there"),
         "A map name cannot have a tab, a line break or another control character in it"},
        {QStringLiteral("   "), "Type a name for the map"},
        {QString(), "Type a name for the map"},
    };
    // The names follow each other directly, without a good one in between, so the line has to
    // replace one reason by the next and not just appear once. An empty name and one of blanks ask
    // for a name, since neither holds a character to object to.
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.name.toStdString() + '"');
        name->setText(c.name);
        synthetic::flush();
        EXPECT_FALSE(create->isEnabled());
        EXPECT_EQ(problem->text().toStdString(), c.why);
        EXPECT_EQ(problem->toolTip().toStdString(), c.why);
        EXPECT_EQ(problem->property("shownText").toString(), problem->text()) << "the reason is cut";
        EXPECT_TRUE(qor_app_test::drawn::shownWhole(problem));
        EXPECT_EQ(problem->height(), lineHeight) << "the line grew";
        EXPECT_EQ(problem->palette().color(QPalette::WindowText), qor_app::sheet_look::errorRed());
        EXPECT_TRUE(buttonsStill()) << whereTheyAre();
    }
    typeInto(name, QStringLiteral("Hills"));
    EXPECT_TRUE(create->isEnabled());
    EXPECT_TRUE(problem->text().isEmpty()) << "the reason outlived the name";
    EXPECT_TRUE(buttonsStill()) << whereTheyAre();
}

TEST_F(SheetsOnCore, NewMapCreatesAndOpensTheMapThenOffersReplaceOnTheSameName) {
    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    const QString name = QStringLiteral("Sheet Hills");
    const std::filesystem::path file = model().userMapsFolder() / "Sheet Hills" / "Sheet Hills.qormap";
    std::error_code ignored;
    // A folder left by an earlier run would make the name count as taken, and the button would
    // read Replace from the start. The overload with an error code is used so that a failed
    // removal does not throw.
    std::filesystem::remove_all(file.parent_path(), ignored);

    typeInto(control<QLineEdit>(sheet, "newMap.name"), name);
    // The blanks here and the decimal comma in the base height below are deliberate: the line sent
    // must carry 40 and 12.5, so the cleaning is checked on its way through the widgets too.
    typeInto(control<QLineEdit>(sheet, "newMap.width"), " 40 ");
    typeInto(control<QLineEdit>(sheet, "newMap.height"), "30");
    typeInto(control<QLineEdit>(sheet, "newMap.border"), "10");
    typeInto(control<QLineEdit>(sheet, "newMap.baseHeight"), "12,5");
    auto* textures = control<QComboBox>(sheet, "newMap.texture");
    ASSERT_GE(textures->count(), 2);
    ASSERT_TRUE(pick(textures, textures->itemText(1)));
    // The title of an entry has the terrain class added, while the command needs the bare name.
    // The name is kept as the data of the entry, and that is what the line sent is compared with.
    std::string texture = textures->itemData(1).toString().toStdString();
    ASSERT_TRUE(pick(control<QComboBox>(sheet, "newMap.startPositions"), "4"));
    EXPECT_FALSE(control<QLabel>(sheet, "newMap.conflict")->isVisible());
    EXPECT_EQ(control<QPushButton>(sheet, "newMap.create")->text(), "Create");

    core->clearSent();
    synthetic::click(control<QPushButton>(sheet, "newMap.create"));
    // The state may be ready for another map already open, so the saved path is what ties the wait
    // to the map just made. The limit is a minute because making a map runs jobs in the core.
    ASSERT_TRUE(waitUntil(
        [&] { return model().mapState() == "ready" && model().mapEdit().savedPath == file.string(); }, 60000))
        << model().mapEditor().note;
    // The whole line is compared, so the order of the fields is fixed as name, width, height,
    // border, base height, texture and start positions. There is no replace word at the end, as
    // the name was free.
    EXPECT_EQ(linesOf(core->sentLines(), "map.new"),
              (std::vector<std::string>{"map.new\tSheet Hills\t40\t30\t10\t12.5\t" + texture + "\t4"}));
    EXPECT_TRUE(closed(sheet)) << "the sheet closes once the map made is open";
    EXPECT_FALSE(model().newMapSheetShown());
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::is_regular_file(file); }));
    EXPECT_EQ(model().mapScene().width, 60) << "40 cells and a border of 10 on each side";

    // The same name again: the sheet warns and replaces.
    sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    typeInto(control<QLineEdit>(sheet, "newMap.name"), name);
    auto* conflict = control<QLabel>(sheet, "newMap.conflict");
    EXPECT_TRUE(conflict->isVisible());
    EXPECT_EQ(conflict->text(), name + " already exists in the Maps folder. Replace it?");
    auto* replace = control<QPushButton>(sheet, "newMap.create");
    EXPECT_EQ(replace->text(), "Replace");
    // The path and the ready state are already right before the second click, since the same map
    // is open. The key of the scene is remembered because its change is the sign that the map has
    // really been replaced.
    std::string sceneBefore = model().mapScene().key;
    core->clearSent();
    synthetic::click(replace);
    ASSERT_TRUE(waitUntil(
        [&] { return model().mapScene().key != sceneBefore && model().mapState() == "ready"; }, 60000))
        << model().mapEditor().note;
    std::vector<std::string> sent = linesOf(core->sentLines(), "map.new");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].ends_with("\treplace")) << sent[0];
    EXPECT_TRUE(closed(sheet)) << "replacing the open map closes the sheet too";
    EXPECT_EQ(model().mapEdit().savedPath, file.string());
}

// A busy app takes a sheet's closing and the next New Map in one turn of its
// loop: the closed sheet is not deleted yet when the choice comes, and the
// choice must still bring a sheet, now and on every later choice.
TEST_F(SheetsOnCore, NewMapChosenInTheTurnTheLastSheetClosesShowsANewSheet) {
    QPointer<NewMapSheet> first = openNewMap();
    ASSERT_NE(first, nullptr);
    // Both actions run inside one queued call, so the event loop gets no turn between them and
    // cannot delete the closed sheet. The button's own click() is used because it acts at once.
    // The call captures the local variables by reference, so it has to run while this function is
    // still waiting in the flush below.
    QMetaObject::invokeMethod(
        window.get(),
        [&] {
            control<QPushButton>(first, "newMap.cancel")->click();
            choose("menu.newMap");
        },
        Qt::QueuedConnection);
    synthetic::flush();
    QPointer<NewMapSheet> second = shownSheet<NewMapSheet>();
    ASSERT_NE(second, nullptr) << "the choice made while the last sheet closed is lost";
    EXPECT_TRUE(model().newMapSheetShown());

    synthetic::click(control<QPushButton>(second, "newMap.cancel"));
    EXPECT_TRUE(closed(second));
    EXPECT_FALSE(model().newMapSheetShown());
    // A third opening follows an ordinary close. It would fail if the quick close and reopen above
    // had left the window holding on to a sheet that is gone.
    EXPECT_NE(openNewMap(), nullptr) << "New Map still works afterwards";
}

TEST_F(SheetsOnCore, ARefusedCreateShowsTheCoresNoteAndKeepsTheSheetOpen) {
    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    auto* error = control<QLabel>(sheet, "newMap.error");
    EXPECT_FALSE(error->isVisible()) << "nothing sent yet";
    typeInto(control<QLineEdit>(sheet, "newMap.name"), "Too Wide");
    typeInto(control<QLineEdit>(sheet, "newMap.width"), "5000");
    synthetic::click(control<QPushButton>(sheet, "newMap.create"));
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    // The sheet shows the note of the core word for word and adds nothing of its own, so the
    // reason is written in one place.
    EXPECT_EQ(error->text().toStdString(), model().mapEditor().note);
    EXPECT_EQ(model().mapEditor().noteKind, "error");
    EXPECT_TRUE(error->text().contains("at most")) << error->text().toStdString();
    EXPECT_EQ(error->palette().color(QPalette::WindowText), qor_app::sheet_look::errorRed());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(control<QLineEdit>(sheet, "newMap.width")->text(), "5000") << "the fields keep what was typed";
    // A refused Create must leave the disk alone, down to the empty folder that would otherwise
    // make the name look taken on the next try.
    EXPECT_FALSE(std::filesystem::exists(model().userMapsFolder() / "Too Wide"));
}

// The red line tells why the values sent were refused: a field changed from
// them takes it away, the fields back at those values bring it back, and the
// refusal of an earlier Create never stands for the next one.
TEST_F(SheetsOnCore, TheRefusalLineFollowsTheFields) {
    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    auto* error = control<QLabel>(sheet, "newMap.error");
    auto* border = control<QLineEdit>(sheet, "newMap.border");
    auto* width = control<QLineEdit>(sheet, "newMap.width");
    auto* starts = control<QComboBox>(sheet, "newMap.startPositions");
    auto* create = control<QPushButton>(sheet, "newMap.create");
    typeInto(control<QLineEdit>(sheet, "newMap.name"), "Wide Border");
    typeInto(width, "5000");
    synthetic::click(create);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    const QString tooWide = error->text();
    ASSERT_TRUE(tooWide.contains("at most")) << tooWide.toStdString();

    typeInto(width, "100");
    typeInto(border, "600");
    EXPECT_FALSE(error->isVisible()) << "the width refusal under a width that fits";
    synthetic::click(create);
    // This is judged right after the click, when the answer to the second Create may or may not
    // have come. A visible line is allowed, but not with the text of the first refusal. The wait
    // that follows then looks for the new answer.
    EXPECT_FALSE(error->isVisible() && error->text() == tooWide)
        << "the width refusal stands for the Create of a width that fits";
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    const QString refusal = error->text();
    EXPECT_TRUE(refusal.contains("with a border of 600")) << refusal.toStdString();

    struct Step {
        const char* label;
        QLineEdit* field;  // none: the start positions pop-up
        const char* text;
        bool shown;
    };
    // Each step starts from the fields as the one before left them, so the order matters: a step
    // that changes a value is followed by one that restores it. A border of 700 hides the line
    // although it does not fit either, because no refusal has been received for it. The blanks
    // round 600 change nothing, since the values are compared as they are sent.
    const Step steps[] = {
        {"a border that fits", border, "30", false},
        {"the refused border again", border, "600", true},
        {"the same border with blanks round it, as sent", border, " 600 ", true},
        {"another border that does not fit", border, "700", false},
        {"the refused border once more", border, "600", true},
        {"another width", width, "90", false},
        {"the refused width again", width, "100", true},
        {"other start positions", nullptr, "4", false},
        {"the start positions sent", nullptr, "2", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        if (step.field != nullptr) {
            typeInto(step.field, QString::fromLatin1(step.text));
        } else {
            ASSERT_TRUE(pick(starts, QString::fromLatin1(step.text)));
        }
        synthetic::flush();
        EXPECT_EQ(error->isVisible(), step.shown) << error->text().toStdString();
        // When the line is hidden its text is not compared, as the label may keep any text while
        // it cannot be seen.
        if (step.shown) {
            EXPECT_EQ(error->text().toStdString(), refusal.toStdString());
        }
    }
    EXPECT_TRUE(sheet->isVisible());
}

// An edited map open and a store with no room: a Create the store refuses,
// as it is sent or in its work later, says why on the sheet, and goes on
// saying it while the sheet is open, also once there is room and the store
// shows the map the core kept again (then with the core's note that the map
// was not made).
TEST_F(SheetsOnCore, ACreateTheStoreRefusesSaysWhyOnTheSheetWhileItIsOpen) {
    const std::string store = qor_editor_db_path();
    struct Case {
        const char* label;
        bool refusedAsSent;  // else taken, and its work refused
    };
    const Case cases[] = {{"refused as it is sent", true}, {"taken, its work refused", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(openMap("Alpine Assault"));
        const std::string kept = model().appliedMapPath();
        // The map gets an edit that is not saved, so the core has something to keep when New Map
        // takes its place. Whether that edit survives is checked after the store has recovered.
        model().send(qor_app::editorCommand("map.world_info.set", {"mapName", "string", "MAP:Kept"}));
        ASSERT_TRUE(waitUntil([&] { return model().mapEdit().edited; }));
        QPointer<NewMapSheet> sheet = openNewMap();
        ASSERT_NE(sheet, nullptr);
        auto* error = control<QLabel>(sheet, "newMap.error");
        const std::string name = std::string("Refused ") + (c.refusedAsSent ? "Sent" : "Work");
        typeInto(control<QLineEdit>(sheet, "newMap.name"), QString::fromStdString(name));
        // The failure is armed only now, with the map open, the edit taken and the sheet filled
        // in, so that none of those steps runs into it. In the second case the hook arms it once
        // map.new has been taken, so the command is accepted and its later work fails. The hook
        // copies the path because it runs after this block.
        if (c.refusedAsSent) {
            qor_test::failEveryStoreWrite(store);
        } else {
            core->afterTaken("map.new", [store] { qor_test::failMapRowWrites(store); });
        }
        synthetic::click(control<QPushButton>(sheet, "newMap.create"));
        const std::string why = "error: cannot write the store " + store + ": the disk is full";
        EXPECT_TRUE(waitUntil([&] { return error->isVisible() && error->text().toStdString() == why; }))
            << '"' << error->text().toStdString() << '"';
        EXPECT_EQ(error->toolTip().toStdString(), why);
        EXPECT_EQ(error->palette().color(QPalette::WindowText), qor_app::sheet_look::errorRed());

        // The hook is removed before the store is healed. In the other order it could still break
        // the store again after the repair.
        core->afterTaken({}, {});
        qor_test::healStoreWrites(store);
        // All of these must hold together: the store reports no failure, no map is waiting as
        // kept, and the earlier map is open again with its edit. Only then is it meaningful to ask
        // whether the sheet still shows the reason.
        ASSERT_TRUE(waitUntil([&] {
            return model().storeFailure().empty() && model().keptMapPath().empty() &&
                   model().mapState() == "ready" && model().appliedMapPath() == kept && model().mapEdit().edited;
        })) << model().mapState() << " " << model().appliedMapPath();
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(error->isVisible()) << "the reason went with the store's word";
        if (c.refusedAsSent) {
            EXPECT_EQ(error->text().toStdString(), why);
        } else {
            // The map shown again says what became of the Create, and why.
            const std::string target = (model().userMapsFolder() / name / (name + ".qormap")).string();
            const std::string shown = error->text().toStdString();
            // The reason is repeated inside a longer sentence, so its leading error: and blank, 7
            // characters, are cut off before the comparison. The text has to begin with the path
            // that was not made and end by saying that the earlier map is back.
            EXPECT_EQ(shown.rfind(target + " was not made: " + why.substr(std::string("error: ").size()), 0),
                      0u)
                << shown;
            EXPECT_TRUE(shown.ends_with(" is back with its edits")) << shown;
        }
        EXPECT_FALSE(std::filesystem::exists(model().userMapsFolder() / name));
        // Closing the sheet here lets the next case open its own, with no refusal left on it.
        control<QPushButton>(sheet, "newMap.cancel")->click();
        EXPECT_TRUE(closed(sheet));
    }
}

// The store takes writes, the user Maps folder does not take the new map's
// file (a file stands where its folder would go): the map is made and open,
// so the sheet goes as for any Create that made a map, and the window says
// the map is not saved, why, and that Save As can keep it.
TEST_F(SheetsOnCore, ANewMapWhoseFileCannotBeWrittenClosesTheSheetAndSaysItIsNotSaved) {
    const std::string name = "Unwritable Hills";
    const std::filesystem::path blocker = model().userMapsFolder() / name;
    std::error_code ignored;
    std::filesystem::remove_all(blocker, ignored);
    // Opening a stream for writing does not create folders, so the Maps folder must exist before
    // the blocking file can be placed in it. Whatever stood at that path, file or folder, has been
    // removed just above.
    std::filesystem::create_directories(blocker.parent_path());
    std::ofstream(blocker) << "not a folder";
    const std::string target = (blocker / (name + ".qormap")).string();

    QPointer<NewMapSheet> sheet = openNewMap();
    ASSERT_NE(sheet, nullptr);
    typeInto(control<QLineEdit>(sheet, "newMap.name"), QString::fromStdString(name));
    core->clearSent();
    synthetic::click(control<QPushButton>(sheet, "newMap.create"));
    const std::string told = "error: New map " + name + " is open but not saved: ";
    ASSERT_TRUE(waitUntil(
        [&] {
            // The new map counts as applied under its target path although no file is there. The
            // note is compared by its start, as the cause that follows comes from the system and
            // can differ.
            return model().mapState() == "ready" && model().appliedMapPath() == target &&
                   model().mapEditor().note.rfind(told, 0) == 0;
        },
        60000))
        << model().mapState() << " " << model().appliedMapPath() << " " << model().mapEditor().note;
    EXPECT_TRUE(closed(sheet)) << "the map was made: no sheet stays as if Create had failed";
    EXPECT_FALSE(model().newMapSheetShown());
    // Exactly one line shows that the failed write did not make the sheet send the command again.
    // The map stays marked as edited and has no saved path, which is how the model says that it
    // exists in the editor alone.
    EXPECT_EQ(linesOf(core->sentLines(), "map.new").size(), 1u);
    EXPECT_TRUE(model().mapEdit().edited);
    EXPECT_EQ(model().mapEdit().savedPath, "");

    const std::string note = model().mapEditor().note;
    EXPECT_TRUE(note.ends_with(". Save As can keep it")) << note;
    // The bar under the map, as the window shows it, says it.
    QWidget* slot = window->findChild<qor_app::MapBrowser*>()->mapScreen()->placementBarSlot();
    // The fixture installs the map browser and the commands but no placement bar, so the bar is
    // put into its slot here. It has the slot as parent and is deleted with it.
    slot->layout()->addWidget(new qor_app::PlacementBar(model(), slot));
    auto* shown = window->findChild<QLabel*>(QStringLiteral("placement.note"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(waitUntil([&] { return shown->text().toStdString() == note && shown->isVisible(); }))
        << shown->text().toStdString();
    EXPECT_EQ(shown->property("noteKind").toString(), "error");
    std::filesystem::remove_all(blocker, ignored);
}

TEST_F(SheetsOnCore, MapPropertiesEditsTheNameAStringAndWorldInfoEachAsOneUndoStep) {
    ASSERT_TRUE(openMap("Alpine Assault"));
    choose("menu.mapProperties");
    QPointer<MapPropertiesSheet> sheet = shownSheet<MapPropertiesSheet>();
    ASSERT_NE(sheet, nullptr);
    for (const char* id : {"properties.help.map_name", "properties.help.list_name",
                           "properties.help.world_info", "properties.help.map_str"}) {
        auto* mark = control<qor_app::HelpMark>(sheet, QString::fromLatin1(id));
        ASSERT_NE(mark, nullptr);
        EXPECT_FALSE(mark->help().isEmpty()) << id;
    }
    QString mapNameHelp = popoverText(QStringLiteral("properties.help.map_name"));
    EXPECT_TRUE(mapNameHelp.contains("MapCache::addMap") && mapNameHelp.contains("label"))
        << mapNameHelp.toStdString();
    for (const char* id :
         {"properties.listName", "properties.listNameSource", "properties.addNameString",
          "properties.worldInfo", "properties.stringCount", "properties.stringLabel", "properties.stringText",
          "properties.stringSet", "properties.setName", "properties.removeName", "properties.done"}) {
        EXPECT_NE(sheet->findChild<QWidget*>(QString::fromLatin1(id)), nullptr) << id;
    }
    // A function and not a value, so that each comparison reads the current count. The count taken
    // before an action must be exactly one lower than afterwards, which catches an edit that is
    // split in two as well as one that is not recorded.
    auto undoCount = [&] { return model().mapEdit().undoCount; };
    auto* mapName = control<QLineEdit>(sheet, "properties.mapName");
    auto* setName = control<QPushButton>(sheet, "properties.setName");
    auto* listName = control<QLabel>(sheet, "properties.listName");
    auto* source = control<QLabel>(sheet, "properties.listNameSource");
    EXPECT_EQ(mapName->text().toStdString(), model().mapProperties().name.mapName);
    EXPECT_EQ(listName->text().toStdString(), model().mapProperties().name.listName);

    // The map name: Return in the field sends it once and leaves the sheet open.
    int before = undoCount();
    core->clearSent();
    typeInto(mapName, "MAP:SheetName");
    EXPECT_TRUE(setName->isEnabled());
    synthetic::key(mapName, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model().mapProperties().name.mapName == "MAP:SheetName"; }))
        << model().mapEditor().note;
    EXPECT_EQ(linesOf(core->sentLines(), "map.world_info.set"),
              (std::vector<std::string>{"map.world_info.set\tmapName\tstring\tMAP:SheetName"}));
    ASSERT_FALSE(sheet.isNull()) << "Return in a field is not Done";
    EXPECT_TRUE(sheet->isVisible()) << "Return in a field is not Done";
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(model().mapProperties().name.purple);
    EXPECT_EQ(mapName->palette().color(QPalette::Text), qor_app::sheet_look::triggerPurple());
    EXPECT_FALSE(setName->isEnabled()) << "the field equals the stored name";
    // The name is stored as an ordinary world info entry, so setting it has to show in that list
    // too, with the type string. The collapsed group is opened next to see that its line follows.
    const auto& info = model().mapProperties().worldInfo;
    EXPECT_NE(
        std::find(info.begin(), info.end(), qor_app::WorldInfoItem{"mapName", "string", "MAP:SheetName"}),
        info.end());
    auto* worldInfo = control<QWidget>(sheet, "properties.worldInfo");
    EXPECT_FALSE(worldInfo->isVisible()) << "the group starts collapsed";
    synthetic::click(control<QToolButton>(sheet, "properties.worldInfo.toggle"));
    ASSERT_TRUE(waitUntil([&] { return worldInfo->isVisible(); }));
    bool lineShown = false;
    for (QLabel* line : worldInfo->findChildren<QLabel*>()) {
        lineShown = lineShown || line->text() == "mapName = MAP:SheetName  (string)";
    }
    EXPECT_TRUE(lineShown);

    // No string has the label yet: the list shows MISSING and offers to start one.
    ASSERT_TRUE(waitUntil([&] { return model().mapProperties().name.listNameSource == "missing"; }));
    EXPECT_EQ(source->text(), "(the label has no string: the game shows MISSING)");
    auto* addName = control<QPushButton>(sheet, "properties.addNameString");
    ASSERT_TRUE(waitUntil([&] { return addName->isVisible(); }));
    EXPECT_EQ(addName->text(), QStringLiteral("Add MAP:SheetName to the map's strings\u2026"));
    auto* label = control<QLineEdit>(sheet, "properties.stringLabel");
    auto* text = control<QLineEdit>(sheet, "properties.stringText");
    // Some text is put into the field first, so that the button is seen to clear it. Otherwise a
    // text left from another string could be added under the new label.
    text->setText("left over");
    core->clearSent();
    synthetic::click(addName);
    EXPECT_EQ(label->text(), "MAP:SheetName");
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(core->sentLines().empty()) << "the button only starts the string";

    // Adding the string: one step, and the list name now comes from it.
    before = undoCount();
    typeInto(text, "Sheet map");
    auto* stringSet = control<QPushButton>(sheet, "properties.stringSet");
    EXPECT_EQ(stringSet->text(), "Add");
    synthetic::click(stringSet);
    // The source of the list name is the last thing to follow, as it depends on both the name and
    // the string. It goes from missing to map.str once the label finds its string.
    ASSERT_TRUE(waitUntil([&] { return model().mapProperties().name.listNameSource == "map.str"; }))
        << model().mapEditor().note;
    EXPECT_EQ(linesOf(core->sentLines(), "map.str.set"),
              (std::vector<std::string>{"map.str.set\tMAP:SheetName\tSheet map"}));
    EXPECT_EQ(undoCount(), before + 1);
    ASSERT_TRUE(waitUntil([&] { return !addName->isVisible(); }));
    EXPECT_TRUE(listName->text().startsWith("Sheet map")) << listName->text().toStdString();
    EXPECT_EQ(source->text(), "(from this map's strings)");
    EXPECT_EQ(stringSet->text(), "Change") << "the label is now the map's";
    EXPECT_EQ(
        control<QLabel>(sheet, "properties.stringCount")->text(),
        QStringLiteral("Map strings (map.str): ") + QString::number(model().mapProperties().strings.size()));

    // A row copies its label and text into the fields.
    label->clear();
    text->clear();
    // The rows are rebuilt with each publication of the strings, so a row found
    // while one is still on its way may be replaced before the click: click a
    // shown row again until the fields take it.
    bool copied = waitUntil([&] {
        auto* row = sheet->findChild<QPushButton*>("properties.string.MAP:SheetName");
        if (row && row->isVisible()) {
            synthetic::click(row);
        }
        return label->text() == "MAP:SheetName";
    });
    ASSERT_TRUE(copied);
    EXPECT_EQ(text->text(), "Sheet map");

    // A label the core refuses changes nothing and shows its reason in red.
    std::vector<qor_app::MapStringItem> strings = model().mapProperties().strings;
    typeInto(label, "bad label");
    typeInto(text, "x");
    synthetic::key(text, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model().mapEditor().noteKind == "error"; }));
    auto* note = control<QLabel>(sheet, "properties.note");
    ASSERT_TRUE(waitUntil([&] { return note->text().toStdString() == model().mapEditor().note; }));
    EXPECT_EQ(note->palette().color(QPalette::WindowText), qor_app::sheet_look::errorRed());
    EXPECT_EQ(model().mapProperties().strings, strings);
    EXPECT_EQ(label->text(), "bad label") << "the fields keep what was typed";
    EXPECT_TRUE(sheet->isVisible());

    // Deleting the string is one step; undoing it brings it back.
    before = undoCount();
    // The recorded lines are cleared because the loop below uses them to tell whether a press has
    // gone out. A delete line from before would keep it from pressing at all.
    core->clearSent();
    // As above, the row may be rebuilt under the click: press a shown Delete
    // until its line has gone out, never twice.
    ASSERT_TRUE(waitUntil([&] {
        auto* remove = sheet->findChild<QPushButton*>("properties.string.delete.MAP:SheetName");
        if (linesOf(core->sentLines(), "map.str.delete").empty() && remove && remove->isVisible()) {
            synthetic::click(remove);
        }
        // The copy holds at least the string added above, so taking one from its size cannot wrap
        // round.
        return model().mapProperties().strings.size() == strings.size() - 1;
    }));
    EXPECT_EQ(linesOf(core->sentLines(), "map.str.delete"),
              (std::vector<std::string>{"map.str.delete\tMAP:SheetName"}));
    EXPECT_EQ(undoCount(), before + 1);
    ASSERT_TRUE(
        waitUntil([&] { return !sheet->findChild<QPushButton*>("properties.string.MAP:SheetName"); }));
    // Undo must restore the whole list, in its order and with every field, and take the step off
    // the count again, so the count is back where it was before the deletion.
    model().undo();
    ASSERT_TRUE(waitUntil([&] { return model().mapProperties().strings == strings; }));
    EXPECT_EQ(undoCount(), before);

    // Remove unsets the name; the field follows the store.
    synthetic::click(control<QPushButton>(sheet, "properties.removeName"));
    ASSERT_TRUE(waitUntil([&] { return model().mapProperties().name.mapName.empty(); }));
    // The model and the field are waited for separately, since the field is updated from the model
    // after the change has arrived there. With no name left, Remove is disabled and the list name
    // comes from the file again.
    ASSERT_TRUE(waitUntil([&] { return mapName->text().isEmpty(); }));
    EXPECT_FALSE(control<QPushButton>(sheet, "properties.removeName")->isEnabled());
    EXPECT_EQ(model().mapProperties().name.listNameSource, "file");
    EXPECT_EQ(source->text(), "(the file name: no mapName)");

    synthetic::click(control<QPushButton>(sheet, "properties.done"));
    EXPECT_TRUE(closed(sheet));
    EXPECT_FALSE(model().mapPropertiesShown());
}

}  // namespace
