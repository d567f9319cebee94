/*
 * Finds, copies and inserts blocks of definition text, writing to map.ini and reading the game's
 * own files for what map.ini does not hold. The helpers work on line indexes of a parsed document
 * and use depth and kind to tell a block's direct children from deeper lines. The definition walks
 * look at an object's Object blocks in map.ini, then follow its reskin or base link, and read the
 * game's block where the links end. The ensure methods create a missing block and return the line
 * it opens at. An insert moves the lines after it, so indexes taken before it may have to be found
 * again.
 */
#include "core/layer/layer_blocks.h"

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"
#include "core/layer/map_layer.h"

namespace qor_editor {

namespace layer_blocks {

namespace {

using ini::equalsNoCase;

// A wrapper holds modules one level deeper than usual, so the searches below have to look inside
// it.
bool isWrapper(std::string_view key) {
    return equalsNoCase(key, "AddModule") || equalsNoCase(key, "ReplaceModule");
}

bool isModule(std::string_view key) {
    return equalsNoCase(key, "Draw") || equalsNoCase(key, "Body") || equalsNoCase(key, "Behavior") ||
           equalsNoCase(key, "ClientUpdate") || equalsNoCase(key, "ClientBehavior");
}

bool isFieldOrOpener(const ini::Document::Line& line) {
    return line.kind == ini::kFieldLine || line.kind == ini::kOpenerLine;
}

}  // namespace

int blockCategory(std::string_view key) {
    if (key == "ObjectReskin") {
        return 1;
    }
    if (key == "Object") {
        return 2;
    }
    if (key == "CommandButton") {
        return 3;
    }
    if (key == "CommandSet") {
        return 4;
    }
    // 0 is below every ranked kind, so insertBlock passes over such blocks and never places a new
    // one because of them.
    return 0;
}

std::vector<std::string> linesOf(const ini::Document& doc, std::size_t index) {
    std::vector<std::string> out;
    if (index >= doc.lines.size()) {
        return out;
    }
    std::size_t end = doc.blockEnd(index);
    // A block that runs out without an End has no closing line to take, and end may then be past
    // the last line.
    std::size_t last = end < doc.lines.size() && doc.lines[end].kind == ini::kEndLine ? end + 1 : end;
    for (std::size_t i = index; i < last; ++i) {
        out.push_back(doc.lines[i].text);
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// Walks the block once and remembers whether the last line at the inner depth opened a wrapper. An
// index past the document gives no body.
std::optional<std::size_t> bodyOf(const ini::Document& doc, std::size_t block) {
    std::optional<std::size_t> found;
    if (block >= doc.lines.size()) {
        return found;
    }
    std::int32_t inner = doc.lines[block].depth + 1;
    std::size_t end = doc.blockEnd(block);
    bool inWrapper = false;
    for (std::size_t j = block + 1; j < end; ++j) {
        const ini::Document::Line& line = doc.lines[j];
        if (line.depth == inner) {
            // Any line at this depth ends the wrapper before it. Without the reset, a Body nested
            // in some other child after an AddModule would be taken for the object's.
            inWrapper = false;
            if (line.kind == ini::kOpenerLine) {
                std::string_view key = doc.key(j);
                if (equalsNoCase(key, "Body")) {
                    found = j;
                } else if (isWrapper(key)) {
                    inWrapper = true;
                }
            }
        } else if (line.depth == inner + 1 && inWrapper && line.kind == ini::kOpenerLine &&
                   equalsNoCase(doc.key(j), "Body")) {
            // Overwrites an earlier find, wrapped or not, so the last Body in line order is
            // returned.
            found = j;
        }
    }
    return found;
}

void powerModulesOf(const ini::Document& doc, std::size_t block, std::string_view power,
                    std::vector<std::vector<std::string>>& out) {
    if (block >= doc.lines.size()) {
        return;
    }
    // Takes a line only if it opens a module with a SpecialPowerTemplate directly inside. The
    // keywords ignore case, but the power's name must match exactly.
    auto consider = [&](std::size_t taken) {
        if (doc.lines[taken].kind != ini::kOpenerLine || !isModule(doc.key(taken))) {
            return;
        }
        std::optional<std::size_t> child = doc.findChild(taken, "SpecialPowerTemplate");
        if (child && ini::firstWord(doc.value(*child)) == power) {
            out.push_back(linesOf(doc, taken));
        }
    };
    std::int32_t inner = doc.lines[block].depth + 1;
    std::size_t end = doc.blockEnd(block);
    for (std::size_t j = block + 1; j < end; ++j) {
        const ini::Document::Line& line = doc.lines[j];
        // Deeper lines belong to a child that is handled when its own opening line comes up.
        if (line.depth != inner || !isFieldOrOpener(line)) {
            continue;
        }
        if (line.kind == ini::kOpenerLine && isWrapper(doc.key(j))) {
            std::size_t wrapperEnd = doc.blockEnd(j);
            for (std::size_t k = j + 1; k < wrapperEnd; ++k) {
                // Only the wrapper's direct children are modules; their own fields lie one level
                // further in.
                if (doc.lines[k].depth == inner + 1 && isFieldOrOpener(doc.lines[k])) {
                    consider(k);
                }
            }
        } else {
            consider(j);
        }
    }
}

// Keeps the lines' indent relative to the first one. Moved to two spaces, a first line with four
// and a second with six come out with two and four.
std::vector<std::string> reindent(std::vector<std::string> lines, std::string_view indent) {
    if (lines.empty()) {
        return lines;
    }
    std::string lead(ini::leadingIndent(lines.front()));
    for (std::string& line : lines) {
        std::string moved(indent);
        if (line.compare(0, lead.size(), lead) == 0) {
            moved.append(line, lead.size(), std::string::npos);
        } else {
            // A line indented less than the first, or with other whitespace, has no relative
            // indent to keep and goes to the new indent itself.
            moved.append(ini::trim(line));
        }
        line = std::move(moved);
    }
    return lines;
}

std::vector<std::size_t> topBlocks(const ini::Document& doc, std::string_view type, std::string_view name) {
    std::vector<std::size_t> out;
    doc.forEachBlock([&](std::size_t i) {
        // Both the type and the name are compared with case, unlike the field keywords elsewhere.
        if (doc.key(i) == type && ini::firstWord(doc.value(i)) == name) {
            out.push_back(i);
        }
    });
    return out;
}

bool buildsObject(std::string_view command) {
    return equalsNoCase(command, "UNIT_BUILD") || equalsNoCase(command, "DOZER_CONSTRUCT");
}

}  // namespace layer_blocks

using namespace layer_blocks;

namespace {

// Definition walks follow reskin and parent links this far; it also ends
// loops of reskins that name each other.
constexpr int kDepthBound = 17;

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The game's definition block as a document of its own; empty when it
// cannot be read back.
ini::Document gameDefinition(const GameFiles& files, const ObjectInfo& object) {
    return ini::Document::parse(joinLines(readBlockLines(files, object.source)));
}

// Collects the direct child blocks with this keyword, all their lines in one flat list. The block
// index must be valid, as it is used unchecked. Blocks inside wrappers are not found, since they
// lie one level deeper.
void childrenOf(const ini::Document& doc, std::size_t block, std::string_view keyword,
                std::vector<std::string>& out) {
    std::int32_t inner = doc.lines[block].depth + 1;
    std::size_t end = doc.blockEnd(block);
    for (std::size_t j = block + 1; j < end; ++j) {
        if (doc.lines[j].depth == inner && doc.lines[j].kind == ini::kOpenerLine &&
            ini::equalsNoCase(doc.key(j), keyword)) {
            std::vector<std::string> lines = linesOf(doc, j);
            out.insert(out.end(), lines.begin(), lines.end());
        }
    }
}

// The source is the second word: "ObjectReskin NewTank OldTank" gives "OldTank".
std::string reskinSource(const ini::Document& doc, std::size_t block) {
    return std::string(ini::firstWord(ini::afterFirstWord(doc.value(block))));
}

}  // namespace

// Returns an empty string when the name can be used, otherwise the reason it cannot. An empty name
// is refused like one with a bad character.
std::string MapLayer::checkNewName(std::string_view name) const {
    bool plain = !name.empty();
    for (char c : name) {
        plain = plain && isNameByte(c);
    }
    if (!plain) {
        return "A name is letters, digits and _ only";
    }
    // map.ini is searched for both kinds of block as well, besides the objects the layer knows.
    if (anyObject(name) != nullptr || files.ini.findBlock("ObjectReskin", name) ||
        files.ini.findBlock("Object", name)) {
        return "There is an object " + std::string(name) + " already";
    }
    return "";
}

// An Object block comes before an ObjectReskin of the same name, so the edits are found rather
// than the reskin line.
std::optional<std::size_t> MapLayer::findObjectBlock(std::string_view name) const {
    if (std::optional<std::size_t> edit = files.ini.findBlock("Object", name)) {
        return edit;
    }
    return files.ini.findBlock("ObjectReskin", name);
}

// Puts a block where map.ini's order of kinds wants it and returns the line it opens at. It goes
// before the first top-level block of a later kind, so a CommandButton (3) lands ahead of the
// first CommandSet (4). With no later kind it goes at the end.
std::size_t MapLayer::insertBlock(int category, std::vector<std::string> lines) {
    ini::Document& doc = files.ini;
    std::optional<std::size_t> stop;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].depth == 0 && doc.lines[i].kind == ini::kOpenerLine &&
            blockCategory(doc.key(i)) > category) {
            stop = i;
            break;
        }
    }
    if (stop) {
        std::size_t at = *stop;
        // A comment run right above the block stays with it.
        while (at > 0) {
            const ini::Document::Line& above = doc.lines[at - 1];
            // Comment lines have the blank kind too; only their text tells them from empty lines,
            // and an empty line ends the run.
            if (above.kind != ini::kBlankLine || above.depth != 0 || ini::trim(above.text).empty()) {
                break;
            }
            --at;
        }
        // An empty line keeps the new block apart from the one it pushes down.
        lines.emplace_back();
        doc.insert(at, lines);
        return at;
    }
    std::size_t at = doc.lines.size();
    bool spaced = !doc.lines.empty() && !ini::trim(doc.lines.back().text).empty();
    if (spaced) {
        lines.insert(lines.begin(), std::string());
    }
    doc.insert(at, lines);
    // The added empty line comes first, so the block opens one later: after 10 lines ending in
    // "End", the empty line is index 10 and the block opens at 11.
    return spaced ? at + 1 : at;
}

