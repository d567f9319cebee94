// Rows per second through the table layer's insert and replace paths
// against raw prepared SQLite statements on the same tables, measured in
// the same run. Prints each ratio; exits 1 when the layer is more than 1.5
// times slower than raw on any path.
//
//   bench_store_table_layer [rows]

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/store/storage.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;
using Clock = std::chrono::steady_clock;

// A ratio of layer time to raw time. report() compares with <=, so a ratio of exactly 1.5 still
// passes.
constexpr double kLimit = 1.5;
// Runs of each side per path. With the two sides taken in turns that makes 18 timed runs for one
// path, of which only the fastest of each side counts.
constexpr int kRepeats = 9;

std::vector<MapPropertyRow> properties(int n) {
    std::vector<MapPropertyRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        // Four rows in a row share an object: rows 0 to 3 get id 0, row 4 gets id 1. Their key is
        // the same too, so only the value tells the rows of one object apart.
        r.object_id = i / 4;
        r.key = "objectName";
        r.type = "asciiString";
        r.value = "Unit_" + std::to_string(i);
    }
    return rows;
}

// Ids run from 1 without repeats and seconds() clears the table before each run, so no row meets
// an earlier one with its id: the replace path is measured on new ids. height and start are not
// set here and keep what the row type gives them.
std::vector<MapObjectRow> objects(int n) {
    std::vector<MapObjectRow> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        r.id = i + 1;
        r.template_name = "AmericaTankCrusader";
        r.kind = "model";
        r.x = i * 1.5;
        r.y = i * 2.5;
        r.z = 10;
        r.angle = 0.25;
        r.flags = 3;
        r.model_id = i % 17;
        r.owner = "player1";
        r.color = 0xff0000;
        r.scale = r.tint_r = r.tint_g = r.tint_b = 1.0;
    }
    return rows;
}

// Accepts what a good prepare (SQLITE_OK) and a finished write (SQLITE_DONE) return; any other
// code ends the program with 2, apart from the 1 that means a slow layer.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
}

