// The browser on the real core with a small fixture game: counts, filter,
// search, order, and the detail with what selecting sends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <fstream>
#include <memory>

#include "fixtures/ini_builder.h"
#include "main/objects/object_browser.h"
#include "main/objects/object_detail.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/app_on_core.h"

namespace qor_app {
namespace {

using accessibility::kAccessibilityIdentifierRole;

// Runs the object browser on a loaded fixture game and checks its sidebar, table and detail
// against the model's object list. writeGame() adds five objects to the sample game, chosen for
// their sides, costs, models and letter case. The tests reach the model and the lines sent to the
// core through AppOnCore, while the fixture builds a new browser for each test once the game has
// loaded. Selecting a side or typing a search narrows the table; selecting a table row fills the
// detail and sends lines to the core. A test that replaces the object list must put it back.
void writeGame(const std::filesystem::path& root) {
    qor_test::writeSampleGameIni(root);
    qor_test::IniWriter extra;
    // Model and KindOf are set apart from the name, so a search can be shown to match on either of
    // them and not on the name alone.
    auto add = [&](std::string name, std::string side, std::string model, std::string kindOf, std::string cost) {
        qor_test::IniObject object;
        object.name = std::move(name);
        object.fields = {{"Side", side}, {"KindOf", kindOf}, {"BuildCost", cost}, {"EditorSorting", "STRUCTURE"}};
        object.model = std::move(model);
        extra.object(object);
    };
    add("ChinaBunker", "China", "NBBunker", "STRUCTURE", "600");
    add("ChinaWall", "China", "NBWall", "STRUCTURE IMMOBILE", "0");
    add("GLATunnel", "GLA", "UBTunnel", "STRUCTURE", "800");
    add("GLADemoTrap", "GLA", "UBTrap", "MINE", "300");
    // The small first letters test the name order, and the cost of 0 tests the empty cell. SetUp()
    // waits for this name to know that the extra file was read.
    add("glaHole", "GLA", "UBHole", "STRUCTURE", "0");
    // An output stream creates the file but not its folders. The stream is a temporary, so the
    // file is closed and complete when the function returns.
    std::filesystem::create_directories(root / "Data/INI/Object");
    std::ofstream(root / "Data/INI/Object/Extra.ini", std::ios::binary) << extra.text();
}

EditorModel& model() { return qor_app_test::AppOnCore::get(writeGame).model(); }

// Returns a list of its own, so a caller who waits for a line has to call this again.
std::vector<std::string> sentLines() { return qor_app_test::AppOnCore::get(writeGame).sentLines(); }

using qor_app_test::waitUntil;

// The name must match exactly, including case. The pointer leads into the model's list and is null
// if nothing matches; look the object up again after setObjects().
const ObjectItem* find(const std::string& name) {
    for (const ObjectItem& item : model().objects()) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

class ObjectBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game loads while the test is already running. If it never arrives, the failure here
        // ends the test before its body runs.
        ASSERT_TRUE(waitUntil([] { return find("glaHole") != nullptr; })) << "the fixture game did not load";
        browser = std::make_unique<ObjectBrowser>(model());
        browser->resize(1300, 700);
        browser->show();
        sidebar = browser->findChild<QListWidget*>(QStringLiteral("objects.sidebar"));
        table = browser->findChild<QTableView*>(QStringLiteral("objects.table"));
        search = browser->findChild<QLineEdit*>(QStringLiteral("objects.search"));
        // The helpers below use these pointers without a check, so a missing widget must stop the
        // test here.
        ASSERT_TRUE(sidebar && table && search);
    }

    // Finds a row by its identifier, because the visible text contains a count that changes with
    // the data. Null means that there is no such row, which some tests expect.
    QListWidgetItem* sideRow(const QString& id) const {
        for (int r = 0; r < sidebar->count(); ++r) {
            if (sidebar->item(r)->data(kAccessibilityIdentifierRole).toString() == id) {
                return sidebar->item(r);
            }
        }
        return nullptr;
    }

