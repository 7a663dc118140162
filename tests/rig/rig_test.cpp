// The suspension rig: its smoothing, linkage, tuning steps, the play
// screen's sliders, the failure rule and the cost of a step, on vehicles the
// package builds.
#include <cmath>
#include <string>

#include "../vehicle/vehicle_fixture.hpp"
#include "allocation_counter.hpp"
#include "engine/core/log.hpp"
#include "engine/render/dev_inspector.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"
#include "scenes/drive/vehicle_rig.hpp"

namespace rigtest {
namespace {

using namespace vehicletest;
using game::OffroadWheel;
using game::SuspensionOffroadCar;

// Same rotation, whichever Euler triple reads it back.
void ExpectRotation(glm::quat got, glm::vec3 wantEuler) {
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. The dot is the cosine of half the angle between the two, so a margin of 1e-6 lets
    // through about 0.16 degrees.
    const glm::quat want = QuatFromEuler(wantEuler);
    EXPECT_GT(std::abs(glm::dot(got, want)), 1.0f - 1e-6f)
        << "want euler (" << wantEuler.x << ", " << wantEuler.y << ", " << wantEuler.z << ")";
}

void ExpectNear(glm::vec3 got, glm::vec3 want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

std::size_t ErrorLines() {
    std::size_t n = 0;
    // Each comparison adds 0 or 1. The count covers everything the sink holds, so a test that
    // expects an exact number relies on the sink having been cleared before.
    for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Error;
    return n;
}

struct RigTest : VehicleTest {
    RigTest() {
        // Lines left by an earlier test would otherwise be counted by ErrorLines.
        Log::ClearSink();
    }
    // A vehicle of the preset with its rig as the scene code sets it up, started.
    SuspensionOffroadCar* Rigged(int preset, glm::vec3 at = {0, 0, 0}) {
        VehicleController* car = Spawn(preset, at, glm::quat(1, 0, 0, 0), "car1", BuildOptions{true, false, false});
        SuspensionOffroadCar* rig = scenes::AddSuspensionRig(&car->gameObject());
        Frames(1);
        return rig;
    }
    static Transform& T(const Ref<GameObject>& part) { return part->transform(); }
};

// ---------------------------------------------------------------- the physics step

TEST_F(RigTest, SmoothedSteeringFollowsTheFrontWheelAtMostSteeringSpeedPerSecond) {
    struct Case {
        float from, to;
        int steps;        // until the smoothed angle reaches `to`
        float perStep;    // how far each step before the last moves it
    };
    const Case cases[] = {
        {0.0f, 30.0f, 15, 2.0f},   // 100 degrees per second at 0.02 s
        {0.0f, 1.5f, 1, 1.5f},     // within one step's reach: taken at once
        {10.0f, -20.0f, 15, -2.0f},
    };
    SuspensionOffroadCar* rig = Rigged(0);
    rig->set_enabled(false);  // the test steps it by hand
    rig->SteeringSpeed = 100.0f;
    engine::WheelCollider& front = *rig->Wheels[0].wheelCollider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        front.set_steerAngle(c.from);
        // At this speed one 0.02 s step may cover 20000 degrees, so a single Animate puts the
        // smoothed angle exactly on the case's start, whatever the case before left behind.
        rig->SteeringSpeed = 1e6f;
        rig->Animate(0.02f);
        ASSERT_FLOAT_EQ(rig->smoothedSteeringAngle(), c.from);
        rig->SteeringSpeed = 100.0f;
        front.set_steerAngle(c.to);
        // Checks the steps before the last one. From 0 to 30 at 2 degrees a step, step 14 stands
        // at 28 and the step after the loop lands on 30. With one step the loop does not run at
        // all.
        for (int i = 1; i < c.steps; ++i) {
            rig->Animate(0.02f);
            EXPECT_NEAR(rig->smoothedSteeringAngle(), c.from + c.perStep * i, 1e-4f) << "step " << i;
        }
        rig->Animate(0.02f);
        // The last step must end on the target itself and not overshoot it, hence the tighter
        // comparison.
        EXPECT_FLOAT_EQ(rig->smoothedSteeringAngle(), c.to);
    }
}

TEST_F(RigTest, SteeringLinkageTurnsByTheSmoothedAngleAndTheMultiplier) {
    SuspensionOffroadCar* rig = Rigged(2);
    rig->set_enabled(false);
    rig->SteeringAngleMultiplier = 10.0f;
    // Allows 20 degrees in a 0.02 s step, more than the 3 asked for, so one Animate brings the
    // smoothed angle all the way.
    rig->SteeringSpeed = 1000.0f;
    rig->Wheels[0].wheelCollider->set_steerAngle(3.0f);
    rig->Animate(0.02f);
    ASSERT_FLOAT_EQ(rig->smoothedSteeringAngle(), 3.0f);
    ExpectRotation(T(rig->otherElements.SteeringShaft2).localRotation(), {90.0f, 300.0f, 0.0f});
    // The rod turns against the wheels: a smoothed angle of 3 gives a yaw of -3.
    ExpectRotation(T(rig->otherElements.SteeringRod).localRotation(), {0.0f, -3.0f, 0.0f});
    // Both knuckles yaw by the smoothed angle; the left one copies the right one's.
    ExpectRotation(T(rig->Wheels[1].Knuckle).localRotation(), {0.0f, 3.0f, 0.0f});
    ExpectRotation(T(rig->Wheels[0].Knuckle).localRotation(), {0.0f, 3.0f, 0.0f});
}

TEST_F(RigTest, WheelSpinPerStepIsTheRpmOverNinePointThreeScaledToTheStep) {
    struct Case {
        float step, perRpm;  // degrees per step for each rpm
    };
    // 93 rpm: 10 degrees per 0.02 s step, 5 per 0.01 s step.
    const Case cases[] = {{0.02f, 10.0f / 93.0f}, {0.01f, 5.0f / 93.0f}};
    Ground();
    SuspensionOffroadCar* rig = Rigged(0);
    Drive(rig->gameObject().GetComponent<VehicleController>(), 1.0f);
    Seconds(1.5);
    OffroadWheel& w = rig->Wheels[0];
    const float rpm = w.wheelCollider->rpm();
    // A wheel that hardly turns would satisfy the ratios below with almost any formula.
    ASSERT_GT(rpm, 100.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Called directly, with no frame in between, so the rpm read above still holds. The result
        // is degrees per step and not a rate, which is why halving the step halves it.
        rig->CalculateRotationSpeed(w, c.step);
        EXPECT_NEAR(w.AngularVelocity, rpm * c.perRpm, 1e-3f);
    }
    // With EVPConnected the rig leaves the spin alone.
    rig->EVPConnected = true;
    // Zeroed while the wheel is still turning and the rig still enabled, so any write by the rig
    // in the next frames would show.
    w.AngularVelocity = 0.0f;
    Frames(3);
    EXPECT_EQ(w.AngularVelocity, 0.0f);
}

TEST_F(RigTest, SpringScaleIsOneAtTheModelsLengthAndZeroAtTheGap) {
    struct Case {
        float distance, scaleZ;
    };
    // The scale is linear in the distance between the absorber's ends: the distance less a gap of
    // 0.1, over the model's length less the same gap. For the last row that is 0.9906108 /
    // 0.4953054 = 2. At the gap itself the spring is flat.
    const Case cases[] = {{0.5953054f, 1.0f}, {0.1f, 0.0f}, {1.0906108f, 2.0f}};
    SuspensionOffroadCar* rig = Rigged(1);
    rig->set_enabled(false);
    OffroadWheel& w = rig->Wheels[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        glm::vec3 up = T(w.AbsorberUp).position();
        // The direction is slanted and normalised, so the ends stand exactly the case's distance
        // apart and only the length, not the direction, can decide the scale.
        T(w.AbsorberDown).set_position(up + glm::normalize(glm::vec3(0.2f, -1.0f, 0.1f)) * c.distance);
        rig->DoSprings(w);
        ExpectNear(T(w.Spring).localScale(), {1.0f, 1.0f, c.scaleZ}, 1e-5f);
    }
}

TEST_F(RigTest, AbsorbersArmsAndTieRodsAimAtTheirOtherEnds) {
    Ground();
    SuspensionOffroadCar* rig = Rigged(2);
    // Throttle and steering together move the suspension and the linkage away from the pose they
    // were built in, so the aims have to come from the rig's steps.
    Drive(rig->gameObject().GetComponent<VehicleController>(), 1.0f, 0.6f);
    Seconds(2.0);
    // The dot product of a part's forward axis and the unit direction to its partner; above 0.9999
    // the two are within about 0.8 degrees of each other.
    auto aims = [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        glm::vec3 d = glm::normalize(T(b).position() - T(a).position());
        return glm::dot(T(a).forward(), d);
    };
    for (OffroadWheel& w : rig->Wheels) {
        EXPECT_GT(aims(w.AbsorberUp, w.AbsorberDown), 0.9999f);
        EXPECT_GT(aims(w.AbsorberDown, w.AbsorberUp), 0.9999f);
        EXPECT_GT(aims(w.Arm1, w.Arm2), 0.9999f);
        EXPECT_GT(aims(w.Arm2, w.Arm1), 0.9999f);
    }
    const game::OtherOffroadElements& o = rig->otherElements;
    EXPECT_GT(aims(o.TieRod1, o.TieRod2), 0.9999f);
    EXPECT_GT(aims(o.TieRod3, o.TieRod4), 0.9999f);
    EXPECT_GT(aims(o.FrontCardan2, o.FrontCardan3), 0.9999f);
    // The rear shaft is named the other way round from the front one: here piece 3 is the one that
    // aims at piece 2.
    EXPECT_GT(aims(o.RearCardan3, o.RearCardan2), 0.9999f);
    EXPECT_GT(aims(o.SteeringWheel, o.SteeringShaft1), 0.9999f);
}

// ---------------------------------------------------------------- tuning steps

TEST_F(RigTest, WheelsRadiusScalesTheModelsAndSetsTheColliderRadius) {
    SuspensionOffroadCar* rig = Rigged(0);
    rig->WheelsRadius = 1.25f;
    rig->WheelsWidth = 1.1f;
    rig->DoWheelsRadiusWidth();
    for (OffroadWheel& w : rig->Wheels) {
        // The collider's radius is the 0.4 base times the factor, 0.4 * 1.25 = 0.5. On the model
        // the radius factor goes into x and y and the width into z.
        EXPECT_FLOAT_EQ(w.wheelCollider->radius(), 0.5f);
        ExpectNear(T(w.Wheel).localScale(), {1.25f, 1.25f, 1.1f});
    }
}

TEST_F(RigTest, SuspensionWidthMovesEachCornerOutOnItsSideAndAlongItsAxle) {
    // Even wheels are on the left and move towards negative x, odd ones towards positive x.
    // Colliders go out by W = 0.1, absorbers by W - A = 0.06. Along z the front pair moves by F =
    // 0.05, the next pair by -R = -0.07, and the last pair by -(R + RR) = -0.09, since its own
    // offset comes on top of the rear one.
    struct Corner {
        std::size_t wheel;
        glm::vec3 collider, absorber;  // moved from the design positions
    };
    // W 0.1, A 0.04, F 0.05, R 0.07, RR 0.02 on the six-wheel vehicle.
    const Corner corners[] = {
        {0, {-0.1f, 0, 0.05f}, {-0.06f, 0, 0.05f}},  {1, {0.1f, 0, 0.05f}, {0.06f, 0, 0.05f}},
        {2, {-0.1f, 0, -0.07f}, {-0.06f, 0, -0.07f}}, {3, {0.1f, 0, -0.07f}, {0.06f, 0, -0.07f}},
        {4, {-0.1f, 0, -0.09f}, {-0.06f, 0, -0.09f}}, {5, {0.1f, 0, -0.09f}, {0.06f, 0, -0.09f}},
    };
    SuspensionOffroadCar* rig = Rigged(4);
    ASSERT_EQ(rig->Wheels.size(), 6u);
    rig->set_enabled(false);
    rig->SuspensionWidth = 0.1f;
    rig->AbsorbersOffset = 0.04f;
    rig->FrontAxleOffset = 0.05f;
    rig->RearAxlesOffset = 0.07f;
    rig->RearRearAxlesOffset = 0.02f;
    rig->DoSuspensionWidth();
    // A missing part logs an error and abandons the rest of the pass, so a log without errors
    // means that every piece checked below was reached.
    EXPECT_EQ(ErrorLines(), 0u);
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.wheel);
        OffroadWheel& w = rig->Wheels[c.wheel];
        ExpectNear(w.wheelCollider->transform().localPosition(), w.WheelColliderDefPos + c.collider);
        ExpectNear(T(w.AbsorberUp).localPosition(), w.AbsorberUpDefPos + c.absorber);
    }
    const game::OtherOffroadElements& o = rig->otherElements;
    ExpectNear(T(o.FrontLeftAxle).localPosition(), o.FrontLeftAxleDefPos + glm::vec3(-0.1f, 0, 0.05f));
    ExpectNear(T(o.RearRearLeftAxle).localPosition(), o.RearRearLeftAxleDefPos + glm::vec3(-0.1f, 0, -0.09f));
    // The right axle and the centre piece are expected at the bare offset, with no stored design
    // position added as there is for the left axles.
    ExpectNear(T(o.FrontRightAxle).localPosition(), {0.1f, 0, 0});
    // The steering assembly follows the front axle along z but does not move sideways with the
    // width.
    ExpectNear(T(o.Steering).localPosition(), o.SteeringDefPos + glm::vec3(0, 0, 0.05f));
    ExpectNear(T(o.CenterLeft).localPosition(), {-0.1f, 0, 0});
}

