// The map-layer editor of the Objects mode on the real core with a fixture
// game and map: every layer edit goes out as its exact command line and comes
// back from the store in the map's purple; undo and redo through the buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/store_failure.h"
#include "main/objects/command_set_grid.h"
#include "main/objects/command_sheets.h"
#include "main/objects/layer_badge.h"
#include "main/objects/layer_fields.h"
#include "main/objects/layer_values.h"
#include "main/objects/map_object_section.h"
#include "main/objects/object_browser.h"
#include "main/objects/object_filter.h"
#include "main/objects/tint_editor.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/refusal_line.h"
#include "main/shell/text_colors.h"
#include "main/shell/synthetic_input.h"
#include "support/app_on_core.h"

namespace qor_app {
namespace {

using accessibility::kAccessibilityIdentifierRole;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;

// Works an ObjectBrowser window with synthetic mouse and keyboard input against an editor core
// that reads a fixture game folder, and checks both ends of an edit: the command lines that went
// out, and what the model and the widgets show afterwards. The core and its model, reached through
// app() and model(), are shared by the tests, while the browser is new for each. Answers come back
// later, so a test notes how many lines were sent, acts, then waits on a condition. Each test
// first calls openMap() or noMapOpen() to reach a known state; the editing ones then select an
// object and override or copy it.
const char* const kMapName = "Layer Test";

// The lambda fills the game folder the core reads. The map's folder and file both carry kMapName,
// and openMap() builds the same path again, so the two must change together.
AppOnCore& app() {
    return AppOnCore::get([](const std::filesystem::path& gameDir) {
        qor_test::writeSampleGameIni(gameDir);
        qor_test::GameFolderBuilder(gameDir).loose(std::string("Maps/") + kMapName + "/" + kMapName + ".map",
                                                   qor_test::buildMap(qor_test::sampleMapSpec()));
        // Two weapons, so one edit can follow another's publication at once.
        qor_test::IniWriter gunners;
        gunners.object({.name = "SampleGunner",
                        .fields = {{"Side", "America"}, {"EditorSorting", "INFANTRY"}, {"KindOf", "SELECTABLE"}},
                        .model = "AVSample",
                        .weapons = {"SampleGun", "SampleMissile"}});
        qor_test::GameFolderBuilder(gameDir).loose("Data/INI/Object/SampleGunner.ini", gunners.text());
    });
}

EditorModel& model() { return app().model(); }

// Searches by exact name and gives null when the model holds no such object, which the delete and
// refused copy checks rely on. The result points into the model's list, so the tests call this
// again after a wait instead of keeping the pointer over a change.
const ObjectItem* find(const std::string& name) {
    for (const ObjectItem& item : model().objects()) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

// The ready state alone is not taken as enough: the two objects that the tests select most must be
// in the list as well. Both waits for the game, at set-up and after a reload, use this same
// condition.
bool gameLoaded() { return model().status().state == "ready" && find("SampleTank") && find("SampleTree"); }

bool gameReady() { return waitUntil(gameLoaded); }

// The fixture map read afresh from its file, whatever an earlier test left
// open: no object of the game is the map's own yet, no copy is on it and its
// history is empty, so a test never builds on another's edits.
bool openMap() {
    std::string path = (app().gameDir() / "Maps" / kMapName / (std::string(kMapName) + ".map")).string();
    model().openMap(path);
    // A map left open by an earlier test is ready too, so the state alone proves nothing. Empty
    // undo and redo counts and no object with a layer are what tell the fresh map from an edited
    // one.
    return waitUntil([] {
        const auto& objects = model().objects();
        return model().mapState() == "ready" && model().mapEditor().revision >= 0 &&
               model().mapEdit().undoCount == 0 && model().mapEdit().redoCount == 0 &&
               std::none_of(objects.begin(), objects.end(),
                            [](const ObjectItem& item) { return !item.layer.empty(); });
    });
}

// The game read again, which closes whatever map an earlier test opened: the
// app as it is before the user opens any map.
bool noMapOpen() {
    if (model().mapState() == "idle") {
        return true;
    }
    // Noted before the reload, because the game is already loaded at this point. Without the wait
    // for a higher revision, the state from before openGame() could satisfy the rest of the
    // condition.
    std::int64_t before = model().status().revision;
    model().openGame(app().gameDir().string());
    return waitUntil([before] {
        return model().status().revision > before && model().mapState() == "idle" && gameLoaded();
    });
}

bool sentSince(std::size_t from, const std::string& line) {
    // A local copy, so that the iterators below belong to one vector. The start is held to its
    // size: with `from` 5 and only 3 lines left after the record was cleared, the search covers an
    // empty range and gives false instead of starting past the end.
    auto lines = app().sentLines();
    return std::find(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(), line) != lines.end();
}

// What a failure message needs to tell the store's answer.
std::string describe(const std::string& name) {
    const ObjectItem* item = find(name);
    if (!item) {
        return name + " is gone";
    }
    std::string text = name + " layer \"" + item->layer + "\" set \"" + item->commandSet + "\" changed:";
    for (const std::string& key : item->mapChanged) {
        text += " " + key;
    }
    text += " slots:";
    for (int slot : item->changedSlots) {
        text += " " + std::to_string(slot);
    }
    // A set name the model does not know just leaves the buttons out, so that a failure message
    // can be built in whatever state the failure left the object.
    if (auto set = model().commandSets().find(item->commandSet); set != model().commandSets().end()) {
        for (const auto& [slot, button] : set->second) {
            text += " [" + std::to_string(slot) + "]" + button;
        }
    }
    return text;
}

// The damage of the map's own copy of the object's weapon in that slot; none
// while the slot holds the game's weapon.
std::optional<double> mapDamage(const std::string& object, const std::string& slot) {
    // Stays empty until a weapon of this object and slot has its mapWeapon set. An empty optional
    // compares unequal to any number, so a wait can test `mapDamage(...) == 250.0` directly,
    // without first asking whether there is a copy.
    std::optional<double> found;
    for (const LayerWeapon& weapon : model().layerWeapons()) {
        if (weapon.object == object && weapon.slot == slot && weapon.mapWeapon) {
            found = weapon.damage;
        }
    }
    return found;
}

// Null counts as not purple, so a wait can pass in the result of child() even while the widget is
// absent. The colour may sit in either of two palette roles, Text or WindowText, and a widget that
// shows its purple in neither is known by its mapPurple property.
bool isPurple(const QWidget* widget) {
    if (!widget) {
        return false;
    }
    const QPalette& palette = widget->palette();
    return palette.color(QPalette::Text) == mapPurple() || palette.color(QPalette::WindowText) == mapPurple() ||
           widget->property("mapPurple").toBool();
}

// Selection and widgets start afresh with each test's browser, but the model keeps the map and its
// edits from the test before. That is why each test begins with openMap() or noMapOpen().
class MapObjectSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gameReady()) << "the fixture game did not load: " << model().status().message;
        // Made only once the game is loaded, so the list has its objects from the start. The fixed
        // size keeps the layout alike between runs, which matters because clicks land by position,
        // and the activation is what lets typed keys reach the window's focus.
        browser = std::make_unique<ObjectBrowser>(model());
        browser->resize(1400, 900);
        ASSERT_TRUE(qor_app::synthetic::activate(browser.get()));
    }

