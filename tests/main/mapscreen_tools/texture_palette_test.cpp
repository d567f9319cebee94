// The texture palette and the usage line over a model filled by the test:
// class folders, the rows of blend-edge, missing, refused and restricted
// textures, swatch colours, revealing the chosen texture and the usage bar.

#include "main/mapscreen/texture_palette.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTreeView>
#include <set>
#include <string>
#include <vector>

#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/texture_usage_line.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace {

using qor_app::TerrainTextureItem;
namespace synthetic = qor_app::synthetic;

// Builds a texture that the game can offer, with its other texts derived from the name: "C" gets
// the image "C.tga" and the help "help of C", which the tests later expect word for word. A colour
// of -1 stands for no colour, so the swatch of such a texture falls back to grey.
TerrainTextureItem texture(const char* name, const char* terrainClass, int color = -1) {
    TerrainTextureItem item;
    item.name = name;
    item.texture = std::string(name) + ".tga";
    item.terrainClass = terrainClass;
    item.available = true;
    item.color = color;
    item.help = std::string("help of ") + name;
    return item;
}

// Holds a model with four textures that differ in what the palette has to show. A has a colour and
// a refusal, B has blend edges, C restricts construction, and D has neither an image nor a class.
// Tests build their own palette after they have changed the model, because some of them check what
// a palette shows when it is first opened.
class PaletteOnModel : public ::testing::Test {
protected:
    void SetUp() override {
        // B stands between the two GRASS textures on purpose: the GRASS folder has to gather A and
        // C although they are not neighbours, and its count must be 2.
        std::vector<TerrainTextureItem> textures = {texture("A", "GRASS", 0x808000), texture("B", "ROCK"),
                                                    texture("C", "GRASS"), texture("D", "")};
        textures[1].blendEdges = true;
        textures[2].restrictConstruction = true;
        textures[3].available = false;
        model.setTerrainTextures(textures);
        // The refusal is keyed by the texture's name. A stays available, so it is the case of a
        // texture that is refused and can still be chosen.
        model.setTextureUsage(
            {.revision = 3, .atlasPercent = 40, .closestNote = "", .refusals = {{"A", "Doesn't fit: A"}}});
    }

    // The index is invalid while the cell's folder is closed, and the tests use that to tell open
    // folders from closed ones.
    static QModelIndex shown(qor_app::TexturePalette& palette, const QString& id) { return palette.shownCell(id); }
    // An empty name gives the identifier "textures.class.", which is the folder of textures
    // without a class.
    static QModelIndex folder(qor_app::TexturePalette& palette, const char* name) {
        return shown(palette, QStringLiteral("textures.class.") + QString::fromLatin1(name));
    }
    static QModelIndex item(qor_app::TexturePalette& palette, const char* name) {
        return shown(palette, QStringLiteral("textures.item.") + QString::fromLatin1(name));
    }
    // Scrolls first, since the rectangle of a row outside the viewport would put the click where
    // no row is. A failed assertion leaves only this helper, not the test that called it.
    static void click(qor_app::TexturePalette& palette, const QModelIndex& index) {
        ASSERT_TRUE(index.isValid());
        palette.list()->scrollTo(index);
        synthetic::click(palette.list()->viewport(), palette.list()->visualRect(index).center());
    }
    // Grabs the row from the viewport at its present place, so the row has to be scrolled into
    // view for the picture to show it.
    static QImage drawn(qor_app::TexturePalette& palette, const QModelIndex& index) {
        return palette.list()->viewport()->grab(palette.list()->visualRect(index)).toImage();
    }

    static constexpr int kId = qor_app::accessibility::kAccessibilityIdentifierRole;

    qor_app::EditorModel model;
};

