#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void Image::set_fillAmount(float v) { fill_amount_ = std::clamp(v, 0.0f, 1.0f); }

namespace {
// The rounded box's corner radius in texels: big enough that corners shown at
// phone sizes are minified (mipmaps keep them smooth), small enough to stay tiny.
constexpr int kBoxRadius = 31;
}  // namespace

std::shared_ptr<Sprite> Image::RoundedBox() {
    static std::shared_ptr<Sprite> box = [] {
        // Two corners and a two-texel middle that stretches.
        constexpr int kSize = 2 * kBoxRadius + 2;
        constexpr float r = static_cast<float>(kBoxRadius), half = 0.5f * kSize;
        std::vector<std::uint8_t> px(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Distance outside the rounded box (negative inside), for a one-texel soft edge.
                float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                float qx = std::max(std::abs(fx - half) - (half - r), 0.0f);
                float qy = std::max(std::abs(fy - half) - (half - r), 0.0f);
                float d = std::sqrt(qx * qx + qy * qy) - r;
                float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
                // Rows run from the bottom. The middle row stretches over the
                // box, so the shade lives in the rims: lighter at the top.
                float t = (fy - 0.5f) / (kSize - 1.0f);  // 0 bottom .. 1 top
                float shade = t < 0.5f ? 0.86f + 0.14f * std::sqrt(2.0f * t) : 1.0f - 0.06f * (2.0f * t - 1.0f);
                auto v = static_cast<std::uint8_t>(std::lround(255.0f * shade));
                std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
                px[i] = px[i + 1] = px[i + 2] = v;
                px[i + 3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
            }
        auto s = Sprite::Whole(Texture::FromPixels(kSize, kSize, px));
        s->border = glm::vec4(static_cast<float>(kBoxRadius));
        return s;
    }();
    return box;
}

void Image::SetRounded(float radius) {
    set_sprite(RoundedBox());
    type = Type::Sliced;
    borderPixelsPerUnit = static_cast<float>(kBoxRadius) / std::max(radius, 0.5f);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = rectTransform();
    rt.set_anchorMax(rt.anchorMin());
    rt.set_sizeDelta({sprite_->rect.z, sprite_->rect.w});
}

void Image::Populate(DrawList2D& list, const UiNode& node) {
    glm::vec4 col = DrawColor(node);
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

    if (type == Type::Sliced && tex) {
        PopulateSliced(list, node, r, uv, col, tex);
        return;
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

void Image::PopulateSliced(DrawList2D& list, const UiNode& node, const Rect& r, glm::vec4 uv, glm::vec4 col,
                           const Texture* tex) {
    // Edges of the three columns and rows, in canvas units and in uv.
    const glm::vec4& b = sprite_->border;
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    float ppu = std::max(borderPixelsPerUnit, 1e-4f);
    glm::vec2 lo{b.x / ppu, b.y / ppu}, hi{b.z / ppu, b.w / ppu};
    glm::vec2 size{r.width, r.height};
    for (int a = 0; a < 2; ++a)
        if (float both = lo[a] + hi[a]; both > size[a]) {
            lo[a] *= size[a] / both;
            hi[a] *= size[a] / both;
        }
    float xs[4] = {r.x, r.x + lo.x, r.x + r.width - hi.x, r.x + r.width};
    float ys[4] = {r.y, r.y + lo.y, r.y + r.height - hi.y, r.y + r.height};
    float us[4] = {uv.x, uv.x + b.x / tw, uv.x + uv.z - b.z / tw, uv.x + uv.z};
    float vs[4] = {uv.y, uv.y + b.y / th, uv.y + uv.w - b.w / th, uv.y + uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
            AddLocalQuad(list, node, Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                         {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, col, tex);
        }
}

}  // namespace engine::ui
