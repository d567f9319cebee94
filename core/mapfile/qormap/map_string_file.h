#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/qormap/map_content.h"

namespace qor_map {

// A cursor over map.str bytes, reading lines and bytes the way the game does.
class MapStringReader {
public:
    explicit MapStringReader(std::string_view text) : data_(text.data()), size_(text.size()) {}

    // At most maxLength bytes up to the next line feed (consumed, not
    // returned); a longer line leaves its rest for the next call. The line
    // is cut at its first zero byte.
    std::optional<std::string> readLine(std::size_t maxLength);
    std::optional<std::uint8_t> readCharacter();

private:
    const char* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

enum class MapStringEncoding { latin1, utf8 };

// A label map.str cannot hold (it would read back as something else).
class MapStringError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The map's own string text: labelled texts, each closed by END.
class MapStringFile {
public:
    // Never fails: what does not parse is skipped.
    std::vector<MapStringRow> parse(std::string_view text) const;
    // Text from which parse gives back the same labels and texts, up to the
    // space clean-up and characters the chosen encoding cannot hold. Throws
    // MapStringError for a label that no map.str line can carry.
    std::string render(const std::vector<MapStringRow>& rows) const;
    // Why `render` would refuse the rows, or nothing.
    std::optional<std::string> renderProblem(const std::vector<MapStringRow>& rows) const;
};

}  // namespace qor_map
