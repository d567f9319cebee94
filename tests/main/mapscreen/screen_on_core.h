#pragma once

// One real editor core for the whole test program (the core takes one per
// process) with a fixture game holding two maps, driven through the app's own
// queue and model; every line the app sends is recorded on its way in.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qor_app {
class EditorModel;
}

namespace mapscreen_test {

class ScreenOnCore {
public:
    static ScreenOnCore& get();

    qor_app::EditorModel& model();
    const std::filesystem::path& gameDir() const;

    std::vector<std::string> sentLines() const;
    void clearSent();
    // Makes the core refuse lines starting with `prefix` (empty: refuse none).
    void refuse(const std::string& prefix);
};

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace mapscreen_test
