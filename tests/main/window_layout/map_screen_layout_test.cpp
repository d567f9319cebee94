// The map screen of the whole window judged on real geometry at the three
// window sizes the checks use: the inspector's form inside its column, the
// placement bar's controls apart from one another, whole and still whatever
// the tool and the note, and the map view keeping its place while the
// inspector comes and goes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "main/mapscreen/map_screen.h"
#include "main/shell/editor_model.h"
#include "support/drawn.h"
#include "whole_window.h"

namespace window_layout {
namespace {

namespace drawn = qor_app_test::drawn;
using qor_app_test::waitUntil;

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) {
        all += "\n  " + text;
    }
    return all;
}

using MapScreenLayout = WholeWindow;

// The selection inspector's form fits its column: no horizontal scroll bar,
// and every control of it lies whole inside the column.
TEST_F(MapScreenLayout, TheInspectorsFormFitsItsColumnAtEverySize) {
    select("AmericaTankCrusader");
    auto* inspector = find<QWidget>(QStringLiteral("inspector"));
    ASSERT_NE(inspector, nullptr);
    for (bool list : {false, true}) {
        showMapList(list);
        for (const QSize& size : drawn::kWindowSizes) {
            SCOPED_TRACE(drawn::sizeText(size) + (list ? " with the map list" : ""));
            resize(size);
            ASSERT_TRUE(inspector->isVisible());
            auto* area = qobject_cast<QScrollArea*>(inspector->parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr) << "the inspector scrolls in its column";
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                << "a horizontal scroll bar in the inspector";
            EXPECT_LE(inspector->width(), area->viewport()->width());
            std::vector<QWidget*> controls = drawn::controls(inspector);
            ASSERT_GT(controls.size(), 10u);
            // Cut only at the column's bottom, where it scrolls: never at a side.
            for (QWidget* control : controls) {
                QRect whole = drawn::inWindow(control);
                QRect column = drawn::inWindow(area->viewport());
                EXPECT_GE(whole.left(), column.left()) << drawn::nameOf(control);
                EXPECT_LE(whole.right(), column.right())
                    << drawn::nameOf(control) << " ends at " << whole.right() << ", the column at "
                    << column.right();
            }
            EXPECT_TRUE(drawn::overlaps(controls).empty()) << joined(drawn::overlaps(controls));
        }
    }
}

// No control of the placement bar overlaps another or is cut, at any width
// (the narrowest with the map list shown too), and the tool's note shows whole.
TEST_F(MapScreenLayout, ThePlacementBarsControlsNeitherOverlapNorAreCut) {
    core->model().chooseTool("heights");
    ASSERT_TRUE(waitUntil([&] { return !core->model().mapEditor().note.empty(); }));
    auto* bar = find<QWidget>(QStringLiteral("placement.bar"));
    auto* note = find<QLabel>(QStringLiteral("placement.note"));
    ASSERT_TRUE(bar && note);
    for (bool inspector : {false, true}) {
        if (inspector) {
            select("AmericaTankCrusader");
        }
        for (bool list : {false, true}) {
            showMapList(list);
            for (const QSize& size : drawn::kWindowSizes) {
                SCOPED_TRACE(drawn::sizeText(size) + (list ? " with the map list" : "") +
                             (inspector ? " and the inspector" : ""));
                resize(size);
                std::vector<QWidget*> controls = drawn::controls(bar);
                ASSERT_GT(controls.size(), 8u);
                EXPECT_TRUE(drawn::overlaps(controls).empty()) << joined(drawn::overlaps(controls));
                EXPECT_TRUE(drawn::cut(controls).empty()) << joined(drawn::cut(controls));
                EXPECT_EQ(note->text().toStdString(), core->model().mapEditor().note);
                EXPECT_TRUE(drawn::textWhole(note)) << note->width() << "x" << note->height() << " for \""
                                                    << note->text().toStdString() << "\"";
                EXPECT_TRUE(drawn::shownWhole(bar)) << "the bar lies in the window";
            }
        }
    }
}

