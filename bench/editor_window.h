#pragma once

// The editor's window as a user has it (map list, map screen, map view), for
// the benchmarks that time it on the core the C interface holds.

#include <QMetaObject>
#include <QTimer>
#include <memory>
#include <string>

#include "core/editor_core_c.h"
#include "main/mapscreen/map_browser.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapview/map_view.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"
#include "main/shell/synthetic_input.h"

namespace qor_bench {

// Attaches the model to the started core, polls it as the app does and
// shows the window at 1280 x 800; false when the window did not come up.
inline bool attachEditorWindow(qor_app::EditorModel& model, QTimer& poll,
                               std::unique_ptr<qor_app::MapBrowser>& browser, qor_app::MapView*& view) {
    const std::string path = qor_editor_db_path();
    auto queue = std::make_unique<qor_app::CoreQueue>(
        qor_app::StoreReader::open(path),
        [&model](qor_app::StoreChanges batch) {
            auto shared = std::make_shared<qor_app::StoreChanges>(std::move(batch));
            QMetaObject::invokeMethod(
                &model, [&model, shared] { model.apply(std::move(*shared)); }, Qt::QueuedConnection);
        },
        qor_app::CoreCalls::editorCore());
    model.setAsksToSaveChanges(false);
    model.attachCore(std::move(queue), qor_app::StoreReader::open(path));
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &model, [&model] { model.core()->poll(); });
    poll.start();
    browser = std::make_unique<qor_app::MapBrowser>(model);
    view = qor_app::installMapView(model, browser->mapScreen()->mapViewSlot());
    qor_app::followViewSwitches(view, browser->mapScreen());
    browser->resize(1280, 800);
    return qor_app::synthetic::activate(browser.get());
}

}  // namespace qor_bench