// Only an Object block will do: an object that map.ini defines by ObjectReskin gets a separate
// Object block for its edits.
std::size_t MapLayer::ensureEditBlock(std::string_view name) {
    if (std::optional<std::size_t> found = files.ini.findBlock("Object", name)) {
        return *found;
    }
    return insertBlock(2, {"Object " + std::string(name), "End"});
}

// A block in map.ini hides the game's block of that name. The game's files are searched for
// command sets, buttons and weapons only; another type gives an empty list, as does an unknown
// name.
std::vector<std::string> MapLayer::blockLines(std::string_view type, std::string_view name) const {
    if (std::optional<std::size_t> found = files.ini.findBlock(type, name)) {
        return linesOf(files.ini, *found);
    }
    if (game.gameFiles == nullptr || game.catalog == nullptr) {
        return {};
    }
    const Source* source = nullptr;
    std::string key(name);
    if (type == "CommandSet") {
        auto it = game.catalog->commandSets.find(key);
        source = it == game.catalog->commandSets.end() ? nullptr : &it->second.source;
    } else if (type == "CommandButton") {
        auto it = game.catalog->buttons.find(key);
        source = it == game.catalog->buttons.end() ? nullptr : &it->second.source;
    } else if (type == "Weapon") {
        auto it = game.catalog->weapons.find(key);
        source = it == game.catalog->weapons.end() ? nullptr : &it->second.source;
    }
    return source == nullptr ? std::vector<std::string>() : readBlockLines(*game.gameFiles, *source);
}

