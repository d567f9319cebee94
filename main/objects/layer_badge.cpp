/*
 * Builds the purple capsule that carries a layer's title, and recolours the text of other widgets
 * to match. Both take the colour from mapPurple and note the result in a "mapPurple" property on
 * the widget. An empty title means no capsule at all, so the constructor stops before any styling.
 */
#include "main/objects/layer_badge.h"

#include <QFont>
#include <QPalette>

#include "main/objects/object_filter.h"
#include "main/shell/text_colors.h"

namespace qor_app {

const QColor& mapPurple() {
    return text_colors::mapPurple();
}

LayerBadge::LayerBadge(const std::string& layer, QWidget* parent) : QLabel(parent) {
    QString title = layerBadgeTitle(layer);
    if (title.isEmpty()) {
        hide();
        return;
    }
    setText(title);
    setObjectName(QStringLiteral("objects.layer.") + QString::fromStdString(layer));
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    QColor fill = mapPurple();
    // An alpha of 0.22 becomes 56 of 255, so the HexArgb name starts with 38 in hex; HexRgb would
    // drop the transparency.
    fill.setAlphaF(0.22f);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 7px; padding: 1px 5px; }")
                      .arg(mapPurple().name(QColor::HexRgb), fill.name(QColor::HexArgb)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("mapPurple", true);
}

void markMapValue(QWidget* widget, bool mapsValue) {
    // Starting from the parent's palette, not the widget's own, is what lets an unmarked widget
    // lose the purple of an earlier call.
    QPalette palette = widget->parentWidget() ? widget->parentWidget()->palette() : QPalette();
    if (mapsValue) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(role, mapPurple());
        }
    }
    widget->setPalette(palette);
    // A role set for the unmarked state (the secondary grey) would still win
    // over the purple palette entries.
    widget->setForegroundRole(QPalette::NoRole);
    widget->setProperty("mapPurple", mapsValue);
}

}  // namespace qor_app
