// What the main check's objects screen steps rely on in the scenario game,
// read back through the editor core: one row for the ranger's search, an
// animated ranger model, and a gunship model far larger than its cannon's,
// so that the cannon is clicked while the gunship still loads. Runs on the
// folder in QOR_SCENARIO_GAME, or writes one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/temp_dir.h"
#include "fixtures/settle_core.h"
#include "object_screen_objects.h"

namespace {

using editor_test::storeText;

class ObjectScreenObjects : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
            game_ = qor_scenario::scenarioGameAt(given);
        } else {
            game_ = qor_scenario::writeScenarioGame(workDir_.path() / "game");
        }
        store_ = (workDir_.path() / "store.sqlite").string();
        core_ = std::make_unique<qor_editor::EditorCore>(store_);
        ASSERT_EQ(core_->send("game.open\t" + game_.zeroHour.string() + "\t" + game_.base.string()), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM status"), "ready") << query("SELECT message FROM status");
    }
    void settle() {
        qor_test::settleCore(*core_);
    }
    std::string query(const std::string& sql) { return storeText(store_, sql); }
    long long number(const std::string& sql) { return std::stoll("0" + query(sql)); }
    // Opens the model in the preview and answers its state.
    std::string openModel(const std::string& model) {
        EXPECT_EQ(core_->send("model.open\t" + model), "");
        settle();
        return query("SELECT state FROM model");
    }

    qor_test::TempDir workDir_;
    qor_scenario::ScenarioGame game_;
    std::string store_;
    std::unique_ptr<qor_editor::EditorCore> core_;
};

TEST_F(ObjectScreenObjects, EachObjectHasItsOwnModelThatLoads) {
    struct Case {
        const char* object;
        const char* model;
        bool animated;
    };
    const Case cases[] = {
        {qor_scenario::kRangerName, qor_scenario::kRangerModel, true},
        {qor_scenario::kGunshipName, qor_scenario::kGunshipModel, false},
        {qor_scenario::kCannonName, qor_scenario::kCannonModel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::string name = c.object;
        EXPECT_EQ(query("SELECT model FROM objects WHERE name = '" + name + "'"), c.model);
        EXPECT_EQ(query("SELECT side FROM objects WHERE name = '" + name + "'"), "America");
        EXPECT_NE(query("SELECT source_file FROM objects WHERE name = '" + name + "'"), "");
        ASSERT_EQ(openModel(c.model), "ready") << query("SELECT message FROM model");
        EXPECT_GT(number("SELECT count(*) FROM model_parts"), 0);
        if (c.animated) {
            EXPECT_GT(number("SELECT count(*) FROM model_animations"), 0);
        }
    }
}

TEST_F(ObjectScreenObjects, TheRangerSearchLeavesOneRow) {
    // The table's search looks in the name, the model and the KindOf.
    const std::string like = "'%" + std::string(qor_scenario::kRangerName) + "%'";
    EXPECT_EQ(number("SELECT count(*) FROM objects WHERE name LIKE " + like + " OR model LIKE " + like +
                     " OR kind_of LIKE " + like),
              1);
}

TEST_F(ObjectScreenObjects, TheGunshipsModelIsFarLargerThanTheCannons) {
    auto vertexBytes = [this](const std::string& model) {
        EXPECT_EQ(openModel(model), "ready");
        return number("SELECT sum(length(vertices)) FROM model_parts");
    };
    long long cannon = vertexBytes(qor_scenario::kCannonModel);
    long long gunship = vertexBytes(qor_scenario::kGunshipModel);
    EXPECT_GT(cannon, 0);
    EXPECT_GT(gunship, 1000 * cannon);
}

}  // namespace
