// The drawn vehicle: named parts where an animated rig expects them, wheels
// that follow the physics, and the engine setting the play screen writes.
#include <vector>

#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

// The ASSERT returns from this helper only, so a missing part is reported and the caller goes on
// to check the others.
void ExpectPart(const Ref<GameObject>& part, const char* name) {
    ASSERT_NE(part.get(), nullptr) << name;
    EXPECT_EQ(part->name(), name);
}

TEST_P(PresetTest, CarriesEveryUndercarriagePartUnderItsName) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    auto* parts = car->gameObject().GetComponent<VehicleParts>();
    ASSERT_NE(parts, nullptr);
    const bool sixWheels = PresetConfig(GetParam()).wheelCount() == 6;
    // Stops the test on a wrong count, since the loop below uses the same index for car->wheels().
    ASSERT_EQ(parts->Wheels.size(), sixWheels ? 6u : 4u);
    ASSERT_NE(parts->CarBody.get(), nullptr);
    for (std::size_t i = 0; i < parts->Wheels.size(); ++i) {
        SCOPED_TRACE(i);
        const OffroadWheelParts& w = parts->Wheels[i];
        // The same collider object is expected, not an equal one: entry i of the parts must belong
        // to wheel i of the physics.
        EXPECT_EQ(w.wheelCollider.get(), car->wheels()[i].collider.get());
        ExpectPart(w.Wheel, "Wheel");
        ExpectPart(w.Arm1, "Arm1");
        ExpectPart(w.Arm2, "Arm2");
        ExpectPart(w.AbsorberUp, "AbsorberUp");
        ExpectPart(w.AbsorberDown, "AbsorberDown");
        ExpectPart(w.Spring, "Spring");
        // The first two entries are the front wheels, the ones that must have a knuckle and
        // steering joints. For the others nothing is asked about these parts.
        if (i < 2) {
            ExpectPart(w.Knuckle, "Knuckle");
            ExpectPart(w.SteeringJoint1, "SteeringJoint1");
            ExpectPart(w.SteeringJoint2, "SteeringJoint2");
        }
        // The stored rest positions must equal the parts' local positions exactly. The test runs
        // no frame of its own after spawning, so steering or suspension travel has not been given
        // time to move anything.
        EXPECT_EQ(w.WheelColliderDefPos, w.wheelCollider->transform().localPosition());
        EXPECT_EQ(w.AbsorberUpDefPos, w.AbsorberUp->transform().localPosition());
    }
    const OtherOffroadParts& o = parts->otherElements;
    // The table holds pointers to the members, so each row reads the vehicle's own reference
    // together with the name its object must carry.
    const std::pair<const Ref<GameObject>*, const char*> named[] = {
        {&o.FrontCardan1, "FrontCardan1"}, {&o.FrontCardan2, "FrontCardan2"}, {&o.FrontCardan3, "FrontCardan3"},
        {&o.FrontCardan4, "FrontCardan4"}, {&o.RearCardan1, "RearCardan1"},   {&o.RearCardan2, "RearCardan2"},
        {&o.RearCardan3, "RearCardan3"},   {&o.RearCardan4, "RearCardan4"},   {&o.SteeringWheel, "SteeringWheel"},
        {&o.SteeringRod, "SteeringRod"},   {&o.SteeringShaft1, "SteeringShaft1"}, {&o.SteeringShaft2, "SteeringShaft2"},
        {&o.TieRod1, "TieRod1"},           {&o.TieRod2, "TieRod2"},           {&o.TieRod3, "TieRod3"},
        {&o.TieRod4, "TieRod4"},           {&o.FrontLeftAxle, "FrontLeftAxle"}, {&o.FrontMiddleAxle, "FrontMiddleAxle"},
        {&o.FrontRightAxle, "FrontRightAxle"}, {&o.CenterLeft, "CenterLeft"}, {&o.CenterRight, "CenterRight"},
        {&o.CenterMiddle, "CenterMiddle"}, {&o.RearLeftAxle, "RearLeftAxle"}, {&o.RearMiddleAxle, "RearMiddleAxle"},
        {&o.RearRightAxle, "RearRightAxle"}, {&o.Steering, "Steering"},
    };
    for (auto [part, name] : named) ExpectPart(*part, name);
    const std::pair<const Ref<GameObject>*, const char*> third[] = {
        {&o.RearRearLeftAxle, "RearRearLeftAxle"}, {&o.RearRearMiddleAxle, "RearRearMiddleAxle"},
        {&o.RearRearRightAxle, "RearRearRightAxle"}, {&o.RearRearCardan1, "RearRearCardan1"},
        {&o.RearRearCardan2, "RearRearCardan2"}, {&o.RearRearCardan3, "RearRearCardan3"},
        {&o.RearRearCardan4, "RearRearCardan4"},
    };
    // The third axle's parts exactly on the six-wheel vehicle.
    for (auto [part, name] : third) {
        // On a four-wheel vehicle these members must be null, so code that animates them has to
        // check before use.
        if (sixWheels)
            ExpectPart(*part, name);
        else
            EXPECT_EQ(part->get(), nullptr) << name;
    }
    EXPECT_EQ(o.CenterDefPos, o.CenterMiddle->transform().localPosition());
    EXPECT_EQ(o.SteeringWheelDefPos, o.SteeringWheel->transform().localPosition());
}

