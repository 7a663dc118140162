#pragma once
// The game's look on the engine's UI builder: its colours and type sizes, and
// the panels, labels, buttons and sliders made in them. Scene builders call
// these and then set fields.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_builder.hpp"
#include "engine/ui/vector_shape.hpp"

namespace engine::ui {
class Slider;
}
namespace game {
class StarRow;
}

namespace scenes::ui {

namespace colors {
inline constexpr glm::vec4 Backdrop{0.08f, 0.10f, 0.09f, 1.0f};
inline constexpr glm::vec4 Panel{0.12f, 0.16f, 0.13f, 0.92f};
inline constexpr glm::vec4 Accent{0.86f, 0.55f, 0.14f, 1.0f};
inline constexpr glm::vec4 Button{0.22f, 0.30f, 0.24f, 1.0f};
inline constexpr glm::vec4 Text{0.95f, 0.95f, 0.90f, 1.0f};
inline constexpr glm::vec4 Dim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr glm::vec4 Go{0.30f, 0.66f, 0.28f, 1.0f};     // the way on: play, drive
inline constexpr glm::vec4 Gold{0.93f, 0.70f, 0.16f, 1.0f};   // unlocking
inline constexpr glm::vec4 Card{0.10f, 0.13f, 0.11f, 0.94f};  // boxes over the 3D stage
inline constexpr glm::vec4 Muted{0.72f, 0.76f, 0.70f, 1.0f};  // secondary words
}  // namespace colors

// Type sizes in canvas units, the one scale every label takes its size from.
// A 6-inch 1080p phone held sideways shows the 720-unit canvas 1080 pixels
// tall, 1.5 pixels a unit at about 2.6 pixels a dp: Caption is about 13 sp,
// the least that reads at arm's length, Body 15 sp, Button 17 sp.
namespace type {
inline constexpr int Caption = 22;   // hints, badges, small print
inline constexpr int Body = 26;      // captions, descriptions
inline constexpr int Button = 30;    // button labels, values
inline constexpr int Subhead = 40;   // card titles, big buttons
inline constexpr int Heading = 44;   // panel headings
inline constexpr int Title = 56;     // result titles, the main button
inline constexpr int Figure = 72;    // big numbers: counters, the HUD's clock
inline constexpr int Countdown = 160;
}  // namespace type

// The smallest side of anything a finger presses: 48 dp on the smallest
// landscape phone (360 dp tall) is 96 units of the 720-unit-tall canvas.
inline constexpr float kTouch = 96.0f;

// Canvases, rects, coloured boxes and icons as the engine builds them.
using engine::ui::build::Canvas;
using engine::ui::build::Icon;
using engine::ui::build::Image;
using engine::ui::build::Rect;

// A full-screen panel with a coloured image that takes taps (so what is under it does not).
// It eases in each time it is shown (PanelTransition).
engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, glm::vec4 color = colors::Panel);
// Eases the object in each time it is shown: a short fade and swell, drawing only.
void EaseIn(engine::GameObject* go);

// An image of the object's box with corners of `radius` canvas units (the UI's one rounded box, sliced).
engine::ui::Image* RoundedImage(engine::GameObject* go, glm::vec4 color, float radius = 18.0f,
                                bool raycastTarget = true);

// Words in the game's text colour in a box of `size` centred on an anchor point.
engine::ui::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                        glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
                        engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter);

// A button centred on an anchor point with a label child named "Text", its
// box rounded; it darkens and shrinks a little while held.
engine::ui::Button* Button(engine::GameObject* parent, const std::string& name, const std::string& label,
                           glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0},
                           std::function<void()> onClick = {}, glm::vec4 color = colors::Button);

// A slider from lo to hi centred on an anchor point: its track, a fill and a
// handle, with a caption child named "Label" above it. size is the track's.
engine::ui::Slider* Slider(engine::GameObject* parent, const std::string& name, const std::string& label,
                           glm::vec2 anchor, glm::vec2 position, float lo, float hi, float value,
                           glm::vec2 size = {240, 34});

// Where an icon button's words go: not drawn (the icon alone says it), beside
// the icon (icon at the left) or under it (a tile).
enum class IconLayout { Alone, Beside, Above };

// A Button showing an icon (child "Icon"). Its label child "Text" keeps the
// words for whatever reads them (the scenario runner, a screen reader) even
// when they are not drawn.
engine::ui::Button* IconButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                               std::shared_ptr<const engine::ui::VectorShape> icon, glm::vec2 anchor, glm::vec2 size,
                               glm::vec2 position = {0, 0}, std::function<void()> onClick = {},
                               glm::vec4 color = colors::Button, IconLayout layout = IconLayout::Alone);
// The label child of a Button made here.
engine::ui::Text* LabelOf(engine::ui::Button* b);
// The icon child of an IconButton, for a face that changes with a state.
engine::ui::ShapeImage* IconOf(engine::ui::Button* b);

// Three stars side by side ("Star1" .. "Star3"), each `star` units square,
// centred on an anchor point: gold when earned, a faint outline of them when not.
game::StarRow* StarRow(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, float star,
                       glm::vec2 position = {0, 0});

}  // namespace scenes::ui
