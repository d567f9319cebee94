#include "core/editor/editor_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/editor/commands/command_parser.h"
#include "core/editor/editor_term_help.h"
#include "core/editor/freed_memory.h"
#include "core/editor/game_app.h"
#include "core/editor/game_process.h"
#include "core/editor/job_refused.h"
#include "core/editor/publish/map_cameo_source.h"
#include "core/store/sql/buffered_log_vfs.h"
#include "core/terrain/height_help.h"
#include "core/terrain/new_map_help.h"
#include "core/terrain/passability_help.h"
#include "core/terrain/polygon_trigger_help.h"
#include "core/terrain/texture_help.h"
#include "core/triggers/trigger_publisher.h"

namespace qor_editor {

namespace {

PlayRow defaultPlayRow() {
    PlayRow row;
    row.id = 1;
    row.faction = "FactionAmerica";
    row.color = "Random";
    row.ai_count = 1;
    row.ai_difficulty = "medium";
    row.start_position = 1;
    row.state = "idle";
    return row;
}

// The core's calls come from one thread at a time (the C interface's rule).
sql::ConnectionSettings coreStoreSettings() {
    sql::ConnectionSettings settings;
    settings.oneThreadAtATime = true;
    // A big map's meshes reach the store's log in a few large writes.
    settings.vfs = sql::bufferedLogVfs();
    return settings;
}

// Runs its function as the scope it lives in ends, by return or by throw.
template <class F>
struct AtExit {
    F f;
    ~AtExit() { f(); }
};
template <class F>
AtExit(F) -> AtExit<F>;

}  // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home ? std::string(home) : std::string();
}

bool isBaseGameUserMaps(std::string_view path) {
    // Lexical: a trailing "/" is an empty last element.
    std::string text(path);
    std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    std::string parent = text.substr(0, slash);
    std::size_t parentSlash = parent.rfind('/');
    std::string last = parentSlash == std::string::npos ? parent : parent.substr(parentSlash + 1);
    return last == "Generals" || last == "Command and Conquer Generals Data";
}

std::string defaultGameApp(std::string_view home, bool baseGame) {
    if (home.empty()) {
        return {};
    }
    if (baseGame) {
        return (std::filesystem::path(std::string(home)) / "Varnix" / "Apps" / "Varnix.app").string();
    }
    // No built-in Zero Hour app on this platform (there is no /Applications):
    // the user chooses the program, and until then a play says so.
    return {};
}

EditorCore::EditorCore(std::string path, const SteadyClock& clockSource)
    : storePath(std::move(path)),
      storeLock(storePath),
      clock(clockSource),
      store(makeStorage(storePath, coreStoreSettings())),
      storeState(store),
      play(defaultPlayRow()),
      editor(MapEditor::Game{[this](const std::string& name) { return roadKind(name); },
                             [this](bool bridge) {
                                 for (const RoadType& type : roadTypes) {
                                     if (type.bridge == bridge) {
                                         return type.name;
                                     }
                                 }
                                 return std::string();
                             },
                             [this] { return clock.milliseconds(); }}) {
    keepFreedMemoryReturnable();
    openStore(store);
    store.transaction([&] {
        writePolygonTerms();
        writeEditorTerms();
        return true;
    });
    storeState.seedRevisionCounter();
    setStatus("idle", "", "", 0);
    setModelState("", "idle", "");
    startUp();
}

EditorCore::~EditorCore() = default;

