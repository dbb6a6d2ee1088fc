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

        // The Routine a call of the coroutine hands back, owning it.
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Waits at the start: StartRoutine runs the first step once the world owns it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stays at the end so the world can read `error` before it destroys the coroutine.
        std::suspend_always final_suspend() noexcept { return {}; }
        // A routine yields no value.
        void return_void() {}
        // Keeps what the routine threw for the world to report; the game goes on.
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
    // Destroys the coroutine held, then takes `other`'s; `other` is left empty.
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
// Marks the routine as waiting for `kind` from now on the current world's clock.
void BeginWait(Routine::promise_type& p, WaitKind kind, float seconds);
}  // namespace detail

// Resumes once `seconds` of game time have passed.
struct WaitSeconds {
    // A wait of `s` game seconds.
    explicit WaitSeconds(float s) : seconds(s) {}
    // How long to wait, in game seconds.
    float seconds;
    // Always suspends, even for no time: the world resumes it on a later pass.
    bool await_ready() const noexcept { return false; }
    // Notes the time the wait ends.
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::Seconds, seconds);
    }
    // Gives nothing back.
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    // Always suspends.
    bool await_ready() const noexcept { return false; }
    // Notes the frame the wait began in.
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::NextFrame, 0.0f);
    }
    // Gives nothing back.
    void await_resume() const noexcept {}
};

// Resumes after the frame has been drawn (for screen captures).
struct EndOfFrame {
    // Always suspends.
    bool await_ready() const noexcept { return false; }
    // Notes the frame and phase the wait began in.
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise(), WaitKind::EndOfFrame, 0.0f);
    }
    // Gives nothing back.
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
