// The texture palette and the usage line over a model filled by the test:
// class folders, the rows of blend-edge, missing, refused and restricted
// textures, swatch colours, revealing the chosen texture and the usage bar.

#include "main/mapscreen/texture_palette.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <set>
#include <string>
#include <vector>

#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/texture_usage_line.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace {

using qor_app::TerrainTextureItem;
namespace synthetic = qor_app::synthetic;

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

class PaletteOnModel : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TerrainTextureItem> textures = {texture("A", "GRASS", 0x808000), texture("B", "ROCK"),
                                                    texture("C", "GRASS"), texture("D", "")};
        textures[1].blendEdges = true;
        textures[2].restrictConstruction = true;
        textures[3].available = false;
        model.setTerrainTextures(textures);
        model.setTextureUsage(
            {.revision = 3, .atlasPercent = 40, .closestNote = "", .refusals = {{"A", "Doesn't fit: A"}}});
    }

    QPushButton* folder(qor_app::TexturePalette& palette, const char* name) {
        return palette.findChild<QPushButton*>(QStringLiteral("textures.class.") + QString::fromLatin1(name));
    }
    QPushButton* item(qor_app::TexturePalette& palette, const char* name) {
        return palette.findChild<QPushButton*>(QStringLiteral("textures.item.") + QString::fromLatin1(name));
    }

    qor_app::EditorModel model;
};

TEST_F(PaletteOnModel, FoldersByClassInOrderOfFirstOccurrenceStartClosed) {
    qor_app::TexturePalette palette(model);
    palette.show();
    synthetic::wait(50);
    ASSERT_NE(folder(palette, "GRASS"), nullptr);
    EXPECT_EQ(folder(palette, "GRASS")->accessibleName(), "GRASS 2");
    EXPECT_EQ(folder(palette, "ROCK")->accessibleName(), "ROCK 1");
    ASSERT_NE(folder(palette, ""), nullptr);
    EXPECT_EQ(folder(palette, "")->accessibleName(), "(no Class) 1");
    EXPECT_LT(folder(palette, "GRASS")->y(), folder(palette, "ROCK")->y());
    EXPECT_LT(folder(palette, "ROCK")->y(), folder(palette, "")->y());
    EXPECT_EQ(item(palette, "A"), nullptr) << "no texture chosen: every folder closed";

    synthetic::click(folder(palette, "GRASS"));
    synthetic::wait(50);
    ASSERT_NE(item(palette, "A"), nullptr);
    ASSERT_NE(item(palette, "C"), nullptr);
    EXPECT_EQ(item(palette, "B"), nullptr);
    synthetic::click(folder(palette, "GRASS"));
    synthetic::wait(50);
    EXPECT_EQ(item(palette, "A"), nullptr);
}

