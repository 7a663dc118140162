#include "engine/ui/image.hpp"

#include <algorithm>

#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Image::set_fillAmount(float v) { fill_amount_ = std::clamp(v, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = rectTransform();
    rt.set_anchorMax(rt.anchorMin());
    rt.set_sizeDelta({sprite_->rect.z, sprite_->rect.w});
}

void Image::Populate(DrawList2D& list, const UiNode& node) {
    glm::vec4 col = drawColor();
    if (col.w <= 0.0f) return;  // nothing to see; still hit by raycasts
    Rect r = node.rect;
    if (r.width <= 0.0f || r.height <= 0.0f) return;

    const Texture* tex = nullptr;
    glm::vec4 uv{0, 0, 1, 1};
    if (sprite_ && sprite_->texture) {
        tex = sprite_->texture.get();
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        const glm::vec4& s = sprite_->rect;
        uv = {s.x / tw, s.y / th, s.z / tw, s.w / th};
        if (preserveAspect && s.z > 0.0f && s.w > 0.0f) {
            float aspect = s.z / s.w;
            glm::vec2 pivot = rectTransform().pivot();
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * pivot.x;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * pivot.y;
                r.height = h;
            }
        }
    }

    if (type == Type::Filled) {
        if (fill_amount_ <= 0.0f) return;
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        float* pos = axis == 0 ? &r.x : &r.y;
        float* len = axis == 0 ? &r.width : &r.height;
        float* uvPos = axis == 0 ? &uv.x : &uv.y;
        float* uvLen = axis == 0 ? &uv.z : &uv.w;
        float cut = *len * (1.0f - fill_amount_);
        float uvCut = *uvLen * (1.0f - fill_amount_);
        if (fillOrigin != 0) {  // grows from the far edge: drop the near part
            *pos += cut;
            *uvPos += uvCut;
        }
        *len -= cut;
        *uvLen -= uvCut;
    }
    AddLocalQuad(list, node, r, uv, col, tex);
}

}  // namespace engine::ui
