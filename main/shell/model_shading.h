#pragma once

// How a model part is coloured, for the map view and the model preview alike,
// so one part looks the same in both: the colour steps of their fragment
// programs, the flags that switch the steps, the blending of the part's mode
// and the colour of a part without a texture.

#include <array>
#include <cstdint>

// GLSL 3.30 functions for a fragment program (after its #version line); a
// macro so that it joins the programs' source literals.
//   modelTexel: the picture's texel (flags x) or `base`; the house colour shows
//     through the texel's clear parts (flags w 1) or multiplies it (w 2);
//     texels under the alpha test (flags y) are discarded.
//   modelLight: `rgb` lit from either side (flags z), then tinted.
#define QOR_MODEL_SHADING_GLSL                                                            \
    "vec4 modelTexel(sampler2D picture, vec2 uv, vec4 base, uvec4 steps, vec3 house) {\n" \
    "    vec4 c = base;\n"                                                                \
    "    if (steps.x != 0u) {\n"                                                          \
    "        c = texture(picture, uv);\n"                                                 \
    "    }\n"                                                                             \
    "    if (steps.w == 1u) {\n"                                                          \
    "        c = vec4(mix(house, c.rgb, c.a), 1.0);\n"                                    \
    "    } else if (steps.w == 2u) {\n"                                                   \
    "        c.rgb *= house;\n"                                                           \
    "    }\n"                                                                             \
    "    if (steps.y != 0u && c.a < 0.375) {\n"                                           \
    "        discard;\n"                                                                  \
    "    }\n"                                                                             \
    "    return c;\n"                                                                     \
    "}\n"                                                                                 \
    "vec3 modelLight(vec3 rgb, vec3 normal, vec3 toLight, vec3 ambient, vec3 diffuse,\n"  \
    "                uvec4 steps, vec3 tintBy) {\n"                                       \
    "    if (steps.z != 0u) {\n"                                                          \
    "        rgb *= ambient + diffuse * abs(dot(normalize(normal), toLight));\n"          \
    "    }\n"                                                                             \
    "    return rgb * tintBy;\n"                                                          \
    "}\n"

namespace qor_app {

// The `flags` the two programs take, in this order (x y z w).
struct ModelPartFlags {
    std::uint32_t textured = 0;
    std::uint32_t alphaTest = 0;
    std::uint32_t lit = 0;
    std::uint32_t houseColor = 0;
};

// Modes 1 and 2 are alpha tested, 3 (additive) and 4 (multiply) and unknown
// modes are unlit; a house colour mode that does not fit 32 bits is none.
ModelPartFlags modelPartFlags(std::int64_t blend, bool textured, std::int64_t houseColor);

// The blending of a part's mode on the current context: 2 by alpha, 3 adds,
// 4 multiplies, every other mode none. The target's alpha stays in each.
void setModelPartBlend(std::int64_t blend);

inline constexpr std::array<float, 4> kModelBaseColor{0.62f, 0.64f, 0.66f, 1};

}  // namespace qor_app
