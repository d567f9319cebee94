// The map-layer section on a model without a core: which content it shows
// and how it shows the model's layer rows.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include "main/objects/layer_badge.h"
#include "main/objects/layer_fields.h"
#include "main/objects/map_ini_view.h"
#include "main/objects/map_object_section.h"
#include "main/objects/object_detail.h"
#include "main/objects/preview_panel.h"
#include "main/objects/preview_playback.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/drawn.h"

namespace qor_app {
namespace {

// Builds map-layer sections over a bare EditorModel and checks what their widgets show. A test
// makes an item with object(), whose parent is "Tank", and passes it to the fixture's make(). New
// data then reaches a living section in two ways: the model's setters bring weapon rows, notes and
// the editor's state, while update() brings new values of the object itself. The checks find
// widgets by object name and compare text, colour, visibility and sometimes the pointer, since a
// kept pointer shows that the widget was not rebuilt. The fixture owns the model and outlives the
// sections a test makes.
ObjectItem object(std::string name, std::string layer) {
    ObjectItem item;
    item.name = std::move(name);
    item.layer = std::move(layer);
    item.parent = "Tank";
    return item;
}

class SectionView : public ::testing::Test {
protected:
    // Starts each test with a ready map, so the item's layer word alone picks between offer and
    // editor. The two armours fix the length of the armour list that later tests count.
    void SetUp() override {
        MapScene scene;
        scene.name = "Alpine";
        model.setMapScene(scene);
        model.setMapState("ready");
        model.setArmors({"NoArmor", "TankArmor"});
    }

    // The callback writes the selected name into the fixture, so a test can tell whether the
    // section asked for a selection. The section is built from the model's state at this moment,
    // so set the state first.
    std::unique_ptr<MapObjectSection> make(const ObjectItem& item) {
        return std::make_unique<MapObjectSection>(model, item, [this](const std::string& name) { selected = name; });
    }

    // Compares the whole text of a label, not a part of it. The search goes through all
    // descendants and finds hidden labels too, so it also works on a section that was never shown.
    static bool hasText(QWidget* root, const QString& text) {
        const auto labels = root->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text; });
    }

    EditorModel model;
    std::string selected;
};

