// Lookups by tag and by type read the world's indexes; after every change to
// the scene they answer exactly what a walk over every object would.
#include <functional>
#include <string>
#include <vector>

#include "fixture.hpp"

using namespace engine;

namespace {

// Runs one world through a chain of scene edits and compares its tag and type lookups with
// brute-force answers. The fixture logs each object and component it makes in creation order, and
// its walk helpers filter those logs to build the expected results. The main test also holds
// hand-written name lists, so a mistake shared by index and walk still shows. The world's
// fullScans counter is read around lookups to prove that they did not get the right answer by
// walking everything.
struct Hinged {  // not a component: found by cross-casting
    virtual ~Hinged() = default;
};
// A small class tree for the type lookups: asking for Part must gather Wheel, Door and Hatch but
// not Lamp, and asking for Hinged must gather Door and Hatch through their second base.
struct Part : Component {};
struct Wheel : Part {};
struct Door : Part, Hinged {};
struct Hatch : Part, Hinged {};
struct Lamp : Component {};

using Words = std::vector<std::string>;

// Gives one name per component, not per object, so an object with two parts is listed twice, as b
// is in {"b", "c", "b"}.
Words Names(const std::vector<Part*>& list) {
    Words out;
    for (Part* p : list) out.push_back(p->gameObject().name());
    return out;
}
Words Names(const std::vector<GameObject*>& list) {
    Words out;
    for (GameObject* go : list) out.push_back(go->name());
    return out;
}

// Everything made goes through Make and Add, so the test can walk it all in
// creation order itself: the answer the indexes must give.
struct LookupTest : WorldTest {
    // Entries are never erased. The walks skip a Ref that has gone null, so the survivors stay in
    // creation order.
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Component>> components;

    // With an empty tag set_tag is not called at all, and the object keeps the tag it was created
    // with.
    GameObject* Make(const std::string& name, GameObject* parent = nullptr, const std::string& tag = "") {
        GameObject* go = GameObject::Create(name, parent);
        if (!tag.empty()) go->set_tag(tag);
        objects.emplace_back(go);
        return go;
    }
    // Components are logged in the order they were added across all objects, not grouped by owner.
    template <class T>
    T* Add(GameObject* go) {
        T* c = go->AddComponent<T>();
        components.emplace_back(c);
        return c;
    }
    // Skips objects already marked for destruction and returns null if nothing matches. Of does
    // not check for that, so its name must belong to a live object.
    GameObject* Object(const std::string& name) {
        for (auto& r : objects)
            if (r && r->name() == name && !r->destroying()) return r.get();
        return nullptr;
    }
    template <class T>
    T* Of(const std::string& name) {
        return Object(name)->GetComponent<T>();
    }

