#pragma once
// A panel of tuning values for the developer overlay (F1). A component that
// wants its values edited live puts one on its object; while the panel is
// enabled on an active object it is in the world's Instances<DevInspector>()
// and the overlay draws a slider per field, calling `edited` after a change.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

class DevInspector final : public Component {
public:
    struct Field {
        std::string label;
        float min = 0.0f, max = 1.0f;
        std::function<float()> get;
        std::function<void(float)> set;
    };

    std::string title;
    std::vector<Field> fields;
    std::function<void()> edited;  // after any field was changed by the overlay

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
