#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/cameo_request.h"
#include "core/model/image.h"
#include "core/model/model_files.h"

namespace qor_model {

struct CameoPicture {
    Image image;
    uint64_t modelPixels = 0;  // pixels with at least one sample of a model
    std::vector<std::string> filesRead;
    std::vector<std::string> warnings;
};

// Draws a cameo picture of game models on the CPU: 4 x 4 samples per pixel,
// a camera that frames the models, lit and textured triangles over a water,
// ground or empty background. Keeps nothing between calls but the source,
// which must outlive the renderer. Bad model data becomes warnings.
class CameoRenderer {
public:
    explicit CameoRenderer(const ModelFiles& files) : files_(files) {}

    // Sides above this are cut to it: the samples take 22 bytes each.
    static constexpr uint32_t kMaxSide = 1024;

    CameoPicture render(const CameoRequest& request) const;
    static int version() { return 1; }

private:
    const ModelFiles& files_;
};

}  // namespace qor_model
