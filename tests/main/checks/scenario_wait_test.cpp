// A wait that times out reports the label it was given, even when the label
// was a temporary of a function that only made the wait: the step keeps its
// own copy across its pauses.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/temp_dir.h"
#include "main/checks/check_scenario.h"

namespace {

using qor_app::checks::Async;
using qor_app::checks::CheckReport;
using qor_app::checks::Scenario;
using qor_app::checks::Script;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Not a coroutine: it makes the wait and hands it back unstarted, and the
// label it made is gone before anyone awaits the wait.
Async<bool> waitForTheMap(Scenario& run, const std::string& map) {
    return run.wait("the map " + map + " shows in the list, long enough to leave the small-string buffer", 0.1,
                    [] { return false; });
}

Script waitOnAMapThatIsNotListed(Scenario& run, std::string map, bool& done) {
    co_await waitForTheMap(run, map);
    done = true;
}

TEST(ScenarioWait, ATimedOutWaitReportsItsLabelAfterThePauses) {
    qor_test::TempDir dir;
    Scenario run(dir / "report.txt", CheckReport::Form::plain, 5);
    bool done = false;
    std::string map = "No Such Map";
    waitOnAMapThatIsNotListed(run, map, done);
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(run.failures(), 1);
    EXPECT_EQ(fileText(dir / "report.txt"),
              "FAIL  timeout: the map No Such Map shows in the list, long enough to leave the small-string buffer\n");
}

}  // namespace
