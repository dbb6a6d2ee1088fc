#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/content_cache.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace hr {

class Component;
class GameObject;
class Transform;
class World;

namespace detail {
// The component whose hook or routine is running now, or null.
inline const Component* runningComponent = nullptr;

// Marks `c` as the running component for its scope; nested scopes restore the outer one.
class RunningComponentScope {
public:
    // Makes `c` the running component until the scope ends.
    explicit RunningComponentScope(const Component* c) : previous_(runningComponent) {
        runningComponent = c;
    }
    RunningComponentScope(const RunningComponentScope&) = delete;
    RunningComponentScope& operator=(const RunningComponentScope&) = delete;
    ~RunningComponentScope() { runningComponent = previous_; }

private:
    const Component* previous_;
};
}  // namespace detail

// A piece of the engine that takes part in every frame (input, physics, tweens, UI, drawing).
// Systems run in ascending Order() within each phase.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Lower runs first in every phase; ties keep the order they were added in.
    virtual int Order() const { return 0; }
    virtual void PreUpdate(World& /*world*/) {}                  // before Start and Update
    virtual void FixedUpdate(World& /*world*/, float /*dt*/) {}  // physics, before Update
    virtual void PostUpdate(World& /*world*/) {}                 // after Update and routines
    virtual void Render(World& /*world*/) {}                     // after LateUpdate
    // Lets the system drop what it keeps for an object that is going.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    // After a scene builder has made a fresh scene.
    virtual void OnSceneLoaded(World& /*world*/) {}
};

// The clock of one world, advanced by Step.
struct TimeState {
    // Scaled seconds of this frame.
    float deltaTime = 0.0f;
    double time = 0.0;  // game time at the start of this frame
    // Frames stepped so far, this one included.
    std::uint64_t frameCount = 0;
    double realtime = 0.0;  // wall seconds since the world started
};

// Owns every object, runs the frame loop, the scene builders and the routines.
class World {
public:
    // Makes one scene's objects in the given world.
    using SceneBuilder = std::function<void(World&)>;

    // An empty world, made the current one.
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // The world that stepped last or was made current; null before any.
    static World* Current();
    // Makes this the world the static helpers (Time, Input, SceneManager) act on.
    void MakeCurrent();

    // ---- objects
    // A new active object, owned by the world, optionally under `parent`.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // The first active, living object with this name, or null.
    GameObject* Find(std::string_view name) const;
    // The first active, living object with this tag, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    // Every object still in the world (marked ones until the frame ends), in creation order.
    std::vector<GameObject*> Objects() const;
    // How many objects Objects() would list.
    std::size_t ObjectCount() const;
    // Components made between BeginBatch and EndBatch get Awake/OnEnable together, in creation
    // order, when the batch ends.
    // Batches nest; the outermost EndBatch runs the held hooks.
    void BeginBatch();
    // Closes a batch; the outermost one runs the held Awake/OnEnable hooks.
    void EndBatch();
    // Whether a batch is open.
    bool InBatch() const { return batchDepth_ > 0; }

    // ---- scenes
    // Makes `builder` the scene under `buildIndex`, replacing any earlier one.
    void RegisterScene(int buildIndex, SceneBuilder builder);
    // Reloads at the end of the frame: every object that does not survive loads is destroyed,
    // then the builder makes the fresh scene.
    void LoadScene(int buildIndex);
    // As LoadScene, but at once, inside the caller's frame (tests, the first scene).
    void LoadSceneNow(int buildIndex);
    // The build index of the scene loaded last; -1 before any.
    int ActiveSceneIndex() const { return activeScene_; }
    // Scene loads so far; tells a caller that a reload happened.
    std::uint64_t SceneLoadCount() const { return sceneLoads_; }

    // ---- frame loop
    // Runs one frame `deltaTime` real seconds long (scaled by TimeScale).
    void Step(float deltaTime);
    // This world's clock.
    const TimeState& Clock() const { return time_; }
    // Multiplies every later frame's delta time (0 freezes game time; realtime goes on).
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // The factor SetTimeScale set; 1 by default.
    float TimeScale() const { return timeScale_; }
    // Runs `fn` at the start of the next frame; what it throws is logged.
    void PostNextFrame(std::function<void()> fn);
    // Asks the main loop to end after this frame.
    void RequestQuit() { quitRequested_ = true; }
    // Whether RequestQuit was called.
    bool QuitRequested() const { return quitRequested_; }

    // Screen size in pixels (the window keeps it current; headless keeps the default).
    int ScreenWidth() const { return screenWidth_; }
    // Height in pixels; see ScreenWidth.
    int ScreenHeight() const { return screenHeight_; }
    // Sets the screen size; each side is at least 1.
    void SetScreenSize(int width, int height);

