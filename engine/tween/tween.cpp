/*
 * Animates values over time, with one record per tween that PostUpdate advances by the world's
 * clock. A factory stores a getter, a setter and an end value in a record owned by the system, and
 * returns a handle holding the record's id, through which the caller sets ease, delay, loops and
 * callbacks. The first step past the delay reads the start value; each step then turns the time
 * into a share of the current loop, eases it and passes the blend to the setter. A sequence is a
 * record that steps its children itself. Ending a tween marks its record dead, and PostUpdate
 * frees dead records at its end, so references held during a step stay valid.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace hr {

// Chooses how Begin derives `change` and how Value blends; None is for sequences, which have no
// value of their own.
enum class ValueKind { Plain, Rotation, Punch, None };

// The state of one tween or sequence. It sits behind a unique_ptr in the system, so its address is
// fixed and other records may point to it.
struct TweenData {
    std::uint64_t id = 0;
    ObjectRef<GameObject> target;
    ObjectRef<Component> owner;  // when `owned`, the tween ends with this component too
    bool owned = false;
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = DEFAULT_EASE;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onStart, onUpdate, onComplete;

    ValueKind kind = ValueKind::Plain;
    // Both work on a vec4 whatever the animated type: scalars use x, and vectors leave w at 0.
    std::function<glm::vec4()> get;
    std::function<void(const glm::vec4&)> set;
    // `from` is read at the first step past the delay, `change` is derived from it. For a punch,
    // `to` is not an end value but the size of the swing.
    glm::vec4 from{0.0f}, to{0.0f}, change{0.0f};
    int vibrato = 10;
    float elasticity = 1.0f;

    // Seconds since the start with the delay included; for a child, measured from its place in the
    // sequence.
    double elapsed = 0.0;
    std::uint64_t createdFrame = 0;
    bool started = false;
    bool playing = true;
    // Hides the record from handles and steps at once; the memory stays until Sweep.
    bool dead = false;
    // Set for good by Insert: the system's own loops then pass this tween by and its sequence
    // drives it.
    bool inSequence = false;
    TweenData* parent = nullptr;  // the sequence driving this tween
    // Scratch mark of Sweep, with no meaning between sweeps.
    bool sweep = false;

    // Sequences
    struct Item {
        // Start time within the sequence, not counting the sequence's own delay.
        double at = 0.0;
        TweenData* child = nullptr;
        std::function<void()> callback;
        bool fired = false;
    };
    bool isSequence = false;
    std::vector<Item> items;
    // The latest end of any item, plus appended intervals; also where Append places the next one.
    double sequenceEnd = 0.0;

    // Length without the delay. A negative loop count gives infinity, which Kill tests for; a
    // sequence uses its items' end and ignores `loops`.
    double PlayLength() const {
        if (isSequence) {
            return sequenceEnd;
        }
        return loops < 0 ? INFINITY : static_cast<double>(duration) * loops;
    }
    double TotalLength() const { return delay + PlayLength(); }
    // Its target is there and, for an owned tween, its owner too.
    bool Alive() const { return target && (!owned || owner); }
};

class TweenSystem final : public WorldSystem {
public:
    int Order() const override { return 100; }

    // Ids count up from 1 and are not reused, so an old handle cannot reach a newer tween. A
    // negative duration becomes 0, which finishes on the first step unless it loops endlessly.
    TweenData& Make(GameObject& target, float duration) {
        auto d = std::make_unique<TweenData>();
        d->id = ++nextId_;
        d->target = ObjectRef<GameObject>(&target);
        d->duration = std::max(0.0f, duration);
        World* w = World::Current();
        d->createdFrame = w != nullptr ? w->Clock().frameCount : 0;
        TweenData& ref = *d;
        byId_[ref.id] = &ref;
        tweens_.push_back(std::move(d));
        return ref;
    }

    // A dead record counts as missing even before it is freed, so a handle used inside its own
    // onComplete already finds nothing.
    TweenData* Find(std::uint64_t id) {
        auto it = byId_.find(id);
        return it != byId_.end() && !it->second->dead ? it->second : nullptr;
    }

    void PostUpdate(World& world) override {
        const std::uint64_t frame = world.Clock().frameCount;
        const double dt = world.Clock().deltaTime;
        // Callbacks may create tweens while this runs. The count is fixed beforehand and the loop
        // indexes, so growth of the vector does no harm and new tweens wait for the next frame.
        const std::size_t count = tweens_.size();
        for (std::size_t i = 0; i < count; ++i) {
            TweenData& d = *tweens_[i];
            // A tween made earlier in this frame is skipped, as the frame's deltaTime had passed
            // before it existed.
            if (d.dead || d.inSequence || !d.playing || d.createdFrame == frame) {
                continue;
            }
            // A tween whose target or owner is gone ends silently: no last value is set and
            // onComplete does not run.
            if (!d.Alive()) {
                MarkDead(d);
                continue;
            }
            SafeEvaluate(d, d.elapsed + dt);
        }
        Sweep();
    }

    // Stops an exception from a getter, setter or callback from halting the other tweens; the one
    // that threw ends. A child is stepped inside its sequence's call, so its exception ends the
    // whole sequence.
    void SafeEvaluate(TweenData& d, double elapsed) {
        try {
            Evaluate(d, elapsed);
        } catch (const std::exception& e) {
            Report(d, e.what());
            MarkDead(d);
        } catch (...) {
            Report(d, "unknown exception");
            MarkDead(d);
        }
    }

    void Kill(TweenData& d, bool complete) {
        if (d.dead) {
            return;
        }
        // Completing steps once to the very end, which also runs callbacks still due, onStart
        // included. An endless tween has no end to step to, so it stops where it is.
        if (complete && d.Alive() && std::isfinite(d.TotalLength())) {
            SafeEvaluate(d, d.TotalLength());
        }
        MarkDead(d);
    }

    int KillTarget(GameObject& target, bool complete) {
        int n = 0;
        ForTarget(target, [&](TweenData& d) {
            Kill(d, complete);
            ++n;
        });
        return n;
    }
    int SetPlaying(GameObject& target, bool playing) {
        int n = 0;
        ForTarget(target, [&](TweenData& d) {
            d.playing = playing;
            ++n;
        });
        return n;
    }
    int ActiveCount() const {
        int n = 0;
        for (const auto& d : tweens_) {
            n += (!d->dead && !d->inSequence) ? 1 : 0;
        }
        return n;
    }
    int CountFor(GameObject& target) {
        int n = 0;
        ForTarget(target, [&](TweenData&) { ++n; });
        return n;
    }

private:
    // Visits live tweens of the target, leaving out children of sequences. `fn` may run callbacks
    // that add tweens; the fixed count leaves those out.
    template <typename F>
    void ForTarget(GameObject& target, F&& fn) {
        const ObjectRef<GameObject> ref(&target);
        const std::size_t count = tweens_.size();
        for (std::size_t i = 0; i < count; ++i) {
            TweenData& d = *tweens_[i];
            if (!d.dead && !d.inSequence && d.target == ref) {
                fn(d);
            }
        }
    }

    void Report(const TweenData& d, const char* what) {
        const GameObject* t = d.target.Get();
        std::string owner;
        if (const Component* c = d.owner.Get()) {
            owner = " for " + c->gameObject().Name() + " (" + c->TypeName() + ")";
        }
        Log::Error("tween on " + (t != nullptr ? t->Name() : std::string("a removed object")) +
                   owner + " threw: " + what);
    }

    // Children die with their sequence, since nothing else would step them; Sweep can then free
    // them all in one pass.
    void MarkDead(TweenData& d) {
        d.dead = true;
        for (auto& item : d.items) {
            if (item.child != nullptr && !item.child->dead) {
                MarkDead(*item.child);
            }
        }
    }

    void Sweep() {
        // A finished tween of a sequence stays until the sequence itself goes, which still
        // looks at it. Decide first, then erase, so no tween reads a parent already freed.
        for (auto& d : tweens_) {
            d->sweep = d->dead && (d->parent == nullptr || d->parent->dead);
        }
        std::erase_if(tweens_, [this](const std::unique_ptr<TweenData>& d) {
            if (d->sweep) {
                byId_.erase(d->id);
                return true;
            }
            return false;
        });
    }

    // Runs once, at the first step past the delay rather than at creation, so an appended move
    // starts from where the one before it left the object.
    static void Begin(TweenData& d) {
        d.started = true;
        if (d.get) {
            d.from = d.get();
        }
        if (d.kind == ValueKind::Rotation) {
            // The shorter way round, per axis; exactly 180 keeps its written direction.
            d.change = d.to - d.from;
            for (int i = 0; i < 3; ++i) {
                // From 350 to 10 the difference is -340, which becomes 20, so the angle runs on to
                // 370. fmod first removes whole turns: a difference of 720 becomes 0.
                float c = std::fmod(d.change[i], 360.0f);
                if (c > 180.0f) {
                    c -= 360.0f;
                } else if (c < -180.0f) {
                    c += 360.0f;
                }
                d.change[i] = c;
            }
        } else {
            d.change = d.to - d.from;
        }
        if (d.onStart) {
            d.onStart();
        }
    }

    // `e` is the eased share and `raw` the plain one. A punch uses `raw`, so its ease has no
    // effect.
    static glm::vec4 Value(const TweenData& d, float e, float raw) {
        switch (d.kind) {
            case ValueKind::Punch: {
                if (raw >= 1.0f) {
                    return d.from;
                }
                constexpr float TWO_PI = 6.2831853f;
                // A fading sine with `vibrato` full waves. With vibrato 10 and raw 0.025 the sine
                // is 1, so the value is from + to * 0.975; at raw 0.075 the sine is -1, and
                // elasticity 0.5 makes it -0.5 * 0.925. Elasticity 0 removes the backward swings.
                float wave = std::sin(TWO_PI * static_cast<float>(d.vibrato) * raw);
                if (wave < 0.0f) {
                    wave *= d.elasticity;
                }
                return d.from + d.to * wave * (1.0f - raw);
            }
            default:
                return d.from + d.change * e;
        }
    }

    // Takes an absolute time rather than a step, which is what lets Goto, Kill and a sequence
    // share it with the frame update.
    void Evaluate(TweenData& d, double elapsed) {
        d.elapsed = elapsed;
        // The tolerance here and below keeps a time summed from frame steps that lands a hair
        // short from costing another frame.
        if (elapsed + 1e-6 < d.delay) {
            return;
        }
        if (!d.started) {
            Begin(d);
        }
        const double t = elapsed - d.delay;
        if (d.isSequence) {
            EvaluateSequence(d, t);
            return;
        }
        bool finished = false;
        double frac;
        long cycle = 0;
        // Handled apart to avoid dividing by zero. The value goes straight to the end, and an
        // endless tween of no length sets it again each step.
        if (d.duration <= 0.0f) {
            frac = 1.0;
            finished = d.loops >= 0;
        } else if (d.loops < 0) {
            cycle = static_cast<long>(std::floor(t / d.duration));
            frac = (t - cycle * static_cast<double>(d.duration)) / d.duration;
        } else if (t + 1e-6 >= d.PlayLength()) {
            // Pinned to the end of the last loop, because a late step overshoots: with duration
            // 0.5 and 3 loops, t = 1.6 would otherwise fall into a fourth loop.
            finished = true;
            cycle = d.loops - 1;
            frac = 1.0;
        } else {
            // With duration 0.5 and t = 1.2, cycle is 2 and frac is (1.2 - 1.0) / 0.5 = 0.4.
            cycle = static_cast<long>(std::floor(t / d.duration));
            frac = (t - cycle * static_cast<double>(d.duration)) / d.duration;
        }
        // Odd loops run backwards, so 0.4 becomes 0.6. A yoyo of two loops ends in loop 1 with
        // frac 1, which turns to 0: it finishes back at the start value.
        if (d.loopType == LoopType::Yoyo && (cycle % 2) == 1) {
            frac = 1.0 - frac;
        }
        const float raw = static_cast<float>(frac);
        if (d.set) {
            d.set(Value(d, EaseValue(d.ease, raw),
                        d.kind == ValueKind::Punch && finished ? 1.0f : raw));
        }
        if (d.onUpdate) {
            d.onUpdate();
        }
        if (finished) {
            // Marked before the callback, so that killing this tween from onComplete does nothing
            // and CountFor no longer includes it.
            d.dead = true;
            if (d.onComplete) {
                d.onComplete();
            }
        }
    }

    void EvaluateSequence(TweenData& d, double t) {
        // Items are visited in the order they were added, not by time. Within one step, callbacks
        // and children run in that order.
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            TweenData::Item& item = d.items[i];
            if (item.callback) {
                // `fired` makes each callback run once, even if Goto moves the sequence back
                // before it.
                if (!item.fired && t + 1e-6 >= item.at) {
                    item.fired = true;
                    item.callback();
                }
                continue;
            }
            TweenData* child = item.child;
            // A finished child stays dead, so moving the sequence back does not play it again.
            if (child == nullptr || child->dead || t + 1e-6 < item.at) {
                continue;
            }
            if (!child->Alive()) {
                child->dead = true;
                continue;
            }
            // The child's own delay counts on top of its place: inserted at 1.0 with delay 0.5, it
            // begins to move at 1.5.
            Evaluate(*child, t - item.at);
        }
        // Checked after the loop, so a step past the end first gives children their final values
        // and fires due callbacks. A sequence without items completes on its first step.
        if (t + 1e-6 >= d.sequenceEnd) {
            MarkDead(d);
            if (d.onComplete) {
                d.onComplete();
            }
        }
    }

    // Owns the records; the map, parent links and sequence items merely point into it.
    std::vector<std::unique_ptr<TweenData>> tweens_;
    std::unordered_map<std::uint64_t, TweenData*> byId_;
    std::uint64_t nextId_ = 0;

    friend class Tween;
    friend class Sequence;
    friend class Tweens;
};

namespace {
TweenSystem& Sys() {
    return World::Current()->GetOrAddSystem<TweenSystem>();
}

Tween Handle(TweenSystem& s, TweenData& d);
}  // namespace

// ---------------------------------------------------------------- Tween

TweenData* Tween::Data() const {
    // Looks the id up afresh on each call instead of keeping a pointer, so every method of the
    // handle turns into a no-op once the tween is over.
    return system_ != nullptr ? system_->Find(id_) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenData* d = Data()) {
        d->ease = ease;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (TweenData* d = Data()) {
        d->delay = std::max(0.0f, seconds);
    }
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenData* d = Data()) {
        // Zero would mean a tween of no length, so it counts as one; negative values loop for
        // ever.
        d->loops = loops == 0 ? 1 : loops;
        d->loopType = type;
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenData* d = Data()) {
        d->onStart = std::move(fn);
    }
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenData* d = Data()) {
        d->onUpdate = std::move(fn);
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenData* d = Data()) {
        d->onComplete = std::move(fn);
    }
    return *this;
}
Tween& Tween::SetOwner(Component& owner) {
    if (TweenData* d = Data()) {
        d->owner = ObjectRef<Component>(&owner);
        // The flag tells a tween that never had an owner from one whose owner was removed, as the
        // reference is empty in both cases.
        d->owned = true;
    }
    return *this;
}
void Tween::Kill(bool complete) {
    if (TweenData* d = Data()) {
        system_->Kill(*d, complete);
    }
}
void Tween::Pause() {
    if (TweenData* d = Data()) {
        // PostUpdate checks this flag, but not for children: a tween in a sequence follows the
        // sequence's flag. Goto still works while paused.
        d->playing = false;
    }
}
void Tween::Play() {
    if (TweenData* d = Data()) {
        d->playing = true;
    }
}
bool Tween::IsActive() const {
    TweenData* d = Data();
    return d != nullptr && d->Alive();
}
bool Tween::IsPlaying() const {
    TweenData* d = Data();
    return d != nullptr && d->playing && d->Alive();
}
float Tween::Duration() const {
    TweenData* d = Data();
    // Includes delay and all loops, so it is infinite for an endless tween.
    return d != nullptr ? static_cast<float>(d->TotalLength()) : 0.0f;
}
float Tween::Elapsed() const {
    TweenData* d = Data();
    return d != nullptr ? static_cast<float>(d->elapsed) : 0.0f;
}
Tween& Tween::Goto(float seconds) {
    // The time counts the delay. Reaching the end finishes the tween and runs onComplete; children
    // are refused because their sequence would overwrite the position on its next step.
    if (TweenData* d = Data(); d != nullptr && !d->inSequence && d->Alive()) {
        system_->SafeEvaluate(*d, std::max(0.0, static_cast<double>(seconds)));
    }
    return *this;
}

// ---------------------------------------------------------------- Sequence

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    TweenData* s = tween_.Data();
    TweenData* c = tween.Data();
    // Refuses dead tweens, the sequence itself and a tween already placed, as a child can have one
    // parent.
    if (s == nullptr || c == nullptr || c == s || c->inSequence) {
        return *this;
    }
    c->inSequence = true;
    c->parent = s;
    s->items.push_back({atSeconds, c, {}, false});
    // Overlap does not lengthen the sequence: at 0.5 with length 0.3 a sequence of 1.0 stays 1.0.
    // The child's length is read now, so set its delay and loops before inserting it.
    s->sequenceEnd = std::max(s->sequenceEnd, atSeconds + c->TotalLength());
    return *this;
}
Sequence& Sequence::Append(Tween tween) {
    TweenData* s = tween_.Data();
    // After a tween of 0.5 and an interval of 0.2, the next one starts at 0.7.
    return s != nullptr ? Insert(static_cast<float>(s->sequenceEnd), tween) : *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenData* s = tween_.Data()) {
        // Adds no item; at the tail of a sequence it simply holds back onComplete.
        s->sequenceEnd += std::max(0.0f, seconds);
    }
    return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (TweenData* s = tween_.Data()) {
        s->items.push_back({atSeconds, nullptr, std::move(fn), false});
        // Moves the end out to the callback if needed, so the sequence cannot complete before it
        // fires.
        s->sequenceEnd = std::max(s->sequenceEnd, static_cast<double>(atSeconds));
    }
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenData* s = tween_.Data();
    return s != nullptr ? InsertCallback(static_cast<float>(s->sequenceEnd), std::move(fn)) : *this;
}
Sequence& Sequence::OnComplete(std::function<void()> fn) {
    tween_.OnComplete(std::move(fn));
    return *this;
}
Sequence& Sequence::SetDelay(float seconds) {
    tween_.SetDelay(seconds);
    return *this;
}
Sequence& Sequence::SetOwner(Component& owner) {
    tween_.SetOwner(owner);
    return *this;
}

// ---------------------------------------------------------------- factories

namespace {
// Passes on the id and not the record, whose memory goes at a later sweep.
Tween Handle(TweenSystem& s, TweenData& d) {
    Tween t;
    t = Tween::FromSystem(&s, d.id);
    return t;
}

// Shared by the value factories. `get` is stored, not called, so nothing is read from the object
// yet.
TweenData& MakeValue(GameObject& target, float duration, std::function<glm::vec4()> get,
                     std::function<void(const glm::vec4&)> set, glm::vec4 to,
                     ValueKind kind = ValueKind::Plain) {
    TweenData& d = Sys().Make(target, duration);
    d.get = std::move(get);
    d.set = std::move(set);
    d.to = to;
    d.kind = kind;
    return d;
}
}  // namespace

Tween Tween::FromSystem(TweenSystem* system, std::uint64_t id) {
    return Tween(system, id);
}

Tween Tweens::Float(GameObject& target, std::function<float()> get, std::function<void(float)> set,
                    float to, float duration) {
    TweenData& d = MakeValue(
        target, duration, [g = std::move(get)] { return glm::vec4(g(), 0, 0, 0); },
        [s = std::move(set)](const glm::vec4& v) { s(v.x); }, glm::vec4(to, 0, 0, 0));
    return Handle(Sys(), d);
}

Tween Tweens::Vec3(GameObject& target, std::function<glm::vec3()> get,
                   std::function<void(glm::vec3)> set, glm::vec3 to, float duration) {
    TweenData& d = MakeValue(
        target, duration, [g = std::move(get)] { return glm::vec4(g(), 0); },
        [s = std::move(set)](const glm::vec4& v) { s(glm::vec3(v)); }, glm::vec4(to, 0));
    return Handle(Sys(), d);
}

Tween Tweens::Color(GameObject& target, std::function<glm::vec4()> get,
                    std::function<void(glm::vec4)> set, glm::vec4 to, float duration) {
    TweenData& d = MakeValue(
        target, duration, std::move(get), [s = std::move(set)](const glm::vec4& v) { s(v); }, to);
    return Handle(Sys(), d);
}

Tween Tweens::Int(GameObject& target, std::function<int()> get, std::function<void(int)> set,
                  int to, float duration) {
    // The tween runs the eased share of the way (0 to 1); the value is counted from the exact
    // ends in 64 bits, since a float holds a large count (a coin balance) only roughly.
    auto from = std::make_shared<std::int64_t>(0);
    // Getter and setter share `from` through the shared_ptr: the getter fills it when the tween
    // begins, and the setter counts from it.
    TweenData& d = MakeValue(
        target, duration,
        [g = std::move(get), from] {
            *from = g();
            return glm::vec4(0.0f);
        },
        [s = std::move(set), from, to](const glm::vec4& v) {
            const double change = static_cast<double>(to - *from);
            // From 10 to 20 at share 0.25: 10 + llround(2.5) = 13, as halves round away from zero.
            const std::int64_t value = *from + std::llround(change * static_cast<double>(v.x));
            // An ease that overshoots can pass the target, and near the limits of int the cast
            // would not hold the result.
            s(static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max())));
        },
        glm::vec4(1.0f, 0, 0, 0));
    return Handle(Sys(), d);
}

// The lambdas hold `t` by reference. The tween's target is the transform's own object, so the
// Alive checks stop it before they would touch a removed one.
Tween Tweens::Move(Transform& t, glm::vec3 to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.Position(), 0); },
        [&t](const glm::vec4& v) { t.SetPosition(glm::vec3(v)); }, glm::vec4(to, 0));
    return Handle(Sys(), d);
}

Tween Tweens::MoveX(Transform& t, float to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.Position().x, 0, 0, 0); },
        [&t](const glm::vec4& v) {
            // Reads the position anew at each step and replaces one axis, so another tween can
            // move the other axes at the same time.
            glm::vec3 p = t.Position();
            p.x = v.x;
            t.SetPosition(p);
        },
        glm::vec4(to, 0, 0, 0));
    return Handle(Sys(), d);
}

Tween Tweens::MoveY(Transform& t, float to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.Position().y, 0, 0, 0); },
        [&t](const glm::vec4& v) {
            glm::vec3 p = t.Position();
            p.y = v.x;
            t.SetPosition(p);
        },
        glm::vec4(to, 0, 0, 0));
    return Handle(Sys(), d);
}

Tween Tweens::LocalMove(Transform& t, glm::vec3 to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.LocalPosition(), 0); },
        [&t](const glm::vec4& v) { t.SetLocalPosition(glm::vec3(v)); }, glm::vec4(to, 0));
    return Handle(Sys(), d);
}

Tween Tweens::LocalMoveX(Transform& t, float to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.LocalPosition().x, 0, 0, 0); },
        [&t](const glm::vec4& v) {
            glm::vec3 p = t.LocalPosition();
            p.x = v.x;
            t.SetLocalPosition(p);
        },
        glm::vec4(to, 0, 0, 0));
    return Handle(Sys(), d);
}

Tween Tweens::Scale(Transform& t, glm::vec3 to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.LocalScale(), 0); },
        [&t](const glm::vec4& v) { t.SetLocalScale(glm::vec3(v)); }, glm::vec4(to, 0));
    return Handle(Sys(), d);
}

Tween Tweens::Scale(Transform& t, float to, float duration) {
    return Scale(t, glm::vec3(to), duration);
}

Tween Tweens::ScaleX(Transform& t, float to, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.LocalScale().x, 0, 0, 0); },
        [&t](const glm::vec4& v) {
            glm::vec3 s = t.LocalScale();
            s.x = v.x;
            t.SetLocalScale(s);
        },
        glm::vec4(to, 0, 0, 0));
    return Handle(Sys(), d);
}

// The Rotation kind makes each axis take the shorter way, so the final angle may differ from
// `toDegrees` by a full turn.
Tween Tweens::LocalRotate(Transform& t, glm::vec3 toDegrees, float duration) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.LocalEulerAngles(), 0); },
        [&t](const glm::vec4& v) { t.SetLocalEulerAngles(glm::vec3(v)); }, glm::vec4(toDegrees, 0),
        ValueKind::Rotation);
    return Handle(Sys(), d);
}

Tween Tweens::PunchScale(Transform& t, glm::vec3 punch, float duration, int vibrato,
                         float elasticity) {
    TweenData& d = MakeValue(
        t.gameObject(), duration, [&t] { return glm::vec4(t.LocalScale(), 0); },
        [&t](const glm::vec4& v) { t.SetLocalScale(glm::vec3(v)); }, glm::vec4(punch, 0),
        ValueKind::Punch);
    // At least one wave, or the sine would stay 0 and nothing would move. Elasticity above 1 would
    // make the backward swings larger than the forward ones.
    d.vibrato = std::max(1, vibrato);
    d.elasticity = glm::clamp(elasticity, 0.0f, 1.0f);
    d.ease = Ease::Linear;
    return Handle(Sys(), d);
}

Sequence Tweens::MakeSequence(GameObject& target) {
    TweenSystem& s = Sys();
    // Made with duration 0, because its length comes from the inserted items. The target lets
    // Kill, Pause and Play by object reach the sequence, and through it the children.
    TweenData& d = s.Make(target, 0.0f);
    d.isSequence = true;
    d.kind = ValueKind::None;
    return Sequence(Handle(s, d));
}

int Tweens::Kill(GameObject& target, bool complete) {
    return Sys().KillTarget(target, complete);
}
int Tweens::Pause(GameObject& target) {
    return Sys().SetPlaying(target, false);
}
int Tweens::Play(GameObject& target) {
    return Sys().SetPlaying(target, true);
}
int Tweens::ActiveCount() {
    return Sys().ActiveCount();
}
int Tweens::CountFor(GameObject& target) {
    return Sys().CountFor(target);
}

}  // namespace hr
