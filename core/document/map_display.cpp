/*
 * Turns a loaded map into plain data for display: water polygons become triangles, objects get a
 * ground height, a kind and a colour, and sides and teams become lists of players and teams. It
 * keeps no state; each function reads the map's dictionaries afresh. Start positions 1 to 8 tie
 * the parts together: waypoints define them, mapStartPositions counts them, and mapPlayers and
 * mapTeams add an entry for each one whose team the map lacks. resolveObject uses the same numbers
 * and colours, so an object owned by such an added team matches its player.
 */
#include "core/document/map_display.h"

#include <charconv>
#include <cstddef>

namespace qor_editor::display {
namespace {

// A missing entry reads as empty text, so callers cannot tell it from an empty one.
std::string_view textOf(const std::vector<DictValue>& dict, std::string_view name) {
    const DictValue* value = findDictValue(dict, name);
    return value == nullptr ? std::string_view{} : value->text();
}

// A team without a teamName entry matches nothing, not even an empty name, which is why this does
// not go through textOf.
bool hasTeam(const MapFile& file, std::string_view teamName) {
    for (const auto& team : file.teams) {
        const DictValue* name = findDictValue(team, "teamName");
        if (name != nullptr && name->text() == teamName) {
            return true;
        }
    }
    return false;
}

std::string decimal(std::int32_t n) {
    // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
    // string is built from the range.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return std::string(buffer, end);
}

// Positive when v points to the left of u with y up, as for (1,0) and (0,1); zero when they are
// parallel.
float cross(float ux, float uy, float vx, float vy) {
    return ux * vy - uy * vx;
}

}  // namespace

// Clips ears: cuts off one convex corner after another while no other point lies in its triangle.
// The result holds three indices into points per triangle, n - 2 triangles in all, or nothing for
// fewer than 3 points. The square (0,0), (1,0), (1,1), (0,1) gives 3,0,1 and then 1,2,3.
std::vector<std::uint32_t> triangulatePolygon(const std::vector<std::array<float, 2>>& points) {
    std::vector<std::uint32_t> result;
    const std::size_t n = points.size();
    if (n < 3) {
        return result;
    }
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        area += a[0] * b[1] - b[0] * a[1];
    }
    std::vector<std::uint32_t> list(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The sum is twice the signed area. A clockwise outline is listed backwards, as the ear
        // tests below take a positive cross product for a convex corner.
        list[i] = static_cast<std::uint32_t>(area >= 0 ? i : n - 1 - i);
    }
    std::size_t a = 0;
    std::size_t failures = 0;
    while (list.size() >= 4) {
        const std::size_t m = list.size();
        const std::uint32_t p = list[(a + m - 1) % m];
        const std::uint32_t c = list[a];
        const std::uint32_t q = list[(a + 1) % m];
        const auto& P = points[p];
        const auto& C = points[c];
        const auto& Q = points[q];
        // Strictly positive, so a corner on a straight line is not cut as an empty triangle.
        bool ear = cross(C[0] - P[0], C[1] - P[1], Q[0] - P[0], Q[1] - P[1]) > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t index = list[k];
            if (index == p || index == c || index == q) {
                continue;
            }
            const auto& K = points[index];
            // Points on the triangle's border count as inside, so an ear touching another part of
            // the outline is refused.
            if (cross(C[0] - P[0], C[1] - P[1], K[0] - P[0], K[1] - P[1]) >= 0 &&
                cross(Q[0] - C[0], Q[1] - C[1], K[0] - C[0], K[1] - C[1]) >= 0 &&
                cross(P[0] - Q[0], P[1] - Q[1], K[0] - Q[0], K[1] - Q[1]) >= 0) {
                ear = false;
            }
        }
        if (ear) {
            result.insert(result.end(), {p, c, q});
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(a));
            failures = 0;
            // After the erase, a already stands on the next corner; only when the last one was
            // removed must it wrap to the front.
            if (a == list.size()) {
                a = 0;
            }
        } else {
            ++failures;
            a = (a + 1) % m;
            // Twice around without an ear means that none is left, as in an outline that crosses
            // itself; without this limit the loop would not end.
            if (failures >= 2 * m) {
                break;
            }
        }
    }
    // The rest becomes a fan from its first corner: one triangle for the usual 3 corners, more
    // after the early break.
    for (std::size_t k = 1; k + 1 < list.size(); ++k) {
        result.insert(result.end(), {list[0], list[k], list[k + 1]});
    }
    return result;
}

