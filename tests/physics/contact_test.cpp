#include <algorithm>
#include <functional>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/contact_exit_handler.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

std::size_t Count(const std::vector<std::string>& j, const std::string& s) {
    return static_cast<std::size_t>(std::count(j.begin(), j.end(), s));
}

struct ExitLog : Component, ContactExitHandler {
    int triggerExits = 0;
    int collisionExits = 0;
    void OnTriggerExit(Collider&) override { ++triggerExits; }
    void OnCollisionExit(const Collision&) override { ++collisionExits; }
};

struct ContactTest : PhysicsTest {
    std::vector<std::string> journal;

    // A trigger volume at x = 5 and a car that will cross it along x.
    GameObject* Gate() {
        auto* gate = Box("Gate", {5, 0, 0}, {2, 2, 2});
        gate->GetComponent<BoxCollider>()->set_isTrigger(true);
        Listen(gate, journal);
        return gate;
    }
    Rigidbody* Car(glm::vec3 pos = {0, 0, 0}) {
        Rigidbody* car = DynamicBox("Car", pos, {1, 1, 1});
        car->set_useGravity(false);
        Listen(&car->gameObject(), journal);
        return car;
    }
};

TEST_F(ContactTest, DrivingThroughATriggerEntersOnceOnBothSides) {
    struct Case {
        const char* name;
        std::function<void(ContactTest&)> setup;
        std::function<void(ContactTest&)> eachFrame;
    };
    const Case cases[] = {
        {"dynamic car",
         [](ContactTest& t) {
             t.Car()->set_velocity({5, 0, 0});
         },
         nullptr},
        {"kinematic car", [](ContactTest& t) { t.Car()->set_isKinematic(true); },
         [](ContactTest& t) {
             t.world.Find("Car")->transform().Translate({0.1f, 0, 0}, Space::World);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        GameObject* gate = Gate();
        auto* exits = gate->AddComponent<ExitLog>();
        c.setup(*this);
        for (int i = 0; i < 100; ++i) {  // 10 m in 2 s: in, through and out
            if (c.eachFrame) c.eachFrame(*this);
            Frames(1);
        }
        EXPECT_GT(world.Find("Car")->transform().position().x, 9.0f);
        std::sort(journal.begin(), journal.end());
        EXPECT_EQ(journal, (std::vector<std::string>{"Car:TriggerEnter:Gate", "Gate:TriggerEnter:Car"}));
        EXPECT_EQ(exits->triggerExits, 1);
        Destroy(gate);
        Destroy(world.Find("Car"));
        Frames(1);
    }
}

TEST_F(ContactTest, TriggerCarriedByABodyMeetsStaticCollidersButNotItsOwnBody) {
    Rigidbody* car = Car();
    GameObject* sensor = Box("Sensor", {0, 0, 0}, {3, 1.5f, 1.5f}, &car->gameObject());
    sensor->GetComponent<BoxCollider>()->set_isTrigger(true);
    Listen(sensor, journal);
    Box("Wall", {5, 0, 0}, {0.2f, 3, 3});
    car->set_velocity({3, 0, 0});
    Seconds(1.3);  // the sensor's front reaches the wall, the car's does not
    // The sensor's object and the body that carries it both hear of it; the wall is static.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"Car:TriggerEnter:Wall", "Sensor:TriggerEnter:Wall"}));
}

TEST_F(ContactTest, DisabledTriggerFiresNothing) {
    GameObject* gate = Gate();
    gate->GetComponent<BoxCollider>()->set_enabled(false);
    GameObject* hidden = Box("Hidden", {5, 0, 0}, {2, 2, 2});
    hidden->GetComponent<BoxCollider>()->set_isTrigger(true);
    Listen(hidden, journal);
    hidden->SetActive(false);
    Car()->set_velocity({5, 0, 0});
    Seconds(2.0);
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(ContactTest, ReenablingATriggerWhileOverlappingEntersAgain) {
    struct Case {
        const char* name;
        bool stepWhileDisabled;
    };
    for (Case c : {Case{"within one frame", false}, Case{"across a step", true}}) {
        SCOPED_TRACE(c.name);
        journal.clear();
        GameObject* gate = Gate();
        Rigidbody* car = Car({5, 0, 0});  // parked inside the gate
        Seconds(0.5);
        ASSERT_EQ(Count(journal, "Gate:TriggerEnter:Car"), 1u);
        auto* trigger = gate->GetComponent<BoxCollider>();
        trigger->set_enabled(false);
        if (c.stepWhileDisabled) Frames(3);
        trigger->set_enabled(true);
        Seconds(0.5);
        EXPECT_EQ(Count(journal, "Gate:TriggerEnter:Car"), 2u);
        EXPECT_EQ(Count(journal, "Car:TriggerEnter:Gate"), 2u);
        Destroy(gate);
        Destroy(&car->gameObject());
        Frames(1);
    }
}

TEST_F(ContactTest, CollisionEnterReportsTheOtherSideAndTheImpactOnce) {
    GameObject* floor = Floor();
    Listen(floor, journal);
    Rigidbody* box = DynamicBox("Crate", {0, 5.5f, 0}, {1, 1, 1}, 4.0f);
    ContactLog* log = Listen(&box->gameObject(), journal);
    auto* exits = box->gameObject().AddComponent<ExitLog>();
    Seconds(4.0);
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Crate:CollisionEnter:Floor", "Floor:CollisionEnter:Crate"}));
    EXPECT_EQ(exits->collisionExits, 0);
    ASSERT_EQ(log->collisions.size(), 1u);
    const Collision& c = log->collisions.front();
    EXPECT_EQ(c.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    // Dropped 5 m: it hits at about sqrt(2 g h); the floor's velocity minus the crate's points up.
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 5.0f), 0.6f);
    EXPECT_GT(c.impulse.y, 0.0f);
    ASSERT_GT(c.contactCount(), 0);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_GT(p.normal.y, 0.99f);  // from the floor towards the crate
        EXPECT_EQ(p.thisCollider, box->gameObject().GetComponent<Collider>());
        EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    }
    // Lifted clear, the contact ends.
    box->transform().set_position({0, 3, 0});
    Frames(2);
    EXPECT_EQ(exits->collisionExits, 1);
}

// Throws 42 (no std::exception) on each contact it hears about.
struct ThrowingHandler : Component, ContactExitHandler {
    void OnTriggerEnter(Collider&) override { throw 42; }
    void OnCollisionEnter(const Collision&) override { throw 42; }
    void OnTriggerExit(Collider&) override { throw 42; }
    void OnCollisionExit(const Collision&) override { throw 42; }
};

TEST_F(ContactTest, HandlerFaultOfAnyTypeIsLoggedAndDeliveryGoesOn) {
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger);
        world.Clear();
        journal.clear();
        Log::ClearSink();
        Floor()->GetComponent<BoxCollider>()->set_isTrigger(trigger);
        Rigidbody* box = DynamicBox("Crate", {0, 1.5f, 0}, {1, 1, 1});
        box->gameObject().AddComponent<ThrowingHandler>();
        Listen(&box->gameObject(), journal);  // after the faulty one on the same object
        auto* exits = box->gameObject().AddComponent<ExitLog>();
        Seconds(1.0);
        box->transform().set_position({0, 30, 0});
        box->set_useGravity(false);
        box->set_velocity({0, 0, 0});
        Frames(3);
        EXPECT_EQ(Count(journal, trigger ? "Crate:TriggerEnter:Floor" : "Crate:CollisionEnter:Floor"), 1u);
        EXPECT_EQ(trigger ? exits->triggerExits : exits->collisionExits, 1);
        std::size_t faults = 0;
        for (const LogLine& l : Log::Lines())
            faults += l.level == LogLevel::Error && l.text.find("of Crate failed") != std::string::npos;
        EXPECT_EQ(faults, 2u);  // enter and exit
    }
}