    // The cast starts from Component, so T may be a type such as Hinged that is no component
    // itself. There is no destroying() test here, unlike in the object walk: isActiveAndEnabled()
    // has to turn false as soon as Destroy is called.
    template <class T>
    void MatchesAWalkOverComponents(const std::string& step, const char* type) {
        std::vector<T*> walk;
        for (auto& r : components)
            if (Component* c = r.get(); c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) walk.push_back(t);
        EXPECT_EQ(world.FindObjectsOfType<T>(), walk) << step << ": " << type;
        EXPECT_EQ(world.FindObjectOfType<T>(), walk.empty() ? nullptr : walk.front()) << step << ": " << type;
    }
    void MatchesAWalkOverObjects(const std::string& step, const std::string& tag) {
        std::vector<GameObject*> walk;
        for (auto& r : objects)
            if (GameObject* go = r.get(); go && !go->destroying() && go->activeInHierarchy() && go->tag() == tag)
                walk.push_back(go);
        EXPECT_EQ(world.FindGameObjectsWithTag(tag), walk) << step << ": " << tag;
        EXPECT_EQ(world.FindWithTag(tag), walk.empty() ? nullptr : walk.front()) << step << ": " << tag;
    }
};

TEST_F(LookupTest, AfterEachChangeTheIndexesAnswerWhatAWalkWould) {
    // Runs only when the last step loads scene 0. Going through Make and Add puts g in the same
    // logs as everything else.
    world.AddScene("next", [this] { Add<Wheel>(Make("g", nullptr, "Gate")); });
    // a, b, c and c's child d; tagged out of creation order.
    GameObject* a = Make("a");
    Add<Wheel>(a);
    GameObject* b = Make("b");
    Add<Door>(b);
    Add<Lamp>(b);
    GameObject* c = Make("c");
    Add<Wheel>(c);
    GameObject* d = Make("d", c, "Gate");
    Add<Door>(d);
    // Tags are given in the order d, c, a, kept, while the first step expects a, c, d, kept.
    c->set_tag("Gate");
    a->set_tag("Gate");
    GameObject* kept = Make("kept", nullptr, "Gate");
    Add<Lamp>(kept);
    DontDestroyOnLoad(kept);

    // Steps build on each other: each change acts on the scene the previous one left, so moving or
    // dropping one alters the lists expected after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        Words gates;  // FindGameObjectsWithTag("Gate")
        Words parts;  // FindObjectsOfType<Part>()
    };
    const Step steps[] = {
        {"as made: creation order, not tagging order", [] {}, {"a", "c", "d", "kept"}, {"a", "b", "c", "d"}},
        {"a tagged away", [&] { a->set_tag("Player"); }, {"c", "d", "kept"}, {"a", "b", "c", "d"}},
        {"a tagged back takes its old place", [&] { a->set_tag("Gate"); }, {"a", "c", "d", "kept"}, {"a", "b", "c", "d"}},
        {"c switched off takes its child along", [&] { c->SetActive(false); }, {"a", "kept"}, {"a", "b"}},
        {"c on again", [&] { c->SetActive(true); }, {"a", "c", "d", "kept"}, {"a", "b", "c", "d"}},
        {"d alone switched off", [&] { d->SetActive(false); }, {"a", "c", "kept"}, {"a", "b", "c"}},
        {"a's wheel disabled: the first part is b's door", [&] { Of<Wheel>("a")->set_enabled(false); },
         {"a", "c", "kept"}, {"b", "c"}},
        {"a wheel added to b later comes after c's", [&] { Add<Wheel>(b); }, {"a", "c", "kept"}, {"b", "c", "b"}},
        {"a destroyed: gone at once", [&] { Destroy(a); }, {"c", "kept"}, {"b", "c", "b"}},
        {"and freed at the frame's end", [&] { Frames(1); }, {"c", "kept"}, {"b", "c", "b"}},
        {"every door destroyed: their class's list is empty",
         [&] {
             // d was switched off on its own earlier; back on, it returns to the gates. It then
             // loses its door, so it is missing from the parts, while b stays there through its
             // later wheel.
             d->SetActive(true);
             Destroy(Of<Door>("b"));
             Destroy(Of<Door>("d"));
             Frames(1);
         },
         {"c", "d", "kept"}, {"c", "b"}},
        {"a class first made after Part was asked for", [&] { Add<Hatch>(Make("e")); }, {"c", "d", "kept"},
         {"c", "b", "e"}},
        {"a door again, in the emptied list", [&] { Add<Door>(Make("f", nullptr, "Gate")); }, {"c", "d", "kept", "f"},
         {"c", "b", "e", "f"}},
        {"c destroyed with its tagged child", [&] {
             Destroy(c);
             Frames(1);
         },
         {"kept", "f"}, {"b", "e", "f"}},
        {"a scene load keeps only what was kept", [&] {
             // b, e and f go with the load. kept survives and precedes g, being older, but holds
             // only a Lamp and so is no part.
             world.LoadSceneNow(0);
             Frames(1);
         },
         {"kept", "g"}, {"g"}},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(Names(world.FindGameObjectsWithTag("Gate")), s.gates) << s.what;
        EXPECT_EQ(Names(world.FindObjectsOfType<Part>()), s.parts) << s.what;
        // Read after the two lookups above, so it covers just the matching below. The helpers walk
        // the fixture's own logs, which leaves this counter alone.
        std::uint64_t scans = world.fullScans();
        for (const char* tag : {"Gate", "Player", "Untagged", "Nothing"}) MatchesAWalkOverObjects(s.what, tag);
        MatchesAWalkOverComponents<Component>(s.what, "Component");
        MatchesAWalkOverComponents<Part>(s.what, "Part");
        MatchesAWalkOverComponents<Wheel>(s.what, "Wheel");
        MatchesAWalkOverComponents<Door>(s.what, "Door");
        MatchesAWalkOverComponents<Hinged>(s.what, "Hinged");
        MatchesAWalkOverComponents<Lamp>(s.what, "Lamp");
        EXPECT_EQ(world.fullScans(), scans) << s.what << ": a lookup walked everything";
    }
}

// A type first asked for while the only class that holds it has no member
// left: nothing to ask which types it has, until one joins.
TEST_F(LookupTest, AClassWithNoMembersWhenFirstAskedIsDecidedWhenOneJoins) {
    Destroy(Add<Door>(Make("old")));
    Frames(1);
    // This first question about Hinged comes while Door is empty. Were the empty answer remembered
    // as "Door is not Hinged", the lookups after the new door would miss it.
    EXPECT_EQ(world.FindObjectOfType<Hinged>(), nullptr);
    Door* door = Add<Door>(Make("new"));
    EXPECT_EQ(world.FindObjectOfType<Hinged>(), door);
    EXPECT_EQ(world.FindObjectsOfType<Hinged>(), (std::vector<Hinged*>{door}));
}

// What still walks everything says so, once per walk; the indexed lookups and
// the frame's hook lists do not.
TEST_F(LookupTest, EachWalkOverEverythingCountsOnce) {
    Add<Wheel>(Make("a", nullptr, "Gate"));
    Add<Lamp>(Make("b"));
    const struct {
        const char* what;
        std::function<void()> call;
        std::uint64_t scans;
    } cases[] = {
        {"Find by name", [&] { world.Find("a"); }, 1},
        {"Find by path", [&] { world.Find("/a"); }, 1},
        {"FindAllByPath", [&] { world.FindAllByPath("b"); }, 1},
        {"objects()", [&] { (void)world.objects(); }, 1},
        {"ForEachActive", [&] { world.ForEachActive([](Component&) {}); }, 1},
        {"ForEachActive over a hook's list", [&] { world.ForEachActive(Component::kUpdate, [](Component&) {}); }, 0},
        {"FindWithTag", [&] { world.FindWithTag("Gate"); }, 0},
        {"FindGameObjectsWithTag", [&] { world.FindGameObjectsWithTag("Gate"); }, 0},
        {"FindObjectOfType", [&] { world.FindObjectOfType<Lamp>(); }, 0},
        {"FindObjectsOfType", [&] { world.FindObjectsOfType<Part>(); }, 0},
        {"a frame", [&] { Frames(1); }, 0},
    };
    for (const auto& c : cases) {
        // The counter runs on from case to case, so only the difference across one call is
        // compared.
        std::uint64_t before = world.fullScans();
        c.call();
        EXPECT_EQ(world.fullScans() - before, c.scans) << c.what;
    }
}

}  // namespace