std::optional<WaterArea> waterAreaOf(const MapPolygon& polygon) {
    if (!polygon.water || polygon.points.size() < 3) {
        return std::nullopt;
    }
    WaterArea area;
    area.name = polygon.name;
    area.river = polygon.river;
    // Still water is level, so the first point's height serves all its points: heights 20 and 22
    // both come out as 20. A river keeps each point's own.
    area.height = static_cast<float>(polygon.points.front().z);
    std::vector<std::array<float, 2>> flat;
    flat.reserve(polygon.points.size());
    for (const MapPolygonPoint& point : polygon.points) {
        const float x = static_cast<float>(point.x);
        const float y = static_cast<float>(point.y);
        flat.push_back({x, y});
        area.outline.insert(area.outline.end(),
                            {x, y, polygon.river ? static_cast<float>(point.z) : area.height});
    }
    // Triangulated in plan, without heights. The indices count points, and the outline has three
    // floats per point, so index k starts at outline[3 * k].
    area.triangles = triangulatePolygon(flat);
    return area;
}

std::int32_t startPositionOf(const MapObject& object) {
    if (object.templateName != "*Waypoints/Waypoint") {
        return 0;
    }
    const std::string_view name = textOf(object.properties, "waypointName");
    // The length is tested first, so substr(8) and name[7] stay within the name. Player_1_Start
    // has 14 characters with its digit at 7; Player_10_Start has 15 and is no start. 0 stands for
    // none.
    if (name.size() != 14 || name.substr(0, 7) != "Player_" || name.substr(8) != "_Start") {
        return 0;
    }
    const char digit = name[7];
    return digit >= '1' && digit <= '8' ? digit - '0' : 0;
}

std::int32_t startPositionOfTeam(std::string_view team) {
    if (team.size() != 10 || team.substr(0, 9) != "teamStart") {
        return 0;
    }
    const char digit = team[9];
    return digit >= '1' && digit <= '8' ? digit - '0' : 0;
}

std::uint32_t startPositionColor(std::int32_t start) {
    static constexpr std::uint32_t colors[8] = {0xE8302A, 0x2F6BFF, 0x2DB84A, 0xF2E233,
                                                0xFF8A1F, 0x22D3E6, 0xA347E6, 0xFF5FB8};
    return start >= 1 && start <= 8 ? colors[start - 1] : kNoColor;
}

PlacedObject resolveObject(const MapFile& file, const MapObject& object, const ObjectLookup& lookup) {
    PlacedObject placed;
    placed.templateName = object.templateName;
    placed.x = object.x;
    placed.y = object.y;
    // The object's own z is a height above the ground, not an absolute one.
    placed.z = groundHeight(file, object.x, object.y) + object.z;
    placed.angle = object.angle;
    placed.flags = object.flags;
    // originalOwner names a team, not a player, so the colour takes two lookups: team to
    // teamOwner, then the side with that playerName.
    placed.owner = std::string(textOf(object.properties, "originalOwner"));
    if (!placed.owner.empty()) {
        const std::vector<DictValue>* owningTeam = nullptr;
        for (const auto& team : file.teams) {
            const DictValue* name = findDictValue(team, "teamName");
            if (name != nullptr && findDictValue(team, "teamOwner") != nullptr &&
                name->text() == placed.owner) {
                owningTeam = &team;
                break;
            }
        }
        if (owningTeam != nullptr) {
            // Only a team with a teamOwner entry was accepted above, so this pointer is not null.
            const std::string_view owner = findDictValue(*owningTeam, "teamOwner")->text();
            for (const MapSide& side : file.sides) {
                const DictValue* name = findDictValue(side.properties, "playerName");
                const DictValue* color = findDictValue(side.properties, "playerColor");
                if (name == nullptr || color == nullptr || name->text() != owner) {
                    continue;
                }
                // A colour that is not an integer does not end the search; a later side of the
                // same name may still supply one.
                if (const auto* value = std::get_if<int32_t>(&color->value)) {
                    placed.color = static_cast<std::uint32_t>(*value) & 0xFFFFFF;
                    break;
                }
            }
        } else {
            // Only for a team the map does not define: teamStart3 gets the colour of start 3. A
            // known team whose side has no colour keeps the default.
            placed.color = startPositionColor(startPositionOfTeam(placed.owner));
        }
    }
    const ObjectInfo* info = lookup ? lookup(object.templateName) : nullptr;
    // The first match decides the kind, so the road flags win over the bridge flags, and both over
    // a waypoint or a model.
    if ((object.flags & 0x6) != 0) {
        placed.kind = "road";
    } else if ((object.flags & 0x30) != 0) {
        placed.kind = "bridge";
    } else if (findDictValue(object.properties, "waypointID") != nullptr) {
        placed.kind = "waypoint";
        placed.start = startPositionOf(object);
        if (placed.start != 0) {
            // Replaces any colour found through the owner, so a start is shown in its own colour.
            placed.color = startPositionColor(placed.start);
        }
    } else if (info != nullptr && !info->model.empty()) {
        placed.kind = "model";
        placed.model = info->model;
        placed.muzzleFlashes = info->muzzleFlashes;
        placed.hiddenSubObjects = info->hiddenSubObjects;
        placed.offset = info->offset;
        placed.pieces = info->pieces;
    } else {
        placed.kind = "mark";
    }
    return placed;
}

