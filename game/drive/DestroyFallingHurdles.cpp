#include "game/drive/DestroyFallingHurdles.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"

namespace game {

void DestroyFallingHurdles::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) Landed(*collision.gameObject);
}

void DestroyFallingHurdles::OnTriggerEnter(engine::Collider& other) { Landed(other.gameObject()); }

void DestroyFallingHurdles::Landed(const engine::GameObject& on) {
    // Each landing starts its own wait; the first to end removes the obstacle,
    // and its routines end with it.
    if (on.tag() == "Water" || on.tag() == "Terrain") StartCoroutine(After());
}

engine::Routine DestroyFallingHurdles::After() {
    co_await engine::WaitForSeconds{3.0};
    engine::Destroy(&gameObject());
}

}  // namespace game
