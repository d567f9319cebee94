// The INI line model, object reading, the catalogue readers, the cameo
// reader and the game tables over arbitrary bytes. Every text must render
// back byte for byte, and edits must leave the lines exactly as a fresh
// parse of the result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_tables.h"
#include "core/gamedata/ini_document.h"
#include "core/gamedata/model_cameo_reader.h"
#include "core/gamedata/object_info.h"

namespace {

using qor_editor::ini::Document;

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// A fresh parse of the rendered text classifies every line the same way.
// (Texts may differ in one respect: a line ending in a carriage return that
// later gets a line feed reads back as a CRLF line, the same bytes.)
bool sameLines(const Document& a, const Document& b) {
    if (a.lines.size() != b.lines.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const Document::Line& x = a.lines[i];
        const Document::Line& y = b.lines[i];
        if (x.kind != y.kind || x.depth != y.depth || x.recovered != y.recovered) {
            return false;
        }
    }
    return a.render() == b.render();
}

// Edit values never hold line breaks; the line model's callers keep them out.
std::string safeText(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (c != '\n' && c != '\r') {
            out += c;
        }
    }
    return out;
}

void editDocument(Document doc, std::string_view text) {
    std::string value = safeText(text.substr(0, 16));
    std::vector<std::size_t> blocks;
    doc.forEachBlock([&](std::size_t i) { blocks.push_back(i); });
    for (std::size_t i : blocks) {
        if (i >= doc.lines.size()) {
            break;
        }
        (void)doc.findChild(i, "Draw");
        (void)doc.findBlock(std::string(doc.key(i)), "X");
        doc.setField(i, "Speed", value);
        check(sameLines(doc, Document::parse(doc.render())));
        doc.removeField(i, "Speed");
        check(sameLines(doc, Document::parse(doc.render())));
    }
    doc.insert(doc.lines.size() / 2, {value, "End"});
    check(sameLines(doc, Document::parse(doc.render())));
    if (!doc.lines.empty()) {
        doc.setText(0, value);
        check(sameLines(doc, Document::parse(doc.render())));
        doc.eraseBlock(0);
        check(sameLines(doc, Document::parse(doc.render())));
        doc.erase(1, 3);
        check(sameLines(doc, Document::parse(doc.render())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Document doc = Document::parse(text);
    check(doc.render() == text);
    editDocument(doc, text);

    qor_editor::ObjectParseResult objects = qor_editor::parseObjects(text, "fuzz.ini");
    qor_editor::resolveInheritance(objects.objects);

    qor_editor::GameCatalog catalog;
    std::vector<std::string> warnings;
    catalog.read(
        [text](std::string_view key, std::string& out) {
            if (key == "data/english/generals.csf") {
                return false;
            }
            out.assign(text);
            return true;
        },
        warnings);
    (void)qor_editor::readBlockLines(text, 1);

    qor_editor::ModelCameoReader cameos;
    std::string error;
    for (const std::string& name : cameos.imageNames(text)) {
        (void)cameos.read(text, name, error);
    }

    (void)qor_editor::parseTerrainTypes(text);
    (void)qor_editor::parseTerrainTypeList(text, qor_editor::TerrainType{});
    (void)qor_editor::parseRoadTypes(text);
    (void)qor_editor::parsePlayableFactions(text);
    (void)qor_editor::parseScriptNames(text);
    (void)qor_editor::parsePlayerColors(text);
    (void)qor_editor::parseWaterLook(text, 4);
    return 0;
}