void EditorCore::startUp() {
    store.transaction([&] {
        TriggerPublisher publisher(store, qsl::builtInFunctionTable());
        publisher.publishFunctions();
        publisher.clear();
        store.removeAll<MapTriggerApplyRow>();
        return true;
    });
    store.transaction([&] {
        store.removeAll<MapListRow>();
        store.removeAll<RoadTypeRow>();
        // Above the stored editor row's revision before clearing the map,
        // whose editor publish is the first write of that row.
        if (auto editorRow = store.get<MapEditorRow>(1)) {
            storeState.raiseRevisionCounter(editorRow->revision);
        }
        clearMap();
        setMapState("", "idle", "");
        publishEditor();
        store.removeAll<FactionRow>();
        store.removeAll<PlayerColorRow>();
        if (auto stored = store.get<PlayRow>(1)) {
            play = *stored;
            // A program that went away, or was never one, is not started
            // on the word of an old store file.
            if (!play.app.empty() && programForApp(play.app).empty()) {
                play.app.clear();
            }
        }
        play.state = "idle";
        play.message.clear();
        play.pid = 0;
        writePlay();
        return true;
    });
}

void EditorCore::writePolygonTerms() {
    store.removeAll<PolygonTriggerTermRow>();
    for (const PolygonTriggerTerm& term : PolygonTriggerHelp::terms()) {
        store.insert(PolygonTriggerTermRow{0, term.term, term.title, term.help});
    }
}

void EditorCore::writeEditorTerms() {
    store.removeAll<EditorTermRow>();
    // The app reads them by id, so the order of the lists is the order shown.
    for (const auto& terms : {EditorTermHelp::terms(), NewMapHelp::terms(), HeightHelp::terms(),
                              TextureHelp::terms(), PassabilityHelp::terms()}) {
        for (const EditorTermRow& row : terms) {
            store.insert(row);
        }
    }
}

std::string EditorCore::defaultGameApp() const {
    bool baseGame = !userMaps.empty() && isBaseGameUserMaps(userMaps);
    return qor_editor::defaultGameApp(homeFolder(), baseGame);
}

void EditorCore::writePlay() {
    play.id = 1;
    play.app_resolved = play.app.empty() ? defaultGameApp() : play.app;
    play.revision = storeState.takeRevision();
    store.replace(play);
}

std::string EditorCore::send(std::string_view line) {
    refusalNote_.clear();
    // The line's work, the jobs it queues included, is its own: what it
    // comes to is told apart from every other line's.
    keepLineNote();
    LineTag outer = jobs.line();
    lastLine_ = std::make_shared<agent::LineWork>();
    jobs.setLine(lastLine_);
    ++lineSerial_;
    sending_ = true;
    AtExit restore{[&] {
        keepLineNote();
        sending_ = false;
        jobs.setLine(std::move(outer));
    }};
    const uint64_t commitsBefore = store.writeCommits();
    try {
        std::string reply = acceptLine(line);
        // Every write commits in a transaction (a row a command writes alone
        // in one of its own): a count that moved is a write the store took.
        forgetStoreRefusalOnceWritten();
        lineTakenSince(commitsBefore);
        return reply;
    } catch (const StoreError& failure) {
        // A full disk or a store taken away: the command changed nothing the
        // store shows, and the reply says it was the store, not the command.
        noteStoreFailure(failure);
        sayStoreRefusal();
        return "error:store_write";
    }
}

std::string EditorCore::storeFailure() const {
    return storeRefusal_ && storeRefusal_->line == lineSerial_ ? storeRefusal_->reason : std::string();
}

void EditorCore::noteStoreFailure(const StoreError& failure) {
    noteStoreRefusal(failure);
    std::fprintf(stderr, "QOR Editor: %s\n", storeRefusal_->reason.c_str());
    // What the publishers remember was rolled back with the store.
    forgetPublishedEditor();
}

void EditorCore::forgetPublishedEditor() {
    publishedState.reset();
    publishedSelection = -1;
    publishedDraft.reset();
}

void EditorCore::keepLineNote() {
    const MapEditor::State& state = editor.state();
    if (state.noteSerial != lineNoteSerial_ && jobs.line()) {
        agent::LineWork& work = *jobs.line();
        work.noted = true;
        work.note = state.note;
        work.noteKind = state.noteKind;
        work.noteSaysDiscarded = state.noteWord == MapEditor::NoteWord::editsDiscarded;
    }
    lineNoteSerial_ = state.noteSerial;
}

