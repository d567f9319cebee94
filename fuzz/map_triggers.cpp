// The open map's trigger set on any bytes: taken text is stored canonical,
// its map-file rows read back into the same set, and the set publishes into
// the store's trigger rows without failing.
#include "core/triggers/map_triggers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/node_comparator.h"
#include "core/qsl/parser.h"
#include "core/triggers/trigger_publisher.h"
#include "core/triggers/value_presets.h"

namespace {

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "map_triggers: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Alternative 1 of an entry is a comment. Sets with comments at this level are excused from the
// map-file round trip below.
bool hasTopLevelComments(const qsl::TriggerMap& set) {
    auto any = [](const auto& group) {
        for (const auto& entry : group) {
            if (entry.index() == 1) {
                return true;
            }
        }
        return false;
    };
    return any(set.categories) || any(set.variables) || any(set.initialValues) || any(set.triggers);
}

// One store file for the whole run, in a folder of its own that goes at exit.
std::filesystem::path& storeFolder() {
    // Built on the first call from store(), before the exit handler is registered, so it still
    // exists when the handler runs.
    static std::filesystem::path folder;
    return folder;
}

void removeStoreFolder() {
    // The error code form is used so that a failed removal at exit does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(storeFolder(), ignored);
}

qor_editor::Storage& store() {
    static qor_editor::Storage storage = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qor_fuzz_map_triggers_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable, and
        // afterwards it holds the real folder name.
        if (mkdtemp(pattern.data()) == nullptr) {
            finding("no folder for the store", pattern);
        }
        storeFolder() = pattern;
        // Exit work runs in reverse order of registration. The storage finishes its construction
        // after this line, so it is destroyed first and the folder is removed after that.
        std::atexit(removeStoreFolder);
        qor_editor::Storage made = qor_editor::makeStorage((storeFolder() / "store.sqlite").string());
        qor_editor::openStore(made);
        return made;
    }();
    return storage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    qor_editor::MapTriggers triggers(table);
    // An empty reason means the text was taken.
    const std::string reason = triggers.load(input);
    if (!reason.empty()) {
        // A refused text must leave the set empty, with one exception: a refusal with this prefix
        // may leave a set behind.
        if (!triggers.empty() && !reason.starts_with("cannot be written as text: ")) {
            finding("a text that does not parse left a set behind", input);
        }
        return 0;
    }
    // Alternative 0 is the parsed set, so the index is tested before std::get reads it.
    auto reread = qsl::Parser(table).parseTriggerMap(triggers.text());
    if (reread.index() != 0 ||
        !qsl::NodeComparator().compare(std::get<0>(reread).node, triggers.triggerMap())) {
        finding("the stored text does not read back as the stored set", input);
    }
    if (qsl::Printer(table).print(triggers.triggerMap()) != triggers.text()) {
        finding("the stored text is not the set's canonical text", input);
    }

    qor_map::MapContent content;
    triggers.writeContent(content);
    qor_editor::MapTriggers read(table);
    // Reading back runs for every accepted set, even one with comments, so it must at least not
    // crash; only the comparison is skipped for those.
    const std::string readReason = read.readContent(content);
    if (!hasTopLevelComments(triggers.triggerMap())) {
        if (!readReason.empty()) {
            finding("the set's own map-file rows are refused", input);
        }
        if (read.text() != triggers.text()) {
            finding("the set's map-file rows read back as another set", input);
        }
    }

    // One invented entry for each list, so publish also writes errors, keys and run errors when
    // the input itself yields none.
    std::vector<qsl::Error> errors{qsl::Error{qsl::ErrorKind::syntax, {3, 1, 1}, "x", 0}};
    std::vector<qor_editor::PredefinedVariableKey> keys{qor_editor::depositAmountKey("Oil", 1)};
    std::vector<qor_editor::PlayTriggerError> runErrors{
        qor_editor::PlayTriggerError{1, "", "variables/0", 0, 0, 0, qsl::RuntimeErrorKind::overflow, "m"}};
    qor_editor::TriggerPresetSources sources;
    sources.keys = keys;
    sources.triggers = &triggers.triggerMap();
    const auto presets = qor_editor::makeTriggerPresets(sources);
    try {
        // The store is shared by the whole run, so publishing must also work over what earlier
        // inputs wrote.
        qor_editor::TriggerPublisher(store(), table).publish(triggers, errors, keys, presets, runErrors);
    } catch (const qor_editor::StoreError& error) {
        finding(error.what(), input);
    }
    return 0;
}
