#pragma once

#include <stdexcept>
#include <string>

namespace qor_editor::sql {

// SQLITE_MISUSE, for misuse that the layer finds before SQLite does.
inline constexpr int kMisuse = 21;

// Every failure of the table layer: SQLite's result code and message, with
// the context the layer knew (the file being opened, the statement shape).
// Extended result codes are on, so extendedCode() tells SQLITE_IOERR_* apart.
class Error : public std::runtime_error {
public:
    Error(int extendedCode, std::string sqliteMessage, std::string context = {});

    int code() const { return extendedCode_ & 0xff; }
    int extendedCode() const { return extendedCode_; }
    const std::string& sqliteMessage() const { return sqliteMessage_; }
    const std::string& context() const { return context_; }

private:
    int extendedCode_;
    std::string sqliteMessage_;
    std::string context_;
};

}  // namespace qor_editor::sql
