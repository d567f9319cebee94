// The selection inspector and the polygon-trigger panel on the real core:
// what a mixed selection shows, the lines the controls send, refusals that
// snap back, and a polygon trigger made, renamed and deleted.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "core/editor_core_c.h"
#include "fixtures/comma_locale.h"
#include "fixtures/store_failure.h"
#include "inspector_app.h"
#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/inspector_column.h"
#include "main/mapscreen/polygon_list.h"
#include "main/mapscreen/polygon_panel.h"
#include "main/mapscreen/selection_inspector.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/map_commands.h"
#include "main/shell/synthetic_input.h"

namespace {

using inspector_test::child;
using inspector_test::mapApp;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

// Puts a new InspectorColumn on the shared core's model for each test, with helpers that find
// objects, select them and read back the lines sent. Since start opens the map again for each
// test, ids are looked up inside the test and not kept from one to the next.
class InspectorOnCore : public inspector_test::OnFixtureMap {
protected:
    void SetUp() override {
        // The model comes from mapApp() because core is still null here; start sets it on the next
        // line.
        column = std::make_unique<qor_app::InspectorColumn>(mapApp().model());
        start(column.get(), 420, 900);
    }

    // The column moved into `window` with the menu commands, the window
    // active; null when it could not be activated.
    qor_app::InspectorColumn* inAWindowWithItsMenus(QMainWindow& window) {
        // Ownership passes from the unique_ptr to the window, which deletes its central widget.
        // From here on column is null, so inspector() must not be called any more and the test
        // works through the returned pointer.
        qor_app::InspectorColumn* shown = column.release();
        window.setCentralWidget(shown);
        new qor_app::MapCommands(core->model(), window);
        window.resize(420, 900);
        return synthetic::activate(&window) ? shown : nullptr;
    }

    // The first match in scene order wins. Without a match the test is marked as failed but goes
    // on with 0, because ADD_FAILURE does not stop it.
    std::int64_t idOf(const char* templateName) const {
        for (const qor_app::MapObjectItem& object : core->model().mapScene().objects) {
            if (object.templateName == templateName) {
                return object.id;
            }
        }
        ADD_FAILURE() << "no " << templateName;
        return 0;
    }

    std::vector<std::int64_t> idsOf(const char* templateName) const {
        std::vector<std::int64_t> ids;
        for (const qor_app::MapObjectItem& object : core->model().mapScene().objects) {
            if (object.templateName == templateName) {
                ids.push_back(object.id);
            }
        }
        return ids;
    }

    // The sample's road ends share the waypoint template; these are the plain ones.
    std::vector<std::int64_t> waypointIds() const {
        // The ids keep the order of the scene, and tests build on that: front() is expected to be
        // the waypoint with the start number.
        std::vector<std::int64_t> ids;
        for (const qor_app::MapObjectItem& object : core->model().mapScene().objects) {
            if (object.kind == "waypoint") {
                ids.push_back(object.id);
            }
        }
        return ids;
    }

    // Sends the ids as one comma-joined argument, so {12, 15} goes out as "12,15" after the tab,
    // then waits until the published selection equals the list in the same order. An empty list
    // sends an empty argument, which clears the selection. The result tells whether the core
    // answered in time, so callers assert on it before they read the inspector.
    bool select(const std::vector<std::int64_t>& ids) {
        std::string line = "selection.set\t";
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i > 0) {
                line += ',';
            }
            line += std::to_string(ids[i]);
        }
        core->model().send(line);
        return waitUntil([&] { return core->model().mapSelection() == ids; });
    }

    QWidget* inspector() const { return column->inspector(); }
    // The placeholder makes a missing line show up as a readable mismatch; front() on an empty
    // vector would be undefined behaviour.
    std::string firstSent() const {
        const auto lines = core->sentLines();
        return lines.empty() ? std::string("(nothing sent)") : lines.front();
    }

    // Lives until the fixture is destroyed, which comes after TearDown, so a column still held
    // here is there when the selection is cleared.
    std::unique_ptr<qor_app::InspectorColumn> column;
};

