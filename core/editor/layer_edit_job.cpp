#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/layer/layer_edit.h"

namespace qor_editor {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Placed objects that would lose their definition with the object.
std::int64_t placedUses(const MapDocument* document, const std::string& name) {
    if (document == nullptr) {
        return 0;
    }
    std::int64_t uses = 0;
    for (const MapDocument::Object& record : document->objects) {
        if (record.id != 0 && !record.deleted && record.object.templateName == name) {
            ++uses;
        }
    }
    return uses;
}

}  // namespace

std::string EditorCore::accept(LayerEdit&& edit) {
    if (!hasMap()) {
        return refuse("error:no_map", "Open a map first: its objects are the map's own");
    }
    jobs.queueBeforeModelLoading(EditLayer{std::move(edit)});
    return {};
}

void EditorCore::runEditLayer(const LayerEdit& edit) {
    if (!document_) {
        // The open it waited for failed: with no map there is no layer to
        // edit, and the edit must not read as done.
        editor.setNote("Open a map first: its objects are the map's own", "error");
        publishEditor();
        return;
    }
    LayerFiles before = layer.files;
    const LayerEditOutcome outcome = std::visit(
        Overloaded{
            [&](const commands::RemoveObject& remove) {
                return runLayerEdit(layer, remove, placedUses(document_.get(), remove.object));
            },
            [&](const auto& other) { return runLayerEdit(layer, other); },
        },
        edit);

    const bool refused = !outcome.refusal.empty();
    const std::string note = refused ? "error: " + outcome.refusal : outcome.message;
    if (refused) {
        // A refusal that got half way must leave nothing behind.
        if (!(layer.files == before)) {
            layer.restore(before);
        }
    } else {
        document_->recordLayer(std::move(before), layer.files, outcome.message);
    }

    publishLayer(note);
    publishTriggers();
    publishProperties();
    editor.setNote(note, refused ? "error" : "info");
    updateMapEditState(note);
    publishEditor();
}

void EditorCore::publishLayer(const std::string& message) {
    const LayerPublisher::Outcome outcome = layerPublisher.publish(storeState, layer, message);
    if (!outcome.rowWritten || !document_ || opening_) {
        return;
    }
    // Ids first: writing an object must not walk the list it reads.
    std::vector<int64_t> ids;
    for (const MapDocument::Object& record : document_->objects) {
        if (record.id != 0 && !record.deleted && outcome.objectNames.count(record.object.templateName) > 0) {
            ids.push_back(record.id);
        }
    }
    for (int64_t id : ids) {
        writeMapObject(id, false);
    }
    if (!ids.empty()) {
        updateMapEditState(message);
    }
}

}  // namespace qor_editor
