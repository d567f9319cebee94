/*
 * Builds the layer's exception: what() joins context, message and code in one line, while reason()
 * gives a user only the cause. reason() checks for a full disk first, then prefers the system
 * errno's text, and falls back to SQLite's message.
 */
#include "core/store/sql/error.h"

#include <charconv>
#include <system_error>

namespace qor_editor::sql {
namespace {

std::string describe(int extendedCode, const std::string& message, const std::string& context) {
    char digits[16];
    // to_chars writes no terminator, so its end pointer bounds the digits.
    auto end = std::to_chars(digits, digits + sizeof digits, extendedCode).ptr;
    std::string text;
    if (!context.empty()) {
        text += context;
        text += ": ";
    }
    text += message;
    text += " (SQLite code ";
    text.append(digits, end);
    text += ')';
    return text;
}

}  // namespace

// The base class is initialised first, so describe reads both strings before they are moved into
// the members.
Error::Error(int extendedCode, std::string sqliteMessage, std::string context, int systemErrno)
    : std::runtime_error(describe(extendedCode, sqliteMessage, context)),
      extendedCode_(extendedCode),
      systemErrno_(systemErrno),
      sqliteMessage_(std::move(sqliteMessage)),
      context_(std::move(context)) {}

std::string Error::reason() const {
    constexpr int kFull = 13;  // SQLITE_FULL: SQLite keeps no errno for ENOSPC
    if (code() == kFull) {
        return "no space left on device";
    }
    if (systemErrno_ == 0) {
        return sqliteMessage_;
    }
    return systemReason(systemErrno_);
}

std::string systemReason(int error) {
    std::string text = std::generic_category().message(error);
    for (char& c : text) {
        // Only ASCII letters change; other bytes pass through.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace qor_editor::sql
