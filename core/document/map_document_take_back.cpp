// Taking back a run of edits the store could not record: the store rolled
// its transaction back, so the map in memory goes back to the map it shows.

#include "core/document/map_document.h"

#include <algorithm>
#include <utility>

namespace qor_editor {

void MapDocument::beginTakeBack() {
    takeBackLog_.emplace();
    takenTerrain_.clear();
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

bool MapDocument::takeBack() {
    if (!takeBackLog_) {
        return depth > 0;
    }
    std::vector<TakenStep> log = std::move(*takeBackLog_);
    takeBackLog_.reset();
    for (const TerrainRectangle& area : std::exchange(takenTerrain_, {})) {
        addChangedTerrain(area);
    }
    // A step recorded in the run closed the one open before it: a step open
    // now was begun in the run.
    const bool recorded = std::any_of(log.begin(), log.end(),
                                      [](const TakenStep& taken) { return taken.kind == TakenStep::Kind::recorded; });
    const bool keptOpen = depth > 0 && stepOpenAtTakeBack_ && !recorded;
    if (depth > 0 && !keptOpen) {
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
        case TakenStep::Kind::undone:
            stepAcross(redoSteps, undoSteps, true);
            break;
        case TakenStep::Kind::redone:
            stepAcross(undoSteps, redoSteps, false);
            break;
        }
        savedReachable = taken->savedReachable;
        notedSaveReachable = taken->notedSaveReachable;
    }
    // The caller puts its own copy of the layer back; nothing here points at one.
    layerFiles = nullptr;
    layerLabel.clear();
    return keptOpen;
}

}  // namespace qor_editor
