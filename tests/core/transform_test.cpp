/*
 * Checks the arithmetic of the transform hierarchy against poses worked out by hand: positions,
 * turns and scales passed from parent to child, reparenting, aiming and angle order. Forward is
 * +z, right is +x, and a yaw of 90 degrees carries +z to +x and +x to -z; the expected vectors
 * follow from that. The last two tests mix reads and changes on deeper chains, because values kept
 * from an earlier read must not outlive a change above them.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/core/mathf.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

void ExpectVec(glm::vec3 got, glm::vec3 want) {
    // Compares each component within 1e-4. The macro sees only a bool, so both vectors are written
    // out for the failure message.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(got, want, 1e-4f)))
        << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", " << want.y << ", "
        << want.z << ")";
}

using TransformTest = WorldTest;

TEST_F(TransformTest, ChildFollowsParentPoseAndKeepsWorldPoseWhenReparented) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    p->transform().set_position({10, 0, 0});
    p->transform().set_localEulerAngles({0, 90, 0});
    c->transform().set_localPosition({0, 0, 1});  // one unit ahead of the parent
    // The yaw turns the child's offset (0, 0, 1) into (1, 0, 0), which is added to the parent's
    // (10, 0, 0).
    ExpectVec(c->transform().position(), {11, 0, 0});
    ExpectVec(c->transform().forward(), {1, 0, 0});
    ExpectVec(p->transform().InverseTransformPoint({11, 0, 0}), {0, 0, 1});

    c->transform().SetParent(nullptr);
    ExpectVec(c->transform().position(), {11, 0, 0});
    // With no parent the local position equals the world one, so it must be rewritten from (0, 0,
    // 1) to keep the child in place.
    ExpectVec(c->transform().localPosition(), {11, 0, 0});
    p->transform().set_position({0, 0, 0});
    ExpectVec(c->transform().position(), {11, 0, 0});
}

TEST_F(TransformTest, ScaledParentScalesChildOffsets) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    p->transform().set_localScale({2, 2, 2});
    c->transform().set_localPosition({1, 0, 0});
    ExpectVec(c->transform().position(), {2, 0, 0});
    ExpectVec(c->transform().lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, LookAtAimsForwardAndKeepsUpright) {
    auto* o = GameObject::Create("o");
    o->transform().set_position({1, 2, 3});
    struct Case {
        glm::vec3 target, forward;
    };
    for (Case k : {Case{{1, 2, 10}, {0, 0, 1}}, Case{{5, 2, 3}, {1, 0, 0}}, Case{{1, 2, -4}, {0, 0, -1}},
                   Case{{2, 3, 3}, glm::normalize(glm::vec3(1, 1, 0))}}) {
        o->transform().LookAt(k.target);
        ExpectVec(o->transform().forward(), k.forward);
        // A level right axis means no roll, even in the last case, where the target lies
        // diagonally upwards.
        EXPECT_NEAR(o->transform().right().y, 0.0f, 1e-5f) << "no roll";
    }
}

TEST_F(TransformTest, LocalEulerAnglesApplyZThenXThenY) {
    auto* o = GameObject::Create("o");
    o->transform().set_localEulerAngles({90, 90, 0});
    // Pitch down first, then yaw right: forward ends straight down.
    ExpectVec(o->transform().forward(), {0, -1, 0});
    // Pitch takes up from +y to +z, then yaw takes it to +x. Applying yaw first would give a
    // different result.
    ExpectVec(o->transform().up(), {1, 0, 0});
    // At a pitch of 90 degrees yaw and roll turn about the same line, so many angle triples
    // describe this pose; the one with zero roll is expected back.
    ExpectVec(o->transform().localEulerAngles(), {90, 90, 0});
}

TEST_F(TransformTest, RotateAboutOwnAxes) {
    auto* o = GameObject::Create("o");
    o->transform().set_localEulerAngles({0, 90, 0});
    o->transform().Rotate({1, 0, 0}, 90.0f);  // own right axis is world -z... after yaw it is world (0,0,-1)
    // Turning about the world's x axis instead would leave forward at (1, 0, 0), so this tells the
    // two apart.
    ExpectVec(o->transform().forward(), {0, -1, 0});
    o->transform().Rotate(glm::vec3{0, 0, 0});
    ExpectVec(o->transform().forward(), {0, -1, 0});
}

TEST_F(TransformTest, ReparentingUnderOwnDescendantIsRefused) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a);
    // Accepting this would close a loop of parents, a under b under a. The hierarchy must stay as
    // it was.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->FullPath(), "a/b");
}

}  // namespace

namespace {

// The world rotation and the inverse matrix are kept between reads: every
// change anywhere above must show in the next read.
TEST_F(TransformTest, KeptWorldRotationAndInverseFollowEveryChangeAbove) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    leaf->transform().set_localPosition({0, 0, 1});
    auto forward = [&] { return leaf->transform().forward(); };
    auto back = [&] { return leaf->transform().InverseTransformPoint({0, 0, 0}); };
    // These first reads let the values be kept, so that the changes below have something stale to
    // expose.
    ExpectVec(forward(), {0, 0, 1});
    ExpectVec(back(), {0, 0, -1});
    root->transform().set_localRotation(AngleAxis(90.0f, {0, 1, 0}));
    ExpectVec(forward(), {1, 0, 0});
    // Unchanged, because the root turns about the world origin, which therefore stays one unit
    // behind the leaf.
    ExpectVec(back(), {0, 0, -1});
    mid->transform().set_localPosition({5, 0, 0});
    ExpectVec(back(), {-5, 0, -1});
    // Under the root the leaf sits at (5, 0, 1); the yaw turns that into (1, 0, -5).
    ExpectVec(leaf->transform().position(), {1, 0, -5});
    // Sets the world rotation, so mid's local one must cancel the root's 90 degrees.
    mid->transform().set_rotation(glm::quat(1, 0, 0, 0));
    ExpectVec(forward(), {0, 0, 1});
    ExpectVec(leaf->transform().rotation() * glm::vec3(1, 0, 0), {1, 0, 0});
    leaf->transform().SetParent(nullptr);
    root->transform().set_localRotation(AngleAxis(-90.0f, {0, 1, 0}));
    ExpectVec(forward(), {0, 0, 1});
}

// A node's own turn or stretch leaves its world position where it was; a
// change anywhere above it, or its own turn for its children, moves them, even
// when nothing was read in between.
TEST_F(TransformTest, OwnTurnsKeepThePositionAndChangesAboveStillMoveIt) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* tip = GameObject::Create("tip", leaf);
    mid->transform().set_localPosition({0, 0, 2});
    leaf->transform().set_localPosition({1, 0, 0});
    tip->transform().set_localPosition({0, 0, 1});
    Transform& l = leaf->transform();
    ExpectVec(l.position(), {1, 0, 2});
    l.set_localRotation(AngleAxis(90.0f, {0, 1, 0}));
    ExpectVec(l.position(), {1, 0, 2});
    ExpectVec(tip->transform().position(), {2, 0, 2});
    l.set_localScale({3, 3, 3});
    ExpectVec(l.position(), {1, 0, 2});
    // The tip's offset, already turned to +x, grows from 1 to 3: (1, 0, 2) plus (3, 0, 0).
    ExpectVec(tip->transform().position(), {4, 0, 2});
    l.set_rotation(glm::quat(1, 0, 0, 0));  // turned, unread, then the root turns
    root->transform().set_localRotation(AngleAxis(90.0f, {0, 1, 0}));
    // The yaw takes (1, 0, 2) to (2, 0, -1).
    ExpectVec(l.position(), {2, 0, -1});
    l.LookAt({2, 5, -1});
    mid->transform().set_localScale({2, 2, 2});  // stretches the offset below it
    // The leaf's offset of 1 along x becomes 2, giving (2, 0, 2) under the root and (2, 0, -2)
    // after its yaw.
    ExpectVec(l.position(), {2, 0, -2});
    l.Rotate({0, 0, 1}, 30.0f);
    mid->transform().set_localPosition({0, 0, 0});
    ExpectVec(l.position(), {0, 0, -2});
    // By now the leaf has been aimed and rolled, so the tip is checked against the leaf's own
    // point conversion instead of fixed numbers.
    ExpectVec(tip->transform().position(), l.TransformPoint({0, 0, 1}));
}

}  // namespace
