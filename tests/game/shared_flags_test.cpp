#include "game/drive/pLAYui.hpp"
#include "game_fixture.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace {

// A test that leaves any shared flag raised must not change the next one:
// the next fixture's world starts with every flag lowered, with no reset.
TEST(SharedFlags, EveryTestStartsWithEveryFlagLowered) {
    struct Probe : GameTest {
        void TestBody() override {}
    };
    {
        Probe earlier;
        for (auto& [name, flag] : game::SharedFlags::Named()) flag(earlier.world) = true;
        game::pLAYui::WhichWeather() = 2;
        vehicle_physics::VehicleSettings::Current().useNoSkidMarks = true;
    }
    Probe fresh;
    for (auto& [name, flag] : game::SharedFlags::Named()) EXPECT_FALSE(flag(fresh.world)) << name;
    EXPECT_EQ(game::pLAYui::WhichWeather(), 0);
    EXPECT_FALSE(vehicle_physics::VehicleSettings::Current().useNoSkidMarks);
}

}  // namespace
