#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/document/document_error.h"
#include "core/document/open_step.h"
#include "core/document/terrain_change.h"
#include "core/layer/layer_files.h"
#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_writer.h"

namespace qor_editor {

// The one open map in memory: objects under stable ids, the live links,
// polygon triggers, WorldInfo, SidesList bytes and terrain, and the undo and
// redo history. Every change goes through the operations below; each is one
// undo step, or part of the step a caller holds open with begin/commit.
class MapDocument {
public:
    struct Object {
        int64_t id = 0;  // 0 for a placeholder
        MapObject object;
        // The complete "Object" chunk the writer is to write, header included.
        std::string encoded;
        bool deleted = false;
    };

    struct Change {
        std::size_t index = 0;
        Object before;
        Object after;
    };

    struct LayerChange {
        LayerFiles before;
        LayerFiles after;
        std::string label;
    };

    struct Edit {
        std::vector<Change> changes;
        bool linksTouched = false;
        std::vector<WaypointLink> linksBefore;
        std::vector<WaypointLink> linksAfter;
        bool polygonsTouched = false;
        std::vector<MapPolygon> polygonsBefore;
        std::vector<MapPolygon> polygonsAfter;
        int32_t polygonId = 0;
        bool worldInfoTouched = false;
        std::vector<DictValue> worldInfoBefore;
        std::vector<DictValue> worldInfoAfter;
        std::optional<LayerChange> layer;
        std::optional<TerrainChange> terrain;
        bool sidesListTouched = false;
        std::string sidesListBefore;
        std::string sidesListAfter;

        Edit() = default;
        Edit(Edit&&) = default;
        Edit& operator=(Edit&&) = default;
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
    };

    explicit MapDocument(MapFile map);
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;
    ~MapDocument() = default;

    // --- lookups -----------------------------------------------------------
    const Object* find(int64_t id) const;
    Object* findShown(int64_t id);
    std::size_t indexOf(int64_t id) const;
    int32_t waypointId(int64_t id) const;
    int64_t waypointObject(int32_t waypoint) const;
    // waypointObject of every waypoint id in use, in one pass over the
    // objects, for callers that look up many.
    std::unordered_map<int32_t, int64_t> waypointObjects() const;
    int64_t roadPartner(int64_t id) const;

    // --- name table --------------------------------------------------------
    // Throws DocumentError when the name cannot be stored or no id is left.
    uint32_t nameId(std::string_view name);
    uint32_t knownNameId(std::string_view name) const;
    const std::vector<std::string>& addedNames() const { return names.addedNames(); }

    // --- steps -------------------------------------------------------------
    void begin();
    void commit();
    Object& touch(std::size_t index);
    void touchLinks();
    void touchPolygons(int32_t polygonId);
    void touchWorldInfo();
    void record(Edit step);
    bool undo();
    bool redo();
    void apply(Edit& step, bool redoing);
    void pointAtLayer(Edit& step, bool after);
    void markSaved();
    // A save takes its content at one undo depth and counts as saved only
    // once its file is written: the depth is noted first, marked later (not
    // reachable then if a step was recorded below it meanwhile).
    void noteSavePoint();
    void markNotedSaved();
    // A map made in memory has no state on disk until its save marks one.
    void markNeverSaved() { savedReachable = false; }
    // The document holds the state it was last saved in.
    bool atSavedState() const { return savedReachable && undoSteps.size() == savedDepth; }
    bool terrainEdited() const;
    bool texturesEdited() const;

    // --- taking back -------------------------------------------------------
    // A run of edits the store could not record is taken back whole, so the
    // map in memory stays the map the store shows. From beginTakeBack the
    // steps recorded, undone and redone are noted, and what the run changes
    // of a step open before it (a stroke pressed earlier, which the store
    // shows as far as it took it) is copied as the run found it. takeBack
    // reverses the steps, newest first, with the redo steps a new step
    // cleared, abandons a step begun since (a stroke pressed in the run), and
    // puts the step open before the run back as the run found it: there it
    // ends as one undo step when endOpenStep is set or the run had closed it,
    // else it stays open.
    void beginTakeBack();
    void keepTakenRun() {
        takeBackLog_.reset();
        runStartChanged_.clear();
        takenTerrain_.clear();
        runStart_.reset();
    }
    OpenStepTakenBack takeBack(bool endOpenStep);

