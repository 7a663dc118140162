#pragma once
// Immediate-mode interface for components' OnGUI: each call draws (and reads
// the pointer for) one control this frame. Rects are screen pixels with the
// origin at the top-left. Drawing goes into the overlay after the canvases.
// Outside the OnGUI pass the calls draw nothing and return what they were given.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/font.hpp"
#include "engine/ui/rect.hpp"

namespace engine {
class Texture;
}

namespace engine::ui {

struct GUIStyle {
    glm::vec4 textColor{1.0f};
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    glm::vec4 background{0.0f};  // alpha 0: no background
    float padding = 0.0f;        // between the rect's edge and its text
    std::shared_ptr<Font> font;  // nullptr: the default font
};

struct GUISkin {
    GUIStyle box;
    GUIStyle label;
    GUIStyle button;
    GUIStyle toggle;
    glm::vec4 sliderTrack{0.2f, 0.2f, 0.2f, 0.9f};
    glm::vec4 sliderThumb{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec4 activeColor{0.6f, 0.6f, 0.6f, 1.0f};  // a control being pressed
    GUISkin();
};

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

namespace GUI {

void Box(const Rect& position, const std::string& text = {});
void Box(const Rect& position, const std::string& text, const GUIStyle& style);
void Label(const Rect& position, const std::string& text);
void Label(const Rect& position, const std::string& text, const GUIStyle& style);
// True in the frame a finger that went down on it is lifted on it.
bool Button(const Rect& position, const std::string& text);
bool Button(const Rect& position, const std::string& text, const GUIStyle& style);
// The value after this frame's input; a finger that went down on the slider
// moves it until lifted, even outside the rect.
float HorizontalSlider(const Rect& position, float value, float leftValue, float rightValue);
bool Toggle(const Rect& position, bool value, const std::string& text);
// imageAspect 0 uses the texture's own width / height.
void DrawTexture(const Rect& position, const Texture* image, ScaleMode scaleMode = ScaleMode::StretchToFill,
                 bool alphaBlend = true, float imageAspect = 0.0f);

// Set by any control whose value changed; code clears it before the controls
// it wants to watch.
bool changed();
void set_changed(bool v);
// Multiplies everything drawn.
glm::vec4 color();
void set_color(glm::vec4 c);
GUISkin& skin();
// Inside the OnGUI pass.
bool inPass();

// Engine use: the event system brackets the OnGUI calls with these.
void BeginPass();
void EndPass();

}  // namespace GUI

}  // namespace engine::ui
