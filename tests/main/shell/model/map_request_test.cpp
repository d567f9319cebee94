// Which map the window shows when map requests from the app, the agent and
// the core's own refusals cross: the model on a real core queue, over a fake
// core that keeps only the map row and writes it as the core does (a taken
// "map.open" or "map.new" writes it before the reply; an agent's line or a
// finished job writes it inside an update).

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fake_core.h"
#include "fake_home.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"

namespace {

using qor_app::EditorModel;
using qor_app::StoreChanges;

class MapRowCore {
public:
    qor_app::CoreCalls calls() {
        qor_app::CoreCalls c;
        c.send = [this](const std::string& line) { return send(line); };
        c.update = [this] {
            std::vector<std::function<void(MapRowCore&)>> steps;
            {
                std::lock_guard lock(mutex_);
                steps.swap(nextUpdate_);
            }
            for (auto& step : steps) {
                step(*this);
            }
        };
        c.pendingWork = [] { return 0; };
        c.nanoseconds = [this] { return clock_ += 1'000'000; };
        c.log = [](const std::string&) {};
        c.readStore = [this](const qor_app::StoreReader*, qor_app::StoreReadMarks& marks) {
            std::lock_guard lock(mutex_);
            StoreChanges batch;
            batch.mapPath = row_.path;
            if (row_.revision != 0 && row_.revision != marks.mapRevision) {
                marks.mapRevision = row_.revision;
                qor_app::MapScene scene;
                scene.key = row_.path + "#" + std::to_string(row_.revision);
                scene.name = row_.path;
                batch.map = StoreChanges::OpenedMap{.state = row_.state,
                                                    .message = row_.state + " " + row_.path,
                                                    .progress = row_.state == "ready" ? 1.0 : 0.0,
                                                    .scene = std::move(scene)};
            }
            ++reads;
            return batch;
        };
        return c;
    }

    // Replaces the map row whole, with a new revision.
    void write(const std::string& path, const std::string& state) {
        std::lock_guard lock(mutex_);
        row_ = {path, state, row_.revision + 1};
    }
    // Runs inside the next core update, before that turn's store read.
    void atNextUpdate(std::function<void(MapRowCore&)> step) {
        std::lock_guard lock(mutex_);
        nextUpdate_.push_back(std::move(step));
    }
    void refuse(const std::string& word, const std::string& reply) {
        std::lock_guard lock(mutex_);
        refusals_[word] = reply;
    }
    // Where "map.new" files its map (the core's user Maps folder).
    void fileNewMapsIn(const std::string& folder) {
        std::lock_guard lock(mutex_);
        newMaps_ = folder;
    }

    std::atomic<int> reads{0};

private:
    struct Row {
        std::string path;
        std::string state;
        std::int64_t revision = 0;
    };

