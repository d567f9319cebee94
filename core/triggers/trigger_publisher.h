#pragma once

#include "core/qsl/catalogue.h"
#include "core/store/storage.h"

namespace qor_editor {

// Writes the trigger rows of the store. It keeps nothing between calls and
// writes inside the caller's transaction.
class TriggerPublisher {
public:
    TriggerPublisher(Storage& store, const qsl::FunctionTable& functions) : store_(store), functions_(functions) {}

    // The nine tables of the open map's trigger set; the catalogue and the
    // apply row are left alone.
    void clear();
    // The catalogue of trigger functions, in id order.
    void publishFunctions();

private:
    Storage& store_;
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
