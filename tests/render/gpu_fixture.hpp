#pragma once
// Tests that draw: one hidden window and renderer per suite, and a fresh world
// per test. They need a display (scripts/test provides a virtual one); without
// one they fail with a clear message, or skip when BRAMBLETON_SKIP_GPU_TESTS=1.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/world.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/render_system.hpp"

struct GpuTest : ::testing::Test {
    static inline std::unique_ptr<engine::Window> window;
    static inline std::unique_ptr<engine::RenderSystem> renderer;
    static inline std::string why;
    static inline bool openedWindow = false;  // read at exit, see gpu_test.cpp
    static constexpr int kWidth = 96, kHeight = 64;

    static bool HaveDisplay() {
        const char* d = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        return (d && *d) || (w && *w);
    }

    static void SetUpTestSuite() {
        if (!HaveDisplay()) return;
        engine::WindowOptions opt;
        opt.width = kWidth;
        opt.height = kHeight;
        opt.hidden = true;
        opt.vsync = false;
        opt.resizable = false;
        window = engine::Window::Create(opt, &why);
        openedWindow = openedWindow || window != nullptr;
        if (window) renderer = std::make_unique<engine::RenderSystem>(window.get());
    }
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
        SDL_Quit();  // SDL keeps its D-Bus connection until then; leak checkers would see it
    }

    std::unique_ptr<engine::World> world;

    void SetUp() override {
        if (!HaveDisplay()) {
            const char* skip = std::getenv("BRAMBLETON_SKIP_GPU_TESTS");
            if (skip && std::string(skip) == "1") GTEST_SKIP() << "no display; GPU tests skipped";
            FAIL() << "GPU test without a display: DISPLAY is not set. Run under scripts/test (it starts "
                      "xvfb-run), or set BRAMBLETON_SKIP_GPU_TESTS=1 to skip these tests.";
        }
        ASSERT_TRUE(window) << "no window: " << why;
        world = std::make_unique<engine::World>();
        world->AddSystem(renderer.get());
    }
    void TearDown() override { world.reset(); }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            static_cast<engine::ManualClock&>(world->clock()).Advance(1.0 / 60.0);
            world->Frame();
        }
    }
};
