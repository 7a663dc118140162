#pragma once
#include <string>

namespace engine {

// Implemented by components that show text, so tools and scripts can read
// what the player reads without knowing the widget type.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual std::string DisplayedText() const = 0;
};

}  // namespace engine
