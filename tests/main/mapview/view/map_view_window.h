#pragma once

// One window with the map view on the real core, a map open and on screen.
// The game holds the sample map and an area laid at height 0 on raised ground.

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/app_on_core.h"

namespace map_view_test {

// Ground about 110-125 units up; the area's points stored at height 0 under it,
// as the game's own maps keep them.
inline qor_test::MapSpec raisedAreaSpec() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(40, 40, 2);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            spec.terrain.heights[static_cast<std::size_t>(y) * 40 + x] =
                static_cast<std::uint8_t>(180 + (x + y) % 20);
        }
    }
    spec.objects.clear();
    spec.links.clear();
    spec.polygons = {
        {"Raised Area",
         "",
         1,
         false,
         false,
         0,
         {{60, 60, 0}, {290, 80, 0}, {270, 280, 0}, {150, 320, 0}, {70, 250, 0}}},
    };
    return spec;
}

// A hill 80 to 145 units high under an area whose points are stored at height
// 0, and a ridge in front of the area's near edge (the low y side, nearest a
// framed camera), which hides that edge from a camera looking across the map.
// Two objects near the map's left edge (x -20).
inline qor_test::MapSpec hillAreaSpec() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(60, 60, 2);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const double d2 = (x - 32) * (x - 32) + (y - 34) * (y - 34);
            int height = 120 + static_cast<int>(110 * std::exp(-d2 / 150));
            if (y >= 14 && y <= 17 && x >= 12 && x <= 52) {
                height = 225;
            }
            spec.terrain.heights[static_cast<std::size_t>(y) * 60 + x] = static_cast<std::uint8_t>(height);
        }
    }
    qor_editor::MapObject near = spec.objects.front();
    near.x = -5;
    near.y = 300;
    near.z = 0;
    near.properties = {};
    qor_editor::MapObject beside = near;
    beside.x = 100;
    spec.objects = {near, beside};
    spec.links.clear();
    spec.polygons = {
        {"Hill Area", "", 1, false, false, 0, {{170, 190, 0}, {430, 180, 0}, {440, 420, 0}, {180, 440, 0}}},
    };
    return spec;
}

// A mesa 125 units high with low ground 12 units up all round it, and on it,
// close to its sides, an area whose points are stored at height 0. Looking
// across the map, past the mesa's sides the pointer meets the low ground far
// behind, so 8 points aside on the screen can lie hundreds of units off.
// Object markers stand on the area's left, right and near edges.
inline qor_test::MapSpec mesaAreaSpec() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(60, 90, 2);
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool mesa = x >= 10 && x <= 36 && y >= 12 && y <= 48;
            spec.terrain.heights[static_cast<std::size_t>(y) * 60 + x] =
                static_cast<std::uint8_t>(mesa ? 120 : 20);
        }
    }
    qor_editor::MapObject marker = spec.objects.front();
    marker.z = 0;
    marker.properties = {};
    spec.objects.clear();
    for (const auto& [x, y] :
         {std::pair{125.0f, 300.0f}, std::pair{335.0f, 285.0f}, std::pair{220.0f, 175.0f}}) {
        marker.x = x;
        marker.y = y;
        spec.objects.push_back(marker);
    }
    spec.links.clear();
    spec.polygons = {
        {"Mesa Area", "", 1, false, false, 0, {{120, 180, 0}, {334, 170, 0}, {336, 400, 0}, {130, 420, 0}}},
    };
    return spec;
}

inline void writeGame(const std::filesystem::path& gameDir) {
    qor_test::writeSampleGameIni(gameDir);
    for (const auto& [name, spec] :
         {std::pair{"View", qor_test::sampleMapSpec()}, std::pair{"Raised", raisedAreaSpec()},
          std::pair{"Hill", hillAreaSpec()}, std::pair{"Mesa", mesaAreaSpec()}}) {
        std::filesystem::create_directories(gameDir / "Maps" / name);
        std::ofstream(gameDir / "Maps" / name / (std::string(name) + ".map"), std::ios::binary)
            << qor_test::buildMap(spec);
    }
}

inline std::string mapPath(const std::string& name) {
    return (qor_app_test::AppOnCore::get(writeGame).gameDir() / "Maps" / name / (name + ".map")).string();
}

class MapViewWindow : public ::testing::Test {
protected:
    // The sample map unless a test opens another.
    void SetUp() override { show(mapPath("View")); }

    void show(const std::string& map) {
        qor_app_test::AppOnCore& app = qor_app_test::AppOnCore::get(writeGame);
        qor_app::EditorModel& model = app.model();
        ASSERT_TRUE(qor_app_test::waitUntil([&] { return model.status().state == "ready"; }))
            << model.status().message;
        if (model.mapState() != "ready" || model.appliedMapPath() != map) {
            model.openMap(map);
            ASSERT_TRUE(qor_app_test::waitUntil(
                [&] { return model.mapState() == "ready" && model.appliedMapPath() == map; }, 60000))
                << map << ": " << model.mapMessage();
        }
        if (!window) {
            window = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            view = new qor_app::MapView(model, window.get());
            layout->addWidget(view);
            window->resize(480, 360);
            ASSERT_TRUE(qor_app::synthetic::activate(window.get()));
        }
        ASSERT_TRUE(qor_app_test::waitUntil(
            [&] { return view->renderer() && view->renderer()->shownSceneKey() == model.mapScene().key; },
            60000));
        view->setFocus();
        qor_app::synthetic::wait(50);
        app.clearSent();
    }

    qor_app_test::AppOnCore& app() { return qor_app_test::AppOnCore::get(); }
    QPoint centre() const { return QPoint(view->width() / 2, view->height() / 2); }
    static qor_app::ViewPoint at(QPoint p) {
        return {static_cast<double>(p.x()), static_cast<double>(p.y())};
    }

    // The lines sent since the last clear, once `word` arrived.
    std::vector<std::string> sentUntil(const std::string& word) {
        EXPECT_TRUE(qor_app_test::waitUntil([&] { return app().sent(word); })) << word;
        return app().sentLines();
    }

    std::unique_ptr<QWidget> window;
    qor_app::MapView* view = nullptr;
};

}  // namespace map_view_test
