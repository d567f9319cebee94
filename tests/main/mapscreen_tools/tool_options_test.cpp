// The placement bar and the tool rows on the real core, over a game whose
// Terrain.ini names textures with images: every option sends exactly its
// line and shows what the core publishes, a refused change snaps back with
// the core's note, and the palette shows the game's swatches and the usage.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/comma_locale.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/texture_builder.h"
#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_bar.h"
#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/play_controls.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/mapscreen/texture_palette.h"
#include "main/mapscreen/tool_popover.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/app_on_core.h"

namespace {

using qor_app::CommitField;
using qor_app::PlacementBar;
using qor_app::SegmentedPicker;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

// The colours are written as red, green, blue and alpha from the highest byte down, so kGrass is
// red 48, green 160, blue 48 and kDesert is red 200, green 160, blue 96.
constexpr std::uint32_t kGrass = 0x30a030ff;
constexpr std::uint32_t kDesert = 0xc8a060ff;

// Fills a 512 by 512 image with one colour, so a swatch scaled down from it has the same colour at
// its middle. Each cast keeps the lowest byte: 0xc8a060ff shifted right by 16 is 0xc8a0, which
// leaves 0xa0. The alpha is set to 255 whatever the argument's last byte says.
qor_model::Image solid(std::uint32_t rgba) {
    qor_model::Image image = qor_test::makeImage(512, 512, {});
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
        image.pixels[at] = static_cast<std::uint8_t>(rgba >> 24);
        image.pixels[at + 1] = static_cast<std::uint8_t>(rgba >> 16);
        image.pixels[at + 2] = static_cast<std::uint8_t>(rgba >> 8);
        image.pixels[at + 3] = 255;
    }
    return image;
}

// The sample game with a Terrain.ini of its own: the map's two textures with
// images, a blend-edge texture, one that restricts construction, one without
// an image and without a class; and one map.
AppOnCore& toolApp() {
    // The callback writes the game folder before the core reads it, so textures or maps that the
    // tests need have to be added here.
    AppOnCore& app = AppOnCore::get([](const std::filesystem::path& gameDir) {
        qor_test::writeSampleGameIni(gameDir);
        qor_test::GameFolderBuilder game(gameDir);
        // These entries decide what the palette test expects later. RockNoBuild names the image of
        // TEDesert1, so two textures share one file. No file is written for Lost.tga, and Lost
        // names no class either, which gives the row without an image and the folder for types
        // without a class.
        game.loose("Data/INI/Terrain.ini",
                   "Terrain TEDesert1\n  Texture = TEDesert1.tga\n  Class = DESERT\nEnd\n"
                   "Terrain TEGrass01\n  Texture = TEGrass01.tga\n  Class = GRASS\nEnd\n"
                   "Terrain GrassEdge\n  Texture = GrassEdge.tga\n  Class = GRASS\n  BlendEdges = Yes\nEnd\n"
                   "Terrain RockNoBuild\n  Texture = TEDesert1.tga\n  Class = DESERT\n"
                   "  RestrictConstruction = Yes\nEnd\n"
                   "Terrain Lost\n  Texture = Lost.tga\nEnd\n");
        game.loose("Art/Terrain/TEDesert1.tga", qor_test::tgaFile(solid(kDesert)));
        game.loose("Art/Terrain/TEGrass01.tga", qor_test::tgaFile(solid(kGrass)));
        game.loose("Art/Terrain/GrassEdge.tga", qor_test::tgaFile(solid(kGrass)));
        // Two classes of 8 x 8 tiles: a share of the shared texture the usage line can show.
        qor_test::MapSpec map = qor_test::sampleMapSpec();
        // The first class takes the tiles 0 to 63 and the second starts at 64 with 64 more. The
        // tile count below has to be their sum, 128.
        map.terrain.textureClasses = {{0, 64, 8, 0, "TEDesert1"}, {64, 64, 8, 7, "TEGrass01"}};
        map.terrain.bitmapTileCount = 128;
        game.loose("Maps/Tool Test/Tool Test.map", qor_test::buildMap(map));
    });
    // A static local, so the map is opened once for the whole test program. The result is kept as
    // well: after a failed opening later tests don't try again, but each of them gets the failure
    // reported.
    static bool opened = [&app] {
        qor_app::EditorModel& model = app.model();
        if (!waitUntil([&] { return model.status().state == "ready" && !model.maps().empty(); })) {
            return false;
        }
        model.openMap(model.maps().front().path);
        // Waits for each thing the tests read without waiting themselves: the map editor's state,
        // the texture usage, the swatches and the players. Without the last one, taking the first
        // or last player's team would read from an empty list.
        return waitUntil([&] {
            return model.mapState() == "ready" && model.mapEditor().revision >= 0 &&
                   model.textureUsage().revision >= 0 && model.textureSwatches().size() >= 3 &&
                   !model.mapPlayers().empty();
        });
    }();
    if (!opened) {
        // Records a failure without ending the test, because a function that returns a reference
        // cannot use a fatal assertion. The caller still gets the app.
        ADD_FAILURE() << "the fixture map did not open: " << app.model().status().message << " / "
                      << app.model().mapMessage();
    }
    return app;
}

