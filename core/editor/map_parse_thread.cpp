#include "core/editor/map_parse_thread.h"

#include "core/mapfile/data_chunk.h"

namespace qor_editor {

ParsedMap parseMapBytes(const std::string& bytes) {
    ParsedMap result;
    try {
        result.parsed = parseMap(bytes, result.map, result.message);
    } catch (const ChunkError& failure) {
        result.parsed = false;
        result.message = failure.what();
    }
    return result;
}

void MapParseThread::start(std::string bytes) {
    forget();
    result_ = std::async(std::launch::async, [bytes = std::move(bytes)] { return parseMapBytes(bytes); });
}

bool MapParseThread::readyWithin(std::chrono::milliseconds limit) const {
    return result_.valid() && result_.wait_for(limit) == std::future_status::ready;
}

void MapParseThread::forget() {
    if (result_.valid()) {
        dropped_ = std::move(result_);  // an older dropped parse is waited for here: rare, and short
    }
}

}  // namespace qor_editor
