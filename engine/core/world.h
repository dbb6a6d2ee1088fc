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
    virtual int Order() const { return 0; }
    virtual void PreUpdate(World& /*world*/) {}                  // before Start and Update
    virtual void FixedUpdate(World& /*world*/, float /*dt*/) {}  // physics, before Update
    virtual void PostUpdate(World& /*world*/) {}                 // after Update and routines
    virtual void Render(World& /*world*/) {}                     // after LateUpdate
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    virtual void OnSceneLoaded(World& /*world*/) {}
};

struct TimeState {
    float deltaTime = 0.0f;
    double time = 0.0;  // game time at the start of this frame
    std::uint64_t frameCount = 0;
    double realtime = 0.0;  // wall seconds since the world started
};

// Owns every object, runs the frame loop, the scene builders and the routines.
class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    static World* Current();
    void MakeCurrent();

    // ---- objects
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> Objects() const;
    std::size_t ObjectCount() const;
    // Components made between BeginBatch and EndBatch get Awake/OnEnable together, in creation
    // order, when the batch ends.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    // ---- scenes
    void RegisterScene(int buildIndex, SceneBuilder builder);
    // Reloads at the end of the frame: every object that does not survive loads is destroyed,
    // then the builder makes the fresh scene.
    void LoadScene(int buildIndex);
    void LoadSceneNow(int buildIndex);
    int ActiveSceneIndex() const { return activeScene_; }
    std::uint64_t SceneLoadCount() const { return sceneLoads_; }

    // ---- frame loop
    void Step(float deltaTime);
    const TimeState& Clock() const { return time_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    float TimeScale() const { return timeScale_; }
    void PostNextFrame(std::function<void()> fn);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Screen size in pixels (the window keeps it current; headless keeps the default).
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    // ---- content that outlives scene reloads (see ContentCache)
    ContentCache& Content() { return content_; }

    // ---- systems
    WorldSystem& AddSystem(std::unique_ptr<WorldSystem> system);
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    T& GetOrAddSystem() {
        if (T* t = GetSystem<T>()) {
            return *t;
        }
        return static_cast<T&>(AddSystem(std::make_unique<T>()));
    }

    // ---- routines (used through Component)
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    std::size_t RoutineCount() const;
    int CurrentPhase() const { return phase_; }

    // ---- lifecycle plumbing (used by GameObject)
    void OnComponentAttached(Component& c);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void MarkDestroyed(GameObject& object);
    void MarkDestroyed(Component& component);
    void MarkDontDestroyOnLoad(GameObject& object);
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
    static float DeltaTime();
    static double Elapsed();
    static std::uint64_t FrameCount();
};

// Scene loading on the current world.
struct SceneManager {
    static void LoadScene(int buildIndex);
    static int ActiveSceneIndex();
};

}  // namespace hr
