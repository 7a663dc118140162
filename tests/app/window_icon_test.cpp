// The game's window as a dock sees it: the class of the menu entry and the
// icon the build drew (the one the package installs), the right way up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/engine_host.hpp"
#include "app/options.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/texture_decode.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

TEST(WindowIcon, TheGamesWindowHasTheMenuEntrysClassAndTheBuiltIcon) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const std::string iconFile = engine::IconPath("brambleton", 64).string();
    // (A sanitized build has no packaging, so no icon, and opens no window here.)
    if (iconFile.empty()) GTEST_SKIP() << "the build drew no icon (no xvfb-run when it was configured)";
    auto bytes = engine::ReadFileBytes(iconFile);
    ASSERT_TRUE(bytes.has_value());
    engine::DecodedImage png = engine::DecodeImage(*bytes);
    ASSERT_TRUE(png.ok()) << png.error;

    app::Options o;
    o.windowWidth = 320;
    o.windowHeight = 200;
    std::string error;
    app::EngineHost host(o, error);
    ASSERT_TRUE(host.ok()) << error;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(host.window()->sdlWindow(), &info)) << SDL_GetError();
    if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not an X11 window";
    Display* x = info.info.x11.display;
    ::Window window = info.info.x11.window;

    XClassHint hint{};
    ASSERT_NE(XGetClassHint(x, window, &hint), 0);
    EXPECT_STREQ(hint.res_class, "org.brambleton.Brambleton");  // the menu entry's file name
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL,
                                 &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
    const auto* longs = reinterpret_cast<const long*>(data);
    auto word = [&](std::size_t i) { return static_cast<unsigned long>(longs[i]) & 0xFFFFFFFFu; };
    ASSERT_EQ(count, 2u + 64u * 64u);
    EXPECT_EQ(word(0), 64u);
    EXPECT_EQ(word(1), 64u);
    // The window's rows run from the picture's top (the sky) down to its
    // foot (the ground); the decoder gives the bottom row first.
    auto pngArgb = [&](int px, int rowFromTop) {
        std::size_t at = (static_cast<std::size_t>(png.height - 1 - rowFromTop) * png.width + px) * 4;
        const auto* p = &png.rgba[at];
        return (unsigned long)p[3] << 24 | (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
    };
    for (int row : {4, 59})
        for (int px : {4, 32, 59}) EXPECT_EQ(word(2 + row * 64 + px), pngArgb(px, row)) << px << "," << row;
    EXPECT_NE(pngArgb(32, 4), pngArgb(32, 59));
    XFree(data);
}

}  // namespace
