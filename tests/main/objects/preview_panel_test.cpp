// The model preview panel over a model without a core: what its controls
// offer for the model shown, the overlay of each model state, and a GIF
// export from the panel with the line that reports it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "fixtures/gif_reader.h"
#include "fixtures/temp_dir.h"
#include "main/shell/eliding_combo_box.h"
#include "main/objects/object_detail.h"
#include "main/objects/preview_panel.h"
#include "main/objects/preview_view.h"
#include "main/objects/preview_playback.h"
#include "main/objects/preview_view.h"
#include "main/shell/editor_model.h"
#include "preview_model_builder.h"
#include "main/shell/synthetic_input.h"
#include "support/app_on_core.h"

namespace qor_app {
namespace {

StoreChanges modelBatch(const std::string& state, std::optional<PreviewModel> preview,
                        std::optional<std::vector<std::string>> animations) {
    StoreChanges batch;
    batch.model = StoreChanges::Model{"TWOBONE", state, state + " message", std::move(preview), std::move(animations)};
    return batch;
}

template <class T>
T* child(QWidget& panel, const char* name) {
    return panel.findChild<T*>(QString::fromLatin1(name));
}

TEST(ModelPreviewPanel, ControlsFollowTheModelShown) {
    EditorModel editor;
    ModelPreviewPanel panel(editor);
    auto* picker = child<QComboBox>(panel, "preview.animation");
    auto* play = child<QToolButton>(panel, "preview.playPause");
    auto* exporter = child<QToolButton>(panel, "preview.exportGif");
    ASSERT_TRUE(picker && play && exporter);

    // A still model without animations offers nothing to play or export.
    PreviewModel still = qor_app_test::twoBoneModel();
    still.frameCount = 1;
    still.animation.clear();
    editor.apply(modelBatch("ready", still, std::vector<std::string>{}));
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(picker->currentText(), "Bind pose");
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(exporter->isEnabled());

    editor.apply(modelBatch("ready", qor_app_test::twoBoneModel(),
                            std::vector<std::string>{"TWOBONE.REST", "TWOBONE.WAVE"}));
    EXPECT_TRUE(picker->isEnabled());
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "Bind pose");
    EXPECT_EQ(picker->currentText(), "TWOBONE.WAVE");
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(exporter->isEnabled());

    EXPECT_TRUE(panel.playback().playing());
    play->click();
    EXPECT_FALSE(panel.playback().playing());
}

TEST(ModelPreviewPanel, ScaleAndTintCaptionOnlyForAChangedTemplate) {
    EditorModel editor;
    ModelPreviewPanel plain(editor);
    EXPECT_EQ(child<QLabel>(plain, "preview.scaleTint"), nullptr);
    EXPECT_EQ(plain.playback().scale, 1);

    ModelPreviewPanel tinted(editor, 1, {1, 0.5f, 0.5f});
    auto* caption = child<QLabel>(tinted, "preview.scaleTint");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QString::fromUtf8("Scale 1.00\u00d7 (grid: 10 game units)  Tint R 1.00 G 0.50 B 0.50"));
    EXPECT_EQ(tinted.playback().tint, (Vec3{1, 0.5f, 0.5f}));
}

TEST(ModelPreviewPanel, APanelThatReplacesAnotherKeepsItsViewAndSwitches) {
    EditorModel editor;
    auto first = std::make_unique<ModelPreviewPanel>(editor);
    first->playback().yaw = 0.25f;
    first->playback().zoom = 3;
    first->playback().setShowHidden(true);
    first->playback().togglePlaying(30, 30);
    {
        // The detail makes its new panel before the old one goes.
        ModelPreviewPanel second(editor, 2, {1, 1, 1});
        first.reset();
        EXPECT_EQ(second.playback().yaw, 0.25f);
        EXPECT_EQ(second.playback().zoom, 3);
        EXPECT_FALSE(second.playback().playing());
        EXPECT_EQ(second.playback().scale, 2);  // the template's own
        EXPECT_TRUE(child<QAbstractButton>(second, "preview.hiddenParts")->isChecked());
    }
    // With no panel left, the next one starts afresh.
    ModelPreviewPanel third(editor);
    EXPECT_EQ(third.playback().yaw, PreviewPlayback().yaw);
    EXPECT_TRUE(third.playback().playing());
}

