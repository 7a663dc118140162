#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/vector_shape.hpp"

namespace game {

class levelManager;
class playerController;

// A small map of the level in a corner of the drive, north up: the route
// line, the gates still to pass (the next one ringed, the finish green) and
// the vehicle as an arrowhead pointing its way on a disc. The whole level fits in it.
// A tap on the map hides it, leaving a small button that shows it again; M
// on the keyboard does either. The choice is kept ("RouteMapShown") for the next
// drives.
class RouteMap : public engine::Component {
public:
    engine::Ref<engine::GameObject> Map;            // the map itself, the tap that hides it
    engine::Ref<engine::GameObject> ShowMapButton;  // shown while the map is hidden
    engine::Ref<engine::ui::ShapeImage> Route;
    engine::Ref<engine::ui::ShapeImage> Gates;
    engine::Ref<engine::ui::ShapeImage> NextGate;
    engine::Ref<engine::ui::ShapeImage> Finish;
    engine::Ref<engine::ui::ShapeImage> Vehicle;
    engine::Ref<engine::ui::ShapeImage> VehicleRim;

    void Start() override;
    void Update() override;

    void HideMap();
    void ShowMap();
    bool shown() const;

    // Where a world point falls on the map's unit square (x east, y north).
    glm::vec2 OnMap(glm::vec3 world) const;

private:
    void Apply(bool shown);
    bool Build();
    void DrawGates(std::int32_t counter);
    void DrawVehicle();

    engine::Ref<levelManager> level_;
    engine::Ref<playerController> driver_;
    bool built_ = false;
    glm::vec2 origin_{0.0f};  // the world (x, z) at the map's (0, 0)
    float scale_ = 1.0f;      // map units per metre
    std::vector<glm::vec3> gates_;
    glm::vec3 finish_{0.0f};
    bool hasFinish_ = false;
    std::int32_t drawnCounter_ = -1;
    glm::vec2 drawnAt_{-1.0f};
    float drawnHeading_ = 0.0f;
};

}  // namespace game
