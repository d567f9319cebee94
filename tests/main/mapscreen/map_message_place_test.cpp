// The map's message under the placement bar at the window's default size:
// whatever it says (a small map's counts, a large map's, "Reading the map",
// a store error of three lines) the bar's Undo, Redo and Save As and the map
// view keep their place to the pixel, and a message too long for its room is
// cut in the middle with the whole of it in the tooltip.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QLabel>
#include <QSplitter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/placement_bar.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_changes.h"
#include "main/shell/synthetic_input.h"
#include "support/drawn.h"

namespace {

using qor_app::EditorModel;
using qor_app::StoreChanges;
namespace drawn = qor_app_test::drawn;
namespace synthetic = qor_app::synthetic;

const std::string kPath = "/maps/Large Map/Large Map.map";

// The map row as a batch brings it.
void show(EditorModel& model, const std::string& state, const std::string& message, int models,
          std::vector<std::string> warnings = {}) {
    StoreChanges batch;
    batch.mapPath = kPath;
    batch.map = StoreChanges::OpenedMap{};
    batch.map->state = state;
    batch.map->message = message;
    batch.map->modelCount = models;
    batch.map->warnings = std::move(warnings);
    batch.map->scene.key = kPath + "#1";
    model.apply(std::move(batch));
}

void showMapList(qor_app::ContentView& window, bool shown) {
    for (auto* split : window.findChildren<QSplitter*>()) {
        QWidget* lead = split->count() >= 2 ? split->widget(0) : nullptr;
        if (lead == nullptr || lead->findChild<QAbstractItemView*>() == nullptr) {
            continue;
        }
        QList<int> sizes = split->sizes();
        const int total = sizes[0] + sizes[1];
        sizes[0] = shown ? std::min(std::max(lead->minimumSizeHint().width(), 240), total) : 0;
        sizes[1] = total - sizes[0];
        split->setSizes(sizes);
    }
}

void settle() {
    synthetic::wait(120);
    synthetic::wait(120);
}

// The map screen with its placement bar in a window of the default size.
class MapMessagePlace : public ::testing::Test {
protected:
    void SetUp() override {
        qor_app::MapBrowser* maps = qor_app::installMapBrowser(model, window);
        QWidget* slot = maps->mapScreen()->placementBarSlot();
        slot->layout()->addWidget(new qor_app::PlacementBar(model, slot));
        window.setMode(qor_app::EditorMode::maps);
        window.resize(1280, 800);
        ASSERT_TRUE(synthetic::activate(&window));
    }

    EditorModel model;
    qor_app::ContentView window{model};
};

TEST_F(MapMessagePlace, TheBarAndTheMapKeepTheirPlaceWhateverTheMessageSays) {
    QWidget* map = window.findChild<QWidget*>(QStringLiteral("map.viewSlot"));
    auto* message = window.findChild<QLabel*>(QStringLiteral("map.message"));
    ASSERT_TRUE(map && message);
    const char* const controls[] = {"placement.undo", "placement.redo", "placement.saveAs"};
    auto places = [&] {
        std::vector<std::pair<std::string, QRect>> shown;
        for (const char* name : controls) {
            QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
            shown.emplace_back(name, control ? drawn::inWindow(control) : QRect());
        }
        shown.emplace_back("the map view", drawn::inWindow(map));
        return shown;
    };

    const std::string storeError =
        "map.open: error:store_write: cannot write the store /home/mapmaker/.local/share/QOR Editor/"
        "stores/editor.sqlite: no space left on device (the disk holding it is full; free some room and "
        "open the map again, its edits were kept in the map file saved last)";
    struct Case {
        const char* label;
        const char* state;
        std::string message;
        int models;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"a small map", "ready", "64×64, 3 objects, 2 models, 0 water areas, 0 warnings", 0, {}},
        {"the large map while it loads", "loading", "Reading the map", 0, {}},
        {"the large map ready, its models loading", "ready",
         "710×710, 6660 objects, 225 models, 11 water areas, 0 warnings", 225, {}},
        {"the large map ready with warnings", "ready",
         "710×710, 6660 objects, 225 models, 11 water areas, 2 warnings", 0,
         {"object 12: no template Unheard", "object 40: no template Unseen"}},
        {"a full disk", "error", storeError, 0, {}},
        {"no message", "ready", "", 0, {}},
    };

