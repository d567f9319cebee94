#pragma once

#include <cstdint>
#include <string_view>

#include "core/store/storage.h"

namespace qor_editor {

// The core-wide revision counter, the serials that are not revisions, and
// the writers of the three single rows every start and every load touch
// (status, model, map). Writers open no transaction: inside the caller's
// they become part of it, outside one each row commits by itself, also
// under an agent's read-ahead, so a command that cannot store its row fails
// before it replies.
class StoreState {
public:
    explicit StoreState(Storage& storage) : storage_(storage) {}
    StoreState(const StoreState&) = delete;
    StoreState& operator=(const StoreState&) = delete;

    Storage& storage() { return storage_; }

    // The last revision handed out.
    std::int64_t revisionCounter() const { return revisionCounter_; }
    // The next revision. It is used up even when the write that takes it
    // fails, so revisions rise but need not be consecutive.
    std::int64_t takeRevision() { return ++revisionCounter_; }
    // Lifts the counter to at least `revision` (never lowers it).
    void raiseRevisionCounter(std::int64_t revision);
    // Starts the counter above the revisions a previous run left: the
    // status row's, then the model row's and the map row's revision and
    // model_revision where they are larger.
    void seedRevisionCounter();

    // Raised by 1 each time the map list is rebuilt; every status row write carries it.
    std::int64_t mapListSerial() const { return mapListSerial_; }
    std::int64_t raiseMapListSerial() { return ++mapListSerial_; }
    // Raised by 1 each time the map's object layer is published.
    std::int64_t objectsSerial() const { return objectsSerial_; }
    std::int64_t raiseObjectsSerial() { return ++objectsSerial_; }
    // The revision of the last texture swatch read; every status row write carries it.
    std::int64_t textureSwatchRevision() const { return textureSwatchRevision_; }
    std::int64_t takeTextureSwatchRevision() { return textureSwatchRevision_ = takeRevision(); }

    void setStatus(std::string_view state, std::string_view message, std::string_view gameDir,
                   std::int64_t objectCount);
    // Clears the previewed model's pose and bounds; its part, bone, texture
    // and animation rows stay as they are.
    void setModelState(std::string_view name, std::string_view state, std::string_view message);
    // Every column but path, state and message back to its reset value.
    void setMapState(std::string_view path, std::string_view state, std::string_view message);

private:
    template <class Row>
    void write(const Row& row) {
        storage_.joinTransaction([&] { storage_.replace(row); });
    }

    Storage& storage_;
    std::int64_t revisionCounter_ = 0;
    std::int64_t mapListSerial_ = 0;
    std::int64_t objectsSerial_ = 0;
    std::int64_t textureSwatchRevision_ = 0;
};

}  // namespace qor_editor