    void TearDown() override {
        // A test that stops at a failed assertion can leave a sheet open. It is rejected before
        // the browser goes, so that it neither outlives its section nor gets found by name in the
        // next test.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                dialog->reject();
            }
        }
        browser.reset();
        qor_app::synthetic::wait(20);
    }

    // Looks the widget up by object name at each call and gives null when there is none or it is
    // not a T. An answer from the store may rebuild parts of the detail, so after a wait fetch the
    // widget again rather than reuse an earlier pointer.
    template <typename T = QWidget>
    T* child(const QString& id) const {
        return browser->findChild<T*>(id);
    }

    MapObjectSection* section() const { return child<MapObjectSection>(QStringLiteral("mapobj.section")); }

    // Chosen, shown, and the browser's own line for it gone out.
    bool selected(const std::string& name) {
        // Counted before the selection, so that an equal placement line from an earlier selection
        // cannot satisfy the wait. Waiting for the line also keeps it out of the range of lines a
        // caller starts to record afterwards.
        std::size_t from = app().sentLines().size();
        browser->select(name);
        return waitUntil([&] {
            return section() && section()->item().name == name && sentSince(from, "placement.template\t" + name);
        });
    }

    // The game object made the map's own, once.
    bool editedForTheMap(const std::string& name) {
        if (!selected(name)) {
            return false;
        }
        // The override button belongs to the offer shown for an object without a layer. For one
        // that is already the map's own there is nothing to click, and only the wait for the
        // editor is left.
        if (find(name)->layer.empty()) {
            click(child(QStringLiteral("mapobj.override")));
        }
        return waitUntil([&] { return section()->content() == MapObjectSection::Content::editor; });
    }

    // The game object copied into the map under `name` through the copy sheet,
    // the copy's editor shown with both weapon rows.
    bool copiedForTheMap(const std::string& source, const std::string& name) {
        if (!selected(source)) {
            return false;
        }
        std::size_t from = app().sentLines().size();
        QLineEdit* field = copyNameField();
        if (!field) {
            return false;
        }
        field->selectAll();
        qor_app::synthetic::type(field, QString::fromStdString(name));
        qor_app::synthetic::key(field, Qt::Key_Return);
        // The SECONDARY damage row is part of the condition, so the source object needs two
        // weapons, as SampleGunner has. The copy's placement line is waited for too; otherwise it
        // could arrive among the lines that the caller is about to compare.
        return waitUntil([&] {
            return section() && section()->item().name == name &&
                   section()->content() == MapObjectSection::Content::editor &&
                   child(QStringLiteral("mapobj.damage.SECONDARY")) && sentSince(from, "placement.template\t" + name);
        });
    }

    // "Copy to This Map…" pressed: the sheet's name field.
    QLineEdit* copyNameField() {
        click(child(QStringLiteral("mapobj.copy")));
        // Null when the sheet does not appear in time, which callers check before they type. Each
        // call opens a sheet anew, so an earlier one has to be closed first.
        QDialog* copy = sheet("mapobj.copySheet");
        return copy ? copy->findChild<QLineEdit*>(QStringLiteral("mapobj.copy.name")) : nullptr;
    }

    // Types into a field as a user does, then Return.
    void enter(QLineEdit* field, const QString& text) {
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with
        // its next line.
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // The typed text replaces the selection. An empty text types nothing and would leave the
        // old value standing, so a test that wants an empty field has to clear it itself.
        field->selectAll();
        qor_app::synthetic::type(field, text);
        qor_app::synthetic::key(field, Qt::Key_Return);
    }

    static void scrollIntoSight(QWidget* widget) {
        // Climbs to the nearest scroll area above the widget and stops there; a widget in none is
        // left alone. The flush lets the scrolled layout settle before a caller reads positions
        // from it.
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(widget);
                qor_app::synthetic::flush();
                break;
            }
        }
    }

    // A store batch between press and release may rebuild the detail under the mouse.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        // Clicks land by position, so the control is scrolled into sight first, as a user would.
        scrollIntoSight(widget);
        // The press may run handlers that delete the widget. The guarded pointer then turns null,
        // and the test stops before it releases the mouse on a destroyed object. The centre is
        // taken beforehand for the same reason.
        QPointer<QWidget> target(widget);
        QPoint centre = widget->rect().center();
        qor_app::synthetic::press(widget, centre);
        ASSERT_FALSE(target.isNull()) << "the control went away under the mouse";
        qor_app::synthetic::release(widget, centre);
    }

    // The top-level sheet of that name once it is shown, activated for keys.
    template <typename T = QDialog>
    T* sheet(const char* name) {
        T* found = nullptr;
        // The wait's own result is not needed, because `found` tells the same. A visible window
        // with the right name but another type casts to null, so it counts as not found and the
        // wait goes on until its 5 seconds are over.
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String(name) && top->isVisible()) {
                    found = qobject_cast<T*>(top);
                }
            }
            return found != nullptr;
        }, 5000);
        if (found) {
            qor_app::synthetic::activate(found);
        }
        return found;
    }

    void clickRow(QAbstractItemView* view, const QString& id) {
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* rows = view->model();
        // Rows are found by their accessibility identifier, not by the text they show. The search
        // takes the first exact hit among the top-level rows of the first column; it does not go
        // down into child rows.
        QModelIndexList found =
            rows->match(rows->index(0, 0), kAccessibilityIdentifierRole, id, 1, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << "no row " << id.toStdString();
        // Scrolling comes first because the row's rectangle is in viewport coordinates and would
        // change with it.
        view->scrollTo(found.front());
        qor_app::synthetic::click(view->viewport(), view->visualRect(found.front()).center());
    }

    // The slot's menu entry, chosen as from the tile's popup.
    void slotAction(int slot, const char* entry) {
        auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
        ASSERT_NE(grid, nullptr);
        click(grid->tile(slot));
        ASSERT_TRUE(waitUntil([&] { return grid->openMenu() && grid->openMenu()->isVisible(); }, 5000));
        // The grid has to know which slot its open menu belongs to, since the menu entries
        // themselves name only an action. Once an entry is chosen, that slot must be forgotten
        // again, as the last check here demands.
        EXPECT_EQ(grid->openSlot(), std::optional<int>(slot));
        QAction* action = grid->openMenu()->findChild<QAction*>(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        // A disabled action ignores trigger(), so without this check the caller would only see a
        // wait for the command line run out.
        ASSERT_TRUE(action->isEnabled()) << entry;
        action->trigger();
        EXPECT_EQ(grid->openSlot(), std::nullopt);
    }

    void addMenu(const char* entry) {
        auto* add = child<QToolButton>(QStringLiteral("mapobj.add"));
        ASSERT_NE(add, nullptr);
        // The entry is triggered straight from the button's menu, without opening it. The callers
        // care about the sheet that follows, not about the popup.
        QAction* action = add->menu()->findChild<QAction*>(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
    }

    std::unique_ptr<ObjectBrowser> browser;
};

// Before any map is open: the note and the game values, with a read-only grid.
TEST_F(MapObjectSectionTest, WithoutAMapTheSectionOnlyShowsTheGameValues) {
    ASSERT_TRUE(noMapOpen()) << model().mapState() << ": " << model().mapMessage();
    ASSERT_NE(model().mapState(), "ready");
    ASSERT_TRUE(selected("SampleTank"));
    EXPECT_EQ(section()->content(), MapObjectSection::Content::noMap);
    auto labels = section()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QStringLiteral("Open a map in the Maps mode to give it objects of its own.");
    }));
    EXPECT_EQ(child(QStringLiteral("mapobj.copy")), nullptr);
    EXPECT_NE(child(QStringLiteral("objects.gameValues")), nullptr);

    auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->readOnly());
    EXPECT_EQ(grid->tile(1)->text(), slotCaption(std::string("Command_SampleFire"), model().commandButtons()));
    EXPECT_EQ(grid->tile(1)->toolTip(), QStringLiteral("Command_SampleFire"));
    EXPECT_EQ(grid->tile(2)->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(grid->tile(2)->toolTip(), QStringLiteral("Empty"));
    app().clearSent();
    click(grid->tile(1));
    // That something does not appear can only be checked after giving it time to. A grid that
    // ignored its read-only state would have its menu open by now.
    qor_app::synthetic::wait(50);
    EXPECT_EQ(grid->openMenu(), nullptr);
    EXPECT_EQ(child(QStringLiteral("mapobj.add")), nullptr);
}