std::string EditorCore::acceptLine(std::string_view line) {
    commands::ParseResult parsed = commands::parse(line);
    if (auto* error = std::get_if<commands::Error>(&parsed)) {
        // A trigger text that does not parse is answered on the apply row
        // too, where the trigger screen waits for it.
        constexpr std::string_view setText = "triggers.set_text\t";
        if (error->span && line.substr(0, setText.size()) == setText) {
            // The row names the trigger as the screen knows it: unescaped.
            const auto decoded = commands::CommandArgumentCodec::decode(line.substr(setText.size()));
            const auto* arguments = std::get_if<commands::CommandArguments>(&decoded);
            const std::string name(arguments != nullptr ? (*arguments)[0] : std::string_view());
            store.transaction([&] {
                writeTriggerApply(name, false, *error->span, error->applyMessage);
                return true;
            });
        }
        if (!error->message.empty()) {
            return refuse(error->code, error->message);
        }
        return error->code;
    }
    return std::visit([&](auto&& alternative) { return accept(std::move(alternative)); },
                      std::get<Command>(std::move(parsed)));
}

std::string EditorCore::refuse(std::string code, std::string message) {
    refusalNote_ = message;
    editor.setNote(message, "error");
    try {
        store.transaction([&] {
            publishEditor();
            return true;
        });
    } catch (const StoreError& failure) {
        // The refusal still stands; only its note could not be shown.
        noteStoreFailure(failure);
    }
    return code;
}

MapEditor::RoadKind EditorCore::roadKind(const std::string& name) const {
    for (const RoadType& type : roadTypes) {
        if (type.name == name) {
            return type.bridge ? MapEditor::RoadKind::bridge : MapEditor::RoadKind::road;
        }
    }
    return MapEditor::RoadKind::none;
}

bool EditorCore::hasMap() const {
    return document_ != nullptr || jobs.holds<commands::OpenMap, NewMap>();
}

std::string EditorCore::accept(commands::OpenGame&& command) {
    setStatus("loading", "Reading game data", command.gameFolder, 0);
    if (failedOpen_) {
        failedOpen_->gameFolder.reset();  // this open owns the status row now
    }
    forgetMapParse();  // an open waiting for its parse is dropped by this one
    jobs.append(std::move(command));
    return {};
}

std::string EditorCore::accept(commands::OpenModel&& command) {
    if (!gameOpen()) {
        return "error:no_game";
    }
    setModelState(command.model, "loading", "");
    jobs.append(std::move(command));
    return {};
}

std::string EditorCore::accept(commands::PlayAnimation&& command) {
    if (!gameOpen()) {
        return "error:no_game";
    }
    jobs.append(std::move(command));
    return {};
}

std::string EditorCore::accept(commands::OpenMap&& command) {
    if (!gameOpen()) {
        return "error:no_game";
    }
    std::optional<MapRow> held = heldMapRowNow();
    setMapState(command.path, "loading", "Reading the map");
    rememberHeldMapRow(std::move(held));
    // The new open owns the map row now; it clears the rows a failed one left.
    failedOpen_.reset();
    forgetMapParse();  // an open waiting for its parse is dropped by this one
    jobs.append(std::move(command));
    return {};
}

std::string EditorCore::accept(commands::SetUserMaps&& command) {
    userMaps = std::move(command.folder);
    store.joinTransaction([&] { writePlay(); });
    if (gameOpen()) {
        jobs.append(ListMaps{});
    }
    return {};
}

std::string EditorCore::accept(PlaySetting&& setting) {
    return setPlaySetting(setting);
}