// Another tool, another note or the first edit moves none of the bar's
// controls while the window keeps its size: Undo, Redo, Save As and every
// tool segment stay where they were, whole, and the map keeps its height.
TEST_F(MapScreenLayout, ThePlacementBarsControlsStayPutWhateverTheToolAndTheNote) {
    auto* bar = find<QWidget>(QStringLiteral("placement.bar"));
    auto* picker = find<QWidget>(QStringLiteral("placement.tool"));
    auto* map = find<QWidget>(QStringLiteral("map.viewSlot"));
    ASSERT_TRUE(bar && picker && map);
    qor_app::EditorModel& model = core->model();
    auto places = [&] {
        std::vector<std::pair<std::string, QRect>> shown;
        for (const char* name : {"placement.undo", "placement.redo", "placement.saveAs"}) {
            shown.emplace_back(name, drawn::inWindow(find<QWidget>(QString::fromLatin1(name))));
        }
        for (auto* segment : picker->findChildren<QToolButton*>()) {
            if (segment->isVisible()) {
                shown.emplace_back("the tool " + segment->text().toStdString(), drawn::inWindow(segment));
            }
        }
        shown.emplace_back("the map", drawn::inWindow(map));
        return shown;
    };
    struct Change {
        std::string label;
        std::vector<std::string> lines;
        std::function<bool()> arrived;
    };
    std::vector<Change> changes;
    // The placement tools by their own word, the terrain tools through "terrain.tool".
    const std::pair<const char*, bool> tools[] = {
        {"waypoint", true},    {"road", true},   {"bridge", true},         {"polygon", true},
        {"water", false},      {"raise", false}, {"lower", false},         {"plateau", false},
        {"smooth", false},     {"ramp", false},  {"paint", false},         {"fill", false},
        {"eyedropper", false}, {"blend", false}, {"cliff_texture", false}, {"passability", false},
        {"object", true},
    };
    for (const auto& entry : tools) {
        const char* tool = entry.first;
        changes.push_back({std::string("the tool ") + tool,
                           {(entry.second ? "placement." : "terrain.tool\t") + std::string(tool)},
                           [&model, tool] { return model.mapEditor().tool == tool; }});
        if (std::string_view(tool) == "water") {
            changes.push_back({"the water tool's fill mode", {"water.mode\tfill"}, [&model] {
                                   return model.polygonTriggerEditor().waterMode == "fill";
                               }});
            changes.push_back({"the water tool's area mode", {"water.mode\tarea"}, [&model] {
                                   return model.polygonTriggerEditor().waterMode == "area";
                               }});
        }
    }
    std::string longName;
    for (int word = 0; word < 40; ++word) {
        longName += "Unheard" + std::to_string(word) + " ";
    }
    const std::string longNote = "No object " + longName + " in this game";
    changes.push_back({"a long note", {"placement.template\t" + longName}, [&model, longNote] {
                           return model.mapEditor().note == longNote;
                       }});
    changes.push_back({"the first edit", {"edit.select_all", "edit.duplicate"}, [&model] {
                           return model.mapEdit().edited;
                       }});
    changes.push_back({"its undo", {"map.undo"}, [&model] { return model.mapEdit().undoCount == 0; }});

    for (bool list : {false, true}) {
        showMapList(list);
        for (const QSize& size : drawn::kWindowSizes) {
            const std::string where = drawn::sizeText(size) + (list ? " with the map list" : "");
            resize(size);
            model.send("placement.object");
            ASSERT_TRUE(waitUntil([&] { return model.mapEditor().tool == "object"; }));
            settle();
            const auto before = places();
            for (const Change& change : changes) {
                SCOPED_TRACE(where + ", " + change.label);
                for (const std::string& line : change.lines) {
                    model.send(line);
                }
                ASSERT_TRUE(waitUntil(change.arrived)) << model.mapEditor().note;
                settle();
                settle();
                const auto after = places();
                ASSERT_EQ(after.size(), before.size());
                for (std::size_t i = 0; i < after.size(); ++i) {
                    const QRect& was = before[i].second;
                    const QRect& is = after[i].second;
                    EXPECT_EQ(is, was) << after[i].first << " moved from " << was.x() << "," << was.y() << " "
                                       << was.width() << "x" << was.height() << " to " << is.x() << ","
                                       << is.y() << " " << is.width() << "x" << is.height();
                }
                std::vector<QWidget*> controls = drawn::controls(bar);
                EXPECT_TRUE(drawn::overlaps(controls).empty()) << joined(drawn::overlaps(controls));
                EXPECT_TRUE(drawn::cut(controls).empty()) << joined(drawn::cut(controls));
                EXPECT_TRUE(drawn::shownWhole(bar)) << "the bar lies in the window";
            }
        }
    }
}

// The layer row's switches show whole at every size, and the map's message
// (its size and counts) on one line: whole where the row has room for it (the
// large window always has), else cut in the middle, its start and end drawn
// and the whole of it in the tooltip.
TEST_F(MapScreenLayout, TheLayerRowShowsTheMapsMessageWholeOrCutInTheMiddle) {
    auto* row = find<QWidget>(QStringLiteral("map.layerRow"));
    auto* message = find<QLabel>(QStringLiteral("map.message"));
    ASSERT_TRUE(row && message);
    for (bool list : {false, true}) {
        showMapList(list);
        for (const QSize& size : drawn::kWindowSizes) {
            SCOPED_TRACE(drawn::sizeText(size) + (list ? " with the map list" : ""));
            resize(size);
            const QString whole = QString::fromStdString(core->model().mapMessage());
            EXPECT_EQ(message->text(), whole);
            EXPECT_TRUE(message->toolTip().startsWith(whole)) << message->toolTip().toStdString();
            EXPECT_LE(message->height(), message->fontMetrics().height() + 1) << "one line";
            const QString shown = message->property("shownText").toString();
            const bool fits = drawn::textWhole(message);
            if (size == drawn::kWindowSizes.back()) {
                EXPECT_TRUE(fits) << message->width() << "x" << message->height();
            }
            if (fits) {
                EXPECT_EQ(shown, whole);
            } else {
                const int cut = shown.indexOf(QChar(0x2026));
                EXPECT_GT(cut, 0) << shown.toStdString();
                EXPECT_TRUE(whole.startsWith(shown.left(cut))) << shown.toStdString();
                EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1))) << shown.toStdString();
            }
            std::vector<QWidget*> controls = drawn::controls(row);
            EXPECT_TRUE(drawn::overlaps(controls).empty()) << joined(drawn::overlaps(controls));
            EXPECT_TRUE(drawn::cut(controls).empty()) << joined(drawn::cut(controls));
        }
    }
}

