#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace qor_model {

// The one way model code reads game files. Paths are normalized game paths
// (lower case, "/" separators, relative to the game folder); nothing here
// normalizes, so "Art/W3D/x.w3d" is simply a missing file. A false result
// means absent or unreadable, and the output string must not be used then.
class ModelFiles {
public:
    virtual ~ModelFiles() = default;

    virtual bool exists(std::string_view path) const = 0;
    virtual bool read(std::string_view path, std::string& out) const = 0;
    // At most maxBytes from the start of the file.
    virtual bool readPrefix(std::string_view path, uint32_t maxBytes, std::string& out) const = 0;
    // Every existing path that begins with "art/w3d/", in ascending byte order.
    virtual void visitModelPaths(const std::function<void(std::string_view)>& visit) const = 0;

protected:
    ModelFiles() = default;
    ModelFiles(const ModelFiles&) = default;
    ModelFiles& operator=(const ModelFiles&) = default;
};

// Forwards to another source and remembers every path asked for, found or
// not, so a picture can list the files it was made from. Listing model paths
// is not a dependency and is not recorded. Not for use from two threads.
class RecordingModelFiles final : public ModelFiles {
public:
    explicit RecordingModelFiles(const ModelFiles& source) : source_(source) {}
    RecordingModelFiles(const RecordingModelFiles&) = delete;
    RecordingModelFiles& operator=(const RecordingModelFiles&) = delete;

    bool exists(std::string_view path) const override;
    bool read(std::string_view path, std::string& out) const override;
    bool readPrefix(std::string_view path, uint32_t maxBytes, std::string& out) const override;
    void visitModelPaths(const std::function<void(std::string_view)>& visit) const override;

    const std::set<std::string, std::less<>>& paths() const { return paths_; }

private:
    void record(std::string_view path) const;

    const ModelFiles& source_;
    mutable std::set<std::string, std::less<>> paths_;
};

}  // namespace qor_model
