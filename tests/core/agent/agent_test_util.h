/*
 * Lets agent tests run against a scripted core and a fresh database instead of a running editor. A
 * test sets the fake's public fields, sends a request, then checks the reply and the command lines
 * the fake recorded. In the routing fixture the readers are all built over one storage object, and
 * a GET target passes through the parser and then the router.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/agent/agent_router.h"
#include "core/agent/editor_control.h"
#include "core/agent/request_parser.h"
#include "core/store/storage.h"
#include "fixtures/temp_dir.h"

namespace agent_test {

// The core as the agent sees it, with every answer set by the test.
class FakeControl : public qor_editor::agent::EditorControl {
public:
    std::string runCommand(std::string_view line) override {
        // Recorded before the callback runs, so the callback already finds this line at the end of
        // the list.
        lines.emplace_back(line);
        if (onCommand) {
            onCommand(line);
        }
        // Read after the callback, which can therefore set the reply to the very command it was
        // called for.
        return reply;
    }
    bool settled(qor_editor::agent::Until until) const override {
        // Any value other than none and work follows idle: with workDone true and idle false, work
        // is settled and models is not.
        return until == qor_editor::agent::Until::none ||
               (until == qor_editor::agent::Until::work ? workDone : idle);
    }
    std::size_t pendingJobCount() const override { return jobs; }
    std::string triggerSetText() const override { return triggerText; }
    std::vector<std::string> mapCameoNames() override { return cameoNames; }
    std::optional<qor_editor::agent::MapCameo> mapCameo(std::string_view image, std::string& error) override {
        // Only an exact image match succeeds, and error is then left untouched.
        if (cameo && cameo->image == image) {
            return cameo;
        }
        error = "no ModelCameo " + std::string(image);
        return std::nullopt;
    }

    std::vector<std::string> lines;
    std::function<void(std::string_view)> onCommand;
    std::string reply;
    bool workDone = true;
    bool idle = true;
    std::size_t jobs = 0;
    std::string triggerText;
    std::string storeFailure() const override { return storeFailureText; }
    std::string describeStoreFailure(const std::exception&) const override { return storeFailureOf; }

    std::vector<std::string> cameoNames;
    std::optional<qor_editor::agent::MapCameo> cameo;
    std::string storeFailureText;
    std::string storeFailureOf;  // what describeStoreFailure says
};

// A store file in a private folder, opened the way the core opens it.
struct Store {
    qor_test::TempDir dir;
    // Must stay below dir: members are initialised in declaration order, and the database closes
    // before its folder object is destroyed.
    qor_editor::Storage storage = open(dir);

    static qor_editor::Storage open(const qor_test::TempDir& dir) {
        auto storage = qor_editor::makeStorage((dir / "editor.sqlite").string());
        qor_editor::openStore(storage);
        return storage;
    }
};

// The router over a store of its own and a fake core, with a GET read the
// way the request parser reads it.
struct Routes : ::testing::Test {
    Store store;
    FakeControl control;
    qor_editor::agent::StoreStateReader state{store.storage};
    qor_editor::agent::StoreMapReader map{store.storage};
    qor_editor::agent::StoreCatalogReader catalog{store.storage};
    qor_editor::agent::StoreScriptReader scripts{store.storage};
    qor_editor::agent::StoreTriggerReader triggers{store.storage};
    qor_editor::agent::StoreTerrainReader terrain{store.storage};
    qor_editor::agent::AgentRouter router{control, state, map, catalog, scripts, triggers, terrain};

    qor_editor::agent::Reply get(std::string_view target) {
        namespace agent = qor_editor::agent;
        auto parsed = agent::RequestParser().parse(agent::Method::get, target, {});
        if (auto* refusal = std::get_if<agent::Refusal>(&parsed)) {
            // A target the parser refuses never reaches route.
            return router.refuse(*refusal);
        }
        // Throws std::bad_variant_access if the route yields anything but an immediate Reply, so
        // use this only for targets answered at once.
        return std::get<agent::Reply>(router.route(std::get<agent::Request>(parsed), agent::Clock::now()));
    }
};

}  // namespace agent_test
