#include "main/mapview/map_view.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

#include "main/mapview/map_renderer.h"
#include "main/mapview/map_upload_context.h"
#include "main/shell/editor_model.h"
#include "main/shell/gl_widget_format.h"

namespace qor_app {

MapView::MapView(EditorModel& model, QWidget* parent) : QOpenGLWidget(parent), model_(model) {
    setObjectName(QStringLiteral("map.view"));
    setFormat(glWidgetFormat());
    // A frame whose key did not change is not drawn, so the last one must stay.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(64, 64);

    MapViewInput::Hooks hooks;
    hooks.send = [this](const std::string& line, MapViewInput::Done done) {
        if (done) {
            model_.send(line, [done](const std::string&) { done(); });
        } else {
            model_.send(line);
        }
    };
    hooks.gesture = [this] { return model_.mapGesture().kind; };
    hooks.scene = [this]() -> const MapScene* { return renderer_ ? &renderer_->scene() : nullptr; };
    hooks.hits = [this](ViewPoint p) {
        return renderer_ ? renderer_->pickHits(p, points()) : std::vector<std::int64_t>{};
    };
    hooks.objectsIn = [this](ViewRect rect) {
        return renderer_ ? renderer_->objectsIn(rect, points()) : std::vector<std::int64_t>{};
    };
    hooks.cursorGround = [this](std::optional<Vec2> point) { model_.setCursorGround(point); };
    input_ = std::make_unique<MapViewInput>(state_, std::move(hooks));
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->hide();

    connect(&model_, &EditorModel::mapSceneChanged, this, &MapView::presentScene);
    connect(&model_, &EditorModel::mapModelsChanged, this, &MapView::presentModels);
    connect(&model_, &EditorModel::mapModelTexturesChanged, this, &MapView::presentModels);
    // The view asks for a frame 60 times a second; only a changed key draws.
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &MapView::tick);
    frames_.start();
    brushHold_.setTimerType(Qt::PreciseTimer);
    brushHold_.setInterval(MapViewInput::kBrushRepeatMs);
    // Runs from the press to the release; only a held Raise or Lower sends.
    connect(&brushHold_, &QTimer::timeout, this, [this] { input_->holdBrush(model_.mapEditor().tool); });
}

MapView::~MapView() {
    frames_.stop();
    if (renderer_) {
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
}

void MapView::setLayers(bool models, bool markers, bool water) {
    state_.setShowModels(models);
    state_.setShowMarkers(markers);
    state_.setShowWater(water);
}

ViewSize MapView::points() const {
    return {static_cast<double>(width()), static_cast<double>(height())};
}

ViewSize MapView::pixels() const {
    const double ratio = devicePixelRatioF();
    return {std::round(width() * ratio), std::round(height() * ratio)};
}

void MapView::initializeGL() {
    std::string error;
    renderer_ = MapRenderer::create(state_, error);
    if (!renderer_) {
        failed_ = true;
        return;
    }
    // Whole scenes and models upload on the renderer's thread when a context
    // sharing this one can be made; otherwise they are made when they merge.
    renderer_->setUploadContext(MapUploadContext::create(context()));
    renderer_->overlaySource = [this] { return model_.mapOverlay(); };
    renderer_->contextScope = [this](const std::function<void()>& work) {
        makeCurrent();
        work();
        doneCurrent();
    };
    renderer_->present(model_.mapScene());
    renderer_->present(model_.mapModels(), model_.mapModelTextures());
}

void MapView::resizeGL(int, int) {
    input_->setViewSize(points());
}

void MapView::paintGL() {
    if (!renderer_) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.12f, 0.13f, 0.15f));
        if (failed_) {
            painter.setPen(Qt::white);
            painter.drawText(rect(), Qt::AlignCenter, tr("OpenGL is not available"));
        }
        return;
    }
    renderer_->draw(defaultFramebufferObject(), pixels(), points());
}