// Returns the children from the nearest place that has any, and never mixes two places. Depth
// counts the links followed so far; callers start at 0.
std::vector<std::string> MapLayer::definitionChildren(std::string_view object, std::string_view keyword,
                                                      int depth) const {
    std::vector<std::string> out;
    if (depth >= kDepthBound) {
        return out;
    }
    const ini::Document& doc = files.ini;
    std::vector<std::size_t> blocks = topBlocks(doc, "Object", object);
    // Last block first, so a later Object block for the same object wins over an earlier one.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        childrenOf(doc, *it, keyword, out);
        if (!out.empty()) {
            return out;
        }
    }
    if (std::optional<std::size_t> reskin = doc.findBlock("ObjectReskin", object)) {
        return definitionChildren(reskinSource(doc, *reskin), keyword, depth + 1);
    }
    const ObjectInfo* found = gameObject(object);
    if (found == nullptr || game.gameFiles == nullptr) {
        return out;
    }
    // An object with a base has its children looked up there; its own game block is not read.
    if (!found->base.empty()) {
        return definitionChildren(found->base, keyword, depth + 1);
    }
    ini::Document parsed = gameDefinition(*game.gameFiles, *found);
    if (!parsed.empty()) {
        childrenOf(parsed, 0, keyword, out);
    }
    return out;
}

