/*
 * Turns six launch values into one picture file and an exit code. Both entry points start a core
 * on a fresh store, send it text commands and pump its updates until no work is pending. A
 * command's reply carries only a refusal; what was loaded is read back from the store through the
 * reader. The loaded model then goes to a renderer and a PNG, or to the GIF export. Calls must run
 * in that order, and the core stays alive until the picture is written.
 */
#include "main/objects/model_pictures.h"

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <ostream>
#include <string>

#include "core/editor_core_c.h"
#include "core/gamedata/number_grammar.h"
#include "main/objects/gif_export.h"
#include "main/objects/preview_playback.h"
#include "main/objects/preview_renderer.h"
#include "main/shell/durable_file.h"
#include "main/shell/editor_command.h"
#include "main/shell/headless_gl.h"
#include "main/shell/private_folder.h"
#include "main/shell/store/store_reader.h"

namespace qor_app {

namespace {

// One core on a store of this run's own. The core goes before its folder.
class PictureCore {
public:
    // The reader is closed before the core shuts down, and the members, the folder among them, are
    // destroyed only after this body. A core that did not start is not shut down.
    ~PictureCore() {
        reader.reset();
        if (started) {
            qor_editor_shutdown();
        }
    }

    bool start(std::ostream& out) {
        std::string error;
        folder = PrivateFolder::create("qor-editor-snapshot", error);
        if (!folder) {
            out << "store: " << error << '\n';
            return false;
        }
        const std::string store = (folder->path() / "qor-editor-snapshot.sqlite").string();
        if (qor_editor_initialize(store.c_str()) != 1) {
            out << "store: the editor core could not start on " << store << '\n';
            return false;
        }
        // Set before the reader is opened, so a reader that fails to open still leads to a
        // shutdown in the destructor.
        started = true;
        reader = StoreReader::open(qor_editor_db_path());
        if (!reader) {
            out << "store: " << qor_editor_db_path() << " could not be read\n";
            return false;
        }
        // One deadline serves all later commands together. If opening the game takes 170 of the
        // 180 seconds, the model and its animation have 10 left.
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(kModelPictureDeadlineSeconds));
        return true;
    }

    // Sends the line and runs the work it queued to the end; false (with the
    // reason printed) when it was refused or did not end before the deadline.
    bool run(const std::string& line, std::ostream& out) {
        const std::string reply = qor_editor_send(line.c_str());
        if (!reply.empty()) {
            out << line << ": " << reply << '\n';
            return false;
        }
        // At least one update runs, even with nothing pending. The clock is read only between
        // updates, so a single long update is not cut short.
        do {
            qor_editor_update();
        } while (qor_editor_pending_work() > 0 && std::chrono::steady_clock::now() < deadline);
        // The loop ends for either of two reasons, so the pending work decides: work that finished
        // in the last update counts as done even if the deadline passed meanwhile.
        if (qor_editor_pending_work() > 0) {
            out << line << ": still running after " << commandInteger(static_cast<long long>(kModelPictureDeadlineSeconds))
                << " s\n";
            return false;
        }
        return true;
    }

