#include "engine/ui/icons.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/trigonometric.hpp>

namespace engine::ui::icons {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr float kLine = 0.085f;  // the stroke width most icons share

// The shape can be changed only inside build; the returned Icon points to const.
template <class Build>
Icon Once(Build build) {
    auto s = std::make_shared<VectorShape>();
    build(*s);
    return s;
}

// A pedal's pad seen from the seat, leaning away at its top: its outline
// and the rubber's ribs across it.
void Pad(VectorShape& s, glm::vec2 lo, glm::vec2 hi, float lean, int ribs) {
    glm::vec2 a{lo.x, lo.y}, b{hi.x, lo.y}, c{hi.x + lean, hi.y}, d{lo.x + lean, hi.y};
    s.Stroke({a, b, c, d}, kLine, true);
    for (int i = 1; i <= ribs; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(ribs + 1);
        glm::vec2 l = glm::mix(a, d, t), r = glm::mix(b, c, t);
        float in = 0.3f * kLine + 0.06f;
        s.Stroke({{l.x + in, l.y}, {r.x - in, r.y}}, 0.065f);
    }
}

// A speaker facing right: a box and its cone.
void Speaker(VectorShape& s) {
    s.Rect({0.14f, 0.38f}, {0.3f, 0.62f});
    // The cone starts at 0.28, inside the box that ends at 0.3, so the two join without a gap.
    s.Fill({{0.28f, 0.38f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.28f, 0.62f}});
}

}  // namespace

Icon Gas() {
    static Icon i = Once([](VectorShape& s) {
        // Tall and narrow, hinged at the floor.
        Pad(s, {0.28f, 0.14f}, {0.6f, 0.88f}, 0.12f, 4);
        s.Stroke({{0.2f, 0.08f}, {0.68f, 0.08f}}, 0.07f);
    });
    return i;
}

Icon Brake() {
    static Icon i = Once([](VectorShape& s) {
        // The dashboard's brake sign: a drum between two shoes. Round where the
        // gas pedal is tall and ribbed, so the two differ without colour.
        s.Ring({0.5f, 0.5f}, 0.2f, 0.1f);
        s.Arc({0.5f, 0.5f}, 0.36f, 125.0f, 235.0f, 0.09f);
        s.Arc({0.5f, 0.5f}, 0.36f, -55.0f, 55.0f, 0.09f);
    });
    return i;
}

Icon Handbrake() {
    static Icon i = Once([](VectorShape& s) {
        // Seen from the side: the lever raised from its pivot, the grip thick
        // at its end and the release button at its tip.
        glm::vec2 pivot{0.24f, 0.3f}, tip{0.8f, 0.74f};
        glm::vec2 along = glm::normalize(tip - pivot);
        glm::vec2 grip = pivot + along * (0.55f * glm::length(tip - pivot));
        // Its housing on the floor.
        s.Fill({{0.08f, 0.1f}, {0.64f, 0.1f}, {0.54f, 0.22f}, {0.12f, 0.22f}});
        s.Stroke({pivot, grip}, 0.1f);
        s.Stroke({grip, tip}, 0.17f);
        s.Circle(tip + along * 0.1f, 0.05f);
        s.Circle(pivot, 0.08f);
    });
    return i;
}

Icon Pause() {
    static Icon i = Once([](VectorShape& s) {
        s.RoundRect({0.26f, 0.2f}, {0.42f, 0.8f}, 0.04f);
        s.RoundRect({0.58f, 0.2f}, {0.74f, 0.8f}, 0.04f);
    });
    return i;
}

Icon Play() {
    static Icon i = Once([](VectorShape& s) { s.Fill({{0.3f, 0.18f}, {0.8f, 0.5f}, {0.3f, 0.82f}}); });
    return i;
}

Icon Lights() {
    static Icon i = Once([](VectorShape& s) {
        // The lamp: a half disc facing left, flat side to the left.
        std::vector<glm::vec2> lamp;
        for (int k = 0; k <= 16; ++k) {
            float a = glm::radians(-90.0f + 180.0f * static_cast<float>(k) / 16.0f);
            lamp.push_back({0.56f + 0.26f * std::cos(a), 0.5f + 0.26f * std::sin(a)});
        }
        s.Fill(std::move(lamp));
        // Its beams, dipped a little.
        for (int k = 0; k < 4; ++k) {
            float y = 0.7f - 0.13f * static_cast<float>(k);
            s.Stroke({{0.44f, y}, {0.14f, y - 0.06f}}, 0.07f);
        }
    });
    return i;
}