    std::string send(const std::string& line) {
        std::vector<std::string> words;
        for (std::size_t start = 0;;) {
            std::size_t end = line.find('\t', start);
            words.push_back(line.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        std::string path;
        {
            std::lock_guard lock(mutex_);
            if (auto refused = refusals_.find(words[0]); refused != refusals_.end()) {
                return refused->second;
            }
            if (words[0] == "map.open" && words.size() > 1) {
                path = words[1];
            } else if (words[0] == "map.new" && words.size() > 1) {
                path = newMaps_ + "/" + words[1] + "/" + words[1] + ".qormap";
            }
        }
        if (!path.empty()) {
            write(path, "loading");
        }
        return {};
    }

    std::mutex mutex_;
    Row row_;
    std::vector<std::function<void(MapRowCore&)>> nextUpdate_;
    std::map<std::string, std::string> refusals_;
    std::string newMaps_ = "/core/Maps";
    std::atomic<std::uint64_t> clock_{1'000'000'000};
};

// The model, its queue on the fake core, and its batches applied on the
// main thread as the app's publish does. No poll timer: the store is read
// only behind the lines the test sends, so every turn is the test's.
struct Rig {
    Rig() {
        model = std::make_unique<EditorModel>();
        EditorModel* target = model.get();
        model->attachCore(std::make_unique<qor_app::CoreQueue>(
            nullptr,
            [target](StoreChanges batch) {
                auto shared = std::make_shared<StoreChanges>(std::move(batch));
                QMetaObject::invokeMethod(
                    target, [target, shared] { target->apply(std::move(*shared)); }, Qt::QueuedConnection);
            },
            core.calls()));
    }

    void settle() { ASSERT_TRUE(shell_test::drain(*model->core())); }
    // A turn of the core's own, outside any line; its batch reaches the main
    // thread but is not applied yet.
    void readWithoutApplying() {
        const int before = core.reads.load();
        model->core()->poll();
        while (core.reads.load() == before) {
            QThread::yieldCurrentThread();
        }
    }

    shell_test::FakeHome home;
    MapRowCore core;
    std::unique_ptr<EditorModel> model;  // goes first: its queue stops before the fake
};

auto agentOpens(const std::string& path) {
    return [path](MapRowCore& core) { core.write(path, "loading"); };
}
auto opened(const std::string& path) {
    return [path](MapRowCore& core) { core.write(path, "ready"); };
}

// What the window shows: the map's state, the path of the last map applied,
// the loading panel's name, whether the model still waits for a request.
struct Shown {
    std::string state;
    std::string path;
    std::string loadingName;
    bool waiting;
    int externalOpens;
};

struct Step {
    std::function<void(Rig&)> act;
    std::optional<Shown> then;
};

struct RequestCase {
    const char* name;
    std::vector<Step> steps;
};

std::vector<RequestCase> requestCases() {
    const std::string a = "/maps/alpha.map";
    const std::string b = "/maps/bravo.map";
    return {
        {"the agent opens B in the turn of the app's line for A",
         {{[=](Rig& r) {
               r.core.atNextUpdate(agentOpens(b));
               r.model->openMap(a);
               r.settle();
           },
           Shown{"loading", b, "bravo", false, 1}},
          {[=](Rig& r) {
               r.core.atNextUpdate(opened(b));
               r.settle();
           },
           Shown{"ready", b, "bravo", false, 1}}}},
        {"the agent opens B after A's row was shown",
         {{[=](Rig& r) {
               r.model->openMap(a);
               r.settle();
           },
           Shown{"loading", a, "alpha", true, 0}},
          {[=](Rig& r) {
               r.core.atNextUpdate(agentOpens(b));
               r.settle();
           },
           Shown{"loading", b, "bravo", false, 1}},
          {[=](Rig& r) {
               r.core.atNextUpdate(opened(b));
               r.settle();
           },
           Shown{"ready", b, "bravo", false, 1}}}},
        {"B's row read before the line for A stays out",
         {{[=](Rig& r) {
               r.core.atNextUpdate(agentOpens(b));
               r.readWithoutApplying();
               r.model->openMap(a);
               r.settle();
           },
           Shown{"loading", a, "alpha", true, 0}},
          {[=](Rig& r) {
               r.core.atNextUpdate(opened(a));
               r.settle();
           },
           Shown{"ready", a, "alpha", false, 0}}}},
        {"A then B, both from the app",
         {{[=](Rig& r) {
               r.model->openMap(a);
               r.model->openMap(b);
               r.settle();
           },
           Shown{"loading", b, "bravo", true, 0}},
          {[=](Rig& r) {
               r.core.atNextUpdate(opened(b));
               r.settle();
           },
           Shown{"ready", b, "bravo", false, 0}}}},
        {"the core refuses A",
         {{[=](Rig& r) {
               r.core.refuse("map.open", "error:no_game");
               r.model->openMap(a);
               r.settle();
               EXPECT_EQ(r.model->mapMessage(), "map.open: error:no_game");
           },
           Shown{"error", "", "alpha", false, 0}}}},
        {"the core refuses A while the agent opens B in the same turn",
         {{[=](Rig& r) {
               r.core.refuse("map.open", "error:no_game");
               r.core.atNextUpdate(agentOpens(b));
               r.model->openMap(a);
               r.settle();
           },
           Shown{"loading", b, "bravo", false, 1}}}},
        {"a new map the core files in another Maps folder",
         {{[=](Rig& r) {
               r.core.fileNewMapsIn("/agent/Maps");
               r.model->createMap("Hills", "64", "64", "10", "16", "Grass", 2, false);
               r.settle();
           },
           Shown{"loading", "/agent/Maps/Hills/Hills.qormap", "Hills", false, 1}},
          {[=](Rig& r) {
               r.core.atNextUpdate(opened("/agent/Maps/Hills/Hills.qormap"));
               r.settle();
           },
           Shown{"ready", "/agent/Maps/Hills/Hills.qormap", "Hills", false, 1}}}},
    };
}

TEST(MapRequest, TheWindowEndsOnTheMapTheCoreHasOpen) {
    for (const RequestCase& c : requestCases()) {
        Rig rig;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            step.act(rig);
            if (!step.then) {
                continue;
            }
            const Shown& want = *step.then;
            const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(rig.model->mapState(), want.state) << where;
            EXPECT_EQ(rig.model->appliedMapPath(), want.path) << where;
            EXPECT_EQ(rig.model->mapLoadingName(), want.loadingName) << where;
            EXPECT_EQ(rig.model->mapRequest().has_value(), want.waiting) << where;
            EXPECT_EQ(rig.model->externalMapOpens(), want.externalOpens) << where;
            if (want.state == "ready") {
                EXPECT_EQ(rig.model->mapScene().name, want.path) << where;
            }
        }
    }
}

}  // namespace
