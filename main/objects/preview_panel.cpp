/*
 * Builds the preview widget and keeps it in step with the editor's model, the playback and the
 * state of a GIF export. Playback and export state are shared between panels, so the constructor
 * joins them first, then builds the widgets, connects the signals and runs the show methods to
 * fill in what is current. From then on signals call the show methods, which read their source
 * afresh instead of carrying values along. An export runs on a thread of its own and reports to
 * the shared state, from which the panels still standing are refreshed.
 */
#include "main/objects/preview_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QStackedLayout>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/objects/preview_playback.h"
#include "main/objects/preview_texts.h"
#include "main/objects/preview_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/eliding_combo_box.h"

namespace qor_app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Plain text, so a name or message with angle brackets is shown as written and not read as markup.
// The size is taken relative to the label's own font, in points.
QLabel* caption(const QString& text, QWidget* parent, int smaller = 1) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() - smaller);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The object detail is rebuilt for every template and when the rows of a
// template's detail change; a panel made while its predecessor still stands
// takes over its playback, so the camera, pause state and switches carry over.
template <class T>
std::shared_ptr<T> handedOn() {
    // One slot per T, and a weak one: the users of the object own it, not this function. When the
    // last of them lets go, lock() returns null and the next caller starts with a fresh object.
    static std::weak_ptr<T> current;
    std::shared_ptr<T> shared = current.lock();
    if (!shared) {
        shared = std::make_shared<T>();
        current = shared;
    }
    return shared;
}

}  // namespace

// Shared by the panels and by the reply of a running export, which holds a reference of its own.
// An export therefore keeps this state alive even when no panel is left.
struct ModelPreviewPanel::ExportState {
    bool exporting = false;
    std::string message;
    std::string animation;
    // Tells "nothing recorded yet" from the empty name, which is a valid animation: the bind pose.
    bool animationKnown = false;
    // The panels showing this state; an export that ends tells every one still there.
    std::vector<QPointer<ModelPreviewPanel>> panels;
    QObject context;  // lives as long as the state, for the export's reply
};

bool ModelPreviewPanel::exporting() const { return exportState_->exporting; }
const std::string& ModelPreviewPanel::exportMessage() const { return exportState_->message; }

