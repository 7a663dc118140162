/*
 * Checks templates that build objects on demand: the pose and independence of copies, the waking
 * of their components, and templates with nothing to build. Crate returns a template whose builder
 * makes a root with a lid, and the lid's Recorder is handed the address of a journal owned by the
 * test. The world is therefore cleared before such a journal goes out of scope.
 */
#include "engine/core/object_template.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "fixture.hpp"

using namespace engine;

namespace {

// A two-level hierarchy with a recording component on the child, to see both
// that each copy is whole and when its components wake.
ObjectTemplate Crate(std::vector<std::string>& journal) {
    return ObjectTemplate("Crate", [&journal] {
        // The copy is expected to be called "Crate", so this name must give way to the template's.
        GameObject* root = GameObject::Create("built");
        GameObject* lid = GameObject::Create("Lid", root);
        lid->transform().set_localPosition({0.0f, 1.0f, 0.0f});
        auto* r = lid->AddComponent<Recorder>();
        r->journal = &journal;
        r->label = "lid";
        return root;
    });
}

}  // namespace

TEST_F(WorldTest, InstantiateMakesIndependentFreeCopiesAtThePoseGiven) {
    std::vector<std::string> journal;
    ObjectTemplate crate = Crate(journal);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().set_position({100.0f, 0.0f, 0.0f});

    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* a = Instantiate(crate, {1.0f, 2.0f, 3.0f}, turn);
    GameObject* b = Instantiate(crate, {-5.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Crate");
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(holder->transform().children().empty());
    EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);

    // The child rides with its own copy's root: the lid sits 1 above each root.
    Transform* lidA = a->transform().Find("Lid");
    Transform* lidB = b->transform().Find("Lid");
    ASSERT_NE(lidA, nullptr);
    ASSERT_NE(lidB, nullptr);
    EXPECT_NE(lidA, lidB);
    // A turn about the y axis leaves an upward offset alone, so (1, 2, 3) plus (0, 1, 0) gives (1,
    // 3, 3).
    EXPECT_NEAR(glm::distance(lidA->position(), glm::vec3(1, 3, 3)), 0.0f, 1e-5f);

    // Destroying one copy leaves the other whole.
    world.Destroy(a);
    // Destruction takes effect as the frame ends. Both roots are called "Crate", so the path
    // lookup below is only unambiguous once the first is gone.
    Frames(1);
    EXPECT_EQ(world.Find("Crate/Lid"), &lidB->gameObject());
    world.Clear();  // before the journal goes
}

TEST_F(WorldTest, InstantiatedComponentsWakeAtOnceAndThenStart) {
    std::vector<std::string> journal;
    ObjectTemplate crate = Crate(journal);
    GameObject* copy = Instantiate(crate, {}, glm::quat(1, 0, 0, 0));
    auto* lid = copy->GetComponentInChildren<Recorder>();
    ASSERT_NE(lid, nullptr);
    EXPECT_TRUE(lid->awoken());
    Frames(2);
    // Two frames have run, so a count of 1 also shows that Start is not repeated.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "lid:Start"), 1);
    world.Clear();
}

TEST_F(WorldTest, InstantiateOfAnEmptyOrFailingTemplateMakesNothing) {
    std::size_t before = world.objectCount();
    EXPECT_TRUE(ObjectTemplate().empty());
    EXPECT_EQ(Instantiate(ObjectTemplate(), {}, glm::quat(1, 0, 0, 0)), nullptr);
    // The cast gives the lambda the return type GameObject*; a bare nullptr would make it
    // std::nullptr_t.
    EXPECT_EQ(Instantiate(ObjectTemplate("Nothing", [] { return static_cast<GameObject*>(nullptr); }), {},
                          glm::quat(1, 0, 0, 0)),
              nullptr);
    EXPECT_EQ(world.objectCount(), before);
}
