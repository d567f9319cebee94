#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/mapfile/qormap/map_content.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "core/store/sql/database.h"

namespace qormap_test {

inline qor_map::Bytes bytesOf(std::string_view s) {
    return qor_map::Bytes(s.begin(), s.end());
}

// Every table holds rows, with opaque bytes that are not text at all and
// positions with gaps, so a column mixed up anywhere shows.
inline qor_map::MapContent sampleContent() {
    qor_map::MapContent c;
    c.info = {1, 1, 2, 2};
    std::string map = "CkMp";
    for (int i = 0; i < 300000; ++i) {
        map.push_back(static_cast<char>((i * 7919) & 0xFF));
    }
    c.chunks = {1, bytesOf(map)};
    c.mapIni = {{0, "map.ini", bytesOf(std::string_view("Object A\n\0\xFF\xC0\xAF", 14))},
                {3, "solo.ini", bytesOf("")}};
    c.mapStrings = {{0, "MAP:Name", "Hello \xC3\xA9"}, {2, "MAP:Other", ""}, {5, "X", "a\nb\tc \"q\" \\"}};
    c.mapFiles = {{"assetusage.txt", bytesOf("")},
                  {"preview.tga", bytesOf(std::string_view("\0\0\x02\xFF", 4))},
                  {"readme.txt", bytesOf("read me")}};
    c.triggerCategories = {{0, "Intro"}, {1, "\xE2\x82\xAC uro"}};
    c.triggerVariables = {{0, "count", "int", "3"}, {7, "flag", "bool", ""}};
    c.triggers = {{0, "start", "Intro", true, false, "when map starts\n  do x"},
                  {1, "end", "", false, true, ""}};
    c.predefinedInitials = {{4, "count", "5"}};
    return c;
}

inline std::string writeBytes(const qor_map::MapContent& content) {
    auto result = qor_map::QorMapWriter().write(content);
    if (auto* error = std::get_if<qor_map::WriteError>(&result)) {
        ADD_FAILURE() << "write failed: " << error->message;
        return {};
    }
    return std::get<std::string>(result);
}

// Loads an image into a private writable database, runs the statements on
// it and gives back its bytes: a hostile file made from a good one.
inline std::string alterImage(const std::string& image, const std::vector<std::string>& statements) {
    qor_editor::sql::ConnectionSettings settings;
    settings.mode = qor_editor::sql::OpenMode::Memory;
    qor_editor::sql::Database db("", settings);
    db.deserialize(qor_map::Bytes(image.begin(), image.end()));
    for (const auto& statement : statements) {
        db.execute(statement);
    }
    auto out = db.serialize();
    return std::string(out.begin(), out.end());
}

}  // namespace qormap_test