// Finds a descendant by its object name and records a failure when there is none, but still
// returns the null pointer, so callers that go on to use it check it first. Each miss counts, even
// inside a polled condition that succeeds later. Code that waits for a widget to appear, or
// expects none, therefore calls findChild directly.
template <typename T>
T* child(QWidget* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Gives each test a new window and placement bar over one core that all tests share. The map, the
// tool, the brush and the undo history carry over from one test to the next, so tests either read
// the values they start from or put back what they changed.
class ToolOptionsOnCore : public ::testing::Test {
protected:
    void SetUp() override {
        core = &toolApp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The window is the bar's parent and deletes it, so the plain pointer is valid for as long
        // as the window is.
        bar = new PlacementBar(core->model(), window.get());
        layout->addWidget(bar);
        // The stretch keeps the bar at the top and leaves empty window below it, where tests click
        // to leave a field or to dismiss a popover.
        layout->addStretch(1);
        window->resize(1500, 220);
        ASSERT_TRUE(synthetic::activate(window.get()));
        // Refusals and recorded lines belong to the shared core, so both are cleared before a test
        // starts to count what is sent.
        core->refuse({});
        core->clearSent();
    }

    // The core outlives the test. A refusal left behind by a test that stopped early would make
    // the next one fail.
    void TearDown() override { core->refuse({}); }

    qor_app::EditorModel& model() { return core->model(); }

    // The tool made current by its own line, waited for until the bar shows it.
    void useTool(const std::string& tool) {
        // Water, the height tools and the texture tools are chosen with terrain.tool and the
        // tool's name, the others with a line of their own: "raise" becomes terrain.tool with the
        // argument raise, while "road" becomes placement.road.
        const auto& heights = qor_app::HeightToolSettings::tools();
        bool terrain = tool == "water" || std::find(heights.begin(), heights.end(), tool) != heights.end() ||
                       model().mapEditor().textureTools().end() !=
                           std::find(model().mapEditor().textureTools().begin(),
                                     model().mapEditor().textureTools().end(), tool);
        model().send(terrain ? "terrain.tool\t" + tool : "placement." + tool);
        // The tool is current only once the core has published it. On failure this leaves the
        // helper but not the test.
        ASSERT_TRUE(waitUntil([&] { return model().mapEditor().tool == tool; })) << tool;
        // Gives the bar time to build the new tool's row, then forgets the line sent above, so
        // that a test sees only what its own action sends.
        synthetic::wait(50);
        core->clearSent();
    }

    template <typename T = QWidget>
    T* find(const char* name) {
        return child<T>(window.get(), QString::fromLatin1(name));
    }

    // Clicks the segment with the given tag, which is the value that goes into the line, not the
    // label on the button.
    void clickSegment(const char* picker, const std::string& tag) {
        auto* segments = find<SegmentedPicker>(picker);
        ASSERT_NE(segments, nullptr);
        ASSERT_NE(segments->segment(tag), nullptr) << tag;
        synthetic::click(segments->segment(tag));
        synthetic::flush();
    }

    // Looks the segment up by its label and passes over hidden ones, since the picker can hold
    // rows that are not shown at the present width.
    void clickPlace(const char* label) {
        for (auto* segment : find<QWidget>("placement.tool")->findChildren<QToolButton*>()) {
            if (segment->text() == QString::fromUtf8(label) && segment->isVisible()) {
                synthetic::click(segment);
                synthetic::flush();
                return;
            }
        }
        ADD_FAILURE() << "no tool segment " << label;
    }

    // Types a value as a user would and sends it with Return. Selecting everything first makes the
    // typed text replace the shown value instead of joining it.
    void commit(const char* field, const std::string& text) {
        auto* line = find<CommitField>(field);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        synthetic::type(line, QString::fromStdString(text));
        synthetic::key(line, Qt::Key_Return);
        synthetic::flush();
    }

    // Looks the entry up by its data, the value the core knows, and not by the label shown. The
    // signal is emitted by hand because setting the index from code would not report a pick by the
    // user.
    void choose(const char* combo, const std::string& value) {
        auto* list = find<QComboBox>(combo);
        ASSERT_NE(list, nullptr);
        int index = list->findData(QString::fromStdString(value));
        ASSERT_GE(index, 0) << value;
        emit list->activated(index);  // what a pick in the open list reports
        synthetic::flush();
    }

    // Waits up to 5 seconds for the first line, then 150 milliseconds more so that a second,
    // unwanted line has time to arrive. A mismatch is recorded as a failure here; the result only
    // lets callers skip steps that depend on the line. Lines sent earlier count too, so the list
    // has to be cleared before the action.
    bool sentExactly(const std::string& line) {
        bool arrived = waitUntil([&] { return !core->sentLines().empty(); }, 5000);
        synthetic::wait(150);
        std::vector<std::string> sent = core->sentLines();
        EXPECT_TRUE(arrived);
        EXPECT_EQ(sent, std::vector<std::string>{line});
        return sent == std::vector<std::string>{line};
    }

    QString noteText() { return find<QLabel>("placement.note")->accessibleName(); }

    AppOnCore* core = nullptr;
    std::unique_ptr<QWidget> window;
    PlacementBar* bar = nullptr;
};

// Runs a table of actions, one for each option, and checks the line sent and the state published
// after it. The rows depend on their order: the width 60 set in one row appears in the brush lines
// of later ones, and so do the feather 20 and the shape. A row moved or left out changes what the
// following rows should expect.
TEST_F(ToolOptionsOnCore, EveryOptionSendsItsLineAndShowsWhatTheCorePublishes) {
    // The last player's team is sent, while the label is what the owner list shows for it.
    const std::string team = model().mapPlayers().back().team;
    const std::string label = model().mapPlayers().back().label();
    struct Row {
        const char* name;
        std::string tool;  // made current first
        std::function<void()> act;
        std::string line;
        std::function<bool()> published;  // holds once the core's answer is shown
    };
    // Returns the state as it is at the moment of the call, so the conditions in the table see
    // each new publication.
    auto editor = [this] { return model().mapEditor(); };
    // The lines are put together here, before any row runs. The last height and texture tools are
    // therefore those known at this point, not those a previous row leaves behind.
    const std::vector<Row> rows = {
        {"place: Water", "object", [&] { clickPlace("Water"); }, "terrain.tool\twater",
         [&] { return editor().tool == "water"; }},
        {"place: Heights resolves to the last height tool", "object", [&] { clickPlace("Heights"); },
         "terrain.tool\t" + model().lastHeightTool(), [&] { return editor().heightTool(); }},
        {"place: Textures", "raise", [&] { clickPlace("Textures"); },
         "terrain.tool\t" + model().lastTextureTool(), [&] { return editor().textureTool(); }},
        {"place: Road", "object", [&] { clickPlace("Road"); }, "placement.road",
         [&] { return editor().tool == "road"; }},
        {"place: Waypoint", "object", [&] { clickPlace("Waypoint"); }, "placement.waypoint",
         [&] { return editor().tool == "waypoint" && find<QLabel>("placement.waypointHint"); }},
        {"place: Polygon Trigger", "object", [&] { clickPlace("Polygon Trigger"); }, "placement.polygon",
         [&] { return editor().tool == "polygon"; }},
        {"object: owner", "object", [&] { choose("placement.owner", team); }, "placement.owner\t" + team,
         [&] {
             // The line carries the team and the list shows the player's label, so both are
             // compared, each with its own text.
             return editor().team == team &&
                    find<QComboBox>("placement.owner")->currentText().toStdString() == label;
         }},
        {"object: angle up", "object", [&] { find<QAbstractSpinBox>("placement.angle")->stepBy(1); },
         "placement.angle\t15.0",
         [&] {
             // One step turns by 15 degrees. Starting from 0, the line says 15.0 and the box shows
             // 15 with a degree sign; the next row steps back to 0.0.
             return editor().angle == 15 &&
                    find<QAbstractSpinBox>("placement.angle")->text() == QStringLiteral("15\u00b0");
         }},
        {"object: angle down", "object", [&] { find<QAbstractSpinBox>("placement.angle")->stepBy(-1); },
         "placement.angle\t0.0", [&] { return editor().angle == 0; }},
        {"road: type", "road", [&] { choose("placement.road", "SampleRoad"); }, "placement.road\tSampleRoad",
         [&] { return editor().roadType == "SampleRoad"; }},
        {"bridge: type", "bridge", [&] { choose("placement.road", "SampleBridge"); },
         "placement.bridge\tSampleBridge", [&] { return editor().roadType == "SampleBridge"; }},
        {"water: fill", "water", [&] { clickSegment("water.mode", "fill"); }, "water.mode\tfill",
         [&] {
             // Filling needs no outline, so the button that closes an area is hidden in this mode
             // and comes back in the next row.
             return model().polygonTriggerEditor().waterMode == "fill" &&
                    !find<QWidget>("water.close")->isVisible();
         }},
        {"water: area", "water", [&] { clickSegment("water.mode", "area"); }, "water.mode\tarea",
         [&] {
             return model().polygonTriggerEditor().waterMode == "area" &&
                    find<QWidget>("water.close")->isVisible();
         }},
        {"water: height", "water", [&] { commit("water.height", "12"); }, "water.tool_height\t12",
         [&] { return model().polygonTriggerEditor().waterHeight == 12; }},
        {"heights: tool", "raise", [&] { clickSegment("heights.tool", "plateau"); }, "terrain.tool\tplateau",
         [&] { return editor().tool == "plateau" && find<QWidget>("heights.target"); }},
        {"heights: brush shape", "raise", [&] { clickSegment("heights.brushShape", "square"); },
         "terrain.brush\tsquare\t30\t30", [&] { return editor().heights.brushShape == "square"; }},
        {"heights: width", "raise", [&] { commit("heights.width", "60"); }, "terrain.brush\tsquare\t60\t30",
         [&] { return editor().heights.brushWidth == 60; }},
        {"heights: feather", "lower", [&] { commit("heights.feather", "20"); },
         "terrain.brush\tsquare\t60\t20", [&] { return editor().heights.brushFeather == 20; }},
        {"heights: strength", "lower", [&] { commit("heights.strength", "2.5"); }, "terrain.strength\t2.5",
         [&] {
             // The field shows the value without extra zeros: the published 2.5 has to read "2.5".
             return editor().heights.strength == 2.5 &&
                    find<CommitField>("heights.strength")->text() == "2.5";
         }},
        {"heights: plateau height", "plateau", [&] { commit("heights.target", "20"); }, "terrain.target\t20",
         [&] { return editor().heights.target == 20; }},
        {"heights: rate", "smooth", [&] { commit("heights.rate", "3"); }, "terrain.smoothing\t3\t1",
         [&] { return editor().heights.smoothRate == 3; }},
        {"heights: radius", "smooth", [&] { commit("heights.radius", "2"); }, "terrain.smoothing\t3\t2",
         [&] { return editor().heights.smoothRadius == 2; }},
        {"heights: ramp width", "ramp", [&] { commit("heights.rampWidth", "80"); }, "terrain.ramp_width\t80",
         [&] { return editor().heights.rampWidth == 80 && !window->findChild<QWidget*>("heights.width"); }},
        {"textures: tool", "paint", [&] { clickSegment("textures.tool", "blend"); }, "terrain.tool\tblend",
         [&] { return editor().tool == "blend" && find<QWidget>("textures.help.blendTile"); }},
        {"textures: passability mode", "passability", [&] { clickSegment("passability.mode", "passable"); },
         "terrain.passability_mode\tpassable", [&] { return editor().passabilityMode == "passable"; }},
        {"textures: brush shape", "passability", [&] { clickSegment("textures.brushShape", "round"); },
         "terrain.brush\tround\t60\t20", [&] { return editor().heights.brushShape == "round"; }},
        {"textures: width keeps the height row's feather", "paint", [&] { commit("textures.width", "80"); },
         "terrain.brush\tround\t80\t20", [&] { return editor().heights.brushWidth == 80; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets its own tool first, because the options of a tool are built only while
        // that tool is current.
        useTool(row.tool);
        row.act();
        // Waits for the published state only when the line was right; after a wrong line the wait
        // would just run out and add a second failure.
        if (sentExactly(row.line) && row.published) {
            EXPECT_TRUE(waitUntil(row.published, 5000));
        }
    }
}

// Covers two kinds of refusal: lines that the test has the core refuse, and values that the core
// turns down by its own rules. In both cases the control has to go back to the published value
// after the line was sent.
TEST_F(ToolOptionsOnCore, RefusedChangesSnapBackAndTheNoteSaysWhy) {
    struct Row {
        const char* name;
        std::string tool;
        std::string refuse;  // made to fail by the test; empty: the core itself refuses
        std::function<void()> act;
        std::string line;
        std::function<bool()> shown;  // the control still shows the published value
        const char* note;             // in the core's note, for the core's own refusals
    };
    auto editor = [this] { return model().mapEditor(); };
    // A copy taken before any row runs. As every change below is refused, these values stay the
    // expected ones for the whole table.
    const qor_app::HeightToolSettings before = editor().heights;
    // Picks the shape that is not current, because a test that ran earlier may have left either of
    // them.
    const std::string shape = before.brushShape == "round" ? "square" : "round";
    const std::string width = qor_app::toolNumber(before.brushWidth);
    const std::string feather = qor_app::toolNumber(before.brushFeather);
    const std::vector<Row> rows = {
        {"tool picker", "raise", "terrain.tool", [&] { clickPlace("Textures"); }, "terrain.tool\tpaint",
         [&] {
             // Each segment must be checked exactly when it is the Heights one. This finds a
             // Textures segment left checked after the refused click as well as a Heights segment
             // that lost its mark.
             for (auto* segment : find<QWidget>("placement.tool")->findChildren<QToolButton*>()) {
                 if (segment->isChecked() != (segment->text() == "Heights")) {
                     return false;
                 }
             }
             return true;
         },
         nullptr},
        {"brush shape", "raise", "terrain.brush", [&] { clickSegment("heights.brushShape", shape); },
         "terrain.brush\t" + shape + "\t" + width + "\t" + feather,
         [&] {
             // Both segments are looked at, because the click could leave the new shape checked
             // beside the old one, or neither of them.
             return find<SegmentedPicker>("heights.brushShape")->segment(before.brushShape)->isChecked() &&
                    !find<SegmentedPicker>("heights.brushShape")->segment(shape)->isChecked();
         },
         nullptr},
        {"water mode", "water", "water.mode", [&] { clickSegment("water.mode", "fill"); }, "water.mode\tfill",
         [&] {
             // The picker's own idea of the selection and the button's checked state are compared
             // separately, since a click could change one without the other.
             return find<SegmentedPicker>("water.mode")->selected() == "area" &&
                    find<SegmentedPicker>("water.mode")->segment("area")->isChecked();
         },
         nullptr},
        {"owner", "object", "placement.owner",
         [&] { choose("placement.owner", model().mapPlayers().front().team); },
         "placement.owner\t" + model().mapPlayers().front().team,
         [&] {
             // The list's data is compared with the team the core still holds, so the first
             // player's team picked by the row must be gone again.
             return find<QComboBox>("placement.owner")->currentData().toString().toStdString() ==
                    editor().team;
         },
         nullptr},
        {"a width past the brush's range", "raise", "", [&] { commit("heights.width", "600"); },
         "terrain.brush\t" + before.brushShape + "\t600\t" + feather,
         [&] { return editor().heights.brushWidth == before.brushWidth; },
         "the width is 10 to 510 world units"},
        {"a decimal comma goes as typed and the core judges it", "plateau", "",
         [&] { commit("heights.target", "12,5"); }, "terrain.target\t12,5",
         [&] { return editor().heights.target == before.target; },
         "a height is a number of world units from 0 to 159.375"},
        {"a strength below the range", "raise", "", [&] { commit("heights.strength", "0.1"); },
         "terrain.strength\t0.1", [&] { return editor().heights.strength == before.strength; },
         "the strength is 0.625 to 13.125"},
        {"a water height above the range", "water", "", [&] { commit("water.height", "200"); },
         "water.tool_height\t200", [&] { return model().polygonTriggerEditor().waterHeight != 200; },
         "a height is a number of world units from 0 to 159.375"},
    };
    // Stays in force until the test ends. The value 12,5 has to leave the field with its comma
    // even here, and the core's answer to it must be a refusal, not 12.5.
    qor_test::CommaLocale comma;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        useTool(row.tool);
        // Set after useTool, which sends terrain.tool itself: with the refusal already in place,
        // the first row could not reach its starting tool.
        core->refuse(row.refuse);
        row.act();
        sentExactly(row.line);
        // The control may still show its old value before the answer arrives. The wait lets the
        // refusal come back, so the check looks at the settled state.
        synthetic::wait(200);
        EXPECT_TRUE(row.shown());
        // Rows refused at the test's wish have no note to compare. For the others the text must
        // appear in the note, and both the model and the label must mark it as an error.
        if (row.note != nullptr) {
            EXPECT_TRUE(waitUntil([&] { return noteText().contains(QString::fromUtf8(row.note)); }, 5000))
                << noteText().toStdString();
            EXPECT_EQ(editor().noteKind, "error");
            EXPECT_EQ(find<QLabel>("placement.note")->property("noteKind").toString(), "error");
        }
        // Lifts the refusal before the next row sends its tool.
        core->refuse({});
    }
}

// Every commit field of the tool rows: a value the core refuses leaves the
// field showing the core's value again, with the refusal as the error note.
TEST_F(ToolOptionsOnCore, ARefusedFieldValueShowsTheCoresValueAndItsRefusal) {
    struct Row {
        const char* tool;
        const char* field;
        const char* typed;
        const char* note;
        // Read again at each poll, so the field is compared with what the core holds then and not
        // with a value noted earlier.
        std::function<std::string()> shown;  // the core's value as the field shows it
    };
    auto heights = [this] { return model().mapEditor().heights; };
    auto number = [](double value) { return qor_app::toolNumber(value); };
    // Each typed value lies outside the range named in its note, for example 20 above 13.125, 4
    // below 10, and 0 below 1. Whole-number settings are turned into text directly, the others by
    // toolNumber, the way their fields show them.
    const std::vector<Row> rows = {
        {"raise", "heights.strength", "20", "the strength is 0.625 to 13.125",
         [&] { return number(heights().strength); }},
        {"lower", "heights.width", "600", "the width is 10 to 510 world units",
         [&] { return number(heights().brushWidth); }},
        {"raise", "heights.feather", "-1", "the feather is 0 to 200 world units",
         [&] { return number(heights().brushFeather); }},
        {"plateau", "heights.target", "170", "a height is a number of world units from 0 to 159.375",
         [&] { return number(heights().target); }},
        {"smooth", "heights.rate", "11", "the rate is a whole number from 1 to 10",
         [&] { return std::to_string(heights().smoothRate); }},
        {"smooth", "heights.radius", "0", "the radius is a whole number of samples from 1 to 5",
         [&] { return std::to_string(heights().smoothRadius); }},
        {"ramp", "heights.rampWidth", "0", "the ramp's width is 1 to 1000 world units",
         [&] { return number(heights().rampWidth); }},
        {"paint", "textures.width", "4", "the width is 10 to 510 world units",
         [&] { return number(heights().brushWidth); }},
        {"water", "water.height", "200", "a height is a number of world units from 0 to 159.375",
         [&] { return std::to_string(model().polygonTriggerEditor().waterHeight); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tool) + " " + row.field + " " + row.typed);
        useTool(row.tool);
        // Several rows expect the same text, such as the two widths. Without clearing the note,
        // the one from an earlier row could satisfy the wait below.
        model().send("note.clear");
        synthetic::wait(50);
        core->clearSent();
        commit(row.field, row.typed);
        auto* field = find<CommitField>(row.field);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(waitUntil([&] { return noteText().contains(QString::fromUtf8(row.note)); }, 5000))
            << noteText().toStdString();
        EXPECT_EQ(model().mapEditor().noteKind, "error");
        // The note and the field's text need not change at the same moment, so the field gets a
        // wait of its own.
        EXPECT_TRUE(waitUntil([&] { return field->text().toStdString() == row.shown(); }, 5000))
            << field->text().toStdString() << " instead of " << row.shown();
    }
}

// Every commit field of the tool rows and the placement bar, edited as a
// user does (a click into it, its text selected, a value typed) and left
// without Return: by Tab, then by a click on the window's free room, which
// takes no focus. Each time the core holds the typed value (each typed on
// the core's own steps), sent once; a field left as it shows sends nothing.
TEST_F(ToolOptionsOnCore, EveryFieldTakesItsTextWhenItIsLeftByTabOrAClickElsewhere) {
    struct Row {
        const char* tool;
        const char* field;
        std::array<const char*, 2> typed;  // left by Tab, then by a click
        std::function<double()> stored;
    };
    auto heights = [this] { return model().mapEditor().heights; };
    const std::vector<Row> rows = {
        {"water", "water.height", {"14", "16"},
         [&] { return double(model().polygonTriggerEditor().waterHeight); }},
        {"raise", "heights.width", {"10", "40"}, [&] { return heights().brushWidth; }},
        {"lower", "heights.feather", {"10", "40"}, [&] { return heights().brushFeather; }},
        {"raise", "heights.strength", {"1.25", "3.75"}, [&] { return heights().strength; }},
        {"plateau", "heights.target", {"22.5", "32.5"}, [&] { return heights().target; }},
        {"smooth", "heights.rate", {"4", "6"}, [&] { return double(heights().smoothRate); }},
        {"smooth", "heights.radius", {"3", "4"}, [&] { return double(heights().smoothRadius); }},
        {"ramp", "heights.rampWidth", {"90", "120"}, [&] { return heights().rampWidth; }},
        {"paint", "textures.width", {"50", "70"}, [&] { return heights().brushWidth; }},
    };
    // Half way across and 8 pixels above the bottom edge; in a window of 1500 by 220 that is the
    // point 750, 212, in the empty room below the bar.
    const QPoint freeRoom(window->width() / 2, window->height() - 8);
    // If the bar grew down to this point, the click would press a control and the test would no
    // longer show what a click on empty room does.
    ASSERT_EQ(window->childAt(freeRoom), nullptr) << "the click lands on no control";
    const std::array<std::pair<const char*, std::function<void(CommitField*)>>, 2> leaves = {{
        {"Tab", [](CommitField* field) { synthetic::key(field, Qt::Key_Tab); }},
        {"a click elsewhere", [&](CommitField*) { synthetic::click(window.get(), freeRoom); }},
    }};
    for (const Row& row : rows) {
        useTool(row.tool);
        for (std::size_t way = 0; way < leaves.size(); ++way) {
            SCOPED_TRACE(std::string(row.field) + " " + row.typed[way] + ", left by " + leaves[way].first);
            // Turns the core's number into the text a field would show, so that 22.5 can be
            // compared with the typed "22.5".
            auto stored = [&] { return qor_app::toolNumber(row.stored()); };
            // If the core already held the value, the field would count as unchanged and send
            // nothing, and the check for one line would fail for the wrong reason.
            ASSERT_NE(stored(), row.typed[way]) << "the test types a value the core does not hold yet";
            auto* field = find<CommitField>(row.field);
            ASSERT_NE(field, nullptr);
            // Cleared for each way of leaving, so the line sent after Tab is not counted again for
            // the click.
            core->clearSent();
            // A real click and not setFocus, so the field gets its focus the way a user gives it.
            synthetic::click(field);
            field->selectAll();
            synthetic::type(field, QString::fromLatin1(row.typed[way]));
            // Makes sure that the text arrived before the field is left; otherwise a problem with
            // typing would look like a value that was not sent.
            ASSERT_EQ(field->text().toStdString(), row.typed[way]);
            leaves[way].second(field);
            synthetic::flush();
            EXPECT_TRUE(waitUntil([&] { return stored() == row.typed[way]; }, 5000))
                << "the core holds " << stored() << " while the field shows " << field->text().toStdString();
            // The core already holds the value here. The pause gives a second sending of the same
            // text time to show up in the count.
            synthetic::wait(150);
            EXPECT_EQ(core->sentLines().size(), 1u) << "sent once";
            EXPECT_EQ(field->text().toStdString(), row.typed[way]);
        }
        // Left as it shows: nothing to take.
        core->clearSent();
        auto* field = find<CommitField>(row.field);
        synthetic::click(field);
        synthetic::key(field, Qt::Key_Tab);
        synthetic::click(window.get(), freeRoom);
        synthetic::wait(150);
        EXPECT_TRUE(core->sentLines().empty()) << row.field << " left unchanged sent " << core->sentLines().size();
    }
}

// A shape clicked right after a width was typed: the click leaves the width
// field, and the shape's line carries the width just taken, so the core
// holds both.
TEST_F(ToolOptionsOnCore, AShapeClickedRightAfterATypedWidthKeepsTheWidth) {
    struct Row {
        const char* tool;
        const char* field;
        const char* picker;
        const char* typed;
    };
    const std::vector<Row> rows = {
        {"raise", "heights.width", "heights.brushShape", "90"},
        {"paint", "textures.width", "textures.brushShape", "110"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        useTool(row.tool);
        // Copied, because the model's own settings change as soon as the core answers.
        const qor_app::HeightToolSettings before = model().mapEditor().heights;
        const std::string shape = before.brushShape == "round" ? "square" : "round";
        ASSERT_NE(qor_app::toolNumber(before.brushWidth), row.typed);
        auto* field = find<CommitField>(row.field);
        ASSERT_NE(field, nullptr);
        synthetic::click(field);
        field->selectAll();
        synthetic::type(field, QString::fromLatin1(row.typed));
        // Nothing is sent by Return and nothing is awaited before this click, so taking the width
        // and sending the shape both follow from the one click.
        clickSegment(row.picker, shape);
        // Shape and width have to hold at the same moment. Checked one after the other, a width
        // that is taken and then overwritten by the shape's line could pass.
        EXPECT_TRUE(waitUntil([&] {
            const auto& now = model().mapEditor().heights;
            return now.brushShape == shape && qor_app::toolNumber(now.brushWidth) == row.typed;
        }, 5000)) << model().mapEditor().heights.brushShape << " "
                  << qor_app::toolNumber(model().mapEditor().heights.brushWidth);
        EXPECT_TRUE(waitUntil([&] { return field->text().toStdString() == row.typed; }, 5000));
        // The feather was not touched, so it has to come through both brush lines unchanged.
        EXPECT_EQ(qor_app::toolNumber(model().mapEditor().heights.brushFeather),
                  qor_app::toolNumber(before.brushFeather));
    }
}

// Follows one field through typing, a value from elsewhere, Return without a change, Return
// followed by Tab, and text with a tab in it. The list of sent lines is cleared before each part,
// so each count stands alone.
TEST_F(ToolOptionsOnCore, ANewValueReplacesTheTypedTextAndReturnSendsTheShownValue) {
    qor_test::CommaLocale comma;  // shown values keep their point
    useTool("raise");
    auto* strength = find<CommitField>("heights.strength");
    ASSERT_NE(strength, nullptr);
    strength->setFocus();
    strength->selectAll();
    synthetic::type(strength, QStringLiteral("5"));
    synthetic::wait(200);
    EXPECT_TRUE(core->sentLines().empty()) << "typing alone sends nothing";
    EXPECT_EQ(strength->text(), "5");

    // A value published from elsewhere replaces what was typed, and leaving
    // the field then has nothing to take.
    model().send("terrain.strength\t3.125");
    // The field still has the focus and the unsent "5" in it. Waiting for 3.125 shows that a
    // published value wins over typed text.
    ASSERT_TRUE(waitUntil([&] { return strength->text() == "3.125"; }, 5000));
    // Drops the line that the test itself has just sent, so that the check below counts only what
    // leaving the field sends.
    core->clearSent();
    find<CommitField>("heights.width")->setFocus();
    synthetic::wait(200);
    EXPECT_TRUE(core->sentLines().empty());

    // Return without typing commits the shown value unchanged, and leaving
    // right after it does not send it again.
    core->clearSent();
    // Return sends the shown 3.125 even though nothing was typed. Moving to the width field
    // afterwards must not add a second line.
    strength->setFocus();
    synthetic::key(strength, Qt::Key_Return);
    find<CommitField>("heights.width")->setFocus();
    sentExactly("terrain.strength\t3.125");
    core->clearSent();
    strength->setFocus();
    strength->selectAll();
    synthetic::type(strength, QStringLiteral("4.5"));
    synthetic::key(strength, Qt::Key_Return);
    // The Tab leaves the field right after Return has sent 4.5, perhaps before the core has
    // answered, and still only one line may go out.
    synthetic::key(strength, Qt::Key_Tab);
    sentExactly("terrain.strength\t4.5");

    // A typed TAB stays inside its one argument.
    core->clearSent();
    strength->setFocus();
    // The text is set directly because a Tab key press would move the focus instead of adding a
    // character.
    strength->setText(QStringLiteral("1\t2"));
    synthetic::key(strength, Qt::Key_Return);
    // In the line the tab appears as a backslash and the letter t. A real tab would split the text
    // into two arguments, as tabs separate the arguments of a line.
    sentExactly("terrain.strength\t1\\t2");
    core->clearSent();
    auto* width = find<CommitField>("heights.width");
    width->setFocus();
    width->setText(QStringLiteral("40\t5"));
    synthetic::key(width, Qt::Key_Return);
    const auto& heights = model().mapEditor().heights;
    // The same rule inside a line with three arguments: an unescaped tab in the width would push
    // the 5 into the feather's place.
    sentExactly("terrain.brush\t" + heights.brushShape + "\t40\\t5\t" +
                qor_app::toolNumber(heights.brushFeather));
}

// The button only asks for the picker; the popover comes and goes with the flag that the core
// publishes. The test closes it in two ways: by a choice, after which the core lowers the flag,
// and by a click outside, after which the bar has to tell the core.
TEST_F(ToolOptionsOnCore, TheTemplatePopoverFollowsTheCoresPickerFlag) {
    useTool("object");
    synthetic::click(find<QPushButton>("placement.template"));
    // The expected line is the request alone. The popover is waited for separately, because it
    // depends on the core's answer.
    ASSERT_TRUE(sentExactly("placement.pick"));
    ASSERT_TRUE(
        waitUntil([&] { return window->findChild<qor_app::ToolPopover*>("placement.templatePopover"); }));
    auto* popover = window->findChild<qor_app::ToolPopover*>("placement.templatePopover");
    auto* list = popover->findChild<QListView*>("picker.list");
    ASSERT_NE(list, nullptr);
    auto* search = popover->findChild<QLineEdit*>("picker.search");
    // Lower-case text has to find SampleTankReskin, and it has to be the only match, since the
    // test then takes row 0.
    search->setText(QStringLiteral("tankreskin"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    QModelIndex item = list->model()->index(0, 0);
    EXPECT_EQ(item.data(qor_app::accessibility::kAccessibilityIdentifierRole).toString(),
              "picker.item.SampleTankReskin");
    // The row's right edge, past the name: the whole row chooses.
    QRect rect = list->visualRect(item);
    core->clearSent();
    synthetic::click(list->viewport(), QPoint(rect.right() - 4, rect.center().y()));
    ASSERT_TRUE(sentExactly("placement.template\tSampleTankReskin"));
    // Waits for the flag to fall and for the popover to be gone from the window, as only both
    // together show that the choice is over.
    ASSERT_TRUE(waitUntil([&] {
        return !model().mapEditor().picker &&
               !window->findChild<qor_app::ToolPopover*>("placement.templatePopover");
    }));
    EXPECT_EQ(find<QPushButton>("placement.template")->text(), "SampleTankReskin");
    // Leaves time for a late cancel. The popover closes here because the flag fell, and reporting
    // that as a dismissal would send placement.cancel after the choice.
    synthetic::wait(200);
    EXPECT_EQ(core->sentLines(), std::vector<std::string>{"placement.template\tSampleTankReskin"})
        << "a popover the core closed sends nothing";

    // Dismissed by a click elsewhere while the flag is up: one cancel.
    core->clearSent();
    synthetic::click(find<QPushButton>("placement.template"));
    ASSERT_TRUE(
        waitUntil([&] { return window->findChild<qor_app::ToolPopover*>("placement.templatePopover"); }));
    // Forgets the request that opened the popover, so that the cancel below has to be the only
    // line.
    core->clearSent();
    synthetic::click(window.get(),
                     QPoint(window->width() - 20, window->height() - 20));  // outside the popover
    ASSERT_TRUE(sentExactly("placement.cancel"));
    EXPECT_TRUE(waitUntil([&] { return !model().mapEditor().picker; }));
}

// The window of each size the checks use, in the screen's bottom right
// corner (the placement bar at the screen's bottom edge, Play Settings at its
// right edge): the template picker, the texture palette, a help mark and the
// Play Settings popover each lie whole inside the screen's free area.
TEST_F(ToolOptionsOnCore, EveryPopoverLiesWholeOnTheScreenAtEachWindowSize) {
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* play = new qor_app::PlayToolbar(model(), window.get());
    top->addWidget(play);
    // The cast holds because SetUp gives the window a QVBoxLayout. Index 0 puts the toolbar above
    // the bar, and the stretch before it moves it to the right edge.
    static_cast<QVBoxLayout*>(window->layout())->insertLayout(0, top);
    // The available geometry leaves out room that the system keeps for itself, such as a task bar,
    // so a popover under it counts as off the screen.
    const QRect free = window->screen()->availableGeometry();
    // Uses the frame's geometry, so a border around the popover has to fit on the screen as well
    // as its contents.
    auto whole = [&](QWidget* popover, const char* what) {
        const QRect placed = popover->frameGeometry();
        EXPECT_TRUE(free.contains(placed)) << what << " at " << placed.x() << "," << placed.y() << " "
                                           << placed.width() << "x" << placed.height() << " on a screen of "
                                           << free.width() << "x" << free.height();
    };
    for (const QSize size : {QSize(1000, 600), QSize(1280, 800), QSize(1920, 1200)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        // Cuts the size down to what the screen offers. With a free area of 1280 by 720, the size
        // 1920 by 1200 becomes 1280 by 720 and starts at its top left, while 1000 by 600 is kept
        // and starts 280 to the right and 120 down.
        const QSize shown = size.boundedTo(free.size());
        window->setGeometry(QRect(free.topLeft() + QPoint(free.width() - shown.width(), free.height() - shown.height()),
                                  shown));
        ASSERT_TRUE(synthetic::activate(window.get()));

        useTool("object");
        synthetic::click(find<QPushButton>("placement.template"));
        // Being visible is part of the condition, since the geometry of a popover that is not
        // shown yet says nothing about where it will lie.
        ASSERT_TRUE(waitUntil([&] {
            auto* popover = window->findChild<qor_app::ToolPopover*>("placement.templatePopover");
            return popover && popover->isVisible();
        }));
        whole(window->findChild<qor_app::ToolPopover*>("placement.templatePopover"), "the template picker");
        window->findChild<qor_app::ToolPopover*>("placement.templatePopover")->close();
        // Closing the popover makes the core lower its flag, and the answer takes a moment. The
        // next tool is chosen only after that.
        ASSERT_TRUE(waitUntil([&] { return !model().mapEditor().picker; }));

        useTool("paint");
        ASSERT_TRUE(waitUntil([&] { return window->findChild<QToolButton*>("textures.palette"); }));
        synthetic::click(find<QToolButton>("textures.palette"));
        ASSERT_TRUE(waitUntil([&] {
            auto* popover = window->findChild<qor_app::ToolPopover*>("textures.palettePopover");
            return popover && popover->isVisible();
        }));
        whole(window->findChild<qor_app::ToolPopover*>("textures.palettePopover"), "the texture palette");
        window->findChild<qor_app::ToolPopover*>("textures.palettePopover")->close();
        synthetic::flush();

        auto* mark = find<qor_app::HelpMark>("textures.help.limits");
        ASSERT_NE(mark, nullptr);
        // Opens the popover through the mark itself and not by a click; the same call closes it
        // again below.
        mark->togglePopover();
        synthetic::flush();
        ASSERT_NE(mark->popover(), nullptr);
        whole(mark->popover(), "the help mark's popover");
        mark->togglePopover();

        synthetic::click(play->findChild<QToolButton*>("toolbar.playSettings"));
        ASSERT_TRUE(waitUntil([&] { return play->settingsShown(); }));
        whole(play->settings(), "Play Settings");
        play->setSettingsShown(false);
        synthetic::flush();
    }
}

// Checks which controls exist for each tool. Names in the absent lists are looked up with
// findChild directly, since the find helper would record a failure for each widget that is rightly
// not there.
TEST_F(ToolOptionsOnCore, BranchesShowTheirControlsAndHints) {
    struct Row {
        std::string tool;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The absent names are mostly controls of neighbouring tools, such as the strength for smooth
    // or the palette for blend. They show that a row is built for its tool and does not just hide
    // parts of a common one.
    const std::vector<Row> rows = {
        {"waypoint", {"placement.waypointHint"}, {"placement.template", "heights.tool", "textures.tool"}},
        {"polygon", {"polygon.help.tool", "placement.polygonHint", "placement.polygonClose"}, {"water.mode"}},
        {"ramp",
         {"heights.tool", "heights.help.tool", "heights.rampWidth", "heights.help.rampWidth",
          "heights.help.passability"},
         {"heights.brushShape", "heights.width", "heights.feather"}},
        {"raise",
         {"heights.brushShape", "heights.width", "heights.feather", "heights.strength"},
         {"heights.target", "heights.rate"}},
        {"smooth", {"heights.rate", "heights.radius", "heights.help.smoothing"}, {"heights.strength"}},
        {"passability",
         {"passability.mode", "textures.help.passability_mode", "textures.brushShape", "textures.width",
          "textures.help.brush", "textures.help.passability", "textures.help.passability_brush"},
         {"textures.palette", "textures.help.limits"}},
        {"paint",
         {"textures.brushShape", "textures.width", "textures.palette", "textures.help.texture",
          "textures.help.limits"},
         {"passability.mode"}},
        {"fill",
         {"textures.palette", "textures.help.texture", "textures.help.limits"},
         {"textures.brushShape"}},
        {"eyedropper", {"textures.palette", "textures.help.limits"}, {"textures.width"}},
        {"blend", {"textures.help.blendTile", "textures.help.limits"}, {"textures.palette"}},
        {"cliff_texture",
         {"textures.help.cliff_info", "textures.help.limits", "textures.help.cliff_texture"},
         {"textures.palette", "textures.brushShape"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        useTool(row.tool);
        for (const char* name : row.present) {
            EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
        }
        for (const char* name : row.absent) {
            EXPECT_EQ(window->findChild<QWidget*>(name), nullptr) << name;
        }
    }
    useTool("polygon");
    EXPECT_FALSE(find<QWidget>("placement.polygonClose")->isEnabled()) << "no draft: nothing to close";
    EXPECT_EQ(find<QLabel>("placement.polygonHint")->text(),
              "Right-click the points of a new polygon trigger");
    useTool("road");
    EXPECT_EQ(find<QLabel>("placement.roadHint")->text(), "Right-click the start, then the end");
    // Roads and bridges use a list with the same name. The sample game's single road is the only
    // entry here, and under the bridge tool the first entry is the bridge.
    EXPECT_EQ(find<QComboBox>("placement.road")->count(), 1) << "roads only";
    useTool("bridge");
    EXPECT_EQ(find<QComboBox>("placement.road")->itemText(0), "SampleBridge");
    // Holds only while the map has no edits. The core is shared, so tests that change the map have
    // to undo their changes before they end.
    EXPECT_FALSE(find<QWidget>("placement.undo")->isEnabled());
    EXPECT_FALSE(find<QWidget>("placement.redo")->isEnabled());
    EXPECT_FALSE(find<QWidget>("placement.edited")->isVisible());
}

// Looks at the window from inside the signal that swaps the rows. A look after the event loop has
// run would come too late, because the deferred deletes would be done by then.
TEST_F(ToolOptionsOnCore, ARowLeavesTheWindowAsSoonAsTheNextToolsRowIsBuilt) {
    // The old row must not linger beside the new one (two width fields, a
    // palette button) until its deferred delete runs.
    useTool("paint");
    ASSERT_NE(window->findChild<QWidget*>("textures.palette"), nullptr);
    // Connected after the bar's own slot, so it sees the window right after the swap.
    bool swapped = false;
    bool lingered = false;
    int widths = 0;
    // Qt calls the slots of a signal in the order in which they were connected, and the bar made
    // its connection in SetUp. The window is the context object, so the connection also ends with
    // it.
    QMetaObject::Connection seen =
        QObject::connect(&model(), &qor_app::EditorModel::mapEditorChanged, window.get(), [&] {
            // Takes the first publication that names the new tool and ignores later ones, by which
            // time the old row could be gone in any case.
            if (!swapped && model().mapEditor().tool == "passability") {
                swapped = true;
                lingered = window->findChild<QWidget*>("textures.palette") != nullptr;
                // Both tools have a field named textures.width, so a count of 2 would mean that
                // the old row is still in the window next to the new one.
                widths = static_cast<int>(window->findChildren<QWidget*>("textures.width").size());
            }
        });
    model().send("terrain.tool\tpassability");
    ASSERT_TRUE(waitUntil([&] { return swapped; }));
    // The slot writes to local variables of this test, so it has to be cut off before they go out
    // of scope.
    QObject::disconnect(seen);
    EXPECT_FALSE(lingered);
    EXPECT_EQ(widths, 1);
}

// Compares the palette over the real core with the Terrain.ini written for the fixture, then
// closes it, opens it again and chooses a texture.
TEST_F(ToolOptionsOnCore, ThePaletteShowsTheGamesSwatchesAndTheUsageBudget) {
    useTool("paint");
    ASSERT_TRUE(waitUntil([&] { return find<QToolButton>("textures.palette"); }));
    synthetic::click(find<QToolButton>("textures.palette"));
    auto* popover = window->findChild<qor_app::ToolPopover*>("textures.palettePopover");
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(waitUntil([&] { return popover->isVisible(); }));

    // The budget the core measured for the open map.
    const qor_app::TextureUsage& usage = model().textureUsage();
    auto* text = popover->findChild<QLabel*>("textures.usage");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(),
              "Terrain texture: " + std::to_string(usage.atlasPercent) + "% used");
    // Guards the comparisons around it: with a usage of 0 the text and the bar could agree without
    // anything having been measured.
    EXPECT_GT(usage.atlasPercent, 0);
    auto* bar = popover->findChild<QProgressBar*>("textures.usageBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), usage.atlasPercent);

    // Folders in the order of Terrain.ini (the core files a type without a class under NONE).
    auto* palette = popover->findChild<qor_app::TexturePalette*>();
    ASSERT_NE(palette, nullptr);
    QTreeView* tree = palette->list();
    QAbstractItemModel* rows = tree->model();
    // Captures the pointer by reference. When the palette is opened again further down and the
    // pointer is set to the new one, this lambda and the click below follow without being
    // rewritten.
    auto shown = [&](const QString& id) { return palette->shownCell(id); };
    auto click = [&](const QModelIndex& index) {
        ASSERT_TRUE(index.isValid());
        tree->scrollTo(index);
        synthetic::click(tree->viewport(), tree->visualRect(index).center());
        synthetic::wait(50);
    };
    // The rows without a parent are the folders. Their accessible text holds the name and the
    // number of textures, so one comparison covers order, grouping and counts.
    std::vector<QString> folders;
    for (int g = 0; g < rows->rowCount(); ++g) {
        folders.push_back(rows->index(g, 0).data(Qt::AccessibleTextRole).toString());
    }
    EXPECT_EQ(folders, (std::vector<QString>{"DESERT 2", "GRASS 2", "NONE 1"}));
    ASSERT_TRUE(shown(QStringLiteral("textures.class.GRASS")).isValid());

    for (const char* name : {"DESERT", "GRASS", "NONE"}) {
        const QModelIndex folder = shown(QStringLiteral("textures.class.") + QString::fromLatin1(name));
        // The folder of the chosen texture is open from the start, and a click would close it, so
        // only closed folders are clicked.
        if (!tree->isExpanded(folder)) {
            click(folder);
        }
    }
    struct Row {
        const char* texture;
        bool enabled;
        const char* detail;
        std::uint32_t swatch;  // 0: none from the game
    };
    // RockNoBuild shows the image name and colour of TEDesert1 because its entry names that file.
    // GrassEdge has an image but cannot be chosen, as it is a blend-edge texture. Lost has no
    // file, so its swatch is 0 and its colour is not compared.
    const Row expected[] = {
        {"TEDesert1", true, "TEDesert1.tga", kDesert}, {"TEGrass01", true, "TEGrass01.tga", kGrass},
        {"GrassEdge", false, "BlendEdges", kGrass},    {"RockNoBuild", true, "TEDesert1.tga", kDesert},
        {"Lost", false, "no image in the game", 0},
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(row.texture);
        QString name = QString::fromLatin1(row.texture);
        const QModelIndex item = shown(QStringLiteral("textures.item.") + name);
        ASSERT_TRUE(item.isValid());
        EXPECT_EQ(bool(item.flags() & Qt::ItemIsEnabled), row.enabled);
        // Whether a texture still fits depends on the usage measured for the map, so the expected
        // detail is worked out from the published refusals. For rows that cannot be chosen, the
        // reason in the table comes first.
        bool refused = model().textureUsage().refusals.count(row.texture) != 0;
        const QString detail = item.data(qor_app::kPaletteDetailRole).toString();
        if (refused && row.enabled) {
            EXPECT_EQ(detail, "doesn't fit the map's terrain texture now");
        } else {
            EXPECT_EQ(detail, QString::fromLatin1(row.detail));
        }
        // The swatch as drawn in the row, at its middle.
        tree->scrollTo(item);
        const QRect rect = tree->visualRect(item);
        const QImage picture = tree->viewport()->grab(rect).toImage();
        // Samples at 3 + 14 = 17 pixels from the row's left edge and at half its height, which is
        // inside the swatch.
        QColor centre = picture.pixelColor(3 + 14, picture.height() / 2);
        // A dimmed row is drawn paler, so its swatch would not match the game's colour. GrassEdge
        // is therefore left out here although it has an image.
        if (row.swatch != 0 && !item.data(qor_app::kPaletteDimRole).toBool()) {
            // Takes each channel out of the packed colour and allows 8 either way for scaling and
            // drawing. For kDesert the three expected values are 200, 160 and 96.
            EXPECT_NEAR(centre.red(), static_cast<int>(row.swatch >> 24), 8);
            EXPECT_NEAR(centre.green(), static_cast<int>((row.swatch >> 16) & 0xff), 8);
            EXPECT_NEAR(centre.blue(), static_cast<int>((row.swatch >> 8) & 0xff), 8);
        }
        EXPECT_TRUE(shown(QStringLiteral("textures.help.") + name).isValid());
    }

    // Saves pictures of the window and the palette only when the variable is set. Its value is the
    // start of the file names: "out" gives out-bar.png and out-palette.png.
    if (const char* png = std::getenv("QOR_TOOLS_PNG")) {
        window->grab().save(QString::fromLocal8Bit(png) + QStringLiteral("-bar.png"));
        popover->grab().save(QString::fromLocal8Bit(png) + QStringLiteral("-palette.png"));
    }

    // The palette button closes an open palette, and opens it again.
    synthetic::click(find<QToolButton>("textures.palette"));
    synthetic::wait(100);
    EXPECT_EQ(window->findChild<qor_app::ToolPopover*>("textures.palettePopover"), nullptr);
    synthetic::click(find<QToolButton>("textures.palette"));
    // The first popover is gone, and its palette and tree with it. All the pointers are fetched
    // anew before the lambdas use them again.
    popover = window->findChild<qor_app::ToolPopover*>("textures.palettePopover");
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(waitUntil([&] { return popover->isVisible(); }));
    palette = popover->findChild<qor_app::TexturePalette*>();
    ASSERT_NE(palette, nullptr);
    tree = palette->list();
    rows = tree->model();
    const QModelIndex grass = shown(QStringLiteral("textures.class.GRASS"));
    // The new palette opens the folder of the chosen texture, which need not be GRASS. The folder
    // is clicked only if its texture is not shown, as a click on an open folder would close it.
    if (!shown(QStringLiteral("textures.item.TEGrass01")).isValid()) {
        click(grass);
    }

    // A choice sends the texture and closes the palette; the button shows what the core took.
    core->clearSent();
    click(shown(QStringLiteral("textures.item.TEGrass01")));
    ASSERT_TRUE(sentExactly("terrain.texture\tTEGrass01"));
    // The button's text changes once the core has taken the texture, so it is awaited together
    // with the closing of the palette.
    EXPECT_TRUE(waitUntil([&] {
        return !window->findChild<qor_app::ToolPopover*>("textures.palettePopover") &&
               find<QToolButton>("textures.palette")->text() == "TEGrass01";
    }));
}

}  // namespace

namespace {

// Sets the bar to the least width for each arrangement and checks the picker's rows, the place of
// the actions and the note. Bridge is the current tool, so one segment has to stay selected
// however the tools are split up.
TEST_F(ToolOptionsOnCore, TheToolRowsAndTheToolLineFollowTheBarsWidth) {
    useTool("bridge");
    const auto& widths = PlacementBar::toolRowWidths();
    // Collects the visible rows from top to bottom. Rows that are hidden at this width stay out,
    // as they would spoil both the count and the number of selected segments.
    auto rowsShown = [this] {
        std::vector<SegmentedPicker*> rows;
        for (auto* row : find<QWidget>("placement.tool")->findChildren<SegmentedPicker*>()) {
            if (row->isVisible()) {
                rows.push_back(row);
            }
        }
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return rows;
    };
    struct Case {
        int perRow;
        std::size_t rows;
    };
    // The picker has eight tools. With three to a row they split into 3, 3 and 2, which makes
    // three rows; with four to a row there are two rows, and with two there are four.
    const Case cases[] = {{8, 1}, {4, 2}, {3, 3}, {2, 4}};
    // The bar alone, so no other control's least width holds it.
    window->layout()->removeWidget(bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perRow);
        // Exactly the stored width fits.
        bar->resize(static_cast<int>(std::ceil(widths.at(c.perRow))) + 20, 200);
        synthetic::wait(50);
        EXPECT_EQ(bar->toolsPerRow(), c.perRow) << "bar " << bar->width();
        std::vector<SegmentedPicker*> rows = rowsShown();
        ASSERT_EQ(rows.size(), c.rows);
        // Only the row that holds Bridge shows a selection.
        int selected = 0;
        for (SegmentedPicker* row : rows) {
            for (auto* segment : row->findChildren<QToolButton*>()) {
                // Counts over all visible rows. A row of its own could keep a selection from
                // before, so the sum must be 1 and Bridge must be the one that is checked.
                selected += segment->isChecked() ? 1 : 0;
            }
            if (row->segment("bridge") != nullptr) {
                EXPECT_TRUE(row->segment("bridge")->isChecked());
            }
        }
        EXPECT_EQ(selected, 1);
        // Too narrow for picker and actions side by side: the actions go to a second line.
        auto* picker = find<QWidget>("placement.tool");
        auto* undo = find<QWidget>("placement.undo");
        // The button and the picker have different parents, so both positions are turned into the
        // bar's coordinates before they are compared.
        QPoint undoAt = undo->mapTo(bar, QPoint(0, 0));
        QPoint pickerAt = picker->mapTo(bar, QPoint(0, 0));
        EXPECT_GE(undoAt.y(), pickerAt.y() + picker->height()) << "the actions below the picker";
        // The note fills what is left beside the actions, whole, wrapped when it must.
        auto* note = find<QLabel>("placement.note");
        QString whole = QString::fromStdString(model().mapEditor().note);
        EXPECT_EQ(note->toolTip(), whole);
        EXPECT_EQ(note->text(), whole);
        // heightForWidth gives the height that the wrapped text needs at the present width; a
        // smaller label would hide its last line.
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "no line of the note is cut";
        // The actions end at the right edge, with the edited mark's room, shown or not, last.
        auto* actions = find<QWidget>("placement.saveAs")->parentWidget();
        EXPECT_NEAR(actions->mapTo(bar, QPoint(0, 0)).x() + actions->width(), bar->width() - 10, 2)
            << "at the right edge";
    }
    // At 1500 pixels there is room for everything, so the actions have to come back up beside the
    // picker after the narrow cases.
    bar->resize(1500, 200);
    synthetic::wait(50);
    EXPECT_EQ(bar->toolsPerRow(), 8);
    QPoint undoAt = find<QWidget>("placement.undo")->mapTo(bar, QPoint(0, 0));
    auto* picker = find<QWidget>("placement.tool");
    EXPECT_LT(undoAt.y(), picker->mapTo(bar, QPoint(0, 0)).y() + picker->height()) << "all on one line";
}

// Makes one edit, then undoes, redoes and undoes it, following the buttons through the published
// counts. The last undo is there for the other tests, which expect the shared map without edits.
TEST_F(ToolOptionsOnCore, UndoRedoAndTheEditedMarkFollowTheMap) {
    useTool("object");
    auto* undo = find<QToolButton>("placement.undo");
    auto* redo = find<QToolButton>("placement.redo");
    auto* edited = find<QLabel>("placement.edited");
    // The counts below are absolute, so the test needs a map whose edits have all been undone.
    ASSERT_EQ(model().mapEdit().undoCount, 0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(edited->isVisible());

    // Selecting everything is no edit, and duplicating all the objects is a single one, so the
    // undo count is expected to be 1.
    model().send("edit.select_all");
    model().send("edit.duplicate");
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == 1; }));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(edited->isVisible());

    core->clearSent();
    synthetic::click(undo);
    ASSERT_TRUE(sentExactly("map.undo"));
    // Waits for the button as well as the count, because the bar updates after the model has taken
    // the answer.
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().redoCount == 1 && !undo->isEnabled(); }));
    EXPECT_TRUE(redo->isEnabled());
    core->clearSent();
    synthetic::click(redo);
    ASSERT_TRUE(sentExactly("map.redo"));
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == 1 && undo->isEnabled(); }));
    core->clearSent();
    synthetic::click(undo);
    ASSERT_TRUE(sentExactly("map.undo"));
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == 0; }));

    // Save As opens the save sheet of the ready map and sends nothing itself.
    core->clearSent();
    synthetic::click(find<QPushButton>("placement.saveAs"));
    // The sheet belongs to the app and not to the core: the button only sets a flag in the model,
    // which is why no line may be sent.
    EXPECT_TRUE(waitUntil([&] { return model().saveSheetShown(); }, 3000));
    EXPECT_TRUE(core->sentLines().empty());
    // The model is shared, so the sheet is closed again for the tests that follow.
    model().setSaveSheetShown(false);
}

}  // namespace

