#pragma once

// A widget whose OpenGL drawing lives in a native window of its own
// (a QOpenGLWindow in a window container) instead of a QOpenGLWidget.
//
// A QOpenGLWidget makes Qt compose the whole top-level window through OpenGL
// on every flush: with software GL a blinking cursor or a fading clear button
// anywhere in the window costs a full-window draw and swap. Here the window
// stays a raster window and only the surface draws with GL, and only when
// asked for a frame.
//
// The surface takes no input: mouse, wheel and gesture events fall through to
// this widget, which has the focus for keys, so subclasses handle input as any
// widget does, and synthetic input addressed to the top-level window reaches
// them the same way. The API follows QOpenGLWidget's.

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

class QOpenGLContext;

namespace qor_app {

class GlSurfaceHost : public QWidget {
    Q_OBJECT
public:
    explicit GlSurfaceHost(QWidget* parent = nullptr);
    ~GlSurfaceHost() override;

    // Asks the surface for a frame; paintGL runs once, at the next frame time.
    // (Not a repaint of this widget, which the surface covers.)
    void update();
    using QWidget::update;

    // True once the surface's context exists.
    bool isValid() const;
    QOpenGLContext* context() const;
    void makeCurrent();
    void doneCurrent();
    // The framebuffer paintGL draws into; it keeps the last frame, so a
    // paintGL that draws nothing leaves it on screen.
    unsigned defaultFramebufferObject() const;
    // The last frame, read back from the surface.
    QImage grabFramebuffer();
    // How many frames were read back so far.
    int framesReadBack() const { return framesReadBack_; }

    // A hidden surface lets widgets laid over this one show (the surface's
    // native window would cover them); this widget then paints the last
    // frame itself. The context and what it holds survive.
    void setSurfaceShown(bool shown);
    bool surfaceShown() const;
    // The context and what initializeGL makes exist once this widget is shown,
    // even while the surface stays hidden (otherwise from its first frame on).
    void setInitializeWhenShown(bool initialize) { initializeWhenShown_ = initialize; }
    // Widgets laid over this one (later siblings of it or of its parents)
    // would lie under the surface's native window: the surface leaves out
    // where they are. Call it when they may have come, gone or moved.
    void uncoverWidgetsAbove();
    // What this widget paints where it has no frame to show.
    void setBackground(const QColor& colour) { background_ = colour; }

signals:
    // paintGL is about to run, and the frame it drew was put on screen.
    void frameStarting();
    void frameSwapped();

protected:
    virtual void initializeGL() {}
    virtual void paintGL() {}
    virtual void resizeGL(int, int) {}
    // Only a picture of the window (QWidget::grab) sees this widget's own
    // painting: it paints the surface's last frame there.
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Surface;
    Surface* surface_ = nullptr;
    QWidget* container_ = nullptr;
    QColor background_;
    // The last frame as read back, kept until the surface swaps another.
    QImage frame_;
    bool frameStale_ = true;
    int framesReadBack_ = 0;
    bool initializeWhenShown_ = false;
    QRegion left_;
};

}  // namespace qor_app
