#include "main/shell/core_queue.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "fake_core.h"

namespace {

using qor_app::CoreQueue;
using qor_app::StoreChanges;
using shell_test::FakeCore;

// Batches handed to the main thread as the model's publish does, with the
// order in which batches and completions arrived there.
class QueueTest : public ::testing::Test {
protected:
    std::unique_ptr<CoreQueue> makeQueue() {
        return std::make_unique<CoreQueue>(
            nullptr,
            [this](StoreChanges batch) {
                std::int64_t revision = batch.status ? batch.status->revision : -1;
                QMetaObject::invokeMethod(
                    &receiver, [this, revision] { events.push_back("batch " + std::to_string(revision)); },
                    Qt::QueuedConnection);
            },
            core.calls());
    }

    FakeCore core;
    QObject receiver;
    std::vector<std::string> events;
};

TEST_F(QueueTest, LinesReachTheCoreInOrderAndRefusalsAreLoggedAndAnswered) {
    auto queue = makeQueue();
    core.reply("map.save", "error:no_map");
    std::vector<std::string> replies;
    queue->send("map.undo", [&](const std::string& reply) { replies.push_back("undo:" + reply); });
    queue->send("map.save\t/x/y.qormap",
                [&](const std::string& reply) { replies.push_back("save:" + reply); });
    queue->send("edit.copy");
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.takeLines(), (std::vector<std::string>{"map.undo", "map.save\t/x/y.qormap", "edit.copy"}));
    EXPECT_EQ(replies, (std::vector<std::string>{"undo:", "save:error:no_map"}));
    EXPECT_EQ(core.takeLogs(), (std::vector<std::string>{"QOR Editor: map.save: error:no_map"}));
}

TEST_F(QueueTest, TheBatchReadAfterALineIsAppliedBeforeItsCompletion) {
    core.batches = true;
    auto queue = makeQueue();
    queue->send("map.undo", [&](const std::string&) { events.push_back("done"); });
    ASSERT_TRUE(shell_test::spinUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"batch 1", "done"}));
}

TEST_F(QueueTest, ACompletionWhoseContextIsGoneIsDropped) {
    auto queue = makeQueue();
    bool ran = false;
    auto context = std::make_unique<QObject>();
    core.holdUpdates();
    queue->send(
        "map.undo", [&](const std::string&) { ran = true; }, context.get());
    context.reset();
    core.release();
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_FALSE(ran);
}

TEST_F(QueueTest, AnAcceptedModelOpenAsksTheNextReadForGeometry) {
    auto queue = makeQueue();
    core.reply("model.open", "error:no_game");
    queue->send("model.open\tAVTank\t\t");
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.geometryReads, 0) << "a refused line asks for nothing";
    core.reply("model.open", "");
    queue->send("model.open\tAVTank\t\t");
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.geometryReads, 1) << "the send's own read, and only that one";
    queue->send("model.openly");
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.geometryReads, 1) << "only the word model.open with a tab counts";
}

// The window hides what the store says of the old map while it waits on an
// open; when the core refuses the open, the read after the line starts the
// map over and reads it whole, so the batch before the reply brings the map
// the core kept. Other lines read as always.
TEST_F(QueueTest, ARefusedMapOpenHasTheReadAfterItBringTheMapWhole) {
    auto queue = makeQueue();
    std::vector<std::string> reads;
    core.onRead = [&](qor_app::StoreReadMarks& marks, StoreChanges&) {
        reads.push_back(std::to_string(marks.mapRevision) + (marks.outOfTime ? " in turns" : " whole"));
        marks.mapRevision = 7;  // as a read of the map row leaves it
    };
    queue->send("map.undo");
    ASSERT_TRUE(shell_test::drain(*queue));
    reads.clear();
    queue->send("map.open\t/m/A.map");
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(reads, (std::vector<std::string>{"7 in turns", "7 in turns"})) << "taken, and the drain's line";
    reads.clear();
    core.reply("map.open", "error:store_write");
    core.reply("map.save", "error:no_map");
    queue->send("map.save\t/m/A.qormap");
    queue->send("map.open\t/m/B.map");
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(reads, (std::vector<std::string>{"7 in turns", "-1 whole", "7 in turns"}));
}