    // --- terrain -----------------------------------------------------------
    void changeTerrain(const TerrainRectangle& rectangle, const std::function<void(MapTerrain&)>& change);
    void markTerrain(const TerrainRectangle& rectangle);
    std::optional<TerrainRectangle> takeChangedTerrain();
    // The changed cells as the rectangles each change covered (the box of
    // takeChangedTerrain holds them all, often with far more between them);
    // taking either clears both.
    std::vector<TerrainRectangle> takeChangedTerrainAreas();
    void changeTerrainTables(const std::function<void(MapTerrain&)>& change);
    void revertOpenTerrain();

    // --- objects -----------------------------------------------------------
    std::string uniqueId(const std::string& prefix);
    int64_t add(MapObject object);
    int64_t place(const std::string& templateName, float x, float y, float angle, const std::string& owner,
                  int32_t flags, float z, const std::vector<DictValue>* properties);
    int64_t placeWaypoint(float x, float y);
    int64_t placeNamedWaypoint(float x, float y, std::string_view name);
    int64_t startWaypoint(int32_t n) const;
    int32_t startPositions() const;
    int64_t placeRoad(const std::string& templateName, bool bridge, float x1, float y1, float x2, float y2,
                      int32_t extraFlags);
    void setTransform(Object& record, float x, float y, float angle);
    bool move(int64_t id, float x, float y);
    bool rotate(int64_t id, float angle);
    bool setHeight(int64_t id, float z);
    bool setProperty(int64_t id, const DictValue& value);
    bool removeProperty(int64_t id, const std::string& name);
    bool remove(int64_t id);
    bool toggleLink(int64_t fromId, int64_t toId);

    // --- polygons, WorldInfo, SidesList, layer ------------------------------
    const MapPolygon* findPolygon(int32_t id) const;
    std::size_t polygonIndex(int32_t id) const;
    int32_t addPolygon(MapPolygon polygon);
    bool setPolygon(int32_t id, MapPolygon polygon);
    bool removePolygon(int32_t id);
    bool polygonAdded(int32_t id) const;
    bool polygonChanged(const MapPolygon& polygon) const;
    uint16_t polygonsWriteVersion() const;
    bool hasWorldInfoChunk() const;
    bool setWorldInfo(const DictValue& value);
    bool removeWorldInfo(std::string_view name);
    uint32_t sidesListNameId(const std::string& name);
    void readSidesList(const std::string& body);
    void changeSidesList(std::string body);
    void recordLayer(LayerFiles before, LayerFiles after, const std::string& label);

    // --- writing -----------------------------------------------------------
    std::string save() const;
    std::string save(const MapTerrain& terrain) const;
    std::string encodeObject(const MapObject& object);
    std::string encodePolygons() const;
    std::string encodeDict(const std::vector<DictValue>& dict) const;
    std::string encodeWorldInfo() const;
    std::string encodeSidesListDict(const std::vector<DictValue>& dict);