std::string EditorCore::setPlaySetting(const PlaySetting& setting) {
    // "Random" is always taken; with no game data read, every name is.
    auto known = [](const std::vector<std::string>& names, const std::string& value) {
        if (value == "Random" || names.empty()) {
            return true;
        }
        for (const std::string& name : names) {
            if (name == value) {
                return true;
            }
        }
        return false;
    };
    std::string refusal = std::visit(
        [&](const auto& s) -> std::string {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, commands::SetPlayApp>) {
                // Only a program that can be started is kept; empty is the default app.
                if (!s.path.empty() && programForApp(s.path).empty()) {
                    return refuse("error:no_such_file", "No game app at " + s.path +
                                                            ": choose an executable program or an app folder "
                                                            "holding one");
                }
                play.app = s.path;
            } else if constexpr (std::is_same_v<S, commands::SetPlayFaction>) {
                if (!known(factionNames, s.faction)) {
                    return refuse("error:unknown_faction",
                                  "No playable faction " + s.faction + " in PlayerTemplate.ini");
                }
                play.faction = s.faction;
            } else if constexpr (std::is_same_v<S, commands::SetPlayColor>) {
                if (!known(playerColorNames, s.color)) {
                    return refuse("error:unknown_color",
                                  "No player color " + s.color + " in Multiplayer.ini");
                }
                play.color = s.color;
            } else if constexpr (std::is_same_v<S, commands::SetPlayAiCount>) {
                play.ai_count = s.count;
            } else if constexpr (std::is_same_v<S, commands::SetPlayStart>) {
                play.start_position = s.position;
            } else if constexpr (std::is_same_v<S, commands::SetPlayDifficulty>) {
                play.ai_difficulty = s.level;
            }
            if constexpr (std::is_same_v<S, commands::StopPlay>) {
                // The watcher reports the end, and forces it when it is slow.
                if (play.state == "running") {
                    stopProcess(play.pid, false);
                    playStopTime = clock.nanoseconds();
                }
            }
            return {};
        },
        setting);
    if (!refusal.empty()) {
        return refusal;
    }
    store.transaction([&] {
        writePlay();
        return true;
    });
    return {};
}

std::string EditorCore::accept(AgentCommand&& command) {
    if (inAgentCommand) {
        return "error:agent_command";
    }
    agent.reset();
    if (auto* start = std::get_if<commands::StartAgent>(&command)) {
        try {
            agent = std::make_unique<agent::AgentService>(start->port, *this, store, agentLimits_);
        } catch (const std::exception&) {
            return "error:agent_listen";
        }
    }
    return {};
}

std::string EditorCore::accept(MapEdit&& edit) {
    if (commands::needsMap(edit) && !hasMap()) {
        return refuse("error:no_map", "No map is open");
    }
    std::string names = checkNames(edit);
    if (!names.empty()) {
        return names;
    }
    std::string place = checkPlace(edit);
    if (!place.empty()) {
        return place;
    }
    std::string textures = checkTextures(edit);
    if (!textures.empty()) {
        return textures;
    }
    jobs.queueBeforeModelLoading(EditMap{std::move(edit)});
    return {};
}

std::string EditorCore::checkNames(const MapEdit& edit) {
    // A template of the map's own object layer passes too.
    auto templateKnown = [&](const std::string& name) -> std::string {
        if (layer.effective(name) != nullptr || findGameObject(name) != nullptr) {
            return {};
        }
        return refuse("error:unknown_template", "No object " + name + " in this game");
    };
    if (auto* place = std::get_if<commands::PlaceObject>(&edit)) {
        return templateKnown(place->templateName);
    }
    if (auto* choose = std::get_if<commands::ChooseTemplate>(&edit)) {
        return templateKnown(choose->templateName);
    }
    if (auto* road = std::get_if<commands::UseRoadTool>(&edit)) {
        if (road->type.empty()) {
            return {};
        }
        for (const RoadType& type : roadTypes) {
            if (type.name == road->type) {
                if (type.bridge == road->bridge) {
                    return {};
                }
                break;
            }
        }
        return refuse("error:unknown_road", std::string("No ") + (road->bridge ? "bridge " : "road ") +
                                                road->type + " in Roads.ini");
    }
    return {};
}

