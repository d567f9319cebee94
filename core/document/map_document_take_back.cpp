// Taking back a run of edits the store could not record: the store rolled
// its transaction back, so the map in memory goes back to the map it shows.

#include "core/document/map_document.h"

#include <algorithm>
#include <utility>

namespace qor_editor {

void MapDocument::beginTakeBack() {
    takeBackLog_.emplace();
    takenTerrain_.clear();
    runStartChanged_ = changedObjects;
    runStartNextObjectId_ = nextObjectId;
    runStartNextPolygonId_ = nextPolygonId;
    runStartNextUniqueId_ = nextUniqueId;
    runStartNextWaypointId_ = nextWaypointId;
    runStartObjectCount_ = objects.size();
    runStartNameCount_ = names.addedNames().size();
    runStart_.reset();
    if (depth > 0) {
        runStart_.emplace();
    }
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

void MapDocument::reverse(TakenStep& taken) {
    switch (taken.kind) {
    case TakenStep::Kind::recorded: {
        Edit step = std::move(undoSteps.back());
        undoSteps.pop_back();
        apply(step, false);
        redoSteps = std::move(taken.clearedRedo);
        break;
    }
    case TakenStep::Kind::undone:
        stepAcross(redoSteps, undoSteps, true);
        break;
    case TakenStep::Kind::redone:
        stepAcross(undoSteps, redoSteps, false);
        break;
    }
    savedReachable = taken.savedReachable;
    notedSaveReachable = taken.notedSaveReachable;
}

void MapDocument::reopenNewestStep(TakenStep& taken) {
    pending = std::move(undoSteps.back());
    undoSteps.pop_back();
    redoSteps = std::move(taken.clearedRedo);
    savedReachable = taken.savedReachable;
    notedSaveReachable = taken.notedSaveReachable;
    depth = 1;
    pendingObjects_.clear();
    for (const Change& change : pending.changes) {
        pendingObjects_.insert(change.index);
    }
    pendingBlocks_.clear();
    if (pending.terrain) {
        pending.terrain->after.clear();
        for (const TerrainBlock& block : pending.terrain->before) {
            pendingBlocks_.insert(terrainBlockKey(block));
        }
    }
}

// Each part the run changed goes back to its copy from the run's start. A
// part the open step holds no before-copy of is, now, as it was before the
// step: the step never changed it, or closing it found it unchanged.
void MapDocument::restoreRunStart(RunStart start) {
    for (auto& [index, record] : start.objects) {
        touch(index);
        objects[index] = std::move(record);
    }
    // A whole part: its before-copy taken now when the step has none.
    auto putBack = [](auto& kept, bool& touched, auto& before, auto& live, bool& changed) {
        if (!kept) {
            return false;
        }
        if (!touched) {
            touched = true;
            before = live;
        }
        live = std::move(*kept);
        changed = true;
        return true;
    };
    putBack(start.links, pending.linksTouched, pending.linksBefore, links, linksChanged);
    putBack(start.polygons, pending.polygonsTouched, pending.polygonsBefore, file.polygons, polygonsChanged);
    putBack(start.worldInfo, pending.worldInfoTouched, pending.worldInfoBefore, file.worldInfo, worldInfoChanged);
    if (putBack(start.sidesList, pending.sidesListTouched, pending.sidesListBefore, sidesList, sidesListChanged)) {
        readSidesList(sidesList);
    }
    if (start.layer) {
        pending.layer = std::move(*start.layer);
    }
    if (start.blocks.empty() && !start.tables) {
        return;
    }
    if (!pending.terrain) {
        pending.terrain.emplace();
    }
    const TerrainBlockCopier copier;
    for (const TerrainBlock& block : start.blocks) {
        if (pendingBlocks_.insert(terrainBlockKey(block)).second) {
            pending.terrain->before.push_back(copier.copyAt(file.terrain, block.x, block.y));
        }
        addChangedTerrain(copier.differingFrom(file.terrain, block));
        copier.restore(file.terrain, block);
    }
    if (start.tables) {
        if (!pending.terrain->tablesBefore) {
            pending.terrain->tablesBefore = copier.copyTables(file.terrain);
        }
        copier.restoreTables(file.terrain, *start.tables);
    }
}

// What the run added goes, as in a map that never had it: a record of its
// would keep its id, found by that id before the object the next run gives
// it; and its names would keep their ids from the names added next.
void MapDocument::dropWhatTheRunAdded() {
    if (objects.size() > runStartObjectCount_) {
        objects.resize(runStartObjectCount_);
        std::erase_if(pending.changes, [&](const Change& change) { return change.index >= runStartObjectCount_; });
        std::erase_if(pendingObjects_, [&](std::size_t index) { return index >= runStartObjectCount_; });
    }
    const std::vector<std::string>& added = names.addedNames();
    for (std::size_t i = runStartNameCount_; i < added.size(); ++i) {
        file.names.erase(*names.find(added[i]));
    }
    names.dropAddedSince(runStartNameCount_);
    mirroredNames_ = std::min(mirroredNames_, runStartNameCount_);
}

void MapDocument::dropTablesOfNoCell() {
    if (!pending.terrain || !pending.terrain->tablesBefore) {
        return;
    }
    const TerrainBlockCopier copier;
    for (const TerrainBlock& block : pending.terrain->before) {
        if (!(copier.copyAt(file.terrain, block.x, block.y) == block)) {
            return;
        }
    }
    // A paint stroke that laid no tile keeps no class it made room for.
    copier.restoreTables(file.terrain, *pending.terrain->tablesBefore);
    pending.terrain->tablesBefore.reset();
}

OpenStepTakenBack MapDocument::takeBack(bool endOpenStep) {
    if (!takeBackLog_) {
        return depth > 0 ? OpenStepTakenBack::kept : OpenStepTakenBack::none;
    }
    std::vector<TakenStep> log = std::move(*takeBackLog_);
    takeBackLog_.reset();
    std::optional<RunStart> start = std::move(runStart_);
    runStart_.reset();
    for (const TerrainRectangle& area : std::exchange(takenTerrain_, {})) {
        addChangedTerrain(area);
    }
    // A step open now that was not open when the run began was begun in it.
    if (depth > 0 && (!start || start->closed)) {
        abandonOpenStep();
    }
    const std::size_t kept = start && start->closingEntry ? *start->closingEntry + 1 : 0;
    for (std::size_t i = log.size(); i-- > kept;) {
        reverse(log[i]);
    }
    // The last edit the store took is again the one whose objects the map
    // row names; the steps reversed here changed nothing it shows.
    changedObjects = std::move(runStartChanged_);
    runStartChanged_.clear();
    // Ids the run gave are free again, as in a map that never had it; so
    // are the numbers of its unique ids and waypoints.
    nextObjectId = runStartNextObjectId_;
    nextPolygonId = runStartNextPolygonId_;
    nextUniqueId = runStartNextUniqueId_;
    nextWaypointId = runStartNextWaypointId_;
    // The caller puts its own copy of the layer back; nothing here points at one.
    layerFiles = nullptr;
    layerLabel.clear();
    if (!start) {
        dropWhatTheRunAdded();
        return OpenStepTakenBack::none;
    }
    const bool closed = start->closed;
    if (start->closingEntry) {
        reopenNewestStep(log[*start->closingEntry]);
    } else if (closed) {
        begin();  // it closed empty: what the run found is brought back below
    }
    restoreRunStart(std::move(*start));
    dropWhatTheRunAdded();
    if (!endOpenStep && !closed) {
        return OpenStepTakenBack::kept;
    }
    // What the store took of the step is all of it: it ends where the run
    // found it, as one undo step.
    dropTablesOfNoCell();
    commit();
    layerFiles = nullptr;
    return OpenStepTakenBack::ended;
}

}  // namespace qor_editor
