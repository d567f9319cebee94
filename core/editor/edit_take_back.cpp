// An edit job whose store transaction fails is taken back whole: the store
// rolled back, so the map, the editor, the layer and the terrain view in
// memory go back to what it shows, and the job's work counts as failed with
// the store's reason. Nothing the core then holds is missing from the store,
// so no edit is left hidden, and none can be lost at a quit.

#include "core/editor/editor_core.h"

namespace qor_editor {

void EditorCore::rememberForTakeBack(const Job& job) {
    editMemory_.reset();
    const bool layerJob = std::holds_alternative<EditLayer>(job) || std::holds_alternative<EditTriggers>(job);
    if (!layerJob && !std::holds_alternative<EditMap>(job)) {
        return;
    }
    EditMemory& memory = editMemory_.emplace();
    memory.editor = editor.remember();
    memory.document = document_.get();
    memory.chunkRowIds = chunkRowIds;
    if (document_) {
        document_->beginTakeBack();
    }
    if (layerJob) {
        keepLayerForTakeBack();
    }
}

void EditorCore::keepLayerForTakeBack() {
    if (editMemory_ && !editMemory_->layerFiles) {
        editMemory_->layerFiles = layer.files;
        editMemory_->triggerText = mapTriggerText;
        editMemory_->triggerErrorCount = triggerErrorCount;
    }
}

void EditorCore::keepAtlasForTakeBack() {
    if (editMemory_ && !editMemory_->atlas) {
        editMemory_->atlas = EditMemory::Atlas{atlasLayout, atlasClasses, tileColors, terrainSwitch_};
    }
}

void EditorCore::keepTakenEdits() {
    if (editMemory_ && document_ && document_.get() == editMemory_->document) {
        document_->keepTakenRun();
    }
    editMemory_.reset();
}

void EditorCore::takeBackEdits() {
    if (!editMemory_) {
        return;
    }
    EditMemory memory = std::move(*editMemory_);
    editMemory_.reset();
    if (!document_ || document_.get() != memory.document) {
        editor.restore(std::move(memory.editor), false);
        return;
    }
    editor.restore(std::move(memory.editor), document_->takeBack());
    if (memory.layerFiles) {
        if (!(layer.files == *memory.layerFiles)) {
            layer.restore(*memory.layerFiles);
        }
        mapTriggerText = std::move(memory.triggerText);
        triggerErrorCount = memory.triggerErrorCount;
    }
    if (memory.atlas) {
        atlasLayout = std::move(memory.atlas->layout);
        atlasClasses = std::move(memory.atlas->classes);
        tileColors = std::move(memory.atlas->tileColors);
        atlasImage = {};
        terrainSwitch_ = std::move(memory.atlas->terrainSwitch);
    }
    chunkRowIds = std::move(memory.chunkRowIds);
    // What the map's objects and terrain put back is what the store still
    // shows; the cells stay marked, so a stroke that was open before the run
    // (which the store shows in part) has its chunks written again with the
    // next edit the store takes.
    document_->changedObjects.clear();
}

void EditorCore::noteStoreRefusal(const std::exception& failure) {
    storeRefusal_ = StoreRefusal{failureText(failure), store.writeCommits(), sending_ ? lineSerial_ : 0,
                                 clock.milliseconds() + kStoreRetryMilliseconds};
}

void EditorCore::forgetStoreRefusalOnceWritten() {
    if (storeRefusal_ && store.writeCommits() != storeRefusal_->writeCommits) {
        storeRefusal_.reset();
    }
}

}  // namespace qor_editor
