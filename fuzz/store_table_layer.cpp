// Arbitrary bytes as table, column and index names, bound values, LIKE
// patterns and database images, through the table layer on an in-memory
// database. Every failure must arrive as sql::Error.
//
// Input: a sequence of fields, each one length byte and that many bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/sql/database.h"

namespace {

using namespace qor_editor;

// One member for each column of the table built below, which binds them by member pointer; a
// member's type therefore sets the type of its column.
struct FuzzRow {
    std::int64_t id = 0;
    std::string text;
    std::int32_t number = 0;
    double real = 0.0;
    sql::Blob bytes;
    bool flag = false;
};

// Reads the fields in order from a buffer it does not own, so the buffer must outlive it. Reads
// past the end give empty fields and zeros, not errors.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    std::string field() {
        if (pos_ >= size_) {
            return {};
        }
        size_t n = data_[pos_++];
        // A length larger than what is left is cut down: with bytes 03 61 62 the field is "ab".
        // pos_ never passes size_, so the subtraction cannot wrap.
        if (n > size_ - pos_) {
            n = size_ - pos_;
        }
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // Big-endian: bytes 01 00 give 256, an empty field gives 0 and eight bytes of FF give -1.
    // Longer fields keep just their last eight bytes, and the unsigned type makes the dropped bits
    // well defined.
    std::int64_t number() {
        std::string f = field();
        std::uint64_t v = 0;
        for (unsigned char c : f) {
            v = (v << 8) | c;
        }
        return static_cast<std::int64_t>(v);
    }
    bool more() const { return pos_ < size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A fresh table type per input: its names come from the bytes.
const sql::Table<FuzzRow>* current = nullptr;

}  // namespace

namespace {
// FuzzRow in the tag brings this namespace into argument-dependent lookup, so templates elsewhere
// can find the function. current must be set before it is called.
const sql::Table<FuzzRow>& tableOf(sql::RowTag<FuzzRow>) { return *current; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    std::string tableName = in.field();
    std::string textColumn = in.field();
    std::string numberColumn = in.field();
    std::string indexName = in.field();
    // The try surrounds the whole loop, so the first sql::Error ends the run and the remaining
    // operations are not reached.
    try {
        // Just empty names are replaced. A name that equals a fixed column such as "id", or the
        // other chosen name, goes through as it is.
        sql::Table<FuzzRow> table(tableName.empty() ? "t" : tableName,
                                  {
                                      sql::autoincrementKey("id", &FuzzRow::id),
                                      sql::column(textColumn.empty() ? "text" : textColumn, &FuzzRow::text),
                                      sql::column(numberColumn.empty() ? "n" : numberColumn, &FuzzRow::number),
                                      sql::column("real", &FuzzRow::real),
                                      sql::column("bytes", &FuzzRow::bytes),
                                      sql::column("flag", &FuzzRow::flag),
                                  });
        current = &table;
        sql::Schema schema;
        schema.tables = {&table};
        // Column 1 is the text column, taken from the table so that the index follows whatever
        // name the input chose.
        schema.indexes = {{indexName.empty() ? "i" : indexName, table.name(), {table.columns()[1].name}}};
        sql::Database db("", {.mode = sql::OpenMode::Memory}, schema);
        db.syncSchema();

        int ops = 0;
        while (in.more() && ops++ < 64) {
            std::string op = in.field();
            // The first byte picks the operation and the rest of the field is ignored. An empty
            // field gives 0, an insert.
            unsigned char kind = op.empty() ? 0 : static_cast<unsigned char>(op[0]);
            switch (kind % 12) {
            case 0: {
                FuzzRow row;
                row.text = in.field();
                row.number = static_cast<std::int32_t>(in.number());
                row.real = static_cast<double>(in.number());
                std::string b = in.field();
                row.bytes.assign(b.begin(), b.end());
                // The high bit is free to carry the flag, because several bytes lead to this case:
                // 12 clears it and 132, which is 11 * 12, sets it.
                row.flag = (kind & 0x80) != 0;
                db.insert(row);
                break;
            }
            case 1: {
                FuzzRow row;
                // Takes the id from the input, unlike the insert above, so a replace can name a
                // row that already exists.
                row.id = in.number();
                row.text = in.field();
                db.replace(row);
                break;
            }
            case 2:
                db.getAll<FuzzRow>(sql::Query(sql::like(table.columns()[1].name, in.field())));
                break;
            case 3: {
                std::string pattern = in.field();
                std::string escape = in.field();
                // Just the first byte of the escape field counts, with a backslash when it is
                // empty. The column name comes from the input too, so it may not exist.
                db.getAll<FuzzRow>(
                    sql::Query(sql::like(in.field(), pattern, escape.empty() ? '\\' : escape[0])).limit(in.number()));
                break;
            }
            case 4: {
                // One name is selected, compared and sorted by, so it is read once and kept;
                // separate reads would give different names.
                std::string column = in.field();
                db.select<std::string, std::optional<std::int64_t>>(
                    table.name(), {column, table.columns()[2].name},
                    sql::Query(sql::eq(column, in.field()) && sql::notEmpty(in.field()))
                        .orderBy(in.field(), sql::Order::Desc)
                        .orderBy(column)
                        .limit(in.number()));
                break;
            }
            case 5:
                // Pairs a text value for an arbitrary column with an integer for "real", which is
                // a double in FuzzRow.
                db.update(in.field(), {{in.field(), in.field()}, {"real", in.number()}}, sql::ne("id", in.number()));
                break;
            case 6:
                db.removeAll(table.name(), sql::eq(in.field(), in.field()) || sql::lt("id", in.number()));
                break;
            case 7:
                db.remove<FuzzRow>(in.number());
                db.get<FuzzRow>(in.number());
                break;
            case 8:
                db.sum<double>(in.field(), in.field(), sql::ge("id", in.number()));
                db.count(in.field());
                break;
            case 9:
                db.transaction([&] {
                    FuzzRow row;
                    row.text = in.field();
                    db.insert(row);
                    // Lets the input choose the callback's result: byte 9 returns false, and 69,
                    // which is also 9 modulo 12, has the bit set and returns true.
                    return (kind & 0x40) != 0;
                });
                break;
            case 10: {
                std::string image = in.field();
                // Comes before the reads so that they run on the database as the image leaves it.
                // The length byte limits an image to 255 bytes.
                db.deserialize(sql::Blob(image.begin(), image.end()));
                db.count(table.name());
                db.getAll<FuzzRow>();
                break;
            }
            default:
                db.serialize();
                db.syncSchema();
                break;
            }
        }
    } catch (const sql::Error&) {
        // Every refusal is an sql::Error; anything else escapes and is a fault.
    }
    // The table died with the try block, so the pointer is cleared on both the normal and the
    // error path.
    current = nullptr;
    return 0;
}
