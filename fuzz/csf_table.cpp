// The string table reader over arbitrary bytes: it keeps what fits and
// never reads or reserves beyond the data.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/gamedata/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qor_editor::StringTable table;
    bool ok = table.read(bytes);
    if (size < 24 && (ok || !table.empty())) {
        std::abort();
    }
    for (std::string_view label : {"GUI:GameOptions", "a", "OBJECT:Tank", ""}) {
        if (const std::string* text = table.find(label)) {
            // Three UTF-8 bytes per stored unit at most.
            if (text->size() > size * 2) {
                std::abort();
            }
        }
    }
    return 0;
}
