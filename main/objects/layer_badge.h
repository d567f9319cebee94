#pragma once

// What marks the map's own things on the Objects screen: one purple, made
// once, and the small capsule that names how the map's layer holds an object.

#include <QColor>
#include <QLabel>

#include <string>

class QWidget;

namespace qor_app {

// sRGB 0.62, 0.32, 0.95, opaque.
const QColor& mapPurple();

// The capsule of a layer word; it shows nothing and takes no room for the
// game's own objects or any word outside "copy", "override" and "map".
class LayerBadge : public QLabel {
    Q_OBJECT
public:
    explicit LayerBadge(const std::string& layer, QWidget* parent = nullptr);
};

// Text in the map's purple, or back in the palette's own colour.
void markMapValue(QWidget* widget, bool mapsValue);

}  // namespace qor_app
