/*
 * Turns the bytes of a W3D file into meshes, hierarchies, hlods and animations by walking nested
 * chunks, each an id, a size and its data. One walker serves every level, and the handler for a
 * top-level chunk appends its result to the shared W3dFile, along with warnings. The small readers
 * return zero or an empty name beyond the end of the data, so short input gives defaults instead
 * of reads out of bounds. Mesh chunks are gathered first and reconciled at the end, but an
 * animation's header has to precede its channels, because it sets the frame count that sizes their
 * lists.
 */
#include "core/model/w3d_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qor_model {

// Container "tank" and name "hull" give "tank.hull", the form sub-objects use; without a container
// there is no dot.
std::string W3dMesh::fullName() const {
    if (container.empty()) {
        return name;
    }
    return container + "." + name;
}

namespace {

uint32_t u32At(std::string_view d, size_t at) {
    // Comparing at with the size first keeps the subtraction from wrapping. The value is put
    // together byte by byte, lowest first, so neither alignment nor the machine's byte order
    // matters.
    if (at > d.size() || d.size() - at < 4) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(d.data() + at);
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t u16At(std::string_view d, size_t at) {
    if (at > d.size() || d.size() - at < 2) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(d.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint8_t u8At(std::string_view d, size_t at) {
    return at < d.size() ? static_cast<uint8_t>(d[at]) : 0;
}

float f32At(std::string_view d, size_t at) {
    uint32_t bits = u32At(d, at);
    float value;
    // Copies the bit pattern without breaking aliasing rules. Missing data gives 0.0, but
    // infinities and NaN in the file pass through.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A fixed-width name field: up to the first zero, the field's end or the data's end.
std::string nameAt(std::string_view d, size_t at, size_t width) {
    if (at >= d.size()) {
        return {};
    }
    // substr shortens the field where the data ends early, so a cut-off name is kept as far as it
    // goes.
    std::string_view field = d.substr(at, width);
    size_t zero = field.find('\0');
    if (zero != std::string_view::npos) {
        field = field.substr(0, zero);
    }
    return std::string(field);
}

std::vector<float> floatsOf(std::string_view d) {
    // Leftover bytes that do not fill a value are dropped: 10 bytes give two floats.
    std::vector<float> out(d.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = f32At(d, i * 4);
    }
    return out;
}

std::vector<uint32_t> u32sOf(std::string_view d) {
    std::vector<uint32_t> out(d.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = u32At(d, i * 4);
    }
    return out;
}

std::string hexUpper(uint32_t value) {
    char buffer[16];
    // Writes no leading zeros, so 42 becomes "2A"; 32 bits need at most eight digits, which the
    // buffer holds.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The lists of one material pass as found in the file, collected so that choosePass can compare
// the passes before one of them is copied into the mesh.
struct Pass {
    std::vector<uint32_t> materialIds;
    std::vector<uint32_t> shaderIds;
    std::vector<uint32_t> textureIds;
    std::vector<float> texcoords;
    bool hasStage = false;
};

class Reader {
public:
    explicit Reader(W3dFile& file) : file_(file) {}

    // Calls visit(id, data) for each chunk of a container; stops at the first
    // chunk that does not fit, with a warning.
    template <typename Visit>
    void chunks(std::string_view container, Visit&& visit) {
        size_t offset = 0;
        // offset never passes the container's end, because a chunk is accepted only if it fits, so
        // the subtraction cannot wrap. A tail of fewer than 8 bytes ends the walk without a
        // warning.
        while (container.size() - offset >= 8) {
            uint32_t id = u32At(container, offset);
            // The top bit is not part of the size: 0x80000010 means 16 bytes of data.
            uint32_t size = u32At(container, offset + 4) & 0x7FFFFFFFu;
            if (uint64_t{size} > container.size() - offset - 8) {
                file_.warnings.push_back("chunk 0x" + hexUpper(id) + " overruns its parent");
                return;
            }
            visit(id, container.substr(offset + 8, size));
            // Even an empty chunk advances by its 8-byte header, so the walk always ends.
            offset += 8 + size_t{size};
        }
    }

    void top(std::string_view bytes) {
        chunks(bytes, [&](uint32_t id, std::string_view data) {
            switch (id) {
                case 0x000: mesh(data); break;
                case 0x100: hierarchy(data); break;
                case 0x200: animation(data, false); break;
                case 0x280: animation(data, true); break;
                case 0x700: hlod(data); break;
                default: break;
            }
        });
    }

private:
    void mesh(std::string_view data);
    void choosePass(W3dMesh& mesh, const std::vector<Pass>& passes, const std::vector<uint32_t>& mappings);
    void finishMesh(W3dMesh& mesh, uint32_t headerTriangles);
    void hierarchy(std::string_view data);
    void hlod(std::string_view data);
    void animation(std::string_view data, bool compressed);

    W3dFile& file_;
    // One allowance for the whole file: each animation's channel lists draw it down, and it is not
    // refilled between animations.
    uint64_t budget_ = kW3dMaxChannelBytes;
};

void Reader::mesh(std::string_view data) {
    W3dMesh mesh;
    uint32_t headerTriangles = 0;
    std::vector<uint32_t> mappings;
    std::vector<Pass> passes;
    chunks(data, [&](uint32_t id, std::string_view d) {
        switch (id) {
            case 0x002: mesh.vertices = floatsOf(d); break;
            case 0x003: mesh.normals = floatsOf(d); break;
            case 0x00E: {
                // Each link record takes 8 bytes, of which only the first two, the bone number,
                // are used.
                mesh.influences.assign(d.size() / 8, 0);
                for (size_t i = 0; i < mesh.influences.size(); ++i) {
                    mesh.influences[i] = u16At(d, i * 8);
                }
                break;
            }
            case 0x01F: {
                // Each header field has its own length test, so a short header still yields the
                // fields it contains and leaves zero or an empty name for the others.
                mesh.attributes = d.size() >= 8 ? u32At(d, 4) : 0;
                mesh.name = d.size() > 8 ? nameAt(d, 8, 16) : std::string();
                mesh.container = d.size() > 24 ? nameAt(d, 24, 16) : std::string();
                headerTriangles = d.size() >= 44 ? u32At(d, 40) : 0;
                break;
            }
            case 0x020: {
                size_t count = d.size() / 32;
                // A triangle record is 32 bytes long; the three vertex indexes are its first 12
                // and the rest is skipped.
                mesh.triangles.assign(count * 3, 0);
                for (size_t i = 0; i < count; ++i) {
                    for (size_t k = 0; k < 3; ++k) {
                        mesh.triangles[i * 3 + k] = u32At(d, i * 32 + k * 4);
                    }
                }
                break;
            }
            case 0x029:
                for (size_t at = 0; d.size() - at >= 16; at += 16) {
                    mesh.shaderBlends.push_back(blendOfShader(d.substr(at, 16)));
                }
                break;
            case 0x02A:
                chunks(d, [&](uint32_t materialId, std::string_view material) {
                    if (materialId != 0x02B) {
                        return;
                    }
                    uint32_t code = 0;
                    bool found = false;
                    chunks(material, [&](uint32_t infoId, std::string_view info) {
                        // The first info chunk that is long enough counts; later ones in the same
                        // material are ignored.
                        if (infoId == 0x02D && !found && info.size() >= 4) {
                            code = (u32At(info, 0) >> 16) & 0xFFu;
                            found = true;
                        }
                    });
                    // A material without usable info still adds a 0, which keeps positions in
                    // mappings equal to the material ids that passes refer to.
                    mappings.push_back(code);
                });
                break;
            case 0x030:
                chunks(d, [&](uint32_t textureId, std::string_view texture) {
                    if (textureId != 0x031) {
                        return;
                    }
                    std::string name;
                    chunks(texture, [&](uint32_t nameId, std::string_view nameData) {
                        if (nameId == 0x032) {
                            name = nameAt(nameData, 0, nameData.size());
                        }
                    });
                    // Added even when no name was found, because triangles refer to textures by
                    // position and a skipped entry would shift all that follow.
                    mesh.textures.push_back(std::move(name));
                });
                break;
            case 0x038: {
                Pass pass;
                chunks(d, [&](uint32_t passId, std::string_view p) {
                    if (passId == 0x039) {
                        pass.materialIds = u32sOf(p);
                    } else if (passId == 0x03A) {
                        pass.shaderIds = u32sOf(p);
                    } else if (passId == 0x048 && !pass.hasStage) {
                        // Only the first texture stage of a pass supplies texture ids and
                        // coordinates; the flag makes later stages fall through unread.
                        pass.hasStage = true;
                        chunks(p, [&](uint32_t stageId, std::string_view s) {
                            if (stageId == 0x049) {
                                pass.textureIds = u32sOf(s);
                            } else if (stageId == 0x04A) {
                                pass.texcoords = floatsOf(s);
                            }
                        });
                    }
                });
                passes.push_back(std::move(pass));
                break;
            }
            default: break;
        }
    });
    // Order matters: choosePass copies the lists of one pass into the mesh, and finishMesh then
    // checks them against the vertex and triangle counts. The other way round they would go
    // unchecked.
    choosePass(mesh, passes, mappings);
    finishMesh(mesh, headerTriangles);
    file_.meshes.push_back(std::move(mesh));
}

// A mesh keeps the data of a single pass. The start is the first pass that is not
// environment-like; a later pass with textures and purely opaque shaders then replaces it. Without
// passes the mesh keeps its empty lists.
void Reader::choosePass(W3dMesh& mesh, const std::vector<Pass>& passes, const std::vector<uint32_t>& mappings) {
    if (passes.empty()) {
        return;
    }
    auto environmentLike = [&](const Pass& pass) {
        for (uint32_t id : pass.materialIds) {
            if (id < mappings.size()) {
                uint32_t c = mappings[id];
                // The mask has bits 1 to 3, 12 to 15 and 18 to 20 set, so code 13 matches and code
                // 4 does not. Codes can reach 255, and the test against 20 keeps the shift below
                // the 32 bits of the mask.
                if (c <= 20 && ((0x1CF00Eu >> c) & 1u) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    // Stays 0 when every pass is environment-like, so there is always a pass to copy.
    size_t chosen = 0;
    for (size_t p = 0; p < passes.size(); ++p) {
        if (!environmentLike(passes[p])) {
            chosen = p;
            break;
        }
    }
    for (size_t p = chosen + 1; p < passes.size(); ++p) {
        const Pass& pass = passes[p];
        if (!pass.hasStage || pass.textureIds.empty() || pass.shaderIds.empty()) {
            continue;
        }
        bool opaque = true;
        for (uint32_t id : pass.shaderIds) {
            // A shader id without a blend entry counts as not opaque, which rules the pass out.
            if (id >= mesh.shaderBlends.size() || mesh.shaderBlends[id] != W3dBlend::Opaque) {
                opaque = false;
                break;
            }
        }
        if (opaque) {
            // The loop goes on, so the last pass that qualifies wins.
            chosen = p;
        }
    }
    const Pass& pass = passes[chosen];
    mesh.triangleShaders = pass.shaderIds;
    mesh.triangleTextures = pass.textureIds;
    mesh.texcoords = pass.texcoords;
    // The passes beneath a later one are not kept, so an alpha-blended shader would mix with
    // whatever lies behind the mesh; it is turned opaque instead. Other blends stay as they are.
    if (chosen != 0) {
        for (uint32_t id : pass.shaderIds) {
            if (id < mesh.shaderBlends.size() && mesh.shaderBlends[id] == W3dBlend::AlphaBlend) {
                mesh.shaderBlends[id] = W3dBlend::Opaque;
            }
        }
    }
}

// Brings the lists to matching sizes, so that ModelLoader::addMeshParts can index them without
// checks. Optional data that does not fit is dropped or replaced rather than failing the file.
void Reader::finishMesh(W3dMesh& mesh, uint32_t headerTriangles) {
    size_t vertexCount = mesh.vertices.size() / 3;
    // Cuts off floats that do not make a whole vertex: 7 floats leave two vertices.
    mesh.vertices.resize(vertexCount * 3);
    // Normals must exist for each vertex, so a wrong count gives zero vectors; texture coordinates
    // and bone links are cleared instead, and readers take empty as absent.
    if (mesh.normals.size() != vertexCount * 3) {
        mesh.normals.assign(vertexCount * 3, 0.0f);
    }
    if (mesh.texcoords.size() != vertexCount * 2) {
        mesh.texcoords.clear();
    }
    if (mesh.influences.size() != vertexCount) {
        mesh.influences.clear();
    }
    bool inRange = true;
    for (uint32_t index : mesh.triangles) {
        if (index >= vertexCount) {
            inRange = false;
            break;
        }
    }
    size_t triangleCount = mesh.triangles.size() / 3;
    if (!inRange) {
        file_.warnings.push_back("mesh " + mesh.fullName() + ": triangle index out of range");
        // One bad index discards all the mesh's triangles. The mesh itself stays in the file, and
        // addMeshParts skips it as empty. The count is zeroed so that the lists below shrink with
        // it.
        mesh.triangles.clear();
        triangleCount = 0;
    } else if (headerTriangles != 0 && headerTriangles != triangleCount) {
        file_.warnings.push_back("mesh " + mesh.fullName() + ": triangle count differs from the header");
    }
    for (std::vector<uint32_t>* list : {&mesh.triangleTextures, &mesh.triangleShaders}) {
        // A single entry applies to the whole mesh: {3} with 12 triangles becomes twelve 3s. A
        // list of another wrong length is cleared, which addMeshParts reads as index 0 throughout.
        if (list->size() == 1) {
            list->assign(triangleCount, (*list)[0]);
        }
        if (list->size() != triangleCount) {
            list->clear();
        }
    }
}

void Reader::hierarchy(std::string_view data) {
    W3dHierarchy hierarchy;
    chunks(data, [&](uint32_t id, std::string_view d) {
        if (id == 0x101 && d.size() >= 5) {
            hierarchy.name = nameAt(d, 4, 16);
        } else if (id == 0x102 && d.size() >= 60) {
            // Each pivot record is 60 bytes: name at 0, parent at 16, translation at 20 and
            // rotation at 44. The 12 bytes from 32 to 43 are not read. A partial record at the end
            // is ignored.
            for (size_t at = 0; d.size() - at >= 60; at += 60) {
                W3dPivot pivot;
                pivot.name = nameAt(d, at, 16);
                // The cast turns 0xFFFFFFFF into -1, and a negative parent marks a root.
                pivot.parent = static_cast<int32_t>(u32At(d, at + 16));
                for (size_t k = 0; k < 3; ++k) {
                    pivot.translation[k] = f32At(d, at + 20 + k * 4);
                }
                for (size_t k = 0; k < 4; ++k) {
                    pivot.rotation[k] = f32At(d, at + 44 + k * 4);
                }
                hierarchy.pivots.push_back(std::move(pivot));
            }
        }
    });
    file_.hierarchies.push_back(std::move(hierarchy));
}

void Reader::hlod(std::string_view data) {
    W3dHlod hlod;
    std::vector<W3dSubObject> lod;
    std::vector<W3dSubObject> aggregates;
    auto subObjects = [&](std::string_view array, std::vector<W3dSubObject>& out) {
        chunks(array, [&](uint32_t id, std::string_view d) {
            if (id == 0x704) {
                // A record is a 4-byte bone number followed by a name of up to 32 bytes; a record
                // too short for either gives bone 0 or an empty name.
                out.push_back({d.size() >= 4 ? u32At(d, 0) : 0u, nameAt(d, 4, 32)});
            }
        });
    };
    chunks(data, [&](uint32_t id, std::string_view d) {
        if (id == 0x701) {
            hlod.name = d.size() > 8 ? nameAt(d, 8, 16) : std::string();
            hlod.skeleton = d.size() > 24 ? nameAt(d, 24, 16) : std::string();
        } else if (id == 0x702) {
            // Each level array replaces the one before, so the last in the file is kept, whereas
            // aggregates add up over all their arrays.
            lod.clear();
            subObjects(d, lod);
        } else if (id == 0x705) {
            subObjects(d, aggregates);
        }
    });
    // Aggregates follow the level's own sub-objects, which fixes the order in which load adds
    // parts.
    hlod.subObjects = std::move(lod);
    hlod.subObjects.insert(hlod.subObjects.end(), aggregates.begin(), aggregates.end());
    file_.hlods.push_back(std::move(hlod));
}

// Channel lists of one animation, with the per-file byte budget.
class Channels {
public:
    Channels(W3dAnimation& animation, std::vector<std::string>& warnings, uint64_t& budget)
        : animation_(animation), warnings_(warnings), budget_(budget) {}

    std::vector<float>* translation(uint16_t pivot) {
        return list(animation_.translations, pivot, 3, 0.0f, false);
    }
    std::vector<float>* rotation(uint16_t pivot) { return list(animation_.rotations, pivot, 4, 0.0f, true); }
    std::vector<uint8_t>* visibility(uint16_t pivot) {
        return list(animation_.visibility, pivot, 1, uint8_t{1}, false);
    }

private:
    // Returns the pivot's list, made on first use with a neutral value in every frame, or null if
    // the budget can't cover it. Budget is charged only while the list is still empty, so several
    // channels writing to one list, such as x, y and z, pay once.
    template <typename T>
    std::vector<T>* list(std::vector<std::vector<T>>& lists, uint16_t pivot, size_t width, T fill,
                         bool quaternion) {
        size_t index = pivot;
        if (index >= lists.size() || lists[index].empty()) {
            // A translation list over 100 frames costs 100 * 3 * 4 = 1200 bytes.
            uint64_t bytes = uint64_t{animation_.frameCount} * width * sizeof(T);
            // Growing from 4 entries to reach pivot 9 adds 6 entries to each of three lists, so 18
            // empty vectors are charged. Otherwise a high pivot number with few frames would look
            // almost free.
            if (index >= lists.size()) {
                // The empty entries of the three per-pivot lists count too.
                bytes += (uint64_t{index} + 1 - lists.size()) * 3 * sizeof(std::vector<float>);
            }
            if (bytes > budget_) {
                // One warning per animation is enough; a later, smaller channel may still fit and
                // is tried.
                if (!overBudget_) {
                    warnings_.push_back("animation " + animation_.name + ": channel data exceeds the limit");
                    overBudget_ = true;
                }
                return nullptr;
            }
            budget_ -= bytes;
        }
        if (index >= lists.size()) {
            // The three outer lists grow together, which keeps them equally long as W3dAnimation
            // promises.
            animation_.translations.resize(index + 1);
            animation_.rotations.resize(index + 1);
            animation_.visibility.resize(index + 1);
        }
        std::vector<T>& out = lists[index];
        if (out.empty()) {
            out.assign(size_t{animation_.frameCount} * width, fill);
            if (quaternion) {
                // Sets the fourth component to 1, so frames that no channel writes hold the
                // identity rotation instead of a zero quaternion.
                for (size_t f = 0; f < animation_.frameCount; ++f) {
                    out[f * 4 + 3] = T(1);
                }
            }
        }
        return &out;
    }

    W3dAnimation& animation_;
    std::vector<std::string>& warnings_;
    uint64_t& budget_;
    bool overBudget_ = false;
};

// The list a channel of this type writes, made on first use; null for types
// that are not read or when the budget is spent.
std::vector<float>* channelList(Channels& channels, uint16_t pivot, uint32_t type) {
    // Types 0, 1 and 2 are the x, y and z parts of one translation and share a list; type 6 is a
    // whole rotation.
    if (type <= 2) {
        return channels.translation(pivot);
    }
    if (type == 6) {
        return channels.rotation(pivot);
    }
    return nullptr;
}

// Stores one frame's values: one for a translation component, four for a rotation.
void storeValues(std::vector<float>& list, uint32_t type, uint32_t frame, const float* values, uint32_t count) {
    // If the number of values does not suit the type nothing is stored, and the frame keeps its
    // neutral value. Type 1 in frame 2 goes to entry 2 * 3 + 1 = 7. The caller must keep frame
    // below the frame count.
    if (type <= 2 && count == 1) {
        list[size_t{frame} * 3 + type] = values[0];
    } else if (type == 6 && count == 4) {
        for (size_t k = 0; k < 4; ++k) {
            list[size_t{frame} * 4 + k] = values[k];
        }
    }
}

}  // namespace

// Reads both the plain and the compressed form. Channels are expanded to one value per frame here,
// so users of W3dAnimation need not know how they were stored.
void Reader::animation(std::string_view data, bool compressed) {
    W3dAnimation animation;
    bool adaptive = false;
    // Holds references to the local animation and to the file's budget, so the animation may be
    // moved away only after the walk below has ended.
    Channels channels(animation, file_.warnings, budget_);
    chunks(data, [&](uint32_t id, std::string_view d) {
        if (id == (compressed ? 0x281u : 0x201u)) {
            if (d.size() >= 5) {
                animation.name = nameAt(d, 4, 16);
            }
            if (d.size() > 20) {
                animation.skeleton = nameAt(d, 20, 16);
            }
            uint32_t frames = d.size() >= 40 ? u32At(d, 36) : 0;
            // The cap limits the size of each per-frame list, whatever the header claims.
            animation.frameCount = frames > kW3dMaxFrames ? kW3dMaxFrames : frames;
            if (compressed) {
                animation.frameRate = d.size() >= 42 ? u16At(d, 40) : 0;
                uint16_t flavor = d.size() >= 44 ? u16At(d, 42) : 0;
                // A nonzero flavor makes the compressed channel chunks below be skipped. The
                // animation is still added with its name and frame count, but without motion.
                if (flavor != 0 && !adaptive) {
                    adaptive = true;
                    file_.warnings.push_back("animation " + animation.name +
                                             ": adaptive-delta compression is not supported");
                }
            } else {
                animation.frameRate = d.size() >= 44 ? u32At(d, 40) : 0;
            }
        } else if (id == 0x202 && !compressed) {
            if (d.size() < 6) {
                return;
            }
            uint32_t first = u16At(d, 0);
            uint32_t last = u16At(d, 2);
            uint32_t perFrame = u16At(d, 4);
            uint32_t type = d.size() >= 8 ? u16At(d, 6) : 0;
            uint16_t pivot = d.size() >= 10 ? u16At(d, 8) : 0;
            if (last < first || perFrame == 0 || perFrame > 4) {
                return;
            }
            // Twelve header bytes plus the values: frames 10 to 19 with four values each need 10 *
            // 4 * 4 + 12 = 172 bytes. A shorter channel is dropped whole.
            uint64_t need = uint64_t{last - first + 1} * perFrame * 4 + 12;
            if (d.size() < need) {
                file_.warnings.push_back("animation " + animation.name + ": short channel");
                return;
            }
            std::vector<float>* list = channelList(channels, pivot, type);
            if (list == nullptr) {
                return;
            }
            float values[4];
            // A channel may cover just part of the animation or run past its end: frames outside
            // first to last keep the neutral value, and frames beyond the frame count are not
            // written.
            for (uint32_t frame = first; frame <= last && frame < animation.frameCount; ++frame) {
                size_t at = 12 + size_t{frame - first} * perFrame * 4;
                for (uint32_t k = 0; k < perFrame; ++k) {
                    values[k] = f32At(d, at + k * 4);
                }
                storeValues(*list, type, frame, values, perFrame);
            }
        } else if (id == 0x203 && !compressed) {
            uint32_t first = u16At(d, 0);
            uint32_t last = u16At(d, 2);
            uint16_t pivot = u16At(d, 6);
            uint8_t fallback = d.size() > 8 ? u8At(d, 8) : 0;
            std::vector<uint8_t>* list = channels.visibility(pivot);
            if (list == nullptr) {
                return;
            }
            for (uint32_t frame = 0; frame < animation.frameCount; ++frame) {
                // Inside the range each frame has one bit, starting at byte 9 with the lowest bit
                // first: the frame at first + 10 is bit 2 of byte 10. Bits missing from the data
                // read as 0, and frames outside the range take the fallback byte.
                if (frame >= first && frame <= last) {
                    uint64_t bit = frame - first;
                    uint64_t byte = 9 + bit / 8;
                    (*list)[frame] = byte < d.size() ? ((u8At(d, byte) >> (bit % 8)) & 1u) : 0;
                } else {
                    (*list)[frame] = fallback;
                }
            }
        } else if (id == 0x282 && compressed && !adaptive) {
            if (d.size() < 7) {
                return;
            }
            uint32_t keys = u32At(d, 0);
            uint16_t pivot = u16At(d, 4);
            uint32_t perKey = u8At(d, 6);
            uint32_t type = d.size() > 7 ? u8At(d, 7) : 0;
            if (keys == 0 || perKey == 0 || perKey > 4) {
                return;
            }
            // Each key is a 4-byte time followed by perKey floats, so a rotation key takes 20
            // bytes. The keys begin after an 8-byte header, and the length test in 64 bits covers
            // every key read below.
            uint64_t stride = uint64_t{perKey + 1} * 4;
            if (d.size() < uint64_t{keys} * stride + 8) {
                file_.warnings.push_back("animation " + animation.name + ": short time-coded channel");
                return;
            }
            std::vector<float>* list = channelList(channels, pivot, type);
            if (list == nullptr) {
                return;
            }
            // stride is 64 bits wide, so key * stride cannot overflow for large key counts.
            auto timeOf = [&](uint32_t key) { return u32At(d, 8 + key * stride); };
            auto valueOf = [&](uint32_t key, uint32_t k) { return f32At(d, 8 + key * stride + 4 + k * 4); };
            uint32_t current = 0;
            float values[4];
            for (uint32_t frame = 0; frame < animation.frameCount; ++frame) {
                // Moves to the last key whose time is not after this frame. current never goes
                // back, which keeps the whole pass linear and relies on keys being stored in
                // rising time order.
                while (current + 1 < keys && (timeOf(current + 1) & 0x7FFFFFFFu) <= frame) {
                    ++current;
                }
                uint32_t currentFrame = timeOf(current) & 0x7FFFFFFFu;
                for (uint32_t k = 0; k < perKey; ++k) {
                    values[k] = valueOf(current, k);
                }
                bool hasNext = current + 1 < keys;
                // The top bit of the next key's time means the current value is held until that
                // key rather than blended. Frames before the first key also take its value
                // unchanged.
                if (hasNext && (timeOf(current + 1) & 0x80000000u) == 0 && frame > currentFrame) {
                    uint32_t nextFrame = timeOf(current + 1) & 0x7FFFFFFFu;
                    // With keys at frames 10 and 20, frame 15 gives f = 0.5.
                    float f = nextFrame > currentFrame ? static_cast<float>(frame - currentFrame) /
                                                             static_cast<float>(nextFrame - currentFrame)
                                                       : 0.0f;
                    float next[4];
                    for (uint32_t k = 0; k < perKey; ++k) {
                        next[k] = valueOf(current + 1, k);
                    }
                    if (type == 6 && perKey == 4) {
                        float dot = values[0] * next[0] + values[1] * next[1] + values[2] * next[2] +
                                    values[3] * next[3];
                        // A quaternion and its negative are the same rotation, so flipping the
                        // sign makes the blend take the shorter way round.
                        if (dot < 0.0f) {
                            for (float& v : next) {
                                v = -v;
                            }
                        }
                    }
                    for (uint32_t k = 0; k < perKey; ++k) {
                        values[k] = values[k] + f * (next[k] - values[k]);
                    }
                    if (type == 6 && perKey == 4) {
                        // A straight blend of two unit quaternions comes out shorter than one, so
                        // it is scaled back to unit length. A zero result is left alone to avoid
                        // dividing by zero.
                        float length2 = values[0] * values[0] + values[1] * values[1] + values[2] * values[2] +
                                        values[3] * values[3];
                        if (length2 > 0.0f) {
                            float length = std::sqrt(length2);
                            for (float& v : values) {
                                v /= length;
                            }
                        }
                    }
                }
                storeValues(*list, type, frame, values, perKey);
            }
        } else if (id == 0x283 && compressed && !adaptive) {
            uint32_t keys = u32At(d, 0);
            uint16_t pivot = d.size() >= 6 ? u16At(d, 4) : 0;
            // Each key is one 4-byte word after an 8-byte header; its low 31 bits are the frame
            // and its top bit says visible.
            if (keys == 0 || d.size() < uint64_t{keys} * 4 + 8) {
                return;
            }
            std::vector<uint8_t>* list = channels.visibility(pivot);
            if (list == nullptr) {
                return;
            }
            uint32_t current = 0;
            for (uint32_t frame = 0; frame < animation.frameCount; ++frame) {
                // Same forward search as for the timed values, but the state is never blended: it
                // holds until the next key, and the first key also covers the frames before it.
                while (current + 1 < keys && (u32At(d, 8 + size_t{current + 1} * 4) & 0x7FFFFFFFu) <= frame) {
                    ++current;
                }
                (*list)[frame] = static_cast<uint8_t>(u32At(d, 8 + size_t{current} * 4) >> 31);
            }
        }
    });
    // Covers a missing header as well as a stored zero, so users of the animation get a nonzero
    // rate.
    if (animation.frameRate == 0) {
        animation.frameRate = 30;
    }
    file_.animations.push_back(std::move(animation));
}

// Has no failure result: bytes that hold no known chunk give an empty W3dFile, and problems found
// on the way are in its warnings.
W3dFile parseW3d(std::string_view bytes) {
    W3dFile file;
    Reader reader(file);
    reader.top(bytes);
    return file;
}

// Judges by the first chunk alone, so a short prefix of the file will do. Nothing is checked
// against the chunk's size.
W3dKind peekW3dKind(std::string_view bytes) {
    if (bytes.size() < 8) {
        return W3dOtherFile{};
    }
    switch (u32At(bytes, 0)) {
        case 0x000: return W3dMeshFile{};
        case 0x100: return W3dHierarchyFile{};
        case 0x700: return W3dHlodFile{};
        case 0x200:
        // Offset 36 is two chunk headers of 8 bytes, 4 more bytes and the 16-byte animation name.
        // It holds when the header chunk comes first inside the animation; a prefix that stops
        // earlier gives an empty skeleton name.
        case 0x280: return W3dAnimationFile{bytes.size() > 36 ? nameAt(bytes, 36, 16) : std::string()};
        default: return W3dOtherFile{};
    }
}

// Reduces a shader record to one of the five blends. The tests run in order and the first match
// decides, so the alpha test counts only if no blending case applied. Bytes missing from a short
// record read as 0.
W3dBlend blendOfShader(std::string_view record) {
    if (record.size() < 4) {
        return W3dBlend::Opaque;
    }
    uint8_t destination = u8At(record, 3);
    uint8_t source = record.size() >= 8 ? u8At(record, 7) : 0;
    uint8_t alphaTest = record.size() >= 13 ? u8At(record, 12) : 0;
    if (destination == 1) {
        return W3dBlend::Additive;
    }
    if (destination == 5 && source == 2) {
        return W3dBlend::AlphaBlend;
    }
    if (destination == 2) {
        return W3dBlend::Multiplicative;
    }
    // Catches the remaining destinations when the source adds nothing: destination 3 with source 0
    // is Multiplicative, while destination 0 with source 0 goes on to the alpha test.
    if (destination != 0 && source == 0) {
        return W3dBlend::Multiplicative;
    }
    return alphaTest != 0 ? W3dBlend::AlphaTest : W3dBlend::Opaque;
}

}  // namespace qor_model
