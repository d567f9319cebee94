#pragma once

#include <stdexcept>

namespace qor_editor {

// A terrain whose vectors do not match its width and height, or a record
// the parsers never build; thrown before anything further is written.
class TerrainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qor_editor
