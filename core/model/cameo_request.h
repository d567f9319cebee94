#pragma once

// What one cameo picture shows, as a map's ModelCameo block gives it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor_model {

struct CameoModel {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scale = 1.0f;

    bool operator==(const CameoModel&) const = default;
};

enum class CameoBackground : std::int32_t { Water = 0, Ground = 1, None = 2 };

struct CameoRequest {
    std::vector<CameoModel> models;
    std::string hiddenSubObjects;  // names separated by single spaces
    std::uint32_t width = 60;
    std::uint32_t height = 48;
    float yaw = 30.0f;
    float pitch = 25.0f;
    float zoom = 1.0f;
    float panX = 0.0f;
    float panY = 0.0f;
    CameoBackground background = CameoBackground::Water;
    float groundHeight = 0.0f;
    std::array<std::uint8_t, 3> houseColor{40, 90, 200};

    bool operator==(const CameoRequest&) const = default;
};

}  // namespace qor_model