// Looks in the same order as definitionChildren but for a single Body. Among several Object blocks
// the last one with a Body wins, and nothing is returned when the links end without one.
std::optional<std::vector<std::string>> MapLayer::definitionBody(std::string_view object, int depth) const {
    if (depth >= kDepthBound) {
        return std::nullopt;
    }
    const ini::Document& doc = files.ini;
    std::optional<std::vector<std::string>> result;
    for (std::size_t block : topBlocks(doc, "Object", object)) {
        if (std::optional<std::size_t> body = bodyOf(doc, block)) {
            result = linesOf(doc, *body);
        }
    }
    if (result) {
        return result;
    }
    if (std::optional<std::size_t> reskin = doc.findBlock("ObjectReskin", object)) {
        return definitionBody(reskinSource(doc, *reskin), depth + 1);
    }
    const ObjectInfo* found = gameObject(object);
    if (found == nullptr || game.gameFiles == nullptr) {
        return std::nullopt;
    }
    if (!found->base.empty()) {
        return definitionBody(found->base, depth + 1);
    }
    ini::Document parsed = gameDefinition(*game.gameFiles, *found);
    if (parsed.empty()) {
        return std::nullopt;
    }
    if (std::optional<std::size_t> body = bodyOf(parsed, 0)) {
        return linesOf(parsed, *body);
    }
    return std::nullopt;
}

// Unlike the two walks above, this one does not stop at the first find: it gathers the modules of
// the object and of everything it derives from.
std::vector<std::vector<std::string>> MapLayer::definitionPowerModules(std::string_view object,
                                                                       std::string_view power,
                                                                       int depth) const {
    std::vector<std::vector<std::string>> out;
    if (depth >= kDepthBound) {
        return out;
    }
    const ini::Document& doc = files.ini;
    for (std::size_t block : topBlocks(doc, "Object", object)) {
        powerModulesOf(doc, block, power, out);
    }
    std::string parent;
    if (std::optional<std::size_t> reskin = doc.findBlock("ObjectReskin", object)) {
        parent = reskinSource(doc, *reskin);
    } else if (const ObjectInfo* found = gameObject(object)) {
        parent = found->base;
        if (parent.empty() && game.gameFiles != nullptr) {
            ini::Document parsed = gameDefinition(*game.gameFiles, *found);
            if (!parsed.empty()) {
                powerModulesOf(parsed, 0, power, out);
            }
        }
    }
    if (!parent.empty()) {
        std::vector<std::vector<std::string>> inherited = definitionPowerModules(parent, power, depth + 1);
        // Inherited modules go in front, so the list runs from the furthest ancestor to the object
        // itself.
        out.insert(out.begin(), inherited.begin(), inherited.end());
    }
    return out;
}

