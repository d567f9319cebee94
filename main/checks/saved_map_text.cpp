#include "main/checks/saved_map_text.h"

#include <sqlite3.h>

#include <memory>
#include <system_error>

namespace qor_app::checks {

const char* const kSavedIniLines[10] = {
    "ObjectReskin AmericaInfantryColonelBurtonRed AmericaInfantryColonelBurton",
    "Object AmericaInfantryColonelBurtonRed",
    "  Scale = 2.0",
    "  ColorTint = R:1.0 G:0.3 B:0.3",
    "  BuildCost = 3000",
    "Weapon = TERTIARY GLAJarmenKellVehiclePilotSniperRifle",
    "CommandButton Command_GLAInfantryJarmenKellSnipeVehicleAttack_TERTIARY",
    "CommandButton Command_ConstructAmericaInfantryColonelBurtonRed",
    "CommandSet AmericaBarracksCommandSet",
    "5 = Command_ConstructAmericaInfantryColonelBurtonRed",
};

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinishStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinishStatement>;

// Read-only, and only a regular file: opening never creates one.
Database openReadOnly(const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    Database handle(db);
    return opened == SQLITE_OK ? std::move(handle) : nullptr;
}

// Column 0 of every row, blob or text alike; a NULL is the empty text. The
// name, when given, is bound as ?1.
std::vector<std::string> column(const std::filesystem::path& file, const char* sql, const char* name) {
    std::vector<std::string> texts;
    Database db = openReadOnly(file);
    sqlite3_stmt* raw = nullptr;
    if (!db || sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
        return texts;
    }
    Statement statement(raw);
    if (name && sqlite3_bind_text(raw, 1, name, -1, SQLITE_STATIC) != SQLITE_OK) {
        return texts;
    }
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const void* bytes = sqlite3_column_blob(raw, 0);
        int size = sqlite3_column_bytes(raw, 0);
        texts.emplace_back(bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                                             : std::string());
    }
    return texts;
}

}  // namespace

std::optional<std::string> readMapIni(const std::filesystem::path& file) {
    std::vector<std::string> rows = column(file, "SELECT text FROM map_ini WHERE name = ?1", "map.ini");
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.back();
}

std::vector<std::string> readMapStrings(const std::filesystem::path& file) {
    return column(file, "SELECT text FROM map_strings", nullptr);
}

std::vector<std::string> iniLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f') {
            length = 1;
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            length = 2;
        } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            length = 3;
        }
        if (length == 0) {
            line += text[i];
            continue;
        }
        lines.push_back(std::move(line));
        line.clear();
        i += length - 1;
    }
    lines.push_back(std::move(line));
    return lines;
}

std::optional<std::size_t> lineIndex(const std::vector<std::string>& lines, std::string_view prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::string_view(lines[i]).substr(0, prefix.size()) == prefix) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace qor_app::checks
