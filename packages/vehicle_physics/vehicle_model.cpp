#include "packages/vehicle_physics/vehicle_model.hpp"

#include "engine/core/game_object.hpp"
#include "packages/vehicle_physics/vehicle_model_kit.hpp"

namespace vehicle_physics {

// The body first, then the undercarriage under the root beside it, so a rig
// that moves the undercarriage never moves the body.
void BuildVehicleModel(const VehicleConfig& s, engine::GameObject* root,
                       const std::vector<engine::WheelCollider*>& colliders, VehicleParts& parts) {
    const model::Palette pal = model::MakePalette(s);
    engine::GameObject* body = model::Part(root, "Body", {0, 0, 0});
    model::BodyModel(s, body, pal);
    parts.CarBody = body;
    model::UndercarriageModel(s, root, body, colliders, parts, pal);
}

}  // namespace vehicle_physics
