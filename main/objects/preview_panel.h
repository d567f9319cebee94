#pragma once

// The model preview of the object detail: the live view of the model the
// editor shows with its loading or error overlay, the animation picker,
// play/pause, the GIF export with its outcome, the hidden-parts switch and
// the caption lines. It shows whatever EditorModel::preview holds; choosing
// the model is the browser's business, choosing the animation is this one's.

#include <QWidget>

#include <memory>
#include <string>

#include "main/objects/gif_export.h"
#include "main/shell/store/vectors.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QToolButton;

namespace qor_app {

class EditorModel;
class PreviewPlayback;
class PreviewView;

class ModelPreviewPanel : public QWidget {
    Q_OBJECT
public:
    ModelPreviewPanel(EditorModel& editor, float scale = 1, Vec3 tint = {1, 1, 1}, QWidget* parent = nullptr);
    ~ModelPreviewPanel() override;

    PreviewPlayback& playback() { return *playback_; }
    // The same template with another scale or tint: drawn with them at once.
    void setScaleTint(float scale, Vec3 tint);
    bool exporting() const;
    const std::string& exportMessage() const;
    // Starts the export to a chosen file (the save panel's answer).
    void exportGif(GifFormat format, const QString& path);

signals:
    // An export ended and its message is shown.
    void exportFinished();

private:
    void chooseExportFile(GifFormat format);
    void showPreview();
    void showAnimations();
    void showModelState();
    void showPlaying();
    void setExportMessage(const std::string& text);
    void showExportMessage();
    void showExportState();
    void showScaleTint();

    EditorModel& editor_;
    float scale_;
    Vec3 tint_;
    std::shared_ptr<PreviewPlayback> playback_;
    // The export's progress and outcome, handed on like the playback to the
    // panel of the next template, so "Saved ..." stays until the next export
    // or animation change.
    struct ExportState;
    std::shared_ptr<ExportState> exportState_;

    PreviewView* view_ = nullptr;
    QWidget* overlay_ = nullptr;
    QWidget* loading_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QLabel* errorText_ = nullptr;
    QComboBox* animation_ = nullptr;
    QToolButton* playPause_ = nullptr;
    QToolButton* export_ = nullptr;
    QProgressBar* exportProgress_ = nullptr;
    QLabel* exportLine_ = nullptr;
    QCheckBox* hidden_ = nullptr;
    QLabel* modelMessage_ = nullptr;
    QHBoxLayout* captions_ = nullptr;
    QLabel* scaleTint_ = nullptr;  // only while there is a scale or tint to tell
};

}  // namespace qor_app
