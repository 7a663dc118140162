#include "engine/render/light.hpp"

#include "engine/render/registry.hpp"

namespace engine {

Light::Light() { Registry<Light>::Add(this); }
Light::~Light() { Registry<Light>::Remove(this); }
std::vector<Light*> Light::allLights() { return Registry<Light>::Active(); }

}  // namespace engine
