#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/agent/editor_control.h"
#include "core/store/storage.h"
#include "fixtures/temp_dir.h"

namespace agent_test {

// The core as the agent sees it, with every answer set by the test.
class FakeControl : public qor_editor::agent::EditorControl {
public:
    std::string runCommand(std::string_view line) override {
        lines.emplace_back(line);
        if (onCommand) {
            onCommand(line);
        }
        return reply;
    }
    bool settled(qor_editor::agent::Until until) const override {
        return until == qor_editor::agent::Until::none ||
               (until == qor_editor::agent::Until::work ? workDone : idle);
    }
    std::size_t pendingJobCount() const override { return jobs; }
    std::string triggerSetText() const override { return triggerText; }
    std::vector<std::string> mapCameoNames() override { return cameoNames; }
    std::optional<qor_editor::agent::MapCameo> mapCameo(std::string_view image, std::string& error) override {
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
    std::vector<std::string> cameoNames;
    std::optional<qor_editor::agent::MapCameo> cameo;
};

// A store file in a private folder, opened the way the core opens it.
struct Store {
    qor_test::TempDir dir;
    qor_editor::Storage storage = open(dir);

    static qor_editor::Storage open(const qor_test::TempDir& dir) {
        auto storage = qor_editor::makeStorage((dir / "editor.sqlite").string());
        qor_editor::openStore(storage);
        return storage;
    }
};

}  // namespace agent_test