Icon Camera() {
    static Icon i = Once([](VectorShape& s) {
        s.RoundRectOutline({0.12f, 0.24f}, {0.88f, 0.7f}, 0.08f, kLine);
        // The hump's base at 0.68 lies below the body's top edge at 0.7, so they merge.
        s.Fill({{0.34f, 0.68f}, {0.4f, 0.8f}, {0.6f, 0.8f}, {0.66f, 0.68f}});
        s.Ring({0.5f, 0.47f}, 0.13f, kLine);
        s.Circle({0.5f, 0.47f}, 0.05f);
    });
    return i;
}

Icon SoundOn() {
    static Icon i = Once([](VectorShape& s) {
        Speaker(s);
        // Both waves are centred on the middle of the cone's mouth at x 0.5, the second at twice
        // the radius.
        s.Arc({0.5f, 0.5f}, 0.14f, -45.0f, 45.0f, 0.07f);
        s.Arc({0.5f, 0.5f}, 0.28f, -45.0f, 45.0f, 0.07f);
    });
    return i;
}

Icon SoundOff() {
    static Icon i = Once([](VectorShape& s) {
        Speaker(s);
        // The cross starts at x 0.6, clear of the cone that ends at 0.5.
        s.Stroke({{0.6f, 0.38f}, {0.84f, 0.62f}}, 0.07f);
        s.Stroke({{0.6f, 0.62f}, {0.84f, 0.38f}}, 0.07f);
    });
    return i;
}

Icon Share() {
    static Icon i = Once([](VectorShape& s) {
        glm::vec2 a{0.28f, 0.5f}, b{0.72f, 0.76f}, c{0.72f, 0.24f};
        // One polyline through a, the left dot, draws both links.
        s.Stroke({b, a, c}, 0.06f);
        for (glm::vec2 p : {a, b, c}) s.Circle(p, 0.11f);
    });
    return i;
}

Icon Left() {
    static Icon i = Once([](VectorShape& s) { s.Fill({{0.7f, 0.18f}, {0.7f, 0.82f}, {0.22f, 0.5f}}); });
    return i;
}

Icon Right() {
    static Icon i = Once([](VectorShape& s) { s.Fill({{0.3f, 0.18f}, {0.78f, 0.5f}, {0.3f, 0.82f}}); });
    return i;
}

Icon Back() {
    static Icon i = Once([](VectorShape& s) { s.Stroke({{0.6f, 0.22f}, {0.32f, 0.5f}, {0.6f, 0.78f}}, 0.1f); });
    return i;
}

Icon Steering() {
    static Icon i = Once([](VectorShape& s) {
        glm::vec2 c{0.5f, 0.5f};
        s.Ring(c, 0.39f, 0.1f);
        s.Circle(c, 0.13f);
        // Three spokes, each wider at the hub than at the rim: left, right and down.
        for (float deg : {190.0f, -10.0f, 270.0f}) {
            float a = glm::radians(deg);
            glm::vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            s.Fill({c + d * 0.1f - n * 0.07f, c + d * 0.37f - n * 0.045f, c + d * 0.37f + n * 0.045f,
                    c + d * 0.1f + n * 0.07f});
        }
    });
    return i;
}

Icon Stick() {
    static Icon i = Once([](VectorShape& s) {
        glm::vec2 c{0.5f, 0.5f};
        s.Ring(c, 0.46f, 0.04f);
        // Arrowheads just inside the ring: the four ways the stick goes.
        for (int k = 0; k < 4; ++k) {
            float a = static_cast<float>(k) * kPi / 2.0f;
            glm::vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            s.Fill({c + d * 0.31f - n * 0.07f, c + d * 0.39f, c + d * 0.31f + n * 0.07f});
        }
    });
    return i;
}

Icon Arrows() {
    static Icon i = Once([](VectorShape& s) {
        s.Fill({{0.44f, 0.24f}, {0.44f, 0.76f}, {0.08f, 0.5f}});
        s.Fill({{0.56f, 0.24f}, {0.92f, 0.5f}, {0.56f, 0.76f}});
    });
    return i;
}