TEST_P(PresetTest, SpringsSpanTheirAbsorbersAndWheelModelsMatchTheColliders) {
    Ground();
    VehicleController* car = Spawn(GetParam());
    Frames(1);
    auto* parts = car->gameObject().GetComponent<VehicleParts>();
    for (const OffroadWheelParts& w : parts->Wheels) {
        // Taken in world space, because the distance between the two ends sets the spring's
        // length. Ends 0.5953 m apart leave 0.4953 m for the coil once 0.1 m is taken off, which
        // is a scale of 1 along z.
        glm::vec3 up = w.AbsorberUp->transform().position(), down = w.AbsorberDown->transform().position();
        // The upper half looks down its length at the lower one, and back.
        EXPECT_GT(glm::dot(w.AbsorberUp->transform().forward(), glm::normalize(down - up)), 0.999f);
        EXPECT_GT(glm::dot(w.AbsorberDown->transform().forward(), glm::normalize(up - down)), 0.999f);
        // The coil is 0.4953 m at scale 1, leaving 5 cm at each end.
        EXPECT_NEAR(w.Spring->transform().localScale().z, (glm::distance(up, down) - 0.1f) / 0.4953054f, 1e-3f);
        // Wheel models are made 0.4 m in radius and scaled to the collider.
        EXPECT_NEAR(w.Wheel->transform().localScale().x * 0.4f, w.wheelCollider->radius(), 1e-4f);
        // A collider radius of 0.5 m needs a scale of 1.25 on both x and y. Scale along z, the
        // axle, is not checked here, as the width is built into the mesh.
        EXPECT_NEAR(w.Wheel->transform().localScale().y * 0.4f, w.wheelCollider->radius(), 1e-4f);
    }
}

TEST_F(VehicleTest, WheelModelsFollowTheirCollidersAsTheyRollSteerAndBounce) {
    Ground();
    Ground({-4, 0, 15}, {8, 4}, AngleAxis(-10.0f, {1, 0, 0}));  // a bump to ride over
    VehicleController* car = Spawn(3);
    Seconds(0.5);
    for (int i = 0; i < 150; ++i) {
        // Cruises one frame at a time so the models are compared after each one: straight up to i
        // = 100, then steering at 0.6 for the last 49 frames.
        Cruise(car, 30.0f, i > 100 ? 0.6f : 0.0f, frameTime);
        for (const VehicleWheel& w : car->wheels()) {
            glm::vec3 p;
            glm::quat q;
            w.collider->GetWorldPose(p, q);
            const Transform& m = w.model->transform();
            // ASSERT ends the test at the first wheel out of place, where EXPECT could repeat the
            // failure for hundreds of frames. The axle check that follows takes the absolute
            // value, so a model may face either way along the axle.
            ASSERT_LT(glm::distance(m.position(), p), 1e-3f);
            // The model's axle (its z) lies along the wheel's axle.
            ASSERT_GT(std::abs(glm::dot(m.rotation() * glm::vec3(0, 0, 1), q * glm::vec3(1, 0, 0))), 0.9999f);
        }
    }
}

