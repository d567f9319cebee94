/*
 * Checks the byte counts first and then each index in turn, returning the first problem as text.
 */
#include "main/mapview/mesh_check.h"

#include <cstdint>
#include <cstring>

#include "main/shell/editor_command.h"

namespace qor_app {

std::optional<std::string> meshProblem(const Bytes& vertices, std::size_t vertexSize, const Bytes& indices) {
    // The zero test comes first because the remainder by zero is undefined.
    if (vertexSize == 0 || vertices.size() % vertexSize != 0) {
        return "vertex bytes " + commandInteger(static_cast<long long>(vertices.size())) +
               " are not whole records of " + commandInteger(static_cast<long long>(vertexSize));
    }
    constexpr std::size_t triangle = 3 * sizeof(std::uint32_t);
    if (indices.size() % triangle != 0) {
        return "index bytes " + commandInteger(static_cast<long long>(indices.size())) +
               " are not whole triangles";
    }
    const std::size_t count = vertices.size() / vertexSize;
    const std::uint8_t* data = indices.data();
    for (std::size_t at = 0; at < indices.size(); at += sizeof(std::uint32_t)) {
        std::uint32_t index = 0;
        // Copied out because a byte buffer need not be aligned for 32-bit reads.
        std::memcpy(&index, data + at, sizeof index);
        // Three vertices allow indices 0 to 2; with no vertices any index fails, while an empty
        // index list passes.
        if (index >= count) {
            return "index " + commandInteger(index) + " past " +
                   commandInteger(static_cast<long long>(count)) + " vertices";
        }
    }
    return std::nullopt;
}

}  // namespace qor_app
