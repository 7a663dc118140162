#include "scenes/tools/wheel_tracks.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "game/vehicle/wheelTracks.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"

namespace scenes {

using namespace engine;

namespace {
constexpr float kTrackHalfWidth = 0.3f;  // metres: about a tyre's half width and a bit of spread
}

game::wheelTracks* AddWheelTracks(GameObject& vehicle, GameObject& ground) {
    auto* tracks = vehicle.AddComponent<game::wheelTracks>();
    tracks->_drawShader = Shader::Find("splat_paint");
    tracks->_terrain = &ground;
    if (auto* car = vehicle.GetComponent<vehicle_physics::VehicleController>())
        for (const auto& w : car->wheels()) {
            // The model sits at the wheel's centre; without one, the collider's mount.
            if (GameObject* model = w.model.get())
                tracks->_wheel.push_back(&model->transform());
            else if (WheelCollider* c = w.collider.get())
                tracks->_wheel.push_back(&c->transform());
        }
    float extent = 0.0f;
    if (auto* r = ground.GetComponent<MeshRenderer>()) {
        glm::vec3 size = r->bounds().size();
        extent = std::max(size.x, size.z);
    }
    // No narrower than a texel of the map, or a stamp would fall between texel centres.
    const float texel = 1.0f / static_cast<float>(game::wheelTracks::kMapSize);
    tracks->_brushSize = extent > 0.0f ? std::max(kTrackHalfWidth / extent, 0.8f * texel) : 2.0f * texel;
    return tracks;
}

}  // namespace scenes