std::string EditorCore::checkPlace(const MapEdit& edit) {
    // A queued open, game or edit may change the teams or the map first.
    if (!document_ || opening_ ||
        jobs.holds<commands::OpenGame, commands::OpenMap, NewMap, ContinueOpenMap, EditMap>()) {
        return {};
    }
    const std::string refusal = editor.placeRefusal(edit);
    return refusal.empty() ? std::string() : refuse("error:bad_argument", refusal);
}

void EditorCore::update() {
    if (StoreCheckpointer* checkpointer = store.checkpointer()) {
        // A commit waits for the log's copy only within this update's slice.
        checkpointer->setCatchUpDeadline(std::chrono::steady_clock::now() +
                                         std::chrono::milliseconds(sliceMilliseconds));
    }
    if (agent) {
        agent->serve();
    }
    try {
        runJobs();
    } catch (const std::exception&) {
        // A job that throws still lets the waiting answers come by their
        // deadlines, and the room its refused write took be given back:
        // one that failed in every update would hold them all.
        endUpdate();
        throw;
    }
    endUpdate();
}

void EditorCore::endUpdate() {
    if (agent) {
        agent->answer();
    }
    if (StoreCheckpointer* checkpointer = store.checkpointer()) {
        if (jobs.empty()) {
            checkpointer->writerIdle();
        } else {
            checkpointer->cutTailIfDue();
        }
    }
}

void EditorCore::runJobs() {
    pollPlay();
    readPlayLog(false);
    JobQueue::Hooks hooks;
    hooks.openingDropped = [this] { opening_.reset(); };
    hooks.previewFirst = [this] { return previewFirst(); };
    hooks.superseded = [this](const Job& dropped, const LineTag& line) {
        supersede(line, openTarget(dropped));
    };
    // The core's own work, of no line.
    keepLineNote();
    jobs.setLine(nullptr);
    tryStoreWrites();
    if (republishIfPending()) {
        // A big write had this update: the rest waits for the next, and
        // nothing else writes a map half written until its rows are in.
        return;
    }
    giveBackFreedStorePages();
    retryFailedOpen();
    retryUnpublishedSave();
    republishMarkedTerrain();
    forgetStoreRefusalOnceWritten();
    resumeTextureSwatches();
    resumeMapModels();
    keepLineNote();
    std::optional<Job> job = jobs.takeWorking(hooks);
    if (!job) {
        return;
    }
    supersedeEarlierOpens(*job);
    // Whatever the job comes to, what follows is of no line.
    AtExit ended{[&] {
        keepLineNote();
        jobs.setLine(nullptr);
    }};
    if (StoreCheckpointer* checkpointer = store.checkpointer()) {
        checkpointer->writerBusy();
    }
    PublishedMemory before = publishedMemory();
    const bool heldMap = document_ != nullptr || opening_.has_value();
    const std::string noteBefore = editor.state().note;
    const bool strokeEndBefore = editor.state().noteWord == MapEditor::NoteWord::strokeEnd;
    const int64_t noteSerialBefore = editor.state().noteSerial;
    const uint64_t commitsBefore = store.writeCommits();
    const bool refusedBefore = storeRefusal_.has_value();
    // A drag or release with nothing pressed (the store refused the press,
    // and its work was taken back) does nothing, though the store may take
    // the refused work's writes with it on a busy core: the refusal it
    // follows stays the word.
    const auto* mapEdit = std::get_if<EditMap>(&*job);
    const bool pressFollowUp = mapEdit && (std::holds_alternative<commands::Drag>(mapEdit->edit) ||
                                           std::holds_alternative<commands::Release>(mapEdit->edit));
    const bool nothingPressed = pressFollowUp && editor.state().gesture.empty();
    rememberForTakeBack(*job);
    try {
        runJob(*job);
    } catch (const std::exception& failure) {
        // The job's transaction is rolled back and the job is lost; a row
        // its command left "loading" must not stay so.
        restorePublishedMemory(std::move(before));
        // The note the work left says more than the store's reason (a save
        // that could not write its file), though the store did not take it.
        std::string note;
        if (!editMemory_ && editor.state().noteSerial != noteSerialBefore &&
            editor.state().noteKind == "error" && editor.state().note != noteBefore) {
            note = editor.state().note;
        }
        // An edit the store cannot record is not kept: the core holds the
        // map the store shows, and the edit's work counts as failed. A chunk
        // slice refused takes back the run whose atlas grew, which each of
        // its lines hears.
        const bool switchOfRun = std::holds_alternative<ContinueTerrainView>(*job) && editMemory_.has_value();
        const bool editWork = editMemory_.has_value();
        const std::vector<LineTag> runLines = editMemory_ ? editMemory_->lines : std::vector<LineTag>{};
        std::string takenBack = takeBackEdits();
        // A stroke's end, or the work's own note, tells what became of it;
        // else the store's refusal is the word: of an edit, and of other
        // work where the store took writes until then (a model loading tried
        // again leaves what was said).
        // The drags and release of a press whose stroke already ended keep
        // that end said: the store refusing them is the same refusal.
        const bool afterStrokeEnd = pressFollowUp && strokeEndBefore;
        const bool ownWord = !note.empty() || !takenBack.empty() || afterStrokeEnd;
        noteWorkFailure(failure, std::move(note), std::move(takenBack));
        failLines(runLines);
        reportFailedJob(*job, failure, heldMap);
        if (!ownWord && (editWork || !refusedBefore) &&
            dynamic_cast<const StoreError*>(&failure) != nullptr) {
            sayStoreRefusal();
        }
        // A chunk slice that failed leaves the terrain view to be published whole.
        if (std::holds_alternative<ContinueTerrainView>(*job) && !switchOfRun) {
            republishPending = true;
            republishIfPending();
        }
        throw;
    }
    if (std::holds_alternative<EditMap>(*job) && holdsRunForSwitch()) {
        // Its transaction was rolled back: what the publishers remember
        // having written goes with it, while the core keeps the run.
        MapDocument::EditMessage message = document_->editMessage;
        restorePublishedMemory(std::move(before));
        document_->editMessage = std::move(message);
    }
    keepTakenEdits();
    forgetStoreRefusalOnceWritten();
    if ((jobs.line() || !jobs.runLines().empty()) && !nothingPressed) {
        lineTakenSince(commitsBefore);
    }
}

