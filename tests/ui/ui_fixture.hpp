/*
 * Gives UI tests a 1280x720 screen they drive by hand. The builders put objects into the world,
 * and each touch helper feeds a finger change and then runs a frame, so its effect can be checked
 * as soon as the helper returns.
 */
#pragma once
// A headless world with input and the UI system, and small builders for
// widgets. Positions the helpers take are screen pixels from the bottom-left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/draw2d.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_query.hpp"

namespace uitest {

using namespace engine;
using namespace engine::ui;

struct UiTest : ::testing::Test {
    World world;
    InputSystem input;
    EventSystem events;

    UiTest() {
        InputFeed::SetScreenSize(world, {1280, 720});
        // The systems live in the fixture; the world is only given their addresses.
        world.AddSystem(&input);
        world.AddSystem(&events);
    }

    void Frame(double dt = 1.0 / 60.0) {
        // The clock moves first, so the frame about to run already sees dt. The cast is unchecked
        // and holds only while the world's clock is a ManualClock.
        static_cast<ManualClock&>(world.clock()).Advance(dt);
        world.Frame();
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // A box of `size` centred at `centre` canvas units from its parent's centre.
    GameObject* MakeBox(const std::string& name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform& rt = RectTransform::Of(*go);
        rt.set_sizeDelta(size);
        rt.set_anchoredPosition(centre);
        go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(const std::string& name, GameObject* parent, glm::vec2 centre, glm::vec2 size,
                       int* clicks) {
        GameObject* go = MakeBox(name, parent, centre, size);
        auto* b = go->AddComponent<Button>();
        // The counter is held by pointer, so it must outlive the last click.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Down(glm::vec2 p, int finger = 1) {
        InputFeed::TouchDown(world, finger, ToTopLeft(p));
        Frame();
    }
    void MoveTo(glm::vec2 p, int finger = 1) {
        InputFeed::TouchMove(world, finger, ToTopLeft(p));
        Frame();
    }
    void Up(glm::vec2 p, int finger = 1) {
        InputFeed::TouchUp(world, finger, ToTopLeft(p));
        Frame();
    }
    // Takes two frames, so press and release are never seen in the same one.
    void Tap(glm::vec2 p, int finger = 1) {
        Down(p, finger);
        Up(p, finger);
    }
    glm::vec2 CentreOf(GameObject* go) {
        auto c = ScreenCenterOf(*go);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The fallback
        // point lies just off the screen.
        EXPECT_TRUE(c.has_value()) << go->name() << " is not on a canvas";
        return c.value_or(glm::vec2(-1.0f));
    }
};

}  // namespace uitest
