#include "game/drive/DriveHud.hpp"

#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/playerController.hpp"

namespace game {

namespace {
void Show(engine::ui::Text* t, const std::string& s) {
    if (t && t->text() != s) t->set_text(s);
}
}  // namespace

engine::GameObject* DriveHud::NextGate(const levelManager* level) {
    if (!level) return nullptr;
    if (engine::GameObject* gate = level->current()) return gate;
    return level->LevelsCheckPoint.empty() ? nullptr : engine::FindWithTag("Finish");
}

void DriveHud::Update() {
    // The level and the driven vehicle are found once they are live; the
    // vehicle again whenever the one found is switched off.
    if (!level_) level_ = engine::FindObjectOfType<levelManager>();
    if (!driver_ || !driver_->isActiveAndEnabled()) driver_ = engine::FindObjectOfType<playerController>();

    if (levelManager* lm = level_.get()) {
        auto total = static_cast<int>(lm->LevelsCheckPoint.size());
        Show(CheckpointText.get(), total > 0 ? std::to_string(std::min<int>(lm->Counter, total)) + " / " +
                                                   std::to_string(total)
                                             : "");
    }
    float kmh = 0.0f;
    std::string distance;
    if (playerController* pc = driver_.get()) {
        if (auto* rb = pc->gameObject().GetComponent<engine::Rigidbody>()) kmh = glm::length(rb->velocity()) * 3.6f;
        // Along the ground, as the map shows it: a gate up a hill is no further for its height.
        if (engine::GameObject* gate = NextGate(level_.get())) {
            glm::vec3 d = gate->transform().position() - pc->transform().position();
            distance = std::to_string(std::lround(glm::length(glm::vec2(d.x, d.z)))) + " m";
        }
    }
    Show(NextGateDistance.get(), distance);
    Show(SpeedText.get(), std::to_string(static_cast<int>(std::lround(kmh))));
}

}  // namespace game
