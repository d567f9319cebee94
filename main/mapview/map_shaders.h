#pragma once

// The map renderer's GLSL 3.30 core programs, held as source text and
// compiled when the renderer is made.

namespace qor_app {

struct MapShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// terrain, water, line (lines and polygon fills), passability, label, model:
// the order of MapProgram.
enum class MapProgram { terrain, water, line, passability, label, model, count };

const MapShaderSource& mapShaderSource(MapProgram program);

}  // namespace qor_app
