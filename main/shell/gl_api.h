#pragma once
// The one place the app gets OpenGL 3.3 core from. Calls go straight to
// libOpenGL (glvnd), which dispatches to whatever context is current: the
// widget's (GLX under xcb) or the headless EGL one, so the renderers are
// written once for both.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
