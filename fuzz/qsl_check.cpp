// Trigger checker on any bytes: whatever parses is checked in both games
// against a small map; every error must be a checker kind and name a trigger
// entry of the set when it names one, and checking must leave the set as it
// was. The rows reader gets the same bytes as a trigger row and as values.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/checker.h"
#include "core/qsl/map_names.h"
#include "core/qsl/parser.h"
#include "core/qsl/trigger_rows_reader.h"

namespace {

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "qsl_check: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

class SmallMap : public qsl::MapNames {
public:
    bool hasArea(std::string_view name) const override { return known(name, "North"); }
    bool hasObjectType(std::string_view name) const override { return known(name, "SupplyDock"); }
    bool hasLabel(std::string_view name) const override { return known(name, "MAP:Hello"); }

private:
    static bool known(std::string_view name, std::string_view only) {
        if (name.empty()) {
            std::abort();  // the checker promises never to ask this
        }
        return name == only;
    }
};

void checkSet(const qsl::TriggerMap& set, std::string_view input) {
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    const qsl::Printer printer(table);
    const std::string before = printer.print(set);
    const SmallMap names;
    for (uint8_t game : {uint8_t{0}, uint8_t{1}}) {
        qsl::CheckOptions options;
        options.game = game;
        options.names = &names;
        options.functions = &table;
        for (const qsl::Error& error : qsl::Checker().check(set, options)) {
            const auto kind = static_cast<int>(error.kind);
            if (kind < 13 || kind > 30 || error.message.empty()) {
                finding("error of no checker kind, or without a message", input);
            }
            if (error.trigger &&
                (*error.trigger >= set.triggers.size() || set.triggers[*error.trigger].index() != 0)) {
                finding("error names no trigger entry", input);
            }
        }
    }
    if (printer.print(set) != before) {
        finding("checking changed the set", input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    const qsl::Parser parser(table);

    auto set = parser.parseTriggerMap(input);
    if (set.index() == 0) {
        checkSet(std::get<0>(set).node, input);
    }

    // The same bytes as the pieces of stored rows.
    std::vector<qsl::TriggerVariableRow> variables{{0, "v", "integer", std::string(input)}};
    std::vector<qsl::PredefinedInitialRow> initials{{1, std::string(input), "1"}};
    std::vector<qsl::TriggerRow> triggers{{2, "t", "", true, true, std::string(input)}};
    const qsl::TriggerRowsReader reader(table);
    for (int piece = 0; piece < 3; ++piece) {
        qsl::TriggerRows rows;
        if (piece == 0) {
            rows.variables = variables;
        } else if (piece == 1) {
            rows.predefinedInitials = initials;
        } else {
            rows.triggers = triggers;
        }
        auto read = reader.read(rows);
        if (read.index() == 0) {
            checkSet(std::get<0>(read), input);
        } else if (std::get<1>(read).empty()) {
            finding("rows refused without a message", input);
        }
    }
    return 0;
}
