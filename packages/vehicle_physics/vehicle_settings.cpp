/*
 * Puts every package-wide vehicle setting back to its starting value; these values must match the
 * header's initialisers.
 */
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace vehicle_physics {

void VehicleSettings::Reset() {
    useNoParticleEffects = false;
    useNoSkidMarks = false;
    useSharedAudioSources = false;
    mobileInputType = MobileInputType::TouchButtons;
    tiltDeadZone = 0.05f;
    tiltSensitivity = 2.5f;
    keySteer = 1.0f;
}

}  // namespace vehicle_physics
