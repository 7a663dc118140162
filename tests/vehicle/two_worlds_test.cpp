// Two worlds in one process: the package's settings for every vehicle and the
// scene's skid marks are each world's own, and a world made later starts from
// the defaults, with no reset in between.
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"
#include "packages/vehicle_physics/wheel_effects.hpp"

namespace {

using vehicle_physics::MobileInputType;
using vehicle_physics::VehicleSettings;

// Flattens all seven settings the cases touch into one string, so a single comparison covers them
// and a failure prints both sides in full. A setting left out here could leak between worlds
// without any check below noticing.
std::string Shown(const VehicleSettings& s) {
    std::ostringstream o;
    o << "dust off " << s.useNoParticleEffects << ", marks off " << s.useNoSkidMarks << ", shared audio "
      << s.useSharedAudioSources << ", input " << static_cast<int>(s.mobileInputType) << ", tilt "
      << s.tiltDeadZone << " / " << s.tiltSensitivity << ", keys " << s.keySteer;
    return o.str();
}

// Sets what the menu or the play screen would, from inside a frame of the world.
void SetInFrame(engine::World& world, void (*set)(VehicleSettings&)) {
    // The write happens in Update because VehicleSettings::Current() takes no world: it has to be
    // called while the intended world is running its frame.
    struct Once : engine::Component {
        void (*set)(VehicleSettings&) = nullptr;
        void Update() override {
            // The exchange empties the pointer before the setter runs, so further frames would not
            // apply it again.
            if (set) std::exchange(set, nullptr)(VehicleSettings::Current());
        }
    };
    // The setter must be in place before Frame() runs, or Update would find null and change
    // nothing.
    world.CreateObject("Settings")->AddComponent<Once>()->set = set;
    world.Frame();
}

TEST(VehicleTwoWorlds, EachWorldHasItsOwnVehicleSettings) {
    struct Case {
        const char* what;
        void (*set)(VehicleSettings&);
    };
    // Each setter changes one field, to a value that must differ from its default, or the
    // EXPECT_NE below fails. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    const Case cases[] = {
        {"no dust", [](VehicleSettings& s) { s.useNoParticleEffects = true; }},
        {"no skid marks", [](VehicleSettings& s) { s.useNoSkidMarks = true; }},
        {"shared audio", [](VehicleSettings& s) { s.useSharedAudioSources = true; }},
        {"input type", [](VehicleSettings& s) { s.mobileInputType = MobileInputType::Joystick; }},
        {"tilt dead zone", [](VehicleSettings& s) { s.tiltDeadZone = 0.2f; }},
        {"tilt sensitivity", [](VehicleSettings& s) { s.tiltSensitivity = 5.0f; }},
        {"key steering", [](VehicleSettings& s) { s.keySteer = 0.4f; }},
    };
    const std::string defaults = Shown(VehicleSettings{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Both worlds are alive while the setter runs, and the inner block destroys them
            // before the later world is made.
            engine::World a, b;
            SetInFrame(a, c.set);
            // Shows that the setter took effect; without this, the check on b would pass even if
            // nothing had been written.
            EXPECT_NE(Shown(VehicleSettings::Of(a)), defaults);
            EXPECT_EQ(Shown(VehicleSettings::Of(b)), defaults) << "the world beside it";
        }
        engine::World later;
        EXPECT_EQ(Shown(VehicleSettings::Current()), defaults) << "a world made afterwards";
    }
}

// Each world's scene keeps its own marks, made in that world.
TEST(VehicleTwoWorlds, EachWorldHasItsOwnSkidMarks) {
    {
        engine::World a, b;
        vehicle_physics::SkidMarks* inA = vehicle_physics::SkidMarks::ForScene(a);
        vehicle_physics::SkidMarks* inB = vehicle_physics::SkidMarks::ForScene(b);
        ASSERT_NE(inA, nullptr);
        ASSERT_NE(inB, nullptr);
        EXPECT_NE(inA, inB);
        EXPECT_EQ(&inA->gameObject().world(), &a);
        EXPECT_EQ(&inB->gameObject().world(), &b);
        EXPECT_EQ(vehicle_physics::SkidMarks::ForScene(a), inA) << "made once per scene";
        // The -1 starts a trail with no earlier mark to join. The returned index goes into the
        // next Add, so two marks one unit apart give one segment.
        int trail = inA->Add({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0.3f, 1.0f, -1);
        inA->Add({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 0.3f, 1.0f, trail);
        EXPECT_EQ(inA->segmentCount(), 1);
        EXPECT_EQ(inB->segmentCount(), 0);
    }
    // Made after a and b are gone, so a segment left over from a would show up in this count.
    engine::World later;
    vehicle_physics::SkidMarks* fresh = vehicle_physics::SkidMarks::ForScene(later);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->segmentCount(), 0);
    EXPECT_EQ(&fresh->gameObject().world(), &later);
}

}  // namespace
