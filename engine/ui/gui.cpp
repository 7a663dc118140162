/*
 * Immediate-mode controls: a call draws into the overlay list and answers at once from this
 * frame's touches, with no object kept for the control. BeginPass takes in the touches and
 * restarts the numbering, the controls run, and EndPass drops a hold that no longer applies. An
 * interactive control is known from one pass to the next only by its place in the order of calls,
 * so that order must stay the same while a finger holds one. Outside a pass controls draw nothing
 * and hand back false or the value they were given.
 */
#include "engine/ui/gui.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/draw2d.hpp"
#include "engine/render/texture.hpp"

namespace engine::ui {

GUISkin::GUISkin() {
    box.background = {0.0f, 0.0f, 0.0f, 0.6f};
    box.alignment = TextAnchor::UpperCenter;
    box.padding = 4.0f;
    label.wordWrap = true;
    button.background = {0.35f, 0.35f, 0.35f, 0.9f};
    button.alignment = TextAnchor::MiddleCenter;
    button.padding = 4.0f;
    toggle.alignment = TextAnchor::MiddleLeft;
}

namespace GUI {
namespace {

struct Pointer {
    int finger;
    glm::vec2 pos;  // top-left origin, like GUI rects
    TouchPhase phase;
};

// BeginPass resets nextId, hotSeen, color and pointers. The hold (hot, hotFinger), the skin and
// changed carry over between passes; changed stays set until set_changed clears it.
struct State {
    bool inPass = false;
    int nextId = 0;
    int hot = 0;  // 0: none
    int hotFinger = -1;
    bool hotSeen = false;
    bool changed = false;
    glm::vec4 color{1.0f};
    GUISkin skin;
    std::vector<Pointer> pointers;
};

// The controls of the world whose OnGUI pass is running: a control held in
// one world's pass is not held in another's.
State& S() { return CurrentState<State>(); }

glm::vec4 Tinted(glm::vec4 c) { return c * S().color; }

// The result points into the pointers list, so it is good only until the next BeginPass refills
// it.
const Pointer* Finger(int id) {
    for (const auto& p : S().pointers)
        if (p.finger == id) return &p;
    return nullptr;
}

// Claims the control for a finger that goes down on it; returns the finger
// while the control holds one, else nullptr.
const Pointer* Track(int id, const Rect& r) {
    State& s = S();
    // A control can be claimed only when none is held and only in the frame the finger goes down,
    // so sliding onto a button does not press it. Where controls overlap, the one called first
    // wins.
    if (s.hot == 0) {
        for (const auto& p : s.pointers)
            if (p.phase == TouchPhase::Began && r.Contains(p.pos)) {
                s.hot = id;
                s.hotFinger = p.finger;
                break;
            }
    }
    if (s.hot != id) return nullptr;
    s.hotSeen = true;
    const Pointer* p = Finger(s.hotFinger);
    // The finger has left the touch list without a release being seen here, so the hold ends and
    // the caller gets nullptr, which counts as no click.
    if (!p) s.hot = 0;
    return p;
}

bool Released(const Pointer* p) {
    return p && (p->phase == TouchPhase::Ended || p->phase == TouchPhase::Canceled);
}

void DrawText(const Rect& r, const std::string& text, const GUIStyle& st) {
    if (text.empty()) return;
    auto font = st.font ? st.font : Font::Default();
    if (!font) return;
    Rect inner(r.x + st.padding, r.y + st.padding, std::max(0.0f, r.width - 2 * st.padding),
               std::max(0.0f, r.height - 2 * st.padding));
    TextSettings ts;
    ts.fontSize = static_cast<float>(st.fontSize);
    ts.box = inner.size();
    ts.alignment = st.alignment;
    ts.wrap = st.wordWrap;
    TextLayout l = font->Layout(text, ts);
    auto& list = DrawList2D::Overlay();
    glm::vec4 c = Tinted(st.textColor);
    // With inner.y = 10, a height of 100 and a glyph at y = 80 that is 12 high, the top comes to
    // 10 + (100 - 92) = 18.
    for (const auto& g : l.glyphs) {
        // Layout is y up from the box's bottom; GUI rects are y down from the top.
        float top = inner.y + (inner.height - (g.rect.y + g.rect.height));
        list.AddRect({inner.x + g.rect.x, top, g.rect.width, g.rect.height}, c, g.texture, g.uv);
    }
}

void Background(const Rect& r, glm::vec4 c) {
    if (c.w > 0.0f) DrawList2D::Overlay().AddRect({r.x, r.y, r.width, r.height}, Tinted(c));
}

}  // namespace

void Box(const Rect& r, const std::string& text) { Box(r, text, S().skin.box); }
void Box(const Rect& r, const std::string& text, const GUIStyle& st) {
    if (!S().inPass) return;
    Background(r, st.background);
    DrawText(r, text, st);
}

void Label(const Rect& r, const std::string& text) { Label(r, text, S().skin.label); }
void Label(const Rect& r, const std::string& text, const GUIStyle& st) {
    if (!S().inPass) return;
    Background(r, st.background);
    DrawText(r, text, st);
}

bool Button(const Rect& r, const std::string& text) { return Button(r, text, S().skin.button); }
bool Button(const Rect& r, const std::string& text, const GUIStyle& st) {
    State& s = S();
    if (!s.inPass) return false;
    // Taken on every call, pressed or not, so that the controls after this one keep their numbers.
    // Counting starts at 1, leaving 0 to mean that nothing is held.
    int id = ++s.nextId;
    const Pointer* p = Track(id, r);
    bool clicked = false;
    // The click comes at the release and only inside the rect, so a finger can slide off to back
    // out. While held, the button keeps its active colour wherever the finger is.
    if (Released(p)) {
        clicked = r.Contains(p->pos);
        s.hot = 0;
    }
    Background(r, p && !clicked ? s.skin.activeColor : st.background);
    DrawText(r, text, st);
    return clicked;
}

// Holds no state of its own: the caller must store the returned value and pass it in next frame,
// or the flip is lost.
bool Toggle(const Rect& r, bool value, const std::string& text) {
    State& s = S();
    if (!s.inPass) return value;
    int id = ++s.nextId;
    const Pointer* p = Track(id, r);
    if (Released(p)) {
        if (r.Contains(p->pos)) {
            value = !value;
            s.changed = true;
        }
        s.hot = 0;
    }
    float side = std::min(r.height, 20.0f);
    Rect check(r.x, r.y + (r.height - side) * 0.5f, side, side);
    Background(check, s.skin.sliderTrack);
    if (value) {
        // The mark is inset by a quarter on each side: a box of 20 gets a mark of 10.
        float in = side * 0.25f;
        Background(Rect(check.x + in, check.y + in, side - 2 * in, side - 2 * in), s.skin.sliderThumb);
    }
    DrawText(Rect(r.x + side + 6.0f, r.y, std::max(0.0f, r.width - side - 6.0f), r.height), text,
             s.skin.toggle);
    return value;
}

float HorizontalSlider(const Rect& r, float value, float left, float right) {
    State& s = S();
    if (!s.inPass) return value;
    int id = ++s.nextId;
    const float thumb = std::min(r.height, 16.0f);
    const Pointer* p = Track(id, r);
    if (p) {
        // The thumb's centre follows the finger. With r.x = 0, width 216 and thumb 16 the span is
        // 200, so a finger at 108 gives t = 0.5, or 5 on a slider from 0 to 10. The minimum of 1
        // avoids dividing by zero on a narrow rect.
        float span = std::max(1.0f, r.width - thumb);
        float t = std::clamp((p->pos.x - r.x - thumb * 0.5f) / span, 0.0f, 1.0f);
        float v = left + (right - left) * t;
        if (v != value) {
            value = v;
            s.changed = true;
        }
        if (Released(p)) s.hot = 0;
    }
    // left may be greater than right, and clamp needs its bounds in order. Only the drawn thumb is
    // clamped; a value outside the range is returned unchanged unless a finger moves it.
    float lo = std::min(left, right), hi = std::max(left, right);
    float shown = std::clamp(value, lo, hi);
    float t = right != left ? (shown - left) / (right - left) : 0.0f;
    Background(Rect(r.x, r.y + r.height * 0.5f - 2.0f, r.width, 4.0f), s.skin.sliderTrack);
    Background(Rect(r.x + t * (r.width - thumb), r.y + (r.height - thumb) * 0.5f, thumb, thumb),
               p ? s.skin.activeColor : s.skin.sliderThumb);
    return value;
}

void DrawTexture(const Rect& r, const Texture* image, ScaleMode mode, bool alphaBlend, float imageAspect) {
    if (!S().inPass || !image || r.width <= 0.0f || r.height <= 0.0f) return;
    float aspect = imageAspect > 0.0f
                       ? imageAspect
                       : static_cast<float>(image->width()) / static_cast<float>(image->height());
    float rectAspect = r.width / r.height;
    glm::vec4 pos{r.x, r.y, r.width, r.height};
    glm::vec4 uv{0, 0, 1, 1};
    switch (mode) {
        case ScaleMode::StretchToFill: break;
        case ScaleMode::ScaleToFit:
            // An image of aspect 1 in a 200 by 100 rect is drawn 100 wide, 50 in from the left.
            if (rectAspect > aspect) {
                float w = r.height * aspect;
                pos = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
            } else {
                float h = r.width / aspect;
                pos = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
            }
            break;
        case ScaleMode::ScaleAndCrop:
            // Here the quad fills the rect and the uv shrinks instead: aspect 1 in a 200 by 100
            // rect shows the middle half of the image's height, v from 0.25 to 0.75.
            if (rectAspect > aspect) {  // rect wider: show a band of the image's height
                float h = aspect / rectAspect;
                uv = {0.0f, (1.0f - h) * 0.5f, 1.0f, h};
            } else {
                float w = rectAspect / aspect;
                uv = {(1.0f - w) * 0.5f, 0.0f, w, 1.0f};
            }
            break;
    }
    DrawList2D::Overlay().AddRect(pos, Tinted(glm::vec4(1.0f)), image, uv, alphaBlend);
}

bool changed() { return S().changed; }
void set_changed(bool v) { S().changed = v; }
glm::vec4 color() { return S().color; }
void set_color(glm::vec4 c) { S().color = c; }
GUISkin& skin() { return S().skin; }
bool inPass() { return S().inPass; }

void BeginPass() {
    State& s = S();
    s.pointers.clear();
    // Touches count y from the bottom and GUI rects from the top: on a screen 1080 high, a touch
    // at y = 1000 lands at 80.
    float h = static_cast<float>(Input::screenSize().y);
    for (const Touch& t : Input::touches())
        s.pointers.push_back({t.fingerId, {t.position.x, h - t.position.y}, t.phase});
    s.nextId = 0;
    s.hotSeen = false;
    s.color = glm::vec4(1.0f);
    s.inPass = true;
}

void EndPass() {
    State& s = S();
    // A control that was not drawn this frame, or whose finger is gone, lets go.
    if (s.hot != 0) {
        const Pointer* p = Finger(s.hotFinger);
        // A hold left on a control that has vanished would keep hot set, and Track would then let
        // no other control claim a finger.
        if (!s.hotSeen || !p || Released(p)) s.hot = 0;
    }
    s.inPass = false;
}

}  // namespace GUI

}  // namespace engine::ui