namespace {

// Draws the same triangle once as a polygon trigger and once as a water area. Both tools use one
// draft and one closing line but have their own button and hint, so each row names the widgets to
// look at.
TEST_F(ToolOptionsOnCore, CloseIsOfferedFromTheThirdDraftPointAndSendsTheCloseLine) {
    struct Row {
        const char* tool;
        const char* close;
        const char* hint;
        const char* none;
    };
    const Row rows[] = {
        {"polygon", "placement.polygonClose", "placement.polygonHint",
         "Right-click the points of a new polygon trigger"},
        {"water", "water.close", "water.pointHint", "Right-click the points of a new water area"},
    };
    // Three corners that do not lie on one line, the fewest that enclose an area. They are text
    // because they go into the line as they are.
    const char* points[][2] = {{"10", "10"}, {"40", "10"}, {"25", "35"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        useTool(row.tool);
        // An earlier test may have left the water tool in fill mode, where no points are drawn.
        // The polygon tool has no such mode.
        if (std::string(row.tool) == "water") {
            model().send("water.mode\tarea");
        }
        // The hint for an empty draft shows that no points are left over from before, so the
        // counts below can start at 1.
        ASSERT_TRUE(waitUntil([&] { return find<QLabel>(row.hint)->text() == QString::fromUtf8(row.none); }));
        int undoBefore = model().mapEdit().undoCount;
        for (int n = 1; n <= 3; ++n) {
            // The line ends with two empty arguments after the position, so the click carries
            // nothing beyond its two coordinates.
            model().send(std::string("map.click_right\t") + points[n - 1][0] + "\t" + points[n - 1][1] +
                         "\t\t");
            ASSERT_TRUE(waitUntil([&] {
                return model().polygonTriggerEditor().draft.size() == std::size_t(n);
            })) << model().mapEditor().note;
            synthetic::wait(30);
            // The hint has to begin with the new number of points, and the button has to change at
            // the third one: off at 1 and 2, on at 3.
            EXPECT_TRUE(
                find<QLabel>(row.hint)->text().startsWith(QString::number(n) + QStringLiteral(" points: ")));
            EXPECT_EQ(find<QPushButton>(row.close)->isEnabled(), n >= 3) << n;
        }
        core->clearSent();
        synthetic::click(find<QPushButton>(row.close));
        ASSERT_TRUE(sentExactly("polygon.close"));
        // Closing empties the draft and makes one undo step of the whole shape, not one for each
        // point.
        EXPECT_TRUE(waitUntil([&] {
            return model().polygonTriggerEditor().draft.empty() &&
                   model().mapEdit().undoCount == undoBefore + 1;
        }));
        // Takes the new shape away again, so the next row and other tests find the map as it was.
        model().send("map.undo");
        EXPECT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undoBefore; }));
    }
}

}  // namespace