void MapView::tick() {
    if (renderer_ && isVisible() && renderer_->needsFrame(pixels())) {
        update();
    }
}

void MapView::presentScene() {
    if (!renderer_) {
        return;
    }
    makeCurrent();
    renderer_->present(model_.mapScene());
    doneCurrent();
}

void MapView::presentModels() {
    if (!renderer_) {
        return;
    }
    makeCurrent();
    renderer_->present(model_.mapModels(), model_.mapModelTextures());
    doneCurrent();
}

namespace {

ViewPoint pointOf(const QPointF& p) {
    return {p.x(), p.y()};
}

}  // namespace

void MapView::showBand() {
    if (const std::optional<ViewRect>& band = input_->band()) {
        band_->setGeometry(QRect(static_cast<int>(band->x), static_cast<int>(band->y),
                                 static_cast<int>(band->width), static_cast<int>(band->height)));
        band_->show();
    } else {
        band_->hide();
    }
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (!renderer_) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    input_->setViewSize(points());
    const ViewPoint p = pointOf(event->position());
    if (event->button() == Qt::RightButton) {
        input_->rightClick(p);
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        input_->turnPress(p);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    // Ctrl stands for Command; the Meta key takes the role of Control, whose
    // click counts as a right click.
    InputModifiers modifiers{keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::AltModifier),
                             keys.testFlag(Qt::ControlModifier)};
    input_->press(p, modifiers, keys.testFlag(Qt::MetaModifier));
    brushHold_.start();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!renderer_) {
        return;
    }
    const ViewPoint p = pointOf(event->position());
    if (input_->turning()) {
        input_->turnDrag(p);
        if (!event->buttons().testFlag(Qt::LeftButton)) {
            return;
        }
    }
    if (event->buttons().testFlag(Qt::LeftButton)) {
        input_->drag(p);
        showBand();
    } else {
        input_->move(p);
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (!renderer_) {
        return;
    }
    if (event->button() == Qt::MiddleButton) {
        input_->turnRelease();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    brushHold_.stop();
    input_->release(pointOf(event->position()));
    band_->hide();
}

void MapView::leaveEvent(QEvent* event) {
    input_->leave();
    QOpenGLWidget::leaveEvent(event);
}

void MapView::keyPressEvent(QKeyEvent* event) {
    if (!renderer_) {
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    MapKey key = MapKey::Other;
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            key = MapKey::Delete;
            break;
        case Qt::Key_Escape:
            key = MapKey::Escape;
            break;
        case Qt::Key_Return:
            key = MapKey::Return;
            break;
        case Qt::Key_Enter:
            key = MapKey::KeypadEnter;
            break;
        default:
            break;
    }
    if (const std::optional<std::string> line =
            MapViewInput::keyLine(key, event->text().toStdString(), model_.mapEditor().tool)) {
        model_.send(*line);
        event->accept();
        return;
    }
    QOpenGLWidget::keyPressEvent(event);
}

void MapView::wheelEvent(QWheelEvent* event) {
    if (!renderer_) {
        return;
    }
    input_->setViewSize(points());
    const bool precise = !event->pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    input_->wheel(pointOf(event->position()), static_cast<float>(delta.y()), precise,
                  event->modifiers().testFlag(Qt::ControlModifier), static_cast<float>(delta.x()));
    event->accept();
}

bool MapView::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture && renderer_) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        input_->setViewSize(points());
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            input_->magnify(pointOf(gesture->position()), static_cast<float>(gesture->value()));
            return true;
        }
        if (gesture->gestureType() == Qt::RotateNativeGesture) {
            input_->rotateGesture(static_cast<float>(gesture->value()));
            return true;
        }
    }
    return QOpenGLWidget::event(event);
}

MapView* installMapView(EditorModel& model, QWidget* slot) {
    QLayout* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    auto* view = new MapView(model, slot);
    layout->addWidget(view);
    return view;
}

}  // namespace qor_app
