// The map-layer editor's small views on a model without a core: what they
// show from the model's values, and what a field hands on.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "main/objects/command_set_grid.h"
#include "main/objects/command_sheets.h"
#include "main/objects/layer_badge.h"
#include "main/objects/layer_fields.h"
#include "main/objects/layer_values.h"
#include "main/objects/map_ini_view.h"
#include "main/objects/tint_editor.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace qor_app {
namespace {

// Fills only the fields these views are tested with; everything else keeps ObjectItem's defaults.
// An empty command set stands for an object without one.
ObjectItem object(std::string name, std::string commandSet = {}, std::set<int> changedSlots = {}) {
    ObjectItem item;
    item.name = std::move(name);
    item.commandSet = std::move(commandSet);
    item.changedSlots = std::move(changedSlots);
    return item;
}

TEST(LayerBadgeView, OnlyTheThreeLayerWordsShowACapsule) {
    struct Case {
        const char* layer;
        const char* title;
    };
    // The last three rows show that the layer word is matched exactly: no layer, an unknown word
    // and a different case all leave the badge hidden and without text.
    const Case cases[] = {{"copy", "Map copy"}, {"override", "Map edit"}, {"map", "Map"},
                          {"", nullptr},         {"game", nullptr},         {"Copy", nullptr}};
    // The badges need a parent for isHidden() to mean anything here. A widget without one is a
    // window and counts as hidden until it is shown, whereas a child of this unshown row is hidden
    // only if it was hidden explicitly.
    QWidget row;
    for (const Case& c : cases) {
        LayerBadge badge(c.layer, &row);
        if (c.title) {
            EXPECT_FALSE(badge.isHidden()) << c.layer;
            EXPECT_EQ(badge.text(), QString::fromLatin1(c.title)) << c.layer;
            EXPECT_EQ(badge.objectName(), QStringLiteral("objects.layer.") + QString::fromLatin1(c.layer));
        } else {
            EXPECT_TRUE(badge.isHidden()) << c.layer;
            EXPECT_TRUE(badge.text().isEmpty()) << c.layer;
        }
    }
    EXPECT_EQ(mapPurple(), QColor::fromRgbF(0.62f, 0.32f, 0.95f, 1.0f));
}

TEST(LayerFieldView, CommitsOnlyAChangedTrimmedText) {
    QWidget window;
    std::vector<std::string> sent;
    // The callback records every commit in order, so the checks see both what was sent and how
    // often. The window owns the field.
    auto* field = new LayerField(QStringLiteral("Scale"), QStringLiteral("1"), QStringLiteral("mapobj.field.scale"),
                                 [&](const std::string& text) { sent.push_back(text); }, &window);
    // A second field gives the focus somewhere to go, so that the first one gets a real focus-out.
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    // Widgets receive keyboard focus only in an active window; without one the focus steps below
    // would prove nothing.
    ASSERT_TRUE(synthetic::activate(&window));

    struct Case {
        const char* name;
        QString typed;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"the shown value", QStringLiteral("1"), {}},
        {"the shown value with blanks", QStringLiteral("  1\t"), {}},
        {"a new value, trimmed", QStringLiteral(" 1.5 "), {"1.5"}},
        {"cleared", QString(), {""}},
        {"no number: the core's to refuse", QStringLiteral("abc"), {"abc"}},
    };
    for (const Case& c : cases) {
        sent.clear();
        // setValue plays the store and sets the value that send() compares with, while setText
        // plays the user and leaves that value alone. "  1\t" trims to "1", equals it and is not
        // sent; a cleared field differs from it and sends an empty string.
        field->setValue(QStringLiteral("1"));
        field->setText(c.typed);
        field->send();
        EXPECT_EQ(sent, c.sent) << c.name;
    }

    // Return, then leaving the field: once, since the store brought the value meanwhile.
    sent.clear();
    field->setFocus();
    field->setText(QStringLiteral("2"));
    synthetic::key(field, Qt::Key_Return);
    // Now the shown text and the store's value are both "2", so the loss of focus that follows
    // finds nothing to commit.
    field->setValue(QStringLiteral("2"));
    other->setFocus();
    synthetic::flush();
    EXPECT_EQ(sent, std::vector<std::string>{"2"});

