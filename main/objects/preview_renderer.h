#pragma once

// Draws one PreviewModel with OpenGL 3.3 core: skinned by the pose of the
// frame, textured, lit by one light fixed to the model, house-coloured and
// tinted, over a ground grid when the template is scaled. The same renderer
// draws the live view (into the widget's framebuffer) and offscreen pictures
// (GIF export, headless modes). It needs a current context on the calling
// thread for its whole life, and is never shared between threads.

#include <QImage>
#include <chrono>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "main/shell/store/preview_model.h"

namespace qor_app {

class GlTarget;
class GlTexture;
class PreviewPlayback;
class PreviewWarmUp;

class PreviewRenderer {
public:
    // Null when the preview program or the GL objects cannot be made; a
    // shader failure is logged as "QOR Editor: preview shaders failed: ...".
    static std::unique_ptr<PreviewRenderer> create(const PreviewPlayback& playback);
    ~PreviewRenderer();
    PreviewRenderer(const PreviewRenderer&) = delete;
    PreviewRenderer& operator=(const PreviewRenderer&) = delete;

    // Uploads what changed: geometry and textures once per geometryKey, the
    // pose once per revision. A name or animation other than the one `clock`
    // (the live view's playback; exports pass none) last started for
    // restarts it. A new geometry is uploaded in slices of about `budget`
    // (at least one texture or part per call); until its last slice the
    // model shown before is drawn, whole.
    void show(const PreviewModel& model, PreviewPlayback* clock = nullptr,
              std::chrono::nanoseconds budget = std::chrono::nanoseconds::max());
    // A geometry is still being uploaded: call show again to go on.
    bool uploading() const { return staged_.has_value(); }
    // Where an uploaded geometry with drawing states not drawn before is
    // drawn once before it is shown (the model before stays on meanwhile).
    void setWarmUp(std::unique_ptr<PreviewWarmUp> warmUp);
    // The warm up draws with this renderer's programs: until it is done no
    // call may draw or upload, so a live frame skips its turn.
    bool warming() const;
    // One live frame at the playback's clock into the bound framebuffer.
    void drawLive(int width, int height);
    // Frame `frame` offscreen at width x height, drawn at `supersample` times
    // the size and scaled down when that is 2 or more; a null image on failure.
    QImage renderImage(std::int64_t width, std::int64_t height, std::int64_t frame, std::int64_t supersample);

    // Parts and textures left out at the last geometry change, with why.
    const std::vector<std::string>& uploadProblems() const { return problems_; }

private:
    struct GpuPart;
    struct Program;
    explicit PreviewRenderer(const PreviewPlayback& playback);
    bool build();
    // A geometry on its way up, beside the one drawn.
    struct Staged {
        PreviewModel model;
        std::vector<GpuPart> parts;
        std::map<std::string, std::shared_ptr<GlTexture>> textures;
        std::vector<std::string> problems;
        std::size_t nextTexture = 0;
        std::size_t nextPart = 0;
        bool warmed = false;
    };
    // The drawing states a part's first draw builds code for: its blend, and
    // whether it has a texture and of which sides (powers of two or not).
    using DrawState = std::tuple<std::int64_t, bool, bool>;

    void releaseGeometry();
    static void releaseParts(std::vector<GpuPart>& parts);
    void stageTexture(Staged& staged, const std::string& name, const PreviewTexture& picture);
    void stagePart(Staged& staged, std::size_t i);
    // True when the staged geometry is complete.
    bool stageSome(std::chrono::nanoseconds budget);
    // Starts the warm up of the staged geometry's states not warmed before;
    // false when there are none.
    bool startWarmUp(Staged& staged);
    void encode(float aspect, std::int64_t frame);
    // The frame's RGBA bytes, bottom row first, as GL reads them; empty on failure.
    std::vector<unsigned char> readAt(int width, int height, std::int64_t frame);

    // The offscreen target of the last picture: an export draws every frame
    // at one size, so the buffers are made once.
    std::unique_ptr<GlTarget> target_;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    const PreviewPlayback& playback_;
    std::unique_ptr<Program> program_;
    std::vector<GpuPart> parts_;
    std::map<std::string, std::shared_ptr<GlTexture>> textures_;
    std::vector<std::string> problems_;
    std::optional<Staged> staged_;
    std::unique_ptr<PreviewWarmUp> warmUp_;
    std::set<DrawState> warmedStates_;
    bool gridWarmed_ = false;
    unsigned poseBuffer_ = 0;
    unsigned poseTexture_ = 0;
    bool hasPose_ = false;
    unsigned gridArray_ = 0;
    unsigned gridBuffer_ = 0;
    PreviewModel model_;
    std::string geometryKey_;
    bool geometryShown_ = false;
    std::int64_t poseKey_ = -2;
};

}  // namespace qor_app