// Ends an edit that succeeded: the empty string means there was no refusal.
std::string MapLayer::done() {
    refresh();
    return "";
}

// Returns the line of the object's unconditioned set in map.ini, making one if needed. The line is
// only good until something is inserted above it.
std::size_t MapLayer::ensureSets(std::string_view object, std::string_view keyword) {
    ini::Document& doc = files.ini;
    std::size_t block = ensureEditBlock(object);
    // The sets in force are copied in first. definitionChildren takes the nearest place that has
    // any, so a single new set here would hide all the inherited ones.
    if (!doc.findChild(block, keyword)) {
        ini::Document parsed = ini::Document::parse(joinLines(definitionChildren(object, keyword, 0)));
        std::string indent = doc.childIndent(block);
        std::vector<std::string> copied;
        parsed.forEachBlock([&](std::size_t i) {
            std::vector<std::string> moved = reindent(linesOf(parsed, i), indent);
            copied.insert(copied.end(), moved.begin(), moved.end());
        });
        if (!copied.empty()) {
            doc.insert(doc.blockEnd(block), copied);
        }
        // The insert changed the document, so the block is looked up once more before its children
        // are walked.
        block = doc.findBlock("Object", object).value_or(block);
    }
    std::optional<std::size_t> chosen;
    std::int32_t inner = doc.lines[block].depth + 1;
    std::size_t end = doc.blockEnd(block);
    for (std::size_t j = block + 1; j < end; ++j) {
        if (doc.lines[j].depth != inner || doc.lines[j].kind != ini::kOpenerLine ||
            !ini::equalsNoCase(doc.key(j), keyword)) {
            continue;
        }
        std::optional<std::size_t> conditions = doc.findChild(j, "Conditions");
        // No Conditions field means the same as None. The last such set is chosen, the same rule
        // autoChooseSources follows.
        if (!conditions || ini::equalsNoCase(ini::firstWord(doc.value(*conditions)), "None")) {
            chosen = j;
        }
    }
    if (chosen) {
        return *chosen;
    }
    std::string indent = doc.childIndent(block);
    // The new set takes the place of the block's closing line and pushes it down, so it opens
    // exactly at this index.
    std::size_t at = doc.blockEnd(block);
    doc.insert(at, {indent + std::string(keyword), indent + "  Conditions = None", indent + "End"});
    return at;
}

// A set can hold the same key once per slot, so a line is matched by its key and the first word of
// its value. Setting Weapon for SECONDARY leaves "Weapon = PRIMARY GunA" alone.
void MapLayer::setSlotField(std::size_t setLine, std::string_view key, std::string_view slotWord,
                            std::string_view rest) {
    ini::Document& doc = files.ini;
    if (setLine >= doc.lines.size()) {
        return;
    }
    std::string value = std::string(slotWord) + " " + std::string(rest);
    std::optional<std::size_t> found;
    std::int32_t inner = doc.lines[setLine].depth + 1;
    std::size_t end = doc.blockEnd(setLine);
    for (std::size_t j = setLine + 1; j < end; ++j) {
        const ini::Document::Line& line = doc.lines[j];
        if (line.depth == inner && (line.kind == ini::kFieldLine || line.kind == ini::kOpenerLine) &&
            ini::equalsNoCase(doc.key(j), key) && ini::equalsNoCase(ini::firstWord(doc.value(j)), slotWord)) {
            found = j;
        }
    }
    // With several matches the last one is rewritten, at the indent it already has; the earlier
    // ones stay.
    if (found) {
        doc.setText(*found, ini::fieldText(ini::leadingIndent(doc.lines[*found].text), key, value));
        return;
    }
    // Inserting at the set's end puts the new field last, just before the closing line.
    doc.insert(end, {ini::fieldText(doc.childIndent(setLine), key, value)});
}

}  // namespace qor_editor
