/*
 * Brings up EGL step by step into a current OpenGL context that has no surface, and takes it down
 * again. create hands the display and context to a HeadlessGl only once both exist; before that,
 * each failing step cleans up for itself. On success the context is already current on the calling
 * thread.
 */
#include "main/shell/headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace qor_app {

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& error) {
    // An extension entry point, so it is looked up at run time and may be missing.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no platform displays";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "EGL's surfaceless display could not be opened";
        return nullptr;
    }
    // EGL's default API is OpenGL ES; without this bind the context below would be created for
    // that instead.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        error = "EGL has no desktop OpenGL";
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Surfaceless contexts need no config; take one when there is one.
    EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                          EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        error = "EGL could not make an OpenGL 3.3 core context";
        return nullptr;
    }
    std::unique_ptr<HeadlessGl> gl(new HeadlessGl);
    gl->display_ = display;
    gl->context_ = context;
    // From here the object owns both handles, so on failure its destructor frees them.
    if (!gl->makeCurrent()) {
        error = "the headless OpenGL context could not be made current";
        return nullptr;
    }
    return gl;
}

HeadlessGl::~HeadlessGl() {
    if (!display_)
        return;
    // Released first, because EGL puts off destroying a context while it is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_)
        eglDestroyContext(display_, context_);
    eglTerminate(display_);
}

bool HeadlessGl::makeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void HeadlessGl::doneCurrent() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace qor_app
