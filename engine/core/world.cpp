/*
 * Runs a world's frame and the life of its objects, components, routines, delayed calls and
 * scenes. Components enter through Register, wake at once or when the outermost build ends, get
 * Start in a later frame, and from then on receive the per-frame hooks from Frame. Destroying only
 * marks and queues; FreeDestroyed later runs the closing steps and releases the memory, at the end
 * of the frame or during a scene load or Clear. The passes share flags on the components and
 * routines, so work done in the middle of a pass is mostly flagged now and swept afterwards. The
 * free functions at the end forward to the current world.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/guarded.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {
namespace {

// Stays process-wide: the free functions game code calls (Find, Time,
// System, CurrentState) have no world to hand, so they reach the one whose
// frame or build is running; each world sets it for its own steps.
World* g_current = nullptr;

// Empty segments are dropped, so "/a//b/" gives "a" and "b". The leading slash leaves no trace in
// the result, which is why callers test for it themselves.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : path) {
        if (ch == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// True when the object's path ends with `parts` (and starts there when anchored).
bool PathMatches(const GameObject* go, const std::vector<std::string>& parts, bool anchored) {
    // Compares from the last name upwards: for "Canvas/Button" the object must be named Button and
    // its parent Canvas. When anchored, the walk must also have run out of parents, so the first
    // name belongs to a root.
    const Transform* t = &go->transform();
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!t || t->gameObject().name() != *it) return false;
        t = t->parent();
    }
    return !anchored || t == nullptr;
}

// Slack for times built by adding up doubles: ten steps of 0.1 sum to just under 1.0, and without
// it a wait until 1.0 would end one frame late.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

namespace detail {
double GameTimeNow() { return g_current ? g_current->timeState().time : 0.0; }
// Real-time waits count from the frame's real time, so headless runs are exact.
double RealTimeNow() { return g_current ? g_current->timeState().unscaledTime : 0.0; }
}  // namespace detail

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    // The newest world is current until another one runs a frame or builds.
    g_current = this;
    // Both start at the same reading, so the first frame's delta covers the time since
    // construction.
    start_real_ = last_real_ = clock_->Now();
}

// Objects go first, while the systems are still attached and their destroy steps can reach them.
// The systems are then cut loose, so that one destroyed later does not call RemoveSystem on a
// world that is gone.
World::~World() {
    Clear();
    for (WorldSystem* s : systems_) s->world_ = nullptr;
    if (g_current == this) g_current = nullptr;
}

WorldSystem::~WorldSystem() {
    if (world_) world_->RemoveSystem(this);
}

void World::Clear() {
    // Tear down like a scene unload: every object gets its disable and destroy steps.
    World* prev = g_current;
    // Disable and destroy steps may use the free functions, which must reach this world and not
    // whichever was current before.
    g_current = this;
    routines_.clear();
    invokes_.clear();
    // Marking the roots is enough, as MarkDestroying goes down to the children. Unlike a scene
    // load, this pays no heed to persistent_.
    for (auto& o : objects_)
        if (!o->transform().parent()) MarkDestroying(o.get());
    FreeDestroyed();
    g_current = prev ? prev : this;
}

World* World::Current() { return g_current; }

// ---------------------------------------------------------------- scenes

void World::AddScene(std::string name, SceneBuilder build) {
    scenes_.push_back({std::move(name), std::move(build)});
}

int World::SceneIndex(const std::string& name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// An index outside the list gives a reference to a shared empty string. That covers the active
// index of -1 before the first load.
const std::string& World::SceneName(int index) const {
    static const std::string none;
    return index >= 0 && index < sceneCount() ? scenes_[index].name : none;
}

const std::string& World::activeSceneName() const { return SceneName(active_scene_); }

void World::LoadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        Log::Error("no scene with build index " + std::to_string(index));
        return;
    }
    // Only noted here; Frame does the load after its destroys. A later request in the same frame
    // replaces this one, while an unknown index returns above and leaves an earlier request
    // standing.
    pending_scene_ = index;
}

void World::LoadScene(const std::string& name) {
    int i = SceneIndex(name);
    if (i < 0) {
        Log::Error("no scene named " + name);
        return;
    }
    pending_scene_ = i;
}

void World::LoadSceneNow(int index) {
    if (index < 0 || index >= sceneCount()) {
        Log::Error("no scene with build index " + std::to_string(index));
        return;
    }
    DoLoadScene(index);
}

// The order matters: old objects are freed before systems hear SceneUnloaded, and SceneLoaded
// comes only after the new scene's creation steps. The persistent_ flag is read on roots alone, so
// a whole tree stays or goes together.
void World::DoLoadScene(int index) {
    World* prev = g_current;
    g_current = this;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->persistent_) MarkDestroying(o.get());
    FreeDestroyed();
    // Walks a copy, since a system may add or remove systems from within its hook and so change
    // systems_ under the loop.
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->SceneUnloaded();
    // Set before the build, so the builder and the Awake calls already read the new scene as the
    // active one.
    active_scene_ = index;
    BeginCreation();
    Guarded("building scene " + scenes_[index].name, [&] { scenes_[index].build(); });
    EndCreation();
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->SceneLoaded();
    g_current = prev ? prev : this;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    raw->serial_ = ++objects_made_;
    objects_.push_back(std::move(go));
    index_.AddObject(raw);
    if (parent) {
        raw->transform_->parent_ = &parent->transform();
        parent->transform().children_.push_back(raw->transform_.get());
        raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
        // A child of a dying parent is queued as well; otherwise it would outlive the parent its
        // transform points to.
        if (parent->destroying_) MarkDestroying(raw);
    }
    return raw;
}

void World::Register(Component* c) {
    c->Attached();
    // RunStarts compares this with the current frame to hold Start back until a later one.
    c->created_frame_ = time_.frameCount;
    c->serial_ = ++components_made_;
    components_.push_back(c);
    index_.AddComponent(c);
    // Bit i of hooks_ stands for list i: a component with bits 0 and 2 set joins hooked_[0] and
    // hooked_[2], and the passes over the other lists never visit it.
    for (int i = 0; i < kHookLists; ++i)
        if (c->hooks_ & (1u << i)) hooked_[i].push_back(c);
    pending_start_.push_back(c);
    GameObject& go = c->gameObject();
    // Marked along with its object, so it gets no Awake and goes when the object is swept.
    if (go.destroying_) {
        c->destroying_ = true;
        return;
    }
    // During a build Awake is held until EndCreation, so that it can find objects built later in
    // the same scene. On an inactive object nothing is called here.
    if (creating()) {
        pending_awake_.push_back(c);
    } else if (go.activeInHierarchy()) {
        AwakeNow(c);
    }
}

// Runs at most one Awake per component. The flag is set before the call, so a repeated or nested
// request returns at once, and EndCreation can pass over a component that was woken early.
void World::AwakeNow(Component* c) {
    if (c->awoken_ || c->destroying_) return;
    c->awoken_ = true;
    Guarded("Awake", *c, [&] { c->Awake(); });
    // Awake may have deactivated or destroyed its own object.
    if (c->enabled_ && !c->enabled_called_ && c->isActiveAndEnabled()) {
        // Remembers that OnEnable was given, so that FreeDestroyed calls OnDisable only as its
        // counterpart.
        c->enabled_called_ = true;
        Guarded("OnEnable", *c, [&] { c->OnEnable(); });
    }
}

void World::BeginCreation() { ++creation_depth_; }

void World::EndCreation() {
    // Builds may nest; only the outermost end wakes the components. The depth is already 0 in the
    // loop below, so a build nested in an Awake works through the list itself and clears it, and
    // this loop then ends because it rereads the size.
    if (--creation_depth_ > 0) return;
    // Index loop: creation steps may add components, which join the list.
    for (std::size_t i = 0; i < pending_awake_.size(); ++i) {
        Component* c = pending_awake_[i];
        if (!c->destroying_ && c->gameObject().activeInHierarchy()) AwakeNow(c);
    }
    pending_awake_.clear();
}

// Flags the whole subtree and frees nothing, so pointers held by running code last until the
// sweep. Parents are queued before their children and so get their destroy steps first. An object
// already marked returns at once, which keeps it from being queued twice here.
void World::MarkDestroying(GameObject* go) {
    if (go->destroying_) return;
    go->destroying_ = true;
    destroy_queue_.push_back(go);
    for (auto& c : go->components_) {
        c->destroying_ = true;
        StopRoutinesOf(c.get());
        CancelInvokes(c.get(), nullptr);
    }
    for (Transform* child : go->transform().children_) MarkDestroying(&child->gameObject());
}

void World::Destroy(GameObject* go) {
    if (go) MarkDestroying(go);
}

void World::Destroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    StopRoutinesOf(c);
    CancelInvokes(c, nullptr);
    // The queue holds objects, so the owner is entered although it is not dying itself.
    // FreeDestroyed tells the two cases apart by the object's own destroying_ flag.
    destroy_queue_.push_back(&c->gameObject());  // swept with its object's list
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The flag goes on the root because DoLoadScene looks only there; keeping one child therefore
    // keeps its whole tree.
    go->transform().root()->gameObject().persistent_ = true;
}

// Each sweep first runs the closing steps of the whole batch with everything still in memory, then
// removes the pointers to the dead from the world's lists, and releases the objects last. The
// limit of 64 ends a chain in which destroy steps keep destroying more; what is left stays queued
// for the next call.
void World::FreeDestroyed() {
    // Destroy steps may destroy more; keep sweeping until nothing is left.
    for (int guard = 0; !destroy_queue_.empty() && guard < 64; ++guard) {
        std::vector<GameObject*> batch;
        // Taking the queue away leaves an empty one to collect what the destroy steps below
        // destroy, without disturbing the loop over the batch.
        batch.swap(destroy_queue_);
        std::unordered_set<Component*> dead_components;
        std::unordered_set<GameObject*> dead_objects;
        for (GameObject* go : batch) {
            for (auto& c : go->components_) {
                // An object can be in the batch twice, for instance when two of its components
                // were destroyed separately; the set keeps each component's closing steps to one
                // run.
                if (!c->destroying_ || dead_components.count(c.get())) continue;
                dead_components.insert(c.get());
                if (c->enabled_called_) {
                    c->enabled_called_ = false;
                    Guarded("OnDisable", *c, [&] { c->OnDisable(); });
                }
                // A component that never woke, such as one on an object that stayed inactive, is
                // freed without OnDestroy.
                if (c->awoken_) Guarded("OnDestroy", *c, [&] { c->OnDestroy(); });
            }
            if (go->destroying_) dead_objects.insert(go);
        }
        if (dead_components.empty() && dead_objects.empty()) continue;
        freed_any_ = true;
        // Registries and the index drop their pointers while the components still exist, so later
        // lookups cannot return freed ones.
        for (auto& [key, registry] : registries_) registry->Forget(dead_components);
        index_.Forget(dead_objects, dead_components);
        // Accepts null because components_ and the hook lists may still hold gaps from an earlier
        // sweep.
        auto dead = [&](Component* c) { return c && dead_components.count(c); };
        // Routine frames and delayed calls go before the components they belong to.
        std::erase_if(routines_, [&](const auto& s) { return !s->running && dead(s->owner); });
        std::erase_if(invokes_, [&](const Invocation& iv) { return dead(iv.owner); });
        // Entries are nulled here and squeezed out once after the last sweep, which keeps creation
        // order and spares moving the lists on every round.
        for (auto& c : components_)
            if (dead(c)) c = nullptr;
        for (auto& list : hooked_)
            for (auto& c : list)
                if (dead(c)) c = nullptr;
        std::erase_if(pending_start_, dead);
        std::erase_if(pending_awake_, dead);
        // Components that go without their object.
        for (GameObject* go : batch)
            if (!go->destroying_)
                std::erase_if(go->components_, [&](const auto& p) { return dead_components.count(p.get()) > 0; });
        for (GameObject* go : dead_objects) {
            Transform& t = go->transform();
            // Only a surviving parent needs its child list corrected; a dying one goes with its
            // list.
            if (t.parent_ && !t.parent_->gameObject().destroying_) t.DetachFromParent();
        }
        std::erase_if(objects_, [&](const auto& p) { return dead_objects.count(p.get()) > 0; });
    }
    if (freed_any_) {
        std::erase(components_, nullptr);
        for (auto& list : hooked_) std::erase(list, nullptr);
        freed_any_ = false;
    }
}

// The first match in creation order wins, and inactive objects are passed over. An empty path, or
// one of slashes only, returns null before it counts as a scan.
GameObject* World::Find(const std::string& nameOrPath) const {
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    ++full_scans_;
    for (auto& o : objects_)
        if (!o->destroying_ && o->activeInHierarchy() && PathMatches(o.get(), parts, anchored))
            return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindAllByPath(const std::string& path) const {
    bool anchored = !path.empty() && path.front() == '/';
    auto parts = SplitPath(path);
    std::vector<GameObject*> out;
    if (parts.empty()) return out;
    ++full_scans_;
    for (auto& o : objects_)
        if (!o->destroying_ && PathMatches(o.get(), parts, anchored)) out.push_back(o.get());
    return out;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    if (const auto* tagged = index_.Tagged(tag))
        for (GameObject* o : *tagged)
            if (!o->destroying_ && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (const auto* tagged = index_.Tagged(tag))
        for (GameObject* o : *tagged)
            if (!o->destroying_ && o->activeInHierarchy()) out.push_back(o);
    return out;
}

void World::SetApplicationFocus(bool focused) { focused_ = focused; }

void World::TellFocus() {
    // Compares with what was last told, so focus lost and regained between two frames tells
    // nobody.
    if (focused_ == focus_told_) return;
    focus_told_ = focused_;
    // The copy gives every component the same answer even if one of them changes the focus; that
    // change is told in the next frame.
    bool focused = focused_;
    ForEachActive([focused](Component& c) { Guarded("OnApplicationFocus", c, [&] { c.OnApplicationFocus(focused); }); });
}

void World::ForEachActive(const std::function<void(Component&)>& fn) const {
    ForEachActive(Component::kAllHooks, fn);
}

const std::vector<Component*>* World::HookList(unsigned hook) const {
    // Only a single hook that has its own list matches. Any other mask gives null, and
    // ForEachActive then walks all components.
    for (int i = 0; i < kHookLists; ++i)
        if (hook == (1u << i)) return &hooked_[i];
    return nullptr;
}

void World::ForEachActive(Component::Hook overriding, const std::function<void(Component&)>& fn) const {
    const std::vector<Component*>* hooked = HookList(overriding);
    if (!hooked) ++full_scans_;
    const std::vector<Component*>& list = hooked ? *hooked : components_;
    // Indexed: fn may add components, which join the end of the list.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c && (c->hooks_ & overriding) && c->started_ && c->isActiveAndEnabled()) fn(*c);
    }
}

// ---------------------------------------------------------------- systems

void World::AddSystem(WorldSystem* system) {
    if (!system || system->world_ == this) return;
    if (system->world_) {
        Log::Error("a system can be in one world only; remove it from the other first");
        return;
    }
    system->world_ = this;
    systems_.push_back(system);
    // Cached answers may now be out of date: a remembered null may have become this system, and
    // the system added last wins. Added runs after this, so the system can already be looked up
    // from there.
    system_cache_.clear();
    system->Added();
}

void World::RemoveSystem(WorldSystem* system) {
    if (!system || system->world_ != this) return;
    system->world_ = nullptr;
    std::erase(systems_, system);
    // Without this System() could go on handing out the removed system, which may be about to be
    // destroyed.
    system_cache_.clear();
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!routine) return {};
    auto s = std::make_shared<RoutineState>();
    // Takes the coroutine over from the Routine object. The state is listed before the first step,
    // so a StopRoutinesOf made during that step finds it too.
    s->handle = routine.release();
    s->owner = owner;
    s->waitFrame = time_.frameCount;
    routines_.push_back(s);
    RoutineHandle h{s};
    ResumeRoutine(s);  // the first step runs inside the start call
    return h;
}

// Runs the coroutine to its next suspension or its end. While running is set, StepRoutines will
// not enter it again and FreeDestroyed leaves it in the list. An exception kept in the promise is
// logged and ends the routine.
void World::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
    s->running = true;
    s->handle.resume();
    s->running = false;
    auto& p = s->handle.promise();
    if (p.error) {
        LogFault("routine", s->owner, p.error);
        p.error = nullptr;
        s->finished = true;
    }
    if (s->handle.done()) s->finished = true;
    // Stamps the frame of this step, so the routine cannot go on before the next frame, whatever
    // it waits for.
    s->waitFrame = time_.frameCount;
}

void World::StopRoutine(const RoutineHandle& h) {
    // Only flags it; the entry leaves the list at the end of StepRoutines. A routine that stops
    // itself still runs on to its next suspension.
    if (auto s = h.state().lock()) s->stopped = true;
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& s : routines_)
        if (s->owner == owner) s->stopped = true;
}

bool World::WaitDone(const RoutineState& s) const {
    const RoutineWait& w = s.handle.promise().wait;
    switch (w.kind) {
        // Always ready, because StepRoutines has already turned away routines stepped in this
        // frame.
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::GameTime: return time_.time + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::RealTime: return time_.unscaledTime + kTimeEpsilon >= w.until;
        case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
        case RoutineWait::Kind::Routine: {
            auto o = w.other.lock();
            // A routine that has been dropped or stopped counts as done, so a waiter is not left
            // hanging on it.
            return !o || o->finished || o->stopped;
        }
    }
    return true;
}

void World::StepRoutines() {
    // Routines started during this pass wait for the next frame.
    std::size_t n = routines_.size();
    // The size is checked again each turn because a step may shrink the list. One that waits for a
    // routine later in the list sees it finish a frame later: a parent in slot 0 goes on in frame
    // 8 when its child in slot 1 ends in frame 7.
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        auto s = routines_[i];  // keep alive through the step
        if (s->stopped || s->finished || s->running) continue;
        if (s->waitFrame >= time_.frameCount) continue;
        Component* c = s->owner;
        // An inactive object only pauses its routines; they go on once it is active again. The
        // component's enabled flag plays no part.
        if (!c || c->destroying_ || !c->gameObject().activeInHierarchy()) continue;
        bool ready = false;
        // If the wait check itself fails, as when a predicate throws, the routine is stopped
        // instead of failing again every frame.
        if (!Guarded("routine wait", *c, [&] { ready = WaitDone(*s); })) {
            s->stopped = true;
            continue;
        }
        if (ready) ResumeRoutine(s);
    }
    std::erase_if(routines_, [](const auto& s) { return !s->running && (s->stopped || s->finished); });
}

void World::AddInvoke(Component* owner, std::function<void()> fn, double seconds, std::string key) {
    // Due in scaled game time, so a time scale of 0 holds it back. A negative delay counts as 0
    // and runs in the next StepInvokes, which may still be in this frame.
    invokes_.push_back({owner, std::move(fn), time_.time + std::max(0.0, seconds), std::move(key)});
}

void World::CancelInvokes(const Component* owner, const std::string* key) {
    // A null key cancels all of the owner's calls. Entries are flagged and not erased, as this may
    // be called from inside StepInvokes.
    for (auto& iv : invokes_)
        if (iv.owner == owner && (!key || iv.key == *key)) iv.cancelled = true;
}

bool World::HasInvoke(const Component* owner, const std::string& key) const {
    for (const auto& iv : invokes_)
        if (!iv.cancelled && iv.owner == owner && iv.key == key) return true;
    return false;
}

// Due calls run in the order they were added, not by due time, and also on inactive objects. Calls
// added during the pass lie beyond n and wait for the next frame.
void World::StepInvokes() {
    std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || time_.time + kTimeEpsilon < invokes_[i].due) continue;
        // Flagged before the call, so HasInvoke no longer reports it from inside, and a call that
        // schedules itself again adds a fresh entry.
        invokes_[i].cancelled = true;
        Component* c = invokes_[i].owner;
        if (!c || c->destroying_) continue;
        auto fn = std::move(invokes_[i].fn);  // the call may add invocations
        Guarded("delayed call", *c, fn);
    }
    std::erase_if(invokes_, [](const Invocation& iv) { return iv.cancelled; });
}

// ---------------------------------------------------------------- the frame

void World::RunStarts() {
    std::vector<Component*> todo;
    todo.swap(pending_start_);
    std::vector<Component*> keep;
    for (Component* c : todo) {
        if (c->destroying_) continue;
        // The frame count has already gone up: a component made in frame 5 starts in frame 6, and
        // one made before the first frame, stamped 0, starts in frame 1. Inactive or disabled ones
        // stay in the list until they qualify.
        if (c->created_frame_ >= time_.frameCount || !c->isActiveAndEnabled()) {
            keep.push_back(c);
            continue;
        }
        c->started_ = true;
        Guarded("Start", *c, [&] { c->Start(); });
    }
    // Components added by the starts above wait for the next frame.
    keep.insert(keep.end(), pending_start_.begin(), pending_start_.end());
    pending_start_.swap(keep);
}

void World::Frame() {
    World* prev = g_current;
    g_current = this;

    double now = clock_->Now();
    // A clock that steps back counts as no time passed.
    double raw = std::max(0.0, now - last_real_);
    last_real_ = now;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(raw);
    time_.unscaledTime = now - start_real_;
    // The cap comes before the scale, so a long stall moves game time on by a limited amount and
    // cannot demand a flood of fixed steps. The unscaled delta keeps the full length.
    double scaled = std::min(raw, static_cast<double>(Time::kMaximumDeltaTime)) * time_.timeScale;
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;

    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->BeginFrame();

    RunStarts();
    TellFocus();

    // Fixed steps: as many as scaled time demands.
    fixed_accumulator_ += scaled;
    const double fixed = Time::kFixedDeltaTime;
    // With 2.5 fixed steps' worth of time gathered, this runs twice and keeps the remaining half
    // for the next frame; a short frame may run none.
    while (fixed_accumulator_ + kTimeEpsilon >= fixed) {
        fixed_accumulator_ -= fixed;
        time_.fixedTime += fixed;
        // While set, Time::deltaTime() returns the fixed step, so code shared by FixedUpdate and
        // Update reads the right length in both.
        time_.inFixedStep = true;
        const std::vector<Component*>& list = hooked_[0];
        // The size is taken before the pass, so components added by it are left out, and indexing
        // holds up when the list grows and moves.
        std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (c && c->started_ && c->isActiveAndEnabled())
                Guarded("FixedUpdate", *c, [&] { c->FixedUpdate(); });
        }
        for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->FixedStep(Time::kFixedDeltaTime);
        time_.inFixedStep = false;
    }

    {
        const std::vector<Component*>& list = hooked_[1];
        std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (c && c->started_ && c->isActiveAndEnabled())
                Guarded("Update", *c, [&] { c->Update(); });
        }
    }

    // Routines and then delayed calls run between Update and LateUpdate, so LateUpdate sees what
    // they moved.
    StepRoutines();
    StepInvokes();

    {
        const std::vector<Component*>& list = hooked_[2];
        std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (c && c->started_ && c->isActiveAndEnabled())
                Guarded("LateUpdate", *c, [&] { c->LateUpdate(); });
        }
    }

    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->Interface();
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->Render();

    // End of frame: destroys, then the scene load asked for during the frame.
    FreeDestroyed();
    if (pending_scene_ >= 0) {
        int index = pending_scene_;
        // Cleared before the load, so a LoadScene called while the new scene is being built is
        // kept for the next frame.
        pending_scene_ = -1;
        DoLoadScene(index);
    }
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->EndFrame();

    // Hands back to the world that was current before, so one world's frame may run inside
    // another's. With none before, this one stays current.
    g_current = prev ? prev : this;
}

// ---------------------------------------------------------------- free functions

GameObject* Find(const std::string& p) { return g_current ? g_current->Find(p) : nullptr; }
GameObject* FindWithTag(const std::string& t) { return g_current ? g_current->FindWithTag(t) : nullptr; }
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& t) {
    return g_current ? g_current->FindGameObjectsWithTag(t) : std::vector<GameObject*>{};
}
// Goes to the object's own world, which need not be the current one.
void Destroy(GameObject* go) {
    if (go) go->world().Destroy(go);
}
void Destroy(Component* c) {
    if (c) c->gameObject().world().Destroy(c);
}
void DontDestroyOnLoad(GameObject* go) {
    if (go) go->world().DontDestroyOnLoad(go);
}

namespace SceneManager {
void LoadScene(int index) {
    if (g_current) g_current->LoadScene(index);
}
void LoadScene(const std::string& name) {
    if (g_current) g_current->LoadScene(name);
}
const std::string& GetActiveSceneName() {
    static const std::string none;
    return g_current ? g_current->activeSceneName() : none;
}
int GetActiveSceneIndex() { return g_current ? g_current->activeSceneIndex() : -1; }
}  // namespace SceneManager

// ---------------------------------------------------------------- time

namespace Time {
namespace {
// With no world the readers get the defaults: all times 0 and a time scale of 1.
const World::TimeState& T() {
    static const World::TimeState none;
    return g_current ? g_current->timeState() : none;
}
}  // namespace
float deltaTime() { return T().inFixedStep ? kFixedDeltaTime : T().deltaTime; }
float unscaledDeltaTime() { return T().unscaledDeltaTime; }
// Float loses fine steps as time grows: past 131072 seconds neighbouring values lie 1/64 second
// apart. timeAsDouble() keeps the precision.
float time() { return static_cast<float>(T().time); }
double timeAsDouble() { return T().time; }
float unscaledTime() { return static_cast<float>(T().unscaledTime); }
// Asks the clock at the moment of the call, whereas unscaledTime() holds one value for the whole
// frame.
float realtimeSinceStartup() { return g_current ? static_cast<float>(g_current->RealTimeNow()) : 0.0f; }
float fixedDeltaTime() { return kFixedDeltaTime; }
float fixedTime() { return static_cast<float>(T().fixedTime); }
std::uint64_t frameCount() { return T().frameCount; }
float timeScale() { return T().timeScale; }
void set_timeScale(float scale) {
    // Negative scales become 0, which keeps game time from running backwards. The new scale counts
    // from the next frame's delta.
    if (g_current) g_current->timeState().timeScale = std::max(0.0f, scale);
}
}  // namespace Time

}  // namespace engine