// The first half checks how fields go blank where the two objects differ; the second selects the
// tank alone and finds its values in the same fields, which shows that the blanks came from the
// mix and not from missing data.
TEST_F(InspectorOnCore, AMixedSelectionShowsOnlyWhatItShares) {
    const std::int64_t tank = idOf("AmericaTankCrusader");
    const std::int64_t tree = idOf("TreePine01");
    ASSERT_TRUE(select({tank, tree}));
    // Ties the inspector the helper returns to the page the column shows now, so the checks below
    // do not read a hidden page.
    EXPECT_EQ(column->currentWidget()->findChild<qor_app::SelectionInspector*>(), column->inspector());

    EXPECT_EQ(child<QGroupBox>(inspector(), "inspector.header")->title(), "2 objects");
    EXPECT_EQ(child<QGroupBox>(inspector(), "inspector.properties")->title(),
              "Properties of AmericaTankCrusader");
    // Different angles and owners; only the tank has a name.
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.angle")->text(), "");
    auto* owner = child<QComboBox>(inspector(), "inspector.owner");
    EXPECT_EQ(owner->currentText(), "Several");
    // The word on show is not an owner: its item data is empty, while a real entry carries the
    // team's name, as "teamPlyrUSA" does below.
    EXPECT_EQ(owner->currentData().toString(), "");
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.name")->text(), "");
    // The same box is checked for the tank alone further down, so it is the tree in the selection
    // that leaves it clear.
    EXPECT_FALSE(child<QCheckBox>(inspector(), "inspector.flag.objectEnabled")->isChecked());
    // isVisible is true only if all the parents are shown as well, so these checks mean something
    // only because start has put the column on screen.
    EXPECT_FALSE(child<QWidget>(inspector(), "inspector.start")->isVisible());
    EXPECT_FALSE(child<QWidget>(inspector(), "inspector.kind")->isVisible());
    EXPECT_FALSE(child<QPushButton>(inspector(), "inspector.link")->isVisible());
    // Section two lists the tank's own properties.
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.property.objectName")->text(), "Tank1");

    // The tank alone shares everything it has.
    ASSERT_TRUE(select({tank}));
    EXPECT_EQ(child<QGroupBox>(inspector(), "inspector.header")->title(), "AmericaTankCrusader");
    // The field shows degrees while the scene keeps radians: about 1.25 radians gives 1.25 × 180 /
    // π = 71.62, shown with one decimal as 71.6.
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.angle")->text(), "71.6");
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.name")->text(), "Tank1");
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.health")->text(), "100");
    EXPECT_TRUE(child<QCheckBox>(inspector(), "inspector.flag.objectEnabled")->isChecked());
    // This pointer was taken before the second selection, so the owner box has to survive a change
    // of selection and be refilled, not replaced.
    EXPECT_EQ(owner->currentData().toString(), "teamPlyrUSA");
    EXPECT_TRUE(child<QLabel>(inspector(), "inspector.kind")->isVisible());
}

// The link button is there for two waypoints and gone for one. What is checked for the link is the
// command sent, not its effect on the scene.
TEST_F(InspectorOnCore, TwoWaypointsLinkAndAStartWaypointShowsItsStart) {
    const auto waypoints = waypointIds();
    ASSERT_EQ(waypoints.size(), 2u);
    ASSERT_TRUE(select(waypoints));
    auto* link = child<QPushButton>(inspector(), "inspector.link");
    EXPECT_TRUE(link->isVisible());
    synthetic::click(link);
    EXPECT_TRUE(waitUntil([&] { return core->sent("waypoint.link"); }));

    ASSERT_TRUE(select({waypoints.front()}));
    // Points into the scene the model holds, so it is used right away, before another command
    // could lead to new objects being published.
    const qor_app::MapObjectItem* first = nullptr;
    for (const auto& object : core->model().mapScene().objects) {
        if (object.id == waypoints.front()) {
            first = &object;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(link->isVisible());
    // A start number counts from 1. With 3, the accessible name is "Start 3", the tooltip begins
    // with "Player_3_Start: " and the kind reads "waypoint, Start 3". The else branch turns a
    // missing number into a failure, where the test would otherwise pass without having checked
    // any of this.
    if (first->start >= 1) {
        QWidget* start = child<QWidget>(inspector(), "inspector.start");
        EXPECT_TRUE(start->isVisible());
        EXPECT_EQ(start->accessibleName(), QStringLiteral("Start %1").arg(first->start));
        EXPECT_TRUE(start->toolTip().startsWith(QStringLiteral("Player_%1_Start: ").arg(first->start)));
        EXPECT_EQ(child<QLabel>(inspector(), "inspector.kind")->text(),
                  QStringLiteral("waypoint, Start %1").arg(first->start));
    } else {
        ADD_FAILURE() << "the fixture's Player_3_Start waypoint has no start number";
    }
}

// A waypoint's name is its waypointName: the Name field shows and renames
// that, and the rows that only mean something for objects are not shown.
TEST_F(InspectorOnCore, TheNameFieldRenamesAWaypointAndOnlyWaypointRowsShow) {
    const auto waypoints = waypointIds();
    ASSERT_EQ(waypoints.size(), 2u);
    const std::int64_t id = waypoints.back();
    ASSERT_TRUE(select({id}));
    // Reads the model afresh at each call, so it can be polled inside waitUntil. An empty optional
    // tells a missing key from an empty value, and the objectName check further down needs that
    // difference.
    auto property = [&](const char* key) -> std::optional<qor_app::MapObjectProperty> {
        for (const auto& p : core->model().mapObjectProperties(id)) {
            if (p.key == key) {
                return p;
            }
        }
        return std::nullopt;
    };
    const auto before = property("waypointName");
    ASSERT_TRUE(before);
    auto* name = child<QLineEdit>(inspector(), "inspector.name");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text().toStdString(), before->value);
    // The rows exist and are only hidden: child would fail the test for a name it cannot find.
    for (const char* row : {"inspector.angle", "inspector.height", "inspector.owner", "inspector.script",
                            "inspector.health", "inspector.flag.objectEnabled", "inspector.flag.objectPowered"}) {
        EXPECT_FALSE(child<QWidget>(inspector(), row)->isVisible()) << row;
    }
    EXPECT_TRUE(child<QWidget>(inspector(), "inspector.kind")->isVisible());
    EXPECT_TRUE(child<QWidget>(inspector(), "inspector.delete")->isVisible());

    // Drops the selection line sent above, so that firstSent gives the rename.
    core->clearSent();
    name->setFocus();
    name->selectAll();
    synthetic::type(name, QStringLiteral("Harbour Gate"));
    synthetic::key(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return core->sent("selection.property"); }));
    EXPECT_EQ(firstSent(), "selection.property\twaypointName\tstring\tHarbour Gate");
    // A second wait is needed because a line is recorded when it is sent, while the property
    // changes only when the core publishes its answer.
    ASSERT_TRUE(waitUntil([&] {
        const auto now = property("waypointName");
        return now && now->value == "Harbour Gate";
    }));
    EXPECT_FALSE(property("objectName")) << "no objectName is added to a waypoint";
    EXPECT_TRUE(waitUntil([&] { return name->text() == "Harbour Gate"; }));
    // A single undo has to bring the old name back, so the rename counts as one step.
    core->model().send("map.undo");
    EXPECT_TRUE(waitUntil([&] { return property("waypointName")->value == before->value; }));

    // Two waypoints: no shared name to type over, and still no object rows.
    ASSERT_TRUE(select(waypoints));
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(child<QWidget>(inspector(), "inspector.owner")->isVisible());
    // An object keeps every row.
    ASSERT_TRUE(select({idOf("AmericaTankCrusader")}));
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(child<QWidget>(inspector(), "inspector.owner")->isVisible());
    EXPECT_TRUE(child<QWidget>(inspector(), "inspector.flag.objectEnabled")->isVisible());
}

