#pragma once

// Where the preview's programs first draw a new geometry, off the main
// thread: software GL builds its code for each drawing state at the first
// draw with it, and a context sharing the view's shares that code, so the
// view's own first frame of the geometry then finds it built.

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class QOpenGLContext;

namespace qor_app {

class MapUploadContext;

class PreviewWarmUp {
public:
    virtual ~PreviewWarmUp() = default;
    // Runs `draws` with a context current that shares the renderer's objects;
    // busy until they are done and finished on the GPU.
    virtual void start(std::function<void()> draws) = 0;
    virtual bool busy() const = 0;
};

// A thread of its own with a context sharing `share`; none when no such
// context can be made. Its destructor waits for draws under way.
class PreviewWarmThread : public PreviewWarmUp {
public:
    static std::unique_ptr<PreviewWarmThread> create(QOpenGLContext* share);
    ~PreviewWarmThread() override;
    void start(std::function<void()> draws) override;
    bool busy() const override { return busy_.load(std::memory_order_acquire); }

private:
    PreviewWarmThread() = default;
    QThread thread_;
    QObject* worker_ = nullptr;
    std::unique_ptr<MapUploadContext> context_;
    std::atomic<bool> busy_{false};
};

}  // namespace qor_app
