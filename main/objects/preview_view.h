#pragma once

// The live model view: an OpenGL 3.3 surface that looks 60 times a second
// whether its picture would change (the animation frame, the camera, the
// model, the switches, the size) and draws only then, so a paused or still
// model costs nothing (a hidden one does not look). It turns mouse drags, the scroll wheel and pinches
// into the playback's orbit camera. The renderer lives and dies with the
// widget's context.

#include <QPoint>
#include <QTimer>

#include <memory>
#include <optional>

#include "main/objects/preview_frame.h"
#include "main/shell/gl_surface_host.h"
#include "main/shell/store/preview_model.h"

namespace qor_app {

class PreviewPlayback;
class PreviewRenderer;

class PreviewView : public GlSurfaceHost {
    Q_OBJECT
public:
    PreviewView(PreviewPlayback& playback, QWidget* parent = nullptr);
    ~PreviewView() override;

    // The renderer decides what of it to upload at the next frame.
    void setModel(const PreviewModel& model);
    // False once the context showed that no renderer can be made.
    bool available() const { return available_; }
    // Frames drawn since the view was made.
    int drawnFrames() const { return drawnFrames_; }
    // The last frame drew the model of setModel whole (its upload is done).
    bool modelDrawn() const;
    // The picture on screen is the one the model, the playback and the size
    // ask for now: the view draws nothing more until one of them changes.
    bool pictureCurrent() const;

signals:
    void unavailable();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void release();

    PreviewPlayback& playback_;
    PreviewModel model_;
    std::unique_ptr<PreviewRenderer> renderer_;
    std::optional<QPoint> lastPoint_;
    void tick();
    PreviewFrameKey currentKey() const;

    QTimer frames_;
    std::optional<PreviewFrameKey> drawn_;
    bool available_ = true;
    int drawnFrames_ = 0;
};

}  // namespace qor_app