    std::unique_ptr<PrivateFolder> folder;
    std::unique_ptr<StoreReader> reader;
    std::chrono::steady_clock::time_point deadline;
    bool started = false;
};

// The game and the model, loaded to the end; nothing (with the reason
// printed) unless the store shows the model asked for, ready, posed with
// the animation asked for.
std::optional<PreviewModel> loadModel(PictureCore& core, const std::vector<std::string>& values, std::ostream& out) {
    // Reads values 2 and 3 without a size check; both callers make sure of six values first.
    const std::string& model = values[2];
    const std::string& animation = values[3];
    if (!core.start(out) || !core.run(editorCommand("game.open", {values[0], values[1]}), out)) {
        return std::nullopt;
    }
    const auto status = core.reader->status();
    if (!status || status->state != "ready") {
        out << "game: " << (status ? status->state + " " + status->message : std::string("? ")) << '\n';
        return std::nullopt;
    }
    if (!core.run(editorCommand("model.open", {model}), out)) {
        return std::nullopt;
    }
    // An animation of "-" means none was asked for: no command is sent, and the check on the
    // loaded animation below is skipped too.
    if (animation != "-" && !core.run(editorCommand("model.animation", {animation}), out)) {
        return std::nullopt;
    }
    const auto header = core.reader->modelHeader();
    out << "model: " << (header ? header->state + " " + header->message : std::string("? ")) << '\n';
    if (!header) {
        return std::nullopt;
    }
    // An accepted command does not prove that this model was loaded, so the name in the store is
    // compared before its state is.
    if (header->name != model) {
        out << "model: the store shows " << (header->name.empty() ? std::string("no model") : header->name)
            << ", not " << model << '\n';
        return std::nullopt;
    }
    if (header->state != "ready") {
        return std::nullopt;
    }
    PreviewModel preview = core.reader->previewModel(true, PreviewModel());
    if (animation != "-" && preview.animation != animation) {
        out << "model: " << model << " has no animation " << animation << '\n';
        return std::nullopt;
    }
    return preview;
}

}  // namespace

// The values are two for game.open, then the model, the animation, the frame number and the output
// path. Returns 2 for a wrong count or a frame that is not an integer, 1 for a failure printed to
// out, and 0 once the PNG is written.
int runModelSnapshot(const PictureRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const auto& values = request.values;
    const auto frame =
        values.size() == 6 ? qor_editor::commands::parseInteger<std::int64_t>(values[4]) : std::nullopt;
    if (!frame) {
        return 2;  // the launch has printed the usage already
    }
    PictureCore core;
    const auto model = loadModel(core, values, out);
    if (!model) {
        return 1;
    }
    std::string error;
    auto gl = HeadlessGl::create(error);
    if (!gl) {
        out << "no OpenGL: " << error << '\n';
        return 1;
    }
    // Declared outside the block, so the picture outlives the renderer, which is released while
    // the GL context still exists.
    QImage picture;
    {
        PreviewPlayback playback;
        auto renderer = PreviewRenderer::create(playback);
        if (!renderer) {
            out << "no OpenGL\n";
            return 1;
        }
        renderer->show(*model);
        picture = renderer->renderImage(640, 480, *frame, 1);
    }
    if (picture.isNull()) {
        out << "snapshot: the picture could not be rendered\n";
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding skips the write, so the output path is left alone. The explicit size
    // matters because PNG data contains zero bytes, at which a plain C string would end.
    if (!picture.save(&buffer, "PNG") ||
        !writeFileDurably(values[5], std::string(png.constData(), static_cast<std::size_t>(png.size())), error)) {
        out << "snapshot: " << (error.empty() ? std::string("the PNG could not be encoded") : error) << '\n';
        return 1;
    }
    return 0;
}

// Takes the same six values as the snapshot, but the fifth is a GIF format instead of a frame
// number. The exit codes are the same.
int runModelGif(const PictureRequest& request, std::ostream& out, std::ostream& /*err*/) {
    const auto& values = request.values;
    const auto format = values.size() == 6 ? gifFormatFromRaw(values[4]) : std::nullopt;
    if (!format) {
        return 2;
    }
    PictureCore core;
    const auto model = loadModel(core, values, out);
    if (!model) {
        return 1;
    }
    const PreviewPlayback playback;
    const auto camera = playback.exportCamera();
    // The export returns a failure or nothing, so an empty result is the success case.
    if (auto failure = GifExport::write(*model, *camera, *format, values[5])) {
        out << "gif: " << failure->description();
        if (!failure->detail.empty()) {
            out << " (" << failure->detail << ')';
        }
        out << '\n';
        return 1;
    }
    out << "gif: " << commandInteger(model->frameCount) << " frames at " << commandInteger(model->frameRate)
        << " fps\n";
    return 0;
}

}  // namespace qor_app
