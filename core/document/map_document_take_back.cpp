// Taking back a run of edits the store could not record: the store rolled
// its transaction back, so the map in memory goes back to the map it shows.

#include "core/document/map_document.h"

namespace qor_editor {

void MapDocument::beginTakeBack() {
    takeBackLog_.emplace();
    stepOpenAtTakeBack_ = depth > 0;
}

void MapDocument::abandonOpenStep() {
    // Nothing after the step's own before-copies: they are what the map was
    // when the step began.
    for (auto change = pending.changes.rbegin(); change != pending.changes.rend(); ++change) {
        objects[change->index] = change->before;
        changedObjects.push_back(objects[change->index].id);
    }
    if (pending.linksTouched) {
        links = pending.linksBefore;
        linksChanged = true;
    }
    if (pending.polygonsTouched) {
        file.polygons = pending.polygonsBefore;
        polygonsChanged = true;
    }
    if (pending.worldInfoTouched) {
        file.worldInfo = pending.worldInfoBefore;
        worldInfoChanged = true;
    }
    if (pending.sidesListTouched) {
        sidesList = pending.sidesListBefore;
        readSidesList(sidesList);
        sidesListChanged = true;
    }
    revertOpenTerrain();
    depth = 0;
    pending = Edit{};
    pendingObjects_.clear();
    pendingBlocks_.clear();
    ++revision;
}

void MapDocument::takeBack() {
    if (!takeBackLog_) {
        return;
    }
    std::vector<TakenStep> log = std::move(*takeBackLog_);
    takeBackLog_.reset();
    if (depth > 0 && !stepOpenAtTakeBack_) {
        abandonOpenStep();
    }
    for (auto taken = log.rbegin(); taken != log.rend(); ++taken) {
        switch (taken->kind) {
        case TakenStep::Kind::recorded: {
            Edit step = std::move(undoSteps.back());
            undoSteps.pop_back();
            apply(step, false);
            redoSteps = std::move(taken->clearedRedo);
            break;
        }
        case TakenStep::Kind::undone: {
            Edit step = std::move(redoSteps.back());
            redoSteps.pop_back();
            undoSteps.push_back(std::move(step));
            apply(undoSteps.back(), true);
            break;
        }
        case TakenStep::Kind::redone: {
            Edit step = std::move(undoSteps.back());
            undoSteps.pop_back();
            redoSteps.push_back(std::move(step));
            apply(redoSteps.back(), false);
            break;
        }
        }
        savedReachable = taken->savedReachable;
        notedSaveReachable = taken->notedSaveReachable;
    }
    // The caller puts its own copy of the layer back; nothing here points at one.
    layerFiles = nullptr;
    layerLabel.clear();
}

}  // namespace qor_editor