// Handlers destroy, deactivate and add things while the physics system walks
// its list of contacts.
struct Shredder : Component {
    int eaten = 0;
    void OnTriggerEnter(Collider& other) override {
        ++eaten;
        Destroy(&other.gameObject());
    }
};

struct SelfDestruct : Component {
    int* calls = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        ++*calls;
        Destroy(&gameObject());
        c.gameObject->SetActive(false);
        GameObject::Create("Debris")->AddComponent<SphereCollider>();
    }
};

TEST_F(ContactTest, HandlersMayDestroyOrDeactivateObjectsDuringDelivery) {
    Floor();
    GameObject* pit = Box("Pit", {0, 1, 0}, {6, 2, 6});
    pit->GetComponent<BoxCollider>()->set_isTrigger(true);
    auto* shredder = pit->AddComponent<Shredder>();
    std::vector<ContactLog*> crates;
    for (int i = 0; i < 4; ++i) {
        Rigidbody* rb = DynamicBox("Crate" + std::to_string(i), {i - 1.5f, 4, 0}, {0.5f, 0.5f, 0.5f});
        crates.push_back(Listen(&rb->gameObject(), journal));
    }
    // Two boxes that land on each other far from the pit, one taking both down.
    DynamicBox("Bottom", {20, 0.5f, 0}, {1, 1, 1});
    auto* top = DynamicBox("Top", {20, 2.0f, 0}, {1, 1, 1});
    int bombCalls = 0;
    top->gameObject().AddComponent<SelfDestruct>()->calls = &bombCalls;
    Seconds(3.0);

    EXPECT_EQ(shredder->eaten, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(world.Find("Crate" + std::to_string(i)), nullptr);
    // Either order is fine for the pair, but a destroyed crate hears nothing after.
    EXPECT_LE(journal.size(), 4u);
    EXPECT_EQ(world.Find("Top"), nullptr);
    GameObject* bottom = world.FindAllByPath("Bottom").front();
    EXPECT_FALSE(bottom->activeSelf());
    EXPECT_NE(world.Find("Debris"), nullptr);
    Frames(10);  // keeps stepping with what is left
    EXPECT_EQ(physics.rigidBodyCount(), 0u);
    EXPECT_EQ(bombCalls, 1);
}

TEST_F(ContactTest, IgnoredLayersPassThroughEachOther) {
    struct Case {
        bool ignore;
        bool fallsThrough;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.ignore);
        Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Vehicle"), LayerMask::NameToLayer("Ground"),
                                      c.ignore);
        GameObject* floor = Floor();
        floor->set_layer(LayerMask::NameToLayer("Ground"));
        Rigidbody* car = DynamicBox("Car", {0, 2, 0}, {1, 1, 1});
        car->gameObject().set_layer(LayerMask::NameToLayer("Vehicle"));
        Seconds(2.0);
        EXPECT_EQ(car->transform().position().y < -1.0f, c.fallsThrough);
        Destroy(floor);
        Destroy(&car->gameObject());
        Frames(1);
    }
}

