#include "core/store/storage.h"

namespace qor_editor {
namespace {

sql::Schema buildSchema() {
    sql::Schema schema;
    schema.indexes = {
        {"objects_name", "objects", {"name"}},
        {"map_object_properties_object", "map_object_properties", {"object_id"}},
        {"map_model_parts_model", "map_model_parts", {"model_id"}},
        {"map_terrain_revision", "map_terrain", {"revision"}},
        {"command_sets_set", "command_sets", {"set_name"}},
        {"command_buttons_name", "command_buttons", {"name"}},
        {"map_script_lines_script", "map_script_lines", {"script_id"}},
        {"map_script_parts_line", "map_script_parts", {"line_id"}},
        {"map_trigger_lines_trigger", "map_trigger_lines", {"trigger_id"}},
        {"map_trigger_parts_line", "map_trigger_parts", {"line_id"}},
    };
    using sql::tableFor;
    schema.tables = {
        &tableFor<StatusRow>(),
        &tableFor<ObjectRow>(),
        &tableFor<LayerRow>(),
        &tableFor<LayerWeaponRow>(),
        &tableFor<LayerNoteRow>(),
        &tableFor<CommandSetSlotRow>(),
        &tableFor<CommandButtonRow>(),
        &tableFor<ArmorRow>(),
        &tableFor<WarningRow>(),
        &tableFor<ModelRow>(),
        &tableFor<ModelPartRow>(),
        &tableFor<ModelBoneRow>(),
        &tableFor<ModelTextureRow>(),
        &tableFor<ModelAnimationRow>(),
        &tableFor<MapListRow>(),
        &tableFor<MapRow>(),
        &tableFor<MapPlayerRow>(),
        &tableFor<MapScriptPlayerRow>(),
        &tableFor<MapScriptRow>(),
        &tableFor<MapScriptLineRow>(),
        &tableFor<MapScriptPartRow>(),
        &tableFor<MapScriptHintRow>(),
        &tableFor<MapTriggerCategoryRow>(),
        &tableFor<MapTriggerRow>(),
        &tableFor<MapTriggerLineRow>(),
        &tableFor<MapTriggerPartRow>(),
        &tableFor<MapTriggerErrorRow>(),
        &tableFor<MapTriggerRunErrorRow>(),
        &tableFor<MapTriggerVariableRow>(),
        &tableFor<MapPredefinedVariableRow>(),
        &tableFor<TriggerFunctionRow>(),
        &tableFor<MapTriggerPresetRow>(),
        &tableFor<MapTriggerApplyRow>(),
        &tableFor<MapTextureRow>(),
        &tableFor<MapTerrainRow>(),
        &tableFor<MapTerrainDataRow>(),
        &tableFor<MapTerrainClassRow>(),
        &tableFor<MapTerrainBoundaryRow>(),
        &tableFor<MapTextureUsageRow>(),
        &tableFor<MapTextureRefusalRow>(),
        &tableFor<MapWaterRow>(),
        &tableFor<MapObjectRow>(),
        &tableFor<MapPropertyRow>(),
        &tableFor<MapModelRow>(),
        &tableFor<MapModelPartRow>(),
        &tableFor<MapModelTextureRow>(),
        &tableFor<MapWarningRow>(),
        &tableFor<MapEditorRow>(),
        &tableFor<MapSelectionRow>(),
        &tableFor<MapPolygonRow>(),
        &tableFor<MapPolygonPointRow>(),
        &tableFor<MapPolygonDraftRow>(),
        &tableFor<PolygonTriggerTermRow>(),
        &tableFor<MapPropertiesRow>(),
        &tableFor<MapWorldInfoRow>(),
        &tableFor<MapStringEntryRow>(),
        &tableFor<EditorTermRow>(),
        &tableFor<MapLinkRow>(),
        &tableFor<RoadTypeRow>(),
        &tableFor<FactionRow>(),
        &tableFor<TerrainTextureRow>(),
        &tableFor<NewMapRow>(),
        &tableFor<PlayerColorRow>(),
        &tableFor<PlayRow>(),
    };
    return schema;
}

}  // namespace

const sql::Schema& storeSchema() {
    static const sql::Schema schema = buildSchema();
    return schema;
}

Storage makeStorage(std::string path, sql::ConnectionSettings settings) {
    return Storage(std::move(path), std::move(settings), storeSchema());
}

std::vector<sql::SyncEntry> openStore(Storage& storage) {
    try {
        storage.openForever();
        storage.pragma("journal_mode", "WAL");
        storage.pragma("synchronous", "1");
        return storage.syncSchema();
    } catch (const sql::Error& e) {
        if (!e.context().empty() && e.context().rfind("cannot open", 0) == 0) {
            throw;
        }
        throw sql::Error(e.extendedCode(), e.sqliteMessage(), "store '" + storage.path() + "'");
    }
}

}  // namespace qor_editor