// The mesh a wheel part ("Tyre" or "Rim") shows.
const Mesh* WheelMesh(const OffroadWheelParts& w, const char* part) {
    // Returns null when the wheel has no such child. It reads the shared mesh because the test
    // below compares addresses: equal pointers mean one mesh in use, not two that look alike.
    Transform* t = w.Wheel->transform().Find(part);
    return t ? t->gameObject().GetComponent<MeshFilter>()->sharedMesh().get() : nullptr;
}

TEST_F(VehicleTest, WheelsOfOneWidthShareTheirTyreAndRimMeshesAndOtherWidthsGetTheirOwn) {
    // The jeep and the pickup run wheels of one width, the light car narrower ones.
    ASSERT_EQ(PresetConfig(VehiclePreset::Jeep).wheelWidth, PresetConfig(VehiclePreset::Pickup).wheelWidth);
    // These two width relations are what the test rests on. If the presets change so that they no
    // longer hold, it stops here and does not blame the mesh sharing.
    ASSERT_LT(PresetConfig(VehiclePreset::LightCar).wheelWidth, PresetConfig(VehiclePreset::Jeep).wheelWidth);
    // Filled in the order jeep, pickup, light car, which the indices 0, 1 and 2 below rely on. The
    // size before each push sets the x position, so the cars stand at 0, 10 and 20 and do not
    // touch.
    std::vector<const VehicleParts*> cars;
    for (int preset : {static_cast<int>(VehiclePreset::Jeep), static_cast<int>(VehiclePreset::Pickup),
                       static_cast<int>(VehiclePreset::LightCar)})
        cars.push_back(Spawn(preset, {10.0f * static_cast<float>(cars.size()), 0, 0})
                           ->gameObject()
                           .GetComponent<VehicleParts>());
    for (const char* part : {"Tyre", "Rim"}) {
        SCOPED_TRACE(part);
        // The jeep's first wheel gives the reference. All wheels of the jeep and the pickup must
        // show this very mesh, so sharing holds within a car and between cars.
        const Mesh* shared = WheelMesh(cars[0]->Wheels[0], part);
        ASSERT_NE(shared, nullptr);
        for (int c : {0, 1})
            for (const OffroadWheelParts& w : cars[static_cast<std::size_t>(c)]->Wheels)
                EXPECT_EQ(WheelMesh(w, part), shared);
        // The narrow wheels must share among themselves as well, but with a mesh other than the
        // wide one.
        const Mesh* narrow = WheelMesh(cars[2]->Wheels[0], part);
        ASSERT_NE(narrow, nullptr);
        EXPECT_NE(narrow, shared);
        for (const OffroadWheelParts& w : cars[2]->Wheels) EXPECT_EQ(WheelMesh(w, part), narrow);
        // Each width's mesh is as wide as its own wheel (the model's axle is z).
        EXPECT_LT(narrow->bounds().size().z, shared->bounds().size().z);
    }
}

TEST_P(PresetTest, TheStrongerEngineSettingPullsHarder) {
    Ground();
    VehicleController* weak = Spawn(GetParam(), {-10, 0, 0}, glm::quat(1, 0, 0, 0), "car1");
    VehicleController* strong = Spawn(GetParam(), {10, 0, 0}, glm::quat(1, 0, 0, 0), "car2");
    Frames(1);
    ASSERT_EQ(VehicleController::ActivePlayer(), strong);
    // Set through the active vehicle, which the line before proves to be the strong one. The check
    // on the weak one then shows that the setting belongs to a single vehicle and leaves others at
    // 190.
    VehicleController::ActivePlayer()->set_maxEngineTorque(250.0f);
    EXPECT_FLOAT_EQ(weak->maxEngineTorque(), 190.0f);
    Seconds(0.5);
    Drive(weak, 1.0f);
    Drive(strong, 1.0f);
    Seconds(3.0);
    // Both cars started together with the same throttle, so the torque is the only intended
    // difference. The 5 percent margin keeps a tiny difference in the simulation from passing as a
    // stronger pull.
    EXPECT_GT(strong->speed(), weak->speed() * 1.05f);
}

}  // namespace
}  // namespace vehicletest
