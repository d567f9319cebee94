/*
 * Builds the surface format, a 3.3 core profile with 24 requested depth bits.
 */
#include "main/shell/gl_widget_format.h"

namespace qor_app {

QSurfaceFormat glWidgetFormat() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    return format;
}

}  // namespace qor_app
