// Hostile .qormap bytes through the whole reader, and the same bytes as
// map.str text. Refusals are values; nothing may crash or leak.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/mapfile/qormap/map_string_file.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Small limits so that size refusals are reached too.
    const qor_map::ReadLimits limits{1u << 20, 1 << 16};
    auto result = qor_map::QorMapReader().read(std::string(bytes), limits);
    if (auto* content = std::get_if<qor_map::MapContent>(&result)) {
        // Whatever reads must meet the rules and so write again.
        auto written = qor_map::QorMapWriter().write(*content);
        if (!std::holds_alternative<std::string>(written)) {
            __builtin_trap();
        }
    }

    const qor_map::MapStringFile strings;
    auto rows = strings.parse(bytes);
    try {
        (void)strings.parse(strings.render(rows));
    } catch (const qor_map::MapStringError&) {
        // A label that grew past the line limit when re-encoded.
    }
    return 0;
}
