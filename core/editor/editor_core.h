#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/agent_service.h"
#include "core/agent/editor_control.h"
#include "core/document/map_editor.h"
#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_files.h"
#include "core/gamedata/game_tables.h"
#include "core/gamedata/object_info.h"
#include "core/model/model_loader.h"
#include "core/editor/commands/command.h"
#include "core/editor/job_queue.h"
#include "core/editor/steady_clock.h"
#include "core/store/rows.h"
#include "core/store/storage.h"
#include "core/store/store_state.h"

namespace qor_editor {

// The editor core: the one object per process that owns the store, the game
// data, the open map and the job queue. Everything runs on the thread that
// calls it; it has no threads or locks of its own. Commands never run a job:
// jobs run in update(), one working job per update.
class EditorCore : public agent::EditorControl {
public:
    using ContinueOpenMap = jobs::ContinueOpenMap;
    using LoadMapModels = jobs::LoadMapModels;
    using EditMap = jobs::EditMap;
    using ReadTextureSwatches = jobs::ReadTextureSwatches;
    using SaveMapTo = jobs::SaveMapTo;
    using ListMaps = jobs::ListMaps;

    explicit EditorCore(std::string path, const SteadyClock& clock = SteadyClock::system());
    ~EditorCore() override;
    EditorCore(const EditorCore&) = delete;
    EditorCore& operator=(const EditorCore&) = delete;

    // One command line; the reply is empty when taken, else "error:" and a code.
    std::string send(std::string_view line);
    std::string refuse(std::string code, std::string message);
    void update();
    void runJobs();
    bool hasMap() const;
    void queueBeforeModelLoading(Job job) { jobs.queueBeforeModelLoading(std::move(job)); }

    const std::string& path() const { return storePath; }
    uint16_t agentPort() const { return agent ? agent->port() : 0; }
    const PlayRow& playRow() const { return play; }

    // agent::EditorControl
    std::string runCommand(std::string_view line) override;
    bool settled(agent::Until until) const override;
    std::size_t pendingJobCount() const override { return jobs.size(); }
    std::string triggerSetText() const override { return {}; }
    std::vector<std::string> mapCameoNames() override { return {}; }
    std::optional<agent::MapCameo> mapCameo(std::string_view image, std::string& error) override;

    void setStatus(std::string_view state, std::string_view message, std::string_view gameDir,
                   int64_t objectCount) {
        storeState.setStatus(state, message, gameDir, objectCount);
    }
    void setModelState(std::string_view name, std::string_view state, std::string_view message) {
        storeState.setModelState(name, state, message);
    }
    void setMapState(std::string_view path, std::string_view state, std::string_view message) {
        storeState.setMapState(path, state, message);
    }
    // The game object of that name, ASCII case ignored; the first of a name wins.
    const ObjectInfo* findGameObject(std::string_view name) const;
    ObjectRow objectRow(const ObjectInfo& info, std::string_view layer, std::string_view displayText) const;
    void listMaps();
    void relistMaps();
    void loadScriptNames(const std::vector<Faction>& factions);
    void clearMap();
    // Game data counts as open exactly while the core holds a model loader.
    bool gameOpen() const { return modelLoader != nullptr; }

    // Writes the map editor's state when it changed since the last write.
    void publishEditor();
    void publishPolygonDraft();
    MapEditor::RoadKind roadKind(const std::string& name) const;
    const MapEditor& mapEditor() const { return editor; }

    std::string defaultGameApp() const;
    void writePlay();
    std::string setPlaySetting(const PlaySetting& setting);
    std::string checkNames(const MapEdit& edit);
    void runEditMap(const MapEdit& edit);

private:
    std::string accept(commands::OpenGame&& command);
    std::string accept(commands::OpenModel&& command);
    std::string accept(commands::PlayAnimation&& command);
    std::string accept(commands::OpenMap&& command);
    std::string accept(commands::SetUserMaps&& command);
    std::string accept(commands::SaveMap&& command);
    std::string accept(commands::SaveMapAs&& command);
    std::string accept(commands::PlayMap&& command);
    std::string accept(PlaySetting&& setting);
    std::string accept(commands::ReadPlayLog&& command);
    std::string accept(AgentCommand&& command);
    std::string accept(MapEdit&& edit);

    void startUp();
    void writePolygonTerms();
    void writeEditorTerms();
    void runJob(Job& job);
    void reportFailedJob(const Job& job, const std::string& what);
    void runOpenGame(const commands::OpenGame& job);
    void runOpenModel(const commands::OpenModel& job);
    void runPlayAnimation(const std::string& name);
    void publishCatalogue(const commands::OpenGame& job, const struct GameDataScan& scan);
    std::vector<std::string> readAllCopies(std::string_view key) const;

    std::string storePath;
    const SteadyClock& clock;
    Storage store;
    StoreState storeState;
    JobQueue jobs;
    int64_t sliceMilliseconds = 40;
    std::string userMaps;
    PlayRow play;
    // NoCaseLess: names that differ only in ASCII case are one key.
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::map<std::string, std::string> conditionNames;
    std::map<std::string, std::string> actionNames;
    std::map<std::string, std::string> factionSides;
    GameCatalog catalog;
    GameFiles gameFiles;
    std::unique_ptr<qor_model::ModelLoader> modelLoader;
    qor_model::LoadedModel previewModel;
    std::vector<ObjectInfo> objects;
    std::map<std::string_view, std::size_t, NoCaseLess> objectIndex;
    std::vector<RoadType> roadTypes;
    MapEditor editor;
    // What publishEditor last wrote; none before the first write, so the
    // first call always writes.
    std::optional<MapEditor::State> publishedState;
    int64_t publishedSelection = -1;
    std::vector<PolygonPoint> publishedDraft;
    std::vector<std::filesystem::path> gameFolders;
    std::vector<std::string> factionNames;
    std::vector<Faction> factions;
    std::vector<std::string> playerColorNames;
    int64_t mapListSerial = 0;
    bool inAgentCommand = false;
    // Last, so it stops before anything it reads goes.
    std::unique_ptr<agent::AgentService> agent;
};

std::string homeFolder();
bool isBaseGameUserMaps(std::string_view path);
std::string defaultGameApp(std::string_view home, bool baseGame);

}  // namespace qor_editor
