#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object_index.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"

namespace engine {

class Component;

namespace detail {
struct StateBase {
    virtual ~StateBase() = default;
};
template <class T>
struct StateOf final : StateBase {
    T value{};
};
}  // namespace detail

// An engine module that takes part in the frame (physics, UI, audio,
// rendering). Hooks are called at the points of docs/frame-order.md. A system
// is in at most one world at a time; destroying it takes it out.
class WorldSystem {
public:
    WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;
    virtual ~WorldSystem();
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}  // after the components' FixedUpdate
    virtual void Interface() {}               // after LateUpdate: UI events, OnGUI passes
    virtual void Render() {}
    virtual void EndFrame() {}                // after destroys and scene loads
    virtual void SceneUnloaded() {}           // the old scene is gone, the new one not yet built
    virtual void SceneLoaded() {}             // after a new scene's creation steps
    virtual void Added() {}                   // has just joined world(), which may hold objects already

    // The world this system has been added to, or nullptr.
    World* world() const { return world_; }

private:
    friend class World;
    World* world_ = nullptr;
};

// The scene and component runtime: owns every object, runs the frame, loads
// scenes, steps routines and delayed calls, keeps time. One world is current
// at a time; game code reaches it through the free functions below.
class World {
public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    // Destroys every object now, surviving ones included, with their disable and
    // destroy steps; for shutdown while the systems are still there.
    void Clear();

    // --- scenes: a build list of builders, loaded by index or name.
    using SceneBuilder = std::function<void()>;
    void AddScene(std::string name, SceneBuilder build);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int SceneIndex(const std::string& name) const;  // -1 when unknown
    const std::string& SceneName(int index) const;
    // Takes effect at the end of the frame. Unknown scenes are logged and ignored.
    void LoadScene(int index);
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and tools, outside a frame.
    void LoadSceneNow(int index);
    int activeSceneIndex() const { return active_scene_; }
    const std::string& activeSceneName() const;
    bool sceneLoadPending() const { return pending_scene_ >= 0; }

    // --- the frame.
    void Frame();
    Clock& clock() { return *clock_; }

    // --- objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* go);
    // Every object, in creation order; each call counts as a full scan (fullScans()).
    const std::vector<std::unique_ptr<GameObject>>& objects() const {
        ++full_scans_;
        return objects_;
    }
    std::size_t objectCount() const { return objects_.size(); }

    // Active objects only, like a game expects; the first made when several match.
    // By name or path: a walk over every object, for tools and start-up.
    GameObject* Find(const std::string& nameOrPath) const;
    // By tag: read from the tag index, costing what carries the tag.
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // Every object, active or not, whose full path ends with `path`'s names (a full scan).
    std::vector<GameObject*> FindAllByPath(const std::string& path) const;

    // Components of type T (or derived from it) that are active and enabled,
    // in creation order: read from the type index, costing what is of that type.
    template <class T>
    T* FindObjectOfType() const {
        Component* c = index_.FirstActive(&detail::kTypeKey<T>, &IsA<T>);
        return c ? dynamic_cast<T*>(c) : nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : index_.AllActive(&detail::kTypeKey<T>, &IsA<T>)) out.push_back(dynamic_cast<T*>(c));
        return out;
    }
    // Calls fn on every component that is active and enabled, in creation order;
    // with a hook, only on those whose class overrides it. Without one it is a
    // full scan.
    void ForEachActive(const std::function<void(Component&)>& fn) const;
    void ForEachActive(Component::Hook overriding, const std::function<void(Component&)>& fn) const;

    // How many times something walked every object or component (the lookups
    // above that say so): a frame of play should add none.
    std::uint64_t fullScans() const { return full_scans_; }

    // While building a scene, creation steps wait until the whole scene exists.
    void BeginCreation();
    void EndCreation();
    bool creating() const { return creation_depth_ > 0; }
    // Runs a waiting creation step now (a singleton created inside a build).
    void AwakeNow(Component* c);

    // The window's focus changed (the host says so when its window tells it):
    // started, active components hear it through OnApplicationFocus after the
    // frame's input, before its fixed steps. Only the last change of a frame counts.
    void SetApplicationFocus(bool focused);
    bool applicationFocused() const { return focused_; }

    // Whether anything shows this world's frames (a headless run: nothing).
    // Work done only for the picture, such as a rig posing its parts or
    // particles flying, is left out of a world nobody sees; nothing the game
    // plays by may depend on it.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

    // Grows whenever an object's pose, parent or layer changes in this world.
    // What keeps a copy of poses (the physics world) is current while it
    // reads the same number as when it last copied them.
    std::uint64_t sceneRevision() const { return scene_revision_; }
    void NoteSceneChange() { ++scene_revision_; }
    // Grows whenever a node of this world gains or loses a parent: what
    // caches an answer found by walking up the tree keeps it while this holds.
    std::uint64_t hierarchyRevision() const { return hierarchy_revision_; }
    void NoteHierarchyChange() { ++hierarchy_revision_; }

    // --- systems.
    void AddSystem(WorldSystem* system);  // not owned; call in order of the frame
    void RemoveSystem(WorldSystem* system);
    // The system of type T in this world (the one added last if several), or
    // nullptr: how components and services reach physics, audio, the network
    // or the UI.
    template <class T>
    T* System() const {
        const void* key = &detail::kTypeKey<T>;
        for (const auto& [k, s] : system_cache_)
            if (k == key) return static_cast<T*>(s);
        T* found = nullptr;
        for (auto it = systems_.rbegin(); it != systems_.rend() && !found; ++it) found = dynamic_cast<T*>(*it);
        system_cache_.emplace_back(key, found);
        return found;
    }

    // --- registries: the live components of one kind (see registry.hpp).
    template <class T>
    Registry<T>& Instances() {
        const void* key = &detail::kTypeKey<T>;
        for (const auto& [k, r] : registries_)
            if (k == key) return static_cast<Registry<T>&>(*r);
        registries_.emplace_back(key, std::make_unique<Registry<T>>());
        return static_cast<Registry<T>&>(*registries_.back().second);
    }

    // --- state this world owns: one T per world (render settings, quality,
    // the store in use, input), made from T's defaults the first time it is
    // asked for and gone with the world, so a second world starts fresh.
    template <class T>
    T& State() {
        const void* key = &detail::kTypeKey<T>;
        for (const auto& [k, st] : states_)
            if (k == key) return static_cast<detail::StateOf<T>&>(*st).value;
        states_.emplace_back(key, std::make_unique<detail::StateOf<T>>());
        return static_cast<detail::StateOf<T>&>(*states_.back().second).value;
    }

    // --- routines and delayed calls (through Component).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopRoutinesOf(const Component* owner);
    std::size_t routineCount() const { return routines_.size(); }
    void AddInvoke(Component* owner, std::function<void()> fn, double seconds, std::string key);
    void CancelInvokes(const Component* owner, const std::string* key);
    bool HasInvoke(const Component* owner, const std::string& key) const;

    // --- time state, read through engine::Time.
    struct TimeState {
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        std::uint64_t frameCount = 0;
        bool inFixedStep = false;
    };
    TimeState& timeState() { return time_; }
    const TimeState& timeState() const { return time_; }
    double RealTimeNow() const { return clock_->Now() - start_real_; }

    // Engine use: components register here when attached.
    void Register(Component* c);

