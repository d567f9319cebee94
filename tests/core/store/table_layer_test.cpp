/*
 * Tests the table layer under the store with two tables of its own: Item, which has a column of
 * each kind, and Odd, whose names need quoting. A table description goes into a Schema, syncSchema
 * creates what it describes, and typed calls then insert, query, change and remove rows. The
 * fixture gives each of its tests a fresh memory database with five known rows, on which the
 * expected names, counts and sums rest. Tests that need a file, another schema or an empty table
 * build their own database.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/store/storage.h"
#include "store_test_util.h"

namespace layer_test {

using namespace qor_editor;

// A small table of the layer's own, as a later file format would define one.
struct Item {
    // Rows are inserted with 0 here and get the next id from SQLite.
    std::int64_t id = 0;
    std::string name;
    // GROUP is an SQL keyword, so statements on this column work only while the layer quotes its
    // names.
    std::string group;
    std::int32_t rank = 0;
    double weight = 0.0;
    bool flag = false;
    sql::Blob data;
};

// Found through argument-dependent lookup: RowTag<Item> brings in the namespace of Item, so this
// function has to stay in that namespace. The table is static because a Schema holds a pointer to
// it, which must remain valid as long as a database uses it.
const sql::Table<Item>& tableOf(sql::RowTag<Item>) {
    static const sql::Table<Item> table{"items",
                                        {
                                            sql::autoincrementKey("id", &Item::id),
                                            sql::column("name", &Item::name),
                                            sql::column("group", &Item::group),
                                            sql::column("rank", &Item::rank),
                                            sql::column("weight", &Item::weight),
                                            sql::column("flag", &Item::flag),
                                            sql::column("data", &Item::data),
                                        }};
    return table;
}

sql::Database memoryDatabase() {
    sql::Schema schema;
    schema.tables = {&sql::tableFor<Item>()};
    schema.indexes = {{"items_group", "items", {"group"}}};
    sql::Database db("", {.mode = sql::OpenMode::Memory}, schema);
    // Creates the table and its index; without it the first insert would find no table.
    db.syncSchema();
    return db;
}

std::vector<std::string> names(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) {
        out.push_back(i.name);
    }
    return out;
}

class TableLayer : public ::testing::Test {
protected:
    // The rows get ids 1 to 5 in the order listed, which the cases ordered by id depend on.
    // Changing a rank, weight or group here changes the sums and lists expected in the tests
    // below.
    void SetUp() override {
        const Item items[] = {
            {0, "alpha", "a", 3, 1.5, true, {1}}, {0, "beta", "b", 1, 2.0, false, {}},
            {0, "gamma", "a", 2, 0.5, true, {2, 2}}, {0, "delta", "", 2, 4.0, false, {}},
            {0, "50%_off", "b", 5, 1.0, false, {}},
        };
        for (const auto& item : items) {
            db.insert(item);
        }
    }

    sql::Database db = memoryDatabase();
};

TEST_F(TableLayer, QueryShapes) {
    using sql::Order;
    using sql::Query;
    struct Case {
        const char* name;
        Query query;
        std::vector<std::string> want;
    };
    // Cases that expect more than one row name an order, since SQL promises none without it. Where
    // the first column ties, a second settles it: ranks run 5, 3, 2, 2, 1, and the two rows of
    // rank 2 come as delta, gamma by name. In "LIKE literal percent", containsPattern escapes both
    // wildcards, so only the name that really contains "%_" matches.
    const Case cases[] = {
        {"equality", Query(sql::eq("group", "a")).orderBy("id"), {"alpha", "gamma"}},
        {"not empty", Query(sql::notEmpty("group")).orderBy("name"), {"50%_off", "alpha", "beta", "gamma"}},
        {"LIKE ignores ASCII case", Query(sql::like("name", "%A%")).orderBy("id"),
         {"alpha", "beta", "gamma", "delta"}},
        {"LIKE wildcards", Query(sql::like("name", "_e%")).orderBy("id"), {"beta", "delta"}},
        {"LIKE literal percent", Query(sql::like("name", sql::containsPattern("%_"), '\\')), {"50%_off"}},
        {"AND", Query(sql::eq("group", "a") && sql::gt("rank", 2)), {"alpha"}},
        {"OR", Query(sql::eq("group", "") || sql::eq("name", "beta")).orderBy("id"), {"beta", "delta"}},
        {"order on two columns", Query().orderBy("rank", Order::Desc).orderBy("name"),
         {"50%_off", "alpha", "delta", "gamma", "beta"}},
        {"range", Query(sql::ge("rank", 2) && sql::le("rank", 3)).orderBy("rank").orderBy("id"),
         {"gamma", "delta", "alpha"}},
        {"limit", Query().orderBy("weight").limit(2), {"gamma", "50%_off"}},
        {"nothing", Query(sql::eq("name", "omega")), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(db.getAll<Item>(c.query)), c.want) << c.name;
    }
}

TEST_F(TableLayer, ColumnsSumsAndCounts) {
    // An optional column type leaves room for NULL; here both ranks are present.
    auto pairs = db.select<std::string, std::optional<std::int64_t>>(
        "items", {"name", "rank"}, sql::Query(sql::eq("group", "b")).orderBy("name"));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(std::get<0>(pairs[0]), "50%_off");
    EXPECT_EQ(std::get<1>(pairs[0]), 5);
    EXPECT_EQ(db.selectColumn<double>("items", "weight", sql::Query(sql::eq("name", "delta"))),
              std::vector<double>{4.0});
    // 3 + 1 + 2 + 2 + 5 = 13; for group "a" the weights are 1.5 + 0.5 = 2.0, exact in binary, so
    // comparing doubles for equality is sound.
    EXPECT_EQ(db.sum<std::int64_t>("items", "rank"), 13);
    EXPECT_EQ(db.sum<double>("items", "weight", sql::eq("group", "a")), 2.0);
    // SUM over no rows is NULL, not 0.
    EXPECT_EQ(db.sum<std::int64_t>("items", "rank", sql::eq("group", "zzz")), std::nullopt);
    EXPECT_EQ(db.count("items"), 5);
    EXPECT_EQ(db.count("items", sql::eq("flag", true)), 2);
}

TEST_F(TableLayer, WritesByKeyAndByCondition) {
    auto alpha = db.getAll<Item>(sql::Query(sql::eq("name", "alpha")));
    ASSERT_EQ(alpha.size(), 1u);
    std::int64_t id = alpha[0].id;

    // Returns the number of rows changed: alpha and gamma were in group "a". Both are in "z" from
    // here on, which matters for the removals below.
    EXPECT_EQ(db.update<Item>({{"rank", 9}, {"group", "z"}}, sql::eq("group", "a")), 2);
    EXPECT_EQ(db.count("items", sql::eq("group", "z") && sql::eq("rank", 9)), 2);

    Item changed = *db.get<Item>(id);
    changed.name = "ALPHA";
    changed.data = {};
    // Takes the row to change from the id inside the item and writes its other columns, the
    // emptied blob included.
    db.update(changed);
    EXPECT_EQ(db.get<Item>(id)->name, "ALPHA");
    EXPECT_TRUE(db.get<Item>(id)->data.empty());

    changed.weight = 8.0;
    db.replace(changed);
    EXPECT_EQ(db.get<Item>(id)->weight, 8.0);
    // Replacing a row under an id that exists overwrites it; a count of 6 would mean a second row
    // had been added.
    EXPECT_EQ(db.count("items"), 5);

    db.remove<Item>(id);
    EXPECT_FALSE(db.get<Item>(id).has_value());
    // Takes beta and 50%_off. With alpha already removed by its id, gamma and delta are left.
    db.removeAll<Item>(sql::eq("group", "b"));
    EXPECT_EQ(names(db.getAll<Item>(sql::Query().orderBy("id"))), (std::vector<std::string>{"gamma", "delta"}));
    db.removeAll<Item>();
    EXPECT_EQ(db.count("items"), 0);
}

// A blob written over in ranges takes the bytes given there and keeps its
// own everywhere else (they are not even read: bytes that differ outside the
// ranges stay as the row had them), in the caller's transaction; a row that
// is not there or whose blob has another length is left as it was. A blob
// of zeros bound by its length alone is room that such a write fills.
TEST(TableLayerBlobs, OverwriteWritesOnlyTheRangesInPlace) {
    store_test::StoreFile file;
    sql::Schema schema;
    schema.tables = {&sql::tableFor<Item>()};
    sql::Database db(file.path.string(), {}, schema);
    // Keeps one connection for the whole test. The page counter read below belongs to a
    // connection, so both readings must come from the same one.
    db.openForever();
    db.syncSchema();
    constexpr std::size_t kSize = std::size_t{3} << 20;  // hundreds of pages
    Item big{0, "big", "", 0, 0.0, false, sql::Blob(kSize, 7)};
    const std::int64_t id = db.insert(big);
    db.insert(Item{0, "none", "", 0, 0.0, false, {}});
    const std::int64_t none = db.getAll<Item>(sql::Query(sql::eq("name", "none")))[0].id;

    sql::Blob bytes(kSize, 9);  // differs everywhere; only the ranges may land
    for (std::size_t at = 0; at < kSize; ++at) {
        bytes[at] = static_cast<std::uint8_t>(at * 31 + 5);
    }
    // Covers the first byte, a stretch in the middle, the last byte and an empty range: 3 + 4,096
    // + 1 + 0 = 4,100 bytes.
    const std::vector<sql::BlobRange> ranges = {{0, 3}, {100000, 4096}, {kSize - 1, 1}, {2000000, 0}};
    int written = 0;
    int highest = 0;
    {
        sql::Database::Lease lease(db);
        // The final 1 resets the counter after reading it, so the second reading counts only the
        // pages written by the overwrite and not those of the inserts.
        sqlite3_db_status(lease->handle(), SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 1);
    }
    // The callback's result decides: true commits and false rolls back, and transaction hands the
    // value on.
    ASSERT_TRUE(db.transaction([&] { return db.overwriteBlob("items", "data", id, bytes, ranges); }));
    {
        sql::Database::Lease lease(db);
        sqlite3_db_status(lease->handle(), SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 0);
    }
    EXPECT_LT(written, 12) << "pages written for 4,100 bytes of a 3 MiB blob";

    sql::Blob want(kSize, 7);
    for (const sql::BlobRange& range : ranges) {
        std::copy_n(bytes.begin() + static_cast<long>(range.offset), range.length,
                    want.begin() + static_cast<long>(range.offset));
    }
    EXPECT_TRUE(db.get<Item>(id)->data == want);

    // What is refused writes nothing, and a rolled-back write leaves nothing.
    EXPECT_FALSE(db.overwriteBlob("items", "data", id, sql::Blob(kSize - 1, 1), {{0, 1}}));
    EXPECT_FALSE(db.overwriteBlob("items", "data", id + 100, bytes, ranges));
    EXPECT_FALSE(db.overwriteBlob("items", "data", none, sql::Blob(1, 1), {{0, 1}}));
    EXPECT_THROW(db.overwriteBlob("items", "data", id, bytes, {{kSize - 1, 2}}), sql::Error);
    EXPECT_THROW(db.overwriteBlob("items", "nope", id, bytes, ranges), sql::Error);
    EXPECT_FALSE(db.transaction([&] {
        // Overwrites the whole blob with zeros inside the transaction, then returns false; the
        // comparison below fails if any of it stays.
        db.overwriteBlob("items", "data", id, sql::Blob(kSize, 0), {{0, kSize}});
        return false;
    }));
    EXPECT_TRUE(db.get<Item>(id)->data == want);
    EXPECT_TRUE(db.get<Item>(none)->data.empty());

    // Bound where they lie, bytes the caller keeps replace the blob whole.
    EXPECT_EQ(db.update<Item>({{"data", sql::Value(sql::BlobView{bytes})}}, sql::eq("id", id)), 1);
    EXPECT_TRUE(db.get<Item>(id)->data == bytes);

    // Room of zeros, bound without a buffer, is filled in place whole.
    ASSERT_TRUE(db.transaction([&] {
        // Gives the empty blob its full length first, because an overwrite never resizes and was
        // refused on this same row above.
        db.update<Item>({{"data", sql::Value(sql::ZeroBlob{kSize})}}, sql::eq("id", none));
        EXPECT_TRUE(db.get<Item>(none)->data == sql::Blob(kSize, 0));
        return db.overwriteBlob("items", "data", none, bytes, {{0, kSize}});
    }));
    EXPECT_TRUE(db.get<Item>(none)->data == bytes);
}

TEST_F(TableLayer, BoundValuesAreStoredVerbatim) {
    // Texts that would change or break a statement if they were pasted into it: quotes,
    // placeholders, a nul and bytes that are not UTF-8. The nul text is built with its length of
    // 10, as a plain literal would end at the nul.
    const std::string hostile[] = {
        "x'); DROP TABLE items; --",
        "\"; DELETE FROM \"items\"; --",
        "?1 ?2 :name @x $y",
        std::string("nul\0inside", 10),
        "\xff\xfe not UTF-8",
        "",
    };
    for (const auto& text : hostile) {
        Item item;
        item.name = text;
        item.group = text;
        std::int64_t id = db.insert(item);
        auto found = db.getAll<Item>(sql::Query(sql::eq("name", text) && sql::eq("group", text)));
        // One match for the empty text too: delta also has an empty group, but its name is not
        // empty.
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_EQ(found[0].id, id);
        EXPECT_EQ(found[0].name, text);
    }
    // The 5 rows of the fixture and the 6 texts; the DROP and DELETE texts were stored, not run.
    EXPECT_EQ(db.count("items"), 11);
}

// A list goes in several rows to a statement: the rows, their order and
// their ids must be those of one insert each, whatever the list's length.
TEST_F(TableLayer, InsertAllStoresEveryRowInOrderWithRisingIds) {
    db.removeAll<Item>();  // ids go on after the highest ever: 5
    std::int64_t next = 6;
    // A statement takes up to 16 rows, so the lengths sit on both sides of that limit, and 40
    // needs 16 + 16 + 8. An empty list must store nothing and use no id.
    for (const std::size_t length : {0, 1, 2, 15, 16, 17, 40}) {
        std::vector<Item> list;
        for (std::size_t i = 0; i < length; ++i) {
            const auto n = static_cast<std::int32_t>(i);
            // Each field varies with the index on a pattern of its own, so values bound to the
            // wrong row or column show up. Row 5 has group "odd", rank 5, weight 2.5, no flag and
            // a blob of one byte.
            list.push_back({0, "row " + std::to_string(i), i % 2 == 0 ? "" : "odd", n, 0.5 * n, i % 3 == 0,
                            sql::Blob(i % 4, static_cast<unsigned char>(i))});
        }
        db.insertAll(list);
        // Earlier lists stay in the table; the id condition picks out the latest one. next runs 6,
        // 6, 7, 9, 24, 40, 57.
        const auto stored = db.getAll<Item>(sql::Query(sql::ge("id", next)).orderBy("id"));
        ASSERT_EQ(stored.size(), length);
        for (std::size_t i = 0; i < length; ++i) {
            EXPECT_EQ(stored[i].id, next + static_cast<std::int64_t>(i)) << length;
            EXPECT_EQ(stored[i].name, list[i].name);
            EXPECT_EQ(stored[i].group, list[i].group);
            EXPECT_EQ(stored[i].rank, list[i].rank);
            EXPECT_EQ(stored[i].weight, list[i].weight);
            EXPECT_EQ(stored[i].flag, list[i].flag);
            EXPECT_EQ(stored[i].data, list[i].data);
        }
        next += static_cast<std::int64_t>(length);
    }
}

// A row refused in the middle of a list leaves none of the list, though a
// statement of several rows does not undo its own rows.
TEST_F(TableLayer, InsertAllRefusedHalfwayLeavesNoneOfTheList) {
    // FAIL, unlike ABORT, stops a statement but keeps the rows it has already inserted. Undoing
    // the list therefore depends on the transaction around it.
    db.execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.name = 'refused' "
        "BEGIN SELECT RAISE(FAIL, 'refused'); END");
    std::vector<Item> list(20, Item{0, "fine", "g", 1, 1.0, false, {}});
    list[18].name = "refused";  // in the second statement, after two rows of it
    EXPECT_THROW(db.insertAll(list), sql::Error);
    // The transaction that insertAll opened for itself must be closed after the error, or later
    // writes would join it unnoticed.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.count("items"), 5);

    // in the caller's transaction, which then undoes it
    EXPECT_THROW(db.transaction([&] {
        // Stored without trouble, yet it has to go as well: the exception leaves the callback and
        // the whole transaction rolls back.
        db.insert(Item{0, "before", "g", 1, 1.0, false, {}});
        db.insertAll(list);
        return true;
    }),
                 sql::Error);
    EXPECT_EQ(db.count("items"), 5);
}

struct Odd {
    std::int64_t id = 0;
    std::string text;
};

// The names contain double quotes, and the table name also a complete DROP statement, so each
// place that puts a name into SQL has to quote it.
const sql::Table<Odd>& tableOf(sql::RowTag<Odd>) {
    static const sql::Table<Odd> table{"odd \"table\"; DROP TABLE x",
                                       {sql::primaryKey("key", &Odd::id), sql::column("va\"lue", &Odd::text)}};
    return table;
}

TEST(TableLayerIdentifiers, OddNamesAreQuoted) {
    const auto& odd = sql::tableFor<Odd>();
    sql::Schema schema;
    schema.tables = {&odd};
    schema.indexes = {{"odd \"index\"", odd.name(), {"va\"lue"}}};
    sql::Database db("", {.mode = sql::OpenMode::Memory}, schema);
    db.syncSchema();
    // The key is a plain primary key and the id is not 0, so the row keeps the 4 it was given.
    EXPECT_EQ(db.insert(Odd{4, "four"}), 4);
    db.replace(Odd{4, "FOUR"});
    EXPECT_EQ(db.selectColumn<std::string>(odd.name(), "va\"lue", sql::Query(sql::eq("key", 4))),
              std::vector<std::string>{"FOUR"});
    EXPECT_EQ(db.sum<std::int64_t>(odd.name(), "key"), 4);
    // The second sync compares the schema stored in the database with the one described. Names
    // that did not survive quoting unchanged would be reported as a difference.
    for (const auto& e : db.syncSchema()) {
        EXPECT_EQ(e.result, sql::SyncResult::AlreadyInSync) << e.name;
    }
    EXPECT_EQ(sql::quoteIdentifier("a\"b"), "\"a\"\"b\"");
    // SQLite may read statement text only up to a nul, which would cut the name short, so such
    // names are refused. The explicit length keeps the nul in the string.
    EXPECT_THROW(sql::quoteIdentifier(std::string("a\0b", 3)), sql::Error);
    EXPECT_THROW(db.count(std::string("items\0x", 7)), sql::Error);
    // A name that tries to close its quotes stays one (unknown) column name.
    try {
        // Pasted in unescaped, this would read "key" = 4 OR "key" = ?, a valid condition. The
        // error message matters as well: SQLite can take an unknown name in double quotes for a
        // string literal, and then no error would appear.
        db.count(odd.name(), sql::eq("key\" = 4 OR \"key", 0));
        ADD_FAILURE() << "the name was spliced";
    } catch (const sql::Error& e) {
        EXPECT_NE(e.sqliteMessage().find("no such column"), std::string::npos) << e.what();
    }
}

TEST(TableLayerErrors, CarrySqliteCodeAndMessage) {
    auto db = memoryDatabase();
    try {
        db.count("nope");
        FAIL() << "no error";
    } catch (const sql::Error& e) {
        EXPECT_EQ(e.code(), SQLITE_ERROR);
        EXPECT_EQ(e.sqliteMessage(), "no such table: nope");
        EXPECT_NE(std::string(e.what()).find("no such table: nope"), std::string::npos);
    }
    db.insert(Item{});
    db.insert(Item{});
    try {
        // Copies a row together with its id, so it collides with itself on the primary key. The
        // extended code names the kind of constraint, while code() gives the general one.
        db.execute("INSERT INTO \"items\" SELECT * FROM \"items\" LIMIT 1");
        FAIL() << "no error";
    } catch (const sql::Error& e) {
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
    }
    // A hand-made condition must bring a value for every placeholder.
    EXPECT_THROW(db.count("items", sql::Condition("\"name\" = ? OR \"name\" = ?", {"x"})), sql::Error);
    // Constant statements only run one statement each.
    EXPECT_THROW(db.execute("SELECT 1; DROP TABLE \"items\""), sql::Error);
    // Still the two rows inserted above, so neither the refused insert nor the text after the
    // semicolon had an effect.
    EXPECT_EQ(db.count("items"), 2);
}

TEST(TableLayerCache, ManyShapesStayCorrect) {
    auto db = memoryDatabase();
    db.insert(Item{0, "n", "g", 1, 1.0, false, {}});
    // More distinct statement texts than the cache keeps.
    for (int i = 0; i < 700; ++i) {
        std::string alias = "col" + std::to_string(i);
        EXPECT_EQ(db.count("items", sql::eq("name", "n") && sql::ne("name", alias)), 1);
    }
    EXPECT_EQ(db.getAll<Item>().size(), 1u);
}

TEST(TableLayerMemory, SerializedImageLoadsIntoAnotherDatabase) {
    auto db = memoryDatabase();
    db.insert(Item{0, "kept", "g", 7, 0.25, true, {9, 8, 7}});
    sql::Blob image = db.serialize();
    // 512 bytes is the smallest page SQLite uses, so an image with any content is at least that
    // long.
    ASSERT_GE(image.size(), 512u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 15), "SQLite format 3");

    sql::Schema schema;
    schema.tables = {&sql::tableFor<Item>()};
    sql::Database copy("", {.mode = sql::OpenMode::Memory}, schema);
    // No syncSchema before this: the table comes with the image, and the schema given to the
    // database only describes it.
    copy.deserialize(image);
    auto items = copy.getAll<Item>();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "kept");
    EXPECT_EQ(items[0].data, (sql::Blob{9, 8, 7}));
    // The copy is writable and grows.
    for (int i = 0; i < 200; ++i) {
        // At least 200 bytes a row, so 40,000 in all, which needs pages beyond those of the loaded
        // image.
        copy.insert(Item{0, std::string(100, 'x'), "g", i, 0, false, sql::Blob(100, 1)});
    }
    EXPECT_GT(copy.serialize().size(), image.size());

    // A database without a page serializes to nothing, not to an error.
    sql::Database empty("", {.mode = sql::OpenMode::Memory});
    EXPECT_NO_THROW(empty.serialize());

    // Bytes that are not a database fail on use, not on load.
    sql::Database broken("", {.mode = sql::OpenMode::Memory}, schema);
    broken.deserialize(sql::Blob(4096, 0x41));
    EXPECT_THROW(broken.count("items"), sql::Error);
}

}  // namespace layer_test
