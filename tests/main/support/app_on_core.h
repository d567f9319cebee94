#pragma once

// One real editor core for the whole test program (the core takes one per
// process), driven through the app's own core queue and model, with every
// command line the app sends recorded on its way into the core.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qor_app {
class EditorModel;
}

namespace qor_app_test {

class AppOnCore {
public:
    using GameWriter = std::function<void(const std::filesystem::path& gameDir)>;

    // Made on first use: the game folder written by `writeGame` (the sample
    // game INI when empty), the core, the model with its 0.1 s poll, and
    // "game.open" of that folder. Later calls return the same one.
    static AppOnCore& get(const GameWriter& writeGame = {});

    qor_app::EditorModel& model();
    const std::filesystem::path& gameDir() const;

    std::vector<std::string> sentLines() const;
    void clearSent();
    // Whether a line whose command word is `word` was sent since the last clearSent.
    bool sent(const std::string& word) const;
    // Makes the core refuse lines starting with `prefix` (empty: refuse none).
    void refuse(const std::string& prefix);
    // Runs `run` once, on the core queue's thread, right after the core took
    // the next line starting with `prefix` and before the core goes on (its
    // update runs the work the line queued).
    void afterTaken(const std::string& prefix, std::function<void()> run);
};

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace qor_app_test