// One table: each edit's control, its exact line, and what the store brings back.
TEST_F(MapObjectSectionTest, EveryLayerEditSendsItsLineAndShowsTheResultInPurple) {
    ASSERT_TRUE(openMap()) << model().mapMessage();
    ASSERT_TRUE(selected("SampleTank"));
    ASSERT_EQ(section()->content(), MapObjectSection::Content::offer);
    EXPECT_NE(child(QStringLiteral("objects.gameValues")), nullptr);

    // `act` does what the user would do, `line` is the exact command expected from it, and `shown`
    // is polled until the answer is visible. Since it is polled while widgets may be rebuilt, it
    // looks them up anew on each call.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string line;
        std::function<bool()> shown;  // the store's answer as the section shows it
    };
    auto tank = [] { return find("SampleTank"); };
    auto field = [this](const char* id) { return child<LayerField>(QString::fromLatin1(id)); };
    // The steps build on one another, so their order matters. The override opens the editor that
    // the rest need. Slot 1 starts with a button; the build goes into 5 and moves to 4, the
    // ability takes 2, slot 4 is emptied, the next button takes 3 and the last unit takes 4. The
    // revert at the end undoes the whole layer in one go.
    const Step steps[] = {
        {"override", [&] { click(child(QStringLiteral("mapobj.override"))); }, "mapobj.override\tSampleTank",
         [&] {
             return tank()->layer == "override" && section()->content() == MapObjectSection::Content::editor &&
                    child(QStringLiteral("objects.layer.override")) && !child(QStringLiteral("objects.gameValues")) &&
                    isPurple(child(QStringLiteral("objects.layer.override")));
         }},
        {"scale", [&] { enter(field("mapobj.field.scale"), QStringLiteral("  1.5  ")); },
         "mapobj.set\tSampleTank\tscale\t1.5",
         [&] {
             // The scale was typed with blanks around it. Both the line and the field carry the
             // trimmed 1.5, and the purple reaches the row's label as well as the field.
             auto* scale = field("mapobj.field.scale");
             return tank()->changed("scale") && scale && scale->text() == QStringLiteral("1.5") && isPurple(scale) &&
                    isPurple(scale->rowLabel());
         }},
        {"name in game", [&] { enter(field("mapobj.field.displayName"), QStringLiteral("Map Tank")); },
         "mapobj.set\tSampleTank\tdisplay_name\tMap Tank",
         [&] {
             auto* name = field("mapobj.field.displayName");
             return name && name->text() == QStringLiteral("Map Tank") && isPurple(name);
         }},
        {"cost", [&] { enter(field("mapobj.field.buildCost"), QStringLiteral("1200")); },
         "mapobj.set\tSampleTank\tbuild_cost\t1200",
         [&] { return tank()->buildCost == 1200 && isPurple(field("mapobj.field.buildCost")); }},
        {"tint", [&] { enter(child<QLineEdit>(QStringLiteral("mapobj.tint.g.field")), QStringLiteral("-0.5")); },
         "mapobj.tint\tSampleTank\t1.000\t0.000\t1.000",
         [&] {
             // The typed -0.5 is held at 0, so the field shows 0 rather than what was typed. The
             // command carries all three channels, which is why red and blue go out as 1.000
             // although only green was edited.
             auto* green = child<QLineEdit>(QStringLiteral("mapobj.tint.g.field"));
             return tank()->tint[1] == 0.0f && green && green->text() == QStringLiteral("0") &&
                    isPurple(child(QStringLiteral("mapobj.tint.label")));
         }},
        {"tint slider let go",
         [&] {
             auto* red = child<QSlider>(QStringLiteral("mapobj.tint.r"));
             ASSERT_NE(red, nullptr);
             std::size_t before = app().sentLines().size();
             // Marks the slider as held, so that the value set next counts as part of a drag. The
             // text field follows during the drag, with 1230 thousandths snapped to 1.25, but the
             // command goes out only when the slider is let go.
             red->setSliderDown(true);
             red->setValue(1230);  // thousandths: about 1.23
             qor_app::synthetic::wait(50);
             EXPECT_EQ(app().sentLines().size(), before) << "a drag sends nothing until it stops";
             EXPECT_EQ(child<QLineEdit>(QStringLiteral("mapobj.tint.r.field"))->text(), QStringLiteral("1.25"));
             red->setSliderDown(false);
         },
         "mapobj.tint\tSampleTank\t1.250\t0.000\t1.000",
         [&] { return std::abs(tank()->tint[0] - 1.25f) < 1e-6f && tank()->tint[1] == 0.0f; }},
        {"no tint",
         [&] { click(child(QStringLiteral("mapobj.tint.none"))); },
         "mapobj.tint\tSampleTank\t1.000\t1.000\t1.000",
         [&] {
             // On a game object the map only edits, no tint means no ColorTint line.
             return tank()->tint == Vec3{1, 1, 1} && !tank()->changed("tint") &&
                    !isPurple(child(QStringLiteral("mapobj.tint.label"))) &&
                    model().layer().iniText.find("ColorTint") == std::string::npos;
         }},
        {"weapon damage", [&] { enter(field("mapobj.damage.PRIMARY"), QStringLiteral("75")); },
         "mapobj.damage\tSampleTank\tPRIMARY\t75",
         [&] {
             // Editing the damage gives the map its own copy of the weapon, so the row must gain
             // the map badge besides the purple value. The game's weapon, which other objects may
             // use, is not what gets changed.
             auto* damage = field("mapobj.damage.PRIMARY");
             auto* row = child(QStringLiteral("mapobj.weapon.PRIMARY"));
             return damage && damage->text() == QStringLiteral("75") && isPurple(damage) && row &&
                    row->findChild<LayerBadge*>(QStringLiteral("objects.layer.map"));
         }},
        {"armor",
         [&] {
             auto* armor = child<QComboBox>(QStringLiteral("mapobj.field.armor"));
             ASSERT_NE(armor, nullptr);
             int index = armor->findText(QStringLiteral("NoArmor"));
             ASSERT_GE(index, 0);
             armor->setCurrentIndex(index);
             // Setting the index from code does not emit activated(), which Qt keeps for a choice
             // by the user. It is emitted by hand here, since otherwise the section would take the
             // change for its own refresh and send nothing.
             emit armor->activated(index);
         },
         "mapobj.set\tSampleTank\tarmor\tNoArmor",
         [&] {
             auto* armor = child<QComboBox>(QStringLiteral("mapobj.field.armor"));
             return tank()->armor == "NoArmor" && armor && armor->currentText() == QStringLiteral("NoArmor") &&
                    tank()->changed("armor");
         }},
        {"a slot through the build sheet",
         [&] {
             slotAction(5, "mapobj.slotAction.build");
             auto* build = sheet<BuildUnitSheet>("build.sheet");
             ASSERT_NE(build, nullptr);
             // Saves a picture only when the variable is set: a value of shot.png gives
             // shot-build.png. In an ordinary run the block is skipped.
             if (QString out = qEnvironmentVariable("QOR_LAYER_SCREENSHOT"); !out.isEmpty()) {
                 build->grab().save(out.replace(QStringLiteral(".png"), QStringLiteral("-build.png")));
             }
             clickRow(build->objects()->list(), QStringLiteral("build.object.item.SampleTankReskin"));
         },
         "mapobj.build\tSampleTank\tSampleTankReskin\t5",
         [&] {
             auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
             // The slot that the sheet was opened for must be cleared along with the answer. Left
             // set, it would mean that the section still waits for a unit to be chosen.
             return tank()->changedSlots.contains(5) && grid && isPurple(grid->tile(5)) &&
                    grid->tile(5)->toolTip() != QStringLiteral("Empty") && !section()->buildSlot();
         }},
        {"move a slot left",
         [&] { slotAction(5, "mapobj.slotAction.left"); },
         "mapobj.swap\tSampleTank\t5\t4",
         [&] {
             // Slot 4 was empty, so the swap with 5 amounts to a move: the button and its purple
             // are now in 4, and 5 reads as empty.
             auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
             return grid && isPurple(grid->tile(4)) && grid->tile(4)->toolTip() != QStringLiteral("Empty") &&
                    grid->tile(5)->toolTip() == QStringLiteral("Empty");
         }},
        {"an ability through its sheet",
         [&] {
             addMenu("mapobj.add.ability");
             auto* ability = sheet<AbilitySheet>("ability.sheet");
             ASSERT_NE(ability, nullptr);
             clickRow(ability->objects()->list(), QStringLiteral("ability.object.item.SampleTank"));
             // The sheet works in two stages: the object chosen first is the source whose buttons
             // are then offered. Without a source there would be no button row to click.
             ASSERT_TRUE(ability->source().has_value());
             clickRow(ability->buttons(), QStringLiteral("ability.button.Command_SampleFire"));
         },
         "mapobj.ability\tSampleTank\tSampleTank\tCommand_SampleFire",
         [&] {
             // The next free slot is 2.
             auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
             return grid && isPurple(grid->tile(2)) && grid->tile(2)->toolTip() == QStringLiteral("Command_SampleFire") &&
                    !section()->abilitySlot();
         }},
        {"empty a slot",
         [&] { slotAction(4, "mapobj.slotAction.empty"); },
         "mapobj.button\tSampleTank\t4",
         [&] {
             auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
             return grid && grid->tile(4)->toolTip() == QStringLiteral("Empty");
         }},
        {"a button through its sheet",
         [&] {
             addMenu("mapobj.add.button");
             auto* buttons = sheet<ButtonSheet>("button.sheet");
             ASSERT_NE(buttons, nullptr);
             buttons->searchField()->setText(QStringLiteral("reskin"));
             // The search has to narrow the list to the one matching button, so the click below
             // cannot land on another.
             EXPECT_EQ(buttons->list()->topLevelItemCount(), 1);
             clickRow(buttons->list(), QStringLiteral("button.item.Command_ConstructSampleTankReskin"));
         },
         "mapobj.add\tSampleTank\tCommand_ConstructSampleTankReskin",
         [&] {
             // Slots 1 and 2 are taken and 4 was emptied by the step before, so the lowest free
             // one is 3. The command names no slot; the place is chosen on the way.
             auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
             return grid && isPurple(grid->tile(3)) &&
                    grid->tile(3)->toolTip() == QStringLiteral("Command_ConstructSampleTankReskin") &&
                    !section()->pickingButton();
         }},
        {"a unit to build in the next free slot",
         [&] {
             addMenu("mapobj.add.build");
             auto* build = sheet<BuildUnitSheet>("build.sheet");
             ASSERT_NE(build, nullptr);
             clickRow(build->objects()->list(), QStringLiteral("build.object.item.SampleTankChild"));
         },
         "mapobj.train\tSampleTank\tSampleTankChild",
         [&] {
             // With 3 now taken, the next free slot is the emptied 4. The command names the unit,
             // while the slot shows the button that constructs it.
             auto* grid = child<CommandSetGrid>(QStringLiteral("mapobj.commandSetGrid"));
             return grid && isPurple(grid->tile(4)) &&
                    grid->tile(4)->toolTip() == QStringLiteral("Command_ConstructSampleTankChild");
         }},
        {"revert", [&] { click(child(QStringLiteral("mapobj.revert"))); }, "mapobj.revert\tSampleTank",
         [&] { return tank()->layer.empty() && section()->content() == MapObjectSection::Content::offer; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken anew for each step, so that only lines caused by this step are searched and
        // compared.
        std::size_t from = app().sentLines().size();
        step.act();
        EXPECT_TRUE(waitUntil([&] { return sentSince(from, step.line); }, 5000)) << "not sent: " << step.line;
        EXPECT_TRUE(waitUntil([&] { return section() && step.shown(); }, 10000))
            << "the store's answer is not shown; note: " << model().mapEditor().note << "; " << describe("SampleTank");
        // A late batch could still send a line. Without this pause it would escape the exact
        // comparison below and turn up in the next step's range instead.
        qor_app::synthetic::wait(150);  // later batches of the same edit
        // The edit's line once, then the browser's for the object's new values.
        auto lines = app().sentLines();
        std::vector<std::string> sent(lines.begin() + static_cast<long>(from), lines.end());
        // Compared as a whole list, so that a repeated command, a second template line or the two
        // in the wrong order all fail, not just an absent one.
        EXPECT_EQ(sent, (std::vector<std::string>{step.line, "placement.template\tSampleTank"}));
    }
}

TEST_F(MapObjectSectionTest, ACopySelectsTheNewObject) {
    ASSERT_TRUE(openMap());
    ASSERT_TRUE(selected("SampleTree"));
    // Kept over all three tries with the sheet. The scan after the first two shows that neither
    // Escape nor a blank name sent a copy command, and the later count shows that the third sent
    // exactly one.
    std::size_t from = app().sentLines().size();

    // Escape closes the sheet and sends nothing; blanks only send nothing either.
    QLineEdit* name = copyNameField();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("SampleTreeCopy"));
    qor_app::synthetic::key(name, Qt::Key_Escape);
    // The sheet closes some time after the key. Opening the next one before that could hand the
    // test the old sheet's name field.
    EXPECT_TRUE(waitUntil([&] { return !section()->copySheet(); }, 5000));
    name = copyNameField();
    ASSERT_NE(name, nullptr);
    name->selectAll();
    qor_app::synthetic::type(name, QStringLiteral("   "));
    qor_app::synthetic::key(name, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !section()->copySheet(); }, 5000));
    qor_app::synthetic::wait(100);
    for (std::size_t i = from; i < app().sentLines().size(); ++i) {
        // With a start position of 0, rfind() can match only at the very beginning, so this asks
        // whether the line starts with the copy command, whatever its arguments. Other lines, such
        // as the placement ones, are allowed.
        EXPECT_NE(app().sentLines()[i].rfind("mapobj.copy", 0), 0u) << app().sentLines()[i];
    }

    // Return in the name field copies once, without the blanks, and the new object is selected.
    name = copyNameField();
    ASSERT_NE(name, nullptr);
    name->selectAll();
    qor_app::synthetic::type(name, QStringLiteral("  TreeOfTheMap  "));
    qor_app::synthetic::key(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sentSince(from, "mapobj.copy\tSampleTree\tTreeOfTheMap"); }, 5000));
    ASSERT_TRUE(waitUntil([&] {
        return browser->selection() == std::optional<std::string>("TreeOfTheMap") && section() &&
               section()->item().name == "TreeOfTheMap";
    }));
    auto lines = app().sentLines();
    // The wait above is content with one copy line or more. The count makes sure that Return did
    // not both confirm the field and press a default button.
    EXPECT_EQ(std::count(lines.begin() + static_cast<long>(from), lines.end(),
                         std::string("mapobj.copy\tSampleTree\tTreeOfTheMap")),
              1);
    EXPECT_EQ(find("TreeOfTheMap")->layer, "copy");
    EXPECT_EQ(section()->content(), MapObjectSection::Content::editor);
    EXPECT_TRUE(isPurple(child(QStringLiteral("objects.layer.copy"))));
    EXPECT_EQ(child<QLabel>(QStringLiteral("mapobj.about"))->text(),
              QStringLiteral("A copy of SampleTree, only on this map"));
    EXPECT_NE(child(QStringLiteral("mapobj.delete")), nullptr);
    // A copy is taken off the map with Delete, whereas an overridden game object offers Revert.
    // Only one of the two may be shown.
    EXPECT_EQ(child(QStringLiteral("mapobj.revert")), nullptr);
    EXPECT_NE(child<QLabel>(QStringLiteral("mapobj.note"))->text().indexOf(QStringLiteral("Copied SampleTree as TreeOfTheMap")), -1);
    EXPECT_TRUE(child<QPlainTextEdit>(QStringLiteral("mapobj.mapIni"))->toPlainText().contains(
        QStringLiteral("ObjectReskin TreeOfTheMap SampleTree")));

    // A picture of the editor, to look at.
    QString out = qEnvironmentVariable("QOR_LAYER_SCREENSHOT");
    if (!out.isEmpty()) {
        child<QToolButton>(QStringLiteral("mapobj.mapIniGroup"))->click();
        qor_app::synthetic::wait(200);
        browser->grab().save(out);
    }

    // Delete from Map takes it away again.
    from = app().sentLines().size();
    click(child(QStringLiteral("mapobj.delete")));
    EXPECT_TRUE(waitUntil([&] { return sentSince(from, "mapobj.delete\tTreeOfTheMap"); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return find("TreeOfTheMap") == nullptr; }));
}