void EditorCore::noteWorkFailure(const std::exception& failure, std::string note, std::string takenBack) {
    const bool store = dynamic_cast<const StoreError*>(&failure) != nullptr;
    if (store) {
        noteStoreRefusal(failure);
    }
    workFailure_.serial += 1;
    if (const auto* refused = dynamic_cast<const JobRefused*>(&failure)) {
        workFailure_.error = refused->code();
    } else {
        workFailure_.error = note.empty() && store ? "error:store_write" : "error:refused";
    }
    workFailure_.message = store ? failureText(failure) : std::string();
    if (note.empty()) {
        note = store ? std::move(takenBack) : "error: " + failureText(failure);
    }
    workFailure_.note = std::move(note);
    // Each line whose work this was answers with it; no other line does.
    failLines(jobs.runLines());
}

void EditorCore::failLines(const std::vector<LineTag>& lines) {
    for (const LineTag& line : lines) {
        if (line) {
            line->failure = workFailure_;
            // Its edits were taken back: what they made is not in the map.
            line->object.reset();
            line->polygonTrigger.reset();
        }
    }
}

void EditorCore::tryStoreWrites() {
    if (storeRefusal_ && clock.milliseconds() >= storeRefusal_->tryAt) {
        storeTakesAWrite();
    }
}

bool EditorCore::storeTakesAWrite() {
    try {
        // A real change, so a full disk refuses it: the editor row whole.
        store.transaction([&] {
            forgetPublishedEditor();
            publishEditor();
            return true;
        });
    } catch (const std::exception& failure) {
        // Still refused: what was written is rolled back, and the next try
        // waits its pause.
        forgetPublishedEditor();
        noteStoreRefusal(failure);
        return false;
    }
    forgetStoreRefusalOnceWritten();
    return true;
}