ModelPreviewPanel::ModelPreviewPanel(EditorModel& editor, float scale, Vec3 tint, QWidget* parent)
    : QWidget(parent), editor_(editor), scale_(scale), tint_(tint), playback_(handedOn<PreviewPlayback>()),
      exportState_(handedOn<ExportState>()) {
    // A QPointer turns null when its panel is destroyed, so entries of earlier panels are dropped
    // here and the list does not grow with each rebuild.
    std::erase_if(exportState_->panels, [](const QPointer<ModelPreviewPanel>& p) { return p.isNull(); });
    exportState_->panels.emplace_back(this);
    setObjectName(QStringLiteral("preview.panel"));
    // Scale and tint belong to this panel's template, so they replace what the predecessor left in
    // the shared playback. The camera and pause state stay as they are.
    playback_->scale = scale_;
    playback_->tint = tint_;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The live view with its overlay on top.
    auto* area = new QWidget(this);
    area->setMinimumHeight(260);
    auto* layers = new QStackedLayout(area);
    // The default mode shows just the current widget of the stack; here both layers have to be
    // able to show, with showModelState deciding about each.
    layers->setStackingMode(QStackedLayout::StackAll);
    view_ = new PreviewView(*playback_, area);
    overlay_ = new QWidget(area);
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown only while the surface is hidden: one even ground for the message,
    // not the last model's frame behind it.
    overlay_->setAutoFillBackground(true);
    auto* centre = new QVBoxLayout(overlay_);
    centre->setAlignment(Qt::AlignCenter);
    loading_ = new QWidget(overlay_);
    loading_->setAutoFillBackground(true);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->setContentsMargins(10, 10, 10, 10);
    loadingColumn->setSpacing(6);
    auto* spinner = new QProgressBar(loading_);
    spinner->setObjectName(QStringLiteral("preview.progress"));
    // An empty range makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(80);
    loadingText_ = caption({}, loading_);
    loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    loadingColumn->addWidget(loadingText_, 0, Qt::AlignHCenter);
    errorText_ = new QLabel(overlay_);
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setForegroundRole(QPalette::PlaceholderText);
    errorText_->setWordWrap(true);
    errorText_->setMargin(8);
    centre->addWidget(loading_, 0, Qt::AlignCenter);
    centre->addWidget(errorText_, 0, Qt::AlignCenter);
    layers->addWidget(overlay_);
    layers->addWidget(view_);
    overlay_->raise();
    column->addWidget(area);
    // The view may find out that it cannot draw after this constructor has run, so the overlay is
    // worked out again then.
    connect(view_, &PreviewView::unavailable, this, [this] { showModelState(); });

    // Controls: animation, play/pause, export.
    auto* controls = new QHBoxLayout;
    animation_ = new ElidingComboBox(this);
    animation_->setObjectName(QStringLiteral("preview.animation"));
    animation_->setAccessibleName(QStringLiteral("Animation"));
    // activated is emitted for a choice by the user and not for setCurrentIndex, so the selection
    // that showPreview and showAnimations set does not come back as a new request. The item's data
    // is passed on, not its text: "Bind pose" stands for the empty name.
    connect(animation_, &QComboBox::activated, this,
            [this](int index) { editor_.playAnimation(animation_->itemData(index).toString().toStdString()); });
    playPause_ = new QToolButton(this);
    playPause_->setObjectName(QStringLiteral("preview.playPause"));
    // Frame count and rate are read at the click, so the button works on the animation shown then
    // and not on the one present when the panel was built.
    connect(playPause_, &QToolButton::clicked, this,
            [this] { playback_->togglePlaying(editor_.preview().frameCount, editor_.preview().frameRate); });
    connect(playback_.get(), &PreviewPlayback::playingChanged, this, &ModelPreviewPanel::showPlaying);
    export_ = new QToolButton(this);
    export_->setObjectName(QStringLiteral("preview.exportGif"));
    export_->setText(QStringLiteral("Export GIF"));
    export_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    export_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    export_->setToolTip(QStringLiteral("One cycle of the selected animation, from the current view"));
    export_->setPopupMode(QToolButton::InstantPopup);
    auto* formats = new QMenu(export_);
    for (GifFormat format : kGifFormats) {
        QAction* item = formats->addAction(qs(gifFormatTitle(format)));
        item->setObjectName(QStringLiteral("preview.exportGif.") + qs(std::string(gifFormatId(format))));
        connect(item, &QAction::triggered, this, [this, format] { chooseExportFile(format); });
    }
    export_->setMenu(formats);
    exportProgress_ = new QProgressBar(this);
    exportProgress_->setRange(0, 0);
    exportProgress_->setTextVisible(false);
    exportProgress_->setMaximumWidth(60);
    controls->addWidget(animation_);
    controls->addWidget(playPause_);
    controls->addWidget(export_);
    controls->addWidget(exportProgress_);
    controls->addStretch();
    column->addLayout(controls);

    exportLine_ = caption({}, this);
    exportLine_->setObjectName(QStringLiteral("preview.exportMessage"));
    column->addWidget(exportLine_);

    auto* switches = new QHBoxLayout;
    hidden_ = new QCheckBox(QStringLiteral("Hidden parts"), this);
    hidden_->setObjectName(QStringLiteral("preview.hiddenParts"));
    // Set before the connection is made, so taking over the shared switch does not write to the
    // playback.
    hidden_->setChecked(playback_->showHidden());
    connect(hidden_, &QCheckBox::toggled, playback_.get(), &PreviewPlayback::setShowHidden);
    modelMessage_ = caption({}, this);
    switches->addWidget(hidden_);
    switches->addStretch();
    switches->addWidget(modelMessage_);
    column->addLayout(switches);

    captions_ = new QHBoxLayout;
    auto* hint = caption(QStringLiteral("Drag to turn, scroll to zoom"), this, 2);
    captions_->addWidget(hint);
    captions_->addStretch();
    column->addLayout(captions_);
    showScaleTint();

    connect(&editor_, &EditorModel::previewChanged, this, &ModelPreviewPanel::showPreview);
    connect(&editor_, &EditorModel::animationsChanged, this, &ModelPreviewPanel::showAnimations);
    connect(&editor_, &EditorModel::modelStateChanged, this, &ModelPreviewPanel::showModelState);
    connect(&editor_, &EditorModel::modelMessageChanged, this, &ModelPreviewPanel::showModelState);
    // Only a fresh state records the animation here. A state that was handed on keeps the name its
    // message belongs to, and showPreview compares against it: the message stays if the animation
    // is the same and goes if it differs.
    if (!exportState_->animationKnown) {
        exportState_->animation = editor_.preview().animation;
        exportState_->animationKnown = true;
    }
    showExportMessage();
    showAnimations();
    showPreview();
    showModelState();
    showPlaying();
    showExportState();
}

