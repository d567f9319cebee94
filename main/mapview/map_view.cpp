/*
 * Shows the map in a GL surface and joins three parties: the model with the map's data, the
 * renderer that draws it, and MapViewInput, which turns pointer and key events into command lines.
 * Input reaches the renderer and the model only through hooks set in the constructor. A timer asks
 * the renderer whether a new frame is needed, so most changes merely wake that timer instead of
 * painting. The renderer exists from initializeGL until the destructor, and handlers that need it
 * check for null first. GL work outside painting runs between makeCurrent and doneCurrent.
 */
#include "main/mapview/map_view.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

#include <unordered_set>

#include "main/mapview/map_frame_lines.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_upload_context.h"
#include "main/shell/editor_model.h"
#include "main/shell/gl_api.h"

namespace qor_app {

namespace {

// Thirty idle ticks of 16 ms, about half a second without a new frame, pass before the timer drops
// to one look every 250 ms.
constexpr int kActiveTickMs = 16;
constexpr int kWaitingTickMs = 250;
constexpr int kTicksBeforeWaiting = 30;

// The map's clear colour, where no frame is shown.
QColor emptyMapColour() { return QColor::fromRgbF(0.12f, 0.13f, 0.15f); }

}  // namespace

MapView::MapView(EditorModel& model, QWidget* parent) : GlSurfaceHost(parent), model_(model) {
    setObjectName(QStringLiteral("map.view"));
    setBackground(emptyMapColour());
    // The renderer exists while the map view is on screen, its surface hidden
    // or not: uploads and the checks' pictures need it before the first frame.
    setInitializeWhenShown(true);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(64, 64);

    MapViewInput::Hooks hooks;
    // With a callback, done runs when the reply arrives, whatever its text; the reply itself is
    // not passed on.
    hooks.send = [this](const std::string& line, MapViewInput::Done done) {
        if (done) {
            model_.send(line, [done](const std::string&) { done(); });
        } else {
            model_.send(line);
        }
    };
    hooks.gesture = [this] { return model_.mapGesture().kind; };
    // Null until the renderer exists. The pointer leads to the renderer's own scene, so it must
    // not be kept beyond the renderer.
    hooks.scene = [this]() -> const MapScene* { return renderer_ ? &renderer_->scene() : nullptr; };
    // Picking works in logical points, the unit of Qt's mouse positions, and not in device pixels.
    hooks.hits = [this](ViewPoint p) {
        return renderer_ ? renderer_->pickHits(p, points()) : std::vector<std::int64_t>{};
    };
    hooks.objectsIn = [this](ViewRect rect) {
        return renderer_ ? renderer_->objectsIn(rect, points()) : std::vector<std::int64_t>{};
    };
    hooks.cursorGround = [this](std::optional<Vec2> point) { model_.setCursorGround(point); };
    hooks.drawn = [this]() -> DrawnPolygon {
        // A brush tool's press works the ground under the pointer, never a point.
        const MapEditorState& editor = model_.mapEditor();
        if (!renderer_ || editor.heightTool() || editor.textureTool()) {
            return {};
        }
        return drawnPolygon(renderer_->scene(), renderer_->overlay().polygons);
    };
    // Returns the ground positions of what a drag carries. "move" gives each selected object,
    // "polygon_move" all points of the selected polygon, and "polygon_point" just the selected
    // point: with four points and point 2, only the third comes back. Any other gesture gives an
    // empty list.
    hooks.carried = [this](const std::string& gesture) {
        std::vector<Vec2> out;
        if (!renderer_) {
            return out;
        }
        const MapScene& scene = renderer_->scene();
        if (gesture == "move") {
            const std::vector<std::int64_t>& selection = model_.mapSelection();
            // A set makes each lookup cheap in a large scene. The positions come out in the
            // scene's order, not in the order of selection.
            const std::unordered_set<std::int64_t> ids(selection.begin(), selection.end());
            for (const MapObjectItem& object : scene.objects) {
                if (ids.count(object.id) != 0) {
                    out.push_back({object.position[0], object.position[1]});
                }
            }
            return out;
        }
        const PolygonTriggerEditorState& polygons = model_.polygonTriggerEditor();
        for (const MapPolygonTrigger& polygon : scene.polygonTriggers) {
            // The test for a selection comes first, since the id behind it may be read only when
            // there is one.
            if (!polygons.selected || polygon.id != *polygons.selected) {
                continue;
            }
            for (std::size_t i = 0; i < polygon.points.size(); ++i) {
                if (gesture == "polygon_move" ||
                    (gesture == "polygon_point" && static_cast<int>(i) == polygons.point)) {
                    out.push_back({polygon.points[i][0], polygon.points[i][1]});
                }
            }
        }
        return out;
    };
    // The ramp counts as a height tool but not as a brush, so it is taken out by name.
    hooks.brushTool = [this] {
        const MapEditorState& editor = model_.mapEditor();
        return (editor.heightTool() && editor.tool != "ramp") || editor.tool == "paint" ||
               editor.tool == "passability";
    };
    input_ = std::make_unique<MapViewInput>(state_, std::move(hooks));
    // A window of its own: a child widget would lie under the surface's native window.
    band_ = new QRubberBand(QRubberBand::Rectangle);
    band_->hide();

    connect(&model_, &EditorModel::mapStateChanged, this, &MapView::showSurface);
    // The signal reports only later changes, so the present state is applied once here.
    showSurface();
    connect(&model_, &EditorModel::mapSceneChanged, this, &MapView::presentScene);
    connect(&model_, &EditorModel::mapModelsChanged, this, &MapView::presentModels);
    connect(&model_, &EditorModel::mapModelTexturesChanged, this, &MapView::presentModels);
    // The view looks for a changed frame key 60 times a second while things
    // move; only a changed key draws. Waiting, it looks four times a second,
    // and input or a change of the model brings it back at once.
    frames_.setInterval(kActiveTickMs);
    connect(&frames_, &QTimer::timeout, this, &MapView::tick);
    frames_.start();
    brushHold_.setTimerType(Qt::PreciseTimer);
    brushHold_.setInterval(MapViewInput::kBrushRepeatMs);
    // Runs from the press to the release; only a held Raise or Lower sends.
    connect(&brushHold_, &QTimer::timeout, this, [this] { input_->holdBrush(model_.mapEditor().tool); });
    // These changes only restart the fast ticks; whether something is drawn is decided in tick by
    // the renderer.
    for (auto signal : {&EditorModel::mapSelectionChanged, &EditorModel::mapEditorChanged,
                        &EditorModel::polygonTriggerEditorChanged}) {
        connect(&model_, signal, this, &MapView::wake);
    }
}

MapView::~MapView() {
    // No tick may ask the renderer for a frame while it is being taken down.
    frames_.stop();
    // The band has no parent that would delete it.
    delete band_;
    if (renderer_) {
        // The renderer's GL objects can be freed only while their context is current, so it is
        // destroyed here and not left to the member's own destruction.
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
}

void MapView::setCovered(bool covered) {
    covered_ = covered;
    showSurface();
}

// The surface is visible only when GL works, nothing covers the view and the map is ready. Each
// place that changes one of these conditions has to end up here.
void MapView::showSurface() {
    setSurfaceShown(!failed_ && !covered_ && model_.mapState() == "ready");
}

void MapView::setLayers(bool models, bool markers, bool water) {
    state_.setShowModels(models);
    state_.setShowMarkers(markers);
    state_.setShowWater(water);
    wake();
}

ViewSize MapView::points() const {
    return {static_cast<double>(width()), static_cast<double>(height())};
}

// The size in device pixels, rounded to whole ones: 801 points at a ratio of 1.5 are 1201.5 and
// become 1202. Drawing uses this size, while input and picking use points().
ViewSize MapView::pixels() const {
    const double ratio = devicePixelRatioF();
    return {std::round(width() * ratio), std::round(height() * ratio)};
}

void MapView::initializeGL() {
    std::string error;
    renderer_ = MapRenderer::create(state_, error);
    if (!renderer_) {
        failed_ = true;
        // From the event loop: this runs inside the surface's first paint.
        QMetaObject::invokeMethod(this, &MapView::showSurface, Qt::QueuedConnection);
        return;
    }
    // Whole scenes and models upload on the renderer's thread when a context
    // sharing this one can be made; otherwise they are made when they merge.
    renderer_->setUploadContext(MapUploadContext::create(context()));
    // The renderer fetches the overlay from the model when it needs it, so an overlay change needs
    // no call to pass it on.
    renderer_->overlaySource = [this] { return model_.mapOverlay(); };
    // Lets the renderer run GL work outside a paint. The context is current only for the duration
    // of the call.
    renderer_->contextScope = [this](const std::function<void()>& work) {
        makeCurrent();
        work();
        doneCurrent();
    };
    // Signals that came before the renderer existed were dropped by presentScene and
    // presentModels, so the present scene and models are handed over now. The scene is requested
    // whole because a new renderer has none to build on.
    renderer_->present(model_.handOverMapScene(true));
    renderer_->present(model_.mapModels(), model_.mapModelTextures());
}

void MapView::resizeGL(int, int) {
    input_->setViewSize(points());
}

void MapView::paintGL() {
    // Without a renderer the surface is cleared to the same colour that paintEvent fills, so no
    // stray content shows.
    if (!renderer_) {
        const QColor clear = emptyMapColour();
        glClearColor(static_cast<float>(clear.redF()), static_cast<float>(clear.greenF()),
                     static_cast<float>(clear.blueF()), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    renderer_->draw(defaultFramebufferObject(), pixels(), points());
}

// The GL frame is used only for a ready map. In the other states the widget paints itself, with a
// message when OpenGL could not be set up.
void MapView::paintEvent(QPaintEvent* event) {
    if (!failed_ && model_.mapState() == "ready") {
        GlSurfaceHost::paintEvent(event);
        return;
    }
    // Loading, failed or no map: the last frame is the map shown before, and
    // none is open now.
    QPainter painter(this);
    painter.fillRect(rect(), emptyMapColour());
    if (failed_) {
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, tr("OpenGL is not available"));
    }
}

void MapView::tick() {
    uncoverWidgetsAbove();
    // An invisible view asks for no frames and so drifts into the slow ticks.
    if (renderer_ && isVisible() && renderer_->needsFrame(pixels())) {
        idleTicks_ = 0;
        // The base's update is called on purpose: the one in this class would also go through
        // wake.
        GlSurfaceHost::update();
        return;
    }
    // Compared for equality so that the interval is set once, when the limit is reached, and not
    // again on each later tick.
    if (++idleTicks_ == kTicksBeforeWaiting) {
        frames_.setInterval(kWaitingTickMs);
    }
}

void MapView::wake() {
    idleTicks_ = 0;
    // Setting the interval of a running QTimer restarts its count. Without this test, wakes
    // arriving faster than every 16 ms, as from a moving mouse, would keep pushing the next tick
    // away.
    if (frames_.interval() != kActiveTickMs) {
        frames_.setInterval(kActiveTickMs);
    }
}

// Hides the base's update so that a repaint requested through this class also brings back the fast
// ticks.
void MapView::update() {
    wake();
    GlSurfaceHost::update();
}

void MapView::presentScene() {
    wake();
    if (!renderer_) {
        return;
    }
    // The model's signal arrives outside a paint, when the context is not current. The renderer
    // compares the scene's key with what it holds, and the answer decides whether the whole scene
    // is handed over.
    makeCurrent();
    // The chunks' bytes go to the renderer, which keeps them on the GPU only.
    renderer_->present(model_.handOverMapScene(renderer_->needsWholeScene(model_.mapScene().key)));
    doneCurrent();
}

void MapView::presentModels() {
    wake();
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
        const QRect local(static_cast<int>(band->x), static_cast<int>(band->y), static_cast<int>(band->width),
                          static_cast<int>(band->height));
        // The band is a top-level window, so its corner has to be given in screen coordinates.
        band_->setGeometry(QRect(mapToGlobal(local.topLeft()), local.size()));
        // Only its outline: a window of its own is opaque where no compositor blends it.
        const QRect whole = band_->rect();
        // Cuts out the inside and leaves a frame 2 pixels wide: a band of 100 by 60 gets a hole of
        // 96 by 56. A band up to 4 pixels wide or high has no inside to cut and stays filled.
        band_->setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(2, 2, -2, -2))));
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
    // The input works with positions relative to the view's size, so the size is refreshed before
    // the press is handled.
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
    // Started on each left press, whatever the tool; the timer's handler passes the current tool
    // on, and the release stops it.
    brushHold_.start();
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    if (!renderer_) {
        return;
    }
    const ViewPoint p = pointOf(event->position());
    // A turn is served first. If the left button is held as well, the event goes on to the drag
    // below; otherwise it ends here, so turning does not also count as hovering.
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
    // Stopped before the release is handled, so no brush repeat follows the end of the stroke.
    brushHold_.stop();
    input_->release(pointOf(event->position()));
    band_->hide();
}