// A quick typist: the second weapon's damage typed the moment the first one's
// publication arrives, while the detail shows the first one's new values.
TEST_F(MapObjectSectionTest, ASecondDamageTypedRightAfterTheFirstIsKept) {
    ASSERT_TRUE(openMap());
    const std::string gunner = "GunnerOfTheMap";
    ASSERT_TRUE(copiedForTheMap("SampleGunner", gunner));
    auto damage = [&](const char* slot) { return mapDamage(gunner, slot); };
    auto field = [this](const char* slot) { return child<LayerField>(QStringLiteral("mapobj.damage.") + slot); };
    std::size_t from = app().sentLines().size();
    // Each accepted edit adds one undo step. The count therefore tells when the first edit has
    // been taken, and at the end that there were exactly two.
    int undo = model().mapEdit().undoCount;
    enter(field("PRIMARY"), QStringLiteral("250"));
    // Typed while the first edit's answer is on its way; Return once it is shown.
    LayerField* secondary = field("SECONDARY");
    ASSERT_NE(secondary, nullptr);
    secondary->setFocus();
    secondary->selectAll();
    // Keys go to the window's focus, as a typist's do: the field may be rebuilt between them.
    qor_app::synthetic::type(browser.get(), QStringLiteral("500"));
    // Waits for the model, the history and the widget, so the first answer has fully reached the
    // detail while the second field still holds unsent text. That is the moment in which a refresh
    // could overwrite it.
    ASSERT_TRUE(waitUntil([&] {
        return damage("PRIMARY") == 250.0 && model().mapEdit().undoCount == undo + 1 && field("PRIMARY") &&
               field("PRIMARY")->value() == QStringLiteral("250");
    }, 10000));
    qor_app::synthetic::wait(150);  // later batches of the first edit
    ASSERT_NE(field("SECONDARY"), nullptr);
    EXPECT_EQ(field("SECONDARY")->text(), QStringLiteral("500")) << "the typed text is lost";
    // Sent to the window, not to the field, so it also proves that the keyboard focus is still in
    // the second field after the refresh. Had the focus moved, the second damage would not be
    // sent.
    qor_app::synthetic::key(browser.get(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return damage("SECONDARY") == 500.0; }, 10000))
        << "secondary in the store: " << (damage("SECONDARY") ? *damage("SECONDARY") : -1.0);
    qor_app::synthetic::wait(300);  // later batches of both edits
    auto lines = app().sentLines();
    std::vector<std::string> sent(lines.begin() + static_cast<long>(from), lines.end());
    // The two pairs must stand one after the other. A SECONDARY line before the first template
    // line would mean that the refresh sent the half-finished edit by itself, before Return was
    // pressed.
    EXPECT_EQ(sent, (std::vector<std::string>{"mapobj.damage\t" + gunner + "\tPRIMARY\t250",
                                              "placement.template\t" + gunner,
                                              "mapobj.damage\t" + gunner + "\tSECONDARY\t500",
                                              "placement.template\t" + gunner}));
    EXPECT_EQ(damage("PRIMARY"), 250.0);
    EXPECT_EQ(model().mapEdit().undoCount, undo + 2);
    ASSERT_NE(field("PRIMARY"), nullptr);
    ASSERT_NE(field("SECONDARY"), nullptr);
    EXPECT_EQ(field("PRIMARY")->text(), QStringLiteral("250"));
    EXPECT_EQ(field("SECONDARY")->text(), QStringLiteral("500"));
}