// The live view draws a frame only when its picture changes: as often as
// the animation's rate while it plays, never while it rests.
TEST(ModelPreviewPanel, TheLiveViewDrawsOnlyWhileItsPictureChanges) {
    EditorModel editor;
    ModelPreviewPanel panel(editor);
    editor.apply(modelBatch("ready", qor_app_test::twoBoneModel(), std::vector<std::string>{"TWOBONE.WAVE"}));
    panel.resize(420, 400);
    panel.show();
    auto* view = child<PreviewView>(panel, "preview.view");
    ASSERT_TRUE(view);
    ASSERT_TRUE(qor_app_test::waitUntil([view] { return view->isValid() && view->drawnFrames() > 0; }));
    ASSERT_TRUE(panel.playback().playing());
    // Two frames at 15 a second: 15 pictures a second at most, though the
    // view looks 60 times a second. A busy machine draws fewer, never more.
    const int playing = view->drawnFrames();
    QElapsedTimer playingFor;
    playingFor.start();
    EXPECT_TRUE(qor_app_test::waitUntil(
        [&] { return view->drawnFrames() - playing >= 5 && playingFor.elapsed() >= 1000; }))
        << view->drawnFrames() - playing << " frames while playing";
    const int drawn = view->drawnFrames() - playing;
    EXPECT_LE(drawn, 15 * playingFor.elapsed() / 1000 + 5);

    panel.playback().togglePlaying(2, 15);
    ASSERT_TRUE(qor_app_test::waitUntil([view] { return view->pictureCurrent(); }));
    const int paused = view->drawnFrames();
    synthetic::wait(500);
    EXPECT_EQ(view->drawnFrames(), paused) << "a paused model is not drawn again";
    // A turn of the camera is drawn once.
    panel.playback().drag(20, 0);
    EXPECT_TRUE(qor_app_test::waitUntil([&] { return view->drawnFrames() > paused && view->pictureCurrent(); }));
    synthetic::wait(200);
    EXPECT_EQ(view->drawnFrames(), paused + 1);
}

// Share of the screen's pixels over a widget, as the display shows them (the
// view's native surface included), that the test picks.
template <class Pick>
double shareOnScreen(QWidget* widget, Pick pick) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage shown =
        widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
    int picked = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            picked += pick(shown.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return shown.isNull() ? 0.0 : static_cast<double>(picked) / (shown.width() * shown.height());
}

// What the display shows, not a picture of the window: a picture paints the
// view's last frame itself, while on screen a widget over the view's surface
// covers the model.
TEST(ModelPreviewPanel, TheModelIsOnTheScreenAndAnErrorStandsOnAnEvenGround) {
    EditorModel editor;
    // Scrolled, as the object detail holds it.
    QScrollArea area;
    auto* panel = new ModelPreviewPanel(editor);
    area.setWidgetResizable(true);
    area.setWidget(panel);
    editor.apply(modelBatch("ready", qor_app_test::twoBoneModel(), std::vector<std::string>{"TWOBONE.WAVE"}));
    area.resize(420, 400);
    area.show();
    ASSERT_TRUE(synthetic::activate(&area));
    auto* view = child<PreviewView>(*panel, "preview.view");
    ASSERT_TRUE(view);
    ASSERT_TRUE(qor_app_test::waitUntil([view] { return view->isValid() && view->drawnFrames() > 1; }));
    const auto dark = [](const QColor& colour) { return colour.lightness() < 90; };
    // The view's ground is dark; the window behind it is light.
    EXPECT_TRUE(qor_app_test::waitUntil([&] { return shareOnScreen(view, dark) > 0.5; }))
        << "dark share " << shareOnScreen(view, dark);

    editor.apply(modelBatch("error", std::nullopt, std::nullopt));
    ASSERT_TRUE(qor_app_test::waitUntil([&] { return shareOnScreen(view, dark) < 0.01; }))
        << "the last model's frame shows behind the message: dark share " << shareOnScreen(view, dark);
    const QColor ground = panel->palette().color(QPalette::Window);
    EXPECT_GT(shareOnScreen(view, [&](const QColor& colour) { return colour == ground; }), 0.9);
}