    MapFile file;
    std::vector<Object> objects;
    std::vector<WaypointLink> links;
    std::vector<MapPolygon> openedPolygons;
    std::vector<DictValue> openedWorldInfo;
    // The file's names plus those added since opening (with their order).
    MapNameTable names;
    // Kept wider than the ids they hand out, so a file holding the largest
    // id leaves "no id left" instead of wrapping onto an id in use.
    int64_t nextPolygonId = 1;
    int64_t nextObjectId = 1;
    int64_t nextUniqueId = 0;
    int64_t nextWaypointId = 1;
    std::vector<Edit> undoSteps;
    std::vector<Edit> redoSteps;
    int32_t depth = 0;
    Edit pending;
    std::size_t savedDepth = 0;
    bool savedReachable = true;
    std::size_t notedSaveDepth = 0;
    bool notedSaveReachable = true;
    std::vector<int64_t> changedObjects;
    // What the map row says of the last edit; a write the store rolls back
    // puts back the one it had. Its serial counts the words set, so a write
    // shown late can tell one set after it.
    struct EditMessage {
        std::string text;
        uint64_t serial = 0;
        void set(std::string word) {
            text = std::move(word);
            ++serial;
        }
    };
    EditMessage editMessage;
    bool linksChanged = false;
    bool polygonsChanged = false;
    int32_t changedPolygon = 0;
    // The object the last step, undo or redo changed last, and the polygon it
    // changed while that polygon is still there; 0 for none.
    int64_t lastChangedObject() const { return changedObjects.empty() ? 0 : changedObjects.back(); }
    // The objects on the map: a non-zero id and not deleted.
    int64_t liveObjectCount() const {
        int64_t count = 0;
        for (const Object& record : objects) {
            count += record.id != 0 && !record.deleted ? 1 : 0;
        }
        return count;
    }
    int32_t lastChangedPolygon() const {
        return changedPolygon != 0 && findPolygon(changedPolygon) != nullptr ? changedPolygon : 0;
    }
    bool worldInfoChanged = false;
    std::string sidesList;
    std::string openedSidesList;
    uint16_t sidesListVersion = 0;
    std::set<std::string> sidesListNames;
    bool sidesListChanged = false;
    bool terrainChanged = false;
    std::optional<TerrainRectangle> changedTerrain;
    std::vector<TerrainRectangle> changedTerrainAreas;
    uint64_t revision = 0;
    const LayerFiles* layerFiles = nullptr;
    std::string layerLabel;

private:
    // Runs body inside a step of its own; the step is closed on every way out.
    template <class Body>
    auto inStep(Body&& body) -> decltype(body());
    void addChangedTerrain(const TerrainRectangle& rectangle);
    // Moves the newest step of `from` onto `to` and applies it: an undo, a
    // redo, or the taking back of either.
    Edit& stepAcross(std::vector<Edit>& from, std::vector<Edit>& to, bool redoing);
    void commitTerrain(Edit& step);
    void applyTerrain(TerrainChange& change, bool redoing);
    void syncFileNames();
    std::size_t mirroredNames_ = 0;
    // What the open step has already copied, so touching or painting the same
    // thing again costs no search through the step.
    std::unordered_set<std::size_t> pendingObjects_;
    std::unordered_set<int64_t> pendingBlocks_;
    struct TakenStep {
        enum class Kind { recorded, undone, redone } kind;
        std::vector<Edit> clearedRedo;  // recorded: the redo steps it cleared
        bool savedReachable = true;
        bool notedSaveReachable = true;
    };
    std::optional<std::vector<TakenStep>> takeBackLog_;
    std::vector<int64_t> runStartChanged_;  // changedObjects when the run began
    // The ids the run would have given next: a run taken back gives none.
    int64_t runStartNextObjectId_ = 1;
    int64_t runStartNextPolygonId_ = 1;
    int64_t runStartNextUniqueId_ = 0;
    int64_t runStartNextWaypointId_ = 1;
    // The records and names the run added stand past these.
    std::size_t runStartObjectCount_ = 0;
    std::size_t runStartNameCount_ = 0;
    // The changed cells the run handed to the terrain view, whose writes
    // the store rolled back.
    std::vector<TerrainRectangle> takenTerrain_;
    // What the run changed of the step open when it began, each part copied
    // as the run found it, before the run's first change of it; nothing is
    // copied once that step has closed.
    struct RunStart {
        bool closed = false;
        std::optional<std::size_t> closingEntry;  // in the log, when closing recorded it
        std::vector<std::pair<std::size_t, Object>> objects;
        std::unordered_set<std::size_t> objectIndexes;
        std::vector<TerrainBlock> blocks;
        std::unordered_set<int64_t> blockKeys;
        std::optional<TerrainTables> tables;
        std::optional<std::vector<WaypointLink>> links;
        std::optional<std::vector<MapPolygon>> polygons;
        std::optional<std::vector<DictValue>> worldInfo;
        std::optional<std::string> sidesList;
        std::optional<std::optional<LayerChange>> layer;
    };
    std::optional<RunStart> runStart_;
    // The run-start copies to take while the step open at the run's start is.
    RunStart* runStartCopies() { return runStart_ && !runStart_->closed ? &*runStart_ : nullptr; }
    void keepRunStartBlock(int32_t x, int32_t y);
    void keepRunStartTables();
    void abandonOpenStep();
    void reverse(TakenStep& taken);
    void reopenNewestStep(TakenStep& taken);
    void restoreRunStart(RunStart start);
    void dropWhatTheRunAdded();
    void dropTablesOfNoCell();
};

}  // namespace qor_editor

namespace qor_editor {

template <class Body>
auto MapDocument::inStep(Body&& body) -> decltype(body()) {
    begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            commit();
        } else {
            auto result = body();
            commit();
            return result;
        }
    } catch (...) {
        // Whatever changed before the failure stays recorded, so depth and
        // history stay balanced.
        commit();
        throw;
    }
}

}  // namespace qor_editor
