/*
 * Reads several kinds of game INI text into small tables. Each parse function hands readBlocks a
 * callback, which gets one block at a time with its type, name and fields, filters by type and
 * copies what it needs into its result. Keywords and field names are matched ignoring case, and
 * fields are visited in file order, so a repeated single-value field ends up with its last value.
 * Colour fields pass through readColor as fractions of 255.
 */
#include "core/gamedata/game_tables.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/gamedata/ini_text.h"
#include "core/gamedata/leading_number.h"

namespace qor_editor {

namespace {

using ini::equalsNoCase;

// One block as the table reader sees it; the views point into the text being
// parsed and live only during the handler call.
struct Block {
    std::string_view type;
    std::string_view name;
    // A list rather than a map: it keeps file order and repeated keys, and leaves it to the
    // handler which one counts.
    std::vector<std::pair<std::string_view, std::string_view>> fields;
};

bool isTableBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimTable(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size() && isTableBlank(s[begin])) {
        ++begin;
    }
    std::size_t end = s.size();
    while (end > begin && isTableBlank(s[end - 1])) {
        --end;
    }
    return s.substr(begin, end - begin);
}

// These files are read flat: a nested keyword opens nothing, so the first
// End after it closes the outer block.
template <class Handler>
void readBlocks(std::string_view text, Handler&& handler) {
    std::optional<Block> block;
    std::size_t pos = 0;
    // The bound includes the text's size, so an empty text or one ending in a line feed yields one
    // last empty line, which is skipped. After the last line pos is size + 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t feed = text.find('\n', pos);
        std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
        std::string_view line = trimTable(ini::stripComment(text.substr(pos, stop - pos)));
        pos = stop + 1;
        if (line.empty()) {
            continue;
        }
        std::size_t equals = line.find('=');
        // Outside a block, a line with "=" is a stray field and is skipped; any other line opens a
        // block. Its first word is the type and the whole rest is the name, inner spaces included:
        // "Terrain Rough Grass" gives type "Terrain" and name "Rough Grass".
        if (!block) {
            if (equals != std::string_view::npos) {
                continue;
            }
            std::size_t cut = line.find_first_of(" \t");
            block.emplace();
            block->type = line.substr(0, cut);
            if (cut != std::string_view::npos) {
                std::string_view rest = line.substr(cut);
                std::size_t start = 0;
                while (start < rest.size() && isTableBlank(rest[start])) {
                    ++start;
                }
                block->name = rest.substr(start);
            }
            continue;
        }
        // Tested before the field split, so the closing word is not taken for a line without a
        // value.
        if (line.size() == 3 && equalsNoCase(line, "end")) {
            handler(*block);
            block.reset();
            continue;
        }
        if (equals == std::string_view::npos) {
            continue;
        }
        block->fields.emplace_back(trimTable(line.substr(0, equals)),
                                   trimTable(line.substr(equals + 1)));
    }
    // A last block without its End still reaches the handler, so a cut-off file keeps its final
    // entry.
    if (block) {
        handler(*block);
    }
}

bool readBoolean(std::string_view value) {
    return value == "1" || equalsNoCase(value, "true") || equalsNoCase(value, "yes");
}

// A number as the game's tables read it; no number (or one that is not a
// finite float, which would only become a bad colour or count) reads as 0.
float readTableNumber(std::string_view text) {
    std::optional<double> number = readLeadingNumber(text);
    if (!number) {
        return 0.0f;
    }
    return toSingle(*number).value_or(0.0f);
}

// Each channel is looked up by its marker, so their order in the text does not matter. A missing
// marker leaves the caller's value in place, while a marker without a usable number sets 0. "R:255
// G:128 B:0" gives 1.0, about 0.502 and 0.0. The markers are matched in upper case only, and a
// three-channel caller never looks for "A:".
template <std::size_t N>
void readColor(std::string_view text, std::array<float, N>& channels) {
    static_assert(N == 3 || N == 4);
    static constexpr std::string_view kMarkers[4] = {"R:", "G:", "B:", "A:"};
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t at = text.find(kMarkers[i]);
        if (at == std::string_view::npos) {
            continue;
        }
        std::optional<double> number = readLeadingNumber(text.substr(at + 2));
        channels[i] = number ? toSingle(*number / 255.0).value_or(0.0f) : 0.0f;
    }
}

