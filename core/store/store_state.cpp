/*
 * Writes the single status, model and map rows, each under id 1 so that a new write takes the
 * place of the last, and numbers them from one shared revision counter. Each setter fills a fresh
 * row, takes the next revision and passes the row to write(); nothing of the earlier row is read
 * back, so what it held is lost unless set again. On a store that already has rows,
 * seedRevisionCounter must run before the first setter, or revisions begin again at 1 and repeat
 * stored ones.
 */
#include "core/store/store_state.h"

#include <string>
#include <tuple>

namespace qor_editor {

void StoreState::raiseRevisionCounter(std::int64_t revision) {
    if (revision > revisionCounter_) {
        revisionCounter_ = revision;
    }
}

void StoreState::seedRevisionCounter() {
    // Without a status row the start is 0, which the model and map rows may still lift.
    revisionCounter_ = 0;
    auto byId = sql::Query(sql::eq("id", 1)).limit(1);
    auto status = storage_.selectColumn<std::int64_t>(sql::tableFor<StatusRow>().name(), "revision", byId);
    if (!status.empty()) {
        revisionCounter_ = status.front();
    }
    for (std::int64_t revision : storage_.selectColumn<std::int64_t>(sql::tableFor<ModelRow>().name(), "revision", byId)) {
        raiseRevisionCounter(revision);
    }
    auto map = storage_.select<std::int64_t, std::int64_t>(sql::tableFor<MapRow>().name(), {"revision", "model_revision"},
                                                           byId);
    // With status 40, model 42 and a map row of 41 and 45, the counter ends at 45 and takeRevision
    // gives 46 next.
    for (const auto& [revision, modelRevision] : map) {
        raiseRevisionCounter(revision);
        raiseRevisionCounter(modelRevision);
    }
}

void StoreState::setStatus(std::string_view state, std::string_view message, std::string_view gameDir,
                           std::int64_t objectCount) {
    StatusRow row;
    row.id = 1;
    row.state = std::string(state);
    row.message = std::string(message);
    row.game_dir = std::string(gameDir);
    row.object_count = objectCount;
    row.revision = takeRevision();
    row.map_list_revision = mapListSerial_;
    row.objects_revision = 0;
    row.texture_swatch_revision = textureSwatchRevision_;
    write(row);
}

void StoreState::setModelState(std::string_view name, std::string_view state, std::string_view message) {
    ModelRow row;
    row.id = 1;
    row.name = std::string(name);
    row.state = std::string(state);
    row.message = std::string(message);
    row.revision = takeRevision();
    row.bone_count = 0;
    row.frame_count = 0;
    row.frame_rate = 30;
    write(row);
}

void StoreState::setMapState(std::string_view path, std::string_view state, std::string_view message) {
    MapRow row;
    row.id = 1;
    row.path = std::string(path);
    row.state = std::string(state);
    row.message = std::string(message);
    row.revision = takeRevision();
    row.time_of_day = 2;
    row.water_r = 1.0;
    row.water_g = 1.0;
    row.water_b = 1.0;
    row.water_a = 0.5;
    row.water_repeat = 32.0;
    write(row);
}

}  // namespace qor_editor
