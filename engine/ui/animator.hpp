#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine::ui {

class Graphic;
class RectTransform;

enum class AnimatedProperty { AnchoredPosition, Scale, Alpha };
enum class Ease { Linear, SmoothStep, OutCubic };

// A two-pose clip driven by one boolean parameter: while the parameter is true
// the property moves to whenTrue over `duration`, while false back to whenFalse.
// Flipping the parameter halfway turns the motion round from where it is.
struct AnimatorTween {
    std::string parameter;
    AnimatedProperty property = AnimatedProperty::AnchoredPosition;
    Ref<RectTransform> rect;  // AnchoredPosition (x, y) and Scale (x, y, z)
    Ref<Graphic> graphic;     // Alpha (x)
    glm::vec3 whenFalse{0.0f};
    glm::vec3 whenTrue{0.0f};
    float duration = 0.3f;
    bool unscaledTime = false;  // keeps moving while the game is paused (time scale 0)
    Ease ease = Ease::SmoothStep;

    static AnimatorTween AnchoredPosition(std::string parameter, RectTransform* rect, glm::vec2 whenFalse,
                                          glm::vec2 whenTrue, float duration, bool unscaledTime = false);
    static AnimatorTween Scale(std::string parameter, RectTransform* rect, glm::vec3 whenFalse,
                               glm::vec3 whenTrue, float duration, bool unscaledTime = false);
    static AnimatorTween Alpha(std::string parameter, Graphic* graphic, float whenFalse, float whenTrue,
                               float duration, bool unscaledTime = false);
};

// A clip that repeats: blinks a graphic's alpha between high and low, once per
// period (hard steps, or a smooth pulse). It runs while the animator is
// enabled (and, when a parameter is named, while that parameter is true); when
// it stops, the graphic gets back the alpha it had.
struct AnimatorLoop {
    Ref<Graphic> graphic;
    float period = 1.0f;
    float highAlpha = 1.0f;
    float lowAlpha = 0.0f;
    bool smooth = false;
    bool unscaledTime = false;
    std::string parameter;  // empty: always, while enabled

    static AnimatorLoop Blink(Graphic* graphic, float period, bool unscaledTime = false);
};

// Plays authored UI clips from named boolean parameters, the way menu panels
// slide in and out. Clips advance in Update with the game's delta time (or the
// unscaled one, per clip) times speed. A tween writes its property on the
// first update and whenever it moves; at rest it leaves the property alone, so
// code may move things in between.
class Animator : public Component {
public:
    float speed = 1.0f;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;  // false for unknown names
    bool HasParameter(const std::string& name) const { return bools_.count(name) > 0; }

    std::size_t AddTween(AnimatorTween tween);
    std::size_t AddLoop(AnimatorLoop loop);
    // 0 at the false pose, 1 at the true pose.
    float TweenProgress(std::size_t index) const;
    // Any tween not yet where its parameter sends it.
    bool IsInTransition() const;
    // Puts every tween at the pose of its parameter at once.
    void Snap();

    void Update() override;
    void OnDisable() override;

private:
    struct TweenState {
        AnimatorTween def;
        float progress = 0.0f;
        bool applied = false;
    };
    struct LoopState {
        AnimatorLoop def;
        float phase = 0.0f;
        bool running = false;
        float restoreAlpha = 1.0f;
    };
    void Apply(TweenState& t);
    void StopLoop(LoopState& l);

    std::map<std::string, bool> bools_;
    std::vector<TweenState> tweens_;
    std::vector<LoopState> loops_;
};

}  // namespace engine::ui
