#pragma once

// A GL context of the upload thread that shares its objects (buffers and
// textures) with the view's, so whole scenes and models are uploaded off the
// main thread. Made on the main thread, then moved to the upload thread.

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;
class QThread;

namespace qor_app {

class MapUploadContext {
public:
    // None when no context sharing with `share` can be made.
    static std::unique_ptr<MapUploadContext> create(QOpenGLContext* share);
    ~MapUploadContext();
    MapUploadContext(const MapUploadContext&) = delete;
    MapUploadContext& operator=(const MapUploadContext&) = delete;

    // Called on the thread the context lives in.
    void moveToThread(QThread* thread);
    bool makeCurrent();
    void doneCurrent();

private:
    MapUploadContext() = default;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
};

}  // namespace qor_app
