/*
 * Draws a small picture of one or more models in software. render loads the models, buildTriangles
 * turns their parts into world-space triangles, and a camera is fitted around them. Background,
 * ground shadows, opaque triangles and blended triangles then go into a Canvas of 4 by 4 samples
 * per pixel, which resolve averages into the picture. The steps share the canvas buffers, so their
 * order matters: shadows look for the ground depth written by the background, and blended
 * triangles mix with the colours already there.
 */
#include "core/model/cameo_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/hierarchy_pose.h"
#include "core/model/model_loader.h"

namespace qor_model {

namespace {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(float s, Vec3 a) {
    return {s * a.x, s * a.y, s * a.z};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
// Unit length, or straight up when the vector has none.
Vec3 normalized(Vec3 a) {
    // The threshold also catches tiny vectors, whose division would blow up rounding errors.
    float l = length(a);
    if (l <= 1e-12f) {
        return {0.0f, 0.0f, 1.0f};
    }
    return {a.x / l, a.y / l, a.z / l};
}

struct Corner {
    Vec3 position;
    Vec3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

// A triangle in world space with what is needed to shade it. The texture is borrowed from a
// LoadedModel, which must stay alive and in place until drawing ends; it is null when the part
// names no texture or the model has none under that name.
struct CameoTriangle {
    Corner corners[3];
    const Image* texture = nullptr;
    W3dBlend blend = W3dBlend::Opaque;
    HouseColorMode houseColor = HouseColorMode::None;
};

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Marks a sample that no surface has reached; the shadow step relies on it to tell ground from
// sky.
constexpr float kFar = std::numeric_limits<float>::max();
constexpr float kPi = 3.14159265358979323846f;

// A fixed pattern of sines between -1 and 1, so equal requests get equal ground. Callers map it to
// 0..1 with 0.5 + 0.5 * noise.
float noise(float p, float q) {
    return 0.5f * std::sin(1.7f * p + 2.0f * std::sin(0.9f * q)) * std::sin(1.3f * q + 0.4f * p) +
           0.5f * std::sin(std::sin(1.1f * p) + 0.6f * p - 2.3f * q);
}

float lerp(float p, float q, float s) {
    return p + (q - p) * s;
}

// The remainder keeps the sign of `value` in C++: -1 % 4 is -1, which becomes 3 here.
int wrap(long long value, int size) {
    long long m = value % size;
    return static_cast<int>(m < 0 ? m + size : m);
}

// Bilinear lookup in a texture that repeats in both directions. Texel centres lie at half
// positions, hence the shift by 0.5: with a width of 4, u = 0 gives fu = -0.5, so x0 wraps to 3,
// x1 is 0 and tx is 0.5, an even mix of the last and first columns.
Colour sampleTexture(const Image* texture, float u, float v) {
    if (texture == nullptr) {
        return {0.7f, 0.7f, 0.7f, 1.0f};
    }
    // Guards the texel reads below: an empty image or one with too few bytes counts as plain
    // white, while a missing texture is grey. The size is computed in size_t so that large sides
    // cannot wrap.
    if (texture->width == 0 || texture->height == 0 ||
        texture->pixels.size() < size_t{texture->width} * texture->height * 4) {
        return {1.0f, 1.0f, 1.0f, 1.0f};
    }
    const int w = static_cast<int>(texture->width);
    const int h = static_cast<int>(texture->height);
    float fu = (u - std::floor(u)) * static_cast<float>(w) - 0.5f;
    float fv = (v - std::floor(v)) * static_cast<float>(h) - 0.5f;
    int x0 = wrap(static_cast<long long>(std::floor(fu)), w);
    int y0 = wrap(static_cast<long long>(std::floor(fv)), h);
    int x1 = (x0 + 1) % w;
    int y1 = (y0 + 1) % h;
    float tx = fu - std::floor(fu);
    float ty = fv - std::floor(fv);
    auto texel = [&](int x, int y, int channel) {
        return static_cast<float>(texture->pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(channel)]) /
               255.0f;
    };
    float out[4];
    for (int c = 0; c < 4; ++c) {
        out[c] = lerp(lerp(texel(x0, y0, c), texel(x1, y0, c), tx), lerp(texel(x0, y1, c), texel(x1, y1, c), tx),
                      ty);
    }
    return {out[0], out[1], out[2], out[3]};
}

// The camera that frames every corner.
struct Camera {
    // `forward`, `right` and `up` are unit vectors at right angles. `ac` and `bc` are the middle
    // of the models' extent on the plane one unit ahead of the eye, and `scale` is samples per
    // unit of that plane.
    Vec3 eye;
    Vec3 forward;
    Vec3 right;
    Vec3 up;
    float ac = 0.0f;
    float bc = 0.0f;
    float scale = 1.0f;
    float panX = 0.0f;
    float panY = 0.0f;
    float width = 0.0f;   // samples
    float height = 0.0f;  // samples