ModelPreviewPanel::~ModelPreviewPanel() = default;

void ModelPreviewPanel::showPreview() {
    const PreviewModel& preview = editor_.preview();
    view_->setModel(preview);
    // An outcome belongs to the animation it was exported from. The same animation with a new pose
    // or model leaves the message standing.
    if (preview.animation != exportState_->animation) {
        exportState_->animation = preview.animation;
        setExportMessage({});
    }
    // findData gives -1 for a name that is not in the list, for instance while the list is still
    // that of another model; the picker then falls back to item 0, the bind pose.
    const int at = animation_->findData(qs(preview.animation));
    animation_->setCurrentIndex(at < 0 ? 0 : at);
    // Matches PreviewPlayback::frame, which yields frame 0 for fewer than two frames whether
    // playing or not.
    playPause_->setEnabled(preview.frameCount >= 2);
    showExportState();
}

void ModelPreviewPanel::showAnimations() {
    // Clearing also loses the selection, so it is looked up again from the preview once the names
    // are in.
    animation_->clear();
    animation_->addItem(QStringLiteral("Bind pose"), QString());
    for (const std::string& name : editor_.animations()) {
        animation_->addItem(qs(name), qs(name));
    }
    animation_->setEnabled(!editor_.animations().empty());
    const int at = animation_->findData(qs(editor_.preview().animation));
    animation_->setCurrentIndex(at < 0 ? 0 : at);
}

void ModelPreviewPanel::showModelState() {
    const std::string& state = editor_.modelState();
    const QString message = qs(editor_.modelMessage());
    loadingText_->setText(QStringLiteral("Loading ") + message + QStringLiteral("\u2026"));
    loading_->setVisible(state == "loading");
    // A missing OpenGL takes precedence over the model's own state: its text stays up even when
    // the model has loaded well, because there is no view to show it in.
    if (!view_->available()) {
        errorText_->setText(QStringLiteral("OpenGL 3.3 is not available"));
        errorText_->setVisible(true);
    } else {
        errorText_->setText(message);
        errorText_->setVisible(state == "error");
    }
    modelMessage_->setText(message);
    // The loading panel and the error lie over the view; its surface would cover them.
    // Without either the overlay goes too: the view's native surface makes it a
    // native window of its own, which would paint the window's background over
    // the model on screen (a picture of the window would still show the model).
    const bool over = !loading_->isHidden() || !errorText_->isHidden();
    overlay_->setVisible(over);
    view_->setSurfaceShown(!over);
}