TEST_F(ContactTest, ChangingTheMatrixWhileTouchingLetsGo) {
    GameObject* floor = Floor();
    floor->set_layer(LayerMask::NameToLayer("Ground"));
    Rigidbody* car = DynamicBox("Car", {0, 0.5f, 0}, {1, 1, 1});
    car->gameObject().set_layer(LayerMask::NameToLayer("Vehicle"));
    Seconds(1.0);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.02f);
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Vehicle"), LayerMask::NameToLayer("Ground"));
    car->WakeUp();
    Seconds(1.0);
    EXPECT_LT(car->transform().position().y, -1.0f);
}

}  // namespace

// Contacts that begin (or end) in one step are told in the order their
// colliders were made, whatever the heap did: the same scene plays out the
// same way on every run. Gates made in a shuffled layout, with objects made and
// freed in between so their addresses fall in no particular order.
TEST_F(ContactTest, ContactsOfOneStepAreToldInTheOrderTheCollidersWereMade) {
    std::vector<std::unique_ptr<int[]>> clutter;
    std::vector<std::string> expected;
    const float xs[] = {3, -2, 7, 0, -6, 5, 1, -4};
    for (int i = 0; i < 8; ++i) {
        clutter.emplace_back(new int[static_cast<std::size_t>(37 * (8 - i))]);
        std::string name = "Gate" + std::to_string(i);
        auto* gate = Box(name, {xs[i], 0, 0}, {0.5f, 4, 4});
        gate->GetComponent<BoxCollider>()->set_isTrigger(true);
        expected.push_back("Bar:TriggerEnter:" + name);
    }
    clutter.clear();
    // One long bar that overlaps all eight gates from its first step.
    Rigidbody* bar = DynamicBox("Bar", {0, 0, 0}, {20, 1, 1});
    bar->set_useGravity(false);
    Listen(&bar->gameObject(), journal);
    Frames(3);
    std::vector<std::string> told;
    for (const std::string& j : journal)
        if (j.rfind("Bar:TriggerEnter:", 0) == 0) told.push_back(j);
    EXPECT_EQ(told, expected);
}
