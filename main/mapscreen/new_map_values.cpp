/*
 * Pure functions turn the New Map sheet's texts and the core's defaults into menu entries, sent
 * texts, a target path and a yes or no for creating. The Sizes menu runs through menuSizes, which
 * reads the border text with trimmedBlanks and wholeNumber and hands the result to sizes. No state
 * is kept between calls, so each answer depends on the arguments alone.
 */
#include "main/mapscreen/new_map_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <system_error>

#include "main/mapscreen/map_name_check.h"

namespace qor_app::new_map {

std::string_view trimmedBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int> wholeNumber(std::string_view text) {
    // from_chars reads a minus sign but not a plus, so the plus is taken off by hand. Without the
    // check after it, "+-5" would pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value, 10);
    // Stopping before the end means trailing text, so "12a" is refused, as is a number too large
    // for int.
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::vector<int> sizes(const NewMapDefaults& defaults, int border) {
    // In 64 bits: a border near INT_MAX must not wrap the limit round.
    long long b = std::max(border, 0);
    // The border lies on both sides: a largest side of 500 with a border of 30 leaves 440.
    long long limit = static_cast<long long>(defaults.largestSide) - 2 * b;
    long long top = std::max(limit, 0LL);
    std::vector<int> result;
    for (int preset : defaults.sizePresets) {
        // Strictly below, so a preset equal to the largest side is not listed twice; with no room
        // left top is 0 and no positive preset passes.
        if (preset < top) {
            result.push_back(preset);
        }
    }
    if (limit > 0) {
        result.push_back(static_cast<int>(top));
    }
    return result;
}

std::vector<int> menuSizes(const NewMapDefaults& defaults, std::string_view borderText) {
    std::optional<int> border = wholeNumber(trimmedBlanks(borderText));
    return sizes(defaults, border.value_or(defaults.border));
}

std::string sizeLabel(int size, bool largest) {
    std::string side = std::to_string(size);
    std::string label = side + " \u00d7 " + side;
    if (largest) {
        label += " (the largest)";
    }
    return label;
}

std::string baseHeightText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

std::string sentBaseHeight(std::string_view typed) {
    std::string text(trimmedBlanks(typed));
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string textureTitle(const TerrainTextureItem& item) {
    std::string title = item.name + "  (" + item.terrainClass;
    if (item.restrictConstruction) {
        title += ", no building";
    }
    return title + ")";
}

std::filesystem::path target(const std::filesystem::path& mapsFolder, const std::string& name) {
    return mapsFolder / name / (name + ".qormap");
}

bool nameCanBeSent(const std::string& name) {
    return mapNameProblem(name).empty();
}

bool canCreate(const std::string& name, const std::string& texture) {
    return nameCanBeSent(name) && !texture.empty();
}

}  // namespace qor_app::new_map
