#pragma once

// Every row type of the state store.
#include "core/store/rows_catalogue.h"
#include "core/store/rows_editor.h"
#include "core/store/rows_map.h"
#include "core/store/rows_model.h"
#include "core/store/rows_objects.h"
#include "core/store/rows_scripts.h"
#include "core/store/rows_terrain.h"
#include "core/store/rows_triggers.h"
