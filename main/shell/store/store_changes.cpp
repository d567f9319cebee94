/*
 * Turns revision numbers in the store into one batch of changes: where a revision differs from its
 * mark, the rows behind it are read, the mark advances and the section is set in the batch. The
 * status row goes first, then the map, editor, play and model rows, with StoreReadMarks as their
 * shared memory between calls. A ready map may take several calls; until it is whole, the map
 * sections that follow it wait, and their changes are found by comparing marks afterwards.
 */
#include "main/shell/store/store_changes.h"

#include <limits>

namespace qor_app {

namespace {

// The game load has ended, well or badly; in other states the catalogue rows are left unread.
bool settled(const std::string& state) {
    return state == "ready" || state == "error";
}

// Status row and game catalogue; the status row is read a second time for the
// swatch revision, as the palette has its own mark.
void readStatus(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch) {
    if (const std::optional<CoreStatus> s = reader.status()) {
        // A reference, not a copy: once marks.status is assigned below, old shows the new row, so
        // the comparisons have to come first.
        const CoreStatus& old = marks.status;
        if (s->objectsRevision != old.objectsRevision || (s->revision != old.revision && settled(s->state))) {
            batch.objectsData = reader.objectsData();
        }
        if (s->revision != old.revision) {
            // Advances the mark in unsettled states too; the catalogue then waits for a later
            // revision that is settled.
            marks.status = *s;
            batch.status = *s;
            if (settled(s->state)) {
                StoreChanges::GameData game;
                game.objects = reader.objects();
                game.warnings = reader.warnings();
                game.maps = reader.maps();
                game.roadTypes = reader.roadTypes();
                game.factions = reader.factions();
                game.playerColors = reader.playerColors();
                game.newMapDefaults = reader.newMapDefaults().value_or(NewMapDefaults());
                game.terrainTextures = reader.terrainTextures();
                game.editorTerms = reader.editorTerms();
                batch.game = std::move(game);
                // Forgets the kept model, so the next ready model read finds no parts and fetches
                // geometry again.
                marks.preview = PreviewModel();
            }
        } else if (s->mapListRevision != old.mapListRevision) {
            marks.status = *s;
            batch.status = *s;
            batch.maps = reader.maps();
        } else if (s->objectsRevision != old.objectsRevision) {
            // The objects were read above. With objectsRevision going from 4 to 5 alone, the batch
            // carries objectsData but no status.
            marks.status = *s;
        }
    }
    if (const std::optional<CoreStatus> s = reader.status()) {
        if (s->textureSwatchRevision != marks.textureSwatchRevision) {
            marks.textureSwatchRevision = s->textureSwatchRevision;
            // A catalogue in this batch already holds the palette. In an unsettled state just the
            // mark moves, since the catalogue read of a later settled revision includes the
            // palette.
            if (!batch.game && settled(s->state)) {
                batch.terrainTextures = reader.terrainTextures();
            }
        }
    }
}

// The map row's own part of an opened map.
StoreChanges::OpenedMap openedFrom(const StoreReader::MapHeader& h) {
    // Leaves scene, warnings, players and scripts empty; continueOpenedMap fills them for a ready
    // map.
    StoreChanges::OpenedMap opened;
    opened.state = h.state;
    opened.message = h.message;
    opened.progress = h.progress;
    opened.modelCount = h.modelCount;
    opened.edit = h.edit;
    return opened;
}

// Reads on from where the ready map's read stands, part by part, while the
// read has time; the map is published whole once its last part is read.
void continueOpenedMap(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch) {
    OpenedMapRead& read = *marks.openedMap;
    // Without an outOfTime function there is no limit, and the read runs to its end in one call.
    auto more = [&marks] { return !marks.outOfTime || !marks.outOfTime(); };
    using Step = OpenedMapRead::Step;
    if (read.step == Step::mapRow) {
        read.scene = reader.sceneOfMapRow();
        // The step moves on before the time check, so a call that stops here does not repeat the
        // finished part. At least one part is attempted per call.
        read.step = Step::chunks;
        if (!more()) {
            return;
        }
    }
    if (read.step == Step::chunks) {
        // Resumes behind the last chunk held. With none held yet, the smallest 64-bit value lets
        // the first chunk have any larger id.
        const std::int64_t after = read.scene.terrainIds.empty() ? std::numeric_limits<std::int64_t>::min()
                                                                 : read.scene.terrainIds.back();
        if (!reader.appendTerrainChunks(read.scene, after, more)) {
            // The step stays at chunks, so the next call continues from the chunks gathered so
            // far.
            return;
        }
        read.step = Step::lists;
        if (!more()) {
            return;
        }
    }
    if (read.step == Step::lists) {
        reader.addSceneLists(read.scene);
        read.step = Step::rest;
        if (!more()) {
            return;
        }
    }
    // Uses the header saved when the read began, which matches marks.mapEdit. Edits made meanwhile
    // still differ from that mark, and readEdits adds them to this same batch.
    StoreChanges::OpenedMap opened = openedFrom(read.header);
    opened.scene = std::move(read.scene);
    batch.polygonTriggerTerms = reader.polygonTriggerTerms();
    batch.editorTerms = reader.editorTerms();
    opened.warnings = reader.mapWarnings();
    opened.players = reader.mapPlayers();
    opened.scripts = reader.mapScripts();
    batch.map = std::move(opened);
    // Destroys the object that read refers to, so it has to come last. It also tells readMapRow
    // that the waiting sections may follow.
    marks.openedMap.reset();
}

// A new map row revision is a different map (or a reload): the whole scene
// and the map's models are read anew. Edits only raise the topic revisions.
// A ready map is read in parts (continueOpenedMap); its edits, models and
// the rest follow once it is read whole, from the marks set here.
void readOpenedMap(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch,
                   const StoreReader::MapHeader& h) {
    marks.mapRevision = h.revision;
    // Resetting these three makes the model section differ again and asks for textures and models
    // from the start, not from where the previous map's read ended.
    marks.mapModelRevision = -1;
    marks.lastMapTexture = 0;
    marks.lastMapModel = 0;
    marks.mapEdit = h.edit;
    marks.mapProgress = h.progress;
    marks.mapProgressMessage = h.message;
    // Drops a half-read scene of an earlier revision, so that its parts cannot mix with the new
    // map's.
    marks.openedMap.reset();
    if (h.state == "ready") {
        marks.openedMap = OpenedMapRead{h, OpenedMapRead::Step::mapRow, MapScene()};
        continueOpenedMap(reader, marks, batch);
        return;
    }
    // A map that is not ready goes out at once with an empty scene. Its scene is read when a new
    // revision arrives in the ready state.
    batch.map = openedFrom(h);
}

void readEdits(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch,
               const StoreReader::MapHeader& h) {
    if (h.edit == marks.mapEdit) {
        return;
    }
    // Has to be a copy: marks.mapEdit is overwritten below, before the object revisions are
    // compared.
    const MapEditState old = marks.mapEdit;
    const bool ready = h.state == "ready";
    if (ready && h.edit.terrainRevision != old.terrainRevision) {
        // Passes the revision last seen, so several edits between two reads arrive together: with
        // the mark at 4 and the row at 6, one call covers both steps.
        StoreReader::TerrainChanges changes = reader.terrainChanges(old.terrainRevision);
        batch.terrain = StoreChanges::Terrain{std::move(changes.heights), std::move(changes.chunks),
                                              h.edit.terrainRevision};
    }
    if (ready && h.edit.atlasRevision != old.atlasRevision) {
        batch.terrainAtlas = StoreChanges::TerrainAtlas{reader.terrainAtlas(), h.edit.atlasRevision};
    }
    if (ready && h.edit.polygonRevision != old.polygonRevision) {
        batch.polygonTriggers = StoreChanges::PolygonTriggers{reader.mapPolygonTriggers(), reader.mapWater(),
                                                              h.edit.polygonRevision};
    }
    // Advances in any state; rows are read for a ready map alone.
    marks.mapEdit = h.edit;
    batch.mapEdit = h.edit;
    if (ready && h.edit.objectRevision != old.objectRevision) {
        batch.mapObjects =
            StoreChanges::MapObjects{reader.mapObjects(), reader.mapLinks(), h.edit.objectRevision};
    }
}

void readMapRow(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch) {
    const std::optional<StoreReader::MapHeader> header = reader.mapHeader();
    if (!header) {
        // Without a map row the empty path is all the batch says of the map, and the map marks
        // keep their values.
        batch.mapPath.clear();
        return;
    }
    const StoreReader::MapHeader& h = *header;
    const bool ready = h.state == "ready";
    batch.mapPath = h.path;
    // A new revision is tested before an unfinished read, so a map replaced midway starts over
    // instead of being carried on.
    if (h.revision != marks.mapRevision) {
        readOpenedMap(reader, marks, batch, h);
    } else if (marks.openedMap) {
        continueOpenedMap(reader, marks, batch);
    } else if ((h.state == "loading" || ready) &&
               (h.progress != marks.mapProgress || h.message != marks.mapProgressMessage)) {
        // An open map's counts line follows its edits without a new revision.
        marks.mapProgress = h.progress;
        marks.mapProgressMessage = h.message;
        batch.mapProgress = StoreChanges::MapProgress{h.progress, h.message};
    }
    // Checked again because either call above may have finished the read. If so, the sections
    // below join the batch that brings the map; if not, their marks stay put and nothing is
    // missed.
    if (marks.openedMap) {
        return;
    }
    // Does nothing right after a map opened in this call, as readOpenedMap has just set the mark
    // to the same edit state.
    readEdits(reader, marks, batch, h);

    const std::int64_t properties = reader.propertiesRevision();
    if (properties != marks.propertiesRevision) {
        marks.propertiesRevision = properties;
        // Outside the ready state a changed revision sends empty properties, which replace the
        // earlier ones. Triggers below work the same way.
        batch.mapProperties = ready ? reader.mapProperties() : MapPropertiesData();
    }
    const std::int64_t usage = reader.textureUsageRevision();
    if (usage != marks.textureUsageRevision) {
        marks.textureUsageRevision = usage;
        batch.textureUsage = reader.textureUsage();
    }
    const TriggerMarks triggerMarks = reader.triggerMarks();
    if (triggerMarks != marks.triggerMarks) {
        marks.triggerMarks = triggerMarks;
        batch.triggers = ready ? reader.mapTriggers() : MapTriggers();
    }
    if (ready && h.modelRevision != marks.mapModelRevision) {
        marks.mapModelRevision = h.modelRevision;
        StoreReader::MapModelTextures textures = reader.mapModelTextures(marks.lastMapTexture);
        marks.lastMapTexture = textures.last;
        std::vector<MapModelData> models = reader.mapModels(marks.lastMapModel);
        // Keeps the mark when no model is new, and guards back(), which needs a non-empty list.
        // Models come in id order, so after ids 1 to 3 the next read starts from 3.
        if (!models.empty()) {
            marks.lastMapModel = models.back().id;
        }
        batch.mapModels = StoreChanges::MapModels{h.modelCount, h.modelsLoaded, std::move(textures.textures),
                                                  std::move(models)};
    }
}

void readEditor(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch) {
    std::optional<StoreReader::MapEditorRow> row = reader.mapEditor();
    // The gesture, save conflict and polygon tool state travel with this revision; a change to
    // them is picked up when it moves.
    if (!row || row->state.revision == marks.editorRevision) {
        return;
    }
    marks.editorRevision = row->state.revision;
    StoreChanges::Editor editor;
    // Left absent when unchanged, which spares reading the selection rows for editor changes of
    // other kinds.
    if (row->state.selectionRevision != marks.selectionRevision) {
        marks.selectionRevision = row->state.selectionRevision;
        editor.selection = reader.mapSelection();
    }
    editor.state = std::move(row->state);
    editor.gesture = std::move(row->gesture);
    editor.saveConflict = reader.saveConflict();
    editor.polygons = reader.polygonTriggerEditor();
    batch.editor = std::move(editor);
}

void readPlay(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch) {
    std::optional<PlayState> play = reader.play();
    if (play && play->revision != marks.playRevision) {
        marks.playRevision = play->revision;
        batch.play = std::move(play);
    }
}

void readModel(const StoreReader& reader, StoreReadMarks& marks, StoreChanges& batch) {
    const std::optional<StoreReader::ModelHeader> mh = reader.modelHeader();
    if (!mh || mh->revision == marks.modelRevision) {
        return;
    }
    marks.modelRevision = mh->revision;
    // In states other than ready, error and idle, preview and animations stay absent, so the model
    // shown before remains.
    StoreChanges::Model model{mh->name, mh->state, mh->message, std::nullopt, std::nullopt};
    if (mh->state == "ready") {
        // Geometry is costly and is fetched on request or when no parts are kept. The request
        // survives until a ready read, so a loading state in between does not use it up.
        const bool withGeometry = marks.geometryRequested || marks.preview.parts.empty();
        marks.geometryRequested = false;
        // The kept model supplies parts and textures when geometry is skipped; pose, visibility
        // and bounds are read anew.
        marks.preview = reader.previewModel(withGeometry, marks.preview);
        model.preview = marks.preview;
        if (withGeometry) {
            model.animations = reader.animationNames();
        }
    } else if (mh->state == "error" || mh->state == "idle") {
        // Emptying the kept model also makes the next ready read fetch geometry.
        marks.preview = PreviewModel();
        model.preview = marks.preview;
        model.animations = std::vector<std::string>();
    }
    batch.model = std::move(model);
}

}  // namespace

// A new optional section has to be added here, or a batch holding it alone would count as empty.
// linesSent is left out like mapPath.
bool StoreChanges::isEmpty() const {
    return !status && !game && !objectsData && !maps && !map && !mapProgress && !mapEdit && !mapObjects &&
           !polygonTriggers && !terrain && !terrainAtlas && !terrainTextures && !textureUsage &&
           !polygonTriggerTerms && !mapModels && !editor && !play && !triggers && !mapProperties &&
           !editorTerms && !model && !storeFailure && !unstoredOpenFailure && !keptMap && !keptMapPath &&
           !coreEdit && !coreNote && !workFailure;
}

StoreChanges readStoreChanges(const StoreReader& reader, StoreReadMarks& marks) {
    StoreChanges batch;
    // Runs before readModel, because a reloaded catalogue clears the kept preview that readModel
    // tests.
    readStatus(reader, marks, batch);
    readMapRow(reader, marks, batch);
    readEditor(reader, marks, batch);
    readPlay(reader, marks, batch);
    readModel(reader, marks, batch);
    return batch;
}

}  // namespace qor_app