void ModelPreviewPanel::showPlaying() {
    const bool playing = playback_->playing();
    // The icon shows what a click will do, not the present state: pause while playing, play while
    // paused.
    playPause_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause_->setAccessibleName(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

// Writes to the shared state but refreshes this panel alone. The end of an export goes another way
// and refreshes the others too.
void ModelPreviewPanel::setExportMessage(const std::string& text) {
    exportState_->message = text;
    showExportMessage();
}

void ModelPreviewPanel::showExportMessage() {
    const QString text = qs(exportState_->message);
    exportLine_->setText(text);
    exportLine_->setToolTip(text);
    exportLine_->setVisible(!text.isEmpty());
}

void ModelPreviewPanel::setScaleTint(float scale, Vec3 tint) {
    if (scale == scale_ && tint == tint_) {
        return;
    }
    scale_ = scale;
    tint_ = tint;
    // These are plain fields without a change signal, so the view has to be asked for a repaint
    // below.
    playback_->scale = scale_;
    playback_->tint = tint_;
    showScaleTint();
    view_->update();
}

void ModelPreviewPanel::showScaleTint() {
    // No caption text means there is nothing to tell. The label is then deleted, which also takes
    // it out of the layout, and the pointer is cleared because the next call tests it to decide
    // whether to make a new one.
    auto text = previewScaleTintCaption(scale_, tint_);
    if (!text) {
        delete scaleTint_;
        scaleTint_ = nullptr;
        return;
    }
    if (!scaleTint_) {
        scaleTint_ = caption({}, this, 2);
        scaleTint_->setObjectName(QStringLiteral("preview.scaleTint"));
        captions_->addWidget(scaleTint_);
    }
    scaleTint_->setText(qs(*text));
}

void ModelPreviewPanel::showExportState() {
    // The flag is shared, so a panel built during an export starts with its button disabled as
    // well.
    export_->setEnabled(editor_.preview().frameCount >= 2 && !exportState_->exporting);
    exportProgress_->setVisible(exportState_->exporting);
}

void ModelPreviewPanel::chooseExportFile(GifFormat format) {
    const PreviewModel& preview = editor_.preview();
    // The dialog belongs to the window and may outlive this panel. With the panel as context of
    // the connection below, a choice made after the panel is gone calls nothing.
    auto* dialog = new QFileDialog(window(), QStringLiteral("Export GIF"));
    dialog->setObjectName(QStringLiteral("preview.exportDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("GIF images (*.gif)"));
    dialog->setDefaultSuffix(QStringLiteral("gif"));
    dialog->selectFile(qs(GifExport::suggestedName(preview.name, preview.animation)));
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, [this, format](const QString& path) {
        if (!path.isEmpty()) {
            exportGif(format, path);
        }
    });
    // Returns at once; the answer arrives through fileSelected, and exportGif then reads the model
    // as it is at that moment.
    dialog->open();
}

void ModelPreviewPanel::exportGif(GifFormat format, const QString& path) {
    // One export at a time for all panels, since they share one flag and one message.
    if (exportState_->exporting) {
        return;
    }
    // Copies, because the editor may load another model and the user may turn the camera while the
    // worker is still reading.
    const PreviewModel model = editor_.preview();
    std::shared_ptr<PreviewPlayback> camera = playback_->exportCamera();
    exportState_->exporting = true;
    setExportMessage(gifExportingText(model.frameCount));
    showExportState();

    // Written by the worker and read after finished, so the two do not overlap. An empty optional
    // means success.
    auto outcome = std::make_shared<std::optional<GifFailure>>();
    const std::filesystem::path file = path.toStdString();
    // Its own thread, renderer and camera copy: the live view keeps drawing.
    QThread* worker = QThread::create([model, camera, format, file, outcome] {
        *outcome = GifExport::write(model, *camera, format, file);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The reply goes to the shared state, not to this panel: the panel of
    // another template may have taken its place meanwhile.
    std::shared_ptr<ExportState> state = exportState_;
    // The context object lives on the thread that made the state, so the reply is queued there and
    // may touch widgets. Capturing the state keeps that context alive until the reply has run.
    connect(worker, &QThread::finished, &state->context, [state, outcome, path] {
        // Cleared before the panels are refreshed, since showExportState reads it to enable the
        // button again.
        state->exporting = false;
        if (*outcome) {
            state->message = "GIF export failed: " + (*outcome)->description();
        } else {
            const QFileInfo info(path);
            const qint64 size = info.exists() ? info.size() : 0;
            state->message = gifSavedText(info.fileName().toStdString(), static_cast<std::uint64_t>(size));
        }
        // A copy, because a handler of exportFinished may build a panel, whose constructor changes
        // the shared list during the loop. A handler may also delete panels, hence the null check
        // on each one.
        const std::vector<QPointer<ModelPreviewPanel>> panels = state->panels;
        for (const QPointer<ModelPreviewPanel>& panel : panels) {
            if (panel) {
                panel->showExportMessage();
                panel->showExportState();
                emit panel->exportFinished();
            }
        }
    });
    worker->start();
}

}  // namespace qor_app