    for (bool list : {true, false}) {
        showMapList(window, list);
        show(model, "ready", "Ready", 0);
        settle();
        const auto before = places();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (list ? ", with the map list" : ", without the map list"));
            show(model, c.state, c.message, c.models, c.warnings);
            settle();
            const auto after = places();
            for (std::size_t i = 0; i < after.size(); ++i) {
                const QRect& was = before[i].second;
                const QRect& is = after[i].second;
                EXPECT_EQ(is, was) << after[i].first << " moved from " << was.y() << " (" << was.height()
                                   << " high) to " << is.y() << " (" << is.height() << " high)";
            }

            // Drawn on one line, inside the window, cut in the middle when it must be.
            const QString whole = QString::fromStdString(c.message);
            EXPECT_LE(message->height(), message->fontMetrics().height() + 1);
            EXPECT_TRUE(drawn::shownWhole(message));
            QString tip = whole;
            for (const std::string& warning : c.warnings) {
                tip += QLatin1Char('\n') + QString::fromStdString(warning);
            }
            EXPECT_EQ(message->toolTip().toStdString(), tip.toStdString());
            const QString shown = message->property("shownText").toString();
            const int room = message->contentsRect().width();
            if (message->fontMetrics().horizontalAdvance(whole) <= room) {
                EXPECT_EQ(shown.toStdString(), c.message);
            } else {
                const int cut = shown.indexOf(QChar(0x2026));
                ASSERT_GT(cut, 0) << "drawn \"" << shown.toStdString() << "\" in " << room << " px";
                EXPECT_TRUE(whole.startsWith(shown.left(cut))) << shown.toStdString();
                EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1))) << shown.toStdString();
                EXPECT_GT(shown.size() - cut - 1, 0) << "its end shows too: " << shown.toStdString();
                EXPECT_LE(message->fontMetrics().horizontalAdvance(shown), room);
            }
        }
    }
    // The long error does not fit beside the switches: the cut is judged above.
    EXPECT_GT(message->fontMetrics().horizontalAdvance(QString::fromStdString(storeError)),
              message->contentsRect().width());
}

// The message takes the room beside the switches that nothing else uses: at
// the default window size it is drawn whole whenever it fits there, and cut
// only when it does not, filling that room to its end.
TEST_F(MapMessagePlace, TheMessageIsCutOnlyWhenItDoesNotFitItsRoom) {
    auto* message = window.findChild<QLabel*>(QStringLiteral("map.message"));
    QWidget* row = window.findChild<QWidget*>(QStringLiteral("map.layerRow"));
    ASSERT_TRUE(message && row);

    // The room: from the last control before the message to the row's end.
    auto room = [&] {
        const QRect inside = row->layout()->contentsRect();
        int start = inside.left();
        for (QWidget* control : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control != message && control->isVisible() && control->x() < message->x()) {
                start = std::max(start, control->geometry().right() + 1 + row->layout()->spacing());
            }
        }
        return inside.right() + 1 - start;
    };
    const std::string large = "710×710, 6660 objects, 225 models, 11 water areas, 0 warnings";
    struct Case {
        const char* label;
        std::string message;
        int models;
    };
    const Case cases[] = {
        {"the large map, its models loading", large, 225},
        {"the large map, its models loaded", large, 0},
        {"a small map", "64×64, 3 objects, 2 models, 0 water areas, 0 warnings", 0},
        // Its advance is a fraction of a pixel over the whole pixels a font
        // metric gives: a label of that width cut it.
        {"a campaign map", "610×460, 3134 objects, 214 models, 2 water areas, 0 warnings", 0},
        {"a message longer than any room", std::string(400, 'w'), 225},
    };
    for (bool list : {true, false}) {
        showMapList(window, list);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (list ? ", with the map list" : ", without the map list"));
            show(model, "ready", c.message, c.models);
            settle();
            const QString whole = QString::fromStdString(c.message);
            const int free = room();
            const int needed = static_cast<int>(std::ceil(QFontMetricsF(message->font()).horizontalAdvance(whole))) +
                               message->contentsMargins().left() + message->contentsMargins().right();
            const QString shown = message->property("shownText").toString();
            if (needed <= free) {
                EXPECT_EQ(shown.toStdString(), c.message)
                    << "cut in " << message->width() << " px with " << free << " px of room";
            } else {
                EXPECT_NE(shown, whole);
                EXPECT_EQ(message->width(), free) << "cut with room left beside it";
            }
            EXPECT_LE(message->geometry().right(), row->layout()->contentsRect().right()) << "past the row's end";
        }
    }
    // The long one does not fit even without the map list: both sides are judged.
    EXPECT_GT(message->fontMetrics().horizontalAdvance(QString(400, 'w')), room());
}

}  // namespace
