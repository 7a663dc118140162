// What a dock reads off the game's window: its class, to match it with the
// menu entry, and its icon. Read straight from the X server, as xprop does.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/window.hpp"
#include "tests/render/gpu_fixture.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

TEST(WindowClass, TheWindowCarriesItsClassAndIcon) {
    // Two pixels across, two down: red, green / blue, half-clear white.
    engine::WindowIcon icon{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
    std::string error;
    auto w = engine::Window::Create(
        engine::WindowOptions{.className = "org.example.Test", .icon = icon, .hidden = true}, &error);
    if (!w) GTEST_SKIP() << "no display: " << error;
    GpuTest::openedWindow = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(w->sdlWindow(), &info)) << SDL_GetError();
    if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not an X11 window";
    Display* display = info.info.x11.display;
    ::Window window = info.info.x11.window;

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display, window, &hint), 0);
    EXPECT_STREQ(hint.res_class, "org.example.Test");
    EXPECT_STREQ(hint.res_name, "org.example.Test");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1024, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
    // Width, height, then one ARGB word a pixel from the top-left; Xlib hands
    // 32-bit items as longs, sign and all.
    const auto* longs = reinterpret_cast<const long*>(data);
    auto word = [&](int i) { return static_cast<unsigned long>(longs[i]) & 0xFFFFFFFFu; };
    ASSERT_EQ(count, 6u);
    EXPECT_EQ(word(0), 2u);
    EXPECT_EQ(word(1), 2u);
    EXPECT_EQ(word(2), 0xFFFF0000u);
    EXPECT_EQ(word(3), 0xFF00FF00u);
    EXPECT_EQ(word(4), 0xFF0000FFu);
    EXPECT_EQ(word(5) >> 24, 0x80u);
    XFree(data);
}

}  // namespace
