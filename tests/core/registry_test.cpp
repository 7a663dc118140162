/*
 * Checks that a world keeps its own lists of components and systems, found by type. Listed joins
 * its list when attached, while Shown joins and leaves as it is enabled and disabled, so the tests
 * can tell lifetime from visibility. Lists are compared in order, since joining order is part of
 * what is promised. The systems are locals of the test, which lets their lifetimes be set against
 * those of the worlds.
 */
#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

// In its world's registry for its whole life, as the engine's cameras and sources are.
struct Listed : Component {
    // No matching Remove is written here: the tests expect a freed component to drop out of the
    // list without its help.
    void Attached() override { gameObject().world().Instances<Listed>().Add(this); }
};

// In the registry while enabled, as the on-screen controls are.
struct Shown : Component {
    // Joining again after a disable puts the component at the back of the list, not in its old
    // place.
    void OnEnable() override { gameObject().world().Instances<Shown>().Add(this); }
    void OnDisable() override { gameObject().world().Instances<Shown>().Remove(this); }
};

struct PingSystem : WorldSystem {};
struct PongSystem : WorldSystem {};

std::vector<std::string> Names(const std::vector<Listed*>& list) {
    std::vector<std::string> out;
    for (Listed* l : list) out.push_back(l->gameObject().name());
    return out;
}

using RegistryTest = WorldTest;
using Words = std::vector<std::string>;

TEST_F(RegistryTest, TwoWorldsNeverShareAnIndex) {
    world.CreateObject("a1")->AddComponent<Listed>();
    {
        World other;
        other.CreateObject("b1")->AddComponent<Listed>();
        // Added after b1 while both worlds are alive, so a shared list would read a1, b1, a2.
        world.CreateObject("a2")->AddComponent<Listed>();
        EXPECT_EQ(Names(world.Instances<Listed>().all()), (Words{"a1", "a2"}));
        EXPECT_EQ(Names(other.Instances<Listed>().all()), (Words{"b1"}));
    }
    EXPECT_EQ(Names(world.Instances<Listed>().all()), (Words{"a1", "a2"}));
}

TEST_F(RegistryTest, FreedComponentsLeaveAndASceneLoadKeepsOnlyTheSurvivors) {
    world.AddScene("one", [] {
        GameObject::Create("kept")->AddComponent<Listed>();
        GameObject::Create("scene")->AddComponent<Listed>();
        DontDestroyOnLoad(Find("kept"));
    });
    world.AddScene("two", [] { GameObject::Create("next")->AddComponent<Listed>(); });
    world.LoadSceneNow(0);
    auto* parent = world.CreateObject("parent");
    // The parent carries no Listed itself; it is there to show that destroying it takes the
    // child's component along.
    world.CreateObject("child", parent)->AddComponent<Listed>();
    auto* own = world.CreateObject("own")->AddComponent<Listed>();
    EXPECT_EQ(Names(world.Instances<Listed>().all()), (Words{"kept", "scene", "child", "own"}));

    // Destroyed: still listed (as dying) until the frame ends, then gone; with its parent too.
    Destroy(parent);
    Destroy(own);
    EXPECT_EQ(world.Instances<Listed>().all().size(), 4u);
    // The dying ones are skipped here already, though all() still counts four.
    EXPECT_EQ(Names(world.Instances<Listed>().Active()), (Words{"kept", "scene"}));
    Frames(1);
    EXPECT_EQ(Names(world.Instances<Listed>().all()), (Words{"kept", "scene"}));

    world.LoadScene("two");
    // The load asked for by name is carried out during a frame, unlike LoadSceneNow above. "kept"
    // stays ahead of "next" because it joined earlier.
    Frames(1);
    EXPECT_EQ(Names(world.Instances<Listed>().all()), (Words{"kept", "next"}));
    world.Clear();
    EXPECT_TRUE(world.Instances<Listed>().all().empty());
}

TEST_F(RegistryTest, ActiveOnesAreTheActiveAndEnabledInTheOrderTheyJoined) {
    auto* a = world.CreateObject("a")->AddComponent<Shown>();
    auto* b = world.CreateObject("b")->AddComponent<Shown>();
    auto& shown = world.Instances<Shown>();
    EXPECT_EQ(shown.all(), (std::vector<Shown*>{a, b}));
    a->set_enabled(false);
    EXPECT_EQ(shown.all(), (std::vector<Shown*>{b}));
    a->gameObject().SetActive(false);
    a->set_enabled(true);  // enabled on an inactive object: not shown yet
    EXPECT_EQ(shown.all(), (std::vector<Shown*>{b}));
    // Only now are both conditions met, so OnEnable runs and a joins behind b. That is why
    // FirstActive gives b although a was created first.
    a->gameObject().SetActive(true);
    EXPECT_EQ(shown.all(), (std::vector<Shown*>{b, a}));
    EXPECT_EQ(shown.FirstActive(), b);
    Destroy(&b->gameObject());
    Frames(1);
    EXPECT_EQ(shown.all(), (std::vector<Shown*>{a}));
}

TEST_F(RegistryTest, SystemsAreFoundByTypeInTheirOwnWorldOnly) {
    PingSystem first, second;
    PongSystem pong;
    EXPECT_EQ(world.System<PingSystem>(), nullptr);
    world.AddSystem(&first);
    world.AddSystem(&pong);
    EXPECT_EQ(world.System<PingSystem>(), &first);
    EXPECT_EQ(world.System<PongSystem>(), &pong);
    EXPECT_EQ(System<PongSystem>(), &pong);  // the current world's
    world.AddSystem(&second);                // the one added last wins
    EXPECT_EQ(world.System<PingSystem>(), &second);
    // Taking out the newest brings the earlier one back into view, so adding a second system of a
    // type must not discard the first.
    world.RemoveSystem(&second);
    EXPECT_EQ(world.System<PingSystem>(), &first);
    EXPECT_EQ(first.world(), &world);

    {
        World other;
        // Emptied so that the single line counted below can only come from the refusal.
        Log::ClearSink();
        other.AddSystem(&first);  // refused: it is in a world already
        EXPECT_EQ(other.System<PingSystem>(), nullptr);
        EXPECT_EQ(Log::Lines().size(), 1u);
        // Accepted, unlike first, because RemoveSystem above released it from its former world.
        other.AddSystem(&second);
        EXPECT_EQ(other.System<PingSystem>(), &second);
        EXPECT_EQ(world.System<PingSystem>(), &first);
    }
    EXPECT_EQ(second.world(), nullptr);  // its world went first

    // A system destroyed while in the world is not found any more.
    {
        PingSystem brief;
        world.AddSystem(&brief);
        EXPECT_EQ(world.System<PingSystem>(), &brief);
    }
    // The destroyed system must uncover first again, just as RemoveSystem did.
    EXPECT_EQ(world.System<PingSystem>(), &first);
    Frames(1);
}

}  // namespace
