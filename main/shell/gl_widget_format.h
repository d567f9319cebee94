#pragma once

// The context the app's GL widgets ask Qt for: the OpenGL 3.3 core that the
// renderers are written against (gl_api.h), with a depth buffer.

#include <QSurfaceFormat>

namespace qor_app {

QSurfaceFormat glWidgetFormat();

}  // namespace qor_app