    // Reads the model behind the view, so the names come in the order shown, after side, search
    // and sorting have been applied.
    std::vector<std::string> tableNames() const {
        std::vector<std::string> names;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            names.push_back(cell(r, ObjectColumn::name).toStdString());
        }
        return names;
    }

    // Gives -1 for a name that is filtered out. The number is good until the next search or sort,
    // so take it just before use.
    int rowOf(const std::string& name) const {
        auto names = tableNames();
        auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? -1 : static_cast<int>(at - names.begin());
    }

    // Reads display text unless another role is given, such as the one for identifiers. A cell
    // without data gives an empty string.
    QString cell(int row, ObjectColumn column, int role = Qt::DisplayRole) const {
        return table->model()->index(row, static_cast<int>(column)).data(role).toString();
    }

    QString detailText(const char* id) const {
        auto* label = browser->findChild<QLabel*>(QString::fromUtf8(id));
        return label ? label->text() : QStringLiteral("<missing>");
    }

    // Owns the widgets that the three plain pointers below lead to, so those are good for as long
    // as this browser lives.
    std::unique_ptr<ObjectBrowser> browser;
    QListWidget* sidebar = nullptr;
    QTableView* table = nullptr;
    QLineEdit* search = nullptr;
};

TEST_F(ObjectBrowserTest, SidebarCountsEveryTemplateAndSide) {
    const auto& objects = model().objects();
    ASSERT_NE(sideRow(QStringLiteral("objects.side.all")), nullptr);
    EXPECT_EQ(sideRow(QStringLiteral("objects.side.all"))->text(),
              QStringLiteral("All objects (%1)").arg(objects.size()));
    EXPECT_TRUE(sideRow(QStringLiteral("objects.side.all"))->isSelected());
    // No map is open: no "This map" row.
    EXPECT_EQ(sideRow(QStringLiteral("objects.side.map")), nullptr);

    // Side rows after the heading, by count then name; GLA has three in the extra file.
    std::vector<QString> sides;
    // Rows above the heading, such as "All objects", are not sides and must stay out of the
    // comparison. The heading has no item flags, so it cannot be selected.
    bool afterHeading = false;
    for (int r = 0; r < sidebar->count(); ++r) {
        if (sidebar->item(r)->text() == QStringLiteral("Side")) {
            afterHeading = true;
            EXPECT_EQ(sidebar->item(r)->flags(), Qt::NoItemFlags);
        } else if (afterHeading) {
            sides.push_back(sidebar->item(r)->data(kAccessibilityIdentifierRole).toString());
        }
    }
    std::vector<QString> expected;
    // The expected order comes from objectSides(). The fixed names and counts further down check
    // that order and its numbers on their own.
    for (const SideCount& side : objectSides(objects)) {
        expected.push_back(QStringLiteral("objects.side.") + QString::fromStdString(side.side));
    }
    EXPECT_EQ(sides, expected);
    ASSERT_FALSE(expected.empty());
    // America (the tank, its reskin and child) and GLA tie at three: text order.
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(expected[0], QStringLiteral("objects.side.America"));
    EXPECT_EQ(expected[1], QStringLiteral("objects.side.GLA"));
    // GLATunnel, GLADemoTrap and glaHole make three; ChinaBunker and ChinaWall make two.
    EXPECT_EQ(sideRow(QStringLiteral("objects.side.GLA"))->text(), QStringLiteral("GLA (3)"));
    EXPECT_EQ(sideRow(QStringLiteral("objects.side.China"))->text(), QStringLiteral("China (2)"));
    // Objects without a side have a row too. Its identifier ends right after the dot, because the
    // side's name is empty.
    ASSERT_NE(sideRow(QStringLiteral("objects.side.")), nullptr);
    EXPECT_TRUE(sideRow(QStringLiteral("objects.side."))->text().startsWith(QStringLiteral("(no side) (")));

    EXPECT_EQ(table->model()->rowCount(), static_cast<int>(objects.size()));
}

