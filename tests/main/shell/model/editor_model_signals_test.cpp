/*
 * Checks when EditorModel announces a change, on models that have no core attached. Apart from the
 * test of initial values, each test hangs a SignalCounter on a new model, writes through its
 * setters and compares the counts by signal name. Values that can be compared notify only when
 * they differ, values without equality and in-place updates notify on every call, and the pointer
 * position never does. Counts add up over a test, so each expected number includes the writes
 * before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/shell/editor_model.h"
#include "signal_counter.h"

namespace {

using qor_app::EditorModel;
using shell_test::SignalCounter;

// These are the values a view sees before anything has been read. Revisions begin at -1, so even a
// first row with revision 0 differs from the initial one.
TEST(EditorModelSignals, AFreshModelHoldsItsInitialValues) {
    EditorModel model;
    EXPECT_EQ(model.status().state, "idle");
    EXPECT_EQ(model.status().revision, -1);
    EXPECT_EQ(model.modelState(), "idle");
    EXPECT_EQ(model.mapState(), "idle");
    EXPECT_EQ(model.lastHeightTool(), "raise");
    EXPECT_EQ(model.lastTextureTool(), "paint");
    EXPECT_EQ(model.mapEditor().tool, "object");
    EXPECT_TRUE(model.objects().empty());
    EXPECT_TRUE(model.maps().empty());
    EXPECT_TRUE(model.mapSelection().empty());
    EXPECT_TRUE(model.editorTerms().empty());
    EXPECT_TRUE(model.mapModels().empty());
    EXPECT_TRUE(model.mapScene().isEmpty());
    EXPECT_EQ(model.mapProgress(), 0.0);
    EXPECT_EQ(model.newMapsMade(), 0);
    EXPECT_EQ(model.externalMapOpens(), 0);
    EXPECT_EQ(model.mapModelCount(), 0);
    EXPECT_FALSE(model.saveSheetShown());
    EXPECT_FALSE(model.newMapSheetShown());
    EXPECT_FALSE(model.mapPropertiesShown());
    EXPECT_FALSE(model.coreError().has_value());
    EXPECT_FALSE(model.cursorGround().has_value());
    EXPECT_FALSE(model.mapRequest().has_value());
    EXPECT_EQ(model.core(), nullptr);
    EXPECT_EQ(model.textureUsage().revision, -1);
    EXPECT_EQ(model.mapTriggers().revision, -1);
}

// One row per kind of value: the same write twice notifies once, a different
// value notifies again.
struct WriteCase {
    // The signal's name as the counter looks it up, so it must match the model's declaration
    // exactly.
    const char* signal;
    // Called twice in a row, so it has to write the same value each time, and one that differs
    // from the fresh model's or the first call would be silent.
    std::function<void(EditorModel&)> first;
    std::function<void(EditorModel&)> second;  // a different value
};

TEST(EditorModelSignals, AnEqualWriteIsSilentAndADifferentOneNotifies) {
    qor_app::CoreStatus ready;
    ready.state = "ready";
    ready.revision = 4;
    qor_app::MapEditorState raise;
    raise.tool = "raise";
    // Differs from the other state only in a nested field, so the comparison has to reach into the
    // height settings to notice it.
    qor_app::MapEditorState wider = raise;
    wider.heights.brushWidth = 50;
    qor_app::ObjectItem tank;
    tank.name = "Tank";
    qor_app::ObjectItem tank2 = tank;
    // The name stays the same and only this list differs, so comparing objects by name would miss
    // the change.
    tank2.mapChanged = {"armor"};
    const WriteCase cases[] = {
        {"mapStateChanged", [](EditorModel& m) { m.setMapState("ready"); },
         [](EditorModel& m) { m.setMapState("error"); }},
        {"mapProgressChanged", [](EditorModel& m) { m.setMapProgress(0.5); },
         [](EditorModel& m) { m.setMapProgress(0.75); }},
        {"newMapsMadeChanged", [](EditorModel& m) { m.setNewMapsMade(2); },
         [](EditorModel& m) { m.setNewMapsMade(3); }},
        {"saveSheetShownChanged", [](EditorModel& m) { m.setSaveSheetShown(true); },
         [](EditorModel& m) { m.setSaveSheetShown(false); }},
        {"coreErrorChanged", [](EditorModel& m) { m.setCoreError(std::string("boom")); },
         [](EditorModel& m) { m.setCoreError(std::nullopt); }},
        {"statusChanged", [&](EditorModel& m) { m.setStatus(ready); },
         [](EditorModel& m) { m.setStatus(qor_app::CoreStatus()); }},
        {"mapEditorChanged", [&](EditorModel& m) { m.setMapEditor(raise); },
         [&](EditorModel& m) { m.setMapEditor(wider); }},
        {"objectsChanged", [&](EditorModel& m) { m.setObjects({tank}); },
         [&](EditorModel& m) { m.setObjects({tank2}); }},
        {"editorTermsChanged",
         [](EditorModel& m) {
             m.setEditorTerms({{"a", {.subject = "s", .term = "a"}}});
         },
         [](EditorModel& m) {
             // The map key and the subject are unchanged. Only the term differs, so values must be
             // compared as well as keys.
             m.setEditorTerms({{"a", {.subject = "s", .term = "b"}}});
         }},
        {"commandSetsChanged",
         [](EditorModel& m) {
             m.setCommandSets({{"Set", {{1, "B"}}}});
         },
         [](EditorModel& m) {
             m.setCommandSets({{"Set", {{2, "B"}}}});
         }},
    };
    // A new model for each row keeps the totals separate. The first write brings the count to 1,
    // its repeat leaves it there and the second value makes it 2. A total of 2 then rules out any
    // other signal.
    for (const auto& c : cases) {
        EditorModel model;
        SignalCounter counter(&model);
        c.first(model);
        c.first(model);
        EXPECT_EQ(counter.count(c.signal), 1) << c.signal;
        c.second(model);
        EXPECT_EQ(counter.count(c.signal), 2) << c.signal;
        EXPECT_EQ(counter.total(), 2) << c.signal << ": no other property notifies";
    }
}

// The same default value is written twice and counted twice. Code that sets these should do so
// only when there is something new, since each write makes the listeners work again.
TEST(EditorModelSignals, ValuesWithoutEqualityNotifyOnEveryWrite) {
    EditorModel model;
    SignalCounter counter(&model);
    model.setPreview(qor_app::PreviewModel());
    model.setPreview(qor_app::PreviewModel());
    model.setMapScene(qor_app::MapScene());
    model.setMapScene(qor_app::MapScene());
    model.setMapModels({});
    model.setMapModels({});
    model.setMapModelTextures({});
    model.setMapModelTextures({});
    EXPECT_EQ(counter.count("previewChanged"), 2);
    EXPECT_EQ(counter.count("mapSceneChanged"), 2);
    EXPECT_EQ(counter.count("mapModelsChanged"), 2);
    EXPECT_EQ(counter.count("mapModelTexturesChanged"), 2);
}

TEST(EditorModelSignals, ASelectionNotifiesOnlyWhenItsIdsOrTheirOrderChange) {
    EditorModel model;
    SignalCounter counter(&model);
    model.setMapSelection({3, 5});
    model.setMapSelection({3, 5});
    EXPECT_EQ(counter.count("mapSelectionChanged"), 1);
    // The same two ids in another order count as a new selection, so the ids must not be sorted or
    // compared as a set.
    model.setMapSelection({5, 3});
    EXPECT_EQ(counter.count("mapSelectionChanged"), 2);
}

TEST(EditorModelSignals, InPlaceChangesAlwaysNotify) {
    EditorModel model;
    SignalCounter counter(&model);
    qor_app::PreviewTexture first{
        .width = 1, .height = 1, .rgba = qor_app::Bytes(std::vector<std::uint8_t>{1, 2, 3, 4})};
    // Another size under the same name, so the width read below tells which of the two was kept: 1
    // for the first, 2 for this one.
    qor_app::PreviewTexture second{.width = 2, .height = 2, .rgba = {}};
    model.mergeMapModelTextures({{"tank.dds", first}});
    model.mergeMapModelTextures({{"tank.dds", second}});
    // The second merge leaves the stored texture as it was and still notifies.
    EXPECT_EQ(counter.count("mapModelTexturesChanged"), 2);
    ASSERT_EQ(model.mapModelTextures().size(), 1u);
    EXPECT_EQ(model.mapModelTextures().at("tank.dds").width, 1) << "the first texture of a name stays";

    // The model cannot tell what the function did to the state, so it notifies even for an empty
    // one.
    model.updateMapEditor([](qor_app::MapEditorState&) {});
    EXPECT_EQ(counter.count("mapEditorChanged"), 1) << "even a change that changes nothing";
    model.updateMapScene([](qor_app::MapScene& scene) { scene.objectsRevision = 3; });
    EXPECT_EQ(counter.count("mapSceneChanged"), 1);
    // Appending counts once per call.
    model.appendMapModels({qor_app::MapModelData{.id = 1}});
    EXPECT_EQ(counter.count("mapModelsChanged"), 1);
}

// The total covers every counted signal, so the position must not be announced under another name
// either. Whoever needs it has to ask for it.
TEST(EditorModelSignals, PointerStateNeverNotifies) {
    EditorModel model;
    SignalCounter counter(&model);
    model.setCursorGround(qor_app::Vec2{105, 42});
    model.setCursorGround(std::nullopt);
    model.setCursorGround(qor_app::Vec2{1, 2});
    EXPECT_EQ(counter.total(), 0);
    ASSERT_TRUE(model.cursorGround().has_value());
    // The last write wins: after a position, a reset and a new position, the first coordinate is
    // 1.
    EXPECT_EQ((*model.cursorGround())[0], 1.0f);
}

}  // namespace