std::string_view unquote(std::string_view value) {
    // Needs two characters, so that a lone quote is not taken as both the opening and the closing
    // one. Only one pair is removed, and a value quoted on one side stays as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::uint32_t channelByte(float channel) {
    // Adding a half makes the later truncation round to the nearest value: 128 / 255 scales to
    // about 128.5 and comes back as 128.
    float scaled = 255.0f * channel + 0.5f;
    // Clamp before converting: a float outside the integer range must never
    // reach the conversion.
    if (!(scaled >= 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<std::uint32_t>(scaled);
}

}  // namespace

std::map<std::string, std::string> parseTerrainTypes(std::string_view text) {
    std::map<std::string, std::string> table;
    readBlocks(text, [&](const Block& block) {
        if (!equalsNoCase(block.type, "Terrain")) {
            return;
        }
        for (const auto& [key, value] : block.fields) {
            if (equalsNoCase(key, "Texture")) {
                // The key is lower-cased here, so lookups must use a lower-cased name too. Blocks
                // whose names differ only in case share one row, and the last Texture read wins.
                std::string name(block.name);
                for (char& c : name) {
                    if (c >= 'A' && c <= 'Z') {
                        c = static_cast<char>(c - 'A' + 'a');
                    }
                }
                table[std::move(name)] = std::string(value);
            }
        }
    });
    return table;
}

std::vector<TerrainType> parseTerrainTypeList(std::string_view text, const TerrainType& defaults) {
    std::vector<TerrainType> list;
    readBlocks(text, [&](const Block& block) {
        if (!equalsNoCase(block.type, "Terrain") || block.name.empty()) {
            return;
        }
        // Names are compared exactly, unlike in parseTerrainTypes, so "Grass" and "GRASS" are
        // separate entries. The linear search keeps the list in order of first appearance.
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const TerrainType& t) { return t.name == block.name; });
        if (found == list.end()) {
            // A new entry starts as a copy of defaults, whose name is then replaced. The iterator
            // is taken anew because push_back may have moved the elements.
            list.push_back(defaults);
            list.back().name.assign(block.name);
            found = list.end() - 1;
        }
        TerrainType& entry = *found;
        // Only the fields present are written, so a repeated block changes some values and keeps
        // the others from the earlier one.
        for (const auto& [key, value] : block.fields) {
            if (equalsNoCase(key, "Texture")) {
                entry.texture.assign(value);
            } else if (equalsNoCase(key, "Class")) {
                entry.terrainClass.assign(value);
            } else if (equalsNoCase(key, "BlendEdges")) {
                entry.blendEdges = readBoolean(value);
            } else if (equalsNoCase(key, "RestrictConstruction")) {
                entry.restrictConstruction = readBoolean(value);
            }
        }
    });
    return list;
}

std::vector<RoadType> parseRoadTypes(std::string_view text) {
    std::vector<RoadType> roads;
    // Only the header line of a block matters here. Repeated names are kept as separate entries,
    // in file order.
    readBlocks(text, [&](const Block& block) {
        if (block.name.empty()) {
            return;
        }
        if (equalsNoCase(block.type, "Road")) {
            roads.push_back(RoadType{std::string(block.name), false});
        } else if (equalsNoCase(block.type, "Bridge")) {
            roads.push_back(RoadType{std::string(block.name), true});
        }
    });
    return roads;
}

std::vector<Faction> parsePlayableFactions(std::string_view text) {
    std::vector<Faction> factions;
    readBlocks(text, [&](const Block& block) {
        if (!equalsNoCase(block.type, "PlayerTemplate") || block.name.empty()) {
            return;
        }
        // Side and PlayableSide can come in either order, so both are collected before deciding.
        // The view points into text and is copied only for a faction that is kept.
        std::string_view side;
        bool playable = false;
        for (const auto& [key, value] : block.fields) {
            if (equalsNoCase(key, "Side")) {
                side = value;
            } else if (equalsNoCase(key, "PlayableSide")) {
                // Only "yes", in any case, counts. Unlike readBoolean, "1" and "true" do not make
                // a faction playable.
                playable = equalsNoCase(value, "yes");
            }
        }
        if (playable) {
            factions.push_back(Faction{std::string(block.name), std::string(side)});
        }
    });
    return factions;
}

