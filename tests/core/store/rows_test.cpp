/*
 * Writes one row of each listed type to a store, reads it back and compares it member by member,
 * then removes it. The table description drives all of this: distinctRow fills members by their
 * C++ type and roundTrip walks the same list to compare them, so members() and columns() must run
 * in parallel. Column 0 is the key throughout. A new row type is covered once it is added to
 * AllRows.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

#include "core/store/storage.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;

// Every row type, so that one generic round trip covers each table's
// binding of members to columns.
using AllRows = std::tuple<
    StatusRow, ObjectRow, LayerRow, LayerWeaponRow, LayerNoteRow, CommandSetSlotRow, CommandButtonRow,
    ArmorRow, WarningRow, ModelRow, ModelPartRow, ModelBoneRow, ModelTextureRow, ModelAnimationRow,
    MapListRow, MapRow, MapPlayerRow, MapScriptPlayerRow, MapScriptRow, MapScriptLineRow, MapScriptPartRow,
    MapScriptHintRow, MapTriggerCategoryRow, MapTriggerRow, MapTriggerLineRow, MapTriggerPartRow,
    MapTriggerErrorRow, MapTriggerRunErrorRow, MapTriggerVariableRow, MapPredefinedVariableRow,
    TriggerFunctionRow, MapTriggerPresetRow, MapTriggerApplyRow, MapTextureRow, MapTerrainRow,
    MapTerrainDataRow, MapTerrainClassRow, MapTerrainBoundaryRow, MapTextureUsageRow, MapTextureRefusalRow,
    MapWaterRow, MapObjectRow, MapPropertyRow, MapModelRow, MapModelPartRow, MapModelTextureRow,
    MapWarningRow, MapEditorRow, MapSelectionRow, MapPolygonRow, MapPolygonPointRow, MapPolygonDraftRow,
    PolygonTriggerTermRow, MapPropertiesRow, MapWorldInfoRow, MapStringEntryRow, EditorTermRow, MapLinkRow,
    RoadTypeRow, FactionRow, TerrainTextureRow, NewMapRow, PlayerColorRow, PlayRow>;

// gcc 12 warns about the member kinds a row does not have (dead branches
// of the visit) as if they were written out of bounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"

// A value per column that no other column of the row has.
template <class Row>
Row distinctRow(std::int64_t key) {
    const auto& table = sql::tableFor<Row>();
    Row row{};
    for (std::size_t i = 0; i < table.members().size(); ++i) {
        const auto& m = table.members()[i];
        const auto& name = table.columns()[i].name;
        auto n = static_cast<std::int64_t>(i);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    // Column 0 takes the key; column 3 would get 1003.
                    row.*member = static_cast<std::int32_t>(i == 0 ? key : 1000 + n);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    // Above 32 bits, so a value narrowed on its way through the store would come
                    // back changed.
                    row.*member = i == 0 ? key : (std::int64_t{1} << 40) + n;
                } else if constexpr (std::is_same_v<T, bool>) {
                    // A bool has no room for a value per column, so each one is true.
                    row.*member = true;
                } else if constexpr (std::is_same_v<T, double>) {
                    // A quarter is exact in binary, so the comparison can be for equality.
                    row.*member = static_cast<double>(n) + 0.25;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    // The column's name makes the text unique in the row; the quotes and the SQL
                    // comment mark would break a statement that pasted the value in unescaped.
                    row.*member = name + "'\"; --";
                } else {
                    // The zero byte in the middle would cut the value short if it were handled as
                    // a C string.
                    row.*member = sql::Blob{static_cast<std::uint8_t>(i), 0, 255};
                }
            },
            m);
    }
    return row;
}

#pragma GCC diagnostic pop

// The assertions that stop do so by returning from this function, so the remaining tables are
// still tested.
template <class Row>
void roundTrip(Storage& storage) {
    const auto& table = sql::tableFor<Row>();
    SCOPED_TRACE(table.name());
    // An autoincrement table assigns its own key through insert; the others are written with
    // replace under the fixed key 7.
    bool list = table.columns()[0].autoincrement;
    Row written = distinctRow<Row>(list ? 0 : 7);
    std::int64_t key = 7;
    if (list) {
        key = storage.insert(written);
        ASSERT_GT(key, 0);
        auto& m = table.members()[0];
        // Puts the assigned key into the expected row, so that column 0 compares equal too.
        // std::get<1> is the 64-bit integer kind and throws if such a key has another type.
        written.*std::get<1>(m) = key;
    } else {
        storage.replace(written);
    }
    auto read = storage.get<Row>(key);
    ASSERT_TRUE(read.has_value());
    for (std::size_t i = 0; i < table.members().size(); ++i) {
        const auto& m = table.members()[i];
        const auto& name = table.columns()[i].name;
        SCOPED_TRACE(name);
        std::visit([&](auto member) { EXPECT_EQ((*read).*member, written.*member); }, m);
        // The column of that name holds the member's value.
        if (m.index() == 4) {
            // Reads the column by name, apart from get: a write and a read that shared the same
            // wrong column order would still agree with each other.
            EXPECT_EQ(storage.selectColumn<std::string>(table.name(), name, sql::Query(sql::eq("id", key))),
                      std::vector<std::string>{written.*std::get<4>(m)});
        }
    }
    storage.remove<Row>(key);
    EXPECT_FALSE(storage.get<Row>(key).has_value());
}

TEST(StoreRows, EveryTableRoundTripsEveryColumn) {
    // Declared before the storage, so the storage is destroyed first.
    store_test::StoreFile file;
    auto storage = file.open();
    // The default-made rows serve only to carry their types; the fold runs the tables one after
    // another, in list order, on the same store.
    std::apply([&](auto... rows) { (roundTrip<decltype(rows)>(storage), ...); }, AllRows{});
}

}  // namespace
