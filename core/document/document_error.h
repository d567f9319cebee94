#pragma once

#include <stdexcept>

namespace qor_editor {

// An edit the document cannot carry out (no free id left, a name or text the
// map format cannot store); the document is left as it was.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qor_editor
