/*
 * Runs a World frame by frame on a manual clock and checks when component hooks fire, what a scene
 * load or Destroy does to them, and what a throwing hook leaves intact. Recorder components append
 * "label:Hook" strings to the fixture's journal, and most tests compare that journal, or a
 * filtered part of it, with the expected order. The usual path is to build objects, run Frames(n),
 * then read the journal, clearing it first when only the next frame matters. Singletons, object
 * lookup and hooks inherited from a base class are checked on the same world, through return
 * values and counters.
 */
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/singleton.hpp"
#include "engine/core/time.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

// Keeps journal order. rfind with position 0 can match only at the start, so this is a prefix
// test: "late" keeps "late:Awake" but would also keep a label such as "later".
std::vector<std::string> Only(const std::vector<std::string>& j, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& s : j)
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

// At the default 1/60 s frame a 0.02 s fixed step is not due in every frame, so tests on exact
// sequences filter it out. The journal is taken by value, so the caller's copy keeps its entries.
std::vector<std::string> NoFixed(std::vector<std::string> j) {
    std::erase_if(j, [](const std::string& s) { return s.ends_with(":FixedUpdate"); });
    return j;
}

// Gives the first match, so a hook that ran in several frames reports its earliest entry; -1 means
// it never ran.
std::ptrdiff_t IndexOf(const std::vector<std::string>& j, const std::string& s) {
    auto it = std::find(j.begin(), j.end(), s);
    return it == j.end() ? -1 : it - j.begin();
}

// The journal outlives the world, whose teardown still writes to it.
struct Journal {
    std::vector<std::string> journal;
};

// Journal must stay ahead of WorldTest in the base list: bases are destroyed in reverse order, so
// the world goes first while the vector it writes to still exists.
struct LifecycleTest : Journal, WorldTest {
    // Fields are set before the creation step, as a scene build does.
    Recorder* Add(GameObject* go, const std::string& label) {
        // Holds back Awake and OnEnable until EndCreation. Run any earlier they would find a null
        // journal, and Note would drop the entries without a sign.
        world.BeginCreation();
        auto* r = go->AddComponent<Recorder>();
        r->journal = &journal;
        r->label = label;
        world.EndCreation();
        return r;
    }
};

// Records the routine phase and the systems' hooks too, so the whole frame order is visible.
struct FrameProbe : Recorder {
    // Suspends before its first note, so each "Routine" entry marks a resumption by the frame and
    // not the call that started the coroutine.
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            Note("Routine");
        }
    }
    // Calls the base version first, since the override would otherwise lose the "Start" entry. The
    // zero-delay call fires once, which is why the second frame's expected list has no "Invoke".
    void Start() override {
        Recorder::Start();
        StartCoroutine(Loop());
        Invoke([this] { Note("Invoke"); }, 0.0);
    }
};

// Takes the journal in its constructor because these hooks push without the null check that
// Recorder has.
struct ProbeSystem : WorldSystem {
    std::vector<std::string>* journal;
    explicit ProbeSystem(std::vector<std::string>* j) : journal(j) {}
    void BeginFrame() override { journal->push_back("sys:BeginFrame"); }
    void FixedStep(float) override { journal->push_back("sys:FixedStep"); }
    void Interface() override { journal->push_back("sys:Interface"); }
    void Render() override { journal->push_back("sys:Render"); }
    void EndFrame() override { journal->push_back("sys:EndFrame"); }
};

TEST_F(LifecycleTest, FrameRunsItsPhasesInTheDocumentedOrder) {
    ProbeSystem sys(&journal);
    world.AddSystem(&sys);
    auto* p = GameObject::Create("probe")->AddComponent<FrameProbe>();
    p->journal = &journal;
    p->label = "p";
    // Drops whatever creation wrote, so that the first capture holds one frame and nothing else.
    journal.clear();
    frameTime = 0.02;  // exactly one fixed step per frame
    Frames(1);
    auto first = journal;
    journal.clear();
    Frames(1);
    // Second frame: no Start, one fixed step, then the routine resumes after Update.
    auto second = journal;
    // The second frame is already copied, so the first can go back into the member for the
    // relative order checks below. Only the second is compared entry by entry, as the first also
    // carries the one-off Start and Invoke.
    journal = first;
    std::vector<std::string> want = {"sys:BeginFrame", "p:FixedUpdate", "sys:FixedStep", "p:Update",
                                     "p:Routine",      "p:LateUpdate",  "sys:Interface",  "sys:Render",
                                     "sys:EndFrame"};
    EXPECT_EQ(second, want);
    // First frame: Start before the first fixed step; the zero delay call runs after the routines.
    EXPECT_LT(IndexOf(journal, "p:Start"), IndexOf(journal, "p:FixedUpdate"));
    EXPECT_LT(IndexOf(journal, "p:Update"), IndexOf(journal, "p:Invoke"));
    EXPECT_LT(IndexOf(journal, "p:Invoke"), IndexOf(journal, "p:LateUpdate"));
    // The system is a local and dies before the fixture's world, which must not be left holding a
    // pointer to it.
    world.RemoveSystem(&sys);
}

