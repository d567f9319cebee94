/*
 * Builds a drawable model from a model name: load parses the model's file, finds its skeleton,
 * splits the meshes into parts by texture and shader, applies the hiding lists, measures the
 * bounds and decodes the textures. Parsed files sit in a cache that load empties first, so a
 * pointer into it lasts no longer than the next load. The index from skeleton names to animation
 * files is built once and outlives that reset. pose works on a model that load returned: it looks
 * the animation up in the model's list, takes its file from the cache or reads it again, and
 * evaluates the skeleton frame by frame.
 */
#include "core/model/model_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "core/model/dds_decoder.h"
#include "core/model/tga_decoder.h"
#include "core/model/w3d_reader.h"

namespace qor_model {

namespace {

// Folds A to Z alone, so the result does not depend on the C locale and bytes above 127 pass
// through unchanged.
char lowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lowerChar(c);
    }
    return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes let the loop index both views with one counter; two empty texts count as equal.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerChar(a[i]) != lowerChar(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    size_t at = 0;
    // at may equal the size, in which case find fails, space becomes the size and nothing is
    // added. "A  b" gives "a" from 0 to 1, nothing at the second space, then "b" from 3 to 4, and
    // at = 5 ends the loop.
    while (at <= text.size()) {
        size_t space = text.find(' ', at);
        if (space == std::string_view::npos) {
            space = text.size();
        }
        if (space > at) {
            out.push_back(lower(text.substr(at, space - at)));
        }
        at = space + 1;
    }
    return out;
}

// The word itself, or the word and exactly two decimal digits.
bool matchesFlashWord(std::string_view name, const std::string& word) {
    // word must already be lower case, which words() sees to, because only the name is folded
    // here. With the word "flash", "Flash" and "FLASH07" match while "flash7" and "flash001" do
    // not.
    std::string n = lower(name);
    if (n == word) {
        return true;
    }
    // The size test comes first so that both digit reads are in range. The casts matter because
    // isdigit is undefined for negative char values.
    return n.size() == word.size() + 2 && n.compare(0, word.size(), word) == 0 &&
           std::isdigit(static_cast<unsigned char>(n[word.size()])) != 0 &&
           std::isdigit(static_cast<unsigned char>(n[word.size() + 1])) != 0;
}

std::string_view meshOwnName(std::string_view fullName) {
    // Cuts at the first dot, so "tank.hull" gives "hull" and a name without a dot comes back
    // whole. The result is a view into the argument, which has to outlive it.
    size_t dot = fullName.find('.');
    return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

// The matrix is stored column by column with the translation in entries 12 to 14, and the point
// counts as a column vector whose fourth component is 1.
std::array<float, 3> transformPoint(const Matrix4& m, const std::array<float, 3>& p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

const W3dMesh* lastMeshNamed(const W3dFile& file, std::string_view fullName) {
    const W3dMesh* found = nullptr;
    for (const W3dMesh& mesh : file.meshes) {
        // The scan goes on after a match, so among meshes of the same name the last one wins. The
        // pointer refers into file.meshes and holds only while that vector is unchanged.
        if (sameIgnoringCase(mesh.fullName(), fullName)) {
            found = &mesh;
        }
    }
    return found;
}

// Follows the same rule that the last duplicate wins; null tells load to try the file named after
// the skeleton.
const W3dHierarchy* lastHierarchyNamed(const W3dFile& file, std::string_view name) {
    const W3dHierarchy* found = nullptr;
    for (const W3dHierarchy& hierarchy : file.hierarchies) {
        if (sameIgnoringCase(hierarchy.name, name)) {
            found = &hierarchy;
        }
    }
    return found;
}

}  // namespace

// Paths double as cache keys, so lower-casing the name makes "Tank" and "TANK" share the one entry
// art/w3d/tank.w3d.
std::string ModelLoader::modelPath(std::string_view name) {
    return "art/w3d/" + lower(name) + ".w3d";
}

// The extension in the name does not decide the format: "wall.tga" is tried as wall.dds first and
// as wall.tga second. An empty result means neither exists. The base name keeps its case, so
// loadTextures passes names that are already lower case.
std::string ModelLoader::findTexture(std::string_view textureName) const {
    size_t dot = textureName.rfind('.');
    std::string base(dot == std::string_view::npos ? textureName : textureName.substr(0, dot));
    for (const char* extension : {".dds", ".tga"}) {
        std::string path = "art/textures/" + base + extension;
        if (files_.exists(path)) {
            return path;
        }
    }
    return {};
}

// A failed read is cached too, as a null entry, so a missing file that many sub-objects refer to
// is read once per load. Adding entries does not move the parsed files, because the map holds them
// through unique_ptr; the pointers end when load clears the map.
const W3dFile* ModelLoader::parsedFile(const std::string& path) {
    auto it = parsed_.find(path);
    if (it != parsed_.end()) {
        return it->second.get();
    }
    std::unique_ptr<W3dFile> file;
    std::string bytes;
    if (files_.read(path, bytes)) {
        file = std::make_unique<W3dFile>(parseW3d(bytes));
    }
    // The raw pointer has to be taken before the move, which leaves file null.
    const W3dFile* result = file.get();
    parsed_.emplace(path, std::move(file));
    return result;
}

// Scans the source at most once per loader, so an animation file that appears after the first scan
// is not found through this index.
void ModelLoader::indexAnimationFiles() {
    if (animationsIndexed_) {
        return;
    }
    animationsIndexed_ = true;
    std::vector<std::string> paths;
    files_.visitModelPaths([&](std::string_view path) {
        // Twelve is the eight characters of the folder plus the four of the extension, which keeps
        // the two compares from overlapping and size() - 4 from wrapping. The compares are
        // case-sensitive.
        if (path.size() >= 12 && path.compare(0, 8, "art/w3d/") == 0 &&
            path.compare(path.size() - 4, 4, ".w3d") == 0) {
            paths.emplace_back(path);
        }
    });
    std::string prefix;
    // Reading starts after the visit has ended, so the source is not asked for file data in the
    // middle of its own walk.
    for (const std::string& path : paths) {
        // 64 bytes are enough for peekW3dKind, whose last field, the skeleton name, occupies bytes
        // 36 to 51. An unreadable file is passed over without a warning.
        if (!files_.readPrefix(path, 64, prefix)) {
            continue;
        }
        W3dKind kind = peekW3dKind(prefix);
        if (const auto* animation = std::get_if<W3dAnimationFile>(&kind)) {
            // Only a file whose first chunk is an animation gets here. An entry without a skeleton
            // name would never be looked up, since load lists animations only for a named
            // skeleton.
            if (!animation->skeleton.empty()) {
                animationFiles_.emplace(lower(animation->skeleton), path);
            }
        }
    }
}

// Appends one part per texture and shader pair that the mesh uses. It relies on what
// Reader::finishMesh guarantees: triangle indexes are in range and the per-triangle lists are
// either empty or one entry per triangle. The model's skeleton must be set first, because bone
// numbers are checked against its pivots.
void ModelLoader::addMeshParts(LoadedModel& model, const W3dMesh& mesh, uint32_t bone) {
    if (mesh.triangles.empty()) {
        return;
    }
    const size_t boneCount = model.skeleton.pivots.size();
    // Bits 16 to 23 of the attributes equal to 2 mark a skin, but without bone links per vertex
    // the mesh is treated as rigid on the given bone and a warning is added.
    bool skinned = ((mesh.attributes >> 16) & 0xFFu) == 2 && !mesh.influences.empty();
    if (((mesh.attributes >> 16) & 0xFFu) == 2 && mesh.influences.empty()) {
        model.warnings.push_back("skin " + mesh.fullName() + " has no bone links");
    }
    const size_t triangleCount = mesh.triangles.size() / 3;
    // The map is ordered, so parts come out by texture index and then shader index, the same way
    // on every run, and triangles keep their file order inside a group.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<size_t>> groups;
    for (size_t t = 0; t < triangleCount; ++t) {
        // An empty list means index 0 for the whole mesh; whether entry 0 exists is checked when
        // the part is filled in.
        uint32_t texture = mesh.triangleTextures.empty() ? 0 : mesh.triangleTextures[t];
        uint32_t shader = mesh.triangleShaders.empty() ? 0 : mesh.triangleShaders[t];
        groups[{texture, shader}].push_back(t);
    }
    const size_t vertexCount = mesh.vertices.size() / 3;
    const bool hasUv = !mesh.texcoords.empty();
    std::string_view ownName = mesh.name;
    bool houseNamed = ownName.size() >= 10 && sameIgnoringCase(ownName.substr(0, 10), "housecolor");
    // Where each mesh vertex sits in the current part; only the entries a
    // part touched are reset, so many small groups stay linear.
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> slot(vertexCount, kNone);
    std::vector<uint32_t> touched;
    for (const auto& [key, triangles] : groups) {
        ModelPart part;
        part.mesh = mesh.fullName();
        // Without texture coordinates the texture name stays empty, so loadTextures will not look
        // for it.
        if (hasUv && key.first < mesh.textures.size()) {
            part.texture = lower(mesh.textures[key.first]);
        }
        part.blend = key.second < mesh.shaderBlends.size() ? mesh.shaderBlends[key.second] : W3dBlend::Opaque;
        part.twoSided = (mesh.attributes & 0x2000u) != 0;
        part.hidden = (mesh.attributes & 0x1000u) != 0;
        part.skinned = skinned;
        part.bone = bone;
        // The texture prefix takes precedence over the mesh name. rfind with position 0 tests just
        // the start of the string, and the name was lower-cased above.
        if (part.texture.rfind("zhc", 0) == 0) {
            part.houseColor = HouseColorMode::AlphaMask;
        } else if (houseNamed) {
            part.houseColor = HouseColorMode::Multiply;
        }
        part.indices.reserve(triangles.size() * 3);
        for (size_t t : triangles) {
            for (size_t k = 0; k < 3; ++k) {
                uint32_t v = mesh.triangles[t * 3 + k];
                // A vertex is copied on its first use in the part and shared afterwards. Triangles
                // (5,6,7) and (7,6,8) store four vertices and the indices 0,1,2 and 2,1,3.
                if (slot[v] == kNone) {
                    slot[v] = static_cast<uint32_t>(part.vertices.size());
                    touched.push_back(v);
                    ModelVertex vertex;
                    vertex.position = {mesh.vertices[v * 3], mesh.vertices[v * 3 + 1], mesh.vertices[v * 3 + 2]};
                    vertex.normal = {mesh.normals[v * 3], mesh.normals[v * 3 + 1], mesh.normals[v * 3 + 2]};
                    if (hasUv) {
                        // The vertical coordinate is flipped: 0.25 in the file becomes 0.75.
                        vertex.uv = {mesh.texcoords[v * 2], 1.0f - mesh.texcoords[v * 2 + 1]};
                    }
                    // A skin takes the bone of each vertex, a rigid mesh one bone for all. Numbers
                    // beyond the skeleton fall back to bone 0, so load can index the rest matrices
                    // with vertex.bone unchecked.
                    uint32_t vertexBone = skinned ? mesh.influences[v] : bone;
                    vertex.bone = vertexBone < boneCount ? vertexBone : 0;
                    part.vertices.push_back(vertex);
                }
                part.indices.push_back(slot[v]);
            }
        }
        for (uint32_t v : touched) {
            slot[v] = kNone;
        }
        touched.clear();
        model.parts.push_back(std::move(part));
    }
}

void ModelLoader::loadTextures(LoadedModel& model) {
    // The set makes a texture shared by several parts decode once and warn once. Hidden parts
    // contribute their names too.
    std::set<std::string> names;
    for (const ModelPart& part : model.parts) {
        if (!part.texture.empty()) {
            names.insert(part.texture);
        }
    }
    for (const std::string& name : names) {
        std::string path = findTexture(name);
        std::string bytes;
        // A missing texture is no reason to reject the model: it gets a warning and no entry in
        // model.textures.
        if (path.empty() || !files_.read(path, bytes)) {
            model.warnings.push_back("texture " + name + " not found");
            continue;
        }
        Image image;
        std::string error;
        bool dds = path.size() >= 4 && path.compare(path.size() - 4, 4, ".dds") == 0;
        bool ok = dds ? decodeDds(bytes, image, error) : decodeTga(bytes, image, error);
        // A failed decode may leave a partly filled image, so the image is stored only on success.
        if (ok) {
            model.textures.emplace(name, std::move(image));
        } else {
            model.warnings.push_back("texture " + name + ": " + error);
        }
    }
}

// The model's own file goes first, and a name already listed is not added again, so an animation
// there takes precedence over one of the same name in another file.
void ModelLoader::listAnimations(LoadedModel& model, const std::string& ownPath) {
    auto addFrom = [&](const std::string& path) {
        const W3dFile* file = parsedFile(path);
        if (file == nullptr) {
            return;
        }
        for (const W3dAnimation& animation : file->animations) {
            // Animations for other skeletons and those without frames are left out.
            if (!sameIgnoringCase(animation.skeleton, model.skeleton.name) || animation.frameCount == 0) {
                continue;
            }
            bool listed = false;
            for (const ModelAnimationInfo& info : model.animations) {
                if (sameIgnoringCase(info.name, animation.name)) {
                    listed = true;
                    break;
                }
            }
            if (!listed) {
                model.animations.push_back({animation.name, path, animation.frameCount, animation.frameRate});
            }
        }
    };
    addFrom(ownPath);
    indexAnimationFiles();
    // Keys were lower-cased when indexed, so the lookup must be as well. If the model's own file
    // turns up here again, its names are already listed and nothing is added.
    auto range = animationFiles_.equal_range(lower(model.skeleton.name));
    for (auto it = range.first; it != range.second; ++it) {
        addFrom(it->second);
    }
}

// The steps depend on each other: the skeleton has to be settled before parts get bone numbers,
// and hiding has to be done before the bounds, which skip hidden parts. On an early return message
// is set and the bounds keep their zero defaults.
LoadedModel ModelLoader::load(std::string_view name, const Hiding& hiding, bool withAnimations) {
    // Drops the files of the previous load, so pointers from earlier parsedFile calls end here and
    // files are read anew.
    parsed_.clear();
    LoadedModel model;
    model.name = std::string(name);
    const std::string path = modelPath(name);
    const W3dFile* file = parsedFile(path);
    if (file == nullptr) {
        model.message = "no model file " + path;
        return model;
    }
    model.warnings = file->warnings;

    // The first hlod is the default; a later one named like the model replaces it, and the last
    // such name wins.
    const W3dHlod* hlod = file->hlods.empty() ? nullptr : &file->hlods[0];
    for (size_t i = 1; i < file->hlods.size(); ++i) {
        if (sameIgnoringCase(file->hlods[i].name, name)) {
            hlod = &file->hlods[i];
        }
    }
    if (hlod != nullptr && !hlod->skeleton.empty()) {
        // The model's own file is searched first, then the file named after the skeleton. The
        // skeleton is copied into the model, so it survives the next clearing of the cache.
        const W3dHierarchy* skeleton = lastHierarchyNamed(*file, hlod->skeleton);
        if (skeleton == nullptr) {
            if (const W3dFile* other = parsedFile(modelPath(hlod->skeleton))) {
                skeleton = lastHierarchyNamed(*other, hlod->skeleton);
            }
        }
        if (skeleton != nullptr) {
            model.skeleton = *skeleton;
        } else {
            model.warnings.push_back("skeleton " + hlod->skeleton + " not found");
        }
    }
    // Guarantees at least one pivot, which makes bone 0 a valid fallback everywhere below.
    if (model.skeleton.pivots.empty()) {
        model.skeleton.pivots.push_back({"ROOTTRANSFORM", -1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}});
    }
    const size_t boneCount = model.skeleton.pivots.size();

    if (hlod == nullptr) {
        for (const W3dMesh& mesh : file->meshes) {
            addMeshParts(model, mesh, 0);
        }
    } else {
        size_t missing = 0;
        for (const W3dSubObject& object : hlod->subObjects) {
            const W3dMesh* mesh = lastMeshNamed(*file, object.name);
            size_t dot = object.name.find('.');
            // A sub-object "turret.barrel" that this file lacks is looked for in turret.w3d, under
            // its full name.
            if (mesh == nullptr && dot != std::string::npos) {
                if (const W3dFile* other = parsedFile(modelPath(object.name.substr(0, dot)))) {
                    mesh = lastMeshNamed(*other, object.name);
                }
            }
            if (mesh == nullptr) {
                ++missing;
                continue;
            }
            addMeshParts(model, *mesh, object.bone < boneCount ? object.bone : 0);
        }
        if (missing > 0) {
            model.warnings.push_back(std::to_string(missing) + " sub-objects are not meshes or were not found");
        }
    }
    if (model.parts.empty()) {
        model.message = "the model has no meshes to show";
        return model;
    }

    const std::vector<W3dPivot>& pivots = model.skeleton.pivots;
    for (const std::string& word : words(hiding.muzzleFlashes)) {
        std::vector<bool> marked(boneCount, false);
        bool any = false;
        for (size_t b = 0; b < boneCount; ++b) {
            if (matchesFlashWord(pivots[b].name, word)) {
                marked[b] = true;
                any = true;
            }
        }
        // Mesh names count only when no bone matches the word. Marking the bone rather than the
        // part also hides other rigid parts on that bone.
        if (!any) {
            for (const ModelPart& part : model.parts) {
                if (!part.skinned && matchesFlashWord(meshOwnName(part.mesh), word) && part.bone < boneCount) {
                    marked[part.bone] = true;
                }
            }
        }
        // Only parts directly on a marked bone are hidden; unlike the sub-object words below,
        // child bones are not followed.
        for (ModelPart& part : model.parts) {
            if (!part.skinned && part.bone < boneCount && marked[part.bone]) {
                part.hidden = true;
            }
        }
    }
    for (const std::string& word : words(hiding.hiddenSubObjects)) {
        // The bones of the named parts first, then one walk up per part:
        // linear in the parts however many of them the word names.
        std::vector<bool> target(boneCount, false);
        bool any = false;
        for (ModelPart& part : model.parts) {
            if (lower(meshOwnName(part.mesh)) == word || lower(part.mesh) == word) {
                part.hidden = true;
                target[part.bone] = true;
                any = true;
            }
        }
        if (!any) {
            continue;
        }
        for (ModelPart& other : model.parts) {
            // A skinned part is hidden only when it is named itself, since its vertices can follow
            // many bones.
            if (other.skinned) {
                continue;
            }
            size_t bone = other.bone;
            // The walk tests the part's own bone and then its ancestors, 256 bones at most, so
            // parent links that form a loop cannot hang it.
            for (int step = 0; step <= 255; ++step) {
                if (bone < boneCount && target[bone]) {
                    other.hidden = true;
                    break;
                }
                if (step == 255 || bone >= boneCount || pivots[bone].parent < 0) {
                    break;
                }
                bone = static_cast<size_t>(pivots[bone].parent);
            }
        }
    }

    // With no animation this is the rest pose. The bounds therefore describe the model at rest,
    // and an animation may move parts outside them.
    std::vector<Matrix4> rest = poseHierarchy(model.skeleton, nullptr, 0, nullptr);
    constexpr float kBig = std::numeric_limits<float>::max();
    std::array<float, 3> low{kBig, kBig, kBig};
    std::array<float, 3> high{-kBig, -kBig, -kBig};
    bool counted = false;
    for (const ModelPart& part : model.parts) {
        if (part.hidden) {
            continue;
        }
        for (const ModelVertex& vertex : part.vertices) {
            std::array<float, 3> p = transformPoint(rest[vertex.bone], vertex.position);
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
            counted = true;
        }
    }
    // If every part is hidden or has no vertices, low and high still hold their inverted start
    // values, so a box from -1 to 1 stands in.
    if (counted) {
        model.boundsMin = low;
        model.boundsMax = high;
    } else {
        model.boundsMin = {-1.0f, -1.0f, -1.0f};
        model.boundsMax = {1.0f, 1.0f, 1.0f};
    }

    loadTextures(model);
    if (withAnimations && !model.skeleton.name.empty()) {
        listAnimations(model, path);
    }
    return model;
}

// An empty or unknown name, or a file that can't be read, leaves animation null, and the result is
// the default single frame in the rest pose.
ModelPose ModelLoader::pose(const LoadedModel& model, std::string_view animationName, std::string& message) {
    ModelPose pose;
    const W3dAnimation* animation = nullptr;
    if (!animationName.empty()) {
        const ModelAnimationInfo* info = nullptr;
        for (const ModelAnimationInfo& entry : model.animations) {
            if (sameIgnoringCase(entry.name, animationName)) {
                info = &entry;
                break;
            }
        }
        if (info == nullptr) {
            message = "unknown animation " + std::string(animationName);
        } else if (const W3dFile* file = parsedFile(info->file)) {
            for (const W3dAnimation& candidate : file->animations) {
                if (sameIgnoringCase(candidate.name, animationName)) {
                    animation = &candidate;
                }
            }
        }
    }
    if (animation != nullptr) {
        pose.frameCount = animation->frameCount;
        pose.frameRate = animation->frameRate;
    }
    // Every frame is held at once; a huge animation keeps only the frames
    // that fit the bound (always at least one).
    const uint64_t boneCount = model.skeleton.pivots.size();
    // The product is taken in 64 bits because both factors may be large. With 100 bones the bound
    // of 1048576 matrices leaves 10485 frames; with more bones than the bound the division gives 0
    // and max keeps one frame.
    if (boneCount > 0 && uint64_t{pose.frameCount} * boneCount > kMaxPoseMatrices) {
        pose.frameCount = static_cast<uint32_t>(std::max<uint64_t>(1, kMaxPoseMatrices / boneCount));
    }
    pose.bones.reserve(static_cast<size_t>(uint64_t{pose.frameCount} * boneCount));
    pose.visible.reserve(static_cast<size_t>(uint64_t{pose.frameCount} * boneCount));
    std::vector<uint8_t> visible;
    for (uint32_t frame = 0; frame < pose.frameCount; ++frame) {
        std::vector<Matrix4> matrices = poseHierarchy(model.skeleton, animation, frame, &visible);
        pose.bones.insert(pose.bones.end(), matrices.begin(), matrices.end());
        pose.visible.insert(pose.visible.end(), visible.begin(), visible.end());
    }
    return pose;
}

}  // namespace qor_model