std::vector<ScriptName> parseScriptNames(std::string_view text) {
    std::vector<ScriptName> names;
    readBlocks(text, [&](const Block& block) {
        bool action = equalsNoCase(block.type, "ScriptAction");
        if (!action && !equalsNoCase(block.type, "ScriptCondition")) {
            return;
        }
        std::string_view internalName;
        std::string_view uiName;
        for (const auto& [key, value] : block.fields) {
            if (equalsNoCase(key, "InternalName")) {
                internalName = unquote(value);
            } else if (equalsNoCase(key, "UIName")) {
                uiName = unquote(value);
            }
        }
        // Tested after unquoting, so a name given as an empty pair of quotes also drops the block.
        if (!internalName.empty() && !uiName.empty()) {
            names.push_back(ScriptName{action, std::string(internalName), std::string(uiName)});
        }
    });
    return names;
}

std::vector<PlayerColor> parsePlayerColors(std::string_view text) {
    std::vector<PlayerColor> colors;
    readBlocks(text, [&](const Block& block) {
        if (!equalsNoCase(block.type, "MultiplayerColor") || block.name.empty()) {
            return;
        }
        // A colour block without an RGBColor field is still listed, as white.
        std::uint32_t rgb = 0xFFFFFF;
        for (const auto& [key, value] : block.fields) {
            if (!equalsNoCase(key, "RGBColor")) {
                continue;
            }
            // Reset to full for each field, so a channel missing from the text counts as 255
            // rather than 0.
            std::array<float, 3> channels{1.0f, 1.0f, 1.0f};
            readColor(value, channels);
            // Packs red, green and blue into one number: "R:255 G:128 B:0" gives 255 * 65536 + 128
            // * 256 + 0 = 0xFF8000.
            rgb = channelByte(channels[0]) * 65536u + channelByte(channels[1]) * 256u +
                  channelByte(channels[2]);
        }
        colors.push_back(PlayerColor{std::string(block.name), rgb});
    });
    return colors;
}

WaterLook parseWaterLook(std::string_view text, int timeOfDay) {
    // Both 2 and any unlisted number keep this value through the default case.
    std::string_view time = "afternoon";
    switch (timeOfDay) {
        case 1:
            time = "morning";
            break;
        case 3:
            time = "evening";
            break;
        case 4:
            time = "night";
            break;
        default:
            break;
    }
    WaterLook look;
    // The look starts with the defaults of WaterLook, and matching blocks overwrite it field by
    // field. A text without the wanted WaterSet therefore still gives a usable look.
    readBlocks(text, [&](const Block& block) {
        if (equalsNoCase(block.type, "WaterSet")) {
            if (!equalsNoCase(block.name, time)) {
                return;
            }
            for (const auto& [key, value] : block.fields) {
                if (equalsNoCase(key, "WaterTexture")) {
                    look.waterTexture.assign(value);
                } else if (equalsNoCase(key, "DiffuseColor")) {
                    // Channels not named keep what the look already holds, so a colour without
                    // "A:" leaves alpha unchanged.
                    readColor(value, look.diffuseColor);
                } else if (equalsNoCase(key, "TransparentDiffuseColor")) {
                    readColor(value, look.transparentDiffuseColor);
                } else if (equalsNoCase(key, "WaterRepeatCount")) {
                    // A missing field keeps the default count, but a field without a readable
                    // number sets it to 0.
                    look.waterRepeatCount = readTableNumber(value);
                }
            }
        } else if (equalsNoCase(block.type, "WaterTransparency")) {
            for (const auto& [key, value] : block.fields) {
                if (equalsNoCase(key, "StandingWaterTexture")) {
                    look.standingWaterTexture.assign(value);
                } else if (equalsNoCase(key, "StandingWaterColor")) {
                    readColor(value, look.standingWaterColor);
                }
            }
        }
    });
    return look;
}

}  // namespace qor_editor