    // Distance along the viewing direction, not straight to the eye. The depth buffer uses the
    // same measure.
    float depth(Vec3 p) const { return dot(p - eye, forward); }
    // Divides by the depth, so the point must lie in front of the eye; the drawing steps check
    // this first.
    void view(Vec3 p, float& a, float& b) const {
        Vec3 d = p - eye;
        float z = dot(d, forward);
        a = dot(d, right) / z;
        b = dot(d, up) / z;
    }
    // Rows grow downward while `b` grows upward, hence `bc - b`. Pans are fractions of the
    // picture: panX 0.25 on 400 samples moves the models 100 samples right, and a positive panY
    // moves them up.
    void sample(Vec3 p, float& sx, float& sy) const {
        float a;
        float b;
        view(p, a, b);
        sx = width / 2.0f + scale * (a - ac) + panX * width;
        sy = height / 2.0f + scale * (bc - b) - panY * height;
    }
};

// Calls inside(i, j, b0, b1, b2) for every sample whose centre lies in the
// screen triangle (edges included), either winding.
template <typename Inside>
void rasterise(const float (&x)[3], const float (&y)[3], int width, int height, Inside&& inside) {
    float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);  // twice the area
    // Skips slivers that would make the divisions below unstable. Written as a negated comparison
    // so that NaN is rejected too.
    if (!(std::fabs(0.5f * area) >= 1e-8f)) {
        return;
    }
    float minX = std::min({x[0], x[1], x[2]});
    float maxX = std::max({x[0], x[1], x[2]});
    float minY = std::min({y[0], y[1], y[2]});
    float maxY = std::max({y[0], y[1], y[2]});
    // Clamped in floating point first so far-off corners cannot overflow an int.
    float lowX = std::max(std::floor(minX), 0.0f);
    float highX = std::min(std::ceil(maxX), static_cast<float>(width - 1));
    float lowY = std::max(std::floor(minY), 0.0f);
    float highY = std::min(std::ceil(maxY), static_cast<float>(height - 1));
    // True for a triangle wholly beside the canvas, where the clamped range is empty, and for NaN
    // bounds.
    if (!(lowX <= highX) || !(lowY <= highY)) {
        return;
    }
    int i0 = static_cast<int>(lowX);
    int i1 = static_cast<int>(highX);
    int j0 = static_cast<int>(lowY);
    int j1 = static_cast<int>(highY);
    for (int j = j0; j <= j1; ++j) {
        float py = static_cast<float>(j) + 0.5f;
        for (int i = i0; i <= i1; ++i) {
            float px = static_cast<float>(i) + 0.5f;
            // Weights of the three corners, which add up to 1. Dividing by the signed area makes
            // them positive inside for either winding. For corners (0,0), (4,0), (0,4) the area is
            // 16, and the sample centre (0.5,0.5) gets 0.75, 0.125 and 0.125.
            float b0 = ((x[1] - px) * (y[2] - py) - (x[2] - px) * (y[1] - py)) / area;
            float b1 = ((x[2] - px) * (y[0] - py) - (x[0] - px) * (y[2] - py)) / area;
            float b2 = ((x[0] - px) * (y[1] - py) - (x[1] - px) * (y[0] - py)) / area;
            if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) {
                continue;
            }
            inside(i, j, b0, b1, b2);
        }
    }
}

// Sample buffers with four times the picture's width and height, stored row by row and sharing one
// index. Samples start as opaque black at depth kFar, uncovered and without shadow.
class Canvas {
public:
    Canvas(uint32_t width, uint32_t height)
        : w_(static_cast<int>(width) * 4),
          h_(static_cast<int>(height) * 4),
          colour_(size_t(w_) * size_t(h_), Colour{0.0f, 0.0f, 0.0f, 1.0f}),
          depth_(size_t(w_) * size_t(h_), kFar),
          coverage_(size_t(w_) * size_t(h_), 0),
          shadow_(size_t(w_) * size_t(h_), 0) {}

