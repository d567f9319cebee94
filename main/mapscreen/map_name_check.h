#pragma once

// What the New Map and Save As sheets say about a typed map name before they
// send it: the core turns the name into a folder and a file, and refuses
// anything else; the sheets keep their button grey for such a name and say
// why in the core's own words, on one line under the field.

#include <QString>
#include <string>

class QWidget;

namespace qor_app {

class ElidingLabel;

// Why the name cannot be one plain path component, in the core's words;
// empty when it is. (A name too long for a file is the core's to refuse.)
std::string mapNameProblem(const std::string& name);

// The line under a name field: one line high whether it says anything or
// not, and never wider than the sheet gives it, so neither the sheet nor its
// buttons move as a name is typed.
ElidingLabel* nameProblemLine(const QString& identifier, QWidget* parent);
// Shows the problem of the name (or nothing); answers whether there is one.
bool showNameProblem(ElidingLabel* line, const std::string& name);

}  // namespace qor_app
