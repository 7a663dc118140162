#pragma once
// Settings for every vehicle at once: what the main menu and the play screen
// switch. Each world has its own, from these defaults, across scene loads.

#include "engine/input/input.hpp"

namespace engine {
class World;
}

namespace vehicle_physics {

// How the player drives on a phone. Keyboard and gamepad drive as well
// whatever is chosen here.
enum class MobileInputType {
    TouchButtons,   // on-screen buttons: steer left, steer right, throttle, brake
    Tilt,           // tilt the device to steer; throttle and brake buttons
    SteeringWheel,  // the on-screen steering wheel; throttle and brake buttons
    Joystick,       // the on-screen stick: sideways steers, up drives, down brakes and reverses
};

struct VehicleSettings {
    // The current world's (outside any world, the process's), or a given world's.
    static VehicleSettings& Current();
    static VehicleSettings& Of(engine::World& world);

    // Performance switches for slow phones.
    bool useNoParticleEffects = false;  // no dust from the tyres
    bool useNoSkidMarks = false;        // no marks left on the ground
    // Each vehicle plays everything through one audio source (the engine)
    // instead of one per sound: fewer voices, no tyre screech.
    bool useSharedAudioSources = false;

    MobileInputType mobileInputType = MobileInputType::TouchButtons;

    // Tilt steering: sideways lean in g below the dead zone steers nothing;
    // beyond it, steer = (lean - dead zone) * sensitivity, up to full lock.
    float tiltDeadZone = 0.05f;
    float tiltSensitivity = 2.5f;
    // Keyboard steering: the share of full lock a held steering key asks for.
    float keySteer = 1.0f;

    // The keys that drive, by where they are on the keyboard; the arrows
    // drive as well, whatever these are.
    struct DriveKeys {
        engine::KeyCode throttle = engine::KeyCode::W;
        engine::KeyCode brake = engine::KeyCode::S;
        engine::KeyCode left = engine::KeyCode::A;
        engine::KeyCode right = engine::KeyCode::D;
        engine::KeyCode handbrake = engine::KeyCode::Space;
    };
    DriveKeys keys;
};

}  // namespace vehicle_physics
