#pragma once

#include <variant>

#include "core/layer/layer_ability_copy.h"
#include "core/layer/layer_button_edits.h"
#include "core/layer/layer_cameo_edits.h"
#include "core/layer/layer_field_edits.h"
#include "core/layer/layer_object_edits.h"
#include "core/layer/layer_text_edits.h"

namespace qor_editor {

// Every edit of the map's object layer; the order is part of the protocol.
using LayerEdit =
    std::variant<commands::CopyObject, commands::OverrideObject, commands::RemoveObject,
                 commands::RevertObject, commands::SetDisplayName, commands::SetScale,
                 commands::SetBuildCost, commands::SetBuildTime, commands::SetMaxHealth,
                 commands::SetArmor, commands::SetTint, commands::SetWeaponDamage, commands::SetButton,
                 commands::SwapButtons, commands::CopyAbility, commands::AddBuildButton,
                 commands::TrainUnit, commands::AddButton, commands::SetCameo, SetMapString,
                 DeleteMapString, SetMapIni>;

}  // namespace qor_editor