TEST_F(LifecycleTest, EveryCreationStepOfASceneRunsBeforeAnyStart) {
    world.AddScene("first", [] {});
    world.AddScene("second", [this] {
        Add(GameObject::Create("a"), "a");
        Add(GameObject::Create("b"), "b");
        auto* hidden = GameObject::Create("hidden");
        // Deactivated before the Recorder is added, so its Awake and OnEnable stay pending until
        // the object is switched on.
        hidden->SetActive(false);
        Add(hidden, "hidden");
    });
    world.LoadSceneNow(0);
    world.LoadScene(1);
    EXPECT_TRUE(journal.empty()) << "a load waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    Frames(1);
    // The journal was not cleared: the four creation entries hold indices 0 to 3, so 4 and 5 put
    // both Starts directly after them, ahead of any FixedUpdate or Update.
    EXPECT_EQ(IndexOf(journal, "a:Start"), 4);
    EXPECT_EQ(IndexOf(journal, "b:Start"), 5);
    EXPECT_TRUE(Only(journal, "hidden").empty()) << "an inactive object wakes when first activated";
    world.Find("a");
    // Walks the whole object list because Find skips inactive objects. The hooks are then expected
    // straight after SetActive, with no frame in between.
    for (auto& o : world.objects())
        if (o->name() == "hidden") o->SetActive(true);
    EXPECT_EQ(Only(journal, "hidden"), (std::vector<std::string>{"hidden:Awake", "hidden:OnEnable"}));
    Frames(1);
    EXPECT_NE(IndexOf(journal, "hidden:Update"), -1);
}