TEST_F(QueueTest, WithoutPendingWorkEveryPollReads) {
    auto queue = makeQueue();
    for (int i = 0; i < 5; ++i) {
        queue->poll();
    }
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.updates, 6);
    EXPECT_EQ(core.reads, 6) << "five polls and the drain's send";
}

// What a line wrote is in every batch read after it: the batch says how many
// lines the core had by then, in the numbers send gave them.
TEST_F(QueueTest, EveryBatchCarriesTheNumberOfTheLinesSentBeforeItsRead) {
    core.batches = true;
    std::vector<std::uint64_t> seen;
    CoreQueue queue(
        nullptr,
        [this, &seen](StoreChanges batch) {
            QMetaObject::invokeMethod(
                &receiver, [&seen, lines = batch.linesSent] { seen.push_back(lines); }, Qt::QueuedConnection);
        },
        core.calls());
    queue.poll();
    EXPECT_EQ(queue.send("map.undo"), 1u);
    queue.poll();
    EXPECT_EQ(queue.send("map.redo"), 2u);
    ASSERT_TRUE(shell_test::drain(queue));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1, 1, 2, 3})) << "the drain's own line is the third";
}

TEST_F(QueueTest, WhileJobsRunTheStoreIsReadAtMostEvery100Milliseconds) {
    core.drainPerUpdate = true;
    core.step = 60'000'000;  // each turn takes 60 ms of the fake clock
    core.pending = 5;
    auto queue = makeQueue();
    queue->poll();
    ASSERT_TRUE(shell_test::spinUntil([&] { return core.pending == 0; }));
    ASSERT_TRUE(shell_test::drain(*queue));
    // Five turns 60 ms apart, the last finding no work: the first reads
    // (nothing read yet), the third (120 ms after it), the fifth (no work
    // left), then the drain's forced read.
    EXPECT_EQ(core.updates, 6);
    EXPECT_EQ(core.reads, 4);
}

TEST_F(QueueTest, ALineSentDuringAChainIsFollowedByAForcedRead) {
    core.drainPerUpdate = true;
    core.pending = 4;  // the clock stands still: only forced and final reads
    auto queue = makeQueue();
    core.holdUpdates();
    queue->poll();
    queue->send("map.undo");
    core.release();
    ASSERT_TRUE(shell_test::spinUntil([&] { return core.pending == 0; }));
    ASSERT_TRUE(shell_test::drain(*queue));
    // The poll's first turn reads (nothing read yet: the clock is far past
    // 100 ms), the send forces one, the turn that finds no work reads, and so
    // does the drain.
    EXPECT_EQ(core.reads, 4);
}

TEST_F(QueueTest, PollsDuringAChainDoNotStartASecondOne) {
    core.drainPerUpdate = true;
    core.pending = 2;
    auto queue = makeQueue();
    core.holdUpdates();
    queue->poll();  // its turn waits inside the core's update
    for (int i = 0; i < 3; ++i) {
        queue->poll();  // queued behind it; a continuation will be queued behind these
    }
    core.release();
    ASSERT_TRUE(shell_test::spinUntil([&] { return core.pending == 0; }));
    ASSERT_TRUE(shell_test::drain(*queue));
    // The first turn leaves work and queues its continuation behind the three
    // polls, which find the chain running and do nothing; the continuation
    // ends the chain; then the drain. Polls that ran turns would make six.
    EXPECT_EQ(core.updates, 3);
}

