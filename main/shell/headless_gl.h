#pragma once
// An OpenGL 3.3 core context without a display or window (EGL on Mesa's
// surfaceless platform), for the pictures the app draws headless. Drawing
// goes into framebuffer objects the caller makes.
#include <memory>
#include <string>

namespace qor_app {

class HeadlessGl {
public:
    // Null with a reason in `error` when no such context can be made.
    static std::unique_ptr<HeadlessGl> create(std::string& error);
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    // Makes the context current on the calling thread.
    bool makeCurrent();
    void doneCurrent();

private:
    HeadlessGl() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace qor_app