void MapView::leaveEvent(QEvent* event) {
    input_->leave();
    GlSurfaceHost::leaveEvent(event);
}

void MapView::keyPressEvent(QKeyEvent* event) {
    if (!renderer_) {
        GlSurfaceHost::keyPressEvent(event);
        return;
    }
    // Keys without an entry here stay Other, and keyLine then has only their typed text to go by.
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
    // The current tool helps decide what a key means. With no line for it, the key goes to the
    // base class, so shortcuts and parent widgets still get their chance.
    if (const std::optional<std::string> line =
            MapViewInput::keyLine(key, event->text().toStdString(), model_.mapEditor().tool)) {
        model_.send(*line);
        event->accept();
        return;
    }
    GlSurfaceHost::keyPressEvent(event);
}

void MapView::wheelEvent(QWheelEvent* event) {
    if (!renderer_) {
        return;
    }
    input_->setViewSize(points());
    // Touchpads report pixel distances and count as precise. A plain wheel gives only an angle,
    // 120 for one notch, so dividing by 120 makes one notch 1.0 and two quick ones 2.0.
    const bool precise = !event->pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    input_->wheel(pointOf(event->position()), static_cast<float>(delta.y()), precise,
                  event->modifiers().testFlag(Qt::ControlModifier), static_cast<float>(delta.x()));
    event->accept();
}

bool MapView::event(QEvent* event) {
    // Input, a resize or showing the view brings the fast ticks back before the event is handled,
    // so its effect is drawn without waiting up to 250 ms. The event then still takes its normal
    // way.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::NativeGesture:
        case QEvent::Resize:
        case QEvent::Show:
            wake();
            break;
        default:
            break;
    }
    // Zoom and rotate gestures are consumed here; the other native gestures, and all of them while
    // there is no renderer, go on to the base class.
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
    return GlSurfaceHost::event(event);
}

// Replaces whatever the slot holds with a new map view. The slot must already have a layout. The
// slot becomes the view's parent and owns it, so the returned pointer is not for the caller to
// delete.
MapView* installMapView(EditorModel& model, QWidget* slot) {
    QLayout* layout = slot->layout();
    // takeAt hands the item to the caller, who must delete it, but deleting an item does not
    // delete its widget. The widget goes through deleteLater, so events still under way for it can
    // finish first.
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
