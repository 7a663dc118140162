/*
 * Draws the icon set as a contact sheet on a plain background. A fixed table pairs icons with
 * names, and one loop places them in columns, stacking three sizes of an icon above its printed
 * name. Positions are measured from the canvas's top left corner, so y grows more negative down
 * the screen.
 */
#include "scenes/tools/icon_sheet.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/icons.hpp"
#include "scenes/kit/ui_kit.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;
namespace kit = scenes::ui;

void BuildIconSheet() {
    MainCamera({.background = glm::vec4{0.32f, 0.42f, 0.36f, 1.0f}});

    GameObject* canvas = kit::Canvas("Canvas");
    namespace icons = engine::ui::icons;
    // Table order is sheet order, filled left to right. Thirty entries fill both bands; more would
    // start a third one, 600 below the first.
    const std::vector<std::pair<const char*, icons::Icon>> all = {
        {"Gas", icons::Gas()},         {"Brake", icons::Brake()},       {"Handbrake", icons::Handbrake()},
        {"Pause", icons::Pause()},     {"Play", icons::Play()},         {"Lights", icons::Lights()},
        {"Camera", icons::Camera()},   {"SoundOn", icons::SoundOn()},   {"SoundOff", icons::SoundOff()},
        {"Share", icons::Share()},     {"Left", icons::Left()},         {"Right", icons::Right()},
        {"Back", icons::Back()},       {"Steering", icons::Steering()}, {"Spring", icons::Spring()},
        {"Restart", icons::Restart()}, {"Home", icons::Home()},         {"Next", icons::Next()},
        {"Star", icons::Star()},       {"Gear", icons::Gear()},         {"Shield", icons::Shield()},
        {"Bird", icons::Bird()},       {"Wind", icons::Wind()},         {"Stick", icons::Stick()},
        {"Arrows", icons::Arrows()},   {"Tilt", icons::Tilt()},         {"Recover", icons::Recover()},
        {"Quit", icons::Quit()},       {"Map", icons::Map()},           {"Down", icons::Down()},
    };
    // Two bands of fifteen fit the 1280 x 720 screen, named in print a size
    // under the smallest the game uses, so the names keep to their columns.
    constexpr int kSheetLabel = kit::type::Caption - 4;
    const float sizes[] = {24, 48, 88};
    const int perRow = 15;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Entry 17, Next, lands in column 2 of band 1, at x = 54 + 2 * 83 = 220 and top = -40 -
        // 300 = -340.
        int col = static_cast<int>(i) % perRow, band = static_cast<int>(i) / perRow;
        float x = 54.0f + 83.0f * static_cast<float>(col);
        float top = -40.0f - 300.0f * static_cast<float>(band);
        float y = top;
        for (float size : sizes) {
            // y steps half an icon plus an 8 margin before drawing and again after, because icons
            // are placed by their centre. In the first band the centres fall at -60, -112 and
            // -196, and y ends at -248.
            y -= 0.5f * size + 8.0f;
            kit::Icon(kit::Rect(canvas, std::string(all[i].first) + std::to_string(static_cast<int>(size)),
                                {0, 1}, {0, 1}, {size, size}, {x, y}),
                      all[i].second, kit::colors::Text);
            y -= 0.5f * size + 8.0f;
        }
        // The name box is 82 wide to stay inside the 83 column step.
        kit::Label(canvas, std::string(all[i].first) + "Name", all[i].first, kSheetLabel, {0, 1}, {82, 30},
                   {x, y - 14});
    }
}

}  // namespace scenes
