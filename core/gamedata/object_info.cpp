/*
 * Splits INI text into object definitions and fills their unset fields from the bases they name.
 * parseObjects classifies each line, handles depth 0 itself and hands deeper lines to an
 * ObjectFieldReader bound to the object being built. resolveInheritance is a separate pass over
 * the collected objects, so a base may stand after the object that names it.
 */
#include "core/gamedata/object_info.h"

#include <map>
#include <memory>

#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/object_field_reader.h"

namespace qor_editor {

namespace {

// Case matters here, unlike for the keywords inside an object.
bool isObjectKeyword(std::string_view keyword) {
    return keyword == "Object" || keyword == "ObjectReskin" || keyword == "ChildObject";
}

void fillIfEmpty(std::string& field, const std::string& from) {
    if (field.empty()) {
        field = from;
    }
}

template <class T>
void fillIfAbsent(std::optional<T>& field, const std::optional<T>& from) {
    if (!field) {
        field = from;
    }
}

}  // namespace

ObjectParseResult parseObjects(std::string_view text, std::string_view path) {
    ObjectParseResult result;
    std::optional<ObjectInfo> open;
    std::unique_ptr<ObjectFieldReader> reader;
    auto report = [&](std::int32_t line, std::string_view message) {
        std::string error(path);
        error += ':';
        error += std::to_string(line);
        error += ": ";
        error += message;
        result.errors.push_back(std::move(error));
    };
    ini::Scanner scanner;
    std::int32_t number = 0;
    ini::forEachTextLine(text, [&](std::string_view lineText, ini::LineEnd end) {
        ini::LineView view = scanner.classify(lineText, ++number, end);
        if (view.depth == 0 && view.kind == ini::kOpenerLine) {
            // A new block at depth 0 means the previous object never ended; it is reported and
            // dropped. The reader goes first because it points into open.
            if (open) {
                report(view.line, "object " + open->name + " has no End");
                reader.reset();
                open.reset();
            }
            if (isObjectKeyword(view.key)) {
                open.emplace();
                open->kind.assign(view.key);
                // "ChildObject Tank2 Tank" gives the name "Tank2" and the base "Tank"; without a
                // third word the base stays empty.
                open->name.assign(ini::firstWord(view.value));
                open->base.assign(ini::firstWord(ini::afterFirstWord(view.value)));
                open->source = Source{std::string(path), view.line};
                reader = std::make_unique<ObjectFieldReader>(*open);
            } else {
                report(view.line,
                       "unexpected line outside an object: " + std::string(view.key));
            }
            return;
        }
        if (view.depth == 0 && view.kind == ini::kEndLine) {
            // An End with no object open and no recovery closes a block whose opener was already
            // reported, so it passes silently.
            if (view.recovered) {
                report(view.line, "End outside an object");
            } else if (open) {
                reader.reset();
                result.objects.push_back(std::move(*open));
                open.reset();
            }
            return;
        }
        // Without a reader the line lies in no known object and is skipped.
        if (reader) {
            reader->line(view);
        }
    });
    if (open) {
        // Reported one past the last line: a text of 40 lines gives 41.
        report(number + 1, "file ends inside object " + open->name);
    }
    return result;
}

// An empty string counts as unset, but an optional holding 0 counts as set: a depositAmount of 0
// survives a base that has 500.
void inheritFields(ObjectInfo& info, const ObjectInfo& base) {
    fillIfEmpty(info.side, base.side);
    fillIfEmpty(info.kindOf, base.kindOf);
    fillIfEmpty(info.buildable, base.buildable);
    fillIfEmpty(info.editorSorting, base.editorSorting);
    fillIfEmpty(info.displayName, base.displayName);
    fillIfEmpty(info.model, base.model);
    fillIfEmpty(info.muzzleFlashes, base.muzzleFlashes);
    fillIfEmpty(info.hiddenSubObjects, base.hiddenSubObjects);
    // Offset and pieces belong to a particular model, so they come along only when both models are
    // equal. This must follow the fill of model above, which makes them equal for an object that
    // names none.
    if (info.pieces.empty() && info.model == base.model) {
        info.offset = base.offset;
        info.pieces = base.pieces;
    }
    fillIfEmpty(info.commandSet, base.commandSet);
    fillIfEmpty(info.buttonImage, base.buttonImage);
    fillIfAbsent(info.buildCost, base.buildCost);
    fillIfAbsent(info.buildTime, base.buildTime);
    fillIfAbsent(info.scale, base.scale);
    fillIfAbsent(info.colorTint, base.colorTint);
    fillIfAbsent(info.maxHealth, base.maxHealth);
    fillIfAbsent(info.armor, base.armor);
    fillIfAbsent(info.weapons, base.weapons);
    fillIfAbsent(info.depositAmount, base.depositAmount);
}

void resolveInheritance(std::vector<ObjectInfo>& objects) {
    // The keys are views of the names inside objects, so the vector must not grow and no name may
    // change during the pass. emplace keeps the first entry, so of two objects with one name the
    // first serves as the base.
    std::map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        byName.emplace(objects[i].name, i);
    }
    for (ObjectInfo& object : objects) {
        std::string baseName = object.base;
        // If C names B and B names A, a C without a side takes B's, and A's only when B has none.
        // An unknown base ends the walk and keeps what was gathered so far.
        for (int step = 0; step < 16 && !baseName.empty(); ++step) {
            auto found = byName.find(baseName);
            if (found == byName.end()) {
                break;
            }
            const ObjectInfo& base = objects[found->second];
            // A self-reference (or a cycle back to this object) has nothing
            // more to give; the step limit still ends the walk.
            if (&base != &object) {
                inheritFields(object, base);
            }
            baseName = base.base;
        }
    }
}

}  // namespace qor_editor
