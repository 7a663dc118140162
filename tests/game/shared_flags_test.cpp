#include "game/drive/pLAYui.hpp"
#include "game_fixture.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace {

// A test that leaves any shared flag raised must not change the next one:
// the fixture starts from the same reset a launch does.
TEST(SharedFlags, EveryTestStartsWithEveryFlagLowered) {
    struct Probe : GameTest {
        void TestBody() override {}
    };
    for (auto& [name, flag] : game::SharedFlags::Named()) *flag = true;
    game::pLAYui::WhichWeather = 2;
    vehicle_physics::VehicleSettings::useNoSkidMarks = true;
    {
        Probe fresh;
        for (auto& [name, flag] : game::SharedFlags::Named()) EXPECT_FALSE(*flag) << name;
        EXPECT_EQ(game::pLAYui::WhichWeather, 0);
        EXPECT_FALSE(vehicle_physics::VehicleSettings::useNoSkidMarks);
    }
}

}  // namespace
