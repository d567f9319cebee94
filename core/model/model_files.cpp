/*
 * Passes each file request on to the wrapped source, noting the path before the call so that a
 * failed lookup is kept too.
 */
#include "core/model/model_files.h"

namespace qor_model {

// Searches with the view itself, so a string is built just for a new path.
void RecordingModelFiles::record(std::string_view path) const {
    auto it = paths_.lower_bound(path);
    if (it == paths_.end() || *it != path) {
        paths_.emplace_hint(it, path);
    }
}

bool RecordingModelFiles::exists(std::string_view path) const {
    record(path);
    return source_.exists(path);
}

bool RecordingModelFiles::read(std::string_view path, std::string& out) const {
    record(path);
    return source_.read(path, out);
}

bool RecordingModelFiles::readPrefix(std::string_view path, uint32_t maxBytes, std::string& out) const {
    record(path);
    return source_.readPrefix(path, maxBytes, out);
}

void RecordingModelFiles::visitModelPaths(const std::function<void(std::string_view)>& visit) const {
    source_.visitModelPaths(visit);
}

}  // namespace qor_model
