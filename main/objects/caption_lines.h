#pragma once

// Game names in small boxes (the command-set tiles): broken where a reader
// breaks them, after "_" or a blank and where a capital starts a new word
// ("Command_ConstructGLASupplyStash" -> "Command_", "Construct", "GLA",
// "Supply", "Stash"), never inside a word. What still does not fit is elided,
// and the caller shows the whole name in the tooltip.

#include <QString>
#include <QStringList>

class QFontMetricsF;

namespace qor_app {

// The name cut at its break points; joined they give the name again.
QStringList captionPieces(const QString& name);

// At most `maxLines` lines no wider than `width`: whole pieces per line, the
// last line taking the rest; a line still too wide is elided at its end.
QStringList captionLines(const QString& name, const QFontMetricsF& metrics, double width, int maxLines);

}  // namespace qor_app