    int w_;
    int h_;
    std::vector<Colour> colour_;
    std::vector<float> depth_;
    // 1 where a model was drawn solidly enough to count; resolve derives modelPixels from it, so
    // the background never counts.
    std::vector<uint8_t> coverage_;
    // A mask rather than direct darkening, so that overlapping shadow triangles darken the ground
    // just once.
    std::vector<uint8_t> shadow_;
};

void buildTriangles(const LoadedModel& model, const CameoModel& placement, std::vector<CameoTriangle>& out) {
    std::vector<Matrix4> rest = poseHierarchy(model.skeleton, nullptr, 0, nullptr);
    // Without a matrix nothing can be placed, and the bone clamp below needs at least one entry.
    if (rest.empty()) {
        return;
    }
    Vec3 origin{placement.x, placement.y, placement.z};
    for (const ModelPart& part : model.parts) {
        // Additive and multiplicative parts are left out entirely, so they affect neither the
        // framing nor the shadows.
        if (part.hidden || part.blend == W3dBlend::Additive || part.blend == W3dBlend::Multiplicative) {
            continue;
        }
        const Image* texture = nullptr;
        if (!part.texture.empty()) {
            auto it = model.textures.find(part.texture);
            if (it != model.textures.end()) {
                texture = &it->second;
            }
        }
        // An incomplete triple at the end is ignored: seven indices give two triangles.
        for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
            CameoTriangle triangle;
            triangle.texture = texture;
            triangle.blend = part.blend;
            triangle.houseColor = part.houseColor;
            bool valid = true;
            for (size_t k = 0; k < 3; ++k) {
                uint32_t index = part.indices[t + k];
                // One index outside the vertex list drops the whole triangle; the other triangles
                // of the part are kept.
                if (index >= part.vertices.size()) {
                    valid = false;
                    break;
                }
                const ModelVertex& vertex = part.vertices[index];
                // A bone number past the end uses the last matrix instead of reading outside the
                // list.
                const Matrix4& m = rest[std::min<size_t>(vertex.bone, rest.size() - 1)];
                const auto& p = vertex.position;
                const auto& n = vertex.normal;
                // The matrix is stored by columns, with the translation in elements 12 to 14.
                Vec3 moved{m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                           m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                           m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
                Corner& corner = triangle.corners[k];
                corner.position = origin + placement.scale * moved;
                // Normals are directions, so the translation is left out. The placement's scale is
                // the same on all axes and would not turn them.
                corner.normal = normalized({m[0] * n[0] + m[4] * n[1] + m[8] * n[2],
                                            m[1] * n[0] + m[5] * n[1] + m[9] * n[2],
                                            m[2] * n[0] + m[6] * n[1] + m[10] * n[2]});
                corner.u = vertex.uv[0];
                corner.v = vertex.uv[1];
            }
            if (valid) {
                out.push_back(triangle);
            }
        }
    }
}

// Averages 16 samples into each pixel and counts the pixels that a model touches.
void resolve(const Canvas& canvas, uint32_t width, uint32_t height, CameoPicture& picture) {
    picture.image.width = width;
    picture.image.height = height;
    picture.image.pixels.assign(size_t{width} * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            float sum = 0.0f;
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            bool covered = false;
            for (uint32_t sy = 0; sy < 4; ++sy) {
                for (uint32_t sx = 0; sx < 4; ++sx) {
                    size_t at = size_t(y * 4 + sy) * size_t(canvas.w_) + (x * 4 + sx);
                    const Colour& c = canvas.colour_[at];
                    sum += c.a;
                    // Colours are weighted by alpha so that transparent samples do not darken the
                    // edges: eight opaque red samples and eight transparent ones give full red at
                    // alpha 0.5.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    covered = covered || canvas.coverage_[at] != 0;
                }
            }
            float value[4] = {0.0f, 0.0f, 0.0f, sum / 16.0f};
            if (sum > 0.0f) {
                value[0] = r / sum;
                value[1] = g / sum;
                value[2] = b / sum;
            }
            // Darkens towards the edges by the squared distance from the middle: none at the
            // centre, down to about 0.775 in a corner, where dx and dy reach 0.5. Alpha is left as
            // it is.
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
            float darken = 1.0f - 0.45f * (dx * dx + dy * dy);
            for (int c = 0; c < 3; ++c) {
                value[c] *= darken;
            }
            uint8_t* out = &picture.image.pixels[(size_t{y} * width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                float v = std::clamp(value[c], 0.0f, 1.0f);
                // Adding 0.5 rounds to the nearest step; the clamp before it keeps the result
                // within 0..255.
                out[c] = static_cast<uint8_t>(255.0f * v + 0.5f);
            }
            // One covered sample out of 16 is enough for the pixel to count.
            if (covered) {
                ++picture.modelPixels;
            }
        }
    }
}

}  // namespace