// A publication of the shown object's new values moves no row: each field
// stays the same widget in the same place, so a click aimed at a field just
// before the answer arrives lands on that field.
TEST_F(MapObjectSectionTest, AClickRightAfterAPublicationLandsOnTheFieldAimedAt) {
    ASSERT_TRUE(openMap());
    const std::string name = "GunnerAimedAt";
    ASSERT_TRUE(copiedForTheMap("SampleGunner", name));
    ASSERT_TRUE(qor_app::synthetic::activate(browser.get()));  // back from the copy sheet
    auto gunner = [&] { return find(name); };
    // `published` looks at the model only. The click has to come as soon as the values are there,
    // perhaps before the widgets show them, so waiting on a widget would miss the moment under
    // test.
    struct Case {
        const char* name;
        const char* edited;
        const char* typed;
        std::function<bool()> published;  // in the model, whatever the widgets show yet
        const char* aimedAt;
    };
    // The cases aim above and below the edited row and across to another weapon, so that a row
    // appearing or going in either direction would shift a target. They run on one copy, whose
    // edits add up.
    const Case cases[] = {
        {"a value of the object", "mapobj.field.scale", "1.5", [&] { return gunner()->scale == 1.5f; },
         "mapobj.field.buildTime"},
        {"a weapon's damage, which makes the weapon the map's own", "mapobj.damage.PRIMARY", "250",
         [&] { return mapDamage(name, "PRIMARY") == 250.0 && gunner()->damages[0] == 250.0; },
         "mapobj.damage.SECONDARY"},
        {"the name in game, aimed at the row below it", "mapobj.field.displayName", "Aimed Gunner",
         [&] { return mapDisplayName(*gunner()) == "Aimed Gunner"; }, "mapobj.field.scale"},
        {"the cost, aimed at a row above it", "mapobj.field.buildCost", "650",
         [&] { return gunner()->buildCost == 650; }, "mapobj.field.displayName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = child<LayerField>(QString::fromLatin1(c.aimedAt));
        ASSERT_NE(target, nullptr);
        // Scrolled before any position is noted, because a scroll after that would move the fields
        // by itself and look like the fault being tested for.
        scrollIntoSight(target);
        qor_app::synthetic::wait(50);
        // Where every field is seen before the edit.
        std::vector<std::pair<QPointer<LayerField>, QPoint>> seen;
        // Guarded pointers, so that a field destroyed by the refresh reads as null later on and is
        // reported as replaced. Positions are in browser coordinates, the same as those of the
        // click.
        for (LayerField* field : section()->findChildren<LayerField*>()) {
            seen.emplace_back(field, field->mapTo(browser.get(), QPoint(0, 0)));
        }
        // The point is fixed before the edit. The click below goes to the browser at this point
        // and not to the widget, so it lands on whatever is there by then.
        QPoint aim = target->mapTo(browser.get(), target->rect().center());
        int undo = model().mapEdit().undoCount;
        enter(child<LayerField>(QString::fromLatin1(c.edited)), QString::fromUtf8(c.typed));
        ASSERT_TRUE(waitUntil([&] { return c.published() && model().mapEdit().undoCount == undo + 1; }, 10000))
            << "note: " << model().mapEditor().note;
        // At once, before anything else runs: the click where the field was seen.
        qor_app::synthetic::click(browser.get(), aim);
        EXPECT_EQ(QApplication::focusWidget(), target) << "the click focused "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        qor_app::synthetic::wait(150);  // later batches of the same edit
        for (const auto& [field, place] : seen) {
            ASSERT_FALSE(field.isNull()) << "a field was replaced";
            // Finding the same widget by name rules out that a second field of that name was put
            // in front of the old one while the old one lingered.
            EXPECT_EQ(child<LayerField>(field->objectName()), field.data()) << field->objectName().toStdString();
            EXPECT_EQ(field->mapTo(browser.get(), QPoint(0, 0)), place) << field->objectName().toStdString() << " moved";
        }
        // Checked again after the later batches, since a refresh that comes after the click could
        // still take the focus away.
        EXPECT_EQ(QApplication::focusWidget(), target);
        EXPECT_EQ(child<LayerField>(QString::fromLatin1(c.edited))->text(), QString::fromUtf8(c.typed));
    }
}

TEST_F(MapObjectSectionTest, UndoAndRedoButtonsFollowTheMapHistory) {
    ASSERT_TRUE(openMap());
    ASSERT_TRUE(editedForTheMap("SampleTank"));
    // The map.ini view the user opened stays open when the edit comes back.
    child<QToolButton>(QStringLiteral("mapobj.mapIniGroup"))->click();
    // Kept as text because the field shows the number in this form too, so the one string serves
    // for the model and for the widget after the undo.
    std::string before = number(find("SampleTank")->maxHealth);
    enter(child<LayerField>(QStringLiteral("mapobj.field.maxHealth")), QStringLiteral("777"));
    ASSERT_TRUE(waitUntil([&] { return find("SampleTank")->maxHealth == 777; }));
    ASSERT_TRUE(waitUntil([&] { return child<QAbstractButton>(QStringLiteral("mapobj.undo"))->isEnabled(); }));
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("mapobj.redo"))->isEnabled());
    EXPECT_EQ(child<QAbstractButton>(QStringLiteral("mapobj.undo"))->toolTip(),
              QStringLiteral("Undo the last edit of the map (Ctrl+Z)"));
    EXPECT_TRUE(isPurple(child(QStringLiteral("mapobj.field.maxHealth"))));
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("mapobj.mapIniGroup"))->isChecked());
    EXPECT_TRUE(child<QPlainTextEdit>(QStringLiteral("mapobj.mapIni"))->isVisible());
    EXPECT_NE(child<QPlainTextEdit>(QStringLiteral("mapobj.mapIni"))->toPlainText().indexOf(QStringLiteral("777")), -1);

    // A picture of an edited game object, to look at.
    QString out = qEnvironmentVariable("QOR_LAYER_SCREENSHOT");
    if (!out.isEmpty()) {
        qor_app::synthetic::wait(200);
        // The whole detail column, also what lies below the scroll area's fold.
        child(QStringLiteral("objects.detail"))->grab().save(out.replace(QStringLiteral(".png"), QStringLiteral("-edited.png")));
    }

    std::size_t from = app().sentLines().size();
    click(child(QStringLiteral("mapobj.undo")));
    EXPECT_TRUE(waitUntil([&] { return sentSince(from, "map.undo"); }, 5000));
    // The model and the section are waited for separately: the old health comes back in the model
    // first, and only then must the field and the redo button follow.
    ASSERT_TRUE(waitUntil([&] { return number(find("SampleTank")->maxHealth) == before; }));
    EXPECT_TRUE(waitUntil([&] {
        auto* health = child<LayerField>(QStringLiteral("mapobj.field.maxHealth"));
        return health && health->text() == QString::fromStdString(before) &&
               child<QAbstractButton>(QStringLiteral("mapobj.redo"))->isEnabled();
    }));

    from = app().sentLines().size();
    click(child(QStringLiteral("mapobj.redo")));
    EXPECT_TRUE(waitUntil([&] { return sentSince(from, "map.redo"); }, 5000));
    // Redo has to restore more than the number: the field must be purple again, as it was after
    // the first edit, and the redo button must go grey because no undone step is left.
    EXPECT_TRUE(waitUntil([&] {
        auto* health = child<LayerField>(QStringLiteral("mapobj.field.maxHealth"));
        return find("SampleTank")->maxHealth == 777 && health && health->text() == QStringLiteral("777") &&
               isPurple(health) && !child<QAbstractButton>(QStringLiteral("mapobj.redo"))->isEnabled();
    }));
}

