/*
 * Changes terrain in steps and notes which areas have to be drawn again. Before a change, the
 * blocks it covers are copied once per step; commitTerrain later pairs them with their new state
 * and drops those that are equal. applyTerrain writes one side of the pairs back for undo or redo.
 * While a run is being logged, copies from its start are kept as well, so that takeBack can
 * restore them.
 */
#include <algorithm>

#include "core/document/map_document.h"

namespace qor_editor {

// Keeps a list of areas and one box around them all. Areas 0,0 to 4,4 and 10,10 to 12,12 stay two
// entries, while the box grows to 0,0 to 12,12. Only the newest entry is checked for containing
// the new area.
void MapDocument::addChangedTerrain(const TerrainRectangle& rectangle) {
    const TerrainRectangle r = rectangle.clamped(file.terrain);
    if (r.empty()) {
        return;
    }
    // A change inside one already noted adds nothing (a brush going over its own cells).
    const bool inside = !changedTerrainAreas.empty() && changedTerrainAreas.back().x0 <= r.x0 &&
                        changedTerrainAreas.back().y0 <= r.y0 && r.x1 <= changedTerrainAreas.back().x1 &&
                        r.y1 <= changedTerrainAreas.back().y1;
    if (!inside) {
        changedTerrainAreas.push_back(r);
    }
    if (!changedTerrain) {
        changedTerrain = r;
        return;
    }
    changedTerrain->x0 = std::min(changedTerrain->x0, r.x0);
    changedTerrain->y0 = std::min(changedTerrain->y0, r.y0);
    changedTerrain->x1 = std::max(changedTerrain->x1, r.x1);
    changedTerrain->y1 = std::max(changedTerrain->y1, r.y1);
}

void MapDocument::markTerrain(const TerrainRectangle& rectangle) {
    addChangedTerrain(rectangle);
}

// Gives the bounding box and clears the list as well, so a change is handed out once, by this
// method or by takeChangedTerrainAreas.
std::optional<TerrainRectangle> MapDocument::takeChangedTerrain() {
    std::optional<TerrainRectangle> taken = changedTerrain;
    if (takeBackLog_) {
        // A run taken back has its cells written again by the next edit.
        takenTerrain_.insert(takenTerrain_.end(), changedTerrainAreas.begin(), changedTerrainAreas.end());
    }
    changedTerrain.reset();
    changedTerrainAreas.clear();
    return taken;
}

std::vector<TerrainRectangle> MapDocument::takeChangedTerrainAreas() {
    if (takeBackLog_) {
        // Copied before the move below, which would leave nothing to copy.
        takenTerrain_.insert(takenTerrain_.end(), changedTerrainAreas.begin(), changedTerrainAreas.end());
    }
    std::vector<TerrainRectangle> taken = std::move(changedTerrainAreas);
    changedTerrainAreas.clear();
    changedTerrain.reset();
    return taken;
}

// The change must write only within the blocks covering the rectangle: anything outside them has
// no before-copy and would not be undone.
void MapDocument::changeTerrain(const TerrainRectangle& rectangle,
                                const std::function<void(MapTerrain&)>& change) {
    inStep([&] {
        if (!pending.terrain) {
            pending.terrain.emplace();
        }
        const TerrainBlockCopier copier;
        std::vector<TerrainBlock>& before = pending.terrain->before;
        for (TerrainBlock& block : copier.blocksCovering(file.terrain, rectangle)) {
            // Asked for every block, even one the step has already copied: the run may have begun
            // in the middle of the step and needs its own copy from that moment.
            keepRunStartBlock(block.x, block.y);
            const int64_t key = terrainBlockKey(block);
            if (pendingBlocks_.count(key) == 0) {
                copier.copy(file.terrain, block);
                before.push_back(std::move(block));
                pendingBlocks_.insert(key);
            }
        }
        addChangedTerrain(rectangle);
        change(file.terrain);
    });
}

void MapDocument::changeTerrainTables(const std::function<void(MapTerrain&)>& change) {
    inStep([&] {
        if (!pending.terrain) {
            pending.terrain.emplace();
        }
        // Copied once per step and whole, whatever part of the tables the change touches. No cells
        // are marked.
        if (!pending.terrain->tablesBefore) {
            pending.terrain->tablesBefore = TerrainBlockCopier{}.copyTables(file.terrain);
        }
        keepRunStartTables();
        change(file.terrain);
    });
}

void MapDocument::revertOpenTerrain() {
    if (depth == 0 || !pending.terrain) {
        return;
    }
    const TerrainBlockCopier copier;
    for (const TerrainBlock& block : pending.terrain->before) {
        // The run's copy has to be taken before restore overwrites the block.
        keepRunStartBlock(block.x, block.y);
        copier.restore(file.terrain, block);
        addChangedTerrain(copier.rectangleOf(file.terrain, block));
    }
    if (pending.terrain->tablesBefore) {
        keepRunStartTables();
        copier.restoreTables(file.terrain, *pending.terrain->tablesBefore);
    }
    pending.terrain.reset();
    pendingBlocks_.clear();
}

void MapDocument::keepRunStartBlock(int32_t x, int32_t y) {
    RunStart* start = runStartCopies();
    if (start == nullptr) {
        return;
    }
    // insert reports true only for a new key, so the first copy is kept and later states of the
    // block do not replace it.
    if (start->blockKeys.insert(terrainBlockKey(x, y)).second) {
        start->blocks.push_back(TerrainBlockCopier{}.copyAt(file.terrain, x, y));
    }
}

void MapDocument::keepRunStartTables() {
    if (RunStart* start = runStartCopies(); start != nullptr && !start->tables) {
        start->tables = TerrainBlockCopier{}.copyTables(file.terrain);
    }
}

// Reduces the step to what really changed. before and after stay parallel, entry i of both being
// the same block: of four blocks copied with one altered, one pair remains.
void MapDocument::commitTerrain(Edit& step) {
    if (!step.terrain) {
        return;
    }
    TerrainChange& change = *step.terrain;
    const TerrainBlockCopier copier;
    std::vector<TerrainBlock> before;
    std::vector<TerrainBlock> after;
    for (TerrainBlock& block : change.before) {
        TerrainBlock now;
        now.x = block.x;
        now.y = block.y;
        copier.copy(file.terrain, now);
        if (!(now == block)) {
            before.push_back(std::move(block));
            after.push_back(std::move(now));
        }
    }
    change.before = std::move(before);
    change.after = std::move(after);
    change.texturesChanged = false;
    // Stops at the first pair whose index arrays differ. Pairs that differ only in other samples
    // leave the flag false.
    for (std::size_t i = 0; i < change.before.size() && !change.texturesChanged; ++i) {
        const TerrainBlock& a = change.before[i];
        const TerrainBlock& b = change.after[i];
        change.texturesChanged = a.tileIndexes != b.tileIndexes || a.blendTileIndexes != b.blendTileIndexes ||
                                 a.extraBlendIndexes != b.extraBlendIndexes ||
                                 a.cliffInfoIndexes != b.cliffInfoIndexes;
    }
    if (change.tablesBefore) {
        change.tablesAfter = copier.copyTables(file.terrain);
        // Tables that ended as they began are dropped on both sides, so a finished step has both
        // copies or neither.
        if (*change.tablesBefore == *change.tablesAfter) {
            change.tablesBefore.reset();
            change.tablesAfter.reset();
        } else {
            change.texturesChanged = true;
        }
    }
    // With no block and no table left, the step carries no terrain part at all.
    if (change.before.empty() && !change.tablesBefore) {
        step.terrain.reset();
    }
}

void MapDocument::applyTerrain(TerrainChange& change, bool redoing) {
    const TerrainBlockCopier copier;
    for (const TerrainBlock& block : redoing ? change.after : change.before) {
        // Only the samples the step puts back are marked: a whole 32 x 32
        // block would have the terrain view rebuild chunks the edit never touched.
        const TerrainRectangle changed = copier.differingFrom(file.terrain, block);
        // The difference is taken before this, since afterwards terrain and block are equal and
        // nothing would be marked.
        copier.restore(file.terrain, block);
        addChangedTerrain(changed);
    }
    // A change of the texture classes marks no cells of its own: which cells
    // draw differently with the classes is the terrain view's to find.
    if (change.tablesBefore && change.tablesAfter) {
        copier.restoreTables(file.terrain, redoing ? *change.tablesAfter : *change.tablesBefore);
    }
}

}  // namespace qor_editor