std::int32_t mapStartPositions(const MapFile& file) {
    std::uint32_t present = 0;
    for (const MapObject& object : file.objects) {
        if (const std::int32_t n = startPositionOf(object); n != 0) {
            present |= 1u << (n - 1);
        }
    }
    // Counts the unbroken run from start 1: starts 1, 2 and 4 give 2. Two waypoints for the same
    // start set one bit and count once.
    std::int32_t count = 0;
    while (count < 8 && (present & (1u << count)) != 0) {
        ++count;
    }
    return count;
}

std::vector<MapPlayer> mapPlayers(const MapFile& file) { return mapPlayers(file, mapStartPositions(file)); }

std::vector<std::string> mapTeams(const MapFile& file) { return mapTeams(file, mapStartPositions(file)); }

std::vector<MapPlayer> mapPlayers(const MapFile& file, std::int32_t startPositions) {
    std::vector<MapPlayer> players;
    for (const MapSide& side : file.sides) {
        MapPlayer player;
        player.name = std::string(textOf(side.properties, "playerName"));
        player.displayName = std::string(textOf(side.properties, "playerDisplayName"));
        if (const DictValue* color = findDictValue(side.properties, "playerColor")) {
            if (const auto* value = std::get_if<int32_t>(&color->value)) {
                player.color = static_cast<std::uint32_t>(*value) & 0xFFFFFF;
            }
        }
        // The side without a name is the neutral one, and its team is then plainly "team".
        player.neutral = player.name.empty();
        player.team = "team" + player.name;
        if (hasTeam(file, player.team)) {
            players.push_back(std::move(player));
        }
    }
    // A single start adds no players. Number 3 gives Start3, shown as "Start 3", with team
    // teamStart3, unless the map has that team; a side named Start3 would then already be listed
    // above.
    if (startPositions > 1) {
        for (std::int32_t n = 1; n <= startPositions; ++n) {
            const std::string number = decimal(n);
            if (hasTeam(file, "teamStart" + number)) {
                continue;
            }
            players.push_back(MapPlayer{"Start" + number, "Start " + number, "teamStart" + number,
                                        startPositionColor(n), false, n});
        }
    }
    return players;
}

std::vector<std::string> mapTeams(const MapFile& file, std::int32_t startPositions) {
    std::vector<std::string> teams;
    for (const auto& team : file.teams) {
        if (const DictValue* name = findDictValue(team, "teamName")) {
            // Names are kept in file order, duplicates and empty ones included.
            teams.emplace_back(name->text());
        }
    }
    // Must stay the same condition as in mapPlayers, so that with an equal count each added player
    // finds its team in this list.
    if (startPositions > 1) {
        for (std::int32_t n = 1; n <= startPositions; ++n) {
            std::string name = "teamStart" + decimal(n);
            if (!hasTeam(file, name)) {
                teams.push_back(std::move(name));
            }
        }
    }
    return teams;
}

}  // namespace qor_editor::display