TEST_F(InspectorOnCore, EditsSendOneLineEachAndACommaBecomesAPoint) {
    // Held in a named variable so that it lasts to the end of the test. The numbers below are
    // typed, sent and shown again under it: "12,5" must leave as 12.5, and the field must then
    // show 12.5 too.
    qor_test::CommaLocale comma;
    const std::int64_t tank = idOf("AmericaTankCrusader");
    const std::int64_t tree = idOf("TreePine01");
    ASSERT_TRUE(select({tank, tree}));
    core->clearSent();

    inspector_test::typeAndCommit(child<QWidget>(inspector(), "inspector.angle"), QStringLiteral("12,5"));
    ASSERT_TRUE(waitUntil([&] { return core->sent("selection.angle"); }));
    // The whole record is compared and not just its first line, so an edit that was sent twice
    // fails here.
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"selection.angle\t12.5"}));
    // Both objects now share the angle, and the field shows it.
    EXPECT_TRUE(
        waitUntil([&] { return child<QLineEdit>(inspector(), "inspector.angle")->text() == "12.5"; }));

    core->clearSent();
    inspector_test::typeAndCommit(child<QWidget>(inspector(), "inspector.height"), QStringLiteral("3,25"));
    EXPECT_TRUE(waitUntil([&] { return core->sent("selection.height"); }));
    EXPECT_EQ(firstSent(), "selection.height\t3.25");

    // A name typed with a tab stays one argument.
    core->clearSent();
    inspector_test::typeAndCommit(child<QWidget>(inspector(), "inspector.script"), QStringLiteral("Go"));
    EXPECT_TRUE(waitUntil([&] { return core->sent("selection.property"); }));
    EXPECT_EQ(firstSent(), "selection.property\tobjectScriptAttachment\tstring\tGo");
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>(inspector(), "inspector.script")->text() == "Go"; }));

    core->clearSent();
    auto* step = child<QSpinBox>(inspector(), "inspector.angleStep");
    // Both steps are made without a wait between them, so the second must not depend on the core
    // having answered the first.
    step->stepUp();
    step->stepDown();
    EXPECT_TRUE(waitUntil([&] { return core->sentLines().size() >= 2; }));
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"edit.rotate\t15", "edit.rotate\t-15"}));
    // Ending at 0 proves little by itself, since one step up and one down lead back there anyway.
    // Together with the two lines above it shows that a press sends its own turn of 15 or -15 and
    // that the box does not count up a total.
    EXPECT_EQ(step->value(), 0);
}

// The angle stepper is two arrows, as the Mac draws one: no empty text box
// beside them, and a press on each arrow turns the selection once.
TEST_F(InspectorOnCore, TheAngleStepperIsTwoArrowsThatEachTurnTheSelection) {
    ASSERT_TRUE(select({idOf("AmericaTankCrusader")}));
    auto* step = child<QSpinBox>(inspector(), "inspector.angleStep");
    ASSERT_TRUE(waitUntil([&] { return step->isVisible(); }));

    // Columns of the middle row painted in the field colour: a text box would be
    // a run of them; the frame's inside edge is a pixel or two.
    const QImage drawn = step->grab().toImage();
    const QColor field = step->palette().color(QPalette::Base);
    int fieldColumns = 0;
    // The bounds come from the image and not from the widget, because on a high-density screen a
    // grab has more pixels than the widget has units.
    for (int x = 0; x < drawn.width(); ++x) {
        fieldColumns += drawn.pixelColor(x, drawn.height() / 2) == field ? 1 : 0;
    }
    EXPECT_LE(fieldColumns, 3) << "width " << drawn.width();

    core->clearSent();
    // A quarter and three quarters of the height fall on the upper and the lower arrow: 6 and 18
    // in a stepper 24 high. The multiplication by 3 comes before the division, as 3 / 4 in whole
    // numbers is 0. Waiting for a line after each click keeps the order of the record certain.
    synthetic::click(step, {step->width() / 2, step->height() / 4});
    ASSERT_TRUE(waitUntil([&] { return core->sentLines().size() >= 1; }));
    synthetic::click(step, {step->width() / 2, step->height() * 3 / 4});
    ASSERT_TRUE(waitUntil([&] { return core->sentLines().size() >= 2; }));
    EXPECT_EQ(core->sentLines(), (std::vector<std::string>{"edit.rotate\t15", "edit.rotate\t-15"}));
    EXPECT_EQ(step->value(), 0);
}