CameoPicture CameoRenderer::render(const CameoRequest& request) const {
    CameoPicture picture;
    // The loader reads through this wrapper, which collects the paths that filesRead reports after
    // the last model has been loaded.
    RecordingModelFiles recording(files_);
    ModelLoader loader(recording);
    std::vector<LoadedModel> models;
    models.reserve(request.models.size());  // triangles point into their textures
    std::vector<CameoTriangle> triangles;
    for (const CameoModel& placement : request.models) {
        ModelLoader::Hiding hiding{"", request.hiddenSubObjects};
        models.push_back(loader.load(placement.name, hiding, false));
        const LoadedModel& model = models.back();
        for (const std::string& warning : model.warnings) {
            picture.warnings.push_back(placement.name + ": " + warning);
        }
        // A model with a message adds a warning and no triangles, but the other models are still
        // drawn.
        if (!model.message.empty()) {
            picture.warnings.push_back(placement.name + ": " + model.message);
            continue;
        }
        buildTriangles(model, placement, triangles);
    }
    picture.filesRead.assign(recording.paths().begin(), recording.paths().end());

    // A side of 0 becomes 1, so later divisions by the picture size are defined.
    const uint32_t width = std::clamp<uint32_t>(request.width, 1, kMaxSide);
    const uint32_t height = std::clamp<uint32_t>(request.height, 1, kMaxSide);
    Canvas canvas(width, height);
    // Leaves before any framing, since an empty list would give an inverted box. The background is
    // not drawn either, so the picture comes from the canvas's initial opaque black.
    if (triangles.empty()) {
        picture.warnings.push_back("no model of the cameo could be drawn");
        resolve(canvas, width, height, picture);
        return picture;
    }
    const float W = static_cast<float>(canvas.w_);
    const float H = static_cast<float>(canvas.h_);
    const bool onGround =
        request.background == CameoBackground::Water || request.background == CameoBackground::Ground;
    const float ground = request.groundHeight;

    // Framing.
    auto box = [&](bool raise, Vec3& centre, float& radius) {
        Vec3 low{kFar, kFar, kFar};
        Vec3 high{-kFar, -kFar, -kFar};
        for (const CameoTriangle& triangle : triangles) {
            for (const Corner& corner : triangle.corners) {
                Vec3 p = corner.position;
                if (raise) {
                    p.z = std::max(p.z, ground);
                }
                low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
            }
        }
        centre = 0.5f * (low + high);
        radius = std::max(0.5f * length(high - low), 1.0f);
    };
    Vec3 centre;
    float radius;
    box(onGround, centre, radius);
    Vec3 unusedCentre;
    float radius2;
    // Measured without raising corners; this radius sets the size of the ground pattern and the
    // distance of the haze.
    box(false, unusedCentre, radius2);

    float pitch = request.pitch;
    // At 90 degrees cp would be zero and `right` would lose its direction, so the camera stops
    // just short of straight up or down.
    if (pitch < -89.0f) {
        pitch = -89.0f;
    } else if (pitch > 89.0f) {
        pitch = 89.0f;
    }
    const float yaw = request.yaw * kPi / 180.0f;
    pitch = pitch * kPi / 180.0f;
    const float cy = std::cos(yaw);
    const float sy = std::sin(yaw);
    const float cp = std::cos(pitch);
    const float sp = std::sin(pitch);
    Camera camera;
    Vec3 toward{cy * cp, sy * cp, sp};
    // `toward` has unit length and points from the models to the camera. Corners used for the box
    // lie within one radius of the centre, so at four radii they are at least three radii deep and
    // the division in view() holds.
    camera.eye = centre + (4.0f * radius) * toward;
    camera.forward = -1.0f * toward;
    camera.right = normalized({-sy * cp, cy * cp, 0.0f});
    camera.up = cross(camera.right, camera.forward);
    camera.width = W;
    camera.height = H;
    camera.panX = request.panX;
    camera.panY = request.panY;

    // Measures how far the corners spread on the view plane, with the same ground rule as the box.
    float aLow = kFar;
    float aHigh = -kFar;
    float bLow = kFar;
    float bHigh = -kFar;
    for (const CameoTriangle& triangle : triangles) {
        for (const Corner& corner : triangle.corners) {
            Vec3 p = corner.position;
            if (onGround) {
                p.z = std::max(p.z, ground);
            }
            float a;
            float b;
            camera.view(p, a, b);
            aLow = std::min(aLow, a);
            aHigh = std::max(aHigh, a);
            bLow = std::min(bLow, b);
            bHigh = std::max(bHigh, b);
        }
    }
    camera.ac = 0.5f * (aLow + aHigh);
    camera.bc = 0.5f * (bLow + bHigh);
    // Keeps a model seen edge-on from causing a division by zero.
    float aWidth = std::max(aHigh - aLow, 1e-6f);
    float bWidth = std::max(bHigh - bLow, 1e-6f);
    // The smaller factor makes both directions fit, with a tenth of the side left free. On 400 by
    // 400 samples, a height of 0.5 allows 720 and a width of 0.25 allows 1440, so 720 is used
    // before zoom.
    camera.scale = std::min(0.9f * H / bWidth, 0.9f * W / aWidth) * std::max(request.zoom, 0.01f);

    // Points towards the light: mostly from above, leaning to the camera's side and to its left.
    // It turns with the yaw but not with the pitch.
    const Vec3 light = normalized({0.5f * cy - 0.6f * camera.right.x, 0.5f * sy - 0.6f * camera.right.y,
                                   1.1f - 0.6f * camera.right.z});

    // Background.
    const int w = canvas.w_;
    const int h = canvas.h_;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            size_t at = size_t(j) * size_t(w) + size_t(i);
            Colour& colour = canvas.colour_[at];
            if (request.background == CameoBackground::None) {
                colour = {0.0f, 0.0f, 0.0f, 0.0f};
                continue;
            }
            // The inverse of Camera::sample at the sample's centre; a change to the pan or scale
            // there must be repeated here, or the ground slips against the models.
            float a = camera.ac + (static_cast<float>(i) + 0.5f - W / 2.0f - camera.panX * W) / camera.scale;
            float b = camera.bc - (static_cast<float>(j) + 0.5f - H / 2.0f + camera.panY * H) / camera.scale;
            // Left unnormalised on purpose: its part along `forward` is exactly 1, so `t` below is
            // a depth that can be compared with Camera::depth.
            Vec3 dir = camera.forward + a * camera.right + b * camera.up;
            float above = camera.eye.z - ground;
            // The ray meets the ground only if it points down from an eye above it; otherwise the
            // sky is drawn and the depth stays at kFar.
            if (dir.z < -1e-6f && above > 0.0f) {
                float t = above / -dir.z;
                canvas.depth_[at] = t;
                Vec3 hit = camera.eye + t * dir;
                // Measured in model radii, so the pattern looks equally coarse beside small and
                // large models.
                float gx = hit.x / (0.18f * radius2);
                float gy = hit.y / (0.18f * radius2);
                float f = 0.5f + 0.5f * noise(gx, gy);
                if (request.background == CameoBackground::Ground) {
                    colour = {0.42f + 0.18f * f, 0.36f + 0.17f * f, 0.26f + 0.13f * f, 1.0f};
                } else {
                    // Two noise values with swapped arguments tilt the surface a little in x and
                    // y, which breaks the highlight into ripples.
                    Vec3 n = normalized({0.12f * noise(gx, gy), 0.12f * noise(gy, gx), 1.0f});
                    Vec3 view = normalized(camera.eye - hit);
                    // The light's direction mirrored about the surface normal; the high power
                    // keeps the highlight small.
                    Vec3 reflected = (2.0f * dot(n, light)) * n - light;
                    float highlight = 0.6f * std::pow(std::max(dot(reflected, view), 0.0f), 40.0f);
                    colour = {0.10f + 0.10f * f + highlight, 0.25f + 0.15f * f + highlight,
                              0.34f + 0.14f * f + highlight, 1.0f};
                }
                // Haze starts four radii away and is complete at 18; at 11 radii the ground is
                // halfway to the haze colour.
                float k = std::clamp((t - 4.0f * radius2) / (14.0f * radius2), 0.0f, 1.0f);
                colour = {colour.r + (0.62f - colour.r) * k, colour.g + (0.68f - colour.g) * k,
                          colour.b + (0.70f - colour.b) * k, colour.a + (1.0f - colour.a) * k};
            } else {
                float l = length(dir);
                float ratio = l <= 1e-12f ? 1.0f : dir.z / l;
                // 0 at the horizon and 1 straight up. The square root makes the sky change fastest
                // near the horizon; directions below it clamp to 0.
                float s = std::sqrt(std::clamp(ratio, 0.0f, 1.0f));
                colour = {0.78f - 0.40f * s, 0.80f - 0.28f * s, 0.78f - 0.06f * s, 1.0f};
            }
        }
    }

    // Shadows on the ground.
    if (onGround && light.z > 0.05f) {
        for (const CameoTriangle& triangle : triangles) {
            float x[3];
            float y[3];
            bool visible = true;
            for (int k = 0; k < 3; ++k) {
                Vec3 p = triangle.corners[k].position;
                // Slides the corner against the light until it reaches the ground. A corner 10
                // above it with light.z 0.8 gives s = 12.5, so light.x 0.3 shifts it by 3.75.
                // Corners below the ground are lifted onto it without a shift.
                float s = std::max(p.z - ground, 0.0f) / light.z;
                Vec3 dropped{p.x - light.x * s, p.y - light.y * s, ground};
                if (!(camera.depth(dropped) > 0.0f)) {
                    visible = false;
                    break;
                }
                camera.sample(dropped, x[k], y[k]);
            }
            if (visible) {
                rasterise(x, y, w, h, [&](int i, int j, float, float, float) {
                    canvas.shadow_[size_t(j) * size_t(w) + size_t(i)] = 1;
                });
            }
        }
        for (size_t at = 0; at < canvas.shadow_.size(); ++at) {
            // Samples still at kFar show sky and keep their colour. This must run before the
            // models write their own depths, or they would be darkened as well.
            if (canvas.shadow_[at] != 0 && canvas.depth_[at] < kFar) {
                canvas.colour_[at].r *= 0.55f;
                canvas.colour_[at].g *= 0.55f;
                // Blue is dimmed less than red and green, which gives the shadows a cool tint.
                canvas.colour_[at].b *= 0.6f;
            }
        }
    }

    // Triangles: opaque and alpha-tested first, then the alpha-blended ones.
    const float house[3] = {request.houseColor[0] / 255.0f, request.houseColor[1] / 255.0f,
                            request.houseColor[2] / 255.0f};
    for (int pass = 0; pass < 2; ++pass) {
        for (const CameoTriangle& triangle : triangles) {
            const bool blended = triangle.blend == W3dBlend::AlphaBlend;
            if (blended != (pass == 1)) {
                continue;
            }
            float z[3];
            float x[3];
            float y[3];
            bool nearEnough = true;
            for (int k = 0; k < 3; ++k) {
                z[k] = camera.depth(triangle.corners[k].position);
                // Triangles are not cut at the eye: one corner too close or behind drops the whole
                // triangle, because its projection would be meaningless.
                if (!(z[k] > 0.001f)) {
                    nearEnough = false;
                    break;
                }
                camera.sample(triangle.corners[k].position, x[k], y[k]);
            }
            if (!nearEnough) {
                continue;
            }
            const Corner* c = triangle.corners;
            rasterise(x, y, w, h, [&](int i, int j, float b0, float b1, float b2) {
                size_t at = size_t(j) * size_t(w) + size_t(i);
                // 1/depth, unlike depth, runs evenly across the screen. Halfway between depths 2
                // and 4 this gives 1 / (0.25 + 0.125), about 2.67 and not 3.
                float depth = 1.0f / (b0 / z[0] + b1 / z[1] + b2 / z[2]);
                // At equal depth the surface drawn first stays.
                if (!(depth < canvas.depth_[at])) {
                    return;
                }
                // Perspective-correct weights, which add up to 1 again. Using b0 to b2 directly
                // would make textures swim on slanted triangles.
                float w0 = (b0 / z[0]) * depth;
                float w1 = (b1 / z[1]) * depth;
                float w2 = (b2 / z[2]) * depth;
                float u = w0 * c[0].u + w1 * c[1].u + w2 * c[2].u;
                float v = w0 * c[0].v + w1 * c[1].v + w2 * c[2].v;
                Vec3 normal = w0 * c[0].normal + w1 * c[1].normal + w2 * c[2].normal;
                Vec3 position = w0 * c[0].position + w1 * c[1].position + w2 * c[2].position;
                Colour colour = sampleTexture(triangle.texture, u, v);
                if (triangle.houseColor == HouseColorMode::Multiply) {
                    colour.r *= house[0];
                    colour.g *= house[1];
                    colour.b *= house[2];
                } else if (triangle.houseColor == HouseColorMode::AlphaMask) {
                    // Here the texture's alpha says how much of its own colour stays: 0 gives the
                    // pure house colour, 1 the unchanged texture. It is used up by this, so the
                    // sample becomes opaque.
                    colour.r = house[0] + (colour.r - house[0]) * colour.a;
                    colour.g = house[1] + (colour.g - house[1]) * colour.a;
                    colour.b = house[2] + (colour.b - house[2]) * colour.a;
                    colour.a = 1.0f;
                }
                if (triangle.houseColor != HouseColorMode::AlphaMask && triangle.blend == W3dBlend::AlphaTest &&
                    colour.a < 0.5f) {
                    // Leaves before depth is written, so that whatever lies behind the hole
                    // remains visible.
                    return;
                }
                Vec3 n = normalized(normal);
                // Faces are lit from both sides: a normal pointing away from the eye is turned
                // round.
                if (dot(camera.eye - position, n) < 0.0f) {
                    n = -1.0f * n;
                }
                // Ranges from 0.48 in the dark to 1.20 facing the light, hence the limit of 1 on
                // the channels below.
                float shade = 0.48f + 0.72f * std::max(dot(n, light), 0.0f);
                colour.r = std::min(colour.r * shade, 1.0f);
                colour.g = std::min(colour.g * shade, 1.0f);
                colour.b = std::min(colour.b * shade, 1.0f);
                Colour& sample = canvas.colour_[at];
                if (blended) {
                    float a = colour.a;
                    sample = {sample.r + (colour.r - sample.r) * a, sample.g + (colour.g - sample.g) * a,
                              sample.b + (colour.b - sample.b) * a, sample.a + (1.0f - sample.a) * a};
                    // Fainter samples tint the colour but write no depth, so a blended triangle
                    // behind them can still be drawn later. From one half on they hide it and
                    // count as model.
                    if (a >= 0.5f) {
                        canvas.depth_[at] = depth;
                        canvas.coverage_[at] = 1;
                    }
                } else {
                    sample = {colour.r, colour.g, colour.b, 1.0f};
                    canvas.depth_[at] = depth;
                    canvas.coverage_[at] = 1;
                }
            });
        }
    }

    resolve(canvas, width, height, picture);
    return picture;
}

}  // namespace qor_model