TEST_F(MapObjectSectionTest, ARefusedValueBecomesTheRedNoteAndTheFieldKeepsIt) {
    ASSERT_TRUE(openMap());
    ASSERT_TRUE(editedForTheMap("SampleTank"));
    struct Case {
        const char* field;
        const char* typed;
        std::string line;
        const char* note;
    };
    // The cases cover a value on the limit (0 for a scale that must be above 0), no number at all,
    // a cost past 65535 and a damage below 0. The texts are sent as typed; it is the answer that
    // refuses them, so the line is expected in each case.
    const Case cases[] = {
        {"mapobj.field.scale", "0", "mapobj.set\tSampleTank\tscale\t0", "Scale is a number above 0"},
        {"mapobj.field.scale", "", "mapobj.set\tSampleTank\tscale\t", "not a number"},
        {"mapobj.field.buildCost", "70000", "mapobj.set\tSampleTank\tbuild_cost\t70000",
         "BuildCost is a whole number from 0 to 65535"},
        {"mapobj.damage.PRIMARY", "-1", "mapobj.damage\tSampleTank\tPRIMARY\t-1", "Damage is 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.typed);
        std::size_t from = app().sentLines().size();
        // A new note, not one an earlier edit left with the same words.
        std::int64_t serial = model().mapEditor().noteSerial;
        auto* field = child<LayerField>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        // enter() replaces text by typing over it and cannot produce an empty field, so this case
        // clears the field before Return.
        if (*c.typed == '\0') {
            field->setFocus();
            field->clear();
            qor_app::synthetic::key(field, Qt::Key_Return);
        } else {
            enter(field, QString::fromLatin1(c.typed));
        }
        EXPECT_TRUE(waitUntil([&] { return sentSince(from, c.line); }, 5000));
        ASSERT_TRUE(waitUntil([&] {
            return model().mapEditor().noteSerial > serial && model().mapEditor().noteKind == "error" &&
                   model().mapEditor().note.find(c.note) != std::string::npos;
        })) << model().mapEditor().note;
        // The refusal is shown in two places, by the command set and in the last section. The test
        // asks for both to be visible, but reads the words and the red from the latter.
        EXPECT_TRUE(waitUntil([&] {
            auto* setNote = child<QLabel>(QStringLiteral("mapobj.setNote"));
            auto* note = child<QLabel>(QStringLiteral("mapobj.note"));
            return setNote && note && setNote->isVisible() && note->isVisible() &&
                   note->text().contains(QString::fromLatin1(c.note)) &&
                   note->palette().color(QPalette::WindowText) == QColor(Qt::red);
        }));
        // The field keeps what the user typed, so that it can be corrected, although the store
        // still holds the old value.
        EXPECT_EQ(child<LayerField>(QString::fromLatin1(c.field))->text(), QString::fromLatin1(c.typed));

        // The refused text is sent again by the next Return.
        std::size_t again = app().sentLines().size();
        serial = model().mapEditor().noteSerial;
        auto* kept = child<LayerField>(QString::fromLatin1(c.field));
        kept->setFocus();
        qor_app::synthetic::key(kept, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return sentSince(again, c.line); }, 5000)) << "Return sent nothing more";
        EXPECT_TRUE(waitUntil([&] { return model().mapEditor().noteSerial > serial; }));
    }

    // A taken edit's note shows in the last section only, not by the command set.
    std::int64_t serial = model().mapEditor().noteSerial;
    enter(child<LayerField>(QStringLiteral("mapobj.field.scale")), QStringLiteral("2"));
    // Waits for an info note with a higher serial. The last refusal's note is still in the model
    // until then, and the labels would be judged too early.
    ASSERT_TRUE(waitUntil(
        [&] { return model().mapEditor().noteSerial > serial && model().mapEditor().noteKind == "info"; }));
    EXPECT_TRUE(waitUntil([&] {
        auto* setNote = child<QLabel>(QStringLiteral("mapobj.setNote"));
        auto* note = child<QLabel>(QStringLiteral("mapobj.note"));
        return setNote && note && !setNote->isVisible() && note->isVisible();
    }));
}

