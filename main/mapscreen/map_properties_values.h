#pragma once

// What the Map Properties sheet shows of the model's properties, apart from
// its widgets: the list name's source text, the WorldInfo lines, the string
// editor's button and the help terms' captions.

#include <map>
#include <string>
#include <vector>

#include "main/shell/store/map_properties.h"

namespace qor_app::map_properties {

struct SourceText {
    std::string text;
    bool missing = false;  // shown in red
};
// The words in brackets after the list name, by where the name comes from.
SourceText sourceText(const std::string& listNameSource);

// "key = value  (type)".
std::string worldInfoLine(const WorldInfoItem& item);

// "Change" when a string of the map has the label (case ignored), else "Add".
std::string stringButtonTitle(const std::string& label, const std::vector<MapStringItem>& strings);

// "Add MAP:Name to the map's strings…".
std::string addNameTitle(const std::string& mapName);

// Set only sends a typed name that differs from the stored one.
bool canSetName(const std::string& typed, const std::string& stored);

// A help term's caption (the term itself without a row) and its help (empty without one).
std::string termTitle(const std::map<std::string, EditorTerm>& terms, const std::string& key);
std::string termHelp(const std::map<std::string, EditorTerm>& terms, const std::string& key);

}  // namespace qor_app::map_properties
