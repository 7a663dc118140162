#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/window.hpp"

using namespace engine;

namespace {

// Unsets a variable for the scope, putting it back after.
struct Unset {
    std::string name;
    std::optional<std::string> saved;
    explicit Unset(std::string n) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) saved = v;
        unsetenv(name.c_str());
    }
    ~Unset() {
        if (saved) setenv(name.c_str(), saved->c_str(), 1);
    }
};

}  // namespace

TEST(Window, WithoutADisplayCreationFailsWithAOneLineReason) {
    Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    std::string error;
    auto w = Window::Create(WindowOptions{.hidden = true}, &error);
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(FrameLimiter, HoldsFramesToThePeriodWithoutCatchingUpBursts) {
    FrameLimiter cap(10.0);  // 0.1 s a frame
    struct Step {
        double now, wait;
    };
    // Frame ends at `now`; the limiter says how long to sleep.
    const Step steps[] = {
        {0.00, 0.00},  // the first frame sets the schedule
        {0.02, 0.08},  // quick frame: sleep to 0.1
        {0.13, 0.07},  // next due at 0.2
        {0.45, 0.00},  // far behind: no burst of short frames, the schedule restarts
        {0.50, 0.05},  // due at 0.55
    };
    for (const Step& s : steps) EXPECT_NEAR(cap.Delay(s.now), s.wait, 1e-9) << "at " << s.now;
    cap.set_maxFps(0.0);
    EXPECT_EQ(cap.Delay(0.51), 0.0);
}
