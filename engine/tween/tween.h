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

enum class LoopType { Restart, Yoyo };

// A handle to a running tween, used to configure it right after it is made:
//   Tweens::Scale(t, glm::vec3(1), 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
// A handle to a finished or killed tween does nothing.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: total plays (1 = once), -1 for endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    // Ends the tween, without its callbacks, once `owner` is destroyed: for callbacks that use
    // a component other than the target's.
    Tween& SetOwner(Component& owner);

    // Stops the tween; with `complete` it jumps to its end and calls OnComplete first.
    void Kill(bool complete = false);
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Length of one play including the delay.
    float Duration() const;
    // Seconds it has run, its delay included (0 once it has ended).
    float Elapsed() const;
    // Jumps a tween of its own (not one in a sequence) to `seconds` into its run, its delay
    // included, and applies it at once: a looping tween carries on from there.
    Tween& Goto(float seconds);
    std::uint64_t Id() const { return id_; }

private:
    friend class TweenSystem;
    friend class Sequence;
    friend class Tweens;
    Tween(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}

public:
    static Tween FromSystem(TweenSystem* system, std::uint64_t id);

private:
    TweenData* Data() const;

    TweenSystem* system_ = nullptr;
    std::uint64_t id_ = 0;
};

// Tweens and callbacks placed on one timeline. Tweens added to a sequence are driven by it.
class Sequence {
public:
    Sequence() = default;
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& Append(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& OnComplete(std::function<void()> fn);
    Sequence& SetDelay(float seconds);
    // As Tween::SetOwner, for the whole sequence.
    Sequence& SetOwner(Component& owner);
    Tween AsTween() const { return tween_; }
    void Kill(bool complete = false) { tween_.Kill(complete); }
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
    static Tween Float(GameObject& target, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration);
    static Tween Vec3(GameObject& target, std::function<glm::vec3()> get,
                      std::function<void(glm::vec3)> set, glm::vec3 to, float duration);
    static Tween Color(GameObject& target, std::function<glm::vec4()> get,
                       std::function<void(glm::vec4)> set, glm::vec4 to, float duration);
    // Whole-number steps (rounded), e.g. coin counts.
    static Tween Int(GameObject& target, std::function<int()> get, std::function<void(int)> set,
                     int to, float duration);

    static Tween Move(Transform& t, glm::vec3 to, float duration);  // world position
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, glm::vec3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween Scale(Transform& t, glm::vec3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    // Local Euler rotation; each angle takes the shorter way round (a turn of exactly 180
    // degrees goes the way it is written).
    static Tween LocalRotate(Transform& t, glm::vec3 toDegrees, float duration);
    // Shakes the scale by `punch` and settles back where it started.
    static Tween PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    static Sequence MakeSequence(GameObject& target);

    static int Kill(GameObject& target, bool complete = false);
    static int Pause(GameObject& target);
    static int Play(GameObject& target);
    static int ActiveCount();
    static int CountFor(GameObject& target);
};

}  // namespace hr