TEST_F(InspectorOnCore, ARefusedChangeSnapsBackToThePublishedValue) {
    const std::int64_t tank = idOf("AmericaTankCrusader");
    ASSERT_TRUE(select({tank}));
    auto* owner = child<QComboBox>(inspector(), "inspector.owner");
    ASSERT_EQ(owner->currentData().toString(), "teamPlyrUSA");
    auto* enabled = child<QCheckBox>(inspector(), "inspector.flag.objectEnabled");
    ASSERT_TRUE(enabled->isChecked());

    // This one refusal covers both the owner and the switch, whose lines begin with the same text.
    // Refused lines are still recorded as sent, and the wait below depends on that.
    core->refuse("selection.");
    // Ends as the last entry that is not the present owner. If it stays at -1 the list offers no
    // other owner, and the assert stops the test before -1 is used as an index.
    int other = -1;
    for (int i = 0; i < owner->count(); ++i) {
        if (owner->itemData(i).toString() != "teamPlyrUSA") {
            other = i;
        }
    }
    ASSERT_GE(other, 0);
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
    // signal is emitted by hand to act as that choice.
    emit owner->activated(other);
    // click() toggles the box by itself, before the core has answered, so the tick found after the
    // wait must have been put back.
    enabled->click();
    EXPECT_TRUE(waitUntil([&] { return core->sent("selection.owner") && core->sent("selection.property"); }));
    // A fixed pause, because there is no condition to wait for: the old values must still stand
    // after late answers have had time to arrive.
    synthetic::wait(300);
    EXPECT_EQ(owner->currentData().toString(), "teamPlyrUSA");
    EXPECT_TRUE(enabled->isChecked());
    // The line is searched for in the whole record, since the owner's line was sent as well.
    const auto lines = core->sentLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "selection.property\tobjectEnabled\tbool\tfalse"),
              lines.end());

    // Accepted, the switch follows the core.
    core->refuse({});
    enabled->click();
    EXPECT_TRUE(waitUntil([&] { return !enabled->isChecked(); }));
}

// Gives the store its room back when a test that fills it ends, however it ends.
struct StoreRoomAtEnd {
    std::string store;
    ~StoreRoomAtEnd() { qor_test::healStoreWrites(store); }
};

// A value typed into a field on a full store: the core takes the edit back,
// so the field shows the published value again and the refusal is said. The
// map stays as it was, not edited, so there is nothing to ask at a quit.
TEST_F(InspectorOnCore, AValueTheStoreRefusesGivesWayToThePublishedValue) {
    const std::string store = qor_editor_db_path();
    // The loop heals the store after each row by itself. This guard is for an ASSERT that returns
    // in between; after a full run it heals a store that has already been healed.
    const StoreRoomAtEnd room{store};
    qor_app::EditorModel& model = core->model();
    const std::int64_t tank = idOf("AmericaTankCrusader");
    // 0 stands for "not found", and the assert below ends the test then, before the id goes into a
    // command.
    std::int64_t lake = 0;
    for (const auto& polygon : model.mapScene().polygonTriggers) {
        if (polygon.name == "Lake") {
            lake = polygon.id;
        }
    }
    ASSERT_NE(lake, 0);
    model.send("polygon.show\t1");
    struct Row {
        const char* field;
        bool polygon;  // in the polygon-trigger panel, else the inspector
        const char* typed;
    };
    const std::vector<Row> rows = {
        {"inspector.angle", false, "40"},   {"inspector.height", false, "3"},
        {"inspector.name", false, "Tiger"}, {"inspector.script", false, "Patrol"},
        {"inspector.health", false, "60"},  {"inspector.property.objectDisplayName", false, "Panther"},
        {"polygons.name", true, "Pond"},    {"polygons.waterHeight", true, "35"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // Chosen while the store takes writes: a choice on a full store is taken back.
        QWidget* root = inspector();
        if (row.polygon) {
            // Starts the row with no object selected, so the object edited by the rows before is
            // not chosen along with the polygon trigger.
            ASSERT_TRUE(select({}));
            model.send("polygon.select\t" + std::to_string(lake));
            root = column->polygons();
            ASSERT_TRUE(waitUntil([&] { return child<QWidget>(root, "polygons.detail")->isVisible(); }));
        } else {
            ASSERT_TRUE(select({tank}));
        }
        // A CommitField has two readings: text() is what stands in the field, value() is what the
        // map holds. Both are compared with the published value below, since one could return to
        // it without the other.
        auto* field = child<qor_app::CommitField>(root, row.field);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible());
        const QString published = field->value();
        // If the typed text equalled the published value, the field would look restored without
        // anything having been taken back.
        ASSERT_NE(published, QString::fromUtf8(row.typed));
        // Makes sure the row before left no edit behind; otherwise the same check after the
        // refusal would say nothing about this row.
        ASSERT_FALSE(model.mapEdit().edited);

        qor_test::failEditStateWrites(store);
        // Removes the selection's own lines, so a record that is not empty means the typed text
        // has gone out.
        core->clearSent();
        inspector_test::typeAndCommit(field, QString::fromUtf8(row.typed));
        // Must come before the checks on the field: a field that never sent its text could also
        // end up showing the old value.
        ASSERT_TRUE(waitUntil([&] { return !core->sentLines().empty(); })) << "the typed text was sent";
        EXPECT_TRUE(waitUntil([&] {
            return model.note().kind == "error" &&
                   model.note().text.find("the disk is full") != std::string::npos;
        })) << "said: "
            << model.note().text;
        EXPECT_TRUE(waitUntil([&] { return field->text() == published; }))
            << "the field shows \"" << field->text().toStdString() << "\", the map holds \""
            << field->value().toStdString() << "\"";
        EXPECT_EQ(field->value().toStdString(), published.toStdString()) << "the core took the edit back";
        EXPECT_FALSE(model.mapEdit().edited);

        qor_test::healStoreWrites(store);
        // The next row starts with a selection, which needs a store that takes writes again, so
        // the loop goes on only once the failure has been withdrawn.
        ASSERT_TRUE(waitUntil([&] { return model.storeFailure().empty(); })) << model.storeFailure();
        // Checked a second time now that the store has room, in case the refused edit was only
        // held back and is made after all.
        EXPECT_EQ(field->text().toStdString(), published.toStdString());
        EXPECT_FALSE(model.mapEdit().edited) << "nothing was made while the store refused it";
    }
    // The panel and its selection are kept in the shared core, and TearDown clears only the
    // selection of objects, so both are put back here.
    model.send("polygon.select");
    model.send("polygon.show\t0");
}

