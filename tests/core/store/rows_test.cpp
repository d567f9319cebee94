#include <gtest/gtest.h>

#include <string>
#include <tuple>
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

// A value per column that no other column of the row has.
template <class Row>
Row distinctRow(std::int64_t key) {
    const auto& table = sql::tableFor<Row>();
    Row row{};
    for (std::size_t i = 0; i < table.members().size(); ++i) {
        const auto& m = table.members()[i];
        const auto& name = table.columns()[i].name;
        auto n = static_cast<std::int64_t>(i);
        switch (m.index()) {
        case 0:
            row.*std::get<0>(m) = static_cast<std::int32_t>(i == 0 ? key : 1000 + n);
            break;
        case 1:
            row.*std::get<1>(m) = i == 0 ? key : (std::int64_t{1} << 40) + n;
            break;
        case 2:
            row.*std::get<2>(m) = true;
            break;
        case 3:
            row.*std::get<3>(m) = static_cast<double>(n) + 0.25;
            break;
        case 4:
            row.*std::get<4>(m) = name + "'\"; --";
            break;
        default:
            row.*std::get<5>(m) = sql::Blob{static_cast<std::uint8_t>(i), 0, 255};
            break;
        }
    }
    return row;
}

template <class Row>
void roundTrip(Storage& storage) {
    const auto& table = sql::tableFor<Row>();
    SCOPED_TRACE(table.name());
    bool list = table.columns()[0].autoincrement;
    Row written = distinctRow<Row>(list ? 0 : 7);
    std::int64_t key = 7;
    if (list) {
        key = storage.insert(written);
        ASSERT_GT(key, 0);
        auto& m = table.members()[0];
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
            EXPECT_EQ(storage.selectColumn<std::string>(table.name(), name, sql::Query(sql::eq("id", key))),
                      std::vector<std::string>{written.*std::get<4>(m)});
        }
    }
    storage.remove<Row>(key);
    EXPECT_FALSE(storage.get<Row>(key).has_value());
}

TEST(StoreRows, EveryTableRoundTripsEveryColumn) {
    store_test::StoreFile file;
    auto storage = file.open();
    std::apply([&](auto... rows) { (roundTrip<decltype(rows)>(storage), ...); }, AllRows{});
}

}  // namespace
