/*
 * Feeds meshProblem a table of vertex and index buffers and compares its answer with the exact
 * message expected, or with no answer for a drawable mesh. The rows cover index range, whole
 * triangles and whole vertex records.
 */
#include "main/mapview/mesh_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using qor_app::Bytes;

// Four bytes an index in the machine's own byte order, so {0, 1} gives 8 bytes.
Bytes indexBytes(const std::vector<std::uint32_t>& indices) {
    return Bytes(indices.data(), indices.size() * sizeof(std::uint32_t));
}

TEST(MeshCheckTest, IndexListsAreCheckedAgainstTheirVertices) {
    // Three zeroed records make 2 the highest index in range.
    const Bytes threeTerrain(std::vector<std::uint8_t>(3 * qor_app::kTerrainVertexSize, 0));
    struct Row {
        const char* name;
        Bytes vertices;
        std::size_t vertexSize;
        Bytes indices;
        const char* problem;  // nullptr: drawable
    };
    // A triangle takes 12 index bytes, so neither 8 nor 13 divides evenly. In the torn vertex row,
    // 37 is one record of 36 and a byte over, so index 0 is itself in range.
    const Row rows[] = {
        {"one triangle", threeTerrain, qor_app::kTerrainVertexSize, indexBytes({0, 1, 2}), nullptr},
        {"no triangles", threeTerrain, qor_app::kTerrainVertexSize, Bytes(), nullptr},
        {"index at the count", threeTerrain, qor_app::kTerrainVertexSize, indexBytes({0, 1, 3}),
         "index 3 past 3 vertices"},
        {"huge index", threeTerrain, qor_app::kTerrainVertexSize, indexBytes({0, 4294967295U, 1}),
         "index 4294967295 past 3 vertices"},
        {"indices without vertices", Bytes(), qor_app::kWaterVertexSize, indexBytes({0, 0, 0}),
         "index 0 past 0 vertices"},
        {"half a triangle", threeTerrain, qor_app::kTerrainVertexSize, indexBytes({0, 1}),
         "index bytes 8 are not whole triangles"},
        {"torn index", threeTerrain, qor_app::kTerrainVertexSize, Bytes(std::vector<std::uint8_t>(13, 0)),
         "index bytes 13 are not whole triangles"},
        {"torn vertex", Bytes(std::vector<std::uint8_t>(37, 0)), qor_app::kModelVertexSize,
         indexBytes({0, 0, 0}), "vertex bytes 37 are not whole records of 36"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto problem = qor_app::meshProblem(row.vertices, row.vertexSize, row.indices);
        if (row.problem == nullptr) {
            // The message is streamed only on failure, when problem holds a value to dereference.
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_EQ(*problem, row.problem);
        }
    }
}

}  // namespace
