#pragma once

// A folder of this run's own under $TMPDIR (else /tmp), made with mkdtemp so
// that parallel runs never share one, and removed with everything in it when
// the value goes away. The temporary stores of the headless modes live here.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qor_app {

class PrivateFolder {
public:
    // Null with the reason in `error` when no folder can be made.
    static std::unique_ptr<PrivateFolder> create(std::string_view prefix, std::string& error);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace qor_app
