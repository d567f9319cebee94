/*
 * Copies, overrides, removes and reverts objects by editing the blocks of map.ini, then clears
 * away blocks that nothing names any more. A runLayerEdit overload passes its command to the
 * MapLayer method and wraps the returned text, where an empty string means no refusal. Removing
 * and reverting erase blocks first, refresh the derived state next and collect garbage last,
 * because the collector decides from the refreshed sets and maps. The collector refreshes again
 * after each block it drops.
 */
#include "core/layer/layer_object_edits.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/gamedata/ini_text.h"
#include "core/layer/layer_blocks.h"

namespace qor_editor {

namespace {

using layer_blocks::buildsObject;

// 24 characters are enough for any 64-bit value, the longest being 20 with its sign. to_chars
// writes no terminating zero, so the length comes from result.ptr.
std::string decimal(std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The map.str label of an object's name: Tank gives MAP:Tank. Both remove and revert drop the text
// under this label.
std::string displayLabel(std::string_view name) {
    return "MAP:" + std::string(name);
}

// Searches afresh after each erase, since erasing shifts the line indexes and a name may have
// several blocks.
void eraseAll(ini::Document& doc, std::string_view type, std::string_view name) {
    while (std::optional<std::size_t> block = doc.findBlock(type, name)) {
        doc.eraseBlock(*block);
    }
}

// Every field and block line of map.ini without its comment, each between
// blanks: the text a name must appear in to count as used.
std::string referenceText(const ini::Document& doc) {
    std::string out;
    for (const ini::Document::Line& line : doc.lines) {
        if (line.kind == ini::kFieldLine || line.kind == ini::kOpenerLine) {
            out += ' ';
            out += ini::trim(ini::stripComment(line.text));
            out += ' ';
        }
    }
    return out;
}

// Whether anything but the block's own opening line names it.
bool isUsed(const ini::Document& doc, const std::string& reference, std::string_view name,
            std::size_t block) {
    // Counts whole words only. Looking for Gun, the text " Weapon = Gun " counts once, while
    // BigGun and Gun2 do not because a letter or digit touches the match; an equals sign right
    // before the name is accepted too.
    std::size_t count = 0;
    for (std::size_t at = reference.find(name); at != std::string::npos; at = reference.find(name, at + 1)) {
        bool before = at == 0 || reference[at - 1] == ' ' || reference[at - 1] == '=';
        std::size_t after = at + name.size();
        bool behind = after == reference.size() || reference[after] == ' ';
        if (before && behind) {
            ++count;
        }
    }
    // The block's own opener is part of the reference text, so it accounts for one hit. With
    // "CommandButton Foo" and one slot line "1 = Foo" the count is 2 against 1 needed, and Foo is
    // used.
    std::string_view own = ini::trim(ini::stripComment(doc.lines[block].text));
    std::size_t needed = own.find(name) != std::string_view::npos ? 1 : 0;
    return count > needed;
}

// Looks just one level below the opener, and only at fields and nested openers, so a block holding
// nothing but blank or comment lines counts as empty.
bool hasInnerLine(const ini::Document& doc, std::size_t block) {
    std::int32_t inner = doc.lines[block].depth + 1;
    std::size_t end = doc.blockEnd(block);
    for (std::size_t j = block + 1; j < end; ++j) {
        const ini::Document::Line& line = doc.lines[j];
        if (line.depth == inner && (line.kind == ini::kFieldLine || line.kind == ini::kOpenerLine)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string MapLayer::copy(std::string_view source, std::string_view name) {
    if (anyObject(source) == nullptr) {
        return "No object " + std::string(source);
    }
    if (std::string refusal = checkNewName(name); !refusal.empty()) {
        return refusal;
    }
    // Copying Tank as Tank2 writes "ObjectReskin Tank2 Tank" followed by End.
    std::vector<std::string> lines = {"ObjectReskin " + std::string(name) + " " + std::string(source), "End"};
    const LayerObject* listed = find(source);
    std::optional<std::size_t> sourceBlock = files.ini.findBlock("Object", source);
    if (listed != nullptr && listed->kind == LayerKind::map && sourceBlock) {
        // An object only map.ini defines exists from its block on; a copy
        // above it would make the game stop reading map.ini there.
        std::size_t end = files.ini.blockEnd(*sourceBlock);
        // Steps past the source's closing End; a block without one is followed at the point where
        // it stops. The blank line added next separates the two blocks.
        std::size_t at =
            end < files.ini.lines.size() && files.ini.lines[end].kind == ini::kEndLine ? end + 1 : end;
        lines.insert(lines.begin(), std::string());
        files.ini.insert(at, lines);
    } else {
        insertBlock(1, std::move(lines));
    }
    return done();
}

std::string MapLayer::override(std::string_view name) {
    // An object that already has a block needs no new one, so this succeeds without touching the
    // file or calling done.
    if (files.ini.findBlock("Object", name) || files.ini.findBlock("ObjectReskin", name)) {
        return "";
    }
    if (!isGameObject(name)) {
        return "No object " + std::string(name) + " in the game";
    }
    insertBlock(2, {"Object " + std::string(name), "End"});
    return done();
}

std::string MapLayer::remove(std::string_view name) {
    const LayerObject* object = find(name);
    if (object == nullptr || object->kind == LayerKind::override) {
        return std::string(name) + " is not an object of this map (Revert changes a game object back)";
    }
    ini::Document& doc = files.ini;
    // Object and ObjectReskin blocks may both exist, and more than once, so the loop runs until
    // neither is found.
    while (true) {
        std::optional<std::size_t> block = doc.findBlock("Object", name);
        if (!block) {
            block = doc.findBlock("ObjectReskin", name);
        }
        if (!block) {
            break;
        }
        doc.eraseBlock(*block);
    }
    files.strings.remove(displayLabel(name));
    // Must precede the collection: until the refresh, effectiveObjects still holds the removed
    // object, and a button building it would be kept.
    refresh();
    collectGarbage();
    return done();
}

std::string MapLayer::revert(std::string_view name) {
    const LayerObject* object = find(name);
    if (object == nullptr || object->kind != LayerKind::override) {
        return std::string(name) + " is not a game object changed by this map";
    }
    eraseAll(files.ini, "Object", name);
    const ObjectInfo* original = gameObject(name);
    // A set listed in newCommandSets is skipped here, since it has no game version to return to;
    // if nothing names it afterwards, the collector takes it.
    if (original != nullptr && !original->commandSet.empty() &&
        newCommandSets.count(original->commandSet) == 0) {
        // The map's changes to the object's game set go with the object.
        eraseAll(files.ini, "CommandSet", original->commandSet);
    }
    files.strings.remove(displayLabel(name));
    refresh();
    collectGarbage();
    return done();
}

// Repeats because one erasure can free the next block: once an unused command set is gone, a
// button named only in that set is dropped by a later pass. Each successful pass erases a block,
// so the loop ends.
void MapLayer::collectGarbage() {
    while (collectOnce()) {
    }
}

// Drops at most one block and tells whether it did. Button, weapon and set names come from the
// new* sets, so blocks that alter a game definition are left alone, apart from command sets with
// no lines. It must return straight after refresh, which rebuilds the sets being looped over and
// outdates the reference text.
bool MapLayer::collectOnce() {
    ini::Document& doc = files.ini;
    std::string reference = referenceText(doc);
    // A nameless block cannot be named by anything; it is the user's to mend.
    for (const std::string& name : newButtons) {
        std::optional<std::size_t> block = doc.findBlock("CommandButton", name);
        if (name.empty() || !block) {
            continue;
        }
        const ButtonInfo* info = button(name);
        if (info != nullptr && buildsObject(info->command) && !info->object.empty()) {
            // A build button whose object exists is kept even when no slot names it.
            if (effectiveObjects.count(info->object) != 0 || gameObject(info->object) != nullptr) {
                continue;
            }
            // The unit is gone: the button and every slot line naming it go.
            std::string dangling = name;
            // Goes backwards so that erasing a line does not shift the ones still to be visited.
            for (std::size_t j = doc.lines.size(); j-- > 0;) {
                const ini::Document::Line& line = doc.lines[j];
                if (line.kind == ini::kFieldLine && line.depth == 1 &&
                    ini::firstWord(doc.value(j)) == dangling) {
                    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(j));
                }
            }
            // The lines were erased directly, so they are classified anew, and the button's block
            // is looked up again because its earlier index may have shifted.
            doc.reclassify();
            if (std::optional<std::size_t> again = doc.findBlock("CommandButton", dangling)) {
                doc.eraseBlock(*again);
            }
            refresh();
            return true;
        }
        if (!isUsed(doc, reference, name, *block)) {
            doc.eraseBlock(*block);
            refresh();
            return true;
        }
    }
    for (const std::string& name : newWeapons) {
        std::optional<std::size_t> block = doc.findBlock("Weapon", name);
        if (!name.empty() && block && !isUsed(doc, reference, name, *block)) {
            doc.eraseBlock(*block);
            refresh();
            return true;
        }
    }
    for (const std::string& name : newCommandSets) {
        std::optional<std::size_t> block = doc.findBlock("CommandSet", name);
        if (!name.empty() && block && !isUsed(doc, reference, name, *block)) {
            doc.eraseBlock(*block);
            refresh();
            return true;
        }
    }
    // Applies to top-level command sets of either origin, new or changed from the game's.
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].depth == 0 && doc.lines[i].kind == ini::kOpenerLine && doc.key(i) == "CommandSet" &&
            !hasInnerLine(doc, i)) {
            doc.eraseBlock(i);
            refresh();
            return true;
        }
    }
    return false;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::CopyObject& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.copy(edit.object, edit.name);
    outcome.message = "Copied " + edit.object + " as " + edit.name + " (this map only)";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::OverrideObject& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.override(edit.object);
    outcome.message = edit.object + " is edited for this map";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::RemoveObject& edit, std::int64_t placedUses) {
    LayerEditOutcome outcome;
    // With 3 placed uses the refusal begins "3 objects on the map are" and the layer stays
    // untouched. The message is filled in either way, so success must be judged by the refusal.
    if (placedUses > 0) {
        outcome.refusal =
            decimal(placedUses) + " objects on the map are " + edit.object + "; delete them first";
    } else {
        outcome.refusal = layer.remove(edit.object);
    }
    outcome.message = "Deleted " + edit.object + " from this map";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const commands::RevertObject& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.revert(edit.object);
    outcome.message = edit.object + " is the game's again";
    return outcome;
}

}  // namespace qor_editor
