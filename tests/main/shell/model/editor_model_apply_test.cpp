/*
 * Feeds hand-made batches of store changes to an EditorModel and checks the state and the signals
 * that result. A batch holds optional sections, and apply takes those present in a fixed order,
 * which matters because earlier sections can clear what later ones are checked against. Sections
 * that belong to a map are held back while a request for another map is pending. Requests are made
 * without a core, so they change only the model's own state. Signal counters are created or reset
 * just before the step under test, so that they leave out the setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/shell/editor_model.h"
#include "signal_counter.h"

namespace {

using qor_app::EditorModel;
using qor_app::StoreChanges;
using shell_test::SignalCounter;

// Builds a scene whose chunks, ids and revisions are parallel lists: index i means the same chunk
// in all three. Ids {10, 11, 12} give three empty chunks, each at revision 1, so a patched chunk
// stands out by its contents and its revision.
qor_app::MapScene sceneOf(const std::string& path, std::vector<std::int64_t> chunkIds = {}) {
    qor_app::MapScene scene;
    scene.key = path + "#1";
    scene.name = path;
    for (std::int64_t id : chunkIds) {
        scene.terrain.push_back({});
        scene.terrainIds.push_back(id);
        scene.terrainRevisions.push_back(1);
    }
    return scene;
}

// Makes a batch with a map path and the opened-map section, leaving the other sections absent.
// Tests rely on its fixed values: a progress of 0.5 and a model count of 3.
StoreChanges openedMap(const std::string& path, const std::string& state,
                       std::vector<std::int64_t> chunkIds = {}) {
    StoreChanges batch;
    batch.mapPath = path;
    batch.map = StoreChanges::OpenedMap{.state = state,
                                        .message = state + " " + path,
                                        .progress = 0.5,
                                        .modelCount = 3,
                                        .scene = sceneOf(path, chunkIds)};
    return batch;
}

// Sets only the tool and the revision; a test that needs a gesture, a selection or a conflict adds
// it to the result.
StoreChanges::Editor editorWithTool(const std::string& tool, std::int64_t revision) {
    StoreChanges::Editor editor;
    editor.state.tool = tool;
    editor.state.revision = revision;
    return editor;
}

qor_app::CoreStatus statusRow(const std::string& state, std::int64_t revision) {
    qor_app::CoreStatus status;
    status.state = state;
    status.revision = revision;
    return status;
}

// One row of pixels at four bytes each, so the buffer matches the stated size. The width serves as
// a mark by which tests tell two textures apart.
qor_app::PreviewTexture texture(int width) {
    return {.width = width, .height = 1, .rgba = qor_app::Bytes(std::vector<std::uint8_t>(4 * width, 7))};
}

TEST(EditorModelApply, SectionsApplyInTheirFixedOrder) {
    EditorModel model;
    SignalCounter counter(&model);
    // Each section carries enough to change something, because a section that changes nothing
    // would send no signal and leave its place in the order unproved.
    StoreChanges batch = openedMap("/maps/a.map", "ready");
    batch.status = statusRow("ready", 10);
    batch.objectsData = qor_app::ObjectsData{.armors = {"TankArmor"}};
    batch.game = StoreChanges::GameData{.warnings = {"w"}};
    batch.terrainTextures = qor_app::TerrainTexturePalette{.textures = {{.name = "Grass"}}};
    batch.editor = editorWithTool("smooth", 3);
    batch.play = qor_app::PlayState{.state = "running"};
    batch.model = StoreChanges::Model{.name = "tank", .state = "ready", .message = "done"};
    model.apply(batch);

    std::vector<std::string> expected{"statusChanged",   "armorsChanged",          "warningsChanged",
                                      "previewChanged",  "terrainTexturesChanged", "mapStateChanged",
                                      "mapSceneChanged", "mapEditorChanged",       "lastHeightToolChanged",
                                      "playChanged",     "modelStateChanged"};
    // Compares the first emission of each signal with that of its neighbour, which is enough to
    // fix the order of the whole list. A signal may be sent again later without failing the test.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        EXPECT_LT(counter.firstAt(expected[i]), counter.firstAt(expected[i + 1]))
            << expected[i] << " before " << expected[i + 1];
    }
    // The palette section comes after the game section, so its items win.
    ASSERT_EQ(model.terrainTextures().size(), 1u);
    EXPECT_EQ(model.terrainTextures()[0].name, "Grass");
    // The game section emptied modelName before the model section, which is therefore taken.
    EXPECT_EQ(model.modelState(), "ready");
    EXPECT_EQ(model.modelMessage(), "done");
}

TEST(EditorModelApply, APendingRequestKeepsTheOldMapsSectionsOutButNotTheRest) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "ready", {1, 2}));
    model.openMap("/maps/b.map");  // no core: only the request is set
    ASSERT_EQ(model.mapRequest(), std::optional<std::string>("/maps/b.map"));
    SignalCounter counter(&model);

    // The batch names map a while the request is for b, so its map sections are dropped. The
    // editor and play sections do not depend on the map and still go in.
    StoreChanges stale = openedMap("/maps/a.map", "ready", {1, 2});
    stale.terrain = StoreChanges::Terrain{.heights = qor_app::Bytes(std::vector<std::uint8_t>{1, 2, 3}),
                                          .chunks = {{.id = 1, .chunk = {}, .revision = 9}},
                                          .revision = 9};
    stale.mapModels = StoreChanges::MapModels{.count = 5, .loaded = 1, .models = {{.id = 1, .name = "m"}}};
    stale.mapEdit = qor_app::MapEditState{.undoCount = 4};
    stale.triggers = qor_app::MapTriggers{.revision = 8};
    stale.editor = editorWithTool("smooth", 7);
    stale.play = qor_app::PlayState{.state = "running"};
    model.apply(stale);

    EXPECT_EQ(model.mapState(), "loading") << "the request's own state stays";
    EXPECT_EQ(model.mapLoadingName(), "b");
    // The revision is still the unset -1, not the 9 the stale terrain section carried.
    EXPECT_EQ(model.mapScene().terrainRevision, -1);
    EXPECT_TRUE(model.mapModels().empty());
    EXPECT_EQ(model.mapEdit().undoCount, 0);
    EXPECT_EQ(model.mapTriggers().revision, -1);
    // Not even a signal goes out, so views have no cause to redraw the old map while the new one
    // is awaited.
    EXPECT_EQ(counter.count("mapSceneChanged"), 0);
    EXPECT_EQ(model.mapRequest(), std::optional<std::string>("/maps/b.map"));
    EXPECT_EQ(model.mapEditor().tool, "smooth");
    EXPECT_EQ(model.lastHeightTool(), "smooth");
    EXPECT_EQ(model.play().state, "running");
}

TEST(EditorModelApply, AStatusRowClearsTheRequestBeforeTheMapSectionsOfTheSameBatch) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "ready"));
    model.openMap("/maps/b.map");
    // Compared as a difference, so that opening map a beforehand has no bearing on the result.
    int external = model.externalMapOpens();

    // The path is neither the old map nor the requested one. With the request still standing this
    // map section would be held back, so the status row has to be handled first.
    StoreChanges batch = openedMap("/maps/c.map", "ready");
    batch.status = statusRow("ready", 20);
    model.apply(batch);
    EXPECT_FALSE(model.mapRequest().has_value());
    EXPECT_EQ(model.mapState(), "ready");
    EXPECT_EQ(model.mapScene().key, "/maps/c.map#1");
    EXPECT_EQ(model.externalMapOpens(), external + 1)
        << "a path other than the one applied last counts as external";
    EXPECT_EQ(model.appliedMapPath(), "/maps/c.map");
}

// A loading answer for the requested path leaves the request in place, so sections of the old map
// stay out until the open has ended.
TEST(EditorModelApply, TheRequestedMapClearsTheRequestOnceItIsNoLongerLoading) {
    EditorModel model;
    model.openMap("/maps/b.map");
    model.apply(openedMap("/maps/b.map", "loading"));
    EXPECT_EQ(model.mapRequest(), std::optional<std::string>("/maps/b.map"));
    EXPECT_EQ(model.mapState(), "loading");
    model.apply(openedMap("/maps/b.map", "ready"));
    EXPECT_FALSE(model.mapRequest().has_value());
    EXPECT_EQ(model.mapState(), "ready");
    EXPECT_EQ(model.externalMapOpens(), 0) << "the app's own request never counts";
}

// The count goes up for a section that says loading, or for a path that differs from the last one
// applied. The five batches therefore leave it at 1, 2, 2, 3 and 3.
TEST(EditorModelApply, MapsTheCoreOpensOnItsOwnAreCountedAsExternal) {
    EditorModel model;
    model.apply(openedMap("/maps/x.map", "loading"));
    EXPECT_EQ(model.externalMapOpens(), 1);
    EXPECT_EQ(model.mapLoadingName(), "x") << "the loading panel names the map that loads";
    model.apply(openedMap("/maps/x.map", "loading"));
    EXPECT_EQ(model.externalMapOpens(), 2) << "each loading section counts";
    model.apply(openedMap("/maps/x.map", "ready"));
    EXPECT_EQ(model.externalMapOpens(), 2) << "ready on the same path does not";
    model.apply(openedMap("/maps/y.map", "ready"));
    EXPECT_EQ(model.externalMapOpens(), 3) << "a new path does";
    EXPECT_EQ(model.mapLoadingName(), "x") << "only a map that loads is named";
    StoreChanges closed = openedMap("", "idle");
    model.apply(closed);
    EXPECT_EQ(model.externalMapOpens(), 3) << "no path, no open";
}

TEST(EditorModelApply, AnOpenedMapResetsModelsAndReplacesTheScene) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "ready"));
    StoreChanges models;
    models.mapPath = "/maps/a.map";
    models.mapModels = StoreChanges::MapModels{
        .count = 3, .loaded = 2, .textures = {{"t", texture(1)}}, .models = {{.id = 1}, {.id = 2}}};
    model.apply(models);
    EXPECT_EQ(model.mapModels().size(), 2u);
    EXPECT_EQ(model.mapModelsLoaded(), 2);

    // The path is the same as before, yet the models, their textures and the loaded count start
    // over: the reset hangs on the opened-map section, not on a change of path.
    model.apply(openedMap("/maps/a.map", "ready"));
    EXPECT_TRUE(model.mapModels().empty());
    EXPECT_TRUE(model.mapModelTextures().empty());
    EXPECT_EQ(model.mapModelsLoaded(), 0);
    EXPECT_EQ(model.mapModelCount(), 3);
}

TEST(EditorModelApply, TerrainPatchesOnlyTheChunksTheSceneHas) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "ready", {10, 11, 12}));
    // The contents only need to differ from the empty chunks of the scene, so that the patched one
    // can be recognised by its size.
    qor_app::TerrainChunk changed{.vertices = qor_app::Bytes(std::vector<std::uint8_t>(56, 1))};
    StoreChanges terrain;
    terrain.mapPath = "/maps/a.map";
    terrain.terrain = StoreChanges::Terrain{.heights = qor_app::Bytes(std::vector<std::uint8_t>{4, 5}),
                                            .chunks = {{.id = 11, .chunk = changed, .revision = 30},
                                                       {.id = 99, .chunk = changed, .revision = 31}},
                                            .revision = 31};
    SignalCounter counter(&model);
    model.apply(terrain);
    const auto& scene = model.mapScene();
    ASSERT_EQ(scene.terrain.size(), 3u) << "the section never adds chunks";
    EXPECT_EQ(scene.terrainIds, (std::vector<std::int64_t>{10, 11, 12}));
    // Id 11 is found at index 1 and takes revision 30 there. Id 99 matches nothing and is passed
    // over without disturbing its neighbours.
    EXPECT_EQ(scene.terrainRevisions, (std::vector<std::int64_t>{1, 30, 1}));
    EXPECT_EQ(scene.terrain[1].vertices.size(), 56u);
    EXPECT_TRUE(scene.terrain[0].vertices.empty());
    EXPECT_EQ(scene.heights.size(), 2u);
    // This is the revision of the section, 31, and not the 30 of the one chunk that was patched.
    EXPECT_EQ(scene.terrainRevision, 31);
    EXPECT_EQ(scene.key, "/maps/a.map#1") << "patched in place, not replaced";
    // Heights, chunk and revision arrive together under a single signal, so a listener does not
    // see the scene half patched.
    EXPECT_EQ(counter.count("mapSceneChanged"), 1);
}

TEST(EditorModelApply, ObjectsAtlasAndPolygonsArePatchedWithTheirRevisions) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "ready"));
    // The three sections have revisions of their own, 12, 13 and 14, so a value stored in the
    // wrong field would show.
    StoreChanges batch;
    batch.mapPath = "/maps/a.map";
    batch.mapObjects = StoreChanges::MapObjects{.objects = {{.id = 4, .templateName = "Tank"}},
                                                .links = {{.kind = "road", .from = 4, .to = 5}},
                                                .revision = 12};
    batch.terrainAtlas = StoreChanges::TerrainAtlas{.atlas = texture(2), .revision = 13};
    batch.polygonTriggers = StoreChanges::PolygonTriggers{
        .polygonTriggers = {{.id = 1, .name = "Area"}}, .water = {{}}, .revision = 14};
    model.apply(batch);
    const auto& scene = model.mapScene();
    ASSERT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects[0].templateName, "Tank");
    EXPECT_EQ(scene.links.size(), 1u);
    EXPECT_EQ(scene.objectsRevision, 12);
    ASSERT_TRUE(scene.atlas.has_value());
    EXPECT_EQ(scene.atlas->width, 2);
    EXPECT_EQ(scene.atlasRevision, 13);
    EXPECT_EQ(scene.polygonTriggers.size(), 1u);
    EXPECT_EQ(scene.water.size(), 1u);
    EXPECT_EQ(scene.polygonRevision, 14);

    StoreChanges noAtlas;
    noAtlas.mapPath = "/maps/a.map";
    // The section is present and its atlas is empty, which means the map has none now. Leaving the
    // section out would mean no news and keep the old atlas.
    noAtlas.terrainAtlas = StoreChanges::TerrainAtlas{.atlas = std::nullopt, .revision = 15};
    model.apply(noAtlas);
    EXPECT_FALSE(model.mapScene().atlas.has_value()) << "an absent atlas is applied too";
}

TEST(EditorModelApply, ModelTexturesOfANameAlreadyHeldKeepTheFirst) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "ready"));
    // Both rounds send the same texture name, first with width 1 and then with width 2; the loaded
    // count and the model id follow the width.
    for (int width : {1, 2}) {
        StoreChanges batch;
        batch.mapPath = "/maps/a.map";
        batch.mapModels = StoreChanges::MapModels{.count = 2,
                                                  .loaded = width,
                                                  .textures = {{"tank.dds", texture(width)}},
                                                  .models = {{.id = width}}};
        model.apply(batch);
    }
    // Width 1 shows that the second texture did not replace the first. The models behave
    // otherwise: they are added to the list, while the loaded count is overwritten.
    EXPECT_EQ(model.mapModelTextures().at("tank.dds").width, 1);
    ASSERT_EQ(model.mapModels().size(), 2u);
    EXPECT_EQ(model.mapModels()[1].id, 2);
    EXPECT_EQ(model.mapModelsLoaded(), 2);
}

TEST(EditorModelApply, AModelAnswerForAnotherRequestIsIgnored) {
    EditorModel model;
    qor_app::ObjectItem tank{.name = "Tank", .model = "AVTank"};
    // The request is known by the item's model, "AVTank", and not by its name "Tank"; answers are
    // matched against that.
    model.showModel(&tank);  // no core: sets the request only
    ASSERT_EQ(model.modelState(), "loading");
    StoreChanges other;
    other.model = StoreChanges::Model{.name = "AVHumvee", .state = "ready", .message = "old"};
    model.apply(other);
    EXPECT_EQ(model.modelState(), "loading");
    EXPECT_EQ(model.modelMessage(), "AVTank");

    StoreChanges loading;
    loading.model = StoreChanges::Model{.name = "AVTank", .state = "loading", .message = "ignored"};
    model.apply(loading);
    EXPECT_EQ(model.modelMessage(), "AVTank") << "while loading the message is the name";

    // An empty game section is enough to clear the requested model name, and with no name left
    // there is nothing to reject an answer by.
    StoreChanges game;
    game.game = StoreChanges::GameData{};
    model.apply(game);
    EXPECT_EQ(model.modelName(), "");
    // The very batch ignored above is now accepted, so the difference lies in the model's state
    // and not in the answer.
    model.apply(other);
    EXPECT_EQ(model.modelState(), "ready") << "after new game data any answer is taken";
    EXPECT_EQ(model.modelMessage(), "old");
}

TEST(EditorModelApply, TheRememberedToolsFollowOnlyRealToolChanges) {
    EditorModel model;
    SignalCounter counter(&model);
    StoreChanges batch;
    batch.editor = editorWithTool("smooth", 1);
    model.apply(batch);
    EXPECT_EQ(model.lastHeightTool(), "smooth");

    counter.reset();
    // Same tool with a new revision: the editor state is replaced and announced, but the
    // remembered tool did not change and stays silent.
    batch.editor = editorWithTool("smooth", 2);
    model.apply(batch);
    EXPECT_EQ(model.mapEditor().revision, 2);
    EXPECT_EQ(counter.count("mapEditorChanged"), 1) << "the revision is replaced in place";
    EXPECT_EQ(counter.count("lastHeightToolChanged"), 0);

    batch.editor = editorWithTool("ramp", 3);
    model.apply(batch);
    EXPECT_EQ(model.lastHeightTool(), "ramp");
    // Height and texture tools are remembered separately, so choosing one kind leaves the other's
    // last tool alone. "object" belongs to neither and changes none of the two.
    batch.editor = editorWithTool("cliff_texture", 4);
    model.apply(batch);
    EXPECT_EQ(model.lastTextureTool(), "cliff_texture");
    EXPECT_EQ(model.lastHeightTool(), "ramp");
    batch.editor = editorWithTool("object", 5);
    model.apply(batch);
    EXPECT_EQ(model.lastHeightTool(), "ramp");
    EXPECT_EQ(model.lastTextureTool(), "cliff_texture");
}

TEST(EditorModelApply, TheEditorSectionSetsGestureSelectionAndConflictQuietlyWhereEqual) {
    EditorModel model;
    StoreChanges batch;
    batch.editor = editorWithTool("object", 1);
    batch.editor->gesture = {.kind = "move", .drag = {1, 2}};
    batch.editor->selection = std::vector<std::int64_t>{7, 8};
    batch.editor->saveConflict = "changed on disk";
    model.apply(batch);
    EXPECT_EQ(model.mapGesture().kind, "move");
    EXPECT_EQ(model.mapSelection(), (std::vector<std::int64_t>{7, 8}));
    EXPECT_EQ(model.saveConflict(), "changed on disk");

    SignalCounter counter(&model);
    batch.editor->gesture = {.kind = "pan"};
    // An absent selection means it has not changed, so 7 and 8 stay selected. Clearing it would
    // take a present but empty list.
    batch.editor->selection.reset();  // selection revision unchanged
    model.apply(batch);
    EXPECT_EQ(model.mapGesture().kind, "pan");
    EXPECT_EQ(model.mapSelection(), (std::vector<std::int64_t>{7, 8}));
    EXPECT_EQ(counter.count("mapSelectionChanged"), 0);
    EXPECT_EQ(counter.count("saveConflictChanged"), 0);
    EXPECT_EQ(counter.count("polygonTriggerEditorChanged"), 0);
    // The batch still holds the same tool, revision and conflict text. Applying the tool state
    // again notifies once even so, whereas the equal conflict does not.
    EXPECT_EQ(counter.total(), 1)
        << "only the in-place revision of the tool state; the gesture is not observed";
}

TEST(EditorModelApply, ProgressSetsTheMessageEvenWhenTheValueStays) {
    EditorModel model;
    model.apply(openedMap("/maps/a.map", "loading"));
    StoreChanges progress;
    progress.mapPath = "/maps/a.map";
    // The value equals the 0.5 that openedMap set, so only the message differs. Skipping the whole
    // section on an equal value would lose the new text.
    progress.mapProgress = StoreChanges::MapProgress{.progress = 0.5, .message = "Reading objects"};
    SignalCounter counter(&model);
    model.apply(progress);
    EXPECT_EQ(model.mapMessage(), "Reading objects");
    EXPECT_EQ(counter.count("mapProgressChanged"), 0);
    EXPECT_EQ(counter.count("mapMessageChanged"), 1);
}

TEST(EditorModelApply, RepeatedSectionsOfEqualDataNotifyNothing) {
    EditorModel model;
    StoreChanges batch;
    // The sections here compare equal on the second apply. The editor section is left out, since
    // it notifies even when the same state is applied again.
    batch.objectsData = qor_app::ObjectsData{.objects = {{.name = "Tank"}}, .armors = {"A"}};
    batch.triggers = qor_app::MapTriggers{.revision = 3};
    batch.mapProperties = qor_app::MapPropertiesData{.revision = 4};
    batch.textureUsage = qor_app::TextureUsage{.revision = 5, .atlasPercent = 20};
    batch.play = qor_app::PlayState{.state = "idle", .revision = 6};
    model.apply(batch);
    // Created after the first apply, so it hears only the repeat.
    SignalCounter counter(&model);
    model.apply(batch);
    EXPECT_EQ(counter.total(), 0);
}

}  // namespace