Icon Tilt() {
    static Icon i = Once([](VectorShape& s) {
        // A phone held sideways, tipped to the right, and the way it rocks over it.
        glm::vec2 c{0.5f, 0.4f};
        float a = glm::radians(-20.0f);
        glm::vec2 x{std::cos(a), std::sin(a)}, y{-x.y, x.x};
        glm::vec2 h = x * 0.34f, v = y * 0.19f;
        s.Stroke({c - h - v, c + h - v, c + h + v, c - h + v}, kLine, true);
        s.Circle(c + h * 0.78f, 0.035f);
        s.Arc({0.5f, 0.16f}, 0.7f, 62.0f, 118.0f, 0.07f);
        for (float deg : {62.0f, 118.0f}) {
            float r = glm::radians(deg);
            glm::vec2 p = glm::vec2(0.5f, 0.16f) + 0.7f * glm::vec2(std::cos(r), std::sin(r));
            glm::vec2 along = deg < 90.0f ? glm::vec2(std::sin(r), -std::cos(r)) : glm::vec2(-std::sin(r), std::cos(r));
            glm::vec2 side{-along.y, along.x};
            s.Fill({p + along * 0.1f, p + side * 0.08f, p - side * 0.08f});
        }
    });
    return i;
}

Icon Spring() {
    static Icon i = Once([](VectorShape& s) {
        s.RoundRect({0.22f, 0.8f}, {0.78f, 0.9f}, 0.03f);
        s.RoundRect({0.22f, 0.1f}, {0.78f, 0.2f}, 0.03f);
        std::vector<glm::vec2> coil{{0.5f, 0.2f}};
        // Even k goes left and odd k right, with y climbing from 0.26 to 0.74. The added first and
        // last points tie the zigzag to the plates at 0.2 and 0.8.
        for (int k = 0; k < 6; ++k) coil.push_back({k % 2 == 0 ? 0.3f : 0.7f, 0.26f + 0.096f * static_cast<float>(k)});
        coil.push_back({0.5f, 0.8f});
        s.Stroke(std::move(coil), 0.065f);
    });
    return i;
}

Icon Restart() {
    static Icon i = Once([](VectorShape& s) {
        // The end angle goes past 360 so that the sweep is one run of 290 degrees, leaving a 70
        // degree gap at the top.
        s.Arc({0.5f, 0.5f}, 0.28f, 110.0f, 400.0f, kLine);
        // The arrowhead at the arc's start, pointing on round.
        s.Fill({{0.26f, 0.86f}, {0.48f, 0.74f}, {0.28f, 0.58f}});
    });
    return i;
}

Icon Recover() {
    static Icon i = Once([](VectorShape& s) {
        s.RoundRect({0.16f, 0.12f}, {0.84f, 0.22f}, 0.04f);
        s.Rect({0.43f, 0.32f}, {0.57f, 0.62f});
        s.Fill({{0.24f, 0.58f}, {0.76f, 0.58f}, {0.5f, 0.88f}});
    });
    return i;
}

Icon Home() {
    static Icon i = Once([](VectorShape& s) {
        s.Fill({{0.12f, 0.5f}, {0.5f, 0.86f}, {0.88f, 0.5f}});
        // The walls reach 0.52, just above the eaves at 0.5, and the roof overhangs them by 0.1 on
        // each side.
        s.Rect({0.22f, 0.14f}, {0.78f, 0.52f});
    });
    return i;
}

Icon Next() {
    static Icon i = Once([](VectorShape& s) {
        s.Stroke({{0.26f, 0.22f}, {0.5f, 0.5f}, {0.26f, 0.78f}}, 0.1f);
        s.Stroke({{0.52f, 0.22f}, {0.76f, 0.5f}, {0.52f, 0.78f}}, 0.1f);
    });
    return i;
}

