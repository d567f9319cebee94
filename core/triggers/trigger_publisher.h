#pragma once

#include <cstdint>
#include <vector>

#include "core/qsl/catalogue.h"
#include "core/qsl/error.h"
#include "core/store/storage.h"
#include "core/triggers/map_triggers.h"
#include "core/triggers/trigger_records.h"

namespace qor_editor {

// Writes the trigger rows of the store. It keeps nothing between calls and
// writes inside the caller's transaction, so a failing statement (thrown by
// the store) leaves readers with the previous publication.
class TriggerPublisher {
public:
    TriggerPublisher(Storage& store, const qsl::FunctionTable& functions)
        : store_(store), functions_(functions) {}

    // The nine tables of the open map's trigger set; the catalogue and the
    // apply row are left alone.
    void clear();
    // The catalogue of trigger functions, in id order.
    void publishFunctions();
    // Rewrites the nine map tables from the set and what was gathered for it
    // at the same moment; returns the number of check errors, the map's
    // trigger error count. Check errors carry the position of their trigger in
    // the set's trigger list, comment entries counted.
    uint32_t publish(const MapTriggers& triggers, const std::vector<qsl::Error>& errors,
                     const std::vector<PredefinedVariableKey>& keys,
                     const std::vector<TriggerPreset>& presets,
                     const std::vector<PlayTriggerError>& runErrors);

private:
    Storage& store_;
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
