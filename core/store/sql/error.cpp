#include "core/store/sql/error.h"

#include <charconv>

namespace qor_editor::sql {
namespace {

std::string describe(int extendedCode, const std::string& message, const std::string& context) {
    char digits[16];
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

Error::Error(int extendedCode, std::string sqliteMessage, std::string context)
    : std::runtime_error(describe(extendedCode, sqliteMessage, context)),
      extendedCode_(extendedCode),
      sqliteMessage_(std::move(sqliteMessage)),
      context_(std::move(context)) {}

}  // namespace qor_editor::sql
