/*
 * Runs the game world one frame at a time: it owns the objects, keeps the components in creation
 * order, calls their callbacks, resumes coroutines, completes delay timers and loads scenes. The
 * static front ends for time, scenes and the engine forward to a single current world, which
 * World::Get boots on demand. Frame drives the rest through a fixed order of phases. Destroy
 * requests, and scene loads asked for inside a frame, are only recorded and carried out at its
 * end. Callbacks may add, disable or destroy components while lists are being walked, so the lists
 * are walked by index, and removed entries become null until a later sweep.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

// A function-local static, built on first use, so code that runs during static initialization can
// reach it in whatever order the files are set up. Null means no world is booted.
std::unique_ptr<World>& CurrentWorld() {
    static std::unique_ptr<World> world;
    return world;
}

const bool g_resetRegistered = StaticReset::Register([] { Engine::Shutdown(); });

std::unique_ptr<Scene> MakeScene(std::string name, int handle) {
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    scene->handle = handle;
    scene->isLoaded = true;
    return scene;
}

}  // namespace

// ---- World: construction ----

World::World(const EngineOptions& options) : options_(options) {
    (void)g_resetRegistered;
    // Kept outside scenes_, so a Single load, which destroys the roots of the scenes listed there,
    // passes its objects by. Listed scenes take their handles from nextSceneHandle_; this one has
    // the fixed handle -1.
    survivorScene_ = MakeScene("DontDestroyOnLoad", -1);
    scenes_.push_back(MakeScene("Untitled", nextSceneHandle_++));
    activeScene_ = scenes_.back().get();
    // Both clocks start at the current reading, so the first frame's delta is measured from
    // construction.
    unscaledNow = scaledNow = RealNow();
}

World::~World() = default;

void World::Teardown() {
    // Everything still alive goes through its OnDisable / OnDestroy.
    for (GameObject* root : AllRoots()) RequestDestroy(*root);
    // Runs while routines_ and timers_ still exist, because OnDisable and OnDestroy may use them.
    // Only the coroutine frames left over after that are destroyed below.
    ProcessDestroys();
    for (auto& entry : routines_)
        if (!entry->finished && entry->top) entry->top.destroy();
    routines_.clear();
    routinesByOwner_.clear();
    timers_.clear();  // their tasks are canceled
}

// Boots a world with default options when there is none, so even a simple query such as Time::Now
// can create one. The reference to the pointer matters: after Boot it shows the new world. Use
// Current to ask without booting.
World& World::Get() {
    auto& world = CurrentWorld();
    if (!world) Engine::Boot();
    return *world;
}

World* World::Current() { return CurrentWorld().get(); }

// With the virtual clock, time moves only when Frame adds dt, so it stands still within a frame.
// With the steady clock, two calls in the same frame can differ.
double World::RealNow() const {
    if (options_.clock == ClockKind::Virtual) return virtualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - steadyStart_).count();
}

// Wraps calls into component callbacks. An exception is logged with the component as context and
// goes no further, so one failing callback doesn't keep the others from running.
template <class F>
void World::Guarded(Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, &c);
    } catch (...) {
        Debug::LogException(std::current_exception(), &c);
    }
}

// ---- objects and components ----

// Takes a destroyed item out of the destroy requests, if it was requested.
template <class T>
void World::Unlist(std::vector<T*>& requests, T& item) {
    // The entry is set to null instead of being erased: the indices stored in destroySlots_ and
    // the cursors in ProcessDestroys must keep pointing at the same requests.
    const auto slot = destroySlots_.find(&item);
    if (slot == destroySlots_.end()) return;
    requests[slot->second] = nullptr;
    destroySlots_.erase(slot);
}

// Takes a destroyed component out of the frame's list.
void World::Untrack(Component& c) {
    // Leaves a null gap so that a walk by index, as in Broadcast, isn't shifted; ProcessDestroys
    // closes the gaps later. With the slot erased, RefreshRunnable can't put the component back in
    // the run lists.
    const auto slot = componentSlots_.find(&c);
    if (slot == componentSlots_.end()) return;
    components_[slot->second] = nullptr;
    componentSlots_.erase(slot);
    Unrun(c);
    componentGaps_ = true;
}

// Takes ownership of the object and links it either under a parent or as a scene root. The
// reference is taken first because the unique_ptr is empty after the move. A child gets no scene
// here; only the roots stand in a scene's list.
void World::AdoptObject(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject& go = *object;
    objects_.emplace(&go, std::move(object));
    detail::HierarchyChanged();
    if (parent) {
        go.transform_.parent_ = &parent->gameObject();
        parent->gameObject().transform_.children_.push_back(&go);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        parent->gameObject().NotifyChildrenChanged();
    } else {
        MoveToScene(go, SceneForNewRoots());
        go.activeInHierarchy_ = true;
    }
}

// The creation order only grows, and the run lists are sorted by it. On an inactive object Awake
// is put off until Activate, or until the component is switched from disabled to enabled on an
// active object.
void World::RegisterComponent(Component& c) {
    c.creationOrder_ = nextCreationOrder_++;
    componentSlots_[&c] = components_.size();
    components_.push_back(&c);
    RefreshRunnable(c);
    if (!c.gameObject_->activeInHierarchy()) return;
    // Set before the call, so that code reached from Awake which activates the object doesn't run
    // Awake a second time.
    c.awoken_ = true;
    Guarded(c, [&] { c.Awake(); });
    // Everything is checked again because Awake may have disabled the component, deactivated its
    // object, already triggered OnEnable or asked for destruction.
    if (c.enabled_ && !c.onEnabled_ && c.gameObject_->activeInHierarchy() && !c.pendingDestroy_) {
        c.onEnabled_ = true;
        Guarded(c, [&] { c.OnEnable(); });
    }
}

void World::Activate(GameObject& object) {
    // The size is read on each pass, since Awake and OnEnable may add components. A disabled
    // component still gets its Awake here, but no OnEnable.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            Guarded(c, [&] { c.Awake(); });
        }
        if (c.enabled_ && !c.onEnabled_ && object.activeInHierarchy_) {
            c.onEnabled_ = true;
            Guarded(c, [&] { c.OnEnable(); });
        }
        // Comes after the callbacks, so the run lists reflect the state they left behind.
        RefreshRunnable(c);
    }
}

void World::Deactivate(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Deactivating an object ends its components' coroutines. Disabling a single component
        // through SetComponentEnabled does not.
        StopRoutinesOf(c);
        if (c.onEnabled_) {
            c.onEnabled_ = false;
            Guarded(c, [&] { c.OnDisable(); });
        }
        RefreshRunnable(c);
    }
}

// Finds the first item whose creation order is not below the given one. With orders 3, 7 and 9,
// Position(7) gives the item 7 and Position(8) the item 9. This needs a sorted list, which Set
// keeps by inserting at the position found here.
std::vector<Component*>::iterator World::RunList::Position(uint64_t creationOrder) {
    return std::lower_bound(items.begin(), items.end(), creationOrder,
                            [](const Component* c, uint64_t order) { return c->creationOrder_ < order; });
}

// Returns true only if membership changed. Repeating a call is harmless and leaves the revision
// alone, which ForEachIn uses to detect changes.
bool World::RunList::Set(Component& c, bool listed) {
    const auto at = Position(c.creationOrder_);
    const bool was = at != items.end() && *at == &c;
    if (listed == was) return false;
    if (listed)
        items.insert(at, &c);
    else
        items.erase(at);
    ++revision;
    return true;
}

// Whether the component's type replaces the empty default Update (LateUpdate). GCC resolves a
// virtual member through an object to the function it would run, and a member named directly to
// that one function; elsewhere every component counts as having its own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#define VIREL_HAS_OWN(component, Method) \
    ((void (*)(Component*))((component).*(&Component::Method)) != (void (*)(Component*))(&Component::Method))
#else
#define VIREL_HAS_OWN(component, Method) true
#endif

// unstarted_ counts the listed components whose Start is still to come. It changes only when
// membership does, so repeated calls don't count a component twice. Once Frame has started a
// component and lowered the count itself, started_ keeps it out of this sum.
void World::SetRunnable(Component& c, bool runnable) {
    if (runnable_.Set(c, runnable) && !c.started_) {
        if (runnable)
            ++unstarted_;
        else
            --unstarted_;
    }
    updating_.Set(c, runnable && VIREL_HAS_OWN(c, Update));
    lateUpdating_.Set(c, runnable && VIREL_HAS_OWN(c, LateUpdate));
}

#undef VIREL_HAS_OWN
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Call this after a change to enabled_, to the object's active state or to tracking. A component
// without a slot is being destroyed and stays unlisted whatever its flags say.
void World::RefreshRunnable(Component& c) {
    SetRunnable(c, c.enabled_ && c.gameObject_->activeInHierarchy() && componentSlots_.contains(&c));
}

void World::Unrun(Component& c) { SetRunnable(c, false); }

// Visits items in creation order, stopping at beforeOrder, while f may change the list. The order
// is copied first because f may free the component. Say orders 2, 5, 8 are listed and f, called on
// 5 at index 1, removes 2: Position(6) gives index 1, which is 8, where i + 1 would have skipped
// it. Items inserted with a lower order than the current one are not visited in this pass.
template <class F>
void World::ForEachIn(RunList& list, uint64_t beforeOrder, F&& f) {
    size_t i = 0;
    while (i < list.items.size()) {
        Component* c = list.items[i];
        const uint64_t order = c->creationOrder_;
        if (order >= beforeOrder) return;
        const uint64_t revision = list.revision;
        f(c);
        // The list changed under us: go on after the one just visited (it may be gone).
        i = revision == list.revision ? i + 1 : list.Position(order + 1) - list.items.begin();
    }
}

// On an inactive object only the flag changes; Activate makes up for the callbacks later.
// onEnabled_ pairs the calls, so OnDisable follows only an earlier OnEnable.
void World::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    detail::HierarchyChanged();
    RefreshRunnable(c);
    if (!c.gameObject_->activeInHierarchy()) return;
    if (enabled && !c.onEnabled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            Guarded(c, [&] { c.Awake(); });
        }
        c.onEnabled_ = true;
        Guarded(c, [&] { c.OnEnable(); });
    } else if (!enabled && c.onEnabled_) {
        c.onEnabled_ = false;
        Guarded(c, [&] { c.OnDisable(); });
    }
}

// Only marks and queues the object, which lives on until ProcessDestroys; requested in Update, it
// still gets this frame's LateUpdate. A second request is ignored. The stored index lets Unlist
// find the request without a search.
void World::RequestDestroy(GameObject& object) {
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    destroySlots_[&object] = destroyObjects_.size();
    destroyObjects_.push_back(&object);
}

void World::RequestDestroy(Component& c) {
    if (c.pendingDestroy_) return;
    c.pendingDestroy_ = true;
    destroySlots_[&c] = destroyComponents_.size();
    destroyComponents_.push_back(&c);
}

// The callbacks run while the component is still whole; then it leaves the lists, and it is freed
// last. OnDestroy is skipped for a component that never awoke.
void World::DestroyComponentNow(Component& c) {
    StopRoutinesOf(c);
    if (c.onEnabled_) {
        c.onEnabled_ = false;
        Guarded(c, [&] { c.OnDisable(); });
    }
    if (c.awoken_) Guarded(c, [&] { c.OnDestroy(); });
    StopRoutinesOf(c);  // OnDestroy may have started one
    c.alive_.reset();
    Untrack(c);
    Unlist(destroyComponents_, c);
    // Fetched before the erase, since c can't be read once it is freed.
    GameObject& object = *c.gameObject_;
    auto& owned = object.components_;
    auto own = std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == &c; });
    if (own != owned.end()) {
        owned.erase(own);  // frees c
        ++object.componentsRevision_;
        detail::HierarchyChanged();
    }
}

// Destroys a whole subtree in stages. Marking its members as pending turns later requests for them
// into no-ops; requests already queued are nulled below.
void World::DestroyObjectNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    object.VisitSubtree(true, [&](GameObject& go) {
        subtree.push_back(&go);
        go.pendingDestroy_ = true;
        return true;
    });
    // OnDisable runs across the whole subtree before the first OnDestroy, and nothing is freed
    // until both passes are over, so a callback can still reach its relatives.
    for (GameObject* go : subtree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            StopRoutinesOf(c);
            if (c.onEnabled_) {
                c.onEnabled_ = false;
                Guarded(c, [&] { c.OnDisable(); });
            }
        }
    for (GameObject* go : subtree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.awoken_) Guarded(c, [&] { c.OnDestroy(); });
            // Stops again because OnDestroy may have started a coroutine, which would otherwise
            // outlive its owner.
            StopRoutinesOf(c);
        }
    detail::HierarchyChanged();
    // Unlink the subtree's root from its parent or scene.
    if (GameObject* parent = object.transform_.parent_) {
        auto& siblings = parent->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        // A parent that is itself about to go isn't told about its children.
        if (!parent->pendingDestroy_) parent->NotifyChildrenChanged();
    } else {
        DetachRoot(object);
    }
    // Has to come before the objects are freed: Untrack reads each component's creation order to
    // find it in the run lists.
    for (GameObject* go : subtree) {
        go->alive_.reset();
        for (auto& c : go->components_) {
            c->alive_.reset();
            Untrack(*c);
            Unlist(destroyComponents_, *c);
        }
        Unlist(destroyObjects_, *go);
    }
    // Free children before parents so no object outlives the list it is in.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_.erase(*it);
    detail::HierarchyChanged();  // again: a cache may have been built from the unlinked subtree
}

void World::ProcessDestroys() {
    // Destroying may request more destroys (from OnDestroy); go on until none are left. Objects go
    // first; what was destroyed meanwhile (within a subtree, say) has left a null request.
    size_t nextObject = 0;
    size_t nextComponent = 0;
    for (;;) {
        // The cursors only move forward while the lists may grow behind them. Objects are checked
        // again after each component, so an object requested by an OnDestroy goes before the
        // remaining components.
        if (nextObject < destroyObjects_.size()) {
            if (GameObject* go = destroyObjects_[nextObject++]) DestroyObjectNow(*go);
        } else if (nextComponent < destroyComponents_.size()) {
            if (Component* c = destroyComponents_[nextComponent++]) DestroyComponentNow(*c);
        } else {
            break;
        }
    }
    destroyObjects_.clear();
    destroyComponents_.clear();
    destroySlots_.clear();
    if (!componentGaps_) return;
    componentGaps_ = false;
    // Closes the gaps and keeps the order. From [a, null, b], a stays at 0 and b moves to 1, so
    // its slot changes from 2 to 1. With a stale slot, Untrack would later null the wrong entry.
    size_t kept = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        if (kept != i) componentSlots_[c] = kept;
        components_[kept++] = c;
    }
    components_.resize(kept);
}

// Returns a copy that includes the survivor scene, so Teardown also reaches the objects a scene
// load spares.
std::vector<GameObject*> World::AllRoots() const {
    std::vector<GameObject*> roots;
    for (auto& scene : scenes_) roots.insert(roots.end(), scene->roots.begin(), scene->roots.end());
    roots.insert(roots.end(), survivorScene_->roots.begin(), survivorScene_->roots.end());
    return roots;
}

// ---- routines ----

Coroutine World::StartRoutine(Component& owner, Routine routine) {
    // Only the object's active state counts; a disabled component may start coroutines. Refusal
    // gives an empty Coroutine.
    if (!owner.gameObject().activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                            "' is inactive!",
                        &owner);
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->top = routine.Release();
    if (!entry->top) return {};
    // Must be set before the first resume, because a wait inside the coroutine is recorded through
    // this entry.
    entry->top.promise().entry = entry.get();
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    routinesByOwner_[&owner].push_back(&e);
    // Runs the coroutine up to its first wait before StartRoutine returns, so the id handed back
    // may belong to one that has already finished.
    RunEntry(e, e.top);
    return Coroutine{e.id};
}

// The point to resume may lie in another coroutine than top, but completion is judged by top.
// Destroying a coroutine while it executes is undefined, so a stop requested meanwhile is only
// noted and carried out after resume returns.
void World::RunEntry(RoutineEntry& e, std::coroutine_handle<> point) {
    e.running = true;
    point.resume();
    e.running = false;
    if (e.top.done() || e.stopRequested) FinishEntry(e);
}

// Marks the entry finished and empties its handle before destroying the frame, because destructors
// of the coroutine's locals may call back in here. The error is read first, as it lives in the
// frame. The entry itself stays in routines_ until ForgetFinishedRoutines.
void World::FinishEntry(RoutineEntry& e) {
    if (e.finished) return;
    e.finished = true;
    if (e.top.done() && e.top.promise().error) Debug::LogException(e.top.promise().error, e.owner);
    auto top = std::exchange(e.top, {});
    if (top) top.destroy();
}

// An unknown or finished id does nothing, so a stale Coroutine may be stopped again.
void World::StopRoutine(uint64_t id) {
    for (auto& e : routines_)
        if (e->id == id && !e->finished) {
            if (e->running)
                e->stopRequested = true;
            else
                FinishEntry(*e);
        }
}

void World::StopRoutinesOf(const Component& owner) {
    const auto found = routinesByOwner_.find(&owner);
    if (found == routinesByOwner_.end()) return;
    // By index: finishing one may start another of the same owner. The list itself stays until
    // ForgetFinishedRoutines.
    const std::vector<RoutineEntry*>& entries = found->second;
    for (size_t i = 0; i < entries.size(); ++i) {
        RoutineEntry& e = *entries[i];
        if (e.finished) continue;
        if (e.running)
            e.stopRequested = true;
        else
            FinishEntry(e);
    }
}

// Removes the owner index's pointers before the entries they point to are freed. The owner serves
// only as a lookup key here and must not be dereferenced: the component may be gone by now.
void World::ForgetFinishedRoutines() {
    for (const auto& e : routines_) {
        if (!e->finished) continue;
        const auto owned = routinesByOwner_.find(e->owner);
        if (owned == routinesByOwner_.end()) continue;
        std::erase(owned->second, e.get());
        if (owned->second.empty()) routinesByOwner_.erase(owned);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e->finished; }),
                    routines_.end());
}

void World::Suspend(RoutineEntry* entry, std::coroutine_handle<> resumePoint, RoutineWait wait) {
    // Stamps the wait with the current frame, so that ResumeDue can tell waits begun in this frame
    // from older ones.
    wait.suspendFrame = frameCount;
    // A wait for the end of the frame that begins during (or after) that phase means the next one.
    if (wait.kind == RoutineWait::Kind::EndOfFrame &&
        (phase_ == FramePhase::EndOfFrame || phase_ == FramePhase::Destroy))
        wait.suspendFrame = frameCount + 1;
    entry->resumePoint = resumePoint;
    entry->wait = std::move(wait);
}

void World::ResumeDue(bool endOfFrame) {
    // Fixed up front: coroutines started during the pass may enlarge routines_ but wait for a
    // later pass. The entries are separate heap objects, so references to them survive the growth.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished || e.running) continue;
        const RoutineWait& w = e.wait;
        bool due = false;
        if (endOfFrame) {
            // A wait begun in Update of frame 10 is stamped 10 and resumes at the end of frame 10.
            // Begun in the end-of-frame phase itself, it is stamped 11, and 11 <= 10 holds it back
            // until the next frame.
            due = w.kind == RoutineWait::Kind::EndOfFrame && w.suspendFrame <= frameCount;
        } else if (w.kind != RoutineWait::Kind::EndOfFrame && frameCount > w.suspendFrame) {
            try {
                switch (w.kind) {
                    case RoutineWait::Kind::NextFrame: due = true; break;
                    // Scaled time stands still while the time scale is 0, so these waits hold
                    // through a pause while RealTime ones go on. The epsilon absorbs rounding in
                    // summed frame times.
                    case RoutineWait::Kind::ScaledTime: due = scaledNow >= w.deadline - kTimeEpsilon; break;
                    case RoutineWait::Kind::RealTime: due = RealNow() >= w.deadline - kTimeEpsilon; break;
                    case RoutineWait::Kind::Until: due = w.condition(); break;
                    case RoutineWait::Kind::While: due = !w.condition(); break;
                    case RoutineWait::Kind::EndOfFrame: break;
                }
            } catch (...) {
                // A condition that throws ends its coroutine, which is not resumed to handle the
                // error.
                Debug::LogException(std::current_exception(), e.owner);
                FinishEntry(e);
                continue;
            }
        }
        if (due) RunEntry(e, e.resumePoint);
    }
}

// ---- timers ----

Task<void> World::AddDelay(double seconds) {
    // Measured on the real clock, so the time scale has no effect. Completion happens only in a
    // frame's Drain phase; even a delay of zero waits for the next one.
    DelayTimer timer{RealNow() + seconds, {}};
    Task<void> task = timer.source.GetTask();
    timers_.push_back(std::move(timer));
    return task;
}

// Due timers are moved out of timers_ before they are completed, so code that then adds a delay
// doesn't disturb the loop. They complete in the order they were added, not by deadline.
void World::CompleteDueTimers() {
    const double now = RealNow();
    std::vector<DelayTimer> due;
    auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                       [&](const DelayTimer& t) { return t.deadline - kTimeEpsilon > now; });
    std::move(split, timers_.end(), std::back_inserter(due));
    timers_.erase(split, timers_.end());
    for (auto& t : due) t.source.TrySetResult();
}

// ---- scenes ----

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

// With several scenes of the same name, the one loaded first is returned.
Scene* World::SceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name == name) return s.get();
    return nullptr;
}

void World::MoveToScene(GameObject& root, Scene& scene) {
    detail::HierarchyChanged();
    // Leaving the old scene first keeps a root in one scene's list at a time. For a new object
    // without a scene this does nothing.
    DetachRoot(root);
    root.scene_ = &scene;
    scene.roots.push_back(&root);
}

void World::DetachRoot(GameObject& root) {
    if (!root.scene_) return;
    auto& roots = root.scene_->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    root.scene_ = nullptr;
}

void World::QueueLoad(std::string name, LoadSceneMode mode) { pendingLoads_.emplace_back(std::move(name), mode); }

namespace {
// The transparent comparator std::less<> allows lookup by string_view without building a string.
std::map<std::string, SceneBuilder, std::less<>>& Builders() {
    static std::map<std::string, SceneBuilder, std::less<>> builders;
    return builders;
}
}  // namespace

// Single replaces the listed scenes and sets the active one; the other mode adds a scene and
// leaves the active one as it was. An unregistered name changes nothing.
void World::PerformLoad(const std::string& name, LoadSceneMode mode) {
    auto builder = Builders().find(name);
    if (builder == Builders().end()) return;
    if (mode == LoadSceneMode::Single) {
        for (auto& scene : scenes_) {
            auto roots = scene->roots;
            for (GameObject* root : roots) RequestDestroy(*root);
        }
        // Must finish before scenes_ is cleared, because detaching a root goes through its pointer
        // to the old scene.
        ProcessDestroys();
        scenes_.clear();
    }
    scenes_.push_back(MakeScene(name, nextSceneHandle_++));
    Scene& scene = *scenes_.back();
    if (mode == LoadSceneMode::Single) activeScene_ = &scene;
    buildingScene_ = &scene;
    try {
        builder->second(scene);
    } catch (...) {
        // What the builder made before it threw stays in the scene, and SceneLoaded is still
        // raised.
        Debug::LogException(std::current_exception());
    }
    buildingScene_ = nullptr;
    SceneManager::SceneLoaded.Raise(scene, mode);
}

// ---- frames ----

void World::Frame(double dt) {
    // A nested frame would walk and free lists that the outer one is still using.
    if (phase_ != FramePhase::Idle) throw std::logic_error("Engine::Step called from inside a frame");
    // A negative dt counts as 0, so virtual time never runs backwards. With the steady clock dt is
    // not used.
    if (options_.clock == ClockKind::Virtual) virtualNow_ += std::max(0.0, dt);
    ++frameCount;
    const double now = RealNow();
    unscaledDelta = now - unscaledNow;
    unscaledNow = now;
    // With 0.02 s since the last frame and a time scale of 0.5, scaled time advances by 0.01 s.
    scaledDelta = unscaledDelta * timeScale;
    scaledNow += scaledDelta;
    detail::ApplyScreenTurn();

    phase_ = FramePhase::Drain;
    CompleteDueTimers();
    MainThread::Drain();
    FrameHooks::Run(FrameHookPoint::FrameStart);

    phase_ = FramePhase::Start;
    // Components added from here on start and update from the next frame.
    const uint64_t existing = nextCreationOrder_;
    if (unstarted_ > 0) {
        ForEachIn(runnable_, existing, [&](Component* c) {
            if (!c->started_ && c->awoken_ && c->enabled_ && c->gameObject_->activeInHierarchy()) {
                // Set before the call, so a Start that throws isn't repeated; the component still
                // goes on to Update.
                c->started_ = true;
                --unstarted_;  // it is listed: the pass visits only runnable components
                Guarded(*c, [&] { c->Start(); });
            }
        });
    }
    phase_ = FramePhase::Update;
    ForEachIn(updating_, existing, [&](Component* c) {
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy()) Guarded(*c, [&] { c->Update(); });
    });
    phase_ = FramePhase::Routines;
    ResumeDue(false);
    phase_ = FramePhase::LateUpdate;
    // Needs no order limit: components added during this frame have not started, and started_
    // keeps them out.
    ForEachIn(lateUpdating_, std::numeric_limits<uint64_t>::max(), [&](Component* c) {
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy()) Guarded(*c, [&] { c->LateUpdate(); });
    });
    phase_ = FramePhase::Render;
    detail::RenderPhase();
    phase_ = FramePhase::EndOfFrame;
    ResumeDue(true);
    detail::WritePendingScreenshots();
    // Waits until both resume passes are over, since those walk routines_ by index.
    ForgetFinishedRoutines();
    phase_ = FramePhase::Destroy;
    ProcessDestroys();
    phase_ = FramePhase::Idle;

    // Loads run once the frame is idle again, in the order requested. The queue is moved into a
    // local so that it isn't changed while being walked, and the clear gives the moved-from vector
    // a definite state.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& [name, mode] : loads) PerformLoad(name, mode);
}

// Quit also reaches components on inactive objects; the other events don't. Whether a component is
// enabled makes no difference, but it must have awoken. Null entries are gaps left by destroyed
// components.
void World::Broadcast(AppEvent event, bool value) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || !c->awoken_) continue;
        if (event != AppEvent::Quit && !c->gameObject_->activeInHierarchy()) continue;
        Guarded(*c, [&] {
            switch (event) {
                case AppEvent::Pause: c->OnApplicationPause(value); break;
                case AppEvent::Focus: c->OnApplicationFocus(value); break;
                case AppEvent::LowMemory: c->OnLowMemory(); break;
                case AppEvent::Quit: c->OnApplicationQuit(); break;
            }
        });
    }
}

void World::QuitOnce() {
    if (quitDone_) return;
    // Set before the broadcast, so a quit handler that calls QuitNow doesn't start another round.
    quitDone_ = true;
    Broadcast(AppEvent::Quit, true);
    Application::Quitting.Raise();
}

// ---- public statics ----

namespace detail {
void SuspendRoutine(RoutineEntry* entry, std::coroutine_handle<> resumePoint, RoutineWait wait) {
    World::Get().Suspend(entry, resumePoint, std::move(wait));
}
double ScaledNow() { return World::Get().scaledNow; }
double RealNow() { return World::Get().RealNow(); }
}  // namespace detail

Task<void> Tasks::Delay(double seconds) { return World::Get().AddDelay(seconds); }

double Time::Now() { return World::Get().scaledNow; }
double Time::Delta() { return World::Get().scaledDelta; }
double Time::UnscaledNow() { return World::Get().unscaledNow; }
double Time::UnscaledDelta() { return World::Get().unscaledDelta; }
// Reads the clock at the moment of the call, while UnscaledNow keeps the value taken at the start
// of the frame.
double Time::Realtime() { return World::Get().RealNow(); }
double Time::Scale() { return World::Get().timeScale; }
// Negative scales become 0, which freezes scaled time.
void Time::SetScale(double scale) { World::Get().timeScale = std::max(0.0, scale); }
uint64_t Time::FrameCount() { return World::Get().frameCount; }

Event<Scene&, LoadSceneMode> SceneManager::SceneLoaded;

// Registering a name again replaces its builder.
void SceneManager::Register(std::string name, SceneBuilder builder) { Builders()[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return Builders().find(name) != Builders().end(); }

std::vector<std::string> SceneManager::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& [name, builder] : Builders()) names.push_back(name);
    return names;
}

// True means the name is registered, not that the scene exists yet: inside a frame the load is
// only queued and runs when that frame ends.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.");
        return false;
    }
    World& world = World::Get();
    if (world.InFrame())
        world.QueueLoad(std::string(name), mode);
    else
        world.PerformLoad(std::string(name), mode);
    return true;
}

Scene& SceneManager::GetActiveScene() { return World::Get().ActiveScene(); }
Scene* SceneManager::GetSceneByName(std::string_view name) { return World::Get().SceneByName(name); }
std::vector<Scene*> SceneManager::LoadedScenes() { return World::Get().LoadedScenes(); }

// Moves the whole tree the object belongs to, not just the object, and so spares it from later
// Single loads. Null is ignored.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject& root = object->transform().root()->gameObject();
    World& world = World::Get();
    world.MoveToScene(root, world.SurvivorScene());
}

namespace {
std::vector<std::pair<StartupStage, std::function<void()>>>& StartupHooks() {
    static std::vector<std::pair<StartupStage, std::function<void()>>> hooks;
    return hooks;
}
// After a reset, scenes and startup hooks have to be registered again before Start can use them.
const bool g_scenesResetRegistered = StaticReset::Register([] {
    Builders().clear();
    StartupHooks().clear();
    SceneManager::SceneLoaded.RemoveAll();
});
}  // namespace

void Startup::Register(StartupStage stage, std::function<void()> hook) {
    (void)g_scenesResetRegistered;
    StartupHooks().emplace_back(stage, std::move(hook));
}

void Startup::Run(StartupStage stage) {
    // Works on a copy, so a hook may register others; those don't run in this call. Hooks run in
    // registration order, and one that throws doesn't stop the next.
    auto hooks = StartupHooks();
    for (auto& [s, hook] : hooks) {
        if (s != stage) continue;
        try {
            hook();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

// ---- Engine ----

void Engine::Boot(const EngineOptions& options) {
    // The old world's OnDestroy code runs before the new platform settings apply.
    Shutdown();
    MainThread::BindToCurrentThread();
    Application::SetPlatform(options.platform);
    Application::SetDebugBuild(VIREL_DEVELOPMENT_BUILD != 0);
    // The world becomes current only after its constructor returns. Code reached from the
    // constructor must not call World::Get, which would still find no world and boot another.
    CurrentWorld() = std::make_unique<World>(options);
}

void Engine::Shutdown() {
    if (World* world = World::Current()) {
        // Torn down while still current, so OnDestroy code that asks the engine finds this world.
        world->Teardown();
        CurrentWorld().reset();
    }
    MainThread::Clear();
}

// Asks Current, because Get would boot a world just to answer.
bool Engine::IsBooted() { return World::Current() != nullptr; }
ClockKind Engine::Clock() { return World::Get().clock(); }

void Engine::Start(std::string_view firstScene) {
    World::Get().SetPlaying();
    Startup::Run(StartupStage::BeforeFirstScene);
    // Outside a frame the load happens at once, so the AfterFirstScene hooks find the scene built.
    // They run even if the name wasn't registered.
    SceneManager::LoadScene(firstScene);
    Startup::Run(StartupStage::AfterFirstScene);
}

void Engine::Step(double dt) { World::Get().Frame(dt); }

void Engine::RunFor(double seconds, double dt) {
    // Taking off a millionth of a step absorbs rounding. For 1 s at dt 0.1 from zero, ten steps
    // add up to 0.9999999999999999; compared with 1 that would cost an eleventh step, but the end
    // is 0.9999999.
    const double end = World::Get().RealNow() + seconds - dt * 1e-6;
    while (World::Get().RealNow() < end) Step(dt);
}

void Engine::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

bool Engine::RunUntil(const std::function<bool()>& condition, double maxSeconds, double dt) {
    const double end = World::Get().RealNow() + maxSeconds;
    // The condition is tested before the time limit, so one met by the last step still returns
    // true, and one already met takes no step.
    while (!condition()) {
        if (World::Get().RealNow() >= end) return false;
        Step(dt);
    }
    return true;
}

void Engine::RunLoop(const std::function<bool()>& stop) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!Application::QuitRequested() && !(stop && stop())) {
        // Read on each pass, so a changed frame rate takes effect with the next frame. Zero or
        // less means 60.
        const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        const double dt = 1.0 / fps;
        Step(dt);
        if (World::Get().clock() == ClockKind::Steady) {
            // Counts on from the previous target instead of from now, so small sleep errors don't
            // add up.
            next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(dt));
            // After a slow frame the schedule restarts from now. Without this, the missed frames
            // would be run in a burst with no sleep between them.
            if (next < clock::now()) next = clock::now();
            std::this_thread::sleep_until(next);
        }
    }
    // Ending through the stop callback alone sends no quit events.
    if (Application::QuitRequested()) QuitNow();
}

bool Engine::InFrame() { return World::Get().InFrame(); }

void Engine::SendPause(bool paused) {
    // The flag is set first, so handlers that query it during the broadcast see the new state.
    detail::SetPausedFlag(paused);
    World::Get().Broadcast(AppEvent::Pause, paused);
}

void Engine::SendFocus(bool focused) {
    detail::SetFocusedFlag(focused);
    World::Get().Broadcast(AppEvent::Focus, focused);
}

void Engine::SendLowMemory() { World::Get().Broadcast(AppEvent::LowMemory, true); }

void Engine::QuitNow() { World::Get().QuitOnce(); }

}  // namespace virel::engine
