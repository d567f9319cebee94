#pragma once

// The live model view: an OpenGL 3.3 widget redrawn 60 times a second that
// turns mouse drags, the scroll wheel and pinches into the playback's orbit
// camera. The renderer lives and dies with the widget's context.

#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>

#include <memory>
#include <optional>

#include "main/shell/store/preview_model.h"

namespace qor_app {

class PreviewPlayback;
class PreviewRenderer;

class PreviewView : public QOpenGLWidget {
    Q_OBJECT
public:
    PreviewView(PreviewPlayback& playback, QWidget* parent = nullptr);
    ~PreviewView() override;

    // The renderer decides what of it to upload at the next frame.
    void setModel(const PreviewModel& model);
    // False once the context showed that no renderer can be made.
    bool available() const { return available_; }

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

private:
    void release();

    PreviewPlayback& playback_;
    PreviewModel model_;
    std::unique_ptr<PreviewRenderer> renderer_;
    std::optional<QPoint> lastPoint_;
    QTimer frames_;
    bool available_ = true;
};

}  // namespace qor_app