    // Leaving the field commits; a new value from the store replaces half-typed text.
    sent.clear();
    field->setFocus();
    field->setText(QStringLiteral("3"));
    other->setFocus();
    synthetic::flush();
    EXPECT_EQ(sent, std::vector<std::string>{"3"});
    // The store confirms "3", then "4." is left in the field as uncommitted text for the next
    // checks.
    field->setValue(QStringLiteral("3"));
    field->setText(QStringLiteral("4."));
    // Its own context menu or another application's window is no leaving.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // The event goes straight to the field, so the focus does not really move and only the
        // reason counts. "4." differs from the stored "3" and would be sent if these reasons
        // counted as leaving.
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &away);
    }
    EXPECT_EQ(sent, std::vector<std::string>{"3"});
    // A new value is judged against the last value set, not against the text in the field. "3"
    // after "3" therefore keeps the half-typed "4.", and only "5" replaces it.
    field->setValue(QStringLiteral("3"));
    EXPECT_EQ(field->text(), QStringLiteral("4.")) << "the same value again is no new value";
    field->setValue(QStringLiteral("5"));
    EXPECT_EQ(field->text(), QStringLiteral("5"));

    field->setChanged(true);
    EXPECT_EQ(field->palette().color(QPalette::Text), mapPurple());
    field->setChanged(false);
    EXPECT_NE(field->palette().color(QPalette::Text), mapPurple());
}

