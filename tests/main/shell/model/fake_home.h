#pragma once

// A home folder of the test's own with its XDG folders inside, and no
// remembered game folders, for the life of the object.

#include <QSettings>
#include <cstdlib>
#include <optional>
#include <string>

#include "fixtures/temp_dir.h"
#include "main/shell/game_folders.h"

namespace shell_test {

class FakeHome {
public:
    FakeHome() {
        // The defaults object keeps the file it opened first; make it before
        // the home moves so every test writes the session's own file.
        qor_app::userDefaults();
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / ".local/share").c_str(), 1);
        ::unsetenv("QOR_EDITOR_AGENT");
        clearDefaults();
    }
    ~FakeHome() {
        clearDefaults();
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
    }
    FakeHome(const FakeHome&) = delete;
    FakeHome& operator=(const FakeHome&) = delete;

    static void clearDefaults() {
        qor_app::userDefaults()->remove(qor_app::kLastGameDirKey);
        qor_app::userDefaults()->remove(qor_app::kBaseGameDirKey);
        qor_app::userDefaults()->sync();
    }

    // A folder below the home with the given entries (files) in it.
    std::string folder(const std::string& relative, std::initializer_list<const char*> entries = {}) const {
        std::filesystem::create_directories(dir / relative);
        for (const char* entry : entries) {
            dir.write(relative + "/" + entry, "x");
        }
        return (dir / relative).string();
    }

    qor_test::TempDir dir;

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "QOR_EDITOR_AGENT"};
    std::vector<std::optional<std::string>> saved_;
};

}  // namespace shell_test
