#pragma once

#include <string_view>
#include <variant>

#include "core/qsl/error.h"
#include "core/triggers/line_path.h"
#include "core/triggers/trigger_line.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// Reads one typed line by standing it in the right block of a small trigger
// and parsing that, so a line means exactly what it would mean in a trigger.
// Errors come back in the coordinates of the typed line (line 1). Nothing is
// thrown for bad text.
class LineParser {
public:
    explicit LineParser(const qsl::FunctionTable& functions) : functions_(functions) {}

    std::variant<TriggerLine, qsl::Error> parse(TriggerSection section, std::string_view text) const;

private:
    const qsl::FunctionTable& functions_;
};

}  // namespace qor_editor