TEST(TintEditorView, FieldsShowTheLocalesNumbersAndClampTypedValues) {
    // The German default has to be in place before the editor is built, since the fields are
    // filled with decimal commas from the start. It is put back to the C locale at the end because
    // it applies to the whole process.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EditorModel model;
    ObjectItem item = object("Tank");
    item.tint = {1.0f, 0.3f, 2.5f};
    QWidget window;
    auto* tint = new TintEditor(model, item, &window);
    // Looks up the text field of one channel, "r", "g" or "b". The slider of the same channel has
    // the same name without ".field".
    auto field = [&](const char* letter) {
        return tint->findChild<QLineEdit*>(QStringLiteral("mapobj.tint.") + QLatin1String(letter) +
                                           QStringLiteral(".field"));
    };
    auto* blue = tint->findChild<QSlider*>(QStringLiteral("mapobj.tint.b"));
    ASSERT_TRUE(field("r") && field("g") && field("b") && blue);
    EXPECT_EQ(field("r")->text(), QStringLiteral("1"));
    EXPECT_EQ(field("g")->text(), QStringLiteral("0,3"));  // the 32-bit 0.3 reads back as 0.3
    EXPECT_EQ(field("b")->text(), QStringLiteral("2,5"));
    EXPECT_EQ(blue->value(), blue->maximum()) << "above 2 the slider rests at its end";

    ASSERT_TRUE(synthetic::activate(&window));
    field("g")->setFocus();
    // Typing replaces the selection; without it the keys would be added to the "0,3" already
    // there.
    field("g")->selectAll();
    synthetic::type(field("g"), QStringLiteral("-0,5"));
    synthetic::key(field("g"), Qt::Key_Return);
    // "-0,5" is read with the locale's comma as -0.5 and raised to 0. The field is rewritten to
    // show the value that was kept, not the text that was typed.
    EXPECT_EQ(field("g")->text(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(tint->tint()[1], 0);
    field("b")->setText(QStringLiteral("3,5"));
    // setText does not emit editingFinished, so the test emits it to stand for the end of typing.
    // 3.5 is kept although the slider cannot reach it.
    emit field("b")->editingFinished();
    EXPECT_DOUBLE_EQ(tint->tint()[2], 3.5);
    // Not a number: the value stays and is shown again.
    field("r")->setText(QStringLiteral("x"));
    emit field("r")->editingFinished();
    EXPECT_EQ(field("r")->text(), QStringLiteral("1"));

    // The button puts every channel back to 1, including the blue one that lay beyond the slider's
    // end.
    tint->findChild<QPushButton*>(QStringLiteral("mapobj.tint.none"))->click();
    EXPECT_EQ(tint->tint(), (Tint{1, 1, 1}));
    EXPECT_EQ(field("b")->text(), QStringLiteral("1"));

    // A new tint from the store replaces what was edited.
    tint->setItemTint({0.5f, 0.5f, 0.5f});
    // setItemTint refreshes the fields as well, again with the locale's comma.
    EXPECT_EQ(field("r")->text(), QStringLiteral("0,5"));
    QLocale::setDefault(QLocale::c());
}

TEST(MapIniViewTest, TitleTextAndTheNotesOfNoObject) {
    EditorModel model;
    MapIniView view(model);
    auto* toggle = view.findChild<QToolButton*>(QStringLiteral("mapobj.mapIniGroup"));
    auto* text = view.findChild<QPlainTextEdit*>(QStringLiteral("mapobj.mapIni"));
    ASSERT_TRUE(toggle && text);
    EXPECT_FALSE(view.isOpen());
    // The title is already filled in before the model has been given any layer.
    EXPECT_EQ(toggle->text(), QStringLiteral("map.ini and map.str (0 lines)"));

    // The view exists already, so the title and text checked below must come from its following
    // the model. The title counts the three line feeds of iniText, while the text also carries
    // map.str behind its separator.
    model.setLayer({.iniText = "Object A\n  Scale = 2\nEnd\n", .stringsText = "MAP:A\n\"A\"\nEND\n"});
    // Only notes with an empty object belong in this view, so 3 is left out and 4 and 5 stay in
    // their order. The level "odd" is unknown and has to fall back to "warning".
    model.setLayerNotes({{.id = 3, .object = "A", .level = "error", .text = "about A"},
                         {.id = 4, .object = "", .level = "error", .text = "map.ini broken"},
                         {.id = 5, .object = "", .level = "odd", .text = "shown as a warning"}});
    EXPECT_EQ(toggle->text(), QStringLiteral("map.ini and map.str (3 lines)"));
    EXPECT_EQ(text->toPlainText(),
              QStringLiteral("Object A\n  Scale = 2\nEnd\n\n; ---- map.str ----\nMAP:A\n\"A\"\nEND\n"));
    EXPECT_TRUE(text->isReadOnly());
    toggle->click();
    EXPECT_TRUE(view.isOpen());

    auto* notes = view.findChild<NoteList*>();
    ASSERT_NE(notes, nullptr);
    // An ASSERT, because the next line reads the first note.
    ASSERT_EQ(notes->notes().size(), 2u);
    EXPECT_EQ(notes->notes()[0].id, 4);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("mapobj.noteRow.5"))->property("level"), QStringLiteral("warning"));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("mapobj.noteRow.4"))->property("level"), QStringLiteral("error"));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("mapobj.noteRow.3")), nullptr);

    // This layer has no stringsText, so the separator goes away together with the old map.str.
    // "A\nB" holds a single line feed and is counted as 1.
    model.setLayer({.iniText = "A\nB"});
    EXPECT_EQ(toggle->text(), QStringLiteral("map.ini and map.str (1 lines)"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("A\nB"));
}

TEST(MapUndoButtonsTest, EnabledByTheMapsHistory) {
    EditorModel model;
    MapUndoButtons buttons(model);
    auto* undo = buttons.findChild<QToolButton*>(QStringLiteral("mapobj.undo"));
    auto* redo = buttons.findChild<QToolButton*>(QStringLiteral("mapobj.redo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->accessibleName(), QStringLiteral("Undo"));
    EXPECT_EQ(redo->toolTip(), QStringLiteral("Redo (Ctrl+Shift+Z)"));
    struct Case {
        int undoCount;
        int redoCount;
        bool undo;
        bool redo;
    };
    // The four cases cover each button on its own, none and both: undo depends only on undoCount
    // and redo only on redoCount.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true},
                          Case{2, 3, true, true}}) {
        MapEditState edit;
        edit.undoCount = c.undoCount;
        edit.redoCount = c.redoCount;
        // The buttons are not touched directly; handing the model a new state has to be enough to
        // update them.
        model.setMapEdit(edit);
        EXPECT_EQ(undo->isEnabled(), c.undo) << c.undoCount << "/" << c.redoCount;
        EXPECT_EQ(redo->isEnabled(), c.redo) << c.undoCount << "/" << c.redoCount;
    }
}

