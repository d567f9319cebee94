/*
 * Keeps the GLSL text of the map's programs and hands out a name, a vertex stage and a fragment
 * stage for a MapProgram value. Each stage is the shared prelude joined to its own body when the
 * file is compiled, so the uniform block is spelled the same in both stages of a program and in
 * every program. The vertex stages work in world space, except the label's, which places a
 * rectangle straight in clip space. Nothing here touches OpenGL; mapShaderSource only looks up the
 * table.
 */
#include "main/mapview/map_shaders.h"

#include <array>

#include "main/shell/model_shading.h"

namespace qor_app {
namespace {

// Every program sees the frame's uniforms (208 bytes, std140: one matrix and
// nine vectors) and the per-draw part uniforms. The camera matrices map depth
// to 0..1; glClip moves it to OpenGL's -1..1 so the same matrices serve here.
#define QOR_MAP_PRELUDE                                                        \
    "#version 330 core\n"                                                      \
    "layout(std140) uniform Uniforms {\n"                                      \
    "    mat4 viewProjection;\n"                                               \
    "    vec4 terrainToLight;\n"                                               \
    "    vec4 terrainAmbient;\n"                                               \
    "    vec4 terrainDiffuse;\n"                                               \
    "    vec4 objectToLight;\n"                                                \
    "    vec4 objectAmbient;\n"                                                \
    "    vec4 objectDiffuse;\n"                                                \
    "    vec4 playable;\n"                                                     \
    "    vec4 water;\n"                                                        \
    "    vec4 params;\n"                                                       \
    "};\n"                                                                     \
    "uniform uvec4 flags;\n"                                                   \
    "uniform vec4 baseColor;\n"                                                \
    "vec4 glClip(vec4 p) { return vec4(p.xy, 2.0 * p.z - p.w, p.w); }\n"

// Positions are already in world space, so only the camera matrix is applied. vWorld goes along
// because the fragment stage compares it with the playable rectangle. The three texture
// coordinates and the two weights in alpha feed the three layers blended there.
const char* const kTerrainVertex = QOR_MAP_PRELUDE R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec2 blendUv;
layout(location = 4) in vec2 extraUv;
layout(location = 5) in vec2 alpha;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vBlendUv;
out vec2 vExtraUv;
out vec2 vAlpha;
void main() {
    gl_Position = glClip(viewProjection * vec4(position, 1.0));
    vWorld = position;
    vNormal = normal;
    vUv = uv;
    vBlendUv = blendUv;
    vExtraUv = extraUv;
    vAlpha = alpha;
}
)";

// Blends three samples of one texture in a fixed order: the base, then the blend layer by alpha.x,
// then the extra layer by alpha.y. With alpha (0.5, 0) the result is half base and half blend;
// with alpha.y at 1 the extra layer hides both others. The normal is normalized again because
// interpolation shortens it, while terrainToLight is used as given and so has to arrive at unit
// length. playable holds the lower corner in xy and the upper in zw; ground beyond it keeps 55
// percent of its colour, and ground exactly on the edge stays bright.
const char* const kTerrainFragment = QOR_MAP_PRELUDE R"(
uniform sampler2D surface;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vBlendUv;
in vec2 vExtraUv;
in vec2 vAlpha;
out vec4 fragColor;
void main() {
    vec3 c = texture(surface, vUv).rgb;
    c = mix(c, texture(surface, vBlendUv).rgb, vAlpha.x);
    c = mix(c, texture(surface, vExtraUv).rgb, vAlpha.y);
    float light = max(dot(normalize(vNormal), terrainToLight.xyz), 0.0);
    c *= terrainAmbient.rgb + terrainDiffuse.rgb * light;
    if (vWorld.x < playable.x || vWorld.y < playable.y || vWorld.x > playable.z || vWorld.y > playable.w) {
        c *= 0.55;
    }
    fragColor = vec4(c, 1.0);
}
)";

// Texture coordinates come from the world position, so neighbouring water surfaces line up without
// coordinates of their own. One picture width spans params.x world units: with params.x at 100, a
// point at x = 250 gets 2.5. params.x must not be zero.
const char* const kWaterVertex = QOR_MAP_PRELUDE R"(
layout(location = 0) in vec3 point;
out vec2 vCoord;
void main() {
    gl_Position = glClip(viewProjection * vec4(point, 1.0));
    vCoord = point.xy / params.x;
}
)";

// flags.x tells whether a water texture is bound; at 0 a plain blue stands in for it. Water takes
// the full diffuse light without a normal, so its brightness does not change with the light's
// direction. water.rgb tints the colour, and water.a goes out as the opacity for blending.
const char* const kWaterFragment = QOR_MAP_PRELUDE R"(
uniform sampler2D surface;
in vec2 vCoord;
out vec4 fragColor;
void main() {
    vec3 c = flags.x != 0u ? texture(surface, vCoord).rgb : vec3(0.25, 0.4, 0.6);
    c = c * water.rgb * (terrainAmbient.rgb + terrainDiffuse.rgb);
    fragColor = vec4(c, water.a);
}
)";