    // ---- content that outlives scene reloads (see ContentCache)
    ContentCache& Content() { return content_; }

    // ---- systems
    // Adds a system, owned by the world, in its Order; returns it.
    WorldSystem& AddSystem(std::unique_ptr<WorldSystem> system);
    // The first system of type T (or derived), or null.
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // The system of type T, made with its default constructor when missing.
    template <typename T>
    T& GetOrAddSystem() {
        if (T* t = GetSystem<T>()) {
            return *t;
        }
        return static_cast<T&>(AddSystem(std::make_unique<T>()));
    }

    // ---- routines (used through Component)
    // Runs `routine` now up to its first wait; it ends with `owner`.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    // Ends a routine before its next step; a stale handle is ignored.
    void StopRoutine(RoutineHandle handle);
    // Ends every routine `owner` started.
    void StopRoutinesOf(const Component& owner);
    // Routines still running.
    std::size_t RoutineCount() const;
    // Which part of the frame is running, for deciding when a routine's wait is over.
    int CurrentPhase() const { return phase_; }

    // ---- lifecycle plumbing (used by GameObject)
    // A component was added: lists its frame hooks and sets it up (or holds it for the batch).
    void OnComponentAttached(Component& c);
    // Runs Awake (once) and OnEnable when the component and its object are active.
    void ActivateComponent(Component& c);
    // Runs OnDisable if OnEnable ran.
    void DeactivateComponent(Component& c);
    // Marks the object and its subtree; they go at the end of the frame.
    void MarkDestroyed(GameObject& object);
    // Marks one component; it goes at the end of the frame.
    void MarkDestroyed(Component& component);
    // Keeps the object's whole tree (from its root) across scene loads.
    void MarkDontDestroyOnLoad(GameObject& object);
    // Destroys what is marked now, including what their OnDestroy marks in turn.
    void FlushDestroyed();

    // Runs a component hook, catching and logging anything it throws with the component's
    // name ("Floor (Building) Update threw: ...").
    template <typename F>
    void SafeCall(Component& c, const char* hook, F&& fn) {
        const detail::RunningComponentScope running(&c);
        CatchAndLog(std::forward<F>(fn), [&] { return Describe(c) + " " + hook; });
    }
    // "Name (Type)": how logs name a component.
    static std::string Describe(const Component& c);

private:
    // Frame phases, for deciding when a routine's wait is over.
    static constexpr int PHASE_UPDATE = 0;
    static constexpr int PHASE_ROUTINES = 1;
    static constexpr int PHASE_END_OF_FRAME = 2;

    struct RoutineSlot {
        Routine::Handle handle;
        ObjectRef<Component> owner;
        std::uint64_t id = 0;
        bool stopped = false;
        bool running = false;
    };
    void ResumeRoutines(bool endOfFrame);
    bool ResumeOne(std::size_t index);
    void CompactRoutines();
    void RunPendingStarts();
    void RunUpdates(bool late);
    void RunPosted();
    void DestroyNow(GameObject& object);
    void DoLoadScene(int buildIndex);
    void FinishComponentSetup(Component& c);
    void Unlist(Component& c);
    void Compact();

    ContentCache content_;  // declared first: goes after everything that may use it
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Components whose type declares Update / LateUpdate, in creation order; a removed one
    // leaves a null until the list is compacted between walks.
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> batch_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::vector<RoutineSlot> routines_;
    std::vector<std::function<void()>> posted_;
    std::map<int, SceneBuilder> scenes_;
    TimeState time_;
    float timeScale_ = 1.0f;
    int batchDepth_ = 0;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    std::uint64_t sceneLoads_ = 0;
    std::uint64_t nextRoutineId_ = 0;
    int phase_ = 0;
    int routineDepth_ = 0;
    bool quitRequested_ = false;
    bool destroyingAll_ = false;
    bool objectsDirty_ = false;
    bool behavioursDirty_ = false;
    bool walkingBehaviours_ = false;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
};

// Frame time of the current world.
struct Time {
    // Scaled seconds of the current frame.
    static float DeltaTime();
    // Scaled seconds since the world started.
    static double Elapsed();
    // Frames stepped so far.
    static std::uint64_t FrameCount();
};

// Scene loading on the current world.
struct SceneManager {
    // Reloads at the end of the current frame (see World::LoadScene).
    static void LoadScene(int buildIndex);
    // The build index of the current world's scene.
    static int ActiveSceneIndex();
};

}  // namespace hr
