// The texture palette's swatches, read a few at a time when no other job
// waits, and the check of the texture names of texture commands.

#include <string>
#include <variant>

#include "core/document/shrink_image.h"
#include "core/editor/editor_core.h"
#include "core/terrain/game_texture.h"

namespace qor_editor {

namespace {

constexpr uint32_t kThumbnailSide = 64;

}  // namespace

void EditorCore::readTextureSwatch(const std::string& texture, TerrainTextureRow& row) const {
    qor_model::Image image;
    std::string error;
    if (!readGameTexture(gameFiles, "art/terrain/", texture, image, error) || image.width == 0 ||
        image.height == 0 || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        return;
    }
    const uint64_t count = static_cast<uint64_t>(image.width) * image.height;
    uint64_t sums[3] = {0, 0, 0};
    for (uint64_t pixel = 0; pixel < count; ++pixel) {
        for (int channel = 0; channel < 3; ++channel) {
            sums[channel] += image.pixels[pixel * 4 + channel];
        }
    }
    row.color = static_cast<int32_t>((sums[0] / count) * 65536 + (sums[1] / count) * 256 + sums[2] / count);

    const qor_model::Image small = shrinkImage(std::move(image), kThumbnailSide);
    row.thumbnail.assign(kThumbnailSide * kThumbnailSide * 4, 0);
    for (uint32_t i = 0; i < kThumbnailSide; ++i) {
        const uint32_t sourceRow = std::min(i * small.height / kThumbnailSide, small.height - 1);
        for (uint32_t j = 0; j < kThumbnailSide; ++j) {
            const uint32_t sourceColumn = std::min(j * small.width / kThumbnailSide, small.width - 1);
            const std::size_t from = (static_cast<std::size_t>(sourceRow) * small.width + sourceColumn) * 4;
            const std::size_t to = static_cast<std::size_t>(i) * kThumbnailSide * 4 + j * 4;
            for (int byte = 0; byte < 4; ++byte) {
                row.thumbnail[to + byte] = small.pixels[from + byte];
            }
        }
    }
}

void EditorCore::runReadTextureSwatches() {
    swatchRetryAt_.reset();
    auto stamp = [&] {
        const int64_t revision = storeState.takeTextureSwatchRevision();
        store.update<StatusRow>({{"texture_swatch_revision", sql::Value(revision)}},
                                sql::eq("id", sql::Value(1)));
    };
    std::size_t read = 0;
    bool inSwatch = false;
    try {
        store.transaction([&] {
            TimeSlice slice(clock, sliceMilliseconds);
            while (read < swatchList.size() && !slice.shouldStop()) {
                inSwatch = true;
                const auto& [id, texture] = swatchList[read];
                TerrainTextureRow row;
                row.color = -1;
                readTextureSwatch(texture, row);
                store.update<TerrainTextureRow>({{"color", sql::Value(static_cast<int64_t>(row.color))},
                                                 {"thumbnail", sql::Value(row.thumbnail)}},
                                                sql::eq("id", sql::Value(id)));
                inSwatch = false;
                ++read;
                slice.stepDone();
            }
            if (read == swatchList.size()) {
                stamp();
            }
            return true;
        });
    } catch (const std::exception&) {
        // The run is rolled back.
        if (!inSwatch) {
            // Its stamp or its commit failed: no swatch is to blame, the store
            // refused the run as a whole (a full disk). Every swatch waits, and
            // the run is tried again only after a pause: at once, it would
            // read for a whole slice and fail again in every update.
            swatchRetryAt_ = clock.milliseconds() + kStoreRetryMilliseconds;
            throw;
        }
        // The swatch it failed on keeps the unreadable look the game open
        // gave it, so it cannot fail every run again; the others are read by
        // the next run.
        swatchList.erase(swatchList.begin() + static_cast<std::ptrdiff_t>(read));
        if (!swatchList.empty()) {
            jobs.append(ReadTextureSwatches{});
        } else {
            try {
                store.transaction([&] {
                    stamp();
                    return true;
                });
            } catch (const std::exception&) {
                // The store fails as a whole; the first error travels on.
            }
        }
        throw;
    }
    swatchList.erase(swatchList.begin(), swatchList.begin() + static_cast<std::ptrdiff_t>(read));
    if (!swatchList.empty()) {
        jobs.append(ReadTextureSwatches{});
    }
}

void EditorCore::resumeTextureSwatches() {
    // Like every swatch run, only when nothing else waits.
    if (swatchRetryAt_ && clock.milliseconds() >= *swatchRetryAt_ && jobs.empty() && !swatchList.empty()) {
        swatchRetryAt_.reset();
        jobs.append(ReadTextureSwatches{});
    }
}

std::string EditorCore::checkTextures(MapEdit& edit) {
    auto* textures = std::get_if<TextureEdit>(&edit);
    if (textures == nullptr) {
        return {};
    }
    std::string* name = nullptr;
    if (auto* set = std::get_if<SetTexture>(textures)) {
        name = &set->texture;
    } else if (auto* paint = std::get_if<PaintTexture>(textures)) {
        name = &paint->texture;
    } else if (auto* fill = std::get_if<FillTexture>(textures)) {
        name = &fill->texture;
    }
    // A paint or fill without a name uses the chosen texture.
    if (name == nullptr || name->empty()) {
        return {};
    }
    const TerrainType* type = findTerrainType(*name);
    if (type == nullptr) {
        return refuse("error:unknown_texture", "No texture class " + *name + unknownTextureReason());
    }
    *name = type->name;
    return {};
}

}  // namespace qor_editor
