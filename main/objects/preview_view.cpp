#include "main/objects/preview_view.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

#include "main/objects/preview_playback.h"
#include "main/objects/preview_renderer.h"
#include "main/objects/preview_warm_up.h"

namespace qor_app {

namespace {

constexpr std::chrono::milliseconds kUploadSlice{8};

}  // namespace

PreviewView::PreviewView(PreviewPlayback& playback, QWidget* parent) : GlSurfaceHost(parent), playback_(playback) {
    setObjectName(QStringLiteral("preview.view"));
    setMinimumHeight(260);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &PreviewView::tick);
}

PreviewView::~PreviewView() {
    // The context goes later, inside the base class's destructor, when this
    // part of the widget is gone: its last signal must not call back here.
    if (QOpenGLContext* made = context()) {
        disconnect(made, &QOpenGLContext::aboutToBeDestroyed, this, &PreviewView::release);
    }
    release();
}

void PreviewView::release() {
    if (renderer_ && context()) {
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
    renderer_.reset();
}

void PreviewView::setModel(const PreviewModel& model) {
    model_ = model;
    update();
}

bool PreviewView::modelDrawn() const {
    return renderer_ && !renderer_->uploading() && drawn_ && drawn_->geometryKey == model_.geometryKey &&
           drawn_->revision == model_.revision;
}

bool PreviewView::pictureCurrent() const {
    return renderer_ && !renderer_->uploading() && drawn_ == currentKey();
}

PreviewFrameKey PreviewView::currentKey() const {
    const qreal ratio = devicePixelRatioF();
    return previewFrameKey(model_, playback_, static_cast<int>(std::lround(width() * ratio)),
                           static_cast<int>(std::lround(height() * ratio)));
}

void PreviewView::tick() {
    if (!isVisible()) {
        // Looked at again when shown.
        frames_.stop();
        return;
    }
    if (renderer_ && !pictureCurrent()) {
        update();
    }
}

void PreviewView::showEvent(QShowEvent* event) {
    GlSurfaceHost::showEvent(event);
    if (renderer_) {
        frames_.start();
    }
}

void PreviewView::initializeGL() {
    // A context made again (the widget moved to another window) starts clean.
    renderer_.reset();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &PreviewView::release, Qt::UniqueConnection);
    const QSurfaceFormat got = context()->format();
    const bool core33 = got.majorVersion() > 3 || (got.majorVersion() == 3 && got.minorVersion() >= 3);
    if (core33) {
        renderer_ = PreviewRenderer::create(playback_);
    }
    if (!renderer_) {
        available_ = false;
        emit unavailable();
        return;
    }
    // Without a second context the first frames build their code here.
    renderer_->setWarmUp(PreviewWarmThread::create(context()));
    frames_.start();
}

void PreviewView::paintGL() {
    // While the warm up draws with the renderer's programs, the frame waits
    // for a later tick rather than the main thread for the warm up.
    if (!renderer_ || renderer_->warming()) {
        return;
    }
    // A big model goes up over several frames: the window keeps answering.
    renderer_->show(model_, &playback_, kUploadSlice);
    const PreviewFrameKey key = currentKey();
    renderer_->drawLive(key.width, key.height);
    drawn_ = key;
    ++drawnFrames_;
}

void PreviewView::mousePressEvent(QMouseEvent* event) { lastPoint_ = event->position().toPoint(); }

void PreviewView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        return;
    }
    const QPoint p = event->position().toPoint();
    const QPoint q = lastPoint_.value_or(p);
    lastPoint_ = p;
    // Qt's y grows downward; the orbit's grows upward.
    playback_.drag(p.x() - q.x(), q.y() - p.y());
}

void PreviewView::mouseReleaseEvent(QMouseEvent*) { lastPoint_.reset(); }

void PreviewView::wheelEvent(QWheelEvent* event) {
    // In points, like a trackpad's scrolling delta: an 8th of a degree per unit.
    const double delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 8.0 : event->pixelDelta().y();
    playback_.scroll(delta);
    event->accept();
}

bool PreviewView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            playback_.magnify(gesture->value());
            return true;
        }
    }
    return GlSurfaceHost::event(event);
}

}  // namespace qor_app
