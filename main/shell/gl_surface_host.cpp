#include "main/shell/gl_surface_host.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QOpenGLWindow>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "main/shell/gl_widget_format.h"

namespace qor_app {

// Draws into a framebuffer object of its own and blits it to the window, so a
// frame whose content did not change need not be drawn again.
class GlSurfaceHost::Surface : public QOpenGLWindow {
public:
    explicit Surface(GlSurfaceHost& host) : QOpenGLWindow(QOpenGLWindow::PartialUpdateBlit), host_(host) {
        setFormat(glWidgetFormat());
        // Input goes to the window below, and so to the host widget.
        setFlag(Qt::WindowTransparentForInput);
    }

protected:
    void initializeGL() override { host_.initializeGL(); }
    void resizeGL(int width, int height) override { host_.resizeGL(width, height); }
    void paintGL() override {
        emit host_.frameStarting();
        host_.paintGL();
    }

private:
    GlSurfaceHost& host_;
};

GlSurfaceHost::GlSurfaceHost(QWidget* parent) : QWidget(parent) {
    surface_ = new Surface(*this);
    container_ = QWidget::createWindowContainer(surface_, this);
    container_->setFocusPolicy(Qt::NoFocus);
    container_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);
    connect(surface_, &QOpenGLWindow::frameSwapped, this, [this] {
        frameStale_ = true;
        emit frameSwapped();
    });
    background_ = palette().color(QPalette::Window);
}

// The container owns the surface and deletes it with itself.
GlSurfaceHost::~GlSurfaceHost() = default;

void GlSurfaceHost::update() { surface_->update(); }

bool GlSurfaceHost::isValid() const { return surface_->isValid(); }

QOpenGLContext* GlSurfaceHost::context() const { return surface_->context(); }

void GlSurfaceHost::makeCurrent() { surface_->makeCurrent(); }

void GlSurfaceHost::doneCurrent() { surface_->doneCurrent(); }

unsigned GlSurfaceHost::defaultFramebufferObject() const { return surface_->defaultFramebufferObject(); }

QImage GlSurfaceHost::grabFramebuffer() {
    if (frameStale_ && isValid()) {
        frame_ = surface_->grabFramebuffer();
        frameStale_ = false;
        ++framesReadBack_;
    }
    return frame_;
}

void GlSurfaceHost::setSurfaceShown(bool shown) {
    if (shown == surfaceShown()) {
        return;
    }
    container_->setVisible(shown);
    QWidget::update();
}

void GlSurfaceHost::uncoverWidgetsAbove() {
    QRegion covered;
    for (const QWidget* at = this; !at->isWindow() && at->parentWidget(); at = at->parentWidget()) {
        bool above = false;
        for (QObject* child : at->parentWidget()->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == at) {
                above = true;
            } else if (above && widget && !widget->isWindow() && widget->isVisible()) {
                covered += QRect(widget->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0)),
                                 widget->size())
                               .intersected(rect());
            }
        }
    }
    if (covered == left_) {
        return;
    }
    left_ = covered;
    surface_->setMask(covered.isEmpty() ? QRegion() : QRegion(rect()).subtracted(covered));
}

bool GlSurfaceHost::surfaceShown() const { return !container_->isHidden(); }

void GlSurfaceHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!initializeWhenShown_ || surface_->isValid()) {
        return;
    }
    if (surface_->size().isEmpty()) {
        surface_->resize(size().expandedTo(QSize(1, 1)));
    }
    surface_->create();
    QPaintEvent first(QRect(QPoint(0, 0), surface_->size()));
    QCoreApplication::sendEvent(surface_, &first);
}

void GlSurfaceHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // On screen the shown surface covers this widget but where widgets lie
    // over it: only there does the last frame show through, so only then is
    // it read back. A picture of the window (QWidget::grab) paints into a
    // device of its own and always gets the frame.
    QBackingStore* store = window()->backingStore();
    const bool onScreen =
        store && painter.paintEngine() && painter.paintEngine()->paintDevice() == store->paintDevice();
    if (onScreen && surfaceShown() && !event->region().intersects(left_)) {
        painter.fillRect(event->rect(), background_);
        return;
    }
    const QImage frame = grabFramebuffer();
    if (frame.isNull()) {
        painter.fillRect(rect(), background_);
        return;
    }
    painter.drawImage(rect(), frame);
}

}  // namespace qor_app