// Takes bare world positions and passes nothing on, so it fits any fragment stage that has no
// inputs.
const char* const kLineVertex = QOR_MAP_PRELUDE R"(
layout(location = 0) in vec3 point;
void main() {
    gl_Position = glClip(viewProjection * vec4(point, 1.0));
}
)";

// One colour for the whole draw, taken from the per-draw uniform. It reads no inputs, which is why
// the passability program can share it.
const char* const kLineFragment = QOR_MAP_PRELUDE R"(
out vec4 fragColor;
void main() {
    fragColor = baseColor;
}
)";

// Pulled a hair towards the camera so the tint wins the less-or-equal test
// against the terrain it lies on.
const char* const kPassabilityVertex = QOR_MAP_PRELUDE R"(
layout(location = 0) in vec3 position;
void main() {
    vec4 p = viewProjection * vec4(position, 1.0);
    p.z -= 0.00002 * p.w;
    gl_Position = glClip(p);
}
)";

// Corner 0 is (x0, y0) and takes the picture's first row.
const char* const kLabelVertex = QOR_MAP_PRELUDE R"(
uniform vec4 rect;
out vec2 vCoord;
void main() {
    float u = float(gl_VertexID % 2);
    float w = float(gl_VertexID / 2);
    gl_Position = vec4(rect.x + (rect.z - rect.x) * u, rect.y + (rect.w - rect.y) * w, 0.0, 1.0);
    vCoord = vec2(u, w);
}
)";

// Hands the texel on with its alpha untouched, so the transparent parts of a label depend on
// blending being set up for the draw.
const char* const kLabelFragment = QOR_MAP_PRELUDE R"(
uniform sampler2D surface;
in vec2 vCoord;
out vec4 fragColor;
void main() {
    fragColor = texture(surface, vCoord);
}
)";

// The transform, player colour and tint arrive as attributes rather than uniforms, so they can
// differ between instances of one draw. The four vectors are the matrix columns, with the
// translation in transform3. The normal is multiplied with w = 0, which drops the translation; it
// keeps any scale in the matrix and is not normalized here.
const char* const kModelVertex = QOR_MAP_PRELUDE R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 transform0;
layout(location = 4) in vec4 transform1;
layout(location = 5) in vec4 transform2;
layout(location = 6) in vec4 transform3;
layout(location = 7) in vec4 playerColor;
layout(location = 8) in vec4 tint;
out vec3 vNormal;
out vec2 vUv;
out vec4 vPlayer;
out vec4 vTint;
void main() {
    mat4 transform = mat4(transform0, transform1, transform2, transform3);
    gl_Position = glClip(viewProjection * (transform * vec4(position, 1.0)));
    vNormal = (transform * vec4(normal, 0.0)).xyz;
    vUv = uv;
    vPlayer = playerColor;
    vTint = tint;
}
)";

// The prelude has to come first because the #version line must open the source, and the shading
// functions must stand before main, which calls them. modelTexel makes the surface colour from the
// texture, base colour, flags and player colour; modelLight then changes only rgb, so the texel's
// alpha reaches the output as it was.
const char* const kModelFragment = QOR_MAP_PRELUDE QOR_MODEL_SHADING_GLSL R"(
uniform sampler2D surface;
in vec3 vNormal;
in vec2 vUv;
in vec4 vPlayer;
in vec4 vTint;
out vec4 fragColor;
void main() {
    vec4 c = modelTexel(surface, vUv, baseColor, flags, vPlayer.rgb);
    fragColor = vec4(
        modelLight(c.rgb, vNormal, objectToLight.xyz, objectAmbient.rgb, objectDiffuse.rgb, flags, vTint.rgb), c.a);
}
)";

#undef QOR_MAP_PRELUDE

// Indexed by the number of the MapProgram value, so the rows must keep the order of that enum. The
// array's size comes from MapProgram::count: a row too many does not compile, but a row too few
// does and leaves null pointers at the end.
const std::array<MapShaderSource, static_cast<int>(MapProgram::count)> kSources{{
    {"terrain", kTerrainVertex, kTerrainFragment},
    {"water", kWaterVertex, kWaterFragment},
    {"line", kLineVertex, kLineFragment},
    {"passability", kPassabilityVertex, kLineFragment},
    {"label", kLabelVertex, kLabelFragment},
    {"model", kModelVertex, kModelFragment},
}};

}  // namespace

// The reference points into a table that lives as long as the program, so callers may keep it.
// MapProgram::count is a size and no program; passing it would read past the end of the table.
const MapShaderSource& mapShaderSource(MapProgram program) {
    return kSources[static_cast<int>(program)];
}

}  // namespace qor_app