// New values of the shown object make it the placement tool's template again,
// by the same name; a publication that leaves it as it was sends nothing.
TEST_F(MapObjectSectionTest, TheShownObjectIsChosenAgainOnlyWhenItsValuesChange) {
    ASSERT_TRUE(openMap());
    ASSERT_TRUE(editedForTheMap("SampleTank"));
    // The override gave the shown tank new values: it is chosen again once
    // they come back, and that line belongs to no case below.
    ASSERT_TRUE(waitUntil([] {
        const std::vector<std::string> lines = app().sentLines();
        // Searches from the end for the latest override line. The part from rbegin() up to it
        // holds just the lines sent after it, so the template line found there is the answer to
        // this override and not the one from the earlier selection.
        const auto overridden = std::find(lines.rbegin(), lines.rend(), "mapobj.override\tSampleTank");
        return overridden != lines.rend() &&
               std::find(lines.rbegin(), overridden, "placement.template\tSampleTank") != overridden;
    }, 10000));
    auto health = [] { return find("SampleTank")->maxHealth; };
    // The map opened afresh: the tank has the game's health, the tree no layer.
    const double gameHealth = health();
    const double wanted = 321;
    // If the game's own health were already 321, the edit would change no value, and the cases
    // that expect the tank to be chosen again would wait in vain.
    ASSERT_NE(gameHealth, wanted);
    ASSERT_TRUE(find("SampleTree")->layer.empty());
    std::int64_t serial = 0;  // the editor's note count before the case's line
    struct Case {
        const char* name;
        std::string line;
        std::function<bool()> done;  // the answer in the model
        bool chosenAgain;
    };
    // The order matters because the last two cases undo the earlier ones in reverse: first the
    // tree's override, then the tank's health. The refused value in between adds no step to the
    // history; if it did, both undos would be off by one.
    const Case cases[] = {
        {"a field of the shown object", "mapobj.set\tSampleTank\tmax_health\t" + number(wanted),
         [&] { return health() == wanted; }, true},
        // Another object's values change while the tank's stay.
        {"an edit of another object", "mapobj.override\tSampleTree",
         [] { return find("SampleTree")->layer == "override"; }, false},
        {"a refused value", "mapobj.set\tSampleTank\tscale\t0",
         [&] { return model().mapEditor().noteSerial > serial && model().mapEditor().noteKind == "error"; },
         false},
        {"undo of the other object's edit", "map.undo", [] { return find("SampleTree")->layer.empty(); },
         false},
        {"undo of the field", "map.undo", [&] { return health() == gameHealth; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t from = app().sentLines().size();
        // The refused case reads this through its captured reference, so it has to be set before
        // the line goes out. Set later, it could already include the new note, and the wait would
        // not end.
        serial = model().mapEditor().noteSerial;
        const std::string& line = c.line;
        // Sent straight to the model and not through a widget, so a template line that follows can
        // only be the browser's own reaction to the new values.
        model().send(line);
        ASSERT_TRUE(waitUntil(c.done, 10000)) << "note: " << model().mapEditor().note;
        std::vector<std::string> expected{line};
        if (c.chosenAgain) {
            expected.push_back("placement.template\tSampleTank");
        }
        auto sent = [&] {
            const std::vector<std::string> lines = app().sentLines();
            return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
        };
        // The template line follows the values on the core's queue, however
        // busy; later batches of the same edit must send nothing more.
        waitUntil([&] { return sent() == expected; }, 10000);
        qor_app::synthetic::wait(150);
        EXPECT_EQ(sent(), expected);
        EXPECT_EQ(model().mapEditor().templateName, "SampleTank");
    }

    // Behind another screen the map's tool stays the user's: undoing a layer
    // edit there keeps another tool and the undo's note.
    model().send("mapobj.set\tSampleTank\tmax_health\t" + number(wanted));
    ASSERT_TRUE(waitUntil([&] { return health() == wanted; }, 10000));
    browser->hide();
    model().send("placement.waypoint");
    ASSERT_TRUE(waitUntil([] { return model().mapEditor().tool == "waypoint"; }, 10000));
    // Counted after the waypoint tool is in force, so that its own line and the edit before it
    // stay out of the comparison.
    std::size_t from = app().sentLines().size();
    model().send("map.undo");
    ASSERT_TRUE(waitUntil([&] { return health() == gameHealth; }, 10000));
    qor_app::synthetic::wait(150);
    auto lines = app().sentLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end()),
              std::vector<std::string>{"map.undo"});
    EXPECT_EQ(model().mapEditor().tool, "waypoint");
    // A prefix test: rfind() from position 0 matches only at the start. Choosing the template
    // again would put another tool and perhaps another note here, so both are checked besides the
    // lines.
    EXPECT_EQ(model().mapEditor().note.rfind("Undone: ", 0), 0u) << model().mapEditor().note;
    // Shown again, the detail holds the values it missed.
    ASSERT_TRUE(qor_app::synthetic::activate(browser.get()));
    // Read without a wait, so the field must be up to date as soon as the browser is shown, not at
    // some later publication.
    EXPECT_EQ(child<LayerField>(QStringLiteral("mapobj.field.maxHealth"))->text(),
              QString::fromStdString(number(health())));
}

}  // namespace
}  // namespace qor_app