TEST_F(LifecycleTest, SceneLoadAskedMidFrameHappensAtItsEndAndKeepsSurvivors) {
    // Belongs to the scene being replaced and is not kept, so it is freed by the load it asks for
    // and cannot ask again.
    struct LoadsOnUpdate : Component {
        bool sawOwnScene = false;
        void Update() override {
            SceneManager::LoadScene("next");
            // The rest of this frame still runs in the old scene.
            sawOwnScene = SceneManager::GetActiveSceneName() == "start";
        }
    };
    world.AddScene("start", [this] {
        auto* keeper = GameObject::Create("keeper");
        Add(keeper, "keeper");
        DontDestroyOnLoad(keeper);
        GameObject::Create("trigger")->AddComponent<LoadsOnUpdate>();
        Add(GameObject::Create("doomed"), "doomed");
    });
    world.AddScene("next", [] { GameObject::Create("fresh"); });
    world.LoadSceneNow(0);
    // Held as Ref because the load frees both objects; a raw pointer would dangle, while a Ref
    // compares equal to nullptr afterwards.
    Ref<GameObject> doomed = world.Find("doomed");
    Ref<LoadsOnUpdate> trigger = world.FindObjectOfType<LoadsOnUpdate>();
    Frames(1);
    EXPECT_TRUE(trigger == nullptr);
    EXPECT_EQ(world.activeSceneName(), "next");
    EXPECT_TRUE(doomed == nullptr) << "handles to freed objects read as empty";
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.Find("fresh"), nullptr);
    EXPECT_EQ(IndexOf(journal, "keeper:OnDestroy"), -1);
    EXPECT_NE(IndexOf(journal, "doomed:OnDestroy"), -1);
    // The survivor keeps running in the new scene.
    journal.clear();
    Frames(1);
    EXPECT_NE(IndexOf(journal, "keeper:Update"), -1);
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsInTheNext) {
    struct Spawner : Component {
        LifecycleTest* t;
        int updates = 0;
        void Update() override {
            // Adds in the second frame only, from inside the Update pass. Awake and OnEnable run
            // within that call, while Start waits for the third frame.
            if (++updates == 2) t->Add(&gameObject(), "late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>()->t = this;
    Frames(2);
    EXPECT_EQ(Only(journal, "late"), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    Frames(1);
    auto late = NoFixed(Only(journal, "late"));
    // Guards the indexing below. Entries 0 and 1 are Awake and OnEnable from the frame before, so
    // the new frame's Start and Update must be 2 and 3.
    ASSERT_GE(late.size(), 4u);
    EXPECT_EQ(late[2], "late:Start");
    EXPECT_EQ(late[3], "late:Update");
}

TEST_F(LifecycleTest, DestroyStopsCallsAtOnceFreesAtFrameEndAndTakesChildren) {
    struct Killer : Component {
        GameObject* target = nullptr;
        void Update() override {
            if (target) Destroy(target);
            target = nullptr;
        }
    };
    // The killer updates first, so the others' Update in that frame must not happen.
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    Add(parent, "parent");
    Add(child, "child");
    Frames(1);
    journal.clear();
    Ref<GameObject> c = child;
    killer->target = parent;
    Frames(1);
    // There is no Update entry for either object, since the killer ran first in that pass.
    // FixedUpdate is filtered out because it comes before Update and may still have run in this
    // frame.
    EXPECT_EQ(NoFixed(journal), (std::vector<std::string>{"parent:OnDisable", "parent:OnDestroy", "child:OnDisable",
                                                 "child:OnDestroy"}));
    EXPECT_TRUE(c == nullptr);
    EXPECT_EQ(world.Find("child"), nullptr);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndDisabledComponentsGetNoUpdates) {
    auto* root = GameObject::Create("root");
    auto* leaf = GameObject::Create("leaf", root);
    Add(root, "root");
    Recorder* r = Add(leaf, "leaf");
    Frames(1);
    journal.clear();
    root->SetActive(false);
    // The leaf keeps its own flag while its effective state follows the parent, which is how
    // reactivating the root brings it back.
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"root:OnDisable", "leaf:OnDisable"}));
    Frames(1);
    // Still the two OnDisable entries: a whole frame added nothing, not even a FixedUpdate.
    EXPECT_EQ(journal.size(), 2u);
    root->SetActive(true);
    r->set_enabled(false);
    journal.clear();
    Frames(1);
    EXPECT_EQ(IndexOf(journal, "leaf:Update"), -1);
    EXPECT_NE(IndexOf(journal, "root:Update"), -1);
}

// ------------------------------------------------------------------ singletons

struct Manager : Component, Singleton<Manager> {
    static constexpr const char* kObjectName = "Manager";
    int state = 0;
    bool claimed = false;
    // Every instance makes its claim here, so a duplicate learns during its own creation step that
    // another holds the place.
    void Awake() override { claimed = ClaimInstance(this); }
};

TEST_F(LifecycleTest, SecondSingletonDestroysItselfAndTheFirstKeepsItsState) {
    world.AddScene("menu", [] { GameObject::Create("Manager")->AddComponent<Manager>(); });
    world.LoadSceneNow(0);
    Manager* first = Manager::Live();
    ASSERT_NE(first, nullptr);
    // A marker value: a newly made Manager has 0, so reading 42 later proves that the first one
    // survived.
    first->state = 42;
    world.LoadScene(0);  // the scene's copy comes back and must give way
    // The load happens at the end of the first frame; the second leaves time for the duplicate's
    // removal to finish.
    Frames(2);
    EXPECT_EQ(Manager::Live(), first);
    EXPECT_EQ(Manager::Instance()->state, 42);
    int managers = 0;
    for (auto& o : world.objects())
        if (o->GetComponent<Manager>()) ++managers;
    EXPECT_EQ(managers, 1);
}

TEST_F(LifecycleTest, InstanceCreatesTheManagerWhenNoneExists) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->claimed) << "its creation step runs before Instance returns";
    EXPECT_EQ(m->gameObject().name(), "Manager");
    EXPECT_TRUE(m->gameObject().persistent());
    EXPECT_EQ(Manager::Instance(), m);
}

// ------------------------------------------------------------------ lookup

TEST_F(LifecycleTest, FindByPathTagAndTypeSeesActiveObjectsOnly) {
    auto* canvas = GameObject::Create("Canvas");
    auto* panel = GameObject::Create("MainPanel", canvas);
    auto* other = GameObject::Create("Other");
    // Shares its name with the panel under Canvas, so only the parent part of the path can tell
    // the two apart.
    auto* panel2 = GameObject::Create("MainPanel", other);
    panel2->set_tag("Finish");
    EXPECT_EQ(world.Find("Canvas/MainPanel"), panel);
    EXPECT_EQ(world.Find("Other/MainPanel"), panel2);
    EXPECT_EQ(world.Find("/MainPanel"), nullptr) << "a leading slash anchors at the root";
    EXPECT_EQ(world.FindWithTag("Finish"), panel2);
    // Switches off only the parent; the tagged child keeps its own active flag and must still
    // vanish from lookups.
    other->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Finish"), nullptr);
    EXPECT_EQ(world.Find("Other/MainPanel"), nullptr);
    EXPECT_EQ(world.FindAllByPath("MainPanel").size(), 2u) << "tools see inactive objects too";
    Add(panel, "x");
    EXPECT_NE(world.FindObjectOfType<Recorder>(), nullptr);
    canvas->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
}