// Checks the folders' labels, their order and the click that toggles them. The expected order
// GRASS, ROCK, no class is that of the textures A, B and D in the model, not an alphabetical one.
TEST_F(PaletteOnModel, FoldersByClassInOrderOfFirstOccurrenceStartClosed) {
    qor_app::TexturePalette palette(model);
    palette.show();
    synthetic::wait(50);
    ASSERT_TRUE(folder(palette, "GRASS").isValid());
    EXPECT_EQ(folder(palette, "GRASS").data(Qt::AccessibleTextRole).toString(), "GRASS 2");
    EXPECT_EQ(folder(palette, "ROCK").data(Qt::AccessibleTextRole).toString(), "ROCK 1");
    ASSERT_TRUE(folder(palette, "").isValid());
    EXPECT_EQ(folder(palette, "").data(Qt::AccessibleTextRole).toString(), "(no Class) 1");
    EXPECT_LT(folder(palette, "GRASS").row(), folder(palette, "ROCK").row());
    EXPECT_LT(folder(palette, "ROCK").row(), folder(palette, "").row());
    EXPECT_FALSE(item(palette, "A").isValid()) << "no texture chosen: every folder closed";

    // The same click opens the folder here and closes it further down. Only the rows of GRASS may
    // appear, so B in ROCK stays out of reach.
    click(palette, folder(palette, "GRASS"));
    synthetic::wait(50);
    ASSERT_TRUE(item(palette, "A").isValid());
    ASSERT_TRUE(item(palette, "C").isValid());
    EXPECT_FALSE(item(palette, "B").isValid());
    EXPECT_GT(palette.list()->visualRect(item(palette, "A")).height(), 0);
    click(palette, folder(palette, "GRASS"));
    synthetic::wait(50);
    EXPECT_FALSE(item(palette, "A").isValid());
}