Icon Star() {
    static Icon i = Once([](VectorShape& s) {
        // Five points round a pentagon core: each point a triangle, the core convex.
        glm::vec2 c{0.5f, 0.47f};
        std::vector<glm::vec2> core;
        for (int k = 0; k < 5; ++k) {
            float outer = glm::radians(90.0f + 72.0f * static_cast<float>(k));
            float a = outer + glm::radians(36.0f), b = outer - glm::radians(36.0f);
            glm::vec2 tip = c + 0.4f * glm::vec2(std::cos(outer), std::sin(outer));
            glm::vec2 l = c + 0.165f * glm::vec2(std::cos(a), std::sin(a));
            glm::vec2 r = c + 0.165f * glm::vec2(std::cos(b), std::sin(b));
            s.Fill({r, tip, l});
            core.push_back(c + 0.175f * glm::vec2(std::cos(outer + 0.628f), std::sin(outer + 0.628f)));
        }
        s.Fill(std::move(core));
    });
    return i;
}

Icon Gear() {
    static Icon i = Once([](VectorShape& s) {
        glm::vec2 c{0.5f, 0.5f};
        s.Ring(c, 0.22f, 0.13f);
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * kPi / 4.0f;
            glm::vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            // Each tooth a little wider at its root, reaching into the rim.
            s.Fill({c + d * 0.24f - n * 0.075f, c + d * 0.4f - n * 0.055f, c + d * 0.4f + n * 0.055f,
                    c + d * 0.24f + n * 0.075f});
        }
    });
    return i;
}

Icon Shield() {
    static Icon i = Once([](VectorShape& s) {
        s.Fill({{0.5f, 0.1f}, {0.78f, 0.32f}, {0.8f, 0.74f}, {0.5f, 0.88f}, {0.2f, 0.74f}, {0.22f, 0.32f}});
    });
    return i;
}

Icon Bird() {
    static Icon i = Once([](VectorShape& s) {
        // A gull: two wings arched up, meeting at the body.
        s.Arc({0.31f, 0.4f}, 0.2f, 165.0f, 15.0f, 0.08f);
        s.Arc({0.69f, 0.4f}, 0.2f, 165.0f, 15.0f, 0.08f);
    });
    return i;
}

Icon Wind() {
    static Icon i = Once([](VectorShape& s) {
        s.Stroke({{0.12f, 0.62f}, {0.62f, 0.62f}}, 0.07f);
        // Each curl starts where its stroke ends: centre y 0.72 less radius 0.1 is 0.62. This one
        // turns upwards, the next mirrors it downwards from 0.44.
        s.Arc({0.62f, 0.72f}, 0.1f, -90.0f, 150.0f, 0.07f);
        s.Stroke({{0.12f, 0.44f}, {0.74f, 0.44f}}, 0.07f);
        s.Arc({0.74f, 0.34f}, 0.1f, 90.0f, -150.0f, 0.07f);
        s.Stroke({{0.2f, 0.28f}, {0.46f, 0.28f}}, 0.07f);
    });
    return i;
}

Icon Quit() {
    static Icon i = Once([](VectorShape& s) {
        // The door's frame, open on the right where the arrow goes out.
        s.Stroke({{0.5f, 0.3f}, {0.5f, 0.14f}, {0.14f, 0.14f}, {0.14f, 0.86f}, {0.5f, 0.86f}, {0.5f, 0.7f}}, kLine);
        s.Stroke({{0.32f, 0.5f}, {0.72f, 0.5f}}, kLine);
        s.Fill({{0.9f, 0.5f}, {0.68f, 0.68f}, {0.68f, 0.32f}});
    });
    return i;
}

Icon Map() {
    static Icon i = Once([](VectorShape& s) {
        // Three panels folded in a zig-zag, a pin's way drawn across them.
        s.Stroke({{0.1f, 0.22f}, {0.37f, 0.3f}, {0.63f, 0.22f}, {0.9f, 0.3f}, {0.9f, 0.82f}, {0.63f, 0.74f},
                  {0.37f, 0.82f}, {0.1f, 0.74f}},
                 kLine, true);
        s.Stroke({{0.37f, 0.3f}, {0.37f, 0.82f}}, 0.06f);
        s.Stroke({{0.63f, 0.22f}, {0.63f, 0.74f}}, 0.06f);
        s.Circle({0.7f, 0.55f}, 0.07f);
    });
    return i;
}

Icon Down() {
    static Icon i = Once([](VectorShape& s) { s.Stroke({{0.24f, 0.62f}, {0.5f, 0.36f}, {0.76f, 0.62f}}, 0.1f); });
    return i;
}

}  // namespace engine::ui::icons