void EditorCore::reportFailedJob(const Job& job, const std::exception& failure, bool heldMap) {
    const std::string message = "error: " + failureText(failure);
    std::optional<std::string> failedMap;
    bool newMap = false;
    if (auto* map = std::get_if<commands::OpenMap>(&job)) {
        failedMap = map->path;
    } else if (auto* made = std::get_if<NewMap>(&job)) {
        failedMap = made->path;
        newMap = true;
    } else if (std::holds_alternative<ContinueOpenMap>(job) && opening_) {
        // A slice that failed ends the open: the half-published map goes.
        failedMap = opening_->path;
        newMap = opening_->made;
    }
    if (failedMap) {
        if (keptMap_) {
            // What the core says until the store shows the map again.
            rewriteFailure_ = failureText(failure);
            const bool storeWord = dynamic_cast<const StoreError*>(&failure) != nullptr;
            // Once the store shows the map held again, often with no line
            // sent, its note says what became of the open that the store's
            // word stood for.
            std::string shownAgain = *failedMap + (newMap ? " was not made: " : " was not opened: ") +
                                     rewriteFailure_ + ". " + keptMap_->rows.row.name + " is back";
            // The map held before the open.
            putBackKeptMap(message, storeWord);
            if (storeWord && rewriteWhole_) {
                rewriteWhole_->noteBefore = std::move(shownAgain);
                rewriteWhole_->noteKindBefore = "error";
                rewriteWhole_->toolHintBefore = false;
                rewriteWhole_->noteTellsEdits = true;
            }
        } else {
            failOpenAfterThrow(*failedMap, message);
        }
        return;
    }
    bool written = false;
    try {
        store.transaction([&] {
            if (auto* open = std::get_if<commands::OpenGame>(&job)) {
                setStatus("error", message, open->gameFolder, 0);
            } else if (auto* model = std::get_if<commands::OpenModel>(&job)) {
                setModelState(model->model, "error", message);
            } else if (std::holds_alternative<LoadMapModels>(job)) {
                // The next model edit queues the loading again; one the store
                // refused is also tried again after its pause.
                mapModels.loadQueued = false;
                if (dynamic_cast<const StoreError*>(&failure) != nullptr) {
                    modelsRetryAt_ = clock.milliseconds() + kStoreRetryMilliseconds;
                }
            }
            return true;
        });
        written = true;
    } catch (const std::exception&) {
        // The store itself fails; the first error is the one that travels on.
    }
    auto* open = std::get_if<commands::OpenGame>(&job);
    if (open == nullptr) {
        return;
    }
    if (heldMap && !document_ && !opening_) {
        // The catalogue drops the map before its transaction commits: rolled
        // back, the store still shows the map the core no longer holds, so
        // the map ends as a failed open does, the status row with it.
        failOpenAfterThrow("", message, open->gameFolder);
    } else if (!written) {
        // The status row still shows the game before, which went with the
        // loader: it is written again with each update's retry of a failed
        // open. No map was held, so the map row says so already.
        if (!failedOpen_) {
            failedOpen_ = FailedOpen{"", message, std::nullopt, {}, true, {}};
        }
        failedOpen_->gameFolder = open->gameFolder;
        failedOpen_->gameMessage = message;
    }
}

