#pragma once
// The engine's own state behind the public headers: objects in creation order, routines, timers,
// scenes and the frame clock. Only the engine's .cpp files include this.
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clone.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"

namespace virel::engine {

struct RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle top;
    std::coroutine_handle<> resumePoint;
    RoutineWait wait;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

struct DelayTimer {
    double deadline;
    TaskCompletionSource<void> source;
};

enum class AppEvent { Pause, Focus, LowMemory, Quit };

namespace detail {
void SetPausedFlag(bool paused);
void SetFocusedFlag(bool focused);
}  // namespace detail

enum class FramePhase { Idle, Drain, Start, Update, Routines, LateUpdate, Render, EndOfFrame, Destroy };

class World {
public:
    explicit World(const EngineOptions& options);
    ~World();

    static World& Get();  // boots a default engine when none runs
    static World* Current();

    // Objects and components.
    void AdoptObject(std::unique_ptr<GameObject> object, Transform* parent);
    void RegisterComponent(Component& component);
    void Activate(GameObject& object);    // newly active in hierarchy
    void Deactivate(GameObject& object);  // newly inactive in hierarchy
    void SetComponentEnabled(Component& component, bool enabled);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroys();
    std::vector<GameObject*> AllRoots() const;
    // Clone.cpp: a copy of original's subtree under parent (see Clone.h).
    GameObject* Instantiate(GameObject& original, Transform* parent, CloneMap& map);

    // Routines.
    Coroutine StartRoutine(Component& owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Component& owner);
    void Suspend(RoutineEntry* entry, std::coroutine_handle<> resumePoint, RoutineWait wait);

    // Timers.
    Task<void> AddDelay(double seconds);

    // Scenes.
    Scene& ActiveScene() { return *activeScene_; }
    Scene& SurvivorScene() { return *survivorScene_; }
    Scene& SceneForNewRoots() { return buildingScene_ ? *buildingScene_ : *activeScene_; }
    std::vector<Scene*> LoadedScenes() const;
    Scene* SceneByName(std::string_view name) const;
    void QueueLoad(std::string name, LoadSceneMode mode);
    void PerformLoad(const std::string& name, LoadSceneMode mode);
    void MoveToScene(GameObject& root, Scene& scene);
    void DetachRoot(GameObject& root);

    // Frames.
    void Frame(double dt);
    double RealNow() const;
    bool InFrame() const { return phase_ != FramePhase::Idle; }
    bool playing() const { return playing_ && !quitDone_; }
    void SetPlaying() { playing_ = true; }
    // Pause, focus and low memory reach the components of active objects; quit reaches every woken one.
    void Broadcast(AppEvent event, bool value);
    void QuitOnce();
    void Teardown();

    ClockKind clock() const { return options_.clock; }

    double scaledNow = 0;
    double scaledDelta = 0;
    double unscaledNow = 0;
    double unscaledDelta = 0;
    double timeScale = 1;
    uint64_t frameCount = 0;

private:
    void RunEntry(RoutineEntry& entry, std::coroutine_handle<> point);
    void FinishEntry(RoutineEntry& entry);
    void ResumeDue(bool endOfFrame);
    void ForgetFinishedRoutines();
    template <class T>
    void Unlist(std::vector<T*>& requests, T& item);
    void Untrack(Component& component);
    void CompleteDueTimers();
    template <class F>
    void Guarded(Component& c, F&& f);

    EngineOptions options_;
    std::chrono::steady_clock::time_point steadyStart_ = std::chrono::steady_clock::now();
    double virtualNow_ = kVirtualClockStart;
    FramePhase phase_ = FramePhase::Idle;
    bool quitDone_ = false;
    bool playing_ = false;

    // Each list knows where its items are, so a destroy costs what it destroys: destroyed
    // components and requests leave null slots, which ProcessDestroys closes.
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // Components in creation order for a frame pass to visit.
    struct RunList {
        std::vector<Component*> items;
        uint64_t revision = 0;  // bumped on every change to items
        std::vector<Component*>::iterator Position(uint64_t creationOrder);  // first at or after it
        // Lists or unlists the component; true when that changed the list.
        bool Set(Component& component, bool listed);
    };
    // The components that are enabled on active objects: the frame passes visit only these, not
    // the many components of hidden objects. The update passes visit only those among them whose
    // type has an Update (a LateUpdate) of its own, not the many that keep the empty one.
    RunList runnable_, updating_, lateUpdating_;
    size_t unstarted_ = 0;  // runnable components not started: while none, the start pass is skipped
    void RefreshRunnable(Component& component);
    void Unrun(Component& component);
    void SetRunnable(Component& component, bool runnable);
    // Calls f for each listed component created before beforeOrder, in creation order; those
    // listed meanwhile are visited if their turn has not passed.
    template <class F>
    static void ForEachIn(RunList& list, uint64_t beforeOrder, F&& f);
    std::unordered_map<const Component*, size_t> componentSlots_;
    bool componentGaps_ = false;
    uint64_t nextCreationOrder_ = 1;
    std::vector<GameObject*> destroyObjects_;    // requested, in order
    std::vector<Component*> destroyComponents_;  // requested, in order
    std::unordered_map<const void*, size_t> destroySlots_;  // of both lists

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::unordered_map<const Component*, std::vector<RoutineEntry*>> routinesByOwner_;
    uint64_t nextRoutineId_ = 1;

    std::vector<DelayTimer> timers_;

    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
    std::unique_ptr<Scene> survivorScene_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads_;
};

}  // namespace virel::engine