TEST_F(ObjectBrowserTest, SideSearchAndOrderNarrowTheTable) {
    sideRow(QStringLiteral("objects.side.GLA"))->setSelected(true);
    EXPECT_EQ(browser->side(), std::optional<std::string>("GLA"));
    // Names in plain character order: upper case before lower case.
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"GLADemoTrap", "GLATunnel", "glaHole"}));

    // The search ignores case and looks at the model's name: none of the object names contains
    // "ubt". UBHole does not match, so glaHole drops out.
    search->setText(QStringLiteral("ubt"));  // models UBTunnel and UBTrap
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"GLADemoTrap", "GLATunnel"}));
    search->setText(QStringLiteral("mine"));  // KindOf
    EXPECT_EQ(tableNames(), std::vector<std::string>{"GLADemoTrap"});
    // The space in front is part of the search text. "GLATunnel" has no space before "Tunnel", so
    // trimming the text would wrongly find it.
    search->setText(QStringLiteral(" Tunnel"));
    EXPECT_TRUE(tableNames().empty());
    search->clear();

    // Cost ascending by a click on its head: 0 first, and the empty cell for it.
    browser->sortBy(ObjectColumn::cost);
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"glaHole", "GLADemoTrap", "GLATunnel"}));
    EXPECT_EQ(cell(0, ObjectColumn::cost), QString());
    EXPECT_EQ(cell(2, ObjectColumn::cost), QStringLiteral("800"));
    browser->sortBy(ObjectColumn::cost);
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"GLATunnel", "GLADemoTrap", "glaHole"}));

    // A cleared sidebar shows nothing, whatever the search.
    sidebar->clearSelection();
    // No value means that no row is selected. This differs from an empty string, which is the side
    // of the objects without one.
    EXPECT_EQ(browser->side(), std::nullopt);
    EXPECT_TRUE(tableNames().empty());
    search->setText(QStringLiteral("gla"));
    EXPECT_TRUE(tableNames().empty());

    // The templates without a side.
    search->clear();
    sideRow(QStringLiteral("objects.side."))->setSelected(true);
    for (const std::string& name : tableNames()) {
        EXPECT_TRUE(find(name)->side.empty()) << name;
    }
    // The loop above would also pass on an empty table, so one object known to have no side must
    // be present.
    EXPECT_NE(rowOf("SampleTree"), -1);

    // Rows carry their identifiers.
    int row = rowOf("SampleTree");
    EXPECT_EQ(cell(row, ObjectColumn::name, kAccessibilityIdentifierRole), QStringLiteral("objects.object.SampleTree"));
}

// The table scrolls by points, as the map list does: a few points down show
// part of the first row, not the rows after it.
TEST_F(ObjectBrowserTest, TheTableScrollsByPointsNotByRows) {
    // A low window makes the table taller than its view; without that there would be nothing to
    // scroll.
    browser->resize(1300, 220);
    QCoreApplication::processEvents();
    QScrollBar* bar = table->verticalScrollBar();
    const int rowHeight = table->rowHeight(0);
    // The scroll of 5 below must end inside the first row, so the row has to be higher than that.
    ASSERT_GT(rowHeight, 6);
    ASSERT_GT(table->verticalHeader()->length() - table->viewport()->height(), rowHeight)
        << "the table must be taller than its view";
    bar->setValue(5);
    QCoreApplication::processEvents();
    // At 5 points down the first row starts 5 above the view's top edge and still covers it. If
    // the bar counted rows, 5 would move five whole rows away.
    EXPECT_EQ(table->visualRect(table->model()->index(0, 0)).top(), -5);
    EXPECT_EQ(table->indexAt(QPoint(4, 0)).row(), 0);
    // The bar's range is the height of all rows less the visible height, in points. A bar that
    // counted rows would have a much smaller maximum.
    EXPECT_EQ(bar->maximum(), table->verticalHeader()->length() - table->viewport()->height());
}

