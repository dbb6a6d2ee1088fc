#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hr {

// What a routine's current step waits for.
enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

// A routine is a coroutine started by a component (Component::StartRoutine). It runs at once
// up to its first wait, then continues on the frame loop:
//   co_await WaitSeconds(2.0f);  co_await NextFrame();  co_await EndOfFrame();
class Routine {
public:
    // The coroutine state: what the routine waits for and what it threw.
    struct promise_type {
        // What the routine waits for now.
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;        // game time, for WaitSeconds
        std::uint64_t waitFrame = 0;  // frame in which the wait began
        int waitPhase = 0;            // phase of that frame, see World
        // What the routine threw, reported by the world when it ends.
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    // The coroutine handle the world resumes.
    using Handle = std::coroutine_handle<promise_type>;

    // An empty routine (StartRoutine ignores it).
    Routine() = default;
    // Takes ownership of `h`.
    explicit Routine(Handle h) : handle_(h) {}
    // Moves the coroutine; `other` is left empty.
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) {
                handle_.destroy();
            }
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // Destroys a coroutine that was never handed over.
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
void BeginWait(Routine::promise_type& p, WaitKind kind, float seconds);
}

// Resumes once `seconds` of game time have passed.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    // How long to wait, in game seconds.
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::NextFrame, 0.0f);
    }
    void await_resume() const noexcept {}
};

// Resumes after the frame has been drawn (for screen captures).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::EndOfFrame, 0.0f);
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine so it can be stopped; default-made means none.
struct RoutineHandle {
    // 0 for none; never reused within a world.
    std::uint64_t id = 0;
    // Whether it names a routine (which may have ended since).
    explicit operator bool() const { return id != 0; }
};

}  // namespace hr