// Gives each test a freshly filled model. The data holds the awkward cases: Command_Build has no
// text and so shows its name, TankSet names a Command_Gone that no button describes, and HiddenSet
// uses only slots above 14.
class CommandSetGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.setCommandButtons({{"Command_Fire", {.name = "Command_Fire", .command = "FIRE_WEAPON", .text = "&Fire"}},
                                 {"Command_Build", {.name = "Command_Build", .command = "UNIT_BUILD"}}});
        model.setCommandSets({{"TankSet", {{1, "Command_Fire"}, {8, "Command_Build"}, {9, "Command_Gone"}}},
                              {"HiddenSet", {{16, "X"}, {18, "Y"}}}});
    }

    // Grids keep following this model after they are built. As a member of the fixture it outlives
    // the grids, which are locals of the test bodies.
    EditorModel model;
};

TEST_F(CommandSetGridTest, TilesInTwoRowsOfSevenWithTheMapsSlotsInPurple) {
    // Slot 2 was emptied by the map: changed though empty.
    CommandSetGrid grid(model, object("Tank", "TankSet", {2, 8}), [](int) {}, [](int) {});
    // The grid is never shown here, so its layout has to be run by hand before the tiles have
    // positions to compare.
    grid.layout()->activate();
    struct Case {
        int slot;
        QString caption;
        QString tooltip;
        bool purple;
    };
    // Purple follows the object's changed slots {2, 8} and not whether a slot is filled. Slot 9
    // names an unknown button: it shows the raw name and is not purple.
    const Case cases[] = {
        {1, QStringLiteral("Fire"), QStringLiteral("Command_Fire"), false},
        {2, QStringLiteral("\u2014"), QStringLiteral("Empty"), true},
        {8, QStringLiteral("Command_Build"), QStringLiteral("Command_Build"), true},
        {9, QStringLiteral("Command_Gone"), QStringLiteral("Command_Gone"), false},
        {14, QStringLiteral("\u2014"), QStringLiteral("Empty"), false},
    };
    for (const Case& c : cases) {
        QAbstractButton* tile = grid.tile(c.slot);
        ASSERT_NE(tile, nullptr) << c.slot;
        EXPECT_EQ(tile->objectName(), QStringLiteral("mapobj.slot.") + QString::number(c.slot));
        EXPECT_EQ(tile->text(), c.caption) << c.slot;
        EXPECT_EQ(tile->toolTip(), c.tooltip) << c.slot;
        EXPECT_EQ(tile->property("mapPurple").toBool(), c.purple) << c.slot;
    }
    // Slot 8 opens the second row.
    EXPECT_EQ(grid.tile(8)->geometry().left(), grid.tile(1)->geometry().left());
    EXPECT_GT(grid.tile(8)->geometry().top(), grid.tile(1)->geometry().top());
    // Slot 7 still lies in the first row, so the break comes exactly after seven tiles.
    EXPECT_EQ(grid.tile(7)->geometry().top(), grid.tile(1)->geometry().top());
    // Only slots 1 to 14 have a tile; beyond them the result is null.
    EXPECT_EQ(grid.tile(15), nullptr);
    // TankSet has nothing above slot 14, so there is nothing to list.
    EXPECT_TRUE(grid.findChild<QLabel*>(QStringLiteral("mapobj.hiddenSlots"))->isHidden());

    CommandSetGrid hidden(model, object("Other", "HiddenSet"));
    auto* caption = hidden.findChild<QLabel*>(QStringLiteral("mapobj.hiddenSlots"));
    // isHidden() reports the label's own flag, so this works although the grid itself is never
    // shown.
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(caption->text(), QStringLiteral("Not shown in the game (slots 15\u201318): 16: X, 18: Y"));
    // The buttons in slots 16 and 18 must not spill over into any visible tile.
    for (int slot = 1; slot <= 14; ++slot) {
        EXPECT_EQ(hidden.tile(slot)->toolTip(), QStringLiteral("Empty"));
    }

    // A set the store does not know: fourteen empty tiles, no caption.
    CommandSetGrid none(model, object("Nothing", ""));
    EXPECT_EQ(none.tile(1)->text(), QStringLiteral("\u2014"));
    EXPECT_TRUE(none.findChild<QLabel*>(QStringLiteral("mapobj.hiddenSlots"))->isHidden());

    // The grid follows the store.
    model.setCommandSets({{"TankSet", {{3, "Command_Fire"}}}});
    // The new sets replace the old ones as a whole: TankSet now has only slot 3, so slot 1 must
    // fall empty in the grid that was built first.
    EXPECT_EQ(grid.tile(1)->toolTip(), QStringLiteral("Empty"));
    EXPECT_EQ(grid.tile(3)->text(), QStringLiteral("Fire"));
}

