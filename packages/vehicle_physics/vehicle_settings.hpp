#pragma once
// Package-wide settings: what the main menu and the play screen switch for
// every vehicle at once. They live for the whole run, across scene loads.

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
    // Performance switches for slow phones.
    static inline bool useNoParticleEffects = false;  // no dust from the tyres
    static inline bool useNoSkidMarks = false;        // no marks left on the ground
    // Each vehicle plays everything through one audio source (the engine)
    // instead of one per sound: fewer voices, no tyre screech.
    static inline bool useSharedAudioSources = false;

    static inline MobileInputType mobileInputType = MobileInputType::TouchButtons;

    // Tilt steering: sideways lean in g below the dead zone steers nothing;
    // beyond it, steer = (lean - dead zone) * sensitivity, up to full lock.
    static inline float tiltDeadZone = 0.05f;
    static inline float tiltSensitivity = 2.5f;
    // Keyboard steering: the share of full lock a held steering key asks for.
    static inline float keySteer = 1.0f;

    // Back to the values a fresh run starts with.
    static void Reset();
};

}  // namespace vehicle_physics
