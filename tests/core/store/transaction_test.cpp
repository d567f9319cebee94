/*
 * Exercises how writes reach an SQLite store as a unit: explicit Transaction objects, functions
 * that commit on true, writers that join whatever is open, and reads that open a transaction ahead
 * of a write. The tests write inside some scope, let it end by commit, rollback, exception or
 * destruction, then check row counts and inTransaction() from outside. The last tests open a
 * storage of their own to check id assignment and how empty values are stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/store/storage.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;

StatusRow loadingStatus() {
    StatusRow row;
    row.state = "loading";
    return row;
}

// Counts through the storage the test writes to, so inside an open transaction it includes rows
// not yet committed.
std::int64_t warnings(Storage& s) { return s.count("warnings"); }

class StoreTransactions : public ::testing::Test {
protected:
    void SetUp() override { openStore(storage); }
    // GoogleTest builds a new fixture for each test, so each one starts with an empty in-memory
    // database of its own.
    Storage storage = makeStorage("", {.mode = sql::OpenMode::Memory});
};

TEST_F(StoreTransactions, LeftWithoutCommitLeavesNothing) {
    {
        // Nothing commits tx or rolls it back by hand; its destructor at the closing brace undoes
        // both the insert and the replace.
        sql::Transaction tx(storage);
        storage.insert(WarningRow{0, "gone"});
        storage.replace(loadingStatus());
        EXPECT_TRUE(storage.inTransaction());
    }
    EXPECT_FALSE(storage.inTransaction());
    EXPECT_EQ(warnings(storage), 0);
    EXPECT_FALSE(storage.get<StatusRow>(1).has_value());
}

TEST_F(StoreTransactions, FunctionCommitsOnTrueOnly) {
    EXPECT_FALSE(storage.transaction([&] {
        storage.insert(WarningRow{0, "refused"});
        return false;
    }));
    EXPECT_EQ(warnings(storage), 0);

    // The lambda spells out bool because a body that only throws would deduce void. The exception
    // still reaches the caller, after the insert is undone.
    EXPECT_THROW(storage.transaction([&]() -> bool {
        storage.insert(WarningRow{0, "thrown"});
        throw std::runtime_error("publisher failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(warnings(storage), 0);
    EXPECT_FALSE(storage.inTransaction());

    // A store error inside rolls back the writes before it.
    EXPECT_THROW(storage.transaction([&] {
        storage.insert(WarningRow{0, "first"});
        // The table refuses NULL in this column, so the statement raises StoreError, and the row
        // inserted just before it has to go as well.
        storage.execute("INSERT INTO \"warnings\" (\"text\") VALUES (NULL)");
        return true;
    }),
                 StoreError);
    EXPECT_EQ(warnings(storage), 0);

    EXPECT_TRUE(storage.transaction([&] {
        storage.insert(WarningRow{0, "kept"});
        return true;
    }));
    EXPECT_EQ(warnings(storage), 1);
}

TEST_F(StoreTransactions, BeginInsideAnOpenTransactionThrows) {
    sql::Transaction outer(storage);
    storage.insert(WarningRow{0, "outer"});
    // Transactions do not nest: both ways of beginning a second one throw, and neither may end the
    // first or lose its insert.
    EXPECT_THROW(sql::Transaction inner(storage), StoreError);
    EXPECT_THROW(storage.transaction([] { return true; }), StoreError);
    // The outer transaction is unharmed and still commits.
    EXPECT_TRUE(storage.inTransaction());
    outer.commit();
    EXPECT_EQ(warnings(storage), 1);
    EXPECT_THROW(outer.commit(), StoreError);
}

TEST_F(StoreTransactions, WritersJoinTheOpenTransactionOrOpenTheirOwn) {
    {
        sql::Transaction job(storage);
        // Inside an open transaction joinTransaction does not commit, so the row's fate stays with
        // job, whose rollback takes the count back to 0.
        storage.joinTransaction([&] { storage.insert(WarningRow{0, "joined"}); });
        EXPECT_TRUE(storage.inTransaction());
        job.rollback();
    }
    EXPECT_EQ(warnings(storage), 0);

    // With nothing open, joinTransaction begins a transaction itself and commits it when the
    // callback returns. If the callback throws, it rolls back and lets the exception through, so
    // the count stays at 1 below.
    storage.joinTransaction([&] { storage.insert(WarningRow{0, "own"}); });
    EXPECT_FALSE(storage.inTransaction());
    EXPECT_EQ(warnings(storage), 1);

    EXPECT_THROW(storage.joinTransaction([&] {
        storage.insert(WarningRow{0, "own, then thrown"});
        throw std::runtime_error("x");
    }),
                 std::runtime_error);
    EXPECT_EQ(warnings(storage), 1);
}

// Reads that a write follows share its transaction: the first Transaction
// takes the reads' transaction over, and whatever the writers do inside
// commits or rolls back as it would without the reads before it.
TEST_F(StoreTransactions, AWriteTakesOverTheReadsBeforeIt) {
    struct Case {
        const char* what;
        std::function<void(Storage&)> inside;
        std::int64_t kept;
    };
    // The returned lambda keeps just the pointer, so the text must outlive it; the string literals
    // used here do.
    auto insert = [](const char* text) {
        return [text](Storage& s) { s.insert(WarningRow{0, text}); };
    };
    const std::vector<Case> cases = {
        {"reads only", [](Storage&) {}, 0},
        {"a transaction commits",
         [&](Storage& s) {
             sql::Transaction tx(s);
             insert("written")(s);
             tx.commit();
             // its commit ended the one transaction there was
             EXPECT_FALSE(s.inTransaction());
         },
         1},
        {"a transaction rolls back",
         [&](Storage& s) { s.transaction([&] { insert("undone")(s); return false; }); }, 0},
        {"a transaction throws",
         [&](Storage& s) {
             EXPECT_THROW(s.transaction([&]() -> bool {
                 insert("undone")(s);
                 throw std::runtime_error("x");
             }),
                          std::runtime_error);
         },
         0},
        {"a joining writer throws",
         [&](Storage& s) {
             EXPECT_THROW(s.joinTransaction([&] {
                 insert("undone")(s);
                 throw std::runtime_error("x");
             }),
                          std::runtime_error);
         },
         0},
        {"a joining writer, then a transaction of its own",
         [&](Storage& s) {
             s.joinTransaction([&] { insert("first")(s); });
             // The first writer took over the reads' transaction and committed it, so the second
             // write has to begin its own. Both rows stay, hence 2.
             EXPECT_FALSE(s.inTransaction());
             s.transaction([&] { insert("second")(s); return true; });
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier case committed, and does so before ReadAhead opens its
        // transaction, so that c.inside makes the first write in it.
        storage.removeAll<WarningRow>();
        sql::ReadAhead ahead(storage);
        EXPECT_EQ(warnings(storage), 0);
        EXPECT_TRUE(storage.inTransaction());
        c.inside(storage);
        // Ends the transaction if no writer took it over, as in "reads only"; otherwise it must
        // leave the writers' result as it is.
        ahead.finish();
        EXPECT_FALSE(storage.inTransaction());
        EXPECT_EQ(warnings(storage), c.kept);
    }
}

// The read handed to the transaction that takes a ReadAhead over runs after
// that transaction's writes and before its commit, and is reported as
// committed only when the commit went through.
TEST_F(StoreTransactions, AReadBeforeTheCommitSeesTheWritesOfItsTransaction) {
    struct Case {
        const char* what;
        std::function<void(Storage&)> inside;
        std::int64_t seen;  // warnings the read found; -1: it never ran
        bool committed;
    };
    auto insert = [](Storage& s) { s.insert(WarningRow{0, "w"}); };
    const Case cases[] = {
        {"committed",
         [&](Storage& s) {
             s.transaction([&] {
                 insert(s);
                 insert(s);
                 return true;
             });
         },
         2, true},
        {"rolled back",
         [&](Storage& s) {
             s.transaction([&] {
                 insert(s);
                 return false;
             });
         },
         -1, false},
        {"thrown", [&](Storage& s) {
             EXPECT_THROW(s.transaction([&]() -> bool {
                 insert(s);
                 throw std::runtime_error("x");
             }),
                          std::runtime_error);
         },
         -1, false},
        {"no transaction", [](Storage&) {}, -1, false},
        {"only the first transaction hands it on",
         [&](Storage& s) {
             // This transaction uses up the read by taking over first, and its rollback means the
             // read does not run. The second one commits, yet neither runs the read nor turns
             // committed() true.
             s.transaction([&] {
                 insert(s);
                 return false;
             });
             s.transaction([&] {
                 insert(s);
                 return true;
             });
         },
         -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage.removeAll<WarningRow>();
        // Declared before ahead because the callback writes to it by reference. Starting at -1
        // tells a read that never ran from one that found 0 rows.
        std::int64_t seen = -1;
        sql::ReadAhead ahead(storage);
        ahead.beforeCommit([&] {
            EXPECT_TRUE(storage.inTransaction());
            seen = warnings(storage);
        });
        c.inside(storage);
        EXPECT_EQ(ahead.committed(), c.committed);
        ahead.finish();
        EXPECT_EQ(seen, c.seen);
        EXPECT_FALSE(storage.inTransaction());
    }
}

TEST_F(StoreTransactions, AFailedReadBeforeTheCommitLosesNoWrite) {
    sql::ReadAhead ahead(storage);
    // The exception must not escape from transaction() or finish(). committed() tells of the
    // commit, not of whether the read succeeded.
    ahead.beforeCommit([] { throw std::runtime_error("read failed"); });
    storage.transaction([&] {
        storage.insert(WarningRow{0, "kept"});
        return true;
    });
    ahead.finish();
    EXPECT_TRUE(ahead.committed());
    EXPECT_EQ(warnings(storage), 1);
}

TEST_F(StoreTransactions, ReadsAheadInsideATransactionChangeNothing) {
    {
        sql::Transaction outer(storage);
        // With outer already open, finish() must not close it; the rollback of outer alone decides
        // what becomes of the row.
        sql::ReadAhead ahead(storage);
        storage.insert(WarningRow{0, "outer"});
        ahead.finish();
        EXPECT_TRUE(storage.inTransaction());
        outer.rollback();
    }
    EXPECT_EQ(warnings(storage), 0);
    {
        // There is no finish() here, so the destructor has to end the transaction that the
        // constructor opened.
        sql::ReadAhead left(storage);
        EXPECT_TRUE(storage.inTransaction());
    }
    EXPECT_FALSE(storage.inTransaction());
}

TEST(StoreLists, AutoincrementIdsKeepRisingAfterClearAndRefill) {
    store_test::StoreFile file;
    std::vector<std::int64_t> first, second, third;
    {
        // The scope closes this storage before the file is opened again, so the next id has to
        // follow from what the file holds.
        auto storage = file.open();
        for (const char* t : {"a", "b", "c"}) {
            first.push_back(storage.insert(WarningRow{0, t}));
        }
        storage.removeAll<WarningRow>();
        for (const char* t : {"d", "e"}) {
            second.push_back(storage.insert(WarningRow{0, t}));
        }
        // Even the highest id removed on its own is not used again.
        storage.remove<WarningRow>(second.back());
    }
    auto storage = file.open();
    storage.removeAll<WarningRow>();
    // The table is empty again, but ids 1 to 5 have been used, so the next is 6. Counting on from
    // the highest id present would give 1.
    third.push_back(storage.insert(WarningRow{0, "f"}));
    EXPECT_EQ(first, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(second, (std::vector<std::int64_t>{4, 5}));
    EXPECT_EQ(third, (std::vector<std::int64_t>{6}));
}

TEST(StoreLists, KeyedTablesKeepTheWritersId) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    MapObjectRow object;
    object.id = 42;
    object.template_name = "Tank";
    // WarningRow{0, ...} gets its id from the insert, while this row brings its own. replace()
    // with the same id overwrites it, so the count stays at 1.
    EXPECT_EQ(storage.insert(object), 42);
    object.x = 10;
    storage.replace(object);
    EXPECT_EQ(storage.count("map_objects"), 1);
    EXPECT_EQ(storage.get<MapObjectRow>(42)->x, 10);
}

TEST(StoreValues, EmptyTextAndBlobReadBackEmptyNotNull) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    std::int64_t id = storage.insert(MapTextureRow{0, "", 0, 0, {}});
    // typeof() from SQLite itself: text and blob, never null.
    sql::Database::Lease c(storage);
    // SQLite is asked for the types because an empty value from get() alone would not show whether
    // NULL was stored. stmt is declared after the lease and so is destroyed before it.
    sql::Statement stmt(c->handle(), "SELECT typeof(\"name\"), typeof(\"rgba\"), length(\"rgba\") FROM \"map_textures\"",
                        false);
    ASSERT_TRUE(stmt.step());
    EXPECT_EQ(stmt.columnText(0), "text");
    EXPECT_EQ(stmt.columnText(1), "blob");
    EXPECT_EQ(stmt.columnInt64(2), 0);
    auto row = storage.get<MapTextureRow>(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "");
    EXPECT_TRUE(row->rgba.empty());
}

}  // namespace
