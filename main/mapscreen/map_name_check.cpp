/*
 * Puts the core's verdict on a typed map name into words and onto a small red line, with an empty
 * text meaning that no fault was found.
 */
#include "main/mapscreen/map_name_check.h"

#include "core/mapfile/map_name.h"
#include "main/mapscreen/eliding_label.h"
#include "main/mapscreen/sheet_look.h"

namespace qor_app {

std::string mapNameProblem(const std::string& name) {
    return std::string(qor_editor::mapNameFaultText(qor_editor::mapNameFault(name)));
}

ElidingLabel* nameProblemLine(const QString& identifier, QWidget* parent) {
    auto* line = new ElidingLabel(parent);
    line->setObjectName(identifier);
    sheet_look::makeCaption(line, false);
    sheet_look::setTextColor(line, sheet_look::errorRed());
    // Its text asks for no width: the sheet's other rows set it.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return line;
}

bool showNameProblem(ElidingLabel* line, const std::string& name) {
    const std::string problem = mapNameProblem(name);
    line->setWholeText(QString::fromStdString(problem));
    // The answer comes from the same text the line has just been given, so the two cannot
    // disagree.
    return !problem.empty();
}

}  // namespace qor_app