// A raw button name in a tile breaks at its word boundaries, never inside a
// word, and what is drawn on each line is that line, whole, inside the tile.
TEST_F(CommandSetGridTest, RawNamesBreakAtTheirWordsInsideTheTile) {
    // Replaces the fixture's sets. The long name has no entry among the buttons, so its tile shows
    // the raw name, while Command_Fire shows its short title for comparison.
    model.setCommandSets({{"LongSet", {{1, "Command_ConstructGLASupplyStash"}, {2, "Command_Fire"}}}});
    CommandSetGrid grid(model, object("Worker", "LongSet"));
    grid.show();
    // The tiles have their real size only once the grid is shown and laid out, so the lines and
    // the picture are taken after that.
    synthetic::wait(20);
    QAbstractButton* tile = grid.tile(1);
    const QStringList lines = tile->property("captionLines").toStringList();
    ASSERT_GE(lines.size(), 2) << "a long name takes more than one line";
    // Only the start is compared, so the line passes with or without the underscore after
    // "Command".
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Comma"))) << lines.front().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Construct"))) << lines.join('|').toStdString();
    EXPECT_EQ(tile->toolTip(), QStringLiteral("Command_ConstructGLASupplyStash")) << "the whole name";
    EXPECT_EQ(grid.tile(2)->property("captionLines").toStringList(), QStringList{QStringLiteral("Fire")});

    // The metrics have to match the font the caption is drawn with, here 9 pixels high, since both
    // the rows to scan and the expected widths come from them.
    QFont font = tile->font();
    font.setPixelSize(9);
    const QFontMetricsF metrics(font);
    // Picture pixels are compared with widget coordinates below; the two agree at a device pixel
    // ratio of 1.
    const QImage shot = tile->grab().toImage();
    // With this variable set, the grid is also saved as a picture in the folder it names, to look
    // at by eye. The checks do not depend on it.
    if (const char* dir = std::getenv("QOR_OBJECTS_GRAB")) {
        grid.grab().save(QString::fromUtf8(dir) + "/command-set-grid-long-names.png");
    }
    // Samples the background near the bottom edge, where no caption is expected, so that ink can
    // be told by its contrast whatever the colours are.
    const QColor back = shot.pixelColor(tile->width() / 2, tile->height() - 2);
    for (int k = 0; k < lines.size(); ++k) {
        const int top = 10 + static_cast<int>(k * metrics.height());
        const int bottom = 10 + static_cast<int>((k + 1) * metrics.height()) - 1;
        // Starting values that any ink will replace. If a line has none, right stays at -1 and
        // left at the full width, and the ASSERT after the scan fails.
        int left = shot.width(), right = -1;
        for (int y = top; y <= bottom && y < shot.height(); ++y) {
            for (int x = 1; x < shot.width() - 1; ++x) {  // inside the tile's border
                const QColor c = shot.pixelColor(x, y);
                // Lightness runs from 0 to 255; a difference above 60 counts as ink, which leaves
                // out the faintest edge pixels of smoothed letters.
                if (std::abs(c.lightness() - back.lightness()) > 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, left) << "line " << k << " is drawn";
        // Ink may come no closer than two clear pixels to either side. The scan starts at column 1
        // and ends at width - 2, so ink that comes too close is still seen and fails here.
        EXPECT_GE(left, 2) << lines[k].toStdString() << " is inside the tile";
        EXPECT_LE(right, tile->width() - 3) << lines[k].toStdString() << " is inside the tile";
        // Compares the width of the ink with the width the whole line should take, so a line that
        // is cut off or shortened comes out too narrow. The 3 pixels allow for the blank margins
        // of the first and last letters, which the advance includes.
        EXPECT_NEAR(right - left + 1, metrics.horizontalAdvance(lines[k]), 3) << lines[k].toStdString();
    }
}

TEST_F(CommandSetGridTest, SlotMenusOfferWhatTheSlotAllows) {
    std::optional<int> ability;
    std::optional<int> build;
    // Each callback records the slot it was asked for. Passing them is also what makes the grid
    // editable; a grid without them is read-only, as the end of this test shows.
    CommandSetGrid grid(model, object("Tank", "TankSet"), [&](int slot) { ability = slot; },
                        [&](int slot) { build = slot; });
    grid.resize(400, 120);
    grid.show();

    struct Case {
        int slot;
        QString title;
        bool moves;
        bool left;
        bool right;
    };
    // Slot 1 has no left neighbour, so its left entry is there but disabled. Slot 8 can move both
    // ways, even across the row break. The empty slot 2 has no entries for moving or emptying at
    // all.
    const Case cases[] = {
        {1, QStringLiteral("Slot 1: Command_Fire"), true, false, true},
        {8, QStringLiteral("Slot 8: Command_Build"), true, true, true},
        {2, QStringLiteral("Slot 2 (empty)"), false, false, false},
    };
    for (const Case& c : cases) {
        grid.openMenuOf(c.slot);
        QMenu* menu = grid.openMenu();
        ASSERT_NE(menu, nullptr) << c.slot;
        EXPECT_EQ(grid.openSlot(), std::optional<int>(c.slot));
        EXPECT_EQ(menu->actions().front()->text(), c.title);
        auto* left = menu->findChild<QAction*>(QStringLiteral("mapobj.slotAction.left"));
        auto* right = menu->findChild<QAction*>(QStringLiteral("mapobj.slotAction.right"));
        auto* empty = menu->findChild<QAction*>(QStringLiteral("mapobj.slotAction.empty"));
        EXPECT_EQ(left != nullptr, c.moves) << c.slot;
        EXPECT_EQ(empty != nullptr, c.moves) << c.slot;
        const QList<QAction*> entries = menu->actions();
        // The separator sets the move and empty entries apart, so it must be missing when they
        // are.
        bool divided = std::any_of(entries.begin(), entries.end(), [](QAction* a) { return a->isSeparator(); });
        EXPECT_EQ(divided, c.moves) << c.slot;
        // For an empty slot left and right are null, so they may be used only here.
        if (c.moves) {
            EXPECT_EQ(left->isEnabled(), c.left) << c.slot;
            EXPECT_EQ(right->isEnabled(), c.right) << c.slot;
        }
        // The sheets are asked for with the slot, after the menu closed.
        menu->findChild<QAction*>(QStringLiteral("mapobj.slotAction.ability"))->trigger();
        EXPECT_EQ(ability, std::optional<int>(c.slot));
        EXPECT_EQ(grid.openSlot(), std::nullopt);
        // Choosing an entry closed the first menu, so the build entry is taken from a newly opened
        // one and the old pointer is not used again.
        grid.openMenuOf(c.slot);
        grid.openMenu()->findChild<QAction*>(QStringLiteral("mapobj.slotAction.build"))->trigger();
        EXPECT_EQ(build, std::optional<int>(c.slot));
        synthetic::flush();
    }

    // The way the scripted checks go: by identifier through the accessibility tree.
    build.reset();
    ASSERT_TRUE(accessibility::press(accessibility::find(&grid, QStringLiteral("mapobj.slot.8"))));
    // Polls in steps of 20 for up to 2000 and goes on as soon as the menu is visible. If it never
    // opens, the ASSERT below ends the test.
    for (int waited = 0; waited < 2000 && !(grid.openMenu() && grid.openMenu()->isVisible()); waited += 20) {
        synthetic::wait(20);  // a pressed button clicks after a short animation
    }
    ASSERT_NE(grid.openMenu(), nullptr);
    EXPECT_EQ(grid.openSlot(), std::optional<int>(8));
    // Searched for without naming the grid, since an open menu is a popup window of its own.
    ASSERT_TRUE(accessibility::press(accessibility::find(QStringLiteral("mapobj.slotAction.build"))));
    EXPECT_EQ(build, std::optional<int>(8));

    // Read-only: a click opens nothing.
    CommandSetGrid readOnly(model, object("Tank", "TankSet"));
    // No callbacks were passed, and that alone makes the grid read-only; openMenuOf must then
    // leave both the menu and the open slot unset.
    EXPECT_TRUE(readOnly.readOnly());
    readOnly.openMenuOf(1);
    EXPECT_EQ(readOnly.openMenu(), nullptr);
    EXPECT_EQ(readOnly.openSlot(), std::nullopt);
}

TEST(CommandSheetLists, ObjectListsFilterAndSearch) {
    EditorModel model;
    // The parameters are the properties that the two sheets filter by, cost, layer and command
    // set, and those that the search reads, the name and the shown text.
    auto make = [](std::string name, int cost, std::string layer, std::string set, std::string shown) {
        ObjectItem item = object(std::move(name), std::move(set));
        item.buildCost = cost;
        item.layer = std::move(layer);
        item.displayText = std::move(shown);
        return item;
    };
    // Barracks qualifies by its cost and MapCrate, though free, by its layer. Crate and Tree are
    // free game objects and must not be offered for building. Only Barracks has a command set.
    model.setObjects({make("Barracks", 500, "", "BarracksSet", "Barracks"), make("Crate", 0, "", "", ""),
                      make("MapCrate", 0, "copy", "", "Crate of the map"), make("Tree", 0, "", "", "")});
    BuildUnitSheet build(model, object("Barracks", "BarracksSet"), 0, nullptr, {});
    EXPECT_EQ(build.objects()->shownNames(), (std::vector<std::string>{"Barracks", "MapCrate"}));
    // "crate OF" is found in the shown text "Crate of the map", ignoring case; the name MapCrate
    // alone would not match.
    build.objects()->searchField()->setText(QStringLiteral("crate OF"));
    EXPECT_EQ(build.objects()->shownNames(), std::vector<std::string>{"MapCrate"});
    build.objects()->searchField()->setText(QStringLiteral("nothing"));
    EXPECT_TRUE(build.objects()->shownNames().empty());
    build.objects()->searchField()->clear();
    EXPECT_EQ(build.objects()->shownNames().size(), 2u);
    // Row 1 is MapCrate, and its identifier is built from the object's name, not from the text
    // shown. Scripted checks find the row by it.
    EXPECT_EQ(build.objects()->list()->topLevelItem(1)->data(0, accessibility::kAccessibilityIdentifierRole).toString(),
              QStringLiteral("build.object.item.MapCrate"));

    AbilitySheet ability(model, object("MapCrate"), 5, nullptr, {});
    // Cost and layer play no part in this sheet: MapCrate is missing because it has no command set
    // to take an ability from.
    EXPECT_EQ(ability.objects()->shownNames(), std::vector<std::string>{"Barracks"});
    // A source whose set the store does not know lists no buttons.
    ability.setSource(object("Barracks", "BarracksSet"));
    // The model has been given no command sets yet, so a source that names one must still be
    // accepted, with an empty list.
    EXPECT_EQ(ability.buttons()->topLevelItemCount(), 0);
    model.setCommandSets({{"BarracksSet", {{2, "Command_B"}, {16, "Command_Hidden"}}}});
    ability.setSource(object("Barracks", "BarracksSet"));
    // An ASSERT, because the next check reads the second row. Both buttons count, including the
    // one in slot 16 that the game does not show.
    ASSERT_EQ(ability.buttons()->topLevelItemCount(), 2);
    // The rows follow the slot order, so slot 16 comes second. Neither button is described in the
    // model, yet both are listed, with identifiers made from their raw names.
    EXPECT_EQ(ability.buttons()->topLevelItem(1)->data(0, accessibility::kAccessibilityIdentifierRole).toString(),
              QStringLiteral("ability.button.Command_Hidden"));
    // Passing no object clears the earlier choice, so the sheet is back to having no source.
    ability.setSource(std::nullopt);
    EXPECT_FALSE(ability.source().has_value());
}

}  // namespace
}  // namespace qor_app