// The baseline prepares its statement once and reuses it for all rows, so the time per row is
// binding, stepping and resetting.
void rawInsertProperties(sqlite3* db, const std::vector<MapPropertyRow>& rows) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO \"map_object_properties\" (\"object_id\", \"key\", \"type\", \"value\") "
                             "VALUES (?, ?, ?, ?)",
                             -1, &stmt, nullptr),
          db);
    for (const auto& r : rows) {
        sqlite3_bind_int64(stmt, 1, r.object_id);
        // SQLITE_STATIC tells SQLite not to copy the text, so the row's strings must stay
        // unchanged until the step is over. They do: rows is a const reference that outlives the
        // loop.
        sqlite3_bind_text(stmt, 2, r.key.data(), static_cast<int>(r.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, r.type.data(), static_cast<int>(r.type.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, r.value.data(), static_cast<int>(r.value.size()), SQLITE_STATIC);
        check(sqlite3_step(stmt), db);
        // A stepped statement must be reset before it takes new bindings. The old bindings survive
        // the reset, but the next row replaces all four.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// The numbers in the bind calls follow the column list, 1 for id up to 17 for tint_b. A column
// added or moved must change in the list, the placeholders and the binds together.
void rawReplaceObjects(sqlite3* db, const std::vector<MapObjectRow>& rows) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db,
                             "REPLACE INTO \"map_objects\" (\"id\", \"template_name\", \"kind\", \"x\", \"y\", \"z\", "
                             "\"height\", \"angle\", \"flags\", \"model_id\", \"owner\", \"color\", \"start\", "
                             "\"scale\", \"tint_r\", \"tint_g\", \"tint_b\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, ?)",
                             -1, &stmt, nullptr),
          db);
    for (const auto& r : rows) {
        sqlite3_bind_int64(stmt, 1, r.id);
        sqlite3_bind_text(stmt, 2, r.template_name.data(), static_cast<int>(r.template_name.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, r.kind.data(), static_cast<int>(r.kind.size()), SQLITE_STATIC);
        sqlite3_bind_double(stmt, 4, r.x);
        sqlite3_bind_double(stmt, 5, r.y);
        sqlite3_bind_double(stmt, 6, r.z);
        sqlite3_bind_double(stmt, 7, r.height);
        sqlite3_bind_double(stmt, 8, r.angle);
        sqlite3_bind_int64(stmt, 9, r.flags);
        sqlite3_bind_int64(stmt, 10, r.model_id);
        sqlite3_bind_text(stmt, 11, r.owner.data(), static_cast<int>(r.owner.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 12, r.color);
        sqlite3_bind_int64(stmt, 13, r.start);
        sqlite3_bind_double(stmt, 14, r.scale);
        sqlite3_bind_double(stmt, 15, r.tint_r);
        sqlite3_bind_double(stmt, 16, r.tint_g);
        sqlite3_bind_double(stmt, 17, r.tint_b);
        check(sqlite3_step(stmt), db);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

// One timed run in one transaction on a cleared table.
double seconds(Storage& storage, const char* table, const std::function<void()>& body) {
    // Clearing happens before the clock starts, so the rows left by the previous run cost this one
    // nothing.
    storage.removeAll(table);
    sql::Transaction tx(storage);
    auto start = Clock::now();
    body();
    // Read before the commit, so the figure holds the row writes but not the commit's own cost.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    tx.commit();
    return elapsed;
}

// The best of several runs of each, taken in turns so that both see the
// same machine.
std::pair<double, double> bestOfTurns(Storage& storage, const char* table, const std::function<void()>& layer,
                                      const std::function<void()>& raw) {
    // Far above any real run time, so the first turn replaces it.
    double bestLayer = 1e30, bestRaw = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        bestRaw = std::min(bestRaw, seconds(storage, table, raw));
        bestLayer = std::min(bestLayer, seconds(storage, table, layer));
    }
    // Layer first, then raw, though raw runs first in each turn. main() unpacks the pair in this
    // order; swapping it would turn the ratio upside down.
    return {bestLayer, bestRaw};
}

bool report(const char* path, int rows, double layer, double raw) {
    // Above 1 the layer is slower. For 20,000 rows, 0.025 s against 0.020 s prints 800,000 and
    // 1,000,000 rows/s and a ratio of 1.250, which is ok.
    double ratio = layer / raw;
    std::printf("%-8s layer %10.0f rows/s   raw %10.0f rows/s   layer/raw time %.3f  %s\n", path, rows / layer,
                rows / raw, ratio, ratio <= kLimit ? "ok" : "TOO SLOW");
    return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
    int rows = 20000;
    if (argc > 1) {
        std::string_view arg = argv[1];
        auto result = std::from_chars(arg.data(), arg.data() + arg.size(), rows);
        // Text with no leading number, a number too large for int, zero and negative counts end
        // here with exit code 2.
        if (result.ec != std::errc() || rows <= 0) {
            std::fprintf(stderr, "usage: %s [rows]\n", argv[0]);
            return 2;
        }
    }
    // Declared before the storage, so it is destroyed after it and the folder outlives the open
    // store.
    qor_test::TempDir dir;
    auto storage = makeStorage((dir / "bench.sqlite").string());
    openStore(storage);
    sqlite3* db = sql::Database::Lease(storage)->handle();

    // Built once, outside the timed part, and shared by both sides, so they write the same data.
    auto props = properties(rows);
    auto objs = objects(rows);
    bool ok = true;

    auto [layerInsert, rawInsert] = bestOfTurns(
        storage, "map_object_properties",
        [&] {
            for (const auto& r : props) {
                storage.insert(r);
            }
        },
        [&] { rawInsertProperties(db, props); });
    // The &= still calls report() when an earlier path failed, so both lines are printed before
    // the exit code is chosen.
    ok &= report("insert", rows, layerInsert, rawInsert);

    auto [layerReplace, rawReplace] = bestOfTurns(
        storage, "map_objects",
        [&] {
            for (const auto& r : objs) {
                storage.replace(r);
            }
        },
        [&] { rawReplaceObjects(db, objs); });
    ok &= report("replace", rows, layerReplace, rawReplace);
    return ok ? 0 : 1;
}