private:
    friend class GameObject;
    void StepRoutines();
    void StepInvokes();
    void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
    bool WaitDone(const RoutineState& s) const;
    void RunStarts();
    void TellFocus();
    void FreeDestroyed();
    void MarkDestroying(GameObject* go);
    void DoLoadScene(int index);
    void Retagged(GameObject* go, const std::string& from) { index_.Retag(go, from); }
    template <class T>
    static bool IsA(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }

    // First, so it outlives the objects whose destroy steps may still read it.
    std::vector<std::pair<const void*, std::unique_ptr<detail::StateBase>>> states_;
    std::unique_ptr<Clock> clock_;
    double start_real_ = 0.0;
    double last_real_ = 0.0;
    TimeState time_;
    double fixed_accumulator_ = 0.0;

    struct Scene {
        std::string name;
        SceneBuilder build;
    };
    std::vector<Scene> scenes_;
    int active_scene_ = -1;
    int pending_scene_ = -1;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;    // creation order; null once freed
    ObjectIndex index_;                     // by tag and by type
    std::uint64_t objects_made_ = 0, components_made_ = 0;
    mutable std::uint64_t full_scans_ = 0;
    // The components whose class overrides each per-frame hook, in creation
    // order (null once freed): a frame's passes walk only those.
    static constexpr int kHookLists = 4;  // FixedUpdate, Update, LateUpdate, OnGUI
    std::array<std::vector<Component*>, kHookLists> hooked_;
    const std::vector<Component*>* HookList(unsigned hook) const;
    std::vector<Component*> pending_start_;
    std::vector<Component*> pending_awake_;  // creation steps held while building
    std::vector<GameObject*> destroy_queue_;
    bool freed_any_ = false;
    int creation_depth_ = 0;
    bool focused_ = true;
    bool drawn_ = true;
    bool focus_told_ = true;  // the focus components last heard of
    std::uint64_t scene_revision_ = 0;
    std::uint64_t hierarchy_revision_ = 0;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    struct Invocation {
        Component* owner;
        std::function<void()> fn;
        double due;
        std::string key;
        bool cancelled = false;
    };
    std::vector<Invocation> invokes_;

    std::vector<WorldSystem*> systems_;
    mutable std::vector<std::pair<const void*, void*>> system_cache_;  // System<T>() answers, by type
    std::vector<std::pair<const void*, std::unique_ptr<detail::RegistryBase>>> registries_;
};

// --- the free functions game code uses.
GameObject* Find(const std::string& nameOrPath);
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
template <class T>
T* FindObjectOfType() {
    World* w = World::Current();
    return w ? w->FindObjectOfType<T>() : nullptr;
}
// The current world's system of type T, or nullptr (World::System).
template <class T>
T* System() {
    World* w = World::Current();
    return w ? w->System<T>() : nullptr;
}
// The current world's registry of T; an empty one when there is no world.
template <class T>
const Registry<T>& Instances() {
    static const Registry<T> none;
    World* w = World::Current();
    return w ? w->Instances<T>() : none;
}
// The current world's state of kind T (World::State). Outside any world (a
// unit test of one class) there is one for the process, so callers need no
// world to exist.
template <class T>
T& CurrentState() {
    if (World* w = World::Current()) return w->State<T>();
    static T outside{};
    return outside;
}
void Destroy(GameObject* go);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* go);

namespace SceneManager {
void LoadScene(int index);
void LoadScene(const std::string& name);
const std::string& GetActiveSceneName();
int GetActiveSceneIndex();
}  // namespace SceneManager

}  // namespace engine

