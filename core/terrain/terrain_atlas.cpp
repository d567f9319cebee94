/*
 * Packs the pictures of a map's texture classes into one atlas image and records which class and
 * mean colour each source tile has. The TerrainAtlasSteps constructor reads the terrain types,
 * fixes every slot and draws the placeholder; addNextClass then draws one class per call, and
 * take() moves the result out once done. TerrainAtlasBuilder::build runs those steps in one go.
 * Problems with a class are added to the atlas's error list and the work goes on. Slots are
 * settled before any class is drawn, so pixels can be written straight to their final place.
 */
#include "core/terrain/terrain_atlas.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <numeric>

#include "core/gamedata/game_tables.h"
#include "core/terrain/game_texture.h"

namespace qor_editor {
namespace {

constexpr const char* kTerrainIni = "data/ini/terrain.ini";
constexpr uint32_t kMaxIniBytes = 16u * 1024u * 1024u;
constexpr int32_t kMaxAtlasHeight = TerrainAtlasBuilder::maxHeight;
constexpr int32_t kPlaceholderSize = 64;
constexpr int32_t kBorder = TerrainAtlasBuilder::border;

// The longest 64-bit value takes 20 characters with its sign, so 24 are enough.
std::string decimal(int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// Changes A to Z only, whatever the locale, and leaves other bytes alone. drawClass looks class
// names up with it, as the type table is keyed in lower case.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

// Every copy of Terrain.ini the index holds, the one the game loads first; a
// type name keeps the first definition met.
std::map<std::string, std::string> TerrainAtlasBuilder::terrainTypes(const GameFiles& files,
                                                                     std::vector<std::string>& errors) {
    std::map<std::string, std::string> types;
    bool any = false;
    // emplace leaves an existing key alone, so the order of the merge calls decides which
    // definition wins.
    auto merge = [&](const std::string& text) {
        any = true;
        for (auto& [name, texture] : parseTerrainTypes(text)) {
            types.emplace(name, std::move(texture));
        }
    };
    auto fits = [&](const std::string& text) {
        // The reads ask for one byte more than the limit, so a text longer than the limit shows
        // that the copy is too large; a cut-off copy is never parsed.
        if (text.size() > kMaxIniBytes) {
            errors.push_back("Data/INI/Terrain.ini: a copy larger than " + decimal(kMaxIniBytes) +
                             " bytes was left out");
            return false;
        }
        return true;
    };
    std::string text;
    if (files.readPrefix(kTerrainIni, kMaxIniBytes + 1, text) && fits(text)) {
        merge(text);
    }
    // The shadowed copies come after the main one, so they can add types but not replace any.
    const auto [first, last] = files.shadowed.equal_range(std::string_view(kTerrainIni));
    for (auto it = first; it != last; ++it) {
        text.clear();
        if (files.readSource(it->second, kMaxIniBytes + 1, text) && fits(text)) {
            merge(text);
        }
    }
    if (!any) {
        errors.push_back("Data/INI/Terrain.ini not found");
    }
    return types;
}

namespace {

// Nearest-pixel scaling to a square, without blending. The source must have at least one pixel, or
// sw - 1 and sh - 1 would wrap; drawClass checks that before calling.
qor_model::Image scaled(const qor_model::Image& source, int32_t size) {
    const auto s = static_cast<uint32_t>(size);
    if (source.width == s && source.height == s) {
        return source;
    }
    qor_model::Image out;
    out.width = s;
    out.height = s;
    out.pixels.resize(static_cast<std::size_t>(s) * s * 4);
    const uint64_t sw = source.width;
    const uint64_t sh = source.height;
    for (uint32_t row = 0; row < s; ++row) {
        // The product is 64 bits wide and is divided last to keep precision: from 128 rows to 64,
        // row 10 reads source row 20.
        const uint64_t from = std::min<uint64_t>(row * sh / s, sh - 1);
        for (uint32_t col = 0; col < s; ++col) {
            const uint64_t column = std::min<uint64_t>(col * sw / s, sw - 1);
            const uint8_t* p = &source.pixels[(from * sw + column) * 4];
            std::copy(p, p + 4, &out.pixels[(static_cast<std::size_t>(row) * s + col) * 4]);
        }
    }
    return out;
}

// Copies the image with a border of wrapped pixels, so a sampler that
// reaches past an edge reads the opposite edge, never a neighbour.
void copyWrapped(const qor_model::Image& image, const TerrainAtlasSlot& slot, qor_model::Image& atlas) {
    // The image must be at least size by size, and the slot must lie at least the border's width
    // inside the atlas, since rows and columns start at -kBorder.
    const int32_t size = slot.size;
    for (int32_t k = -kBorder; k < size + kBorder; ++k) {
        // Adding size first keeps the remainder from going negative: for size 64, k = -4 reads row
        // 60 and k = 64 reads row 0. This needs size to be no smaller than the border.
        const int32_t sy = (k + size) % size;
        uint8_t* row = &atlas.pixels[(static_cast<std::size_t>(slot.y + k) * atlas.width) * 4];
        for (int32_t l = -kBorder; l < size + kBorder; ++l) {
            const int32_t sx = (l + size) % size;
            const uint8_t* p = &image.pixels[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
            std::copy(p, p + 4, row + static_cast<std::size_t>(slot.x + l) * 4);
        }
    }
}

// Averages the pixels from x0 up to but not including x1, and likewise in y, and ignores alpha. An
// empty range gives black and returns before the division by the pixel count.
std::array<float, 3> meanColor(const qor_model::Image& image, int32_t x0, int32_t x1, int32_t y0,
                               int32_t y1) {
    uint64_t sum[3] = {0, 0, 0};
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
        }
    }
    std::array<float, 3> color{};
    if (x1 <= x0 || y1 <= y0) {
        return color;
    }
    const auto count = static_cast<double>(static_cast<int64_t>(x1 - x0) * (y1 - y0));
    for (int i = 0; i < 3; ++i) {
        color[i] = static_cast<float>(static_cast<double>(sum[i]) / count / 255.0);
    }
    return color;
}

}  // namespace

// Gives 64 pixels per unit of class width: width 4 makes 256. Widths below 1 count as 1 and those
// above 16 as 16, which bounds an image at 1024 whatever the map claims.
int32_t TerrainAtlasBuilder::imageSize(int32_t classWidth) {
    if (classWidth < 1) {
        return 64;
    }
    return classWidth > 16 ? 1024 : 64 * classWidth;
}

qor_model::Image TerrainAtlasBuilder::placeholder(int32_t size) {
    qor_model::Image image;
    // A size of 0 or less gives an image without pixels, and keeps a negative number out of the
    // unsigned conversions below.
    if (size <= 0) {
        return image;
    }
    image.width = static_cast<uint32_t>(size);
    image.height = static_cast<uint32_t>(size);
    image.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        std::copy(placeholderColor.begin(), placeholderColor.end(),
                  image.pixels.begin() + static_cast<long>(i));
    }
    return image;
}

// Clips the cell to the atlas, so a slot partly or wholly outside clears only what overlaps. A
// slot at 4,4 of size 64 clears pixels 0 to 71 each way. The sums are 64-bit so that extreme slot
// values cannot overflow.
void TerrainAtlasBuilder::clearSlot(const TerrainAtlasSlot& slot, qor_model::Image& atlas) {
    const int64_t width = atlas.width;
    const int64_t height = atlas.height;
    const int64_t x0 = std::max<int64_t>(0, int64_t{slot.x} - kBorder);
    const int64_t x1 = std::min<int64_t>(width, int64_t{slot.x} + slot.size + kBorder);
    for (int64_t y = std::max<int64_t>(0, int64_t{slot.y} - kBorder);
         y < std::min<int64_t>(height, int64_t{slot.y} + slot.size + kBorder) && x0 < x1; ++y) {
        uint8_t* row = &atlas.pixels[static_cast<std::size_t>(y * width + x0) * 4];
        std::fill(row, row + static_cast<std::size_t>(x1 - x0) * 4, uint8_t{0});
    }
}

TerrainAtlas TerrainAtlasBuilder::build(const MapTerrain& terrain, const GameFiles& files) const {
    TerrainAtlasSteps steps(terrain, files);
    // Ends because each addNextClass call moves on by one class, even when that class fails.
    while (!steps.done()) {
        steps.addNextClass();
    }
    return steps.take();
}

TerrainAtlasSteps::TerrainAtlasSteps(const MapTerrain& terrain, const GameFiles& files)
    : terrain_(terrain), files_(files) {
    types_ = TerrainAtlasBuilder::terrainTypes(files, atlas_.errors);

    // The images in packing order: widest first, table order among equals;
    // the placeholder is the last image number.
    const std::size_t classCount = terrain.textureClasses.size();
    sizes_.resize(classCount + 1);
    for (std::size_t i = 0; i < classCount; ++i) {
        sizes_[i] = TerrainAtlasBuilder::imageSize(terrain.textureClasses[i].width);
    }
    sizes_[classCount] = kPlaceholderSize;
    std::vector<std::size_t> order(classCount + 1);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // With square images in falling size, the first on a shelf is its tallest, so little height is
    // lost. The stable sort makes the layout repeatable for equal sizes. The placeholder has the
    // smallest possible size and the last number, so it is packed last.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes_[a] > sizes_[b]; });

    // imageSize stops at 1024, so the widest cell is 1032 and the width stays 2048; the loop keeps
    // the packing valid should that cap grow.
    int32_t width = 2048;
    for (int32_t size : sizes_) {
        width = std::max(width, size + 2 * kBorder);
    }

    // Shelves: each image in a cell of its size plus the border on both sides.
    slots_.resize(classCount + 1);
    placed_.assign(classCount + 1, false);
    int32_t used = 0;
    int32_t top = 0;
    int32_t shelf = 0;
    for (std::size_t n : order) {
        const int32_t cellSize = sizes_[n] + 2 * kBorder;
        // Works on copies of the shelf position, so a class that finds no room leaves the shelf as
        // it was and a smaller one can still be tried. Cells of 1032 go one to a shelf, as two
        // need 2064 of the 2048 pixels; seven reach 7224, and an eighth would pass the height
        // limit of 8192.
        int32_t e = used;
        int32_t d = top;
        int32_t f = shelf;
        if (e + cellSize > width) {
            d += f;
            e = 0;
            f = 0;
        }
        // The placeholder is exempt from the limit because classes without room point at its slot;
        // the atlas may therefore end up one small cell taller than the limit.
        if (n != classCount && d + cellSize > kMaxAtlasHeight) {
            continue;  // no room: the class draws as the placeholder
        }
        slots_[n] = TerrainAtlasSlot{e + kBorder, d + kBorder, sizes_[n]};
        placed_[n] = true;
        used = e + cellSize;
        top = d;
        shelf = std::max(f, cellSize);
    }
    const int32_t height = std::max(4, (top + shelf + 3) / 4 * 4);

    atlas_.layout.width = width;
    atlas_.layout.height = height;
    atlas_.image.width = static_cast<uint32_t>(width);
    atlas_.image.height = static_cast<uint32_t>(height);
    atlas_.image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    atlas_.layout.slots.resize(classCount + 1);
    atlas_.layout.slots[classCount] = slots_[classCount];
    // Drawn here, before any class, because addNextClass may hand out this slot without drawing
    // anything.
    copyWrapped(TerrainAtlasBuilder::placeholder(kPlaceholderSize), slots_[classCount], atlas_.image);
}

// Class by class in table order, so errors come in that order and a later
// class takes over the tiles it shares with an earlier one.
void TerrainAtlasSteps::addNextClass() {
    if (done()) {
        return;
    }
    const std::size_t i = next_++;
    const std::size_t classCount = terrain_.textureClasses.size();
    if (!placed_[i]) {
        const MapTextureClass& textureClass = terrain_.textureClasses[i];
        // Shares the placeholder's slot, so the layout still has an entry for this class number.
        // drawClass is not called, so this class writes no tile entries.
        atlas_.layout.slots[i] = slots_[classCount];
        atlas_.errors.push_back("terrain " + textureClass.name + ": no room left in the terrain atlas");
        return;
    }
    atlas_.layout.slots[i] = slots_[i];
    TerrainAtlasBuilder::drawClass(terrain_, files_, types_, i, slots_[i], atlas_);
}

// The picture is read once and scaled once; it is dropped again before the
// next class is read.
void TerrainAtlasBuilder::drawClass(const MapTerrain& terrain, const GameFiles& files,
                                    const std::map<std::string, std::string>& types, std::size_t index,
                                    const TerrainAtlasSlot& slot, TerrainAtlas& atlas) {
    const MapTextureClass& textureClass = terrain.textureClasses[index];
    const int32_t s = slot.size;
    qor_model::Image read;
    bool haveImage = false;
    const auto type = types.find(lowerAscii(textureClass.name));
    if (type == types.end()) {
        atlas.errors.push_back("terrain " + textureClass.name + " is not in Terrain.ini");
    } else {
        std::string reason;
        if (!readGameTexture(files, "art/terrain/", type->second, read, reason)) {
            atlas.errors.push_back("terrain " + textureClass.name + ": " + reason);
        } else if (read.width == 0 || read.height == 0) {
            atlas.errors.push_back("terrain " + textureClass.name + ": " + type->second + " has no pixels");
        } else {
            haveImage = true;
        }
    }
    // From here the image is exactly s by s whichever way it came, which copyWrapped and the
    // averaging below rely on.
    const qor_model::Image image = haveImage ? scaled(read, s) : TerrainAtlasBuilder::placeholder(s);
    read = {};
    copyWrapped(image, slot, atlas.image);

    // The picture is already in the atlas at this point; a class with no usable tile range only
    // skips the tile tables.
    if (textureClass.numTiles <= 0 || textureClass.firstTile < 0 ||
        textureClass.firstTile >= TerrainAtlasBuilder::maxSourceTiles) {
        return;
    }
    // The same limits as in imageSize, so a slot sized by it holds exactly g squares of 64 pixels
    // each way.
    const int32_t g = std::clamp(textureClass.width, 1, 16);
    // Each of the g x g tile squares is averaged once; tiles past g x g repeat them.
    std::vector<std::array<float, 3>> squares(static_cast<std::size_t>(g) * static_cast<std::size_t>(g));
    std::vector<bool> averaged(squares.size(), false);
    // Added in 64 bits, since the first tile plus a huge tile count could pass 32 bits, and then
    // cut to the table limit.
    const int64_t end = std::min<int64_t>(int64_t{textureClass.firstTile} + textureClass.numTiles,
                                          TerrainAtlasBuilder::maxSourceTiles);
    // The tables only grow, and always together, so entries of earlier classes survive and one
    // index is valid in both. New tiles that no class claims keep -1 and black.
    if (atlas.layout.tileClasses.size() < static_cast<std::size_t>(end)) {
        atlas.layout.tileClasses.resize(static_cast<std::size_t>(end), -1);
        atlas.tileColors.resize(static_cast<std::size_t>(end), std::array<float, 3>{0, 0, 0});
    }
    for (int64_t t = textureClass.firstTile; t < end; ++t) {
        // Tiles run along a row of g squares, then to the next row, and start over after g * g.
        // With g = 2, tile 5 gives column 1 and row 2 % 2 = 0, the same square as tile 1.
        const int64_t k = t - textureClass.firstTile;
        const int32_t c = static_cast<int32_t>(k % g);
        const int32_t r = static_cast<int32_t>((k / g) % g);
        const std::size_t square =
            static_cast<std::size_t>(r) * static_cast<std::size_t>(g) + static_cast<std::size_t>(c);
        if (!averaged[square]) {
            // Tile rows count from the bottom of the picture, while pixel rows count from the top.
            // With s = 128, row 0 averages pixel rows 64 to 127 and row 1 averages 0 to 63.
            squares[square] = meanColor(image, 64 * c, std::min(64 * c + 64, s), std::max(s - 64 * r - 64, 0),
                                        std::min(s, s - 64 * r));
            averaged[square] = true;
        }
        atlas.layout.tileClasses[static_cast<std::size_t>(t)] = static_cast<int32_t>(index);
        atlas.tileColors[static_cast<std::size_t>(t)] = squares[square];
    }
}

}  // namespace qor_editor
