// How the on-screen pedals look to a player who cannot tell green from red:
// the gas and the brake must still differ in the outline of their plates and
// in their signs. Their ink is read back from the quads the UI draws.
#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/draw2d.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/vector_shape.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

constexpr int kGrid = 32;  // cells a side: the pads read at a glance, at icon size

// The texture's alpha at uv (nearest texel; rows from the bottom, as uv).
float AlphaAt(const Texture* t, glm::vec2 uv) {
    if (!t) return 1.0f;
    int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(t->width())), 0, t->width() - 1);
    int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(t->height())), 0, t->height() - 1);
    return t->GetPixel(x, y).w;
}

// Whether p lies in triangle abc, with its barycentric weights.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec3& w) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    float area = cross(b - a, c - a);
    if (std::abs(area) < 1e-6f) return false;
    w = {cross(b - p, c - p) / area, cross(c - p, a - p) / area, cross(a - p, b - p) / area};
    return w.x >= 0.0f && w.y >= 0.0f && w.z >= 0.0f;
}

// Which cells of an n x n grid over `area` (overlay pixels, top-left origin)
// the graphic inks: a cell counts when the quads it draws cover its centre at
// least half, each quad drawn as the GPU draws it, two triangles with the uv
// across them. Colour plays no part.
std::vector<bool> Ink(ui::Graphic& g, const ui::Rect& area) {
    DrawList2D list;
    auto node = ui::Layout::NodeOf(g.gameObject());
    EXPECT_TRUE(node.has_value());
    if (node) g.Populate(list, *node);
    std::vector<bool> ink(kGrid * kGrid, false);
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            glm::vec2 p{area.x + (static_cast<float>(i) + 0.5f) * area.width / kGrid,
                        area.y + (static_cast<float>(j) + 0.5f) * area.height / kGrid};
            float cover = 0.0f;
            for (const Quad2D& q : list.quads())
                for (auto [a, b, c] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                    glm::vec3 w;
                    if (!InTriangle(p, q.pos[a], q.pos[b], q.pos[c], w)) continue;
                    glm::vec2 uv = w.x * q.uv[a] + w.y * q.uv[b] + w.z * q.uv[c];
                    cover = std::max(cover, AlphaAt(q.texture, uv));
                }
            ink[static_cast<std::size_t>(j * kGrid + i)] = cover >= 0.5f;
        }
    return ink;
}

// The object's box on the overlay (top-left origin).
ui::Rect OverlayBox(GameObject& go) {
    auto node = ui::Layout::NodeOf(go);
    EXPECT_TRUE(node.has_value());
    if (!node) return {};
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (glm::vec2 c : node->Corners()) {
        glm::vec2 p{c.x, 720.0f - c.y};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return ui::Rect::MinMax(lo, hi);
}

// Where the graphic draws anything at all on the overlay: for a sign, the
// box round its ink, so two signs are compared by their form, not by how
// tall or wide each is drawn.
ui::Rect DrawnBox(ui::Graphic& g) {
    DrawList2D list;
    if (auto node = ui::Layout::NodeOf(g.gameObject())) g.Populate(list, *node);
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (const Quad2D& q : list.quads())
        for (glm::vec2 p : q.pos) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    return ui::Rect::MinMax(lo, hi);
}

// Cells inked by one and not the other, as a part of the cells either inks.
float Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
    int either = 0, one = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        either += a[k] || b[k];
        one += a[k] != b[k];
    }
    return either ? static_cast<float>(one) / static_cast<float>(either) : 0.0f;
}

struct TouchLookTest : VehicleTest {};

// Every scheme with both pedals: the brake's plate is not the gas's outline,
// nor its sign the gas's sign. Each is measured over its own box, so that a
// taller or wider copy of the same picture does not count as another.
TEST_F(TouchLookTest, GasAndBrakeDifferInShapeAndSignNotOnlyInColour) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    for (MobileInputType type : {MobileInputType::TouchButtons, MobileInputType::Tilt, MobileInputType::SteeringWheel}) {
        SCOPED_TRACE(static_cast<int>(type));
        GameObject* set = BuildControls(type, canvas);
        Frames(1);
        struct Pad {
            std::vector<bool> plate, sign;
        };
        auto look = [&](const char* name) {
            Pad p;
            Transform* t = set->transform().Find(name);
            EXPECT_NE(t, nullptr) << name;
            if (!t) return p;
            Transform* icon = t->Find("Icon");
            EXPECT_NE(icon, nullptr) << name;
            auto* plate = t->gameObject().GetComponent<ui::Image>();
            auto* sign = icon ? icon->gameObject().GetComponent<ui::ShapeImage>() : nullptr;
            EXPECT_TRUE(plate && sign) << name;
            if (!plate || !sign) return p;
            p.plate = Ink(*plate, OverlayBox(t->gameObject()));
            p.sign = Ink(*sign, DrawnBox(*sign));
            return p;
        };
        Pad gas = look("Throttle"), brake = look("Brake");
        EXPECT_GE(Differ(gas.plate, brake.plate), 0.1f) << "the plates have the same outline";
        EXPECT_GE(Differ(gas.sign, brake.sign), 0.5f) << "the signs are one picture";
        Destroy(set);
        Frames(1);
    }
}

}  // namespace
}  // namespace vehicletest
