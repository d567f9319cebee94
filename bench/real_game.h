#pragma once

// A game folder made from the shared real data for the open benchmarks: the
// 1.04 INI tree, the real W3D models and, for every texture Terrain.ini
// names, a generated 256 x 256 picture (the real art is not there). Empty
// when the real data is absent, so the benchmarks skip.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"

namespace qor_bench {

class RealGame {
public:
    RealGame() {
        namespace fs = std::filesystem;
        const fs::path real = qor_test::realDataDir();
        if (real.empty() || !fs::is_directory(real / "ini" / "zh104" / "INI")) {
            return;
        }
        root_ = dir_ / "Game";
        fs::create_directories(root_ / "Data");
        fs::copy(real / "ini" / "zh104" / "INI", root_ / "Data" / "INI", fs::copy_options::recursive);
        fs::create_directories(root_ / "Art" / "W3D");
        for (const auto& entry : fs::directory_iterator(real / "w3d")) {
            fs::copy_file(entry.path(), root_ / "Art" / "W3D" / entry.path().filename());
        }
        std::set<std::string> textures;
        std::istringstream ini(qor_test::readFile(root_ / "Data" / "INI" / "Terrain.ini"));
        for (std::string line; std::getline(ini, line);) {
            const std::size_t key = line.find("Texture");
            const std::size_t equals = line.find('=');
            if (key == std::string::npos || equals == std::string::npos || key > equals) {
                continue;
            }
            std::string name = line.substr(equals + 1);
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t\r") + 1);
            if (!name.empty()) {
                textures.insert(name);
            }
        }
        uint32_t seed = 1;
        for (const std::string& name : textures) {
            qor_model::Image picture = qor_test::makeImage(256, 256, {});
            for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
                seed = seed * 1103515245u + 12345u;
                picture.pixels[at] = (at % 4 == 3) ? 255 : static_cast<uint8_t>(seed >> 24);
            }
            dir_.write("Game/Art/Terrain/" + name, qor_test::tgaFile(picture));
        }
    }

    bool present() const { return !root_.empty(); }
    const std::filesystem::path& root() const { return root_; }
    // A real map's file, or an empty path when it is not there.
    static std::filesystem::path map(const std::string& name) {
        const std::filesystem::path real = qor_test::realDataDir();
        const std::filesystem::path path = real / "maps" / name / (name + ".map");
        return real.empty() || !std::filesystem::is_regular_file(path) ? std::filesystem::path() : path;
    }

private:
    qor_test::TempDir dir_;
    std::filesystem::path root_;
};

}  // namespace qor_bench
