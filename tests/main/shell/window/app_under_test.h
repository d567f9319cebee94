#pragma once

// One real editor core for the whole test program (the core refuses a second
// one per process), driven through the app's own core queue and model, with
// every command line the app sends recorded on its way into the core.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qor_app {
class EditorModel;
}

namespace qor_window_test {

class AppUnderTest {
public:
    // Made on first use: core, model, 0.1 s poll, and "game.open" of a
    // fixture game folder.
    static AppUnderTest& get();

    qor_app::EditorModel& model();
    const std::filesystem::path& gameDir() const;

    std::vector<std::string> sentLines() const;
    void clearSent();
    // Whether a line whose command word is `word` was sent since the last clearSent.
    bool sent(const std::string& word) const;
};

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace qor_window_test