TEST_F(InspectorOnCore, PropertiesAreAddedAndRemoved) {
    ASSERT_TRUE(select({idOf("TreePine01")}));
    auto* add = child<QPushButton>(inspector(), "inspector.add");
    // The button is off while the entry fields are untouched and on once type, key and value are
    // filled in.
    EXPECT_FALSE(add->isEnabled());
    auto* type = child<QComboBox>(inspector(), "inspector.newType");
    type->setCurrentText(QStringLiteral("int"));
    child<QLineEdit>(inspector(), "inspector.newKey")->setText(QStringLiteral("objectMaxHPs"));
    child<QLineEdit>(inspector(), "inspector.newValue")->setText(QStringLiteral("300"));
    EXPECT_TRUE(add->isEnabled());
    core->clearSent();
    synthetic::click(add);
    EXPECT_TRUE(waitUntil([&] { return core->sent("selection.property"); }));
    // The type stands between key and value. The tree had no such property, so the command that
    // changes a property also adds one.
    EXPECT_EQ(firstSent(), "selection.property\tobjectMaxHPs\tint\t300");
    // Key and value are emptied for the next entry while the type stays at "int", so several
    // properties of one type can be entered in a row.
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.newKey")->text(), "");
    EXPECT_EQ(child<QLineEdit>(inspector(), "inspector.newValue")->text(), "");
    EXPECT_EQ(type->currentText(), "int");
    // The row comes with the core's next publication and is named after the key. findChild is used
    // here because child would record a failure at each poll until the row exists.
    ASSERT_TRUE(
        waitUntil([&] { return inspector()->findChild<QWidget*>("inspector.property.objectMaxHPs"); }));

    core->clearSent();
    synthetic::click(child<QWidget>(inspector(), "inspector.remove.objectMaxHPs"));
    // Here a null result is the awaited one, which again rules out child.
    EXPECT_TRUE(
        waitUntil([&] { return !inspector()->findChild<QWidget*>("inspector.property.objectMaxHPs"); }));
    EXPECT_EQ(firstSent(), "selection.unset\tobjectMaxHPs");
}

