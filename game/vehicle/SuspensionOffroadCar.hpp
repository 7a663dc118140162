#pragma once
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "game/state/SharedFlags.hpp"
#include "game/vehicle/OffroadWheel.hpp"
#include "game/vehicle/OtherOffroadElements.hpp"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Slider;
}
}  // namespace engine

namespace game {

// The animated, tunable undercarriage of an off-road vehicle: every physics
// step it reads the wheel colliders and moves, turns and stretches the parts
// so they follow the wheels; the play screen's sliders re-shape the vehicle
// (track width, wheel size) and its colliders with it.
class SuspensionOffroadCar : public engine::Component {
public:
    std::vector<OffroadWheel> Wheels;  // 4 or 6: front left, front right, rear left, rear right, second rear left, right
    OtherOffroadElements otherElements;
    engine::Ref<engine::GameObject> CarBody;  // optional; only the debug panel's toggle uses it
    float SteeringAngleMultiplier = 0.0f;
    float SuspensionWidth = 0.0f;
private:
    float _suspensionWidth = 0.0f;  // each value as last laid out, for the edit-time re-layout
public:
    float WheelsRadius = 0.0f;
private:
    float _wheelsRadius = 0.0f;
public:
    float WheelsWidth = 0.0f;
private:
    float _wheelsWidth = 0.0f;
public:
    float FrontAxleOffset = 0.0f;
private:
    float _frontAxleOffset = 0.0f;
public:
    float RearAxlesOffset = 0.0f;
private:
    float _rearAxlesOffset = 0.0f;
public:
    float RearRearAxlesOffset = 0.0f;
private:
    float _rearRearAxlesOffset = 0.0f;
public:
    float CenterHeight = 0.0f;
private:
    float _centerHeight = 0.0f;
public:
    float AbsorbersOffset = 0.0f;
private:
    float _absorbersOffset = 0.0f;
public:
    float SteeringWheelOffset_X = 0.0f, SteeringWheelOffset_Y = 0.0f, SteeringWheelOffset_Z = 0.0f;
private:
    float _steeringWheelOffset_X = 0.0f, _steeringWheelOffset_Y = 0.0f, _steeringWheelOffset_Z = 0.0f;
public:
    float SteeringSpeed = 0.0f;  // degrees per second the smoothed steer angle may change
    bool ShowGUI = false;
private:
    float SmoothedSteeringAngle = 0.0f;
public:
    bool EVPConnected = false;  // something else spins the wheels' parts
    // The player is holding the wheel width, wheel radius or suspension width slider.
    static bool& ISWheelWidth() { return SharedFlags::ISWheelWidth(); }
    static bool& ISWheelRadius() { return SharedFlags::ISWheelRadius(); }
    static bool& IsSuspensionWidth() { return SharedFlags::IsSuspensionWidth(); }
    engine::Ref<engine::ui::Slider> WheelWidthSlider, SuspensionWidthSlider, WheelRadiusSlider;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;

    // The edit-time re-layout: runs the steps of the values changed since the last
    // one, then re-aims the linkage. The developer overlay's inspector calls it after each edit.
    void Relayout();

    void DoSuspensionWidth();
    void DoWheelsRadiusWidth();
    void DoCenterHeight();
    void DoSteeringWheelOffset();
    void DoCardans();
    void DoSteeringWheel();
    void DoTieRods();
    void DoSteering();
    void DoAxles();
    void DoAbsorbers(OffroadWheel& wheel);
    void DoArms(OffroadWheel& wheel);
    void DoSprings(OffroadWheel& wheel);
    void DoSteeringJoints(OffroadWheel& wheel);
    void CalculateRotationSpeed(OffroadWheel& wheel, float stepLength = engine::Time::fixedDeltaTime());

    // One physics step of animation with the given step length.
    void Animate(float stepLength);
    float smoothedSteeringAngle() const { return SmoothedSteeringAngle; }

private:
    void SliderInitialisation();
    void SliderFollowUp();
    void DebugPanel();
    // Runs one pass; a missing required part ends it with an error in the log.
    template <class F>
    void Pass(const char* what, F&& steps);
    OffroadWheel& WheelAt(std::size_t i);

    // Turns worked out from angles, kept while the angles stay: a steady
    // steer costs no sines and cosines step after step.
    struct EulerTurn {
        glm::vec3 degrees{std::numeric_limits<float>::quiet_NaN()};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        const glm::quat& Of(glm::vec3 d);
    };
    EulerTurn knuckleTurn_, steeringRodTurn_, steeringShaftTurn_;
    glm::quat copiedKnuckle_{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};  // wheel 1's, as last read
    glm::quat copiedKnuckleTurn_{1.0f, 0.0f, 0.0f, 0.0f};                                // wheel 0's from it
};

}  // namespace game
