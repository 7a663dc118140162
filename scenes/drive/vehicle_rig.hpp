#pragma once
// What the scene editor would set on a vehicle's rig and on the play screen's
// steering wheel, for vehicles and control sets the vehicle package built.

namespace engine {
class GameObject;
namespace ui {
class Slider;
}
}  // namespace engine

namespace game {
class SteeringWheel;
class SuspensionOffroadCar;
}  // namespace game

namespace scenes {

// The suspension rig on a vehicle from vehicle_physics::BuildVehicle (with its
// model), its parts and design positions taken from the model, its tuning
// values those of the vehicle as built. The sliders may be null (no play screen).
game::SuspensionOffroadCar* AddSuspensionRig(engine::GameObject* vehicle, engine::ui::Slider* wheelWidth = nullptr,
                                             engine::ui::Slider* suspensionWidth = nullptr,
                                             engine::ui::Slider* wheelRadius = nullptr);

// The game's steering wheel on the wheel image of a steering-wheel control
// set (vehicle_physics::BuildSteeringWheelControls): the image is renamed
// after the field that holds it, and the package's wheel steers by it.
game::SteeringWheel* AddSteeringWheel(engine::GameObject* controls);

}  // namespace scenes
