#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qor_editor {

// Follows a log file that another process is still writing and hands out
// its complete lines. Reads only up to the size seen at the start of a read
// and keeps an unterminated last line back, so a half-written line is never
// taken for a whole one.
class PlayLogReader {
public:
    static constexpr std::size_t kReadBytes = 1048576;
    static constexpr std::size_t kMaxLine = 65536;

    // From the file's start; the file need not exist yet.
    void follow(std::string path);
    void stop() { follow({}); }
    bool following() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // Takes in at most kReadBytes of what was added and calls onLine with
    // each complete line (without its line feed; the view lives only during
    // the call). Lines longer than kMaxLine are dropped whole. With toEnd,
    // once nothing is left unread, an unterminated last line is handed out
    // too. Answers whether bytes remain unread; a file that cannot be read
    // changes nothing, and a file that became shorter is read from its start.
    bool read(bool toEnd, const std::function<void(std::string_view)>& onLine);

private:
    void take(std::string_view bytes, const std::function<void(std::string_view)>& onLine);

    std::string path_;
    uint64_t offset_ = 0;
    std::string pendingLine_;
    bool skippingLine_ = false;
};

}  // namespace qor_editor