// A big map's read spans several turns: they follow one another without
// pending work and without core updates, except where a line is sent.
TEST_F(QueueTest, AMapReadInPartsGoesOnInTurnsOfItsOwn) {
    auto queue = makeQueue();
    core.mapParts = 3;
    queue->poll();
    // The poll's turn updates and begins the read; three turns read on, the
    // last finding it whole. An update runs before its turn's read, so the
    // count is known once the fourth read began.
    ASSERT_TRUE(shell_test::spinUntil([&] { return core.reads >= 4; }));
    EXPECT_EQ(core.updates, 1);
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.reads, 5) << "the chain ended with the read";

    const int reads = core.reads;
    const int updates = core.updates;
    core.mapParts = 2;
    core.holdUpdates();
    queue->poll();
    queue->send("map.undo");
    core.release();
    // The sent line's turn updates the core even while the read goes on;
    // the turn after it reads on alone.
    ASSERT_TRUE(shell_test::spinUntil([&] { return core.reads >= reads + 3; }));
    EXPECT_EQ(core.updates, updates + 2);
    ASSERT_TRUE(shell_test::drain(*queue));
}

TEST_F(QueueTest, AReadsTimeIsUpFortyMillisecondsAfterItsTurnBegan) {
    core.step = 10'000'000;  // every reading of the clock moves it 10 ms
    core.countsTime = true;
    auto queue = makeQueue();
    queue->poll();
    ASSERT_TRUE(shell_test::drain(*queue));
    // The turn's own reading is its start; 10, 20 and 30 ms after it there
    // is time left, at 40 ms there is none.
    EXPECT_EQ(core.readingsUntilOutOfTime, 3);
}

// Where the store cannot take an open's end it goes on saying "loading", so
// the core's own word on why rides in a batch of its own, once each time it
// changes, whether or not that turn read the store.
TEST_F(QueueTest, TheCoresStoreFailureIsPublishedOnceEachTimeItChanges) {
    std::vector<std::string> said;
    CoreQueue queue(
        nullptr,
        [&](StoreChanges batch) {
            if (batch.storeFailure) {
                QMetaObject::invokeMethod(
                    &receiver, [&said, why = *batch.storeFailure] { said.push_back(why); },
                    Qt::QueuedConnection);
            }
        },
        core.calls());
    queue.poll();
    ASSERT_TRUE(shell_test::drain(queue));
    EXPECT_TRUE(said.empty()) << "nothing to say yet";

    const std::string why = "cannot write the store /s/editor.sqlite: no space left on device";
    core.setStoreFailure(why);
    core.drainPerUpdate = true;
    core.pending = 3;  // a chain of turns; the clock stands still, so they read nothing
    queue.poll();
    ASSERT_TRUE(shell_test::spinUntil([&] { return core.pending == 0; }));
    queue.poll();
    ASSERT_TRUE(shell_test::drain(queue));
    EXPECT_EQ(said, std::vector<std::string>{why});

    core.setStoreFailure("");
    queue.poll();
    ASSERT_TRUE(shell_test::drain(queue));
    EXPECT_EQ(said, (std::vector<std::string>{why, ""}));
}

TEST_F(QueueTest, AgentTicksStartOnlyWhileTheAgentListensAndOnlyOnce) {
    auto queue = makeQueue();
    queue->startAgentTicks();
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_TRUE(core.takeLogs().empty());
    int before = core.updates;
    QThread::msleep(100);
    EXPECT_EQ(core.updates, before) << "no agent, no ticks";

    core.agentPort = 47801;
    queue->startAgentTicks();
    queue->startAgentTicks();
    ASSERT_TRUE(shell_test::drain(*queue));
    EXPECT_EQ(core.takeLogs(),
              (std::vector<std::string>{"QOR Editor: agent server on http://127.0.0.1:47801"}));
    int reads = core.reads;
    before = core.updates;
    QThread::msleep(300);
    // About fifteen at one every 20 ms; a loaded machine may run fewer.
    EXPECT_GE(core.updates - before, 3) << "the agent is served while it listens";
    EXPECT_EQ(core.reads, reads) << "a tick without pending work reads nothing";
}

}  // namespace
