// The rig on the play screen: the sliders start at the vehicle's values, a
// held slider re-shapes the vehicle every frame, and every drive starts from
// the scene's values.
#include <functional>

#include "play_fixture.hpp"

namespace rigtest {
namespace {

using game::SuspensionOffroadCar;

// Ties one slider's held flag, its widget, the rig field it drives and a reading from the built
// parts together, so the tests can run one body over the three sliders.
struct SliderCase {
    const char* name;
    // Returns a reference to a flag shared by the class, so writing through flag() is the same as
    // what the press and release handlers do.
    bool& (*flag)();
    ui::Slider* PlayTest::*slider;
    float SuspensionOffroadCar::*value;
    // Values inside the range the fixture gives that slider; the last one is what the rig must
    // keep after release.
    float steps[3];
    // What the rig shows for its value: a wheel's z scale, its x scale, the left collider's offset.
    std::function<float(PlayTest&)> shown;
};

const SliderCase kSliders[] = {
    {"wheel width", SuspensionOffroadCar::ISWheelWidth, &PlayTest::wheelWidth, &SuspensionOffroadCar::WheelsWidth,
     {1.1f, 1.2f, 1.35f},
     [](PlayTest& t) { return t.rig->Wheels[3].Wheel->transform().localScale().z; }},
    {"wheel radius", SuspensionOffroadCar::ISWheelRadius, &PlayTest::wheelRadius, &SuspensionOffroadCar::WheelsRadius,
     {1.1f, 1.2f, 1.3f},
     [](PlayTest& t) { return t.rig->Wheels[3].wheelCollider->radius() / 0.4f; }},
    {"suspension width", SuspensionOffroadCar::IsSuspensionWidth, &PlayTest::suspensionWidth,
     &SuspensionOffroadCar::SuspensionWidth, {0.1f, 0.2f, 0.3f},
     [](PlayTest& t) {
         const game::OffroadWheel& w = t.rig->Wheels[0];
         // The left collider moves towards negative x, so design minus current gives the width as
         // a positive number.
         return w.WheelColliderDefPos.x - w.wheelCollider->transform().localPosition().x;
     }},
};

// Both scenes run the same Build, so only the scene's name can account for the difference.
TEST_F(PlayTest, SlidersStartAtTheVehiclesValuesInThePlaySceneOnly) {
    Load("Other");
    EXPECT_FLOAT_EQ(wheelWidth->value(), 0.6f);
    EXPECT_FLOAT_EQ(wheelRadius->value(), 1.4f);
    EXPECT_FLOAT_EQ(suspensionWidth->value(), 0.5f);
    Load("PlayScene");
    EXPECT_FLOAT_EQ(wheelWidth->value(), rig->WheelsWidth);
    EXPECT_FLOAT_EQ(wheelRadius->value(), rig->WheelsRadius);
    EXPECT_FLOAT_EQ(suspensionWidth->value(), rig->SuspensionWidth);
}

TEST_F(PlayTest, AHeldSliderReshapesEveryFrameAndAReleasedOneStops) {
    for (const SliderCase& c : kSliders) {
        SCOPED_TRACE(c.name);
        Load("PlayScene");
        // Read after Load, because Build replaces the fixture's slider and rig pointers.
        ui::Slider* slider = this->*c.slider;
        c.flag() = true;  // the slider's press handler
        for (float v : c.steps) {
            slider->set_value(v);
            Frames(1);
            EXPECT_FLOAT_EQ(rig->*c.value, v);
            EXPECT_NEAR(c.shown(*this), v, 1e-5f);
        }
        c.flag() = false;  // released
        const float kept = c.steps[2];
        // Moves the slider away from the kept value, so a rig that still followed it would show.
        slider->set_value(c.steps[0]);
        Frames(3);
        EXPECT_FLOAT_EQ(rig->*c.value, kept);
        EXPECT_NEAR(c.shown(*this), kept, 1e-5f);
    }
}

TEST_F(PlayTest, LeavingAndComingBackRestoresTheScenesValues) {
    Load("PlayScene");
    // Copied out now, since the rig goes with its scene.
    const float width = rig->WheelsWidth, radius = rig->WheelsRadius, suspension = rig->SuspensionWidth;
    for (const SliderCase& c : kSliders) {
        c.flag() = true;
        (this->*c.slider)->set_value(c.steps[2]);
    }
    Frames(1);
    // Without a real change first, the comparisons below would prove nothing.
    ASSERT_NE(rig->WheelsWidth, width);
    // The flags belong to the class and not to a scene, so they are let go by hand before the next
    // one loads.
    ReleaseSliders();
    Load("Other");
    Load("PlayScene");
    EXPECT_FLOAT_EQ(rig->WheelsWidth, width);
    EXPECT_FLOAT_EQ(rig->WheelsRadius, radius);
    EXPECT_FLOAT_EQ(rig->SuspensionWidth, suspension);
    EXPECT_FLOAT_EQ(wheelWidth->value(), width);
    EXPECT_FLOAT_EQ(suspensionWidth->value(), suspension);
    EXPECT_FLOAT_EQ(rig->Wheels[0].Wheel->transform().localScale().z, width);
    EXPECT_EQ(rig->Wheels[0].wheelCollider->transform().localPosition(), rig->Wheels[0].WheelColliderDefPos);
}

}  // namespace
}  // namespace rigtest