TEST_F(ObjectBrowserTest, SelectingShowsTheDetailAndSendsItsLines) {
    EXPECT_EQ(detailText("objects.detail.empty"), QStringLiteral("Select an object"));
    // Remembers how many lines were sent before the selection, so that an older line for the same
    // object cannot satisfy the wait below.
    std::size_t before = sentLines().size();

    table->selectRow(rowOf("SampleTank"));
    ASSERT_EQ(browser->selection(), std::optional<std::string>("SampleTank"));
    auto* detail = browser->findChild<ObjectDetail*>(QStringLiteral("objects.detail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detailText("objects.detail.side"), QStringLiteral("America"));
    EXPECT_EQ(detailText("objects.detail.editorSorting"), QStringLiteral("VEHICLE"));
    EXPECT_EQ(detailText("objects.detail.model"), QString::fromStdString(find("SampleTank")->model));
    // SampleTank has no parent, and its detail has no parent row at all, not an empty one.
    EXPECT_EQ(browser->findChild<QLabel*>(QStringLiteral("objects.detail.parent")), nullptr);
    EXPECT_EQ(detailText("objects.game.buildCost"), QStringLiteral("900"));
    EXPECT_EQ(detailText("objects.game.buildTime"), QStringLiteral("10.5"));
    EXPECT_EQ(detailText("objects.game.maxHealth"), QStringLiteral("480"));
    EXPECT_EQ(detailText("objects.game.armor"), QStringLiteral("TankArmor"));
    EXPECT_EQ(detailText("objects.game.tint"), QStringLiteral("none"));
    EXPECT_TRUE(detailText("objects.game.weapon.primary").startsWith(QStringLiteral("SampleGun")));
    // The source ends in a colon and the line number at which the model says the object stands.
    EXPECT_TRUE(detailText("objects.detail.source").endsWith(QStringLiteral(":") + QString::number(find("SampleTank")->line)));

    // The model is requested and the placement tool gets the template.
    ASSERT_TRUE(waitUntil([&] {
        auto lines = sentLines();
        return std::find(lines.begin() + static_cast<long>(before), lines.end(),
                         std::string("placement.template\tSampleTank")) != lines.end();
    }));
    EXPECT_TRUE(waitUntil([] { return !model().modelName().empty(); }));

    // The selection stays while a search hides its row.
    search->setText(QStringLiteral("Bunker"));
    // The row is gone from the table, yet the detail must stay: a search narrows the list and does
    // not end the selection.
    EXPECT_EQ(rowOf("SampleTank"), -1);
    EXPECT_NE(browser->findChild<ObjectDetail*>(QStringLiteral("objects.detail")), nullptr);

    // Made from another template: the "Copies" row; no side shows a dash.
    search->clear();
    table->selectRow(rowOf("SampleTree"));
    EXPECT_EQ(detailText("objects.detail.side"), QStringLiteral("\u2014"));
    EXPECT_TRUE(detailText("objects.game.weapon.primary") == QStringLiteral("<missing>"));
    table->selectRow(rowOf("SampleTankChild"));
    EXPECT_EQ(detailText("objects.detail.parent"), QString::fromStdString(find("SampleTankChild")->parent));

    // A picture of the screen, to look at.
    QString out = qEnvironmentVariable("QOR_OBJECTS_SCREENSHOT");
    if (!out.isEmpty()) {
        table->selectRow(rowOf("SampleTank"));
        synthetic::wait(200);
        browser->grab().save(out);
    }
}

TEST_F(ObjectBrowserTest, DetailFallsBackWhenTheTemplateLeaves) {
    table->selectRow(rowOf("ChinaWall"));
    ASSERT_NE(browser->findChild<ObjectDetail*>(QStringLiteral("objects.detail")), nullptr);
    // Two copies of the list: one loses ChinaWall, the other stays whole so that the model can get
    // its full list back.
    auto objects = model().objects();
    auto kept = objects;
    std::erase_if(objects, [](const ObjectItem& item) { return item.name == "ChinaWall"; });
    // The checks follow without a wait, so the browser has to react within this call: the selected
    // object is gone, and China goes from two to one.
    model().setObjects(objects);
    EXPECT_EQ(detailText("objects.detail.empty"), QStringLiteral("Select an object"));
    EXPECT_EQ(sideRow(QStringLiteral("objects.side.China"))->text(), QStringLiteral("China (1)"));
    // Other tests count on China having two objects. The checks above are EXPECTs, which do not
    // end the test when they fail, so this line is still reached.
    model().setObjects(kept);
}

}  // namespace
}  // namespace qor_app