TEST_F(SectionView, ContentFollowsTheMapStateAndTheLayerWord) {
    struct Case {
        const char* state;
        const char* layer;
        MapObjectSection::Content content;
        const char* about;  // the editor's line under the badge
        // Tells which button the editor must have: true for revert, false for delete. It is read
        // for editor rows alone.
        bool revert;
    };
    // The map state is decided before the layer word: "loading" with "override" gives noMap,
    // although the same word gives the editor once the state is "ready". An empty word on a ready
    // map gives the offer to copy.
    const Case cases[] = {
        {"idle", "", MapObjectSection::Content::noMap, nullptr, false},
        {"loading", "override", MapObjectSection::Content::noMap, nullptr, false},
        {"error", "copy", MapObjectSection::Content::noMap, nullptr, false},
        {"ready", "", MapObjectSection::Content::offer, nullptr, false},
        {"ready", "copy", MapObjectSection::Content::editor, "A copy of Tank, only on this map", false},
        {"ready", "override", MapObjectSection::Content::editor, "The game's object, changed on this map", true},
        {"ready", "map", MapObjectSection::Content::editor, "Defined by this map's map.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.layer);
        // The section of the previous round is already destroyed here, so each state is met by a
        // newly built section and not by one that has to follow the change.
        model.setMapState(c.state);
        auto section = make(object("Thing", c.layer));
        EXPECT_EQ(section->content(), c.content);
        bool editor = c.content == MapObjectSection::Content::editor;
        // The game's values are shown in both cases without an editor, noMap and offer; the copy
        // button belongs to the offer alone.
        EXPECT_EQ(section->findChild<QWidget*>(QStringLiteral("objects.gameValues")) != nullptr, !editor);
        EXPECT_EQ(section->findChild<QPushButton*>(QStringLiteral("mapobj.copy")) != nullptr,
                  c.content == MapObjectSection::Content::offer);
        if (c.content == MapObjectSection::Content::noMap) {
            EXPECT_TRUE(hasText(section.get(), QStringLiteral("Open a map in the Maps mode to give it objects of its own.")));
        }
        if (editor) {
            EXPECT_EQ(section->findChild<QLabel*>(QStringLiteral("mapobj.about"))->text(), QString::fromUtf8(c.about));
            EXPECT_EQ(section->findChild<QPushButton*>(QStringLiteral("mapobj.revert")) != nullptr, c.revert);
            // An editor has one of the two buttons and not the other. An override has a game
            // object to go back to, so it gets revert; "copy" and "map" get delete.
            EXPECT_EQ(section->findChild<QPushButton*>(QStringLiteral("mapobj.delete")) != nullptr, !c.revert);
            // The badge's object name ends in the layer word, for example "objects.layer.copy", so
            // finding it proves that the right badge was chosen.
            EXPECT_NE(section->findChild<LayerBadge*>(QStringLiteral("objects.layer.") + QString::fromUtf8(c.layer)),
                      nullptr);
        }
    }
}

TEST_F(SectionView, WeaponsProblemsAndTheCommandSetHeader) {
    ObjectItem item = object("Tank", "override");
    // The first row uses the slot PRIMARY too but belongs to another object. If rows were not
    // filtered by object name, its damage of 5 would compete for the field
    // "mapobj.damage.PRIMARY".
    model.setLayerWeapons({{.object = "Other", .slot = "PRIMARY", .weapon = "OtherGun", .damage = 5},
                           {.object = "Tank", .slot = "PRIMARY", .weapon = "TankGun_Map", .damage = 12500000,
                            .mapWeapon = true},
                           {.object = "Tank", .slot = "SECONDARY", .weapon = "TankGun", .damage = std::nullopt}});
    auto section = make(item);
    auto* primary = section->findChild<LayerField*>(QStringLiteral("mapobj.damage.PRIMARY"));
    auto* secondary = section->findChild<LayerField*>(QStringLiteral("mapobj.damage.SECONDARY"));
    ASSERT_TRUE(primary && secondary);
    // 12500000 is 1.25 times ten to the seventh, and the field shows a number of this size in
    // exponent form.
    EXPECT_EQ(primary->text(), QStringLiteral("1.25e+07"));
    // The mark follows the row's mapWeapon flag: set for TankGun_Map, left at its default for
    // TankGun.
    EXPECT_TRUE(primary->changed());
    EXPECT_EQ(secondary->text(), QString()) << "no damage value, an empty field";
    EXPECT_FALSE(secondary->changed());
    // The badge is searched inside the weapon's own row, because a search from the section would
    // find the first weapon's badge for the second weapon as well.
    EXPECT_NE(section->findChild<QWidget*>(QStringLiteral("mapobj.weapon.PRIMARY"))
                  ->findChild<LayerBadge*>(QStringLiteral("objects.layer.map")),
              nullptr);
    EXPECT_EQ(section->findChild<QWidget*>(QStringLiteral("mapobj.weapon.SECONDARY"))
                  ->findChild<LayerBadge*>(QStringLiteral("objects.layer.map")),
              nullptr);
    EXPECT_FALSE(hasText(section.get(), QStringLiteral("No weapons")));
    // The list follows the model.
    model.setLayerWeapons({});
    // The section was not rebuilt by the test, so the text proves that it listens to the model.
    // The field pointers taken above are not used after this, as their rows have left the list.
    EXPECT_TRUE(hasText(section.get(), QStringLiteral("No weapons")));

    auto* problems = section->findChild<QWidget*>(QStringLiteral("mapobj.problems"));
    ASSERT_NE(problems, nullptr);
    // This section is never shown, so isVisible() would be false for all its widgets. isHidden()
    // tells whether the box itself is hidden, whatever its parents do.
    EXPECT_TRUE(problems->isHidden());
    // Of the three notes one names this object. A note with an empty object belongs to the file as
    // a whole and is left out like the one for "Other", so the list has size 1.
    model.setLayerNotes({{.id = 1, .object = "Other", .level = "error", .text = "not ours"},
                         {.id = 2, .object = "", .level = "warning", .text = "map.ini's own"},
                         {.id = 3, .object = "Tank", .level = "warning", .text = "ours"}});
    EXPECT_FALSE(problems->isHidden());
    auto* list = problems->findChild<NoteList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->notes().size(), 1u);
    EXPECT_EQ(list->notes()[0].text, "ours");

    auto* header = section->findChild<QLabel*>(QStringLiteral("mapobj.commandSet.header"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("Command set: none"));
    EXPECT_NE(header->palette().color(QPalette::WindowText), mapPurple());
    item.commandSet = "TankSet";
    // The purple comes with the "command_set" entry in mapChanged. A command set name without that
    // entry is not enough, as the test of the drawn header shows.
    item.mapChanged = {"command_set"};
    auto changed = make(item);
    header = changed->findChild<QLabel*>(QStringLiteral("mapobj.commandSet.header"));
    EXPECT_EQ(header->text(), QStringLiteral("Command set: TankSet"));
    EXPECT_EQ(header->palette().color(QPalette::WindowText), mapPurple());
}

// Goes through the editor's fields twice, first with a label, scale and armour that need special
// treatment, then with the map's own name and a known armour, and ends with the editor's note.
TEST_F(SectionView, FieldsArmourAndNotes) {
    ObjectItem item = object("Tank", "copy");
    // A label with the prefix "OBJECT:" is the game's, so its text may appear as a placeholder but
    // not as the field's value. Below, "MAP:Tank" makes the text the map's own and it moves into
    // the field.
    item.displayName = "OBJECT:Tank";
    item.displayText = "Tank of the game";
    item.scale = 1.1f;
    item.maxHealth = 300;
    item.buildTime = 7.5;
    item.armor = "";
    item.mapChanged = {"armor", "scale"};
    auto section = make(item);
    auto field = [&](const char* id) { return section->findChild<LayerField*>(QString::fromLatin1(id)); };
    EXPECT_EQ(field("mapobj.field.displayName")->text(), QString()) << "the game's label is no name of the map's";
    EXPECT_EQ(field("mapobj.field.displayName")->placeholderText(), QStringLiteral("Tank of the game"));
    // The scale is a float, and 1.1f is really about 1.10000002. The field must show the short
    // form and not those extra digits.
    EXPECT_EQ(field("mapobj.field.scale")->text(), QStringLiteral("1.1"));
    EXPECT_TRUE(field("mapobj.field.scale")->changed());
    EXPECT_FALSE(field("mapobj.field.maxHealth")->changed());
    EXPECT_EQ(field("mapobj.field.maxHealth")->text(), QStringLiteral("300"));
    EXPECT_EQ(field("mapobj.field.buildTime")->text(), QStringLiteral("7.5"));
    // The cost was not set, and the field shows 0. This differs from a weapon without a damage
    // value, whose field is empty.
    EXPECT_EQ(field("mapobj.field.buildCost")->text(), QStringLiteral("0"));
    auto* armor = section->findChild<QComboBox*>(QStringLiteral("mapobj.field.armor"));
    ASSERT_NE(armor, nullptr);
    // An empty armour adds a dash in front of the model's two names: dash, NoArmor, TankArmor. The
    // dash is the current entry, and TankArmor moves to index 2.
    ASSERT_EQ(armor->count(), 3);
    EXPECT_EQ(armor->itemText(0), QStringLiteral("\u2014"));
    EXPECT_EQ(armor->currentIndex(), 0);
    EXPECT_EQ(armor->itemText(2), QStringLiteral("TankArmor"));

    item.displayName = "MAP:Tank";
    item.displayText = "The map's tank";
    item.armor = "TankArmor";
    auto own = make(item);
    EXPECT_EQ(own->findChild<LayerField*>(QStringLiteral("mapobj.field.displayName"))->text(),
              QStringLiteral("The map's tank"));
    armor = own->findChild<QComboBox*>(QStringLiteral("mapobj.field.armor"));
    // TankArmor is one of the model's names, so no extra entry leads and the count is the two
    // armours.
    EXPECT_EQ(armor->count(), 2);
    EXPECT_EQ(armor->currentText(), QStringLiteral("TankArmor"));

    // An error shows beside the command set and in the last section; an information note only there.
    auto* setNote = own->findChild<QLabel*>(QStringLiteral("mapobj.setNote"));
    auto* note = own->findChild<QLabel*>(QStringLiteral("mapobj.note"));
    ASSERT_TRUE(setNote && note);
    // isVisible() is true only when the parents are shown as well, so without this call the checks
    // for visible notes below would fail.
    own->show();
    MapEditorState editor;
    editor.note = "error: There is an object Tank already";
    editor.noteKind = "error";
    model.setMapEditor(editor);
    EXPECT_TRUE(setNote->isVisible());
    EXPECT_TRUE(note->isVisible());
    // The note is shown word for word, including the "error: " at its front.
    EXPECT_EQ(note->text(), QString::fromStdString(editor.note));
    editor.note = "Copied Tank as Tank2 (this map only)";
    // With the kind "info" the label beside the command set disappears again, while the other one
    // stays and takes the new text.
    editor.noteKind = "info";
    model.setMapEditor(editor);
    EXPECT_FALSE(setNote->isVisible());
    EXPECT_TRUE(note->isVisible());
    EXPECT_NE(note->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// A publication of the same object with the same rows: the widgets stay, show
// the new values, and a field whose value did not change keeps what is typed.
TEST_F(SectionView, NewValuesOfTheSameObjectGoIntoTheWidgetsAlreadyThere) {
    ObjectItem item = object("Tank", "copy");
    item.buildCost = 900;
    item.armor = "TankArmor";
    item.commandSet = "TankSet";
    // Kept as a list of its own because it is published again later as the undo, and because its
    // second row is reused unchanged beside a changed first one.
    const std::vector<LayerWeapon> gameWeapons{
        {.object = "Tank", .slot = "PRIMARY", .weapon = "TankGun", .damage = 60},
        {.object = "Tank", .slot = "SECONDARY", .weapon = "TankMissile", .damage = 40}};
    model.setLayerWeapons(gameWeapons);
    auto section = make(item);
    auto field = [&](const char* id) { return section->findChild<LayerField*>(QString::fromLatin1(id)); };
    auto badge = [&](const char* row) {
        return section->findChild<QWidget*>(QString::fromLatin1(row))->findChild<LayerBadge*>(
            QStringLiteral("objects.layer.map"));
    };
    // These pointers are compared with later lookups by name. Equal pointers mean that the same
    // widgets took the new values.
    LayerField* scale = field("mapobj.field.scale");
    LayerField* cost = field("mapobj.field.buildCost");
    LayerField* primary = field("mapobj.damage.PRIMARY");
    LayerField* secondary = field("mapobj.damage.SECONDARY");
    auto* armor = section->findChild<QComboBox*>(QStringLiteral("mapobj.field.armor"));
    ASSERT_TRUE(scale && cost && primary && secondary && armor);
    // Typed text that nobody confirmed, in four fields. What happens to each depends on whether
    // its value changes below: scale does, cost stays 900, the secondary damage stays 40, and the
    // primary damage goes from 60 to 75 and back.
    cost->setText(QStringLiteral("12"));
    scale->setText(QStringLiteral("3"));
    secondary->setText(QStringLiteral("4"));
    primary->setText(QStringLiteral("7"));

    ObjectItem edited = item;
    edited.scale = 1.5f;
    edited.armor = "CustomArmor";  // none of the game's: an entry of its own leads
    edited.commandSet = "TankSet_Map";
    edited.mapChanged = {"scale", "armor", "command_set"};
    MapScene saved;
    saved.name = "Alpine Saved";  // saved under another name meanwhile
    // The new map name goes into the model before update() and the section's header is read after
    // it.
    model.setMapScene(saved);
    // True means that the values went into the existing widgets. The test stops here otherwise, as
    // all later checks use the pointers taken above.
    ASSERT_TRUE(section->update(edited));
    EXPECT_EQ(section->item(), edited);
    EXPECT_EQ(section->findChild<QLabel*>(QStringLiteral("objects.detail.map.header"))->text(),
              QStringLiteral("This map: Alpine Saved"));
    EXPECT_EQ(field("mapobj.field.scale"), scale);
    EXPECT_EQ(scale->text(), QStringLiteral("1.5")) << "a new value replaces what was typed";
    EXPECT_TRUE(scale->changed());
    EXPECT_EQ(field("mapobj.field.buildCost"), cost);
    EXPECT_EQ(cost->text(), QStringLiteral("12")) << "an unchanged value keeps what was typed";
    EXPECT_FALSE(cost->changed());
    EXPECT_EQ(section->findChild<QComboBox*>(QStringLiteral("mapobj.field.armor")), armor);
    // CustomArmor in front, then the model's two armours. The combo box is the same widget with a
    // new list of entries.
    ASSERT_EQ(armor->count(), 3);
    EXPECT_EQ(armor->currentText(), QStringLiteral("CustomArmor"));
    auto* header = section->findChild<QLabel*>(QStringLiteral("mapobj.commandSet.header"));
    EXPECT_EQ(header->text(), QStringLiteral("Command set: TankSet_Map"));
    EXPECT_EQ(header->palette().color(QPalette::WindowText), mapPurple());

    // The map's own copy of the first weapon comes back, and goes again (an undo): the same rows.
    model.setLayerWeapons({{.object = "Tank", .slot = "PRIMARY", .weapon = "TankGun_Map", .damage = 75,
                            .mapWeapon = true},
                           gameWeapons[1]});
    EXPECT_EQ(field("mapobj.damage.PRIMARY"), primary);
    EXPECT_EQ(primary->text(), QStringLiteral("75"));
    EXPECT_TRUE(primary->changed());
    EXPECT_NE(badge("mapobj.weapon.PRIMARY"), nullptr);
    EXPECT_EQ(field("mapobj.damage.SECONDARY"), secondary);
    EXPECT_EQ(secondary->text(), QStringLiteral("4"));
    // The value goes back from 75 to 60. That is a change too, so the field shows 60 and not the 7
    // typed at the start; the badge and the mark go with it.
    model.setLayerWeapons(gameWeapons);
    EXPECT_EQ(field("mapobj.damage.PRIMARY"), primary);
    EXPECT_EQ(primary->text(), QStringLiteral("60"));
    EXPECT_FALSE(primary->changed());
    EXPECT_EQ(badge("mapobj.weapon.PRIMARY"), nullptr);

    // Other rows: the section changes nothing and leaves the building to its caller.
    struct Case {
        const char* name;
        std::function<void(ObjectItem&)> change;
    };
    // Each case changes one part of what the section was built for: the name, the layer word or
    // the parent. A cleared layer word would need the offer in place of the editor.
    const Case others[] = {
        {"another object", [](ObjectItem& other) { other.name = "Jeep"; }},
        {"another layer word", [](ObjectItem& other) { other.layer = "map"; }},
        {"another parent", [](ObjectItem& other) { other.parent = "Jeep"; }},
        {"back to the game's object", [](ObjectItem& other) { other.layer.clear(); }},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        ObjectItem other = edited;
        // A second change that could be taken in place. If a refused update were applied in part,
        // the scale field would show 2 and not 1.5.
        other.scale = 2;
        c.change(other);
        EXPECT_FALSE(section->update(other));
        EXPECT_EQ(section->item(), edited);
        EXPECT_EQ(scale->text(), QStringLiteral("1.5"));
    }
    ObjectItem rescaled = edited;
    rescaled.scale = 2;
    model.setMapState("loading");
    // The item alone would be accepted, as the call after the state is "ready" again shows. So
    // update() looks at the map state as well as at the item.
    EXPECT_FALSE(section->update(rescaled)) << "no map: the note instead of the editor";
    model.setMapState("ready");
    EXPECT_TRUE(section->update(rescaled));
    EXPECT_EQ(scale->text(), QStringLiteral("2"));
}

// The header's colour as drawn: grey while the command set is the game's,
// purple once an edit makes it the map's own (the grey role set for the first
// state must not win over the purple).
TEST_F(SectionView, TheCommandSetHeaderIsDrawnPurpleOnceTheSetIsTheMapsOwn) {
    namespace drawn = qor_app_test::drawn;
    ObjectItem item = object("Tank", "override");
    item.commandSet = "TankSet";
    auto section = make(item);
    // The section must have a size, be shown and get time to paint before a drawn colour can be
    // measured.
    section->resize(520, 900);
    section->show();
    synthetic::wait(50);
    auto* header = section->findChild<QLabel*>(QStringLiteral("mapobj.commandSet.header"));
    ASSERT_NE(header, nullptr);
    std::optional<QColor> grey = drawn::inkOf(header, section.get());
    // An empty result means that no ink was found. That has to be told apart from a wrong colour,
    // and the value must not be read without it.
    ASSERT_TRUE(grey.has_value()) << "the header draws nothing";
    // More than 60 away from purple counts as grey, at most 40 away counts as purple. The gap
    // between the limits means that no colour can pass both checks.
    EXPECT_GT(drawn::distance(*grey, mapPurple()), 60) << drawn::colourText(*grey);

    ObjectItem edited = item;
    edited.commandSet = "TankSet_Map";
    edited.mapChanged = {"command_set"};
    // The same header pointer is measured before and after, which works because update() keeps the
    // widget.
    ASSERT_TRUE(section->update(edited));
    synthetic::wait(50);
    std::optional<QColor> purple = drawn::inkOf(header, section.get());
    ASSERT_TRUE(purple.has_value());
    EXPECT_LE(drawn::distance(*purple, mapPurple()), 40)
        << drawn::colourText(*purple) << " drawn, " << drawn::colourText(mapPurple()) << " meant";

    // The first item has no "command_set" in mapChanged, so publishing it again plays the part of
    // a revert.
    ASSERT_TRUE(section->update(item));
    synthetic::wait(50);
    std::optional<QColor> back = drawn::inkOf(header, section.get());
    ASSERT_TRUE(back.has_value());
    EXPECT_GT(drawn::distance(*back, mapPurple()), 60)
        << "grey again after a revert: " << drawn::colourText(*back);
}

// The detail around the section: its facts and the preview's scale take new
// values in place; a parent that comes or goes brings another row.
TEST_F(SectionView, TheDetailShowsNewValuesInPlaceUnlessARowComesOrGoes) {
    ObjectItem item = object("Tank", "override");
    item.kindOf = "VEHICLE";
    ObjectDetail detail(model, item, {});
    auto* section = detail.findChild<MapObjectSection*>(QStringLiteral("mapobj.section"));
    auto* preview = detail.findChild<ModelPreviewPanel*>(QStringLiteral("preview.panel"));
    ASSERT_TRUE(section && preview);
    // Looks the label up anew on each call, so a label that was removed or replaced is no danger.
    // The word "<missing>" keeps an absent label apart from one with empty text.
    auto text = [&](const char* id) {
        auto* label = detail.findChild<QLabel*>(QString::fromLatin1(id));
        return label ? label->text() : QStringLiteral("<missing>");
    };
    // The item has neither a scale of its own nor a tint, so the line about them does not exist at
    // all.
    EXPECT_EQ(text("preview.scaleTint"), QStringLiteral("<missing>"));

    ObjectItem edited = item;
    edited.scale = 2;
    edited.kindOf = "VEHICLE SELECTABLE";
    ASSERT_TRUE(detail.update(edited));
    EXPECT_EQ(detail.item(), edited);
    EXPECT_EQ(detail.findChild<MapObjectSection*>(QStringLiteral("mapobj.section")), section);
    EXPECT_EQ(text("objects.detail.kindOf"), QStringLiteral("VEHICLE SELECTABLE"));
    // Two decimals, so a scale of 2 reads "Scale 2.00". Only the start is compared.
    EXPECT_TRUE(text("preview.scaleTint").startsWith(QStringLiteral("Scale 2.00"))) << text("preview.scaleTint").toStdString();
    // The label and the preview's playback must agree: both go to 2 here, and at scale 1 the label
    // disappears while the playback goes back to 1.
    EXPECT_EQ(preview->playback().scale, 2);
    edited.scale = 1;
    ASSERT_TRUE(detail.update(edited));
    EXPECT_EQ(text("preview.scaleTint"), QStringLiteral("<missing>")) << "no scale or tint to tell";
    EXPECT_EQ(preview->playback().scale, 1);

    ObjectItem orphan = edited;
    orphan.parent.clear();
    // Clearing the parent would remove a row, so the detail refuses, keeps its old item and still
    // shows "Tank".
    EXPECT_FALSE(detail.update(orphan));
    EXPECT_EQ(detail.item(), edited);
    EXPECT_EQ(text("objects.detail.parent"), QStringLiteral("Tank"));
}

TEST_F(SectionView, TheCopySheetStartsFromTheNameAndSendsNothingBlank) {
    // An empty layer word on a ready map gives the offer, which is the content with the copy
    // button.
    auto section = make(object("Tank", ""));
    section->show();
    // The click returns while the sheet is still open, so the test can go on and use the sheet
    // without an event loop of its own.
    section->findChild<QPushButton*>(QStringLiteral("mapobj.copy"))->click();
    QDialog* sheet = section->copySheet();
    ASSERT_NE(sheet, nullptr);
    auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("mapobj.copy.name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("TankCopy"));
    EXPECT_EQ(section->copyName(), QStringLiteral("TankCopy"));
    name->setText(QStringLiteral("Typed"));
    // QLineEdit sends textEdited for user input but not for setText(), so the test sends the
    // signal itself to make the text count as typed.
    emit name->textEdited(name->text());
    sheet->findChild<QPushButton*>(QStringLiteral("mapobj.copy.confirm"))->click();
    // No event loop runs here, so deferred deletions are delivered by hand. Without this the
    // closed sheet could still be there when copySheet() is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(section->copySheet(), nullptr);
    // Without a core nothing is answered, so nothing is selected; the typed name stays.
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(section->copyName(), QStringLiteral("Typed"));
    // The next copy starts from the object's name again; a second copy() after the sheet closed does nothing.
    section->findChild<QPushButton*>(QStringLiteral("mapobj.copy"))->click();
    EXPECT_EQ(section->copyName(), QStringLiteral("TankCopy"));
    section->copySheet()->reject();
    // Called between the sheet's closing and the delivery of its deferred deletion, to show that a
    // late copy() has no effect and opens no new sheet.
    section->copy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(section->copySheet(), nullptr);
}

// A core that takes every line and records it; it publishes nothing.
class RecordingCore {
public:
    // Gives a queue the functions it expects from a core. send stores the line and answers with an
    // empty string; the others report no work, no port, time zero and no store changes, so nothing
    // comes back unless the test publishes it.
    CoreCalls calls() {
        CoreCalls calls;
        calls.send = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
            return std::string();
        };
        calls.update = [] {};
        calls.pendingWork = [] { return 0; };
        calls.agentPort = [] { return 0; };
        calls.nanoseconds = [] { return std::uint64_t{0}; };
        calls.log = [](const std::string&) {};
        calls.readStore = [](const StoreReader*, StoreReadMarks&) { return StoreChanges{}; };
        return calls;
    }
    // Returns a copy made under the lock, so a caller can compare it while another thread goes on
    // sending.
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Follows one edit through the whole circle: typed, confirmed, sent as a line, and published back
// as a row with another weapon name.
TEST_F(SectionView, ADamageThatComesBackKeepsTheFocusAndIsNotSentAgain) {
    RecordingCore core;
    model.attachCore(std::make_unique<CoreQueue>(nullptr, [](StoreChanges) {}, core.calls()));
    model.setLayerWeapons({{.object = "Tank", .slot = "PRIMARY", .weapon = "TankGun", .damage = 60}});
    QWidget window;
    // The window owns the section as its child, and the test reaches the field through the window.
    // No selection callback is needed here.
    auto* section = new MapObjectSection(model, object("Tank", "override"), {}, &window);
    (void)section;
    window.resize(500, 900);
    // A widget reports hasFocus() only inside the active window, so the focus check at the end
    // depends on this.
    ASSERT_TRUE(synthetic::activate(&window));
    // Searched by name each time, because the publication below may put another field in place of
    // the first.
    auto damage = [&] { return window.findChild<LayerField*>(QStringLiteral("mapobj.damage.PRIMARY")); };
    // Twenty short waits in a row give events and queued sends several chances to run before the
    // result is read.
    auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            synthetic::wait(10);
        }
    };
    damage()->setFocus();
    // With the old 60 selected, typing replaces it. Without the selection the new digits would be
    // added to the old ones.
    damage()->selectAll();
    synthetic::type(damage(), QStringLiteral("75"));
    synthetic::key(damage(), Qt::Key_Return);
    settle();
    // The store brings the weapon back with the new damage: a new row.
    model.setLayerWeapons({{.object = "Tank", .slot = "PRIMARY", .weapon = "TankGun_Map", .damage = 75,
                            .mapWeapon = true}});
    settle();
    // The whole list is compared after the second settle(), so a second send caused by the
    // returning row would show up as an extra entry. The line holds command, object, slot and
    // value, separated by tabs.
    EXPECT_EQ(core.lines(), std::vector<std::string>{"mapobj.damage\tTank\tPRIMARY\t75"});
    ASSERT_NE(damage(), nullptr);
    EXPECT_EQ(damage()->text(), QStringLiteral("75"));
    EXPECT_TRUE(damage()->hasFocus());
    EXPECT_TRUE(damage()->changed());
}

}  // namespace
}  // namespace qor_app