TEST_F(InspectorOnCore, APolygonTriggerIsMadeRenamedAndDeletedFromThePanel) {
    // Opening the map asks for an empty selection but does not wait for it, so the wait is made
    // here.
    ASSERT_TRUE(waitUntil([&] { return core->model().mapSelection().empty(); }));
    core->model().send("polygon.show\t1");
    qor_app::PolygonPanel* panel = column->polygons();
    ASSERT_TRUE(waitUntil([&] { return core->model().polygonTriggerEditor().visible; }));
    EXPECT_EQ(child<QLabel>(panel, "polygons.title")->text(), "Polygon triggers");
    // The sample map brings three triggers. The label goes to 4 with the new one and must be back
    // at 3 once it is deleted.
    EXPECT_EQ(child<QLabel>(panel, "polygons.count")->text(), "3");
    EXPECT_TRUE(child<QLabel>(panel, "polygons.hint")->isVisible());

    // The corners are x,y pairs parted by semicolons; these three give the three rows expected in
    // the list of points below.
    core->model().send("polygon.create\tPond\t20,20;40,20;40,40");
    // The core hands out the id, so the trigger is found by its name once it is published; 0 means
    // it is not there yet. Later steps go by the id, since the name changes.
    std::int64_t pond = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& polygon : core->model().mapScene().polygonTriggers) {
            if (polygon.name == "Pond") {
                pond = polygon.id;
            }
        }
        return pond != 0;
    }));
    auto* list = child<QListView>(panel, "polygons.list");
    const QString rowId = QStringLiteral("polygons.row.") + QString::number(pond);
    // A publication may replace the rows: find one right before using it.
    auto findRow = [&]() -> QModelIndex {
        // Searches from the first row and stops at one hit. The exact flag matters because match
        // compares only the beginning by default, and then "polygons.row.1" would also find
        // "polygons.row.12".
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 0), qor_app::accessibility::kAccessibilityIdentifierRole, rowId, 1,
            Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.front();
    };
    ASSERT_TRUE(waitUntil([&] { return findRow().isValid(); }));
    EXPECT_EQ(child<QLabel>(panel, "polygons.count")->text(), "4");

    // A new trigger comes selected; start from none.
    core->model().send("polygon.select");
    ASSERT_TRUE(waitUntil([&] { return !core->model().polygonTriggerEditor().selected; }));
    EXPECT_TRUE(child<QLabel>(panel, "polygons.hint")->isVisible());
    // Choosing the row only asks the core; the detail comes with its answer.
    core->clearSent();
    const QModelIndex row = findRow();
    // A row outside the visible part has a rectangle no click can reach, so it is scrolled into
    // view first. The click goes to the viewport, as that is the widget that receives the mouse in
    // an item view.
    list->scrollTo(row);
    synthetic::click(list->viewport(), list->visualRect(row).center());
    ASSERT_TRUE(waitUntil([&] { return core->model().polygonTriggerEditor().selected == pond; }));
    EXPECT_EQ(firstSent(), "polygon.select\t" + std::to_string(pond));
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>(panel, "polygons.detail")->isVisible(); }));
    EXPECT_EQ(child<QLineEdit>(panel, "polygons.name")->text(), "Pond");
    // Tells a trigger made since the map was opened from one that came with the file, whose state
    // reads "As the map has it".
    EXPECT_EQ(child<QLabel>(panel, "polygons.state")->text(), "Added in this session");
    EXPECT_EQ(child<QLabel>(panel, "polygons.id")->text(), QStringLiteral("Id ") + QString::number(pond));
    EXPECT_EQ(child<QListWidget>(panel, "polygons.points")->count(), 3);

    core->clearSent();
    inspector_test::typeAndCommit(child<QWidget>(panel, "polygons.name"), QStringLiteral("Big Pond"));
    EXPECT_TRUE(waitUntil([&] {
        // Goes by the id, because the name is the very thing that changes. A trigger that is
        // missing for a moment counts as not renamed yet, and the wait goes on.
        for (const auto& polygon : core->model().mapScene().polygonTriggers) {
            if (polygon.id == pond) {
                return polygon.name == "Big Pond";
            }
        }
        return false;
    }));
    EXPECT_EQ(firstSent(), "polygon.rename\t" + std::to_string(pond) + "\tBig Pond");
    // The row is found by its id as well, so this shows the same trigger under its new name.
    EXPECT_TRUE(waitUntil([&] { return findRow().data(Qt::DisplayRole).toString() == "Big Pond"; }));

    // The search is trimmed and ignores case.
    auto* search = child<QLineEdit>(panel, "polygons.search");
    search->setText(QStringLiteral("  big "));
    // There is no wait here, so the filter has to work within setText itself. "  big " is cut to
    // "big", which fits only "Big Pond" among the four names.
    EXPECT_EQ(list->model()->rowCount(), 1);
    // The label counts the triggers of the map, not the rows the search leaves, so it stays at 4.
    EXPECT_EQ(child<QLabel>(panel, "polygons.count")->text(), "4");
    search->clear();

    core->clearSent();
    synthetic::click(child<QPushButton>(panel, "polygons.delete"));
    // True only when the whole list has been walked without meeting the id.
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& polygon : core->model().mapScene().polygonTriggers) {
            if (polygon.id == pond) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(firstSent(), "polygon.delete\t" + std::to_string(pond));
    // With the selected trigger gone the panel has no detail to show and returns to its hint.
    EXPECT_TRUE(waitUntil([&] { return child<QLabel>(panel, "polygons.hint")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(panel, "polygons.count")->text(), "3");
    core->model().send("polygon.show\t0");
}

// Every commit field of the selection inspector and the polygon-trigger
// panel, edited as a user does and left without Return: by Tab, then by a
// click on a label beside it, which takes no focus. Each time the map holds
// the typed value, sent once.
TEST_F(InspectorOnCore, EveryFieldTakesItsTextWhenItIsLeftByTabOrAClickElsewhere) {
    const std::int64_t tank = idOf("AmericaTankCrusader");
    // Returns a copy of the tank as the scene has it at the time of the call, so a poll sees new
    // publications. If the tank is not found, an empty item comes back.
    auto object = [&]() -> qor_app::MapObjectItem {
        for (const qor_app::MapObjectItem& item : core->model().mapScene().objects) {
            if (item.id == tank) {
                return item;
            }
        }
        return {};
    };
    // Builds a reader for one property, to be stored in the table and called later. key is
    // captured by value because it is a parameter of the outer lambda and gone once that returns;
    // tank lives as long as the test body and may be captured by reference. "(none)" tells a
    // missing property from an empty one.
    auto property = [&](const char* key) {
        return [&, key]() -> std::string {
            for (const auto& p : core->model().mapObjectProperties(tank)) {
                if (p.key == key) {
                    return p.value;
                }
            }
            return "(none)";
        };
    };
    // Declared ahead of the lambda, which holds it by reference and so sees the id that the loop
    // below fills in.
    std::int64_t lakeId = 0;
    auto lake = [&]() -> qor_app::MapPolygonTrigger {
        for (const auto& polygon : core->model().mapScene().polygonTriggers) {
            if (polygon.id == lakeId) {
                return polygon;
            }
        }
        return {};
    };
    for (const auto& polygon : core->model().mapScene().polygonTriggers) {
        if (polygon.name == "Lake") {
            lakeId = polygon.id;
        }
    }
    ASSERT_NE(lakeId, 0);
    core->model().send("polygon.show\t1");
    struct Row {
        const char* field;
        bool polygon;                      // in the polygon-trigger panel, else the inspector
        const char* word;                  // of the line the field sends
        std::array<const char*, 2> typed;  // left by Tab, then by a click
        std::function<std::string()> stored;
    };
    // Turns the stored radians back into the text that was typed: 40 is kept as about 0.698, which
    // gives 39.99 degrees and rounds to "40". Without the rounding, small errors of the conversion
    // would break the comparison of strings.
    auto degrees = [&] { return std::to_string(std::lround(object().angle * 180.0 / std::numbers::pi)); };
    const std::vector<Row> rows = {
        {"inspector.angle", false, "selection.angle", {"40", "75"}, degrees},
        {"inspector.height", false, "selection.height", {"3", "8"},
         [&] { return std::to_string(std::lround(object().height)); }},
        {"inspector.name", false, "selection.property", {"Tiger", "Leopard"}, property("objectName")},
        {"inspector.script", false, "selection.property", {"Patrol", "Guard"}, property("objectScriptAttachment")},
        {"inspector.health", false, "selection.property", {"60", "85"}, property("objectInitialHealth")},
        {"inspector.property.objectDisplayName", false, "selection.property", {"Panther", "Lynx"},
         property("objectDisplayName")},
        {"polygons.name", true, "polygon.rename", {"Pond", "Mere"}, [&] { return lake().name; }},
        {"polygons.waterHeight", true, "water.height", {"35", "45"}, [&] { return qor_app::waterHeightText(lake()); }},
    };
    for (const Row& row : rows) {
        QWidget* root = inspector();
        const char* label = "inspector.kind";
        if (row.polygon) {
            ASSERT_TRUE(select({}));
            core->model().send("polygon.select\t" + std::to_string(lakeId));
            root = column->polygons();
            label = "polygons.kind";
            ASSERT_TRUE(waitUntil([&] { return child<QWidget>(root, "polygons.detail")->isVisible(); }));
        } else {
            ASSERT_TRUE(select({tank}));
        }
        for (std::size_t way = 0; way < 2; ++way) {
            SCOPED_TRACE(std::string(row.field) + " " + row.typed[way] +
                         (way == 0 ? ", left by Tab" : ", left by a click"));
            // The value to be typed must not be in the map already, or the wait below would end
            // without the field having sent anything.
            ASSERT_NE(row.stored(), row.typed[way]);
            auto* field = child<qor_app::CommitField>(root, row.field);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isVisible());
            core->clearSent();
            // The focus comes from a real click. selectAll has to follow it, because a click sets
            // the cursor and would drop a selection made earlier.
            synthetic::click(field);
            field->selectAll();
            synthetic::type(field, QString::fromUtf8(row.typed[way]));
            if (way == 0) {
                synthetic::key(field, Qt::Key_Tab);
            } else {
                // The focus stays in the field this time, so a field that sent its text only on
                // losing the focus would send nothing here.
                synthetic::click(child<QLabel>(root, label));
            }
            EXPECT_TRUE(waitUntil([&] { return row.stored() == row.typed[way]; }, 5000))
                << "the map holds " << row.stored() << " while the field shows " << field->text().toStdString();
            // The right value in the map does not show how often it was sent; the pause gives a
            // second line time to arrive before the lines are counted.
            synthetic::wait(150);
            const std::vector<std::string> lines = core->sentLines();
            // The tab closes the command word, so a longer command with the same beginning is not
            // counted. rfind with position 0 looks at the start of the line only.
            const std::string start = std::string(row.word) + "\t";
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(start, 0) == 0; }),
                      1)
                << "sent once: " << ::testing::PrintToString(lines);
        }
    }
    core->model().send("polygon.select");
    core->model().send("polygon.show\t0");
}

