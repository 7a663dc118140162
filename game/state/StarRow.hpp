#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

// A row of star pictures showing a result of 0 to 3 stars: that many lit,
// the rest dim. The complete panel and the menu's level buttons each have one.
class StarRow : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Graphic>> Stars;  // left to right
    glm::vec4 LitColor{1.0f};
    glm::vec4 UnlitColor{1.0f, 1.0f, 1.0f, 0.25f};

    void Show(int stars);
    int shown() const { return shown_; }

private:
    int shown_ = 0;
};

}  // namespace game
