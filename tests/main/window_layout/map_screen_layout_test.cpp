// The map screen of the whole window judged on real geometry at the three
// window sizes the checks use: the inspector's form inside its column, the
// placement bar's controls apart from one another and whole, and the map view
// keeping its place while the inspector comes and goes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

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

// The layer row's switches and the map's message (its size and counts) show
// whole at every size.
TEST_F(MapScreenLayout, TheLayerRowShowsTheMapsMessageWhole) {
    auto* row = find<QWidget>(QStringLiteral("map.layerRow"));
    auto* message = find<QLabel>(QStringLiteral("map.message"));
    ASSERT_TRUE(row && message);
    for (bool list : {false, true}) {
        showMapList(list);
        for (const QSize& size : drawn::kWindowSizes) {
            SCOPED_TRACE(drawn::sizeText(size) + (list ? " with the map list" : ""));
            resize(size);
            EXPECT_EQ(message->text().toStdString(), core->model().mapMessage());
            EXPECT_TRUE(drawn::textWhole(message)) << message->width() << "x" << message->height();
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