// Throws 42 (no std::exception) from one hook, routine step, routine wait or
// delayed call, picked by `where`.
struct Thrower : Component {
    std::string where;
    // Compares the whole string, so "routine wait" does not also set off the "routine" case.
    bool Here(const char* hook) const { return where == hook; }
    void Fault(const char* hook) const {
        if (Here(hook)) throw 42;
    }
    Routine Step() {
        // Waiting first moves the throw out of Start and into the later resumption, which is a
        // separate place for the world to catch it.
        co_await NextFrame{};
        Fault("routine");
    }
    Routine Wait() {
        // The return type has to be spelled out: a lambda that only throws would deduce void,
        // which cannot serve as a condition.
        co_await WaitUntil{[this]() -> bool { throw 42; }};
    }
    void Awake() override { Fault("Awake"); }
    void OnEnable() override { Fault("OnEnable"); }
    void Start() override {
        Fault("Start");
        if (Here("routine")) StartCoroutine(Step());
        if (Here("routine wait")) StartCoroutine(Wait());
        if (Here("delayed call")) Invoke([] { throw 42; }, 0.0);
    }
    void FixedUpdate() override { Fault("FixedUpdate"); }
    void Update() override { Fault("Update"); }
    void LateUpdate() override { Fault("LateUpdate"); }
    void OnDisable() override { Fault("OnDisable"); }
    void OnDestroy() override { Fault("OnDestroy"); }
};

TEST_F(LifecycleTest, FaultOfAnyTypeFromGameCodeIsLoggedAndTheFrameGoesOn) {
    for (const char* where : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "routine",
                              "routine wait", "delayed call", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(where);
        // Cleared before the journal and the log, because tearing down the last round's objects
        // can still write to them.
        world.Clear();
        journal.clear();
        Log::ClearSink();
        frameTime = 0.02;  // a fixed step every frame
        world.BeginCreation();
        auto* bad = GameObject::Create("bad")->AddComponent<Thrower>();
        // Set inside the creation bracket, or the Awake and OnEnable rounds would run with an
        // empty name and throw nothing.
        bad->where = where;
        world.EndCreation();
        Add(GameObject::Create("good"), "good");
        Frames(2);
        // OnDisable and OnDestroy throw only now, so their rounds need this third frame. It also
        // explains the count of 3 for the good object.
        Destroy(&bad->gameObject());
        Frames(1);
        // Later components still ran in every frame, the frame ended normally.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "good:Update"), 3);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "good:LateUpdate"), 3);
        EXPECT_EQ(world.FindAllByPath("bad").size(), 0u);
        std::size_t errors = 0;
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Error) {
                ++errors;
                EXPECT_NE(l.text.find(where), std::string::npos) << l.text;
                EXPECT_NE(l.text.find("bad"), std::string::npos) << l.text;
            }
        // A lower bound, as a hook such as Update throws again in each frame it runs. Every error
        // logged must name both the hook and the object.
        EXPECT_GE(errors, 1u);
    }
}

TEST_F(LifecycleTest, GameCodeFaultIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        // Throws a standard exception in every frame, the counterpart of the plain int used above.
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("bad")->AddComponent<Faulty>();
    Add(GameObject::Create("good"), "good");
    Frames(2);
    EXPECT_NE(IndexOf(journal, "good:Update"), -1);
}

}  // namespace

namespace {

// Counts calls instead of writing a journal. The late counter sits in this base, which does not
// override LateUpdate, so it must stay 0 unless a derived class does.
struct Ticks : engine::Component {
    int fixed = 0, update = 0, late = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++update; }
};
struct InheritsTicks : Ticks {};  // overrides nothing itself: still ticks
struct LateOnly : Ticks {
    void LateUpdate() override { ++late; }
};

// The frame's passes go by the hooks a class or any of its bases override.
TEST_F(WorldTest, HooksReachInheritedOverrides) {
    frameTime = 0.02;
    auto* plain = engine::GameObject::Create("a")->AddComponent<Ticks>();
    auto* inherits = engine::GameObject::Create("b")->AddComponent<InheritsTicks>();
    auto* late = engine::GameObject::Create("c")->AddComponent<LateOnly>();
    Frames(4);
    EXPECT_GT(plain->update, 0);
    EXPECT_GT(plain->fixed, 0);
    for (Ticks* t : {static_cast<Ticks*>(inherits), static_cast<Ticks*>(late)}) {
        // Compared with the plain object's counts and not with fixed numbers: whatever the world
        // ran in these four frames, the derived classes must have received the same.
        EXPECT_EQ(t->update, plain->update);
        EXPECT_EQ(t->fixed, plain->fixed);
    }
    EXPECT_EQ(late->late, plain->update);
    EXPECT_EQ(plain->late, 0);
}

}  // namespace
