#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qor_editor {

// A job that cannot do its work when its turn comes, for a reason its command
// would be refused for by then (the game data went with a game open queued
// before it): it fails as any job does, and its failure carries the reply
// code the command would get now.
class JobRefused : public std::runtime_error {
public:
    JobRefused(std::string code, const std::string& reason)
        : std::runtime_error(reason), code_(std::move(code)) {}
    const std::string& code() const { return code_; }

private:
    std::string code_;
};

}  // namespace qor_editor
