/*
 * Declares the water tools: a stateless tracer that finds a shoreline on the height map, a
 * stateless locator that looks up existing water areas, and an editor that applies water commands.
 * None of the three classes has a field. What a command works on arrives by reference as the
 * document and the tool state, so one editor object can serve several documents.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/map_document.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain.h"
#include "core/terrain/polygon_trigger_command.h"
#include "core/terrain/tool_states.h"
#include "core/terrain/water_command.h"

namespace qor_editor {

// The contour walk over the height map where a water surface meets the ground.
class WaterTracer {
public:
    // Height is a whole number here and in the tracing calls, while WaterLocator::waterHeight
    // gives a float; WaterEditor::wholeHeight is the step from one to the other.
    static bool wetAt(const MapTerrain& terrain, PolygonPoint point, int32_t height);
    static std::vector<MapPolygonPoint> trace(const MapTerrain& terrain, PolygonPoint point, int32_t height);
    static std::vector<MapPolygonPoint> adjustSpacing(const std::vector<MapPolygonPoint>& points, float spacing);
    static std::vector<MapPolygonPoint> fill(const MapTerrain& terrain, PolygonPoint point, int32_t height,
                                             float spacing);
};

class WaterLocator {
public:
    // Takes whole coordinates where waterAt takes floats. A float passed here converts by
    // truncating toward zero, so 9.9 is tested as 9 and -0.5 as 0.
    static bool pointInTrigger(const MapPolygon& polygon, int32_t x, int32_t y);
    static float waterHeight(const MapPolygon& polygon);
    // The highest water area over the point, or null.
    static const MapPolygon* waterAt(const std::vector<MapPolygon>& polygons, float x, float y);
};

class WaterEditor {
public:
    PolygonTriggerOutcome run(const WaterCommand& command, MapDocument& document, PolygonTriggerState& state) const;
    // Why the command would take a point off the map, else empty.
    std::string offTheMap(const WaterCommand& command, const MapDocument& document) const;

    // The record type alone selects the overload, so a new kind of record needs one of its own.
    PolygonTriggerOutcome apply(const SetWaterArea& record, MapDocument& document, PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const FillWaterArea& record, MapDocument& document, PolygonTriggerState& state) const;
    PolygonTriggerOutcome apply(const SetWaterHeight& record, MapDocument& document,
                                PolygonTriggerState& state) const;

    // Gets its settings from the tool state, where fill has name, height and spacing spelled out
    // by the caller.
    PolygonTriggerOutcome fillAt(MapDocument& document, PolygonTriggerState& state, const WaterToolState& toolState,
                                 PolygonPoint point) const;
    PolygonTriggerOutcome fill(MapDocument& document, PolygonTriggerState& state, const std::string& name,
                               int32_t height, PolygonPoint point, float spacing) const;
    PolygonTriggerOutcome place(MapDocument& document, PolygonTriggerState& state, const std::string& name,
                                const std::vector<MapPolygonPoint>& points, std::string_view verb) const;

    static int32_t wholeHeight(float height);
};

std::string waterQuoted(std::string_view text);
std::string waterDescribe(const MapPolygon& polygon);
std::string waterUnits(double value);

}  // namespace qor_editor
