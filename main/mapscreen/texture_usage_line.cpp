/*
 * Fills a label, a bar and a help mark from the texture usage the model publishes. A change of the
 * usage or of the editor's terms leads to the same refresh, which rewrites all three from the
 * model's current state. Nothing is kept here between calls, so the order of the two signals does
 * not matter.
 */
#include "main/mapscreen/texture_usage_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_values.h"
#include "main/shell/editor_model.h"
#include "main/shell/text_colors.h"

namespace qor_app {

TextureUsageLine::TextureUsageLine(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("textures.usageLine"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setObjectName(QStringLiteral("textures.usage"));
    QFont caption = text_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    text_->setFont(caption);
    line->addWidget(text_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("textures.usageBar"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(110);
    bar_->setMaximumHeight(10);
    bar_->setAccessibleName(QString());
    line->addWidget(bar_);
    help_ = new HelpMark(QStringLiteral("textures.help.usage"), this);
    line->addWidget(help_);
    line->addStretch(1);
    connect(&model_, &EditorModel::textureUsageChanged, this, &TextureUsageLine::refresh);
    connect(&model_, &EditorModel::editorTermsChanged, this, &TextureUsageLine::refresh);
    refresh();
}

void TextureUsageLine::refresh() {
    const TextureUsage& usage = model_.textureUsage();
    text_->setText(QString::fromStdString(textureUsageText(usage)));
    // A negative revision counts as 0 percent, whatever atlasPercent holds.
    int percent = usage.revision < 0 ? 0 : usage.atlasPercent;
    // Only the bar's value is clamped. At 130 percent the bar stands full at 100 and the warning
    // is on; 84 gives no warning, 85 does.
    bar_->setValue(std::clamp(percent, 0, 100));
    QPalette colours = bar_->palette();
    // The normal colour comes from this widget's palette, because the bar's own may still hold the
    // orange of an earlier refresh.
    colours.setColor(QPalette::Highlight,
                     percent >= kWarningPercent ? text_colors::warningOrange() : palette().color(QPalette::Highlight));
    bar_->setPalette(colours);
    bar_->setProperty("warning", percent >= kWarningPercent);
    std::string help = terrainHelp(model_.editorTerms(), "texture_usage");
    if (!usage.closestNote.empty()) {
        help += "\n\n" + usage.closestNote;
    }
    help_->setHelp(QString::fromStdString(help));
}

}  // namespace qor_app