TEST_F(RigTest, WiderSuspensionMovesTheWheelModelsAndTheyDriveThere) {
    Ground();
    SuspensionOffroadCar* rig = Rigged(2);
    // Lets the vehicle settle on its wheels before the track is measured.
    Seconds(1.0);
    auto track = [&] {
        return glm::distance(T(rig->Wheels[0].Wheel).position(), T(rig->Wheels[1].Wheel).position());
    };
    const float before = track();
    rig->SuspensionWidth = 0.2f;
    rig->DoSuspensionWidth();
    Drive(rig->gameObject().GetComponent<VehicleController>(), 0.5f);
    Seconds(2.0);
    // The colliders moved out and the models, drawn where the colliders are, with them.
    EXPECT_NEAR(track() - before, 0.4f, 0.03f);
    EXPECT_EQ(rig->gameObject().GetComponent<VehicleController>()->groundedWheels(), 4);
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(RigTest, EditTimeRelayoutRunsOnlyTheStepsOfWhatChanged) {
    SuspensionOffroadCar* rig = Rigged(0);
    rig->set_enabled(false);
    OffroadWheel& w = rig->Wheels[0];
    const glm::vec3 colliderAt = w.wheelCollider->transform().localPosition();
    // Moved by hand: a re-layout with nothing edited leaves it.
    w.wheelCollider->transform().set_localPosition(colliderAt + glm::vec3(0, 0, 1));
    // The width step places the collider from its design position, so the hand-made shift of 1
    // along z survives only if that step does not run.
    rig->Relayout();
    ExpectNear(w.wheelCollider->transform().localPosition(), colliderAt + glm::vec3(0, 0, 1));
    rig->AbsorbersOffset = 0.01f;  // one of the width group
    rig->Relayout();
    // AbsorbersOffset has no part in the collider's own position. That the collider is back at its
    // design position therefore shows the whole width group's step ran again, here with a width of
    // zero.
    ExpectNear(w.wheelCollider->transform().localPosition(), w.WheelColliderDefPos);
    rig->CenterHeight = 0.05f;
    rig->Relayout();
    // The centre height moves the middle piece along y only, from its design position.
    ExpectNear(T(rig->otherElements.CenterMiddle).localPosition(), rig->otherElements.CenterDefPos + glm::vec3(0, 0.05f, 0));
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(RigTest, TheOverlaysInspectorEditsTheActiveVehiclesRigAndReLaysItOut) {
    SuspensionOffroadCar* shown = Rigged(2);
    SuspensionOffroadCar* parked = Rigged(0, {10, 0, 0});
    // The second vehicle is there to show that an inactive one offers no panel; a frame passes
    // before the panels are listed.
    parked->gameObject().SetActive(false);
    Frames(1);
    const auto panels = world.Instances<DevInspector>().Active();
    // Stops the test here if the list is empty, since its first entry is used next.
    ASSERT_EQ(panels.size(), 1u);  // only the active vehicle's
    DevInspector& panel = *panels[0];
    EXPECT_EQ(&panel.gameObject(), &shown->gameObject());
    auto field = [&](const std::string& label) -> const DevInspector::Field& {
        for (const DevInspector::Field& f : panel.fields)
            if (f.label == label) return f;
        // ADD_FAILURE records the failure but does not leave the function, so a reference still
        // has to be returned; the first field stands in for the missing one.
        ADD_FAILURE() << "no field " << label;
        return panel.fields.front();
    };
    // As the overlay does: write the value, then tell the panel.
    field("Suspension width").set(0.2f);
    field("Wheels radius").set(1.25f);
    // Setting a field only writes the value. This call is what re-lays the rig out, and one call
    // covers both edits.
    panel.edited();
    EXPECT_FLOAT_EQ(field("Suspension width").get(), 0.2f);
    OffroadWheel& w = shown->Wheels[1];
    // Wheel 1 is on the right, so it moves towards positive x.
    ExpectNear(w.wheelCollider->transform().localPosition(), w.WheelColliderDefPos + glm::vec3(0.2f, 0, 0));
    EXPECT_FLOAT_EQ(w.wheelCollider->radius(), 0.5f);
    // The panel outlives nothing: a freed rig leaves it reading 0 and editing nothing.
    world.Destroy(shown);
    Frames(1);
    EXPECT_EQ(field("Suspension width").get(), 0.0f);
    field("Suspension width").set(0.1f);
    panel.edited();
}

TEST_F(RigTest, DebugPanelCarriesTheChangedFlagIntoEveryLaterGroup) {
    SuspensionOffroadCar* rig = Rigged(0);
    rig->set_enabled(false);
    rig->ShowGUI = true;
    // The three values are made to differ from what is laid out, one for each group, so any step
    // that runs leaves a mark.
    rig->SuspensionWidth = 0.1f;
    rig->WheelsRadius = 1.25f;
    rig->CenterHeight = 0.05f;
    // Unchanged: no step runs, whatever the values say.
    ui::GUI::set_changed(false);
    rig->OnGUI();
    EXPECT_NE(rig->Wheels[0].wheelCollider->radius(), 0.5f);
    // A change in the first group re-runs every later group's step in the same pass.
    ui::GUI::set_changed(true);
    rig->OnGUI();
    // The flag is shared by the whole GUI, so it is put back down for whatever draws next.
    ui::GUI::set_changed(false);
    EXPECT_FLOAT_EQ(rig->Wheels[0].wheelCollider->radius(), 0.5f);
    ExpectNear(rig->Wheels[0].wheelCollider->transform().localPosition(),
               rig->Wheels[0].WheelColliderDefPos + glm::vec3(-0.1f, 0, 0));
    ExpectNear(T(rig->otherElements.CenterMiddle).localPosition(), rig->otherElements.CenterDefPos + glm::vec3(0, 0.05f, 0));
}

// ---------------------------------------------------------------- failures

TEST_F(RigTest, FourWheelAndSixWheelVehiclesAnimateWithoutErrors) {
    for (int preset = 0; preset < kPresetCount; ++preset) {
        SCOPED_TRACE(PresetConfig(preset).name);
        Ground();
        SuspensionOffroadCar* rig = Rigged(preset, {12.0f * preset, 0, 0});
        const bool six = rig->Wheels.size() == 6;
        EXPECT_EQ(six, PresetConfig(preset).wheelCount() == 6);
        // Remembers the axle's rotation before driving. A four-wheel vehicle has no such axle, and
        // its placeholder is not read.
        const glm::quat rearRear = six ? T(rig->otherElements.RearRearLeftAxle).rotation() : glm::quat();
        Drive(rig->gameObject().GetComponent<VehicleController>(), 1.0f, 0.4f);
        Seconds(1.0);
        // The log is not cleared between presets, so an error from one would also fail those after
        // it.
        EXPECT_EQ(ErrorLines(), 0u);
        // The second rear axle's steps ran: its left piece turned with the wheels.
        if (six) {
            EXPECT_LT(std::abs(glm::dot(T(rig->otherElements.RearRearLeftAxle).rotation(), rearRear)), 1.0f - 1e-7f);
        }
        // Empties the world, so each preset drives on its own ground with no other vehicle about.
        world.Clear();
    }
}

// A world nobody sees (a headless run) leaves out the rig's posing, the wheel
// models and the dust: the drive itself must not notice, to the last bit.
TEST_F(RigTest, AWorldNobodySeesDrivesTheSameWithoutPosingTheRigOrRaisingDust) {
    struct Pose {
        glm::vec3 position, velocity;
        glm::quat rotation;
    };
    // Preset 4 is the six-wheeler, so the second rear axle is covered as well.
    for (int preset : {0, 4}) {
        SCOPED_TRACE(PresetConfig(preset).name);
        Pose seen{}, unseen{};
        for (bool drawn : {true, false}) {
            // Set before anything is built, so the whole run is either seen or unseen.
            world.SetDrawn(drawn);
            Ground();
            VehicleController* car = Spawn(preset);
            SuspensionOffroadCar* rig = scenes::AddSuspensionRig(&car->gameObject());
            Transform& absorber = T(rig->Wheels[0].AbsorberUp);
            Transform& wheel = T(rig->Wheels[0].Wheel);
            // Taken before the first frame, while the parts still stand as they were built.
            const glm::quat built = absorber.localRotation();
            const glm::vec3 wheelBuilt = wheel.localPosition();
            // Hard over at full throttle: the tyres slide, so a seen world raises dust.
            Drive(car, 1.0f, 1.0f);
            Seconds(3.0);
            std::size_t dust = 0;
            for (ParticleSystem* ps : car->gameObject().GetComponentsInChildren<ParticleSystem>())
                dust += ps->particleCount();
            const Transform& body = car->body()->transform();
            Pose& pose = drawn ? seen : unseen;
            pose.position = body.position();
            pose.velocity = car->body()->velocity();
            pose.rotation = body.rotation();
            // One line checks both runs: the pose must be unchanged when nobody looks and must
            // have changed when somebody does. The wheel and dust checks below work the same way.
            EXPECT_EQ(absorber.localRotation() == built, !drawn);
            EXPECT_EQ(wheel.localPosition() == wheelBuilt, !drawn);
            EXPECT_EQ(dust == 0, !drawn);
            world.Clear();
        }
        // Compared for exact equality and not within a tolerance: both runs get the same inputs
        // and steps, so any effect of the visual work on the physics would be a failure.
        EXPECT_EQ(seen.position, unseen.position);
        EXPECT_EQ(seen.velocity, unseen.velocity);
        EXPECT_EQ(seen.rotation, unseen.rotation);
    }
}

TEST_F(RigTest, AMissingRequiredPartSkipsTheRestOfThatStepAndTheNextStepTriesAgain) {
    SuspensionOffroadCar* rig = Rigged(0);
    rig->set_enabled(false);
    rig->SteeringSpeed = 1000.0f;
    // Keeps hold of the part so that the same one can be put back for the second pass.
    Ref<GameObject> shaft = rig->otherElements.FrontCardan2;
    rig->otherElements.FrontCardan2 = nullptr;
    rig->Wheels[0].wheelCollider->set_steerAngle(5.0f);
    rig->Animate(0.02f);
    // The pass ends at the first missing part, so one Animate logs one line, and that line names
    // the part.
    ASSERT_EQ(ErrorLines(), 1u);
    EXPECT_NE(Log::Lines().back().text.find("FrontCardan2"), std::string::npos) << Log::Lines().back().text;
    // The steps before the cardans ran; the steering after them did not.
    EXPECT_FLOAT_EQ(rig->smoothedSteeringAngle(), 5.0f);
    ExpectRotation(T(rig->otherElements.SteeringRod).localRotation(), {0, 0, 0});
    // Nothing needs resetting after a failed pass: with the part back, the next Animate runs
    // through, the rod reaches -5 and no second error is logged.
    rig->otherElements.FrontCardan2 = shaft;
    rig->Animate(0.02f);
    EXPECT_EQ(ErrorLines(), 1u);
    ExpectRotation(T(rig->otherElements.SteeringRod).localRotation(), {0, -5.0f, 0});
}

TEST_F(RigTest, AFiveWheelListAbandonsTheRestOfThePassAtTheMissingSixthWheel) {
    SuspensionOffroadCar* rig = Rigged(4);
    rig->set_enabled(false);
    // Removes the sixth wheel, index 5, while the vehicle keeps its second rear axle, so the width
    // step still asks for it.
    rig->Wheels.pop_back();
    rig->SuspensionWidth = 0.1f;
    // Relayout runs the width step because SuspensionWidth was edited just above.
    rig->Relayout();
    ASSERT_EQ(ErrorLines(), 1u);
    EXPECT_NE(Log::Lines().back().text.find("wheel 5"), std::string::npos) << Log::Lines().back().text;
    // Wheel 4 was moved out; the centre pieces, after the sixth wheel, were not.
    ExpectNear(rig->Wheels[4].wheelCollider->transform().localPosition(),
               rig->Wheels[4].WheelColliderDefPos + glm::vec3(-0.1f, 0, 0));
    ExpectNear(T(rig->otherElements.CenterLeft).localPosition(), {0, 0, 0});
}

// ---------------------------------------------------------------- cost

TEST_F(RigTest, ThePhysicsStepAllocatesNothing) {
    Ground();
    for (int preset = 0; preset < kPresetCount; ++preset) {
        SCOPED_TRACE(PresetConfig(preset).name);
        // The world is not cleared between presets here, so the vehicles are spaced 12 apart along
        // x.
        SuspensionOffroadCar* rig = Rigged(preset, {12.0f * preset, 0, 0});
        // With the component off, the frames below do not animate the rig, and the one call to
        // Animate in each round is the call being measured.
        rig->set_enabled(false);
        Drive(rig->gameObject().GetComponent<VehicleController>(), 1.0f, 0.5f);
        std::size_t allocations = 0;
        for (int i = 0; i < 100; ++i) {
            // The frame runs before the counter exists, so what the engine and the physics
            // allocate is left out.
            Frames(1);
            // A new counter each round starts from zero and stops at the end of the round, before
            // the next frame; the sum gathers the counts of all 100 steps.
            AllocationCount counting;
            rig->Animate(0.02f);
            allocations += counting.count();
        }
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(ErrorLines(), 0u);
        // The counter sees allocations: the error line of a missing part makes some.
        rig->otherElements.TieRod1 = nullptr;
        AllocationCount counting;
        rig->Animate(0.02f);
        EXPECT_GT(counting.count(), 0u);
        // Drops that error line, so the next preset's check starts from an empty log.
        Log::ClearSink();
    }
}

}  // namespace
}  // namespace rigtest
