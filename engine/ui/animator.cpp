/*
 * Drives UI motion from a set of named booleans. Update moves a tween's progress towards 1 or 0,
 * as its parameter says, and Apply turns that progress into a pose and writes it to the target.
 * Loops instead add up a phase and derive an alpha from it. Both kinds read their parameter
 * through GetBool, so a SetBool only shows at the next Update or, for tweens, Snap.
 */
#include "engine/ui/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {
namespace {

// Input outside 0 to 1 is held at the ends. OutCubic starts fast and settles: t = 0.5 gives 1 -
// 0.125 = 0.875.
float Eased(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::SmoothStep: return Mathf::SmoothStep(t);
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
    }
    return t;
}

}  // namespace

AnimatorTween AnimatorTween::AnchoredPosition(std::string parameter, RectTransform* rect, glm::vec2 whenFalse,
                                              glm::vec2 whenTrue, float duration, bool unscaledTime) {
    AnimatorTween t;
    t.parameter = std::move(parameter);
    t.property = AnimatedProperty::AnchoredPosition;
    t.rect = rect;
    t.whenFalse = glm::vec3(whenFalse, 0.0f);
    t.whenTrue = glm::vec3(whenTrue, 0.0f);
    t.duration = duration;
    t.unscaledTime = unscaledTime;
    return t;
}

AnimatorTween AnimatorTween::Scale(std::string parameter, RectTransform* rect, glm::vec3 whenFalse,
                                   glm::vec3 whenTrue, float duration, bool unscaledTime) {
    // Borrowed to fill the shared fields; the property and both poses it sets are replaced below.
    AnimatorTween t = AnchoredPosition(std::move(parameter), rect, {}, {}, duration, unscaledTime);
    t.property = AnimatedProperty::Scale;
    t.whenFalse = whenFalse;
    t.whenTrue = whenTrue;
    return t;
}

AnimatorTween AnimatorTween::Alpha(std::string parameter, Graphic* graphic, float whenFalse, float whenTrue,
                                   float duration, bool unscaledTime) {
    AnimatorTween t;
    t.parameter = std::move(parameter);
    t.property = AnimatedProperty::Alpha;
    t.graphic = graphic;
    t.whenFalse = glm::vec3(whenFalse, 0.0f, 0.0f);
    t.whenTrue = glm::vec3(whenTrue, 0.0f, 0.0f);
    t.duration = duration;
    t.unscaledTime = unscaledTime;
    return t;
}

AnimatorLoop AnimatorLoop::Blink(Graphic* graphic, float period, bool unscaledTime) {
    AnimatorLoop l;
    l.graphic = graphic;
    l.period = period;
    l.unscaledTime = unscaledTime;
    return l;
}

void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

std::size_t Animator::AddTween(AnimatorTween tween) {
    // Keeps a value set before the tween was added, and has to read the name before the next line
    // moves the tween away.
    bools_.try_emplace(tween.parameter, false);
    tweens_.push_back({std::move(tween)});
    return tweens_.size() - 1;
}

std::size_t Animator::AddLoop(AnimatorLoop loop) {
    if (!loop.parameter.empty()) bools_.try_emplace(loop.parameter, false);
    loops_.push_back({std::move(loop)});
    return loops_.size() - 1;
}

float Animator::TweenProgress(std::size_t i) const { return i < tweens_.size() ? tweens_[i].progress : 0.0f; }

bool Animator::IsInTransition() const {
    for (const auto& t : tweens_)
        if (t.progress != (GetBool(t.def.parameter) ? 1.0f : 0.0f)) return true;
    return false;
}

void Animator::Snap() {
    for (auto& t : tweens_) {
        t.progress = GetBool(t.def.parameter) ? 1.0f : 0.0f;
        Apply(t);
    }
}

void Animator::Apply(TweenState& t) {
    // Set even when the target is gone, so a tween at rest is not tried again on each update.
    t.applied = true;
    glm::vec3 v = glm::mix(t.def.whenFalse, t.def.whenTrue, Eased(t.def.ease, t.progress));
    switch (t.def.property) {
        case AnimatedProperty::AnchoredPosition:
            if (RectTransform* r = t.def.rect.get()) r->set_anchoredPosition(glm::vec2(v));
            break;
        case AnimatedProperty::Scale:
            if (RectTransform* r = t.def.rect.get()) r->transform().set_localScale(v);
            break;
        case AnimatedProperty::Alpha:
            if (Graphic* g = t.def.graphic.get()) g->set_alpha(v.x);
            break;
    }
}

void Animator::Update() {
    const float scaled = Time::deltaTime() * speed;
    const float unscaled = Time::unscaledDeltaTime() * speed;
    for (auto& t : tweens_) {
        float target = GetBool(t.def.parameter) ? 1.0f : 0.0f;
        // The applied flag lets a new tween write its pose once even though its progress already
        // matches.
        if (t.progress == target && t.applied) continue;
        float dt = t.def.unscaledTime ? unscaled : scaled;
        // A fraction of the whole way: 0.03 s of a 0.3 s duration moves 0.1, so a tween turned
        // round at 0.4 needs 0.12 s to get back. A duration of zero or less asks for the whole way
        // in one update.
        float step = t.def.duration > 0.0f ? dt / t.def.duration : 1.0f;
        t.progress = Mathf::MoveTowards(t.progress, target, step);
        Apply(t);
    }
    for (auto& l : loops_) {
        bool want = l.def.parameter.empty() || GetBool(l.def.parameter);
        Graphic* g = l.def.graphic.get();
        if (!want || !g) {
            StopLoop(l);
            continue;
        }
        if (!l.running) {
            l.running = true;
            l.phase = 0.0f;
            // Saved before the first write below, or stopping would give back the blink's own
            // alpha.
            l.restoreAlpha = g->color().w;
        } else {
            l.phase += l.def.unscaledTime ? unscaled : scaled;
        }
        // Keeps the arithmetic below away from a zero or negative period.
        float period = std::max(l.def.period, 1e-4f);
        float a;
        if (l.def.smooth) {
            // high at the start of each period, low halfway
            float t = Mathf::PingPong(l.phase * 2.0f / period, 1.0f);
            a = l.def.highAlpha + (l.def.lowAlpha - l.def.highAlpha) * t;
        } else {
            // With a period of 1, phase 0.3 is high, 0.7 is low, and 1.2 wraps to 0.2, high again.
            a = Mathf::Repeat(l.phase, period) < period * 0.5f ? l.def.highAlpha : l.def.lowAlpha;
        }
        g->set_alpha(a);
    }
}

void Animator::StopLoop(LoopState& l) {
    // Without this, a loop that never started would write restoreAlpha's default of 1 over the
    // graphic's alpha.
    if (!l.running) return;
    l.running = false;
    if (Graphic* g = l.def.graphic.get()) g->set_alpha(l.restoreAlpha);
}

void Animator::OnDisable() {
    // Tweens are left with the progress they have; a loop starts afresh at phase 0 when it next
    // runs.
    for (auto& l : loops_) StopLoop(l);
}

}  // namespace engine::ui