void EditorCore::runJob(Job& job) {
    if (auto* open = std::get_if<commands::OpenGame>(&job)) {
        runOpenGame(*open);
    } else if (auto* model = std::get_if<commands::OpenModel>(&job)) {
        runOpenModel(*model);
    } else if (auto* animation = std::get_if<commands::PlayAnimation>(&job)) {
        runPlayAnimation(animation->animation);
    } else if (auto* map = std::get_if<commands::OpenMap>(&job)) {
        runOpenMap(map->path);
    } else if (auto* made = std::get_if<NewMap>(&job)) {
        runNewMap(*made);
    } else if (std::holds_alternative<ContinueOpenMap>(job)) {
        continueOpenMap();
    } else if (std::holds_alternative<ContinueTerrainView>(job)) {
        continueTerrainView();
    } else if (std::holds_alternative<LoadMapModels>(job)) {
        runLoadMapModels();
    } else if (auto* edit = std::get_if<EditMap>(&job)) {
        bool heldRowsWritten = false;
        runObjectWrites_.emplace();
        AtExit ended{[&] { runObjectWrites_.reset(); }};
        const int32_t startsBefore = document_ ? document_->startPositions() : 0;
        bool moreThanGround = false;
        auto noteWhatChanged = [&] {
            moreThanGround = moreThanGround ||
                             (document_ && (document_->linksChanged || document_->layerFiles != nullptr ||
                                            document_->polygonsChanged || document_->worldInfoChanged ||
                                            document_->sidesListChanged));
        };
        // Consecutive map edits share one transaction.
        store.transaction([&] {
            runEditMap(edit->edit);
            noteWhatChanged();
            // Each edit of the run does the work of its own line.
            keepLineNote();
            // Edits after one whose atlas grew wait for its switch, and are
            // not taken back with it.
            while (!terrainSwitch_) {
                auto next = jobs.takeFollowingEdit();
                if (!next) {
                    break;
                }
                runEditMap(next->edit);
                noteWhatChanged();
                keepLineNote();
            }
            if (holdsRunForSwitch()) {
                // Its rows wait for its switch's last slice.
                std::vector<int64_t> objects = std::move(*runObjectWrites_);
                std::sort(objects.begin(), objects.end());
                objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
                heldRunRows_ = HeldRun{documentSerial_, std::move(objects),
                                       moreThanGround || document_->startPositions() != startsBefore};
                return false;
            }
            // A run that overtook a held switch and published it whole.
            if (runRowsHeld() && !terrainSwitch_) {
                writeHeldRunRows();
                heldRowsWritten = true;
            }
            return true;
        });
        if (heldRowsWritten) {
            heldRunRows_.reset();
        }
    } else if (auto* save = std::get_if<SaveMapTo>(&job)) {
        runSaveMap(*save);
    } else if (std::holds_alternative<ReadTextureSwatches>(job)) {
        runReadTextureSwatches();
    } else if (std::holds_alternative<ListMaps>(job)) {
        relistMaps();
    } else if (auto* layerEdit = std::get_if<EditLayer>(&job)) {
        store.transaction([&] {
            runEditLayer(layerEdit->edit);
            return true;
        });
    } else if (auto* triggers = std::get_if<EditTriggers>(&job)) {
        store.transaction([&] {
            runEditTriggers(std::move(triggers->edit));
            return true;
        });
    } else if (std::holds_alternative<commands::PlayMap>(job)) {
        runPlayMap();
    } else if (auto* log = std::get_if<commands::ReadPlayLog>(&job)) {
        runReadPlayLog(*log);
    }
}

std::string EditorCore::runCommand(std::string_view line) {
    inAgentCommand = true;
    std::string reply;
    try {
        reply = send(line);
    } catch (const std::exception&) {
        reply = "error:exception";
    }
    inAgentCommand = false;
    return reply;
}

bool EditorCore::settled(agent::Until until) const {
    switch (until) {
        case agent::Until::none:
            return true;
        case agent::Until::work:
            return jobs.onlyModelLoading() && !rewriting();
        case agent::Until::models:
            return jobs.empty() && !rewriting();
    }
    return true;
}

std::vector<std::string> EditorCore::mapCameoNames() {
    return MapCameoSource::names(document_ ? &layer : nullptr);
}

std::optional<agent::MapCameo> EditorCore::mapCameo(std::string_view image, std::string& error) {
    return MapCameoSource::cameo(document_ ? &layer : nullptr, gameFiles, image, error);
}

}  // namespace qor_editor
