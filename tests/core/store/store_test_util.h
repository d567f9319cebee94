#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/store/sql/connection.h"
#include "core/store/storage.h"
#include "fixtures/temp_dir.h"

namespace store_test {

// A store file in a private folder, opened the way the core opens it.
struct StoreFile {
    qor_test::TempDir dir;
    std::filesystem::path path = dir / "editor.sqlite";

    qor_editor::Storage open() {
        auto storage = qor_editor::makeStorage(path.string());
        qor_editor::openStore(storage);
        return storage;
    }

    // A raw connection for setting up and inspecting the file behind the layer.
    void exec(const std::vector<std::string>& statements) const {
        qor_editor::sql::Connection c(path.string(), {});
        for (const auto& s : statements) {
            c.execute(s);
        }
    }
};

// Every (name, sql) of one kind in the file, by name, leaving out SQLite's own.
inline std::vector<std::pair<std::string, std::string>> schemaObjects(qor_editor::sql::Database& db,
                                                                      const std::string& type) {
    namespace sql = qor_editor::sql;
    auto all = db.select<std::string, std::string>("sqlite_master", {"name", "sql"},
                                                   sql::Query(sql::eq("type", type)).orderBy("name"));
    std::vector<std::pair<std::string, std::string>> ours;
    for (auto& [name, text] : all) {
        if (name.rfind("sqlite_", 0) != 0) {
            ours.emplace_back(name, text);
        }
    }
    return ours;
}

}  // namespace store_test