TEST_F(PaletteOnModel, RowsShowWhatEachTextureIsAndWhetherTheMapTakesIt) {
    qor_app::MapEditorState editor;
    editor.texture = "C";
    model.setMapEditor(editor);
    qor_app::TexturePalette palette(model);
    palette.show();
    synthetic::wait(50);
    EXPECT_EQ(palette.openClasses(), (std::set<std::string>{"GRASS"})) << "the chosen texture's folder opens";
    for (const char* name : {"ROCK", ""}) {
        synthetic::click(folder(palette, name));
        synthetic::wait(30);
    }
    struct Row {
        const char* name;
        bool enabled;
        bool dimmed;
        const char* detail;
        const char* tooltip;
        const char* help;
    };
    const Row rows[] = {
        {"A", true, true, "doesn't fit the map's terrain texture now", "Doesn't fit: A",
         "help of A\n\nDoesn't fit: A"},
        {"B", false, true, "BlendEdges", "", "help of B"},
        {"C", true, false, "C.tga", "", "help of C"},
        {"D", false, true, "no image in the game", "", "help of D"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPushButton* button = item(palette, row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), row.enabled);
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        EXPECT_EQ(dim != nullptr && dim->opacity() < 0.5, row.dimmed);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.tooltip));
        auto* detail =
            palette.findChild<QLabel*>(QStringLiteral("textures.detail.") + QString::fromLatin1(row.name));
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->text(), QString::fromUtf8(row.detail));
        auto* help = palette.findChild<qor_app::HelpMark*>(QStringLiteral("textures.help.") +
                                                           QString::fromLatin1(row.name));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->help(), QString::fromUtf8(row.help));
    }
    EXPECT_NE(item(palette, "C")->toolTip(), "RestrictConstruction");

    // A refused texture that can be painted stays a choice: the core refuses the paint later.
    std::vector<std::string> chosen;
    QObject::connect(&palette, &qor_app::TexturePalette::chosen,
                     [&](const std::string& name) { chosen.push_back(name); });
    synthetic::click(item(palette, "A"));
    synthetic::click(item(palette, "B"));
    EXPECT_EQ(chosen, std::vector<std::string>{"A"});
}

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
    auto* scroll = palette.findChild<QScrollArea*>("textures.classes");
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    QPushButton* row = item(palette, "T33");
    ASSERT_NE(row, nullptr);
    int middle = row->mapTo(scroll->viewport(), row->rect().center()).y();
    EXPECT_NEAR(middle, scroll->viewport()->height() / 2, row->height() + 4);

    // Closing its folder (scrolled out of sight: pressed directly) and opening the palette again opens it
    // again.
    folder(palette, "GRASS")->click();
    synthetic::wait(30);
    EXPECT_TRUE(palette.openClasses().empty());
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
    const Case cases[] = {
        {"A", QColor(128, 128, 0)}, {"B", QColor(128, 128, 128, 77)}, {"unknown", QColor(128, 128, 128, 77)}};
    for (const Case& c : cases) {
        QImage picture = qor_app::texturePixmap(model, c.name, 28).toImage();
        QColor centre = picture.pixelColor(14, 14);
        EXPECT_NEAR(centre.alpha(), c.centre.alpha(), 2) << c.name;
        if (c.centre.alpha() == 255) {
            EXPECT_EQ(centre.rgb(), c.centre.rgb()) << c.name;
        }
    }
    // A thumbnail wins over the colour.
    std::vector<std::uint8_t> blue(qor_app::TextureSwatch::kByteCount, 0);
    for (std::size_t at = 0; at < blue.size(); at += 4) {
        blue[at + 2] = 255;
    }
    model.setTextureSwatches({{"A", qor_app::TextureSwatch{qor_app::Bytes(std::move(blue))}}});
    EXPECT_EQ(qor_app::texturePixmap(model, "A", 28).toImage().pixelColor(14, 14).rgb(),
              QColor(0, 0, 255).rgb());
}

TEST(TextureUsageLineOnModel, TextBarAndHelpFollowTheUsage) {
    qor_app::EditorModel model;
    model.setEditorTerms(
        {{"terrain/texture_usage", {"terrain", "texture_usage", "Usage", "How much is used."}}});
    qor_app::TextureUsageLine line(model);
    auto* text = line.findChild<QLabel*>("textures.usage");
    auto* bar = line.findChild<QProgressBar*>("textures.usageBar");
    auto* help = line.findChild<qor_app::HelpMark*>("textures.help.usage");
    ASSERT_TRUE(text && bar && help);
    EXPECT_EQ(text->text(), "Terrain texture: no map open");
    EXPECT_EQ(bar->value(), 0);
    struct Case {
        int percent;
        int bar;
        bool warning;
    };
    const Case cases[] = {{0, 0, false}, {84, 84, false}, {85, 85, true}, {120, 100, true}};
    for (const Case& c : cases) {
        model.setTextureUsage(
            {.revision = 9, .atlasPercent = c.percent, .closestNote = "Nearer now: tiles", .refusals = {}});
        EXPECT_EQ(text->text(), QStringLiteral("Terrain texture: %1% used").arg(c.percent));
        EXPECT_EQ(bar->value(), c.bar) << c.percent;
        EXPECT_EQ(bar->property("warning").toBool(), c.warning) << c.percent;
    }
    EXPECT_EQ(help->help(), "How much is used.\n\nNearer now: tiles");
    model.setTextureUsage({.revision = 10, .atlasPercent = 5, .closestNote = "", .refusals = {}});
    EXPECT_EQ(help->help(), "How much is used.");
}

}  // namespace
