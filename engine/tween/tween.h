#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/tween/ease.h"

namespace hr {

class Component;
class GameObject;
class Transform;
class TweenSystem;
struct TweenData;

// How a looping tween begins its next play.
enum class LoopType { Restart, Yoyo };

// A handle to a running tween, used to configure it right after it is made:
//   Tweens::Scale(t, glm::vec3(1), 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
// A handle to a finished or killed tween does nothing.
class Tween {
public:
    // A handle to no tween; every call on it does nothing.
    Tween() = default;

    // The curve progress follows; DEFAULT_EASE unless set.
    Tween& SetEase(Ease ease);
    // Seconds before the tween starts to move (once, not per loop).
    Tween& SetDelay(float seconds);
    // loops: total plays (1 = once), -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Called once, when the delay is over and the start value has been read.
    Tween& OnStart(std::function<void()> fn);
    // Called after every step that moved the value.
    Tween& OnUpdate(std::function<void()> fn);
    // Called once, when the last loop ends (or on Kill(true)).
    Tween& OnComplete(std::function<void()> fn);
    // Ends the tween, without its callbacks, once `owner` is destroyed: for callbacks that use
    // a component other than the target's.
    Tween& SetOwner(Component& owner);

    // Stops the tween; with `complete` it jumps to its end and calls OnComplete first.
    void Kill(bool complete = false);
    // Holds the tween where it is until Play.
    void Pause();
    // Resumes a paused tween.
    void Play();
    // Not yet finished or killed (paused counts as active).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Length of one play including the delay.
    float Duration() const;
    // Seconds it has run, its delay included (0 once it has ended).
    float Elapsed() const;
    // Jumps a tween of its own (not one in a sequence) to `seconds` into its run, its delay
    // included, and applies it at once: a looping tween carries on from there.
    Tween& Goto(float seconds);
    // The tween's id in its system; 0 for none.
    std::uint64_t Id() const { return id_; }

private:
    friend class TweenSystem;
    friend class Sequence;
    friend class Tweens;
    Tween(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}

public:
    // A handle to tween `id` of `system`; for the tween system and sequences.
    static Tween FromSystem(TweenSystem* system, std::uint64_t id);

private:
    TweenData* Data() const;

    TweenSystem* system_ = nullptr;
    std::uint64_t id_ = 0;
};

// Tweens and callbacks placed on one timeline. Tweens added to a sequence are driven by it.
class Sequence {
public:
    // A handle to no sequence; every call on it does nothing.
    Sequence() = default;
    // Places `tween` to start `atSeconds` after the sequence starts; it stops being free.
    Sequence& Insert(float atSeconds, Tween tween);
    // Places `tween` after everything placed so far.
    Sequence& Append(Tween tween);
    // Leaves `seconds` of nothing at the end of the timeline.
    Sequence& AppendInterval(float seconds);
    // Calls `fn` once the timeline reaches `atSeconds`.
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
    // Calls `fn` at the current end of the timeline.
    Sequence& AppendCallback(std::function<void()> fn);
    // Called once, when the whole timeline has played.
    Sequence& OnComplete(std::function<void()> fn);
    // Seconds before the timeline starts.
    Sequence& SetDelay(float seconds);
    // As Tween::SetOwner, for the whole sequence.
    Sequence& SetOwner(Component& owner);
    // The sequence's own tween, to pause, kill or query it.
    Tween AsTween() const { return tween_; }
    // Stops the sequence and what it drives; with `complete`, jumps to its end first.
    void Kill(bool complete = false) { tween_.Kill(complete); }
    // Not yet finished or killed.
    bool IsActive() const { return tween_.IsActive(); }

private:
    friend class Tweens;
    explicit Sequence(Tween t) : tween_(t) {}
    Tween tween_;
};

// Makes tweens. Each one has a target object: pausing, resuming and killing go by target, and
// a tween dies with its target (and with its owner, when it has one). A tween made during
// frame N first moves in frame N + 1.
class Tweens {
public:
    // Drives a value through `get`/`set` from what `get` reads at the start to `to`.
    static Tween Float(GameObject& target, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration);
    // As Float, for a vector.
    static Tween Vec3(GameObject& target, std::function<glm::vec3()> get,
                      std::function<void(glm::vec3)> set, glm::vec3 to, float duration);
    // As Float, for an RGBA colour.
    static Tween Color(GameObject& target, std::function<glm::vec4()> get,
                       std::function<void(glm::vec4)> set, glm::vec4 to, float duration);
    // Whole-number steps (rounded), e.g. coin counts.
    static Tween Int(GameObject& target, std::function<int()> get, std::function<void(int)> set,
                     int to, float duration);

    static Tween Move(Transform& t, glm::vec3 to, float duration);  // world position
    // World position along X only.
    static Tween MoveX(Transform& t, float to, float duration);
    // World position along Y only.
    static Tween MoveY(Transform& t, float to, float duration);
    // Position in the parent's space.
    static Tween LocalMove(Transform& t, glm::vec3 to, float duration);
    // Local position along X only.
    static Tween LocalMoveX(Transform& t, float to, float duration);
    // Local scale.
    static Tween Scale(Transform& t, glm::vec3 to, float duration);
    // Local scale, the same on every axis.
    static Tween Scale(Transform& t, float to, float duration);
    // Local scale along X only.
    static Tween ScaleX(Transform& t, float to, float duration);
    // Local Euler rotation; each angle takes the shorter way round (a turn of exactly 180
    // degrees goes the way it is written).
    static Tween LocalRotate(Transform& t, glm::vec3 toDegrees, float duration);
    // Shakes the scale by `punch` and settles back where it started.
    static Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    // An empty sequence on `target`; fill it before the next frame.
    static Sequence MakeSequence(GameObject& target);

    // Stops every tween of `target` (with `complete`, ends them first); returns how many.
    static int Kill(GameObject& target, bool complete = false);
    // Pauses every tween of `target`; returns how many.
    static int Pause(GameObject& target);
    // Resumes every tween of `target`; returns how many.
    static int Play(GameObject& target);
    // Tweens alive in the current world, not counting those inside sequences.
    static int ActiveCount();
    // Tweens alive on `target`, not counting those inside sequences.
    static int CountFor(GameObject& target);
};

}  // namespace hr
