/*
 * Measures the level once, then redraws the gates and the vehicle on a unit square as the drive
 * goes on. Build collects the world points, works out origin_ and scale_ and draws the route and
 * finish; OnMap, which the later drawing relies on, means nothing until that is done. Update finds
 * the level and driver first, then builds, then draws, and shapes are replaced only when the
 * counter or the vehicle's pose has changed enough.
 */
#include "game/drive/RouteMap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/playerController.hpp"
#include "game/state/SavedKeys.hpp"
#include "packages/vehicle_physics/autopilot.hpp"

namespace game {

namespace {

using Key = SavedKeys::Id;
using Shape = engine::ui::VectorShape;

constexpr float kMargin = 0.09f;  // of the map's side, round the level

void Set(engine::ui::ShapeImage* image, std::shared_ptr<const Shape> shape) {
    if (image) image->set_shape(std::move(shape));
}

}  // namespace

void RouteMap::Start() {
    // With no number to read, the map starts shown.
    SavedKeys::CreateIfMissing(Key::RouteMapShown);
    Apply(SavedKeys::Number(Key::RouteMapShown).value_or(1) != 0);
}

bool RouteMap::shown() const { return Map && Map->activeSelf(); }

void RouteMap::HideMap() {
    SavedKeys::SetInt(Key::RouteMapShown, 0);
    Apply(false);
}

void RouteMap::ShowMap() {
    SavedKeys::SetInt(Key::RouteMapShown, 1);
    Apply(true);
}

void RouteMap::Apply(bool on) {
    SetActive(Map, on);
    SetActive(ShowMapButton, !on);
}

void RouteMap::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::M)) shown() ? HideMap() : ShowMap();
    // The level and the driven vehicle are found once they are live.
    if (!level_) level_ = engine::FindObjectOfType<levelManager>();
    if (!driver_ || !driver_->isActiveAndEnabled()) driver_ = engine::FindObjectOfType<playerController>();
    // Tried again each frame until there is a level with at least one point. It comes before the
    // check for a hidden map, so the gates are recorded even if the map is first opened after some
    // are gone.
    if (!built_) built_ = Build();
    if (!built_ || !shown()) return;
    DrawGates(level_ ? level_->Counter : 0);
    DrawVehicle();
}

glm::vec2 RouteMap::OnMap(glm::vec3 world) const { return (glm::vec2(world.x, world.z) - origin_) * scale_; }

// The level as it is on its first frame: the route, every gate (they go as
// they are passed) and the finish, fitted into the map's square.
bool RouteMap::Build() {
    levelManager* lm = level_.get();
    if (!lm) return false;
    std::vector<glm::vec3> route;
    if (auto* pilot = lm->gameObject().GetComponent<vehicle_physics::Autopilot>()) route = pilot->route;
    // Positions are copied, not references, so they outlast the gate objects.
    gates_.clear();
    for (const auto& gate : lm->LevelsCheckPoint)
        if (gate) gates_.push_back(gate->transform().position());
    if (engine::GameObject* finish = engine::FindWithTag("Finish")) {
        finish_ = finish->transform().position();
        hasFinish_ = true;
    }
    std::vector<glm::vec3> all = route;
    all.insert(all.end(), gates_.begin(), gates_.end());
    if (hasFinish_) all.push_back(finish_);
    if (driver_) all.push_back(driver_->transform().position());
    if (all.empty()) return false;

    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec3 p : all) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
    // The longer side scales both axes, which keeps the shape true, and the 20 m floor avoids
    // dividing by zero when there is a single point. For x from 0 to 200 and z from 0 to 100, side
    // is 200 and scale_ 0.0041; origin_.x is then about -22, which puts x = 0 at 0.09 and x = 200
    // at 0.91.
    float side = std::max({hi.x - lo.x, hi.y - lo.y, 20.0f});
    scale_ = (1.0f - 2.0f * kMargin) / side;
    // Centred: the level's middle at the map's.
    origin_ = 0.5f * (lo + hi) - glm::vec2(0.5f / scale_);

    if (route.size() >= 2) {
        std::vector<glm::vec2> line;
        for (glm::vec3 p : route) line.push_back(OnMap(p));
        auto shape = std::make_shared<Shape>();
        shape->Stroke(line, 0.028f);
        Set(Route.get(), shape);
    }
    if (hasFinish_) {
        glm::vec2 f = OnMap(finish_);
        auto shape = std::make_shared<Shape>();
        shape->RoundRect(f - glm::vec2(0.04f), f + glm::vec2(0.04f), 0.012f);
        Set(Finish.get(), shape);
    }
    return true;
}

void RouteMap::DrawGates(std::int32_t counter) {
    // drawnCounter_ starts at -1, so a counter of 0 still gets its first drawing.
    if (counter == drawnCounter_) return;
    drawnCounter_ = counter;
    auto later = std::make_shared<Shape>(), next = std::make_shared<Shape>();
    for (std::size_t i = 0; i < gates_.size(); ++i) {
        auto n = static_cast<std::int32_t>(i);
        if (n < counter) continue;  // passed
        glm::vec2 p = OnMap(gates_[i]);
        if (n == counter) {
            next->Ring(p, 0.05f, 0.022f);
            next->Circle(p, 0.02f);
        } else {
            later->Circle(p, 0.024f);
        }
    }
    // With every gate passed the finish is the one to make for.
    if (counter >= static_cast<std::int32_t>(gates_.size()) && hasFinish_) next->Ring(OnMap(finish_), 0.07f, 0.02f);
    Set(Gates.get(), later);
    Set(NextGate.get(), next);
}

void RouteMap::DrawVehicle() {
    playerController* pc = driver_.get();
    if (!pc) return;
    const engine::Transform& t = pc->transform();
    // The scale is fixed once built, so a vehicle that leaves the measured area is held at the
    // map's edge.
    glm::vec2 at = glm::clamp(OnMap(t.position()), glm::vec2(0.03f), glm::vec2(0.97f));
    glm::vec3 f = t.forward();
    // Measured from north towards east: facing +x gives a quarter turn, so way is (1, 0) and side
    // is (0, -1), the vehicle's right.
    float heading = std::atan2(f.x, f.z);
    // Moves under 0.002 of the map's side with turns under 0.03 radians don't rebuild the shapes.
    // drawnAt_ starts at -1, outside the clamped range, so the first call draws.
    if (glm::distance(at, drawnAt_) < 0.002f && std::abs(heading - drawnHeading_) < 0.03f) return;
    drawnAt_ = at;
    drawnHeading_ = heading;
    // An arrowhead along the vehicle's way on a dark disc: no pointer of the mouse's.
    glm::vec2 way{std::sin(heading), std::cos(heading)}, side{way.y, -way.x};
    constexpr float kSize = 0.05f;
    auto arrow = std::make_shared<Shape>();
    glm::vec2 tip = at + way * (1.1f * kSize), notch = at - way * (0.35f * kSize);
    // The arrowhead is notched at the back, so it is filled as two triangles that share the line
    // from tip to notch.
    arrow->Fill({tip, at - way * (0.75f * kSize) + side * (0.8f * kSize), notch});
    arrow->Fill({tip, notch, at - way * (0.75f * kSize) - side * (0.8f * kSize)});
    auto disc = std::make_shared<Shape>();
    disc->Circle(at, 1.45f * kSize);
    Set(VehicleRim.get(), disc);
    Set(Vehicle.get(), arrow);
}

}  // namespace game
