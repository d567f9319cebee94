/*
 * Turns a ModelCameo block of the open map's map.ini into a PNG carried as Base64 text. The
 * layer's ini text goes through ModelCameoReader, which gives either the block names or one render
 * request; the request is drawn with the game's model files, encoded as PNG and packed with the
 * picture's size, model names and warnings. Nothing is kept between calls, so each one parses the
 * ini text again.
 */
#include "core/editor/publish/map_cameo_source.h"

#include <cstdint>

#include "core/gamedata/model_cameo_reader.h"
#include "core/model/cameo_renderer.h"
#include "core/model/image_encoder.h"

namespace qor_editor {

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through uint8_t first, because a char may be signed and a value above 127
        // would then spread ones over the bits of its neighbours.
        const std::uint32_t group = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16 |
                                    std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8 |
                                    static_cast<std::uint8_t>(bytes[i + 2]);
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += alphabet[group >> 6 & 63];
        out += alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
        if (rest == 2) {
            group |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
        }
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        // One leftover byte fills two characters and gets two padding signs; two bytes fill three
        // and get one.
        out += rest == 2 ? alphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<std::string> MapCameoSource::names(const MapLayer* layer) {
    if (layer == nullptr) {
        return {};
    }
    const std::optional<std::string> ini = layer->iniText();
    return ini ? ModelCameoReader().imageNames(*ini) : std::vector<std::string>{};
}

std::optional<agent::MapCameo> MapCameoSource::cameo(const MapLayer* layer,
                                                     const qor_model::ModelFiles& files,
                                                     std::string_view image, std::string& error) {
    const std::optional<std::string> ini = layer != nullptr ? layer->iniText() : std::nullopt;
    if (!ini) {
        error = "the open map has no map.ini (or no map is open)";
        return std::nullopt;
    }
    const std::optional<qor_model::CameoRequest> request = ModelCameoReader().read(*ini, image, error);
    if (!request) {
        return std::nullopt;
    }
    const qor_model::CameoPicture picture = qor_model::CameoRenderer(files).render(*request);
    agent::MapCameo cameo;
    cameo.image = std::string(image);
    cameo.width = picture.image.width;
    cameo.height = picture.image.height;
    cameo.model_pixels = picture.modelPixels;
    for (const qor_model::CameoModel& model : request->models) {
        cameo.models.push_back(model.name);
    }
    cameo.warnings = picture.warnings;
    cameo.png_base64 = base64(qor_model::ImageEncoder().png(picture.image));
    return cameo;
}

}  // namespace qor_editor
