/*
 * Builds a GL context with an offscreen surface of its own, checks that it really shares with the
 * given one, and lets another thread take it over and make it current.
 */
#include "main/mapview/map_upload_context.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

namespace qor_app {

std::unique_ptr<MapUploadContext> MapUploadContext::create(QOpenGLContext* share) {
    if (!share) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<MapUploadContext> made(new MapUploadContext);
    made->surface_ = std::make_unique<QOffscreenSurface>();
    made->surface_->setFormat(share->format());
    made->surface_->create();
    made->context_ = std::make_unique<QOpenGLContext>();
    made->context_->setFormat(share->format());
    made->context_->setShareContext(share);
    // Creation can succeed without sharing, so shareContext is asked again after create.
    if (!made->surface_->isValid() || !made->context_->create() || !made->context_->shareContext()) {
        return nullptr;
    }
    return made;
}

// Defined here because the header only forward-declares the Qt types that the unique_ptr members
// delete.
MapUploadContext::~MapUploadContext() = default;

// Only the context changes threads; the surface stays with the thread that made it.
void MapUploadContext::moveToThread(QThread* thread) {
    context_->moveToThread(thread);
}

bool MapUploadContext::makeCurrent() {
    return context_->makeCurrent(surface_.get());
}

void MapUploadContext::doneCurrent() {
    context_->doneCurrent();
}

}  // namespace qor_app
