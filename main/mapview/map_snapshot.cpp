/*
 * Makes one map picture in a single straight pass, in which a step that fails ends the run with an
 * exit code. Commands go to the core as text lines, and what they produced is read back from the
 * core's database through a StoreReader. The renderer then gets the scene, the models, the camera
 * and the overlay of a pick, in that order, before the picture is drawn. Teardown relies on locals
 * being destroyed in reverse order: renderer before GL context, context before application, reader
 * before core, core before folder.
 */
#include "main/mapview/map_snapshot.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "core/editor_core_c.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view_state.h"
#include "main/shell/editor_command.h"
#include "main/shell/headless_gl.h"
#include "main/shell/private_folder.h"
#include "main/shell/store/store_reader.h"

namespace qor_app {
namespace {

// The core lives until the run ends, and goes before its folder does.
struct CoreSession {
    // Set only after the core has initialized, so a failed start is not followed by a shutdown.
    bool started = false;
    ~CoreSession() {
        if (started) {
            qor_editor_shutdown();
        }
    }
};

// Two decimals, whatever the locale: 1.234 becomes "1.23". to_chars writes no terminating zero, so
// the string is cut at result.ptr.
std::string seconds(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

int usage(std::ostream& err) {
    err << "usage: " << pictureUsage(PictureMode::mapSnapshot) << "\n";
    return 2;
}

// Sends one line and runs one update; a refusal is printed with the line.
bool sendLine(const std::string& line, std::ostream& out) {
    // A null or empty reply means the line was accepted; any other text is the reason for the
    // refusal.
    const char* reply = qor_editor_send(line.c_str());
    if (reply && *reply) {
        out << line << ": " << reply << "\n";
        return false;
    }
    qor_editor_update();
    return true;
}

// Fonts for the labels need a GUI application; without a display the
// offscreen platform serves.
std::unique_ptr<QGuiApplication> guiApplication() {
    // Qt allows one application object per process. When there is one already, null is returned
    // and the caller simply holds nothing.
    if (QCoreApplication::instance()) {
        return nullptr;
    }
    // Has to be set before the application is constructed, since the platform plugin is chosen
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static and outlast this function.
    static int argc = 1;
    static char name[] = "qor-editor";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int runMapSnapshot(const PictureRequest& request, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& values = request.values;
    // The paths are read below as values[0] to values[3], which needs at least four values.
    if (values.size() < 4) {
        return usage(err);
    }
    const std::optional<MapSnapshotOptions> options = parseMapSnapshotOptions(values);
    if (!options) {
        return usage(err);
    }
    std::string folderError;
    const std::unique_ptr<PrivateFolder> folder = PrivateFolder::create("qor-editor-map-snapshot", folderError);
    if (!folder) {
        out << "map: no temporary folder\n";
        return 1;
    }
    // Declared after the folder and before the reader, so the reader closes first, then the core
    // shuts down, and only then is the folder with the store removed.
    CoreSession core;
    const std::string storePath = (folder->path() / "qor-editor-map-snapshot.sqlite").string();
    if (!qor_editor_initialize(storePath.c_str())) {
        return 1;
    }
    // From here on each return shuts the core down through the destructor.
    core.started = true;
    std::unique_ptr<StoreReader> reader = StoreReader::open(qor_editor_db_path());
    if (!reader) {
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // The map is opened only if the game was; sendLine has already printed the reason when either
    // is refused.
    if (!sendLine(editorCommand("game.open", {values[0], values[1]}), out) ||
        !sendLine(editorCommand("map.open", {values[2]}), out)) {
        return 1;
    }
    const Clock::time_point mapTime = Clock::now();
    // The deadline counts from the moment both open lines were accepted, so the time spent opening
    // the game does not use it up.
    const Clock::time_point deadline = mapTime + kMapSnapshotDeadline;
    // The queued work is driven from here: each update moves the core on, and the loop ends when
    // nothing is pending. The steady clock keeps a change of the system time from shortening or
    // stretching the wait.
    while (qor_editor_pending_work() > 0) {
        if (Clock::now() > deadline) {
            out << "map: still loading after " << kMapSnapshotDeadline.count() << " s\n";
            return 1;
        }
        qor_editor_update();
    }
    const std::optional<StoreReader::MapHeader> header = reader->mapHeader();
    // No pending work does not mean success. The header's state tells whether the map loaded, and
    // its message is printed when it did not.
    if (!header || header->state != "ready") {
        out << "map: " << (header ? header->state : "?") << " " << (header ? header->message : "") << "\n";
        return 1;
    }
    const MapScene scene = reader->mapScene();
    const std::vector<MapModelData> models = reader->mapModels(std::numeric_limits<std::int64_t>::min());
    const StoreReader::MapModelTextures textures = reader->mapModelTextures(0);
    const std::chrono::duration<double> mapSeconds = mapTime - start;
    // Covers the wait for the queued work and also the reading of scene, models and textures
    // above, since the clock is read only now.
    const std::chrono::duration<double> modelSeconds = Clock::now() - mapTime;
    int ready = 0;
    for (const MapModelData& model : models) {
        ready += model.ready ? 1 : 0;
    }
    out << "map: " << header->name << ": " << header->message << "\n";
    out << "timing: game + map " << seconds(mapSeconds.count()) << " s, models " << seconds(modelSeconds.count())
        << " s\n";
    out << "models: " << ready << " of " << models.size() << " ready, " << textures.textures.size() << " textures\n";
    for (const std::string& warning : reader->mapWarnings()) {
        out << "warning: " << warning << "\n";
    }

    // Made only after the map is known to be ready, so a run that fails earlier never starts Qt's
    // GUI side. It is declared before the GL context so that it outlives it.
    const std::unique_ptr<QGuiApplication> application = guiApplication();
    std::string error;
    const std::unique_ptr<HeadlessGl> gl = HeadlessGl::create(error);
    if (!gl) {
        out << "no OpenGL: " << error << "\n";
        return 1;
    }
    MapViewState state;
    std::unique_ptr<MapRenderer> renderer = MapRenderer::create(state, error);
    if (!renderer) {
        out << "no OpenGL: " << error << "\n";
        return 1;
    }
    // The scene goes in before the camera is set: framing and groundHeight below both read the
    // renderer's scene.
    renderer->show(scene);
    renderer->add(models, textures.textures);
    if (options->top) {
        state.frame(renderer->scene(), true);
    }
    // Comes after the top framing and overwrites target, distance, yaw and pitch, so these win
    // when both options are given. The target's height is the ground height at x, y. Angles are
    // turned from degrees to radians: a yaw of 90 becomes about 1.5708.
    if (options->look) {
        const auto [x, y, distance, yaw, pitch] = *options->look;
        state.target = {x, y, renderer->scene().groundHeight(x, y)};
        state.distance = distance;
        state.yaw = yaw * 3.14159265f / 180.0f;
        state.pitch = pitch * 3.14159265f / 180.0f;
    }
    // The picture's own size serves as the view size, so the coordinates of a pick are pixels of
    // the finished picture.
    const ViewSize size{static_cast<double>(options->width), static_cast<double>(options->height)};
    if (options->pick) {
        const std::optional<std::int64_t> hit = renderer->pick({(*options->pick)[0], (*options->pick)[1]}, size);
        const MapObjectItem* picked = nullptr;
        for (const MapObjectItem& object : renderer->scene().objects) {
            // An id that matches no object of the scene is treated like no hit and prints "pick:
            // nothing".
            if (hit && object.id == *hit) {
                picked = &object;
                break;
            }
        }
        if (!picked) {
            out << "pick: nothing\n";
        } else {
            // The overlay is copied, changed and set back so that its other parts stay as they
            // were. This happens before renderImage, so the picture is drawn with the object
            // selected.
            MapOverlay overlay = renderer->overlay();
            overlay.selection = {picked->id};
            renderer->setOverlay(overlay);
            out << "pick: #" << picked->id << " " << picked->templateName << " (" << picked->kind << ") at "
                << commandNumber(picked->position[0]) << " " << commandNumber(picked->position[1]) << " "
                << commandNumber(picked->position[2]) << "\n";
            for (const MapObjectProperty& property : reader->mapObjectProperties(picked->id)) {
                out << "   " << property.key << " (" << property.type << ") = " << property.value << "\n";
            }
        }
    }
    const QImage image = renderer->renderImage(options->width, options->height);
    if (image.isNull()) {
        return 1;
    }
    // Written beside its target and renamed over it once complete.
    QSaveFile file(QString::fromStdString(values[3]));
    // The three steps run in order and stop at the first failure. Without a commit, QSaveFile
    // drops what was written, so an existing picture at the target stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return 1;
    }
    return 0;
}

}  // namespace qor_app