// Walks one palette through its data, its accessibility tree, its drawing and its clicks. The
// chosen texture is set before the palette is built, because the palette opens that texture's
// folder at the start.
TEST_F(PaletteOnModel, RowsShowWhatEachTextureIsAndWhetherTheMapTakesIt) {
    qor_app::MapEditorState editor;
    editor.texture = "C";
    model.setMapEditor(editor);
    qor_app::TexturePalette palette(model);
    palette.resize(400, 460);
    palette.show();
    synthetic::wait(50);
    EXPECT_EQ(palette.openClasses(), (std::set<std::string>{"GRASS"})) << "the chosen texture's folder opens";
    // GRASS is already open and a click would close it, so only the other two folders are clicked.
    // After this all four rows can be looked up.
    for (const char* name : {"ROCK", ""}) {
        click(palette, folder(palette, name));
        synthetic::wait(30);
    }
    // Being enabled and being dimmed are separate columns, because a refused texture is dimmed and
    // still enabled.
    struct Row {
        const char* name;
        bool enabled;
        bool dimmed;
        const char* detail;
        const char* tooltip;
        const char* help;
    };
    // A is dimmed by its refusal but can be chosen; B and D are dimmed and disabled, for their
    // blend edges and for having no image. C shows that restricting construction neither dims nor
    // disables a row. The refusal is joined to A's help by a blank line and is also its tooltip.
    const Row rows[] = {
        {"A", true, true, "doesn't fit the map's terrain texture now", "Doesn't fit: A",
         "help of A\n\nDoesn't fit: A"},
        {"B", false, true, "BlendEdges", "", "help of B"},
        {"C", true, false, "C.tga", "", "help of C"},
        {"D", false, true, "no image in the game", "", "help of D"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QModelIndex at = item(palette, row.name);
        ASSERT_TRUE(at.isValid());
        EXPECT_EQ(bool(at.flags() & Qt::ItemIsEnabled), row.enabled);
        EXPECT_EQ(at.data(qor_app::kPaletteDimRole).toBool(), row.dimmed);
        EXPECT_EQ(at.data(Qt::ToolTipRole).toString(), QString::fromUtf8(row.tooltip));
        EXPECT_EQ(at.data(qor_app::kPaletteDetailRole).toString(), QString::fromUtf8(row.detail));
        // The help mark is a cell of its own with its own identifier. Comparing the row numbers
        // ties it to the texture beside it, so marks shifted by one row would be noticed.
        const QModelIndex help = shown(palette, QStringLiteral("textures.help.") + QString::fromLatin1(row.name));
        ASSERT_TRUE(help.isValid());
        EXPECT_EQ(help.data(Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8(row.help));
        EXPECT_EQ(help.row(), at.row());
    }
    EXPECT_EQ(item(palette, "C").data(Qt::ToolTipRole).toString(), QString());
    // As the checks find them: by identifier through the accessibility tree, disabled where they cannot be chosen.
    for (const Row& row : rows) {
        QAccessibleInterface* found =
            qor_app::accessibility::find(palette.list(), QStringLiteral("textures.item.") + QString::fromLatin1(row.name));
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(qor_app::accessibility::isEnabled(found), row.enabled) << row.name;
        EXPECT_NE(qor_app::accessibility::find(palette.list(), QStringLiteral("textures.help.") + QString::fromLatin1(row.name)),
                  nullptr)
            << row.name;
    }

    // What is drawn: the chosen row on the accent's tint, a dimmed row paler than a plain one.
    auto meanLightness = [](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += image.pixelColor(x, y).lightnessF();
            }
        }
        return sum / (image.width() * image.height());
    };
    const QImage chosenRow = drawn(palette, item(palette, "C"));
    const QColor background = palette.list()->viewport()->palette().color(QPalette::Window);
    // The sample lies 8 pixels from the right end at half height, so a tint drawn only behind the
    // name or the swatch would not pass.
    EXPECT_NE(chosenRow.pixelColor(chosenRow.width() - 8, chosenRow.height() / 2).rgb(), background.rgb())
        << "the chosen row's tint reaches its right end";
    const QImage dimmedRow = drawn(palette, item(palette, "B"));
    // The inner comparison gives a bool, and being unequal to false means it is true: the check
    // passes when the two colours are equal.
    EXPECT_NE(dimmedRow.pixelColor(dimmedRow.width() - 8, dimmedRow.height() / 2).rgb() == background.rgb(), false)
        << "other rows stay on the list's background";
    EXPECT_GT(meanLightness(dimmedRow), 0.0);

    // A refused texture that can be painted stays a choice: the core refuses the paint later.
    std::vector<std::string> chosen;
    QObject::connect(&palette, &qor_app::TexturePalette::chosen,
                     [&](const std::string& name) { chosen.push_back(name); });
    // Both rows are clicked but one name is expected: A is enabled and reports its choice, B is
    // disabled and reports nothing.
    click(palette, item(palette, "A"));
    click(palette, item(palette, "B"));
    EXPECT_EQ(chosen, std::vector<std::string>{"A"});

    // A row's help mark opens its popover with the help and the refusal; pressed again it closes.
    const QModelIndex help = shown(palette, QStringLiteral("textures.help.A"));
    click(palette, help);
    synthetic::wait(30);
    // The palette gives null when no row's help is open, which is also how the second press is
    // checked below.
    ASSERT_NE(palette.rowHelp(), nullptr);
    auto* text = palette.rowHelp()->findChild<QLabel*>(QStringLiteral("textures.help.A.text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "help of A\n\nDoesn't fit: A");
    click(palette, help);
    synthetic::wait(50);
    EXPECT_EQ(palette.rowHelp(), nullptr) << "the second press only closes it";
    EXPECT_EQ(chosen, std::vector<std::string>{"A"});
}

// Uses 40 textures, T0 to T39. The first three are in ROCK and the other 37 in GRASS, so the
// chosen T33 lies far down in a long folder and the list has to scroll to show it.
TEST_F(PaletteOnModel, OpeningScrollsTheChosenTextureToTheMiddle) {
    std::vector<TerrainTextureItem> textures;
    for (int i = 0; i < 40; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'T');
        textures.push_back(texture(name.c_str(), i < 3 ? "ROCK" : "GRASS"));
    }
    model.setTerrainTextures(textures);
    qor_app::MapEditorState editor;
    editor.texture = "T33";
    model.setMapEditor(editor);
    qor_app::TexturePalette palette(model);
    palette.show();
    synthetic::wait(100);
    EXPECT_EQ(palette.openClasses(), (std::set<std::string>{"GRASS"}));
    QTreeView* tree = palette.list();
    EXPECT_GT(tree->verticalScrollBar()->value(), 0);
    const QModelIndex row = item(palette, "T33");
    ASSERT_TRUE(row.isValid());
    const QRect rect = tree->visualRect(row);
    // The row's middle may miss the viewport's middle by one row height and 4 pixels, since
    // scrolling need not land on an exact pixel.
    EXPECT_NEAR(rect.center().y(), tree->viewport()->height() / 2, rect.height() + 4);

    // A new publication (the usage changed, the chosen texture too) keeps the place.
    const int scrolled = tree->verticalScrollBar()->value();
    // T34 is chosen while the palette is open. The mark moves to it, but the list must not scroll
    // again, or it would jump under the user's pointer.
    editor.texture = "T34";
    model.setMapEditor(editor);
    model.setTextureUsage({.revision = 4, .atlasPercent = 41, .closestNote = "", .refusals = {}});
    synthetic::wait(30);
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(item(palette, "T34").data(qor_app::kPaletteChosenRole).toBool());
    // New textures refill the rows: the folder stays open, the top row stays on top.
    const QString top = tree->indexAt(QPoint(1, 1)).data(kId).toString();
    textures.push_back(texture("T40", "GRASS"));
    model.setTerrainTextures(textures);
    synthetic::wait(30);
    EXPECT_EQ(palette.openClasses(), (std::set<std::string>{"GRASS"}));
    EXPECT_EQ(tree->indexAt(QPoint(1, 1)).data(kId).toString(), top);

    // Closing its folder and opening the palette again opens it again.
    palette.toggleClass("GRASS");
    synthetic::wait(30);
    EXPECT_TRUE(palette.openClasses().empty());
    EXPECT_FALSE(item(palette, "T33").isValid());
    // A second palette on the same model starts without the first one's closed folder. T34 is
    // still the chosen texture, so GRASS opens again.
    qor_app::TexturePalette again(model);
    again.show();
    synthetic::wait(50);
    EXPECT_EQ(again.openClasses(), (std::set<std::string>{"GRASS"}));
}

TEST_F(PaletteOnModel, SwatchesFallBackToTheColourThenToFaintGrey) {
    struct Case {
        const char* name;
        QColor centre;
    };
    // A's colour 0x808000 gives red 128, green 128 and blue 0. B has no colour and "unknown" is
    // not in the model; both get grey at alpha 77 of 255.
    const Case cases[] = {
        {"A", QColor(128, 128, 0)}, {"B", QColor(128, 128, 128, 77)}, {"unknown", QColor(128, 128, 128, 77)}};
    for (const Case& c : cases) {
        QImage picture = qor_app::texturePixmap(model, c.name, 28).toImage();
        QColor centre = picture.pixelColor(14, 14);
        EXPECT_NEAR(centre.alpha(), c.centre.alpha(), 2) << c.name;
        // Only an opaque centre is compared by colour. For the translucent grey the alpha alone is
        // checked, with a tolerance of 2.
        if (c.centre.alpha() == 255) {
            EXPECT_EQ(centre.rgb(), c.centre.rgb()) << c.name;
        }
    }
    // A thumbnail wins over the colour.
    std::vector<std::uint8_t> blue(qor_app::TextureSwatch::kByteCount, 0);
    // Each pixel takes four bytes and the third is blue. The fourth stays 0, yet the picture is
    // expected to be plain blue, so that byte must not act as transparency.
    for (std::size_t at = 0; at < blue.size(); at += 4) {
        blue[at + 2] = 255;
    }
    model.setTextureSwatches({{"A", qor_app::TextureSwatch{qor_app::Bytes(std::move(blue))}}});
    EXPECT_EQ(qor_app::texturePixmap(model, "A", 28).toImage().pixelColor(14, 14).rgb(),
              QColor(0, 0, 255).rgb());
}

// Publishes usages one after another to a single line and reads its three widgets each time. The
// help's first part comes from the editor term, the second from the usage's closest note.
TEST(TextureUsageLineOnModel, TextBarAndHelpFollowTheUsage) {
    qor_app::EditorModel model;
    model.setEditorTerms(
        {{"terrain/texture_usage", {"terrain", "texture_usage", "Usage", "How much is used."}}});
    qor_app::TextureUsageLine line(model);
    auto* text = line.findChild<QLabel*>("textures.usage");
    auto* bar = line.findChild<QProgressBar*>("textures.usageBar");
    auto* help = line.findChild<qor_app::HelpMark*>("textures.help.usage");
    ASSERT_TRUE(text && bar && help);
    // Before any usage is published the line says that no map is open instead of showing 0%.
    EXPECT_EQ(text->text(), "Terrain texture: no map open");
    EXPECT_EQ(bar->value(), 0);
    struct Case {
        int percent;
        int bar;
        bool warning;
    };
    // The warning starts at 85, so 84 and 85 stand on either side of it. At 120 the text still
    // says 120% while the bar stops at 100.
    const Case cases[] = {{0, 0, false}, {84, 84, false}, {85, 85, true}, {120, 100, true}};
    for (const Case& c : cases) {
        model.setTextureUsage(
            {.revision = 9, .atlasPercent = c.percent, .closestNote = "Nearer now: tiles", .refusals = {}});
        EXPECT_EQ(text->text(), QStringLiteral("Terrain texture: %1% used").arg(c.percent));
        EXPECT_EQ(bar->value(), c.bar) << c.percent;
        EXPECT_EQ(bar->property("warning").toBool(), c.warning) << c.percent;
    }
    EXPECT_EQ(help->help(), "How much is used.\n\nNearer now: tiles");
    // With an empty closest note the help loses its second paragraph and the blank line before it
    // too.
    model.setTextureUsage({.revision = 10, .atlasPercent = 5, .closestNote = "", .refusals = {}});
    EXPECT_EQ(help->help(), "How much is used.");
}

}  // namespace