// Text typed for one selection is not another's: when the selection moves
// from elsewhere while the field holds it, leaving the field sends nothing.
TEST_F(InspectorOnCore, TextTypedForOneSelectionIsNotTakenForTheNext) {
    const std::int64_t tank = idOf("AmericaTankCrusader");
    const std::int64_t tree = idOf("TreePine01");
    ASSERT_TRUE(select({tank}));
    auto* script = child<qor_app::CommitField>(inspector(), "inspector.script");
    // Both objects have an empty script, so the published value does not change with the
    // selection. The typed text has to be dropped because the selection moved, not because a new
    // value came in.
    ASSERT_EQ(script->text(), "") << "both show the same empty script";
    synthetic::click(script);
    synthetic::type(script, QStringLiteral("Patrol"));
    ASSERT_TRUE(select({tree}));
    synthetic::flush();
    EXPECT_EQ(script->text(), "");
    // Cleared after the new selection has been published, so its own line is not taken for one
    // sent by the field.
    core->clearSent();
    synthetic::key(script, Qt::Key_Tab);
    // A line that must not come cannot be waited for, so the test allows it a fixed time to
    // appear.
    synthetic::wait(200);
    EXPECT_TRUE(core->sentLines().empty()) << firstSent();
}

// Save Map ends the editing of the focused field first: its text goes ahead
// of the save, and the focus stays in it.
TEST_F(InspectorOnCore, SaveMapSendsTheFocusedFieldsTextFirst) {
    // The window is local and owns the column once it is handed over, so the column is destroyed
    // with it at the end of the test body, before TearDown runs.
    QMainWindow window;
    qor_app::InspectorColumn* shown = inAWindowWithItsMenus(window);
    ASSERT_TRUE(shown);
    // Saved once under a name of its own, so Save Map saves it again in place.
    const std::filesystem::path folder = std::filesystem::path(core->model().userMapsFolder()) / "Focus Save";
    core->model().send("map.save_as\tFocus Save");
    ASSERT_TRUE(waitUntil([&] { return !core->model().mapEdit().savedPath.empty(); }));
    ASSERT_TRUE(select({idOf("AmericaTankCrusader")}));
    auto* angle = child<qor_app::CommitField>(shown->inspector(), "inspector.angle");
    synthetic::click(angle);
    angle->selectAll();
    synthetic::type(angle, QStringLiteral("33"));
    core->refuse("map.save");  // the fixture's file stays as it is
    core->clearSent();
    // The key goes to the field and not to the window, so the shortcut has to work while a field
    // is being edited.
    synthetic::key(angle, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return core->sent("map.save"); }));
    const std::vector<std::string> lines = core->sentLines();
    ASSERT_FALSE(lines.empty());
    // Being first in the record shows that the save did not go out before the text.
    EXPECT_EQ(lines.front(), "selection.angle\t33") << "the field's text goes first";
    // The text was sent although the focus never left, so the save itself must end the editing.
    EXPECT_TRUE(angle->hasFocus());
    core->refuse({});
    // Takes away the copy made above, which would otherwise outlast the test in the user's maps
    // folder.
    std::filesystem::remove_all(folder);
}

