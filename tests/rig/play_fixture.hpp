#pragma once
// A "PlayScene" and an "Other" scene built alike: ground, a rigged vehicle,
// the three tuning sliders and the steering-wheel control set with the
// game's wheel on it, as the play scene's code sets them up.
#include <string>

#include "../vehicle/vehicle_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_query.hpp"
#include "game/vehicle/SteeringWheel.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"
#include "scenes/drive/vehicle_rig.hpp"

namespace rigtest {

using namespace vehicletest;

struct PlayTest : VehicleTest {
    game::SuspensionOffroadCar* rig = nullptr;
    ui::Slider *wheelWidth = nullptr, *wheelRadius = nullptr, *suspensionWidth = nullptr;
    game::SteeringWheel* wheel = nullptr;
    GameObject* controls = nullptr;
    // Build reads this, so it must be set before Load to have an effect.
    bool bareWheel = false;  // the wheel without its image

    PlayTest() {
        Log::ClearSink();
        world.AddScene("Boot", [] {});
        world.AddScene("PlayScene", [this] { Build(); });
        world.AddScene("Other", [this] { Build(); });
    }
    // Every slider let go, as the pointer-up handlers do.
    static void ReleaseSliders() {
        game::SuspensionOffroadCar::ISWheelWidth() = game::SuspensionOffroadCar::ISWheelRadius() =
            game::SuspensionOffroadCar::IsSuspensionWidth() = false;
    }

    ui::Slider* MakeSlider(GameObject* parent, const char* name, float min, float max, float value) {
        GameObject* go = GameObject::Create(name, parent);
        ui::RectTransform::Of(*go);
        auto* s = go->AddComponent<ui::Slider>();
        // The range is in place before the value, which is then set without telling listeners.
        s->set_minValue(min);
        s->set_maxValue(max);
        s->SetValueWithoutNotify(value);
        return s;
    }

    void Build() {
        Ground();
        GameObject* car = BuildVehicle(PresetConfig(2), "car1", {0, 0, 0}, glm::quat(1, 0, 0, 0), {true, false, false});
        car->GetComponent<VehicleController>()->inputSource = InputSource::External;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
        // Slider defaults away from the vehicle's values, so the initialisation shows.
        wheelWidth = MakeSlider(canvas, "WheelWidthSlider", 0.6f, 1.6f, 0.6f);
        wheelRadius = MakeSlider(canvas, "WheelRadiusSlider", 0.8f, 1.4f, 1.4f);
        suspensionWidth = MakeSlider(canvas, "SuspensionWidthSlider", 0.0f, 0.5f, 0.5f);
        rig = scenes::AddSuspensionRig(car, wheelWidth, suspensionWidth, wheelRadius);
        controls = BuildSteeringWheelControls(canvas);
        // Both ways leave wheel pointing at the component, but only the second gives it an image.
        wheel = bareWheel ? controls->AddComponent<game::SteeringWheel>() : scenes::AddSteeringWheel(controls);
    }
    void Load(const std::string& scene) {
        world.LoadScene(scene);
        Frames(2);  // built, then started
    }

    ui::RectTransform& Image() { return ui::RectTransform::Of(wheel->steeringWheelGraphic->gameObject()); }
    float ImageTurn() { return Image().transform().localEulerAngles().z; }
    void Down(glm::vec2 p) {
        InputFeed::TouchDown(world, 1, ui::ToTopLeft(p));
        Frames(1);
    }
    void Move(glm::vec2 p) {
        InputFeed::TouchMove(world, 1, ui::ToTopLeft(p));
        Frames(1);
    }
    void Up(glm::vec2 p) {
        InputFeed::TouchUp(world, 1, ui::ToTopLeft(p));
        Frames(1);
    }
};

}  // namespace rigtest