// The inspector opening or closing does not move the ground under the cursor:
// the map view keeps its place and size in the window.
TEST_F(MapScreenLayout, TheMapViewKeepsItsPlaceWhenTheInspectorComesAndGoes) {
    auto* view = find<QWidget>(QStringLiteral("map.viewSlot"));
    auto* screen = window->findChild<qor_app::MapScreen*>();
    ASSERT_TRUE(view && screen);
    for (const QSize& size : drawn::kWindowSizes) {
        SCOPED_TRACE(drawn::sizeText(size));
        resize(size);
        core->model().send("selection.set\t");
        ASSERT_TRUE(waitUntil([&] { return core->model().mapSelection().empty(); }));
        settle();
        QRect before = drawn::inWindow(view);
        select("AmericaTankCrusader");
        ASSERT_TRUE(screen->inspectorColumn()->isVisible());
        EXPECT_EQ(drawn::inWindow(view), before) << "opening the inspector moved the map";
        screen->closeInspector();
        settle();
        EXPECT_EQ(drawn::inWindow(view), before) << "closing the inspector moved the map";
    }
}

// The map view's most common colour and the share of it drawn in others.
struct Drawn {
    QColor background;
    double otherShare = 1;
};
Drawn drawnOf(QWidget* view) {
    const QImage picture = view->grab().toImage();
    std::map<QRgb, int> counts;
    int all = 0;
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) {
            ++counts[picture.pixel(x, y)];
            ++all;
        }
    }
    if (all == 0) {
        return {};
    }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return {QColor(most->first), 1.0 - static_cast<double>(most->second) / all};
}

// A file that cannot be read as a map keeps the map open before it: still
// drawn whole, with the reason in the editor's note.
TEST_F(MapScreenLayout, AFailedOpenKeepsTheMapDrawn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string garbled = folder.filePath(QStringLiteral("Garbled.map")).toStdString();
    std::ofstream(garbled, std::ios::binary) << "CkMp, and nothing a map holds";
    const std::string missing = folder.filePath(QStringLiteral("Missing.map")).toStdString();
    auto* view = find<QWidget>(QStringLiteral("map.view"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return core->model().mapState() == "ready"; }));
    for (const std::string& path : {garbled, missing}) {
        SCOPED_TRACE(path);
        // The map drawn: most of the view is terrain, in many shades.
        EXPECT_TRUE(waitUntil([&] { return drawnOf(view).otherShare > 0.3; })) << drawnOf(view).otherShare;
        core->model().openMap(path);
        ASSERT_TRUE(waitUntil([&] {
            return !core->model().mapRequest() &&
                   core->model().mapEditor().note.rfind("map.open: " + path + ": ", 0) == 0;
        })) << core->model().mapEditor().note;
        settle(300);
        EXPECT_EQ(core->model().mapState(), "ready");
        EXPECT_GT(drawnOf(view).otherShare, 0.3) << "the kept map is no longer drawn";
    }
}

// "Changed in this session" is drawn purple after a rename, not in the grey
// the unchanged state set.
TEST_F(MapScreenLayout, APolygonsChangedStateIsDrawnPurple) {
    const auto& polygons = core->model().mapScene().polygonTriggers;
    ASSERT_FALSE(polygons.empty());
    const std::int64_t id = polygons.front().id;
    core->model().send("polygon.show\t1");
    core->model().send("polygon.select\t" + std::to_string(id));
    auto* state = find<QLabel>(QStringLiteral("polygons.state"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitUntil([&] { return state->isVisible() && state->text() == "As the map has it"; }));
    settle();
    std::optional<QColor> grey = drawn::inkOf(state, window.get());
    ASSERT_TRUE(grey.has_value());
    const QColor purple = QColor::fromRgbF(0.62f, 0.32f, 0.95f);
    EXPECT_GT(drawn::distance(*grey, purple), 60) << drawn::colourText(*grey);

    core->model().send("polygon.rename\t" + std::to_string(id) + "\tRenamed Area");
    ASSERT_TRUE(waitUntil([&] { return state->text() == "Changed in this session"; }));
    settle();
    std::optional<QColor> changed = drawn::inkOf(state, window.get());
    ASSERT_TRUE(changed.has_value());
    EXPECT_LE(drawn::distance(*changed, purple), 40) << drawn::colourText(*changed);
    core->model().send("map.undo");
}

}  // namespace
}  // namespace window_layout
