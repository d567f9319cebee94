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
    // systemErrno: the errno of the system call that failed under SQLite
    // (sqlite3_system_errno), 0 when none did.
    Error(int extendedCode, std::string sqliteMessage, std::string context = {}, int systemErrno = 0);

    int code() const { return extendedCode_ & 0xff; }
    int extendedCode() const { return extendedCode_; }
    int systemErrno() const { return systemErrno_; }
    const std::string& sqliteMessage() const { return sqliteMessage_; }
    const std::string& context() const { return context_; }
    // Why, in the words a user knows: "no space left on device",
    // "permission denied", ... else SQLite's own message.
    std::string reason() const;

private:
    int extendedCode_;
    int systemErrno_;
    std::string sqliteMessage_;
    std::string context_;
};

// The C library's text for an errno, in the lower case of a reason inside a
// sentence ("permission denied").
std::string systemReason(int error);

}  // namespace qor_editor::sql
