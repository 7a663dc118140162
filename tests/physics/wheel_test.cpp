#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A 1500 kg car: 4.2 m box body, wheels of 0.4 m on 0.3 m of travel, centre of mass low.
struct TestCar {
    // Plain pointers: TestCar deletes nothing, so a test that builds several cars destroys them
    // through body->gameObject().
    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right

    Transform& transform() const { return body->transform(); }
    // Signed speed along the nose: negative in reverse, and a purely sideways slide counts as
    // zero.
    float speed() const { return glm::dot(body->velocity(), transform().forward()); }
    // The torque is per wheel and goes to the rear pair only, so Motor(500) puts 1000 N m on the
    // car.
    void Motor(float rearTorque) {
        wheels[2]->set_motorTorque(rearTorque);
        wheels[3]->set_motorTorque(rearTorque);
    }
    // Also per wheel, but on all four: Brake(2000) adds up to 8000 N m.
    void Brake(float torque) {
        for (auto* w : wheels) w->set_brakeTorque(torque);
    }
    void Steer(float degrees) {
        wheels[0]->set_steerAngle(degrees);
        wheels[1]->set_steerAngle(degrees);
    }
};

// Height of the car's origin above the ground at rest. The 0.15 is half of the 0.3 m travel,
// matching the 0.5 in the spring settings. The 0.0736 is the sag under load: 1500 kg * 9.81 / 4
// wheels / 50000 N/m. The sum is about 0.676 m; changing the mass, spring, radius, travel or mount
// height in MakeCar means changing it here too.
constexpr float kRestHeight =
    0.2f + 0.4f + 0.3f - (0.15f + 0.0736f);  // mount drop + radius + travel - compression

TestCar MakeCar(glm::vec3 pos, glm::quat rot = glm::quat(1, 0, 0, 0)) {
    TestCar car;
    auto* root = GameObject::Create("Car");
    root->set_layer(LayerMask::NameToLayer("Vehicle"));
    root->transform().set_position(pos);
    root->transform().set_rotation(rot);
    auto* box = root->AddComponent<BoxCollider>();
    box->set_size({1.8f, 0.5f, 4.2f});
    box->set_center({0, 0.1f, 0});
    car.body = root->AddComponent<Rigidbody>();
    car.body->set_mass(1500.0f);
    car.body->set_centerOfMass({0, -0.2f, 0});
    // Same order as TestCar::wheels, since Motor and Steer pick wheels by index. The z values of
    // +-1.35 give the 2.7 m wheelbase used in the steering test.
    const glm::vec3 mounts[] = {
        {-0.8f, -0.2f, 1.35f}, {0.8f, -0.2f, 1.35f}, {-0.8f, -0.2f, -1.35f}, {0.8f, -0.2f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
        auto* w = GameObject::Create("Wheel" + std::to_string(i), root);
        w->set_layer(LayerMask::NameToLayer("Vehicle"));
        w->transform().set_localPosition(mounts[i]);
        car.wheels[i] = w->AddComponent<WheelCollider>();
        car.wheels[i]->set_radius(0.4f);
        car.wheels[i]->set_suspensionDistance(0.3f);
        car.wheels[i]->set_suspensionSpring({50000.0f, 5000.0f, 0.5f});
    }
    return car;
}

// Wheel revolutions per minute when rolling without slip: 4 m/s on a 0.4 m radius is 4 / 2.513 *
// 60, about 95 rpm. The radius must not be zero.
float RollingRpm(float speed, float radius) { return speed / (2.0f * kPi * radius) * 60.0f; }

struct WheelTest : PhysicsTest {
    WheelTest() { Floor()->set_layer(LayerMask::NameToLayer("Ground")); }
};

TEST_F(WheelTest, ParkedCarRestsWithoutJitterOrCreep) {
    TestCar car = MakeCar({0, kRestHeight + 0.05f, 0});
    Seconds(1.5);
    for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(car.transform().position().y, kRestHeight, 0.01f);
    // From here on the body barely moves, frame by frame and overall.
    glm::vec3 start = car.transform().position();
    glm::quat startRot = car.transform().rotation();
    float worst = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        // The peak speed catches jitter that returns to where it began; the distance from start
        // below catches creep too slow to show up as speed.
        worst = std::max(worst, glm::length(car.body->velocity()));
    }
    EXPECT_LT(worst, 0.005f);
    EXPECT_LT(glm::distance(car.transform().position(), start), 0.002f);
    EXPECT_LT(Angle(car.transform().rotation(), startRot), 0.05f);
    for (auto* w : car.wheels) EXPECT_LT(std::abs(w->rpm()), 1.0f);
}