namespace qor_app {
namespace {

// A store that takes no write: each layer edit the core takes back says why
// on the section itself, the map's object stays as it was, and "Name in
// game" shows the map's name again, not the refused one. Room made, the next
// edit is stored and the word goes.
TEST_F(MapObjectSectionTest, OnAFullStoreEachEditTakenBackSaysWhyAndTheFieldShowsTheMap) {
    ASSERT_TRUE(openMap());
    const std::string store = qor_editor_db_path();
    const std::string why = "error: cannot write the store " + store + ": the disk is full";
    // True only when the label exists, is visible, has exactly the expected words and is drawn in
    // one of the two reds. The colour is read through the label's own foreground role, since a
    // label need not draw with WindowText.
    auto saysWhy = [&](const char* line) {
        auto* label = child<QLabel>(QString::fromLatin1(line));
        const QColor ink = label ? label->palette().color(label->foregroundRole()) : QColor();
        return label && label->isVisible() && label->text().toStdString() == why &&
               (ink == QColor(Qt::red) || ink == text_colors::errorRed());
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // with room
        std::function<void()> act;     // on the full store
        const char* line;              // where the section says why
        std::function<bool()> mapAsItWas;
    };
    // The order counts here as well. The first case leaves the tank without a layer and its offer
    // on screen, which the second uses as it is. The third needs the editor, so it makes the
    // override while the store still has room.
    const Case cases[] = {
        {"Edit for This Map", [&] { ASSERT_TRUE(selected("SampleTank")); },
         [&] { click(child(QStringLiteral("mapobj.override"))); }, "mapobj.refusal",
         [&] { return find("SampleTank")->layer.empty() && section()->content() == MapObjectSection::Content::offer; }},
        {"Copy to This Map…", [] {},  // the tank's offer still shown
         [&] {
             QLineEdit* name = copyNameField();
             ASSERT_NE(name, nullptr);
             name->selectAll();
             synthetic::type(name, QStringLiteral("LostTank"));
             synthetic::key(name, Qt::Key_Return);
         },
         "mapobj.refusal", [&] { return find("LostTank") == nullptr && find("SampleTank")->layer.empty(); }},
        {"Name in game",
         [&] {
             click(child(QStringLiteral("mapobj.override")));
             ASSERT_TRUE(waitUntil([&] { return section()->content() == MapObjectSection::Content::editor; }));
         },
         [&] { enter(child<LayerField>(QStringLiteral("mapobj.field.displayName")), QStringLiteral("Lost Name")); },
         "mapobj.refusal",
         [&] {
             auto* field = child<LayerField>(QStringLiteral("mapobj.field.displayName"));
             // The shown text and the field's value must both be empty. If only the text were
             // reset, the field could still take the refused name for the map's.
             return mapDisplayName(*find("SampleTank")).empty() && field && field->text().isEmpty() &&
                    field->value().isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Taken after the preparation, because the third case's override adds an undo step of its
        // own, and before the store fails, so that any change from here on comes from the refused
        // edit.
        const int undoCount = model().mapEdit().undoCount;
        qor_test::failEveryStoreWrite(store);
        c.act();
        EXPECT_TRUE(waitUntil([&] { return saysWhy(c.line); })) << model().mapEditor().note;
        {
            // Drawn with the store's file and the reason whole, whatever its folders.
            auto* line = dynamic_cast<RefusalLine*>(child<QLabel>(QString::fromLatin1(c.line)));
            ASSERT_NE(line, nullptr);
            // The message may be broken into lines at any place, so the lines are joined and the
            // blanks removed before comparing. "the disk is full" is therefore looked for as
            // "thediskisfull", directly after the store's file name and colon.
            const QString drawn = line->shownLines().join(QString()).remove(QLatin1Char(' '));
            const QString file = QString::fromStdString(std::filesystem::path(store).filename().string());
            EXPECT_TRUE(drawn.contains(file + QStringLiteral(":thediskisfull"))) << drawn.toStdString();
            EXPECT_TRUE(drawn.startsWith(QStringLiteral("error:cannotwritethestore"))) << drawn.toStdString();
        }
        // The two notes further down belong to the editor. While the offer is shown, as in the
        // first two cases, only the refusal line is there to check.
        if (section()->content() == MapObjectSection::Content::editor) {
            EXPECT_TRUE(saysWhy("mapobj.setNote") && saysWhy("mapobj.note")) << "the notes below say it too";
        }
        EXPECT_TRUE(waitUntil(c.mapAsItWas)) << describe("SampleTank");
        EXPECT_EQ(model().mapEdit().undoCount, undoCount) << "nothing was taken";

        // The store is mended before the next command, so that the message can go and the
        // following case can prepare with room. In the third case the undo also takes back the
        // override made for it.
        qor_test::healStoreWrites(store);
        model().send("map.undo");  // stored: there was an edit before, or nothing to undo is said
        EXPECT_TRUE(waitUntil([&] { return !saysWhy(c.line); })) << "the word goes";
    }
}

}  // namespace
}  // namespace qor_app
