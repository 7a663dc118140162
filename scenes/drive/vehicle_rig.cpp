/*
 * Two setup helpers attach game components to objects that already exist and fill in their fields.
 * Each looks up what it needs first and, if that is missing, logs an error and returns null before
 * anything is added or renamed. On success the new component is returned, attached to the object
 * passed in.
 */
#include "scenes/drive/vehicle_rig.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "game/vehicle/SteeringWheel.hpp"
#include "game/vehicle/SuspensionOffroadCar.hpp"
#include "packages/vehicle_physics/vehicle_model.hpp"

namespace scenes {

using engine::GameObject;

game::SuspensionOffroadCar* AddSuspensionRig(GameObject* vehicle, engine::ui::Slider* wheelWidth,
                                             engine::ui::Slider* suspensionWidth, engine::ui::Slider* wheelRadius) {
    auto* parts = vehicle ? vehicle->GetComponent<vehicle_physics::VehicleParts>() : nullptr;
    // A null vehicle and one without VehicleParts both end here; the message tells them apart.
    if (!parts) {
        engine::Log::Error("AddSuspensionRig: " + (vehicle ? vehicle->name() : std::string("no vehicle")) +
                           " has no model parts");
        return nullptr;
    }
    auto* rig = vehicle->AddComponent<game::SuspensionOffroadCar>();
    for (const vehicle_physics::OffroadWheelParts& w : parts->Wheels) rig->Wheels.push_back(game::OffroadWheel{w});
    rig->otherElements = game::OtherOffroadElements{parts->otherElements};
    rig->CarBody = parts->CarBody;
    rig->SteeringAngleMultiplier = parts->SteeringAngleMultiplier;
    // The design positions are the parts as built: no extra width or offset.
    rig->SuspensionWidth = 0.0f;
    // The wheel models are built at one size and scaled to the wheel.
    GameObject* wheel = parts->Wheels.empty() ? nullptr : parts->Wheels.front().Wheel.get();
    // Only the first wheel is measured, and only on x, so a local scale of 0.4 there gives a
    // WheelsRadius of 0.4. With no wheels, or a null first one, the radius is 1.
    rig->WheelsRadius = wheel ? wheel->transform().localScale().x : 1.0f;
    rig->WheelsWidth = 1.0f;
    rig->SteeringSpeed = 120.0f;
    rig->WheelWidthSlider = wheelWidth;
    rig->SuspensionWidthSlider = suspensionWidth;
    rig->WheelRadiusSlider = wheelRadius;
    return rig;
}

game::SteeringWheel* AddSteeringWheel(GameObject* controls) {
    engine::Transform* image = controls ? controls->transform().Find("SteeringWheel") : nullptr;
    // Because of the rename below, a control set that has been through here once is found by this
    // second name.
    if (!image) image = controls ? controls->transform().Find("steeringWheelGraphic") : nullptr;
    auto* graphic = image ? image->gameObject().GetComponent<engine::ui::Graphic>() : nullptr;
    if (!graphic) {
        engine::Log::Error("AddSteeringWheel: the control set has no steering wheel image");
        return nullptr;
    }
    image->gameObject().set_name("steeringWheelGraphic");
    auto* wheel = controls->AddComponent<game::SteeringWheel>();
    wheel->steeringWheelGraphic = graphic;
    return wheel;
}

}  // namespace scenes