TEST_F(WheelTest, MotorTorqueDrivesStraightAlongTheCarsForward) {
    // Turned off the world axes on purpose: a car pushed along world z would score only cos 30 =
    // 0.87 in the direction check below.
    glm::quat heading = QuatFromEuler({0, 30, 0});
    TestCar car = MakeCar({0, kRestHeight, 0}, heading);
    Seconds(1.0);
    glm::vec3 start = car.transform().position();
    glm::vec3 forward = car.transform().forward();
    car.Motor(500.0f);
    Seconds(4.0);
    glm::vec3 moved = car.transform().position() - start;
    moved.y = 0;
    // 1000 N m through 0.4 m wheels is 2500 N on 1500 kg: about 1.6 m/s^2 less losses.
    EXPECT_GT(car.speed(), 5.0f);
    // 1.67 m/s^2 for 4 s gives at most 6.7 m/s and 13.3 m, so the bounds leave room for losses but
    // not for a doubled or halved torque.
    EXPECT_LT(car.speed(), 7.0f);
    EXPECT_GT(glm::length(moved), 10.0f);
    EXPECT_GT(glm::dot(glm::normalize(moved), forward), 0.9999f);
    EXPECT_LT(Angle(car.transform().rotation(), heading), 1.0f);
}

TEST_F(WheelTest, RpmMatchesGroundSpeedAndFollowsARadiusChange) {
    TestCar car = MakeCar({0, kRestHeight, 0});
    Seconds(0.5);
    car.Motor(400.0f);
    Seconds(3.0);
    car.Motor(0.0f);
    Seconds(0.5);  // coasting: rolling without slip
    float v = car.speed();
    // The checks below divide by the rpm expected at v, so a car that hardly moves would make the
    // ratio meaningless.
    ASSERT_GT(v, 3.0f);
    for (auto* w : car.wheels) EXPECT_NEAR(w->rpm() / RollingRpm(v, 0.4f), 1.0f, 0.05f);

    // Changed while rolling: at the same speed the rpm must drop by a fifth. A wheel still turning
    // at its old rate would give a ratio of 1.25, far outside the 5% allowed.
    for (auto* w : car.wheels) w->set_radius(0.5f);
    Seconds(1.0);
    v = car.speed();
    for (auto* w : car.wheels) {
        EXPECT_NEAR(w->rpm() / RollingRpm(v, 0.5f), 1.0f, 0.05f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_LT(std::abs(hit.forwardSlip), 0.05f);
        EXPECT_LT(std::abs(hit.sidewaysSlip), 0.05f);
    }
    // Bigger wheels stand the body higher.
    EXPECT_NEAR(car.transform().position().y, kRestHeight + 0.1f, 0.02f);
}

TEST_F(WheelTest, BrakesStopTheCarAndHoldItOnATwentyDegreeSlope) {
    struct Case {
        float brake;
        bool holds;
    };
    // The unbraked case is the control: it shows that the slope really pulls the car down, so
    // holding still is the brakes' doing.
    for (Case c : {Case{2000.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.brake);
        // A ramp rising along +z; the car sits on it facing uphill.
        glm::quat tilt = AngleAxis(-20.0f, {1, 0, 0});
        auto* ramp = Box("Ramp", {0, 20, 0}, {20, 1, 60});
        ramp->transform().set_rotation(tilt);
        // The offset is turned with the ramp, so it runs along the slope's normal: half the ramp's
        // thickness of 1, then the rest height.
        TestCar car = MakeCar(glm::vec3(0, 20, 0) + tilt * glm::vec3(0, 0.5f + kRestHeight, 0), tilt);
        car.Brake(c.brake);
        Seconds(1.0);  // settle on the springs
        glm::vec3 start = car.transform().position();
        // Still awake here (sleep needs 2 s of stillness), so this is the tyres holding it.
        float fastest = 0.0f;
        for (int i = 0; i < 50; ++i) {
            Frames(1);
            fastest = std::max(fastest, glm::length(car.body->velocity()));
        }
        EXPECT_FALSE(car.body->IsSleeping());
        Seconds(5.0);
        float slid = glm::distance(car.transform().position(), start);
        if (c.holds) {
            EXPECT_LT(fastest, 0.002f);
            EXPECT_LT(slid, 0.01f);
        } else {
            EXPECT_GT(slid, 1.0f);
        }
        // The next case builds its ramp and car in the same place, so both go, and a frame runs,
        // before it starts.
        Destroy(ramp);
        Destroy(&car.body->gameObject());
        Frames(1);
    }
}

TEST_F(WheelTest, BrakingFromSpeedStopsWithinTheGripOfTheTyres) {
    TestCar car = MakeCar({0, kRestHeight, 0});
    Seconds(0.5);
    // Sets only the body moving; the half second after it gives the wheels time to come up to
    // speed before braking.
    car.body->set_velocity(car.transform().forward() * 15.0f);
    Seconds(0.5);
    glm::vec3 start = car.transform().position();
    // 12000 N m through 0.4 m wheels asks for 30000 N, twice the car's weight of 14715 N, so tyre
    // grip and not brake torque decides the distance: between 11.5 m and 19.1 m.
    car.Brake(3000.0f);
    Seconds(5.0);
    float distance = glm::distance(car.transform().position(), start);
    EXPECT_LT(std::abs(car.speed()), 0.01f);
    // No better than full grip (v^2 / 2 g), no worse than sliding on locked wheels.
    EXPECT_GT(distance, 15.0f * 15.0f / (2.0f * 9.81f));
    EXPECT_LT(distance, 15.0f * 15.0f / (2.0f * 9.81f * 0.6f));
    EXPECT_LT(std::abs(car.transform().position().x), 0.1f);
}

TEST_F(WheelTest, SteeringTurnsRightWithoutRollingOver) {
    struct Case {
        float speed, steer;
        float minRadius, maxRadius;  // of the circle driven
    };
    // Gently the car follows its wheels (2.7 m wheelbase / tan 25 deg = 5.8 m);
    // far past the grip it slides wide, but stays on its wheels.
    for (Case c : {Case{6.0f, 25.0f, 5.0f, 8.0f}, Case{16.0f, 30.0f, 12.0f, 60.0f}}) {
        // At 6 m/s a 5.8 m circle needs 6.2 m/s^2, within a grip of 1 g. At 16 m/s the wheels
        // point round a 4.7 m circle needing 55 m/s^2; 1 g allows no tighter than about 26 m,
        // hence the wide bounds.
        SCOPED_TRACE(c.speed);
        TestCar car = MakeCar({0, kRestHeight, 0});
        Seconds(0.5);
        car.body->set_velocity({0, 0, c.speed});
        for (auto* w : car.wheels) w->set_motorTorque(0.0f);
        Frames(1);
        car.Steer(c.steer);
        car.Motor(400.0f);
        float lowestUp = 1.0f, maxX = 0.0f, lastYaw = 0.0f;
        bool alwaysRight = true;
        for (int i = 0; i < 100; ++i) {
            Frames(1);
            lowestUp = std::min(lowestUp, car.transform().up().y);
            maxX = std::max(maxX, car.transform().position().x);
            glm::vec3 f = car.transform().forward();
            // Zero along +z and growing towards +x, the car's right. It jumps from pi to -pi, so
            // the strictly rising check only works while the car turns less than half a circle in
            // this loop.
            float yaw = std::atan2(f.x, f.z);
            alwaysRight = alwaysRight && yaw > lastYaw;
            lastYaw = yaw;
        }
        EXPECT_TRUE(alwaysRight);
        EXPECT_GT(lowestUp, 0.9f);
        // Radius from speed over yaw rate, measured over the last half second.
        glm::vec3 f0 = car.transform().forward();
        Seconds(0.5);
        glm::vec3 f1 = car.transform().forward();
        // Rounding can push the dot product of two unit vectors just past 1, where acos returns
        // NaN. The angle has no sign; the loop above has already checked the direction.
        float yawRate = std::acos(std::clamp(glm::dot(f0, f1), -1.0f, 1.0f)) / 0.5f;
        float radius = glm::length(car.body->velocity()) / yawRate;
        EXPECT_GT(radius, c.minRadius);
        EXPECT_LT(radius, c.maxRadius);
        EXPECT_GT(car.transform().up().y, 0.9f);
        Destroy(&car.body->gameObject());
        Frames(1);
    }
}

TEST_F(WheelTest, LandsFromAJumpAndSettlesLevel) {
    // The hanging wheels touch after about 1.78 m of fall, some 0.6 s, so the grounded check at 1
    // s also rules out a long bounce.
    TestCar car = MakeCar({0, kRestHeight + 2.0f, 0});
    car.body->set_velocity({0, 0, 8});
    Seconds(1.0);
    for (auto* w : car.wheels) EXPECT_TRUE(w->isGrounded());
    Seconds(3.0);
    EXPECT_NEAR(car.transform().position().y, kRestHeight, 0.02f);
    EXPECT_GT(car.transform().up().y, 0.999f);
}

TEST_F(WheelTest, WorldPoseFollowsSuspensionSteeringSpinAndMount) {
    TestCar car = MakeCar({0, 5, 0});
    WheelCollider* w = car.wheels[0];
    Frames(1);
    glm::vec3 pos;
    glm::quat rot;
    w->GetWorldPose(pos, rot);
    // In the air: hanging at full travel below the mount.
    EXPECT_FALSE(w->isGrounded());
    EXPECT_LT(glm::distance(pos, w->transform().position() - car.transform().up() * 0.3f), 1e-3f);
    Seconds(3.0);
    ASSERT_TRUE(w->isGrounded());
    w->GetWorldPose(pos, rot);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(pos.y - hit.point.y, 0.4f, 1e-3f);  // the wheel stands on its contact point
    EXPECT_LT(pos.y, w->transform().position().y);

    // Done while the car stands still: spin about the axle would tilt this forward vector too and
    // shrink its x from 0.5 by the cosine of the spin angle.
    w->set_steerAngle(30.0f);
    Frames(1);
    w->GetWorldPose(pos, rot);
    glm::vec3 f = rot * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, std::sin(30.0f * kPi / 180.0f), 0.02f);
    w->set_steerAngle(0.0f);

    // Rolling forward spins the wheel's top forward.
    car.Motor(300.0f);
    // Few frames, because the top's z is positive only during the first half turn. This is a front
    // wheel and Motor drives the rear, so its spin comes from rolling over the ground.
    Frames(5);
    w->GetWorldPose(pos, rot);
    glm::vec3 top = rot * glm::vec3(0, 1, 0);
    EXPECT_GT(top.z, 0.0f);
    EXPECT_GT(w->rpm(), 0.0f);

    // Moving the wheel's object moves the wheel.
    car.Motor(0.0f);
    w->transform().set_localPosition({-1.2f, -0.2f, 1.35f});
    Frames(1);
    ASSERT_TRUE(w->GetGroundHit(hit));
    // Measured in the car's space, so any distance the car has rolled drops out and only the
    // mount's move from -0.8 to -1.2 shows.
    EXPECT_NEAR(car.transform().InverseTransformPoint(hit.point).x, -1.2f, 0.01f);
}

// The wheels of a body share one walk of the broadphase; each must still
// meet what a plain ray down its travel meets, nearest first, and of two
// equally near (twin boxes) the same one.
TEST_F(WheelTest, EachWheelFindsWhatARayDownItsTravelFinds) {
    const int ground = LayerMask::NameToLayer("Ground");
    auto onGround = [&](GameObject* go) {
        go->set_layer(ground);
        return go;
    };
    onGround(Box("Step", {-0.8f, 0.1f, 1.35f}, {0.5f, 0.2f, 0.5f}));
    GameObject* ball = onGround(GameObject::Create("Ball"));
    ball->transform().set_position({0.8f, 0.0f, 1.35f});
    ball->AddComponent<SphereCollider>()->set_radius(0.15f);
    onGround(Box("TwinA", {-0.8f, 0.05f, -1.35f}, {0.4f, 0.1f, 0.4f}));
    onGround(Box("TwinB", {-0.8f, 0.05f, -1.35f}, {0.4f, 0.1f, 0.4f}));
    GameObject* plate = onGround(GameObject::Create("Plate"));
    const glm::vec3 corners[] = {{0.4f, 0.1f, -1.8f}, {1.2f, 0.1f, -1.8f}, {1.2f, 0.1f, -0.9f}, {0.4f, 0.1f, -0.9f}};
    const std::uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    const glm::vec2 uvs[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    plate->AddComponent<MeshCollider>()->SetMesh(corners, triangles, uvs);
    // A car in the air over them all: the first step's rays start where it was put.
    TestCar car = MakeCar({0, 0.8f, 0});
    struct Ray {
        glm::vec3 from, down;
        float length;
    };
    std::array<Ray, 4> rays;
    for (std::size_t i = 0; i < 4; ++i) {
        const WheelCollider& w = *car.wheels[i];
        const Transform& t = w.transform();
        rays[i] = {t.TransformPoint(w.center()) + t.up() * w.radius(), -t.up(),
                   w.suspensionDistance() + 2.0f * w.radius()};
    }
    Frames(1);
    const char* expected[] = {"Step", "Ball", nullptr, "Plate"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("wheel " + std::to_string(i));
        RaycastHit ray;
        ASSERT_TRUE(Physics::Raycast(rays[i].from, rays[i].down, ray, rays[i].length, LayerMask::GetMask("Ground")));
        if (expected[i]) {
            EXPECT_EQ(ray.collider->gameObject().name(), expected[i]);
        }
        WheelHit hit;
        ASSERT_TRUE(car.wheels[i]->GetGroundHit(hit));
        EXPECT_EQ(hit.collider, ray.collider);
        EXPECT_LT(glm::distance(hit.point, ray.point), 1e-5f);
        EXPECT_LT(glm::distance(hit.textureCoord, ray.textureCoord), 1e-5f);  // what the ground is there
    }
    WheelHit onPlate;
    ASSERT_TRUE(car.wheels[3]->GetGroundHit(onPlate));
    EXPECT_NEAR(onPlate.textureCoord.x, 0.5f, 1e-3f);
    EXPECT_NEAR(onPlate.textureCoord.y, 0.5f, 1e-3f);
}

// Rolling loses about the resistance's share of the load: coasting from 10 m/s
// for two seconds, mud's 0.1 slows the car by about 0.085 x 9.81 x 2 m/s more
// than a road tyre's 0.015.
TEST_F(WheelTest, RollingResistanceSlowsACoastingCarByItsShareOfTheLoad) {
    auto loss = [&](float share) {
        TestCar car = MakeCar({0, kRestHeight, 0});
        for (auto* w : car.wheels) w->set_rollingResistance(share);
        Seconds(1.0);
        car.body->set_velocity(car.transform().forward() * 10.0f);
        Seconds(2.0);
        float lost = 10.0f - car.speed();
        Destroy(&car.transform().gameObject());
        Frames(1);
        return lost;
    };
    const float road = loss(0.015f), mud = loss(0.1f);
    EXPECT_NEAR(mud - road, 0.085f * 9.81f * 2.0f, 0.25f);
}

TEST_F(WheelTest, AlmostZeroTimeScaleLeavesADrivingCarAlmostStill) {
    TestCar car = MakeCar({0, kRestHeight, 0});
    Seconds(0.5);
    car.Motor(800.0f);
    Seconds(1.0);
    glm::vec3 start = car.transform().position();
    // Ten seconds at this scale are 1 ms of game time; at roughly 2.7 m/s the car should cover
    // about 3 mm, under the 1 cm limit.
    Time::set_timeScale(0.0001f);
    frameTime = 1.0 / 60.0;
    Seconds(10.0);
    EXPECT_LT(glm::distance(car.transform().position(), start), 0.01f);
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumThenFallsToTheAsymptote) {
    // Peak 1.0 at slip 0.2, falling to 0.6 at slip 0.6, all multiplied by 2. Slip 0.4 lies halfway
    // down: 0.8 * 2 = 1.6.
    WheelFrictionCurve c{0.2f, 1.0f, 0.6f, 0.6f, 2.0f};
    struct Case {
        float slip, value, capacity;
    };
    // The sign of the slip is ignored, and past 0.6 the curve stays flat. Capacity stays at the
    // peak of 2 until the slip passes the extremum, then equals the value.
    for (Case k : {Case{0.0f, 0.0f, 2.0f}, Case{0.1f, 1.0f, 2.0f}, Case{-0.2f, 2.0f, 2.0f},
                   Case{0.4f, 1.6f, 1.6f}, Case{5.0f, 1.2f, 1.2f}}) {
        SCOPED_TRACE(k.slip);
        EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f);
        EXPECT_NEAR(c.Capacity(k.slip), k.capacity, 1e-5f);
    }
}

}  // namespace
