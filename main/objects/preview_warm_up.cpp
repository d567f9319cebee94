/*
 * Runs draw jobs on a worker thread with its own OpenGL context. Jobs are posted to an object
 * living in that thread, and an atomic flag tells the caller when one is done.
 */
#include "main/objects/preview_warm_up.h"

#include <QMetaObject>

#include "main/mapview/map_upload_context.h"
#include "main/shell/gl_api.h"

namespace qor_app {

std::unique_ptr<PreviewWarmThread> PreviewWarmThread::create(QOpenGLContext* share) {
    std::unique_ptr<MapUploadContext> context = MapUploadContext::create(share);
    if (!context) {
        return nullptr;
    }
    std::unique_ptr<PreviewWarmThread> made(new PreviewWarmThread);
    made->thread_.setObjectName(QStringLiteral("preview warm up"));
    made->worker_ = new QObject;
    made->worker_->moveToThread(&made->thread_);
    context->moveToThread(&made->thread_);
    made->context_ = std::move(context);
    made->thread_.start();
    return made;
}

PreviewWarmThread::~PreviewWarmThread() {
    if (!worker_) {
        return;
    }
    // The context is handed back, so it is destroyed on this thread.
    QThread* home = QThread::currentThread();
    // Queued behind draws already posted, so the blocking call waits for them too; it needs the
    // thread's event loop, hence quit comes after.
    QMetaObject::invokeMethod(
        worker_, [this, home] { context_->moveToThread(home); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete worker_;
}

void PreviewWarmThread::start(std::function<void()> draws) {
    // Set before posting, so busy() is already true when start returns.
    busy_.store(true, std::memory_order_release);
    QMetaObject::invokeMethod(
        worker_,
        [this, draws = std::move(draws)] {
            if (context_->makeCurrent()) {
                draws();
                glFinish();
                context_->doneCurrent();
            }
            // Cleared even when the context could not be made current, or busy() would stay true
            // for good.
            busy_.store(false, std::memory_order_release);
        },
        Qt::QueuedConnection);
}

}  // namespace qor_app