TEST(ModelPreviewPanel, AnExportReportsTheSavedFileUntilTheAnimationChanges) {
    qor_test::TempDir dir;
    EditorModel editor;
    ModelPreviewPanel panel(editor, 1.5f);
    editor.apply(modelBatch("ready", qor_app_test::twoBoneModel(), std::vector<std::string>{"TWOBONE.WAVE"}));
    // On screen, so the live view draws in the window's context on this
    // thread while the export draws in its own on another.
    panel.resize(420, 400);
    panel.show();
    auto* view = child<qor_app::PreviewView>(panel, "preview.view");
    ASSERT_TRUE(view);
    // Drawn once its warm up on another thread is over, however long that takes.
    ASSERT_TRUE(qor_app_test::waitUntil([view] { return view->isValid() && view->modelDrawn(); }));
    const QImage live = view->grabFramebuffer();
    EXPECT_NE(live.pixel(live.width() / 2, live.height() / 2), live.pixel(2, 2)) << "the model is drawn";
    int finished = 0;
    QObject::connect(&panel, &ModelPreviewPanel::exportFinished, [&finished] { ++finished; });
    const auto path = dir.path() / "TWOBONE_TWOBONE.WAVE.gif";
    panel.exportGif(GifFormat::square, QString::fromStdString(path.string()));
    EXPECT_TRUE(panel.exporting());
    EXPECT_EQ(panel.exportMessage(), "Exporting 2 frames\u2026");
    EXPECT_FALSE(child<QToolButton>(panel, "preview.exportGif")->isEnabled());
    ASSERT_TRUE(qor_app_test::waitUntil([&finished] { return finished == 1; }, 60'000));
    EXPECT_FALSE(panel.exporting());
    EXPECT_EQ(panel.exportMessage().rfind("Saved TWOBONE_TWOBONE.WAVE.gif, ", 0), 0u) << panel.exportMessage();
    const qor_test::ReadGif gif = qor_test::readGif(path);
    EXPECT_EQ(gif.frames, 2);
    EXPECT_EQ(gif.width, 800);

    PreviewModel other = qor_app_test::twoBoneModel();
    other.animation = "TWOBONE.REST";
    other.revision = 8;
    editor.apply(modelBatch("ready", other, std::nullopt));
    EXPECT_EQ(panel.exportMessage(), "");
}

TEST(ModelPreviewPanel, AFailedExportSaysWhy) {
    qor_test::TempDir dir;
    EditorModel editor;
    ModelPreviewPanel panel(editor);
    editor.apply(modelBatch("ready", qor_app_test::twoBoneModel(), std::vector<std::string>{"TWOBONE.WAVE"}));
    int finished = 0;
    QObject::connect(&panel, &ModelPreviewPanel::exportFinished, [&finished] { ++finished; });
    panel.exportGif(GifFormat::wide, QString::fromStdString((dir.path() / "no" / "such.gif").string()));
    ASSERT_TRUE(qor_app_test::waitUntil([&finished] { return finished == 1; }, 60'000));
    EXPECT_EQ(panel.exportMessage(), "GIF export failed: the GIF file could not be written");
}

// The animation picker grows to its longest name when the names arrive after
// the panel is shown; in a row too narrow for it, the name is elided in the
// middle, so both of its ends show, and the tooltip has it whole.
TEST(ModelPreviewPanel, TheAnimationPickerShowsItsNamesWholeOrElidedInTheMiddle) {
    EditorModel editor;
    for (int width : {420, 190}) {
        ModelPreviewPanel panel(editor);
        panel.resize(width, 400);
        panel.show();
        qor_app_test::waitUntil([&panel] { return panel.isVisible(); });
        const std::string longest = "UIWRKR_IDLE_LOOKAROUND_LONG";
        PreviewModel model = qor_app_test::twoBoneModel();
        model.animation = longest;
        editor.apply(modelBatch("ready", model, std::vector<std::string>{"UIWRKR_IDLE", longest}));
        qor_app_test::waitUntil([] { return false; }, 50);
        auto* picker = child<ElidingComboBox>(panel, "preview.animation");
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->currentText(), QString::fromStdString(longest));
        EXPECT_LE(picker->geometry().right(), panel.width()) << width;
        EXPECT_LE(picker->geometry().right(), child<QToolButton>(panel, "preview.playPause")->geometry().left())
            << width << ": the picker does not run under its neighbour";
        const QString shown = picker->shownText();
        if (width >= 420) {
            EXPECT_EQ(shown, QString::fromStdString(longest)) << "room enough: the whole name";
        } else {
            EXPECT_TRUE(shown.startsWith("UIW") && shown.endsWith("NG") && shown.contains(QChar(0x2026)))
                << shown.toStdString();
        }
        EXPECT_EQ(picker->toolTip(), QString::fromStdString(longest));
        editor.apply(modelBatch("idle", PreviewModel(), std::vector<std::string>{}));
    }
}

// Selecting another template builds a new detail and panel: what the last
// export said stays until the next export or a change of animation, also when
// the export ends after its panel was replaced.
TEST(ModelPreviewPanel, TheExportLineOutlivesThePanelOfTheTemplateBefore) {
    qor_test::TempDir dir;
    EditorModel editor;
    editor.apply(modelBatch("ready", qor_app_test::twoBoneModel(), std::vector<std::string>{"TWOBONE.WAVE"}));
    auto first = std::make_unique<ModelPreviewPanel>(editor);
    first->exportGif(GifFormat::square, QString::fromStdString((dir.path() / "wave.gif").string()));
    ASSERT_TRUE(first->exporting());
    auto second = std::make_unique<ModelPreviewPanel>(editor, 2.0f);
    first.reset();
    int finished = 0;
    QObject::connect(second.get(), &ModelPreviewPanel::exportFinished, [&finished] { ++finished; });
    EXPECT_TRUE(second->exporting()) << "the running export is the new panel's too";
    EXPECT_FALSE(child<QToolButton>(*second, "preview.exportGif")->isEnabled());
    ASSERT_TRUE(qor_app_test::waitUntil([&finished] { return finished == 1; }, 60'000));
    auto* line = child<QLabel>(*second, "preview.exportMessage");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().startsWith("Saved wave.gif, ")) << line->text().toStdString();
    EXPECT_FALSE(line->isHidden());

    // Another template with the same model: a new revision, the same animation.
    PreviewModel again = qor_app_test::twoBoneModel();
    again.revision = 9;
    auto third = std::make_unique<ModelPreviewPanel>(editor);
    second.reset();
    editor.apply(modelBatch("ready", again, std::nullopt));
    line = child<QLabel>(*third, "preview.exportMessage");
    EXPECT_TRUE(line->text().startsWith("Saved wave.gif, ")) << line->text().toStdString();
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(child<QToolButton>(*third, "preview.exportGif")->isEnabled());

    PreviewModel rest = again;
    rest.animation = "TWOBONE.REST";
    rest.revision = 10;
    editor.apply(modelBatch("ready", rest, std::nullopt));
    EXPECT_EQ(third->exportMessage(), "");
    EXPECT_TRUE(line->isHidden());
}

// The detail's "Model" section is the panel alone: the model's request and
// state are not repeated in a line of their own.
TEST(ModelPreviewPanel, TheObjectDetailShowsNoModelRequestLine) {
    EditorModel editor;
    ObjectItem item;
    item.name = "SampleTank";
    item.model = "AVSample";
    ObjectDetail detail(editor, item, {});
    editor.apply(modelBatch("error", std::nullopt, std::nullopt));
    for (QLabel* label : detail.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QLatin1Char('\t'))) << label->text().toStdString();
        EXPECT_FALSE(label->text().contains(QStringLiteral("(error)"))) << label->text().toStdString();
    }
}

}  // namespace
}  // namespace qor_app