TEST_F(InspectorOnCore, SaveMapAsTakesTheFocusedFieldsTextBeforeItsSheetOpens) {
    QMainWindow window;
    qor_app::InspectorColumn* shown = inAWindowWithItsMenus(window);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(select({idOf("AmericaTankCrusader")}));
    auto* angle = child<qor_app::CommitField>(shown->inspector(), "inspector.angle");
    synthetic::click(angle);
    angle->selectAll();
    synthetic::type(angle, QStringLiteral("34"));
    core->clearSent();
    synthetic::key(angle, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Looks for the line anywhere in the record, as this test makes no claim about what else is
    // sent.
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<std::string> lines = core->sentLines();
        return std::find(lines.begin(), lines.end(), "selection.angle\t34") != lines.end();
    })) << "the field's text is taken";
    // The test holds no pointer to the sheet, so it goes through the top-level windows and rejects
    // the visible dialogs. That leaves the new name unconfirmed and no dialog open for the tests
    // that follow.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

// Records what the panel asks the camera to frame.
struct FramingView {
    struct State {
        void frame(const qor_app::MapPolygonTrigger& trigger, const qor_app::MapScene&) {
            framed = trigger.id;
        }
        std::int64_t framed = 0;
    };
    // Returned by reference, so that the id stored by frame ends up in camera, where the test
    // reads it; a copy would lose it.
    State& state() { return camera; }
    void update() { ++updates; }
    State camera;
    // Counts the requests to redraw: framing once must ask for exactly one.
    int updates = 0;
};

TEST_F(InspectorOnCore, AWaterAreaShowsItsHeightAndSendsItByName) {
    core->model().send("polygon.show\t1");
    std::int64_t lake = 0;
    for (const auto& polygon : core->model().mapScene().polygonTriggers) {
        if (polygon.name == "Lake") {
            lake = polygon.id;
        }
    }
    ASSERT_NE(lake, 0);
    core->model().send("polygon.select\t" + std::to_string(lake));
    qor_app::PolygonPanel* panel = column->polygons();
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>(panel, "polygons.detail")->isVisible(); }));
    auto* height = child<QLineEdit>(panel, "polygons.waterHeight");
    EXPECT_TRUE(height->isVisible());
    EXPECT_EQ(height->text(), "30");
    EXPECT_EQ(child<QLabel>(panel, "polygons.kind")->text(), "Water area");
    EXPECT_EQ(child<QLabel>(panel, "polygons.state")->text(), "As the map has it");
    core->clearSent();
    inspector_test::typeAndCommit(height, QStringLiteral("40"));
    EXPECT_TRUE(waitUntil([&] { return core->sent("water.height"); }));
    // The area is addressed by its name here, while the rename and delete lines carry the id.
    EXPECT_EQ(firstSent(), "water.height\tLake\t40");
    EXPECT_TRUE(waitUntil([&] { return height->text() == "40"; }));

    // "Frame" and a double click on the row frame the camera and send nothing.
    FramingView view;
    qor_app::framePolygonsIn(&view, panel, core->model());
    core->clearSent();
    // The results are checked without a wait, so the framing has to happen within the click and
    // not by way of the core.
    synthetic::click(child<QPushButton>(panel, "polygons.frame"));
    EXPECT_EQ(view.camera.framed, lake);
    EXPECT_EQ(view.updates, 1);
    // Set back so that the next check passes only if the double click frames the trigger again.
    view.camera.framed = 0;
    auto* list = child<QListView>(panel, "polygons.list");
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex at = list->model()->index(i, 0);
        // The row keeps the trigger's id under UserRole, so the right row is found whatever the
        // order of the list.
        if (at.data(Qt::UserRole).toLongLong() == lake) {
            emit list->doubleClicked(at);
        }
    }
    EXPECT_EQ(view.camera.framed, lake);
    // Gives a line sent late the time to show up before the record is checked to be empty.
    synthetic::wait(100);
    EXPECT_TRUE(core->sentLines().empty());
    core->model().send("polygon.select");
    core->model().send("polygon.show\t0");
}

}  // namespace
