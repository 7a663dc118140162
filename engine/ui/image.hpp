#pragma once
#include <memory>

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

// A box of colour, or a sprite tinted by the colour.
//
// Sliced images keep the sprite's border (its corners) at a fixed size and
// stretch the rest: borderPixelsPerUnit sprite pixels make one canvas unit,
// and a box too small for both borders shrinks them alike. One small rounded
// box (RoundedBox) drawn this way serves every panel and button at any size.
//
// Filled images draw only part of the box (and of the sprite), for bars and
// gauges: fillAmount 0..1 of the width (Horizontal) or height (Vertical),
// growing from fillOrigin (0: left/bottom, 1: right/top).
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    bool preserveAspect = false;  // fit the sprite's shape inside the box, placed by the pivot
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float borderPixelsPerUnit = 1.0f;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    float fillAmount() const { return fill_amount_; }
    void set_fillAmount(float v);

    // A white box with round corners, lit a little from above (a lighter top
    // rim, a darker bottom one), for Sliced images: made once, shared.
    static std::shared_ptr<Sprite> RoundedBox();
    // Shows RoundedBox sliced, with corners of `radius` canvas units.
    void SetRounded(float radius);

    // Resizes the box to the sprite's pixel size.
    void SetNativeSize();

    void Populate(DrawList2D& list, const UiNode& node) override;

private:
    void PopulateSliced(DrawList2D& list, const UiNode& node, const Rect& r, glm::vec4 uv, glm::vec4 col,
                        const Texture* tex);

    std::shared_ptr<Sprite> sprite_;
    float fill_amount_ = 1.0f;
};

}  // namespace engine::ui
