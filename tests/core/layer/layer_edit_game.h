/*
 * Supplies the game and the layer that the edit tests run on. FolderGame writes INI texts to a
 * temporary folder, mounts it, reads the catalog and the objects, and hands out pointers to them
 * through access(). EditFixture puts a MapLayer on top of the sample game, loads the given map
 * texts, and returns the results as plain strings. The layer only borrows the game's data, so a
 * FolderGame must stay in place and outlive the layers that use it.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_files.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/object_info.h"
#include "core/layer/map_layer.h"
#include "fixtures/temp_dir.h"

namespace qor_editor::layer_test {

// A game folder on disk with its INI files, mounted and read the way the
// editor reads a game, so that the layer can read definitions back.
struct FolderGame {
    // Declared first so that the folder is destroyed after the members that were read from it.
    qor_test::TempDir dir;
    GameFiles files;
    GameCatalog catalog;
    std::vector<ObjectInfo> objects;

    // Relative paths spelled as on disk, such as "Data/INI/Weapon.ini".
    explicit FolderGame(const std::vector<std::pair<std::string, std::string>>& loose) {
        for (const auto& [relative, text] : loose) {
            dir.write(relative, text);
        }
        std::vector<std::string> warnings;
        std::string error;
        files.mount({dir.path()}, warnings, error);
        // The catalog reads through the mounted files, so this has to follow the mount.
        catalog.read(files, warnings);
        // Only object INI files are parsed here; the definitions in files such as Weapon.ini and
        // CommandSet.ini are left to the catalog.
        for (const auto& [key, source] : files.files) {
            if (!isObjectIniPath(key)) {
                continue;
            }
            std::string text;
            if (files.read(key, text)) {
                for (ObjectInfo& info : parseObjects(text, key).objects) {
                    objects.push_back(std::move(info));
                }
            }
        }
        // Runs once, after the last file, because a reskin may name a parent that stands in
        // another file or further down. In the sample game AmericaTankDesert depends on
        // AmericaTank this way.
        resolveInheritance(objects);
    }

    // access() hands out addresses of the members and a function that holds this, and a copy would
    // leave those pointing at the first object. Declaring the copy operations also means that no
    // move operations are generated.
    FolderGame(const FolderGame&) = delete;
    FolderGame& operator=(const FolderGame&) = delete;

    // Ignores letter case and returns the first match, or null when there is none. The pointer
    // leads into the objects vector and holds as long as that vector does not change.
    const ObjectInfo* object(std::string_view name) const {
        for (const ObjectInfo& info : objects) {
            if (ini::equalsNoCase(info.name, name)) {
                return &info;
            }
        }
        return nullptr;
    }

    // The result owns nothing: its pointers and its lookup function are valid only during the
    // lifetime of this FolderGame.
    MapLayer::Game access() const {
        MapLayer::Game game;
        game.gameFiles = &files;
        game.catalog = &catalog;
        game.gameObjects = &objects;
        game.findObject = [this](std::string_view name) { return object(name); };
        return game;
    }
};

// A small game: a tank with a turret model, weapons, armor, a Body and a
// special power module; a jeep whose health starts below its maximum; a
// game reskin of the tank; an object without a model.
inline const std::vector<std::pair<std::string, std::string>>& sampleGameFiles() {
    // Built once and shared, so a test that needs other files changes a copy. Expected texts
    // elsewhere rely on details here: the tank's set fills slots 1 and 2 and the jeep's only slot
    // 1, which makes 3 and 2 their first free slots; Rock names no CommandSet; the tank has a
    // build button, and its reskin has none.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"Data/INI/Object/TestUnits.ini",
         "Object DefaultThingTemplate\n"
         "  EditorSorting = SYSTEM\n"
         "End\n"
         "\n"
         "Object AmericaTank\n"
         "  DisplayName = OBJECT:Tank\n"
         "  Side = America\n"
         "  CommandSet = AmericaTankSet\n"
         "  KindOf = VEHICLE\n"
         "  Draw = W3DTankDraw ModuleTag_01\n"
         "    DefaultConditionState\n"
         "      Model = ATank\n"
         "    End\n"
         "  End\n"
         "  WeaponSet\n"
         "    Conditions = None\n"
         "    Weapon = PRIMARY TankGun\n"
         "  End\n"
         "  WeaponSet\n"
         "    Conditions = CRATEUPGRADE_ONE\n"
         "    Weapon = PRIMARY TankGunUp\n"
         "  End\n"
         "  ArmorSet\n"
         "    Conditions = None\n"
         "    Armor = TankArmor\n"
         "  End\n"
         "  Body = ActiveBody ModuleTag_02\n"
         "    MaxHealth = 400.0   ; full\n"
         "    InitialHealth = 400.0\n"
         "  End\n"
         "  Behavior = OCLSpecialPower ModuleTag_03\n"
         "    SpecialPowerTemplate = SuperweaponDrop\n"
         "    OCL = OCL_Drop\n"
         "  End\n"
         "End\n"
         "\n"
         "Object AmericaJeep\n"
         "  Side = America\n"
         "  CommandSet = JeepSet\n"
         "  Draw = W3DModelDraw ModuleTag_01\n"
         "    DefaultConditionState\n"
         "      Model = AJeep\n"
         "    End\n"
         "  End\n"
         "  WeaponSet\n"
         "    Conditions = None\n"
         "    Weapon = PRIMARY JeepGun\n"
         "    Weapon = SECONDARY JeepRocket\n"
         "  End\n"
         "  Body = ActiveBody ModuleTag_02\n"
         "    MaxHealth = 200.0\n"
         "    InitialHealth = 100.0\n"
         "  End\n"
         "End\n"
         "\n"
         "Object Rock\n"
         "  Draw = W3DModelDraw ModuleTag_01\n"
         "    DefaultConditionState\n"
         "      Model = ARock\n"
         "    End\n"
         "  End\n"
         "  Body = InactiveBody\n"
         "    MaxHealth = 1.0\n"
         "  End\n"
         "End\n"
         "\n"
         "Object Ghost\n"
         "  Side = Civilian\n"
         "End\n"
         "\n"
         "ObjectReskin AmericaTankDesert AmericaTank\n"
         "  DisplayName = OBJECT:DesertTank\n"
         "End\n"},
        {"Data/INI/Weapon.ini",
         "Weapon TankGun\n"
         "  PrimaryDamage = 40.0\n"
         "  AttackRange = 150.0\n"
         "End\n"
         "\n"
         "Weapon TankGunUp\n"
         "  PrimaryDamage = 60.0\n"
         "End\n"
         "\n"
         "Weapon JeepGun\n"
         "  PrimaryDamage = 10.0\n"
         "End\n"
         "\n"
         "Weapon JeepRocket\n"
         "  PrimaryDamage = 30.0  ; rockets\n"
         "End\n"},
        {"Data/INI/CommandButton.ini",
         "CommandButton Command_Fire\n"
         "  Command = FIRE_WEAPON\n"
         "End\n"
         "\n"
         "CommandButton Command_Stop\n"
         "  Command = STOP\n"
         "End\n"
         "\n"
         "CommandButton Command_ConstructAmericaTank\n"
         "  Command = UNIT_BUILD\n"
         "  Object = AmericaTank\n"
         "End\n"},
        {"Data/INI/CommandSet.ini",
         "CommandSet AmericaTankSet\n"
         "  1 = Command_Fire\n"
         "  2 = Command_Stop\n"
         "End\n"
         "\n"
         "CommandSet JeepSet\n"
         "  1 = Command_Stop\n"
         "End\n"},
        {"Data/INI/Armor.ini",
         "Armor TankArmor\n"
         "  Armor = DEFAULT 100%\n"
         "End\n"
         "\n"
         "Armor JeepArmor\n"
         "  Armor = DEFAULT 100%\n"
         "End\n"},
    };
    return files;
}

// A layer over the sample game with the given map files.
struct EditFixture {
    // Declared before the layer, which is thus destroyed first and never holds pointers into a
    // game that is gone.
    FolderGame game{sampleGameFiles()};
    MapLayer layer;

    // By default the map has an empty map.ini and no strings text at all; pass an empty string for
    // the latter to load one without content. The game is set before the map texts are loaded.
    explicit EditFixture(std::string_view ini = "", std::optional<std::string_view> str = std::nullopt) {
        layer.setGame(game.access());
        layer.load(ini, str);
    }

    // A missing map.ini and an empty one both come back as an empty string, so a test that must
    // tell them apart has to ask the layer itself.
    std::string ini() const { return layer.iniText().value_or(""); }
    std::string str() const { return layer.stringsText().value_or(""); }

    // Every error note, one per line, for checks that an edit left map.ini
    // readable.
    std::string errors() const {
        // Stays empty when there are no error notes, which lets tests compare the result with an
        // empty string; notes of other levels are skipped.
        std::string out;
        for (const LayerNote& note : layer.notes) {
            if (note.level == NoteLevel::error) {
                out += note.text + "\n";
            }
        }
        return out;
    }
};

}  // namespace qor_editor::layer_test
