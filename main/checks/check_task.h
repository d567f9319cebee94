#pragma once

// Scenario scripts are coroutines on the main thread: a pause hands control
// back to the application's event loop and a timer resumes the script, so
// timers, the core polling, drawing and posted input all run while a script
// waits. Nothing here starts a nested event loop.

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace qor_app::checks {

// A started script that nobody awaits: it runs until its first pause at once
// and frees itself when it ends.
struct Script {
    struct promise_type {
        Script get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

// A step of a script that answers a value once it has run; it starts when
// awaited and hands control back to its caller when it ends.
template <typename T>
class [[nodiscard]] Async {
public:
    struct promise_type {
        std::optional<T> value;
        std::coroutine_handle<> caller;

        Async get_return_object() noexcept {
            return Async(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Back {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                    auto caller = self.promise().caller;
                    return caller ? caller : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Back{};
        }
        void return_value(T result) { value = std::move(result); }
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Async(Async&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Async(const Async&) = delete;
    Async& operator=(const Async&) = delete;
    Async& operator=(Async&&) = delete;
    ~Async() {
        if (handle_) {
            handle_.destroy();
        }
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        handle_.promise().caller = caller;
        return handle_;
    }
    T await_resume() { return std::move(*handle_.promise().value); }

private:
    explicit Async(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

// co_await pause(ms): the script sleeps that long while the event loop runs.
struct Pause {
    int milliseconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> script) const;
    void await_resume() const noexcept {}
};

inline Pause pause(int milliseconds) { return Pause{milliseconds < 0 ? 0 : milliseconds}; }

}  // namespace qor_app::checks
