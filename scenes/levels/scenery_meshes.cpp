#include "scenes/levels/scenery_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "scenes/kit/ui_kit.hpp"

namespace scenes {

using namespace engine;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Repeatable noise in 0..1 from a point and a seed; the same on every run.
float Noise(glm::vec3 p, int seed) {
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(seed) * 16777619u;
    for (float f : {p.x, p.y, p.z}) {
        h ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(f * 97.0f)));
        h *= 16777619u;
        h ^= h >> 15;
    }
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float Hash(int a, int b) { return Noise(glm::vec3(static_cast<float>(a), static_cast<float>(b), 0.0f) / 97.0f, 7); }

glm::vec4 Shade(glm::vec4 c, float f) { return {glm::vec3(c) * f, c.w}; }

// Triangles gathered with their own normals and colours, then made a mesh.
class Builder {
public:
    // A convex polygon, its points in order round it either way: faces away from `inside`.
    void Face(std::initializer_list<glm::vec3> points, glm::vec4 colour, glm::vec3 inside) {
        std::vector<glm::vec3> p(points);
        glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
        if (glm::length(n) < 1e-9f) return;
        n = glm::normalize(n);
        glm::vec3 centre(0.0f);
        for (glm::vec3 q : p) centre += q;
        centre /= static_cast<float>(p.size());
        if (glm::dot(n, centre - inside) < 0.0f) {
            std::reverse(p.begin(), p.end());
            n = -n;
        }
        Polygon(p, std::vector<glm::vec3>(p.size(), n), std::vector<glm::vec4>(p.size(), colour));
    }

    // A convex polygon with its own normals and colours, wound to face where the normals point.
    void Polygon(std::vector<glm::vec3> p, std::vector<glm::vec3> n, std::vector<glm::vec4> c) {
        glm::vec3 avg(0.0f);
        for (glm::vec3 q : n) avg += q;
        if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), avg) < 0.0f) {
            std::reverse(p.begin(), p.end());
            std::reverse(n.begin(), n.end());
            std::reverse(c.begin(), c.end());
        }
        auto first = static_cast<std::uint32_t>(v_.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            v_.push_back(p[i]);
            n_.push_back(n[i]);
            c_.push_back(c[i]);
        }
        for (std::uint32_t i = 1; i + 1 < p.size(); ++i) t_.insert(t_.end(), {first, first + i, first + i + 1});
    }

    // Another mesh's triangles moved by `at`, each vertex coloured by colourOf(its normal).
    template <class F>
    void Append(const Mesh& m, glm::vec3 at, F colourOf) {
        auto first = static_cast<std::uint32_t>(v_.size());
        for (std::size_t i = 0; i < m.vertices().size(); ++i) {
            v_.push_back(m.vertices()[i] + at);
            n_.push_back(m.normals()[i]);
            c_.push_back(colourOf(m.normals()[i]));
        }
        for (std::uint32_t t : m.triangles()) t_.push_back(first + t);
    }

    std::shared_ptr<Mesh> Build(const std::string& name) const {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->set_vertices(v_);
        m->set_normals(n_);
        m->set_colors(c_);
        m->set_triangles(t_);
        return m;
    }

    // Every vertex's colour through f(place, colour): shading baked by height.
    template <class F>
    void Recolour(F f) {
        for (std::size_t i = 0; i < v_.size(); ++i) c_[i] = f(v_[i], c_[i]);
    }

private:
    std::vector<glm::vec3> v_, n_;
    std::vector<glm::vec4> c_;
    std::vector<std::uint32_t> t_;
};

// A box centred on `at` with bevelled edges, the cuts shaded darker: worn edges.
void AddBevelledBox(Builder& b, glm::vec3 at, glm::vec3 size, float bevel, glm::vec4 colour, float edgeShade) {
    glm::vec3 h = size * 0.5f;
    float c = std::min({bevel, h.x * 0.45f, h.y * 0.45f, h.z * 0.45f});
    glm::vec4 edge = Shade(colour, edgeShade);
    b.Append(*Mesh::BevelBox(size, c), at, [&](glm::vec3 n) {
        bool flat = std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}) > 0.999f;
        return flat ? colour : edge;
    });
}

// An icosahedron, split `splits` times, on the unit sphere: points and triangles.
void Icosphere(int splits, std::vector<glm::vec3>& p, std::vector<glm::uvec3>& tris) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& q : p) q = glm::normalize(q);
    tris = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
            {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
            {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int s = 0; s < splits; ++s) {
        std::map<std::pair<unsigned, unsigned>, unsigned> mid;
        auto middle = [&](unsigned a, unsigned b) {
            auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) return it->second;
            p.push_back(glm::normalize(p[a] + p[b]));
            return mid[key] = static_cast<unsigned>(p.size() - 1);
        };
        std::vector<glm::uvec3> next;
        for (glm::uvec3 f : tris) {
            unsigned a = middle(f.x, f.y), b = middle(f.y, f.z), c = middle(f.z, f.x);
            next.insert(next.end(), {{f.x, a, c}, {f.y, b, a}, {f.z, c, b}, {a, b, c}});
        }
        tris = std::move(next);
    }
}

// A lumpy ball: the sphere's points pushed out and in by noise, `squash`
// scaling its height; flat faces, coloured by `colour`(point, normal).
template <class F>
void AddBlob(Builder& b, glm::vec3 at, float radius, float lumps, glm::vec3 squash, int splits, int seed, F colour) {
    std::vector<glm::vec3> p;
    std::vector<glm::uvec3> tris;
    Icosphere(splits, p, tris);
    for (glm::vec3& q : p) {
        float n = Noise(q * 1.3f, seed) * 0.65f + Noise(q * 3.1f, seed + 1) * 0.35f;
        q = at + q * squash * (radius * (1.0f + lumps * (n - 0.5f) * 2.0f));
    }
    for (glm::uvec3 f : tris) {
        glm::vec3 a = p[f.x], c = p[f.y], d = p[f.z];
        glm::vec3 n = glm::normalize(glm::cross(c - a, d - a));
        if (glm::dot(n, (a + c + d) / 3.0f - at) < 0.0f) n = -n;
        b.Face({a, c, d}, colour((a + c + d) / 3.0f, n), at);
    }
}

// A surface of revolution about y through `profile` (radius, height) points,
// smooth round, flat along; closed by caps where the ends' radius is above 0.
template <class F>
void AddLathe(Builder& b, glm::vec3 at, const std::vector<glm::vec2>& profile, int sides, F colour,
              bool capBottom = true, bool capTop = true) {
    auto ring = [&](float r, float y, int i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        return at + glm::vec3(r * std::cos(a), y, r * std::sin(a));
    };
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        glm::vec2 p0 = profile[k], p1 = profile[k + 1];
        glm::vec2 along = p1 - p0;
        if (glm::length(along) < 1e-6f) continue;
        glm::vec2 out = glm::normalize(glm::vec2(along.y, -along.x));  // (radial, up)
        for (int i = 0; i < sides; ++i) {
            auto normal = [&](int j) {
                float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
                return glm::vec3(out.x * std::cos(a), out.y, out.x * std::sin(a));
            };
            glm::vec3 q[4] = {ring(p0.x, p0.y, i), ring(p0.x, p0.y, i + 1), ring(p1.x, p1.y, i + 1), ring(p1.x, p1.y, i)};
            glm::vec3 nn[4] = {normal(i), normal(i + 1), normal(i + 1), normal(i)};
            float mid = 0.5f * (p0.y + p1.y);
            glm::vec4 col = colour(mid, i, static_cast<int>(k));
            std::vector<glm::vec3> pts, ns;
            for (int j = 0; j < 4; ++j)
                if (j == 0 || glm::distance(q[j], pts.back()) > 1e-6f) pts.push_back(q[j]), ns.push_back(nn[j]);
            if (pts.size() >= 3 && glm::distance(pts.front(), pts.back()) < 1e-6f) pts.pop_back(), ns.pop_back();
            if (pts.size() >= 3) b.Polygon(pts, ns, std::vector<glm::vec4>(pts.size(), col));
        }
    }
    auto cap = [&](glm::vec2 end, float dir, int k) {
        if (end.x <= 1e-4f) return;
        glm::vec3 centre = at + glm::vec3(0.0f, end.y, 0.0f);
        glm::vec4 col = colour(end.y, -1, k);
        glm::vec4 rim = colour(end.y, -2, k);
        for (int i = 0; i < sides; ++i)
            b.Polygon({centre, ring(end.x, end.y, i), ring(end.x, end.y, i + 1)},
                      std::vector<glm::vec3>(3, glm::vec3(0, dir, 0)), {col, rim, rim});
    };
    if (capBottom) cap(profile.front(), -1.0f, -1);
    if (capTop) cap(profile.back(), 1.0f, static_cast<int>(profile.size()));
}

// ------------------------------------------------------------------ trees

const glm::vec4 kBark{0.34f, 0.24f, 0.16f, 1.0f};

void AddTrunk(Builder& b, float height, float radius, int seed) {
    std::vector<glm::vec2> profile = {{radius * 1.35f, -0.3f}, {radius * 1.1f, 0.25f}, {radius, height * 0.4f},
                                      {radius * 0.55f, height}};
    AddLathe(b, glm::vec3(0.0f), profile, 6, [&](float y, int i, int) {
        float n = Noise(glm::vec3(static_cast<float>(i), y, 0.0f), seed);
        return Shade(kBark, 0.8f + 0.35f * n);
    }, false, true);
}

std::shared_ptr<Mesh> Conifer(int variant) {
    Builder b;
    AddTrunk(b, 2.4f, 0.22f, variant);
    // Stacked skirts of needles, each a ragged cone whose underside is in shade.
    const int layers = 4;
    glm::vec3 dark{0.10f, 0.24f, 0.14f}, light{0.22f, 0.42f, 0.22f};
    float tint = 0.9f + 0.2f * Hash(variant, 3);
    for (int l = 0; l < layers; ++l) {
        float f = static_cast<float>(l) / layers;
        float base = 1.3f + f * 4.3f, top = base + 2.4f - f * 0.6f;
        float radius = (2.0f - 1.35f * f) * (0.9f + 0.2f * Hash(variant, l));
        const int sides = 8;
        glm::vec3 apex(0.0f, top, 0.0f);
        std::vector<glm::vec3> ring;
        for (int i = 0; i < sides; ++i) {
            float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f * Hash(variant * 7 + l, i)) / sides;
            float r = radius * (0.8f + 0.35f * Hash(variant * 13 + l, i));
            float droop = -0.25f * Hash(l, variant * 5 + i);
            ring.push_back({r * std::cos(a), base + droop, r * std::sin(a)});
        }
        glm::vec3 inside(0.0f, base + 0.3f * (top - base), 0.0f);
        for (int i = 0; i < sides; ++i) {
            glm::vec3 p = ring[static_cast<std::size_t>(i)], q = ring[static_cast<std::size_t>((i + 1) % sides)];
            float n = Hash(variant * 31 + l, i);
            glm::vec3 c = glm::mix(dark, light, 0.35f + 0.25f * f + 0.35f * n) * tint;
            b.Face({p, q, apex}, {c, 1.0f}, inside);
            // The underside: a shallow dark cone up to the trunk.
            b.Face({q, p, glm::vec3(0.0f, base + 0.35f, 0.0f)}, {dark * 0.7f, 1.0f}, apex + glm::vec3(0, 5, 0));
        }
    }
    return b.Build("Conifer");
}

std::shared_ptr<Mesh> Broadleaf(int variant) {
    Builder b;
    AddTrunk(b, 3.6f, 0.26f, variant + 10);
    glm::vec3 deep{0.13f, 0.27f, 0.10f}, sunlit{0.36f, 0.52f, 0.18f};
    float tint = 0.9f + 0.2f * Hash(variant, 9);
    // A layered crown: a wide lower mass, clumps round it, a smaller top.
    struct Clump {
        glm::vec3 at;
        float r;
    };
    std::vector<Clump> clumps = {{{0.0f, 4.0f, 0.0f}, 2.1f}, {{0.0f, 5.6f, 0.1f}, 1.5f}};
    const int ring = 4;
    for (int i = 0; i < ring; ++i) {
        float a = 2.0f * kPi * (static_cast<float>(i) + 0.4f * Hash(variant, i)) / ring + 0.6f * variant;
        float d = 1.5f + 0.5f * Hash(i, variant);
        clumps.push_back({{d * std::cos(a), 4.0f + 0.9f * Hash(variant + 5, i), d * std::sin(a)}, 1.2f + 0.4f * Hash(i, variant + 2)});
    }
    for (std::size_t k = 0; k < clumps.size(); ++k) {
        const Clump& c = clumps[k];
        int seed = variant * 17 + static_cast<int>(k);
        float shadeClump = 0.85f + 0.3f * Hash(seed, 1);
        AddBlob(b, c.at, c.r, 0.22f, {1.0f, 0.85f, 1.0f}, 1, seed, [&](glm::vec3 p, glm::vec3 n) {
            // Light from above and outside the crown: the underside and the heart in shade.
            float up = 0.5f + 0.5f * n.y;
            float outside = glm::clamp(glm::length(glm::vec2(p.x, p.z)) / 3.2f, 0.0f, 1.0f);
            float t = glm::clamp(0.15f + 0.55f * up + 0.25f * outside + 0.2f * (Noise(p, seed) - 0.5f), 0.0f, 1.0f);
            return glm::vec4(glm::mix(deep, sunlit, t) * shadeClump * tint, 1.0f);
        });
    }
    return b.Build("Broadleaf");
}

std::shared_ptr<Mesh> Bush(int variant) {
    Builder b;
    glm::vec3 deep{0.12f, 0.24f, 0.09f}, sunlit{0.33f, 0.46f, 0.16f};
    for (int k = 0; k < 3; ++k) {
        float a = 2.1f * k + variant;
        float out = k > 0 ? 0.45f : 0.0f;
        glm::vec3 at(out * std::cos(a), 0.35f + 0.1f * k, out * std::sin(a));
        int seed = variant * 11 + k + 100;
        AddBlob(b, at, 0.55f - 0.08f * k, 0.3f, {1.0f, 0.8f, 1.0f}, 0, seed, [&](glm::vec3 p, glm::vec3 n) {
            float t = glm::clamp(0.2f + 0.6f * (0.5f + 0.5f * n.y) + 0.3f * (Noise(p, seed) - 0.5f), 0.0f, 1.0f);
            return glm::vec4(glm::mix(deep, sunlit, t), 1.0f);
        });
    }
    return b.Build("Bush");
}

std::shared_ptr<Mesh> Rock(int variant) {
    Builder b;
    int seed = 200 + variant * 7;
    glm::vec3 squash(1.0f + 0.2f * Hash(variant, 1), 0.65f + 0.2f * Hash(variant, 2), 0.9f);
    // Sunk a third into the ground so it sits rather than balances.
    AddBlob(b, {0.0f, 0.5f * squash.y * 0.35f, 0.0f}, 0.5f, 0.28f, squash, 1, seed, [&](glm::vec3 p, glm::vec3 n) {
        float grain = Noise(p * 2.0f, seed);
        glm::vec3 c = glm::mix(glm::vec3(0.38f, 0.37f, 0.35f), glm::vec3(0.58f, 0.56f, 0.52f), grain);
        // Lichen on the tops.
        if (n.y > 0.75f && grain > 0.55f) c = glm::mix(c, glm::vec3(0.42f, 0.48f, 0.26f), 0.5f);
        return glm::vec4(c * (0.8f + 0.2f * n.y), 1.0f);
    });
    return b.Build("Rock");
}

std::shared_ptr<Mesh> Fence() {
    Builder b;
    glm::vec4 wood{0.50f, 0.38f, 0.24f, 1.0f};
    for (float x : {0.0f, 3.0f}) AddBevelledBox(b, {x, 0.55f, 0.0f}, {0.14f, 1.3f, 0.14f}, 0.03f, Shade(wood, 0.85f), 0.7f);
    for (float y : {0.45f, 0.95f})
        AddBevelledBox(b, {1.5f, y, 0.09f}, {3.1f, 0.13f, 0.05f}, 0.015f, wood, 0.7f);
    return b.Build("Fence");
}

// ------------------------------------------------------------------ props

const glm::vec4 kWood{0.58f, 0.42f, 0.26f, 1.0f};
const glm::vec4 kDarkWood{0.36f, 0.25f, 0.15f, 1.0f};

// Boards side by side across `across` (0: x, 2: z), filling the box at `at` of `size`.
void AddBoards(Builder& b, glm::vec3 at, glm::vec3 size, int across, float boardWidth, float gap, glm::vec4 wood, int seed) {
    int n = std::max(1, static_cast<int>(std::round(size[across] / boardWidth)));
    float w = (size[across] - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        glm::vec3 c = at, s = size;
        c[across] = at[across] - 0.5f * size[across] + (w + gap) * static_cast<float>(i) + 0.5f * w;
        s[across] = w;
        // Boards weather unevenly; a few sit a little proud of the rest.
        float shade = 0.8f + 0.3f * Hash(seed, i);
        c.y += 0.01f * (Hash(i, seed) - 0.5f) * 2.0f;
        AddBevelledBox(b, c, s, std::min(0.035f, 0.25f * std::min(w, s.y)), Shade(wood, shade), 0.62f);
    }
}

std::shared_ptr<Mesh> Ramp(glm::vec3 s) {
    Builder b;
    const float deck = std::min(0.14f, 0.4f * s.y);
    float topY = 0.5f * s.y;
    AddBoards(b, {0.0f, topY - 0.5f * deck, -0.1f}, {s.x, deck, s.z - 0.2f}, 2, 0.32f, 0.025f, kWood, 41);
    // A steel lip at the high end, chevrons painted along it.
    glm::vec4 steel{0.45f, 0.46f, 0.48f, 1.0f};
    AddBevelledBox(b, {0.0f, topY - 0.5f * deck, 0.5f * s.z - 0.1f}, {s.x, deck, 0.2f}, 0.03f, steel, 0.75f);
    int stripes = std::max(4, static_cast<int>(s.x / 0.5f));
    float sw = s.x / stripes;
    for (int i = 0; i < stripes; ++i) {
        glm::vec4 paint = i % 2 ? glm::vec4(0.12f, 0.12f, 0.12f, 1.0f) : glm::vec4(0.92f, 0.72f, 0.10f, 1.0f);
        AddBevelledBox(b, {-0.5f * s.x + sw * (i + 0.5f), topY - 0.5f * deck - 0.18f, 0.5f * s.z - 0.04f},
                       {sw, 0.36f, 0.08f}, 0.01f, paint, 0.8f);
    }
    // Stringers under the deck down to the box's floor, and a skirt at each side.
    float below = s.y - deck;
    for (float x : {-0.5f * s.x + 0.12f, 0.0f, 0.5f * s.x - 0.12f})
        AddBevelledBox(b, {x, -0.5f * s.y + 0.5f * below, 0.0f}, {0.22f, below, s.z - 0.1f}, 0.03f, kDarkWood, 0.7f);
    return b.Build("Ramp");
}

std::shared_ptr<Mesh> Plank(glm::vec3 s) {
    Builder b;
    AddBoards(b, glm::vec3(0.0f), s, 0, 0.3f, 0.03f, kWood, 53);
    // Battens across underneath hold the boards together.
    for (float z : {-0.4f * s.z, 0.0f, 0.4f * s.z})
        AddBevelledBox(b, {0.0f, -0.5f * s.y + 0.06f, z}, {s.x - 0.05f, 0.12f, 0.25f}, 0.02f, kDarkWood, 0.7f);
    return b.Build("Plank");
}

std::shared_ptr<Mesh> Bridge(glm::vec3 s) {
    Builder b;
    // The deck's top is at y 0, its underside at -0.5 as the collider has it.
    AddBoards(b, {0.0f, -0.08f, 0.0f}, {s.x, 0.16f, s.z}, 2, 0.38f, 0.04f, kWood, 67);
    for (float x : {-0.5f * s.x + 0.45f, 0.5f * s.x - 0.45f})
        AddBevelledBox(b, {x, -0.33f, 0.0f}, {0.35f, 0.34f, s.z}, 0.04f, kDarkWood, 0.7f);
    for (float side : {-1.0f, 1.0f}) {
        float x = side * 0.5f * (s.x - 0.3f);
        AddBevelledBox(b, {x, 0.5f * s.y, 0.0f}, {0.3f, 0.3f, s.z}, 0.05f, kDarkWood, 0.65f);
        int posts = std::max(2, static_cast<int>(s.z / 2.5f) + 1);
        for (int i = 0; i < posts; ++i) {
            float z = -0.5f * s.z + 0.15f + (s.z - 0.3f) * static_cast<float>(i) / static_cast<float>(posts - 1);
            AddBevelledBox(b, {x, 0.25f * s.y, z}, {0.2f, 0.5f * s.y, 0.2f}, 0.03f, Shade(kDarkWood, 0.9f), 0.7f);
        }
    }
    return b.Build("Bridge");
}

std::shared_ptr<Mesh> Barrel(float r, float h) {
    Builder b;
    glm::vec4 paint{0.72f, 0.20f, 0.12f, 1.0f}, hoop{0.22f, 0.22f, 0.24f, 1.0f}, rust{0.42f, 0.24f, 0.14f, 1.0f};
    float y0 = -0.5f * h;
    std::vector<glm::vec2> profile;
    const int bands = 12;
    for (int i = 0; i <= bands; ++i) {
        float t = static_cast<float>(i) / bands;
        float bulge = 0.93f + 0.07f * std::sin(kPi * t);
        profile.push_back({r * bulge, y0 + h * t});
    }
    // The rim's lip: out, then in to the lid a little below it.
    profile.push_back({r * 0.86f, 0.5f * h});
    profile.push_back({r * 0.86f, 0.5f * h - 0.04f});
    AddLathe(b, glm::vec3(0.0f), profile, 14, [&](float y, int side, int band) {
        if (side == -1) return Shade(paint, 0.8f);  // lids
        if (side == -2) return rust;
        float t = (y - y0) / h;
        // Hoops at the ends and a quarter in; wear and rust at the rims.
        bool isHoop = band == 1 || band == 3 || band == bands - 2 || band == bands - 4;
        glm::vec4 c = isHoop ? hoop : Shade(paint, 0.9f + 0.15f * Hash(side, band));
        float wear = std::max(0.0f, 1.0f - std::min(t, 1.0f - t) * 8.0f);
        return glm::mix(c, rust, 0.6f * wear * Hash(side, band + 40));
    });
    return b.Build("Barrel");
}

std::shared_ptr<Mesh> LogShape(float r, float len) {
    Builder b;
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= 4; ++i) profile.push_back({r * (1.0f - 0.04f * static_cast<float>(i % 2)), -0.5f * len + len * i / 4.0f});
    AddLathe(b, glm::vec3(0.0f), profile, 9, [&](float y, int side, int band) {
        if (side == -1) return glm::vec4(0.78f, 0.64f, 0.42f, 1.0f);  // cut ends: pale heartwood
        if (side == -2) return glm::vec4(0.52f, 0.38f, 0.22f, 1.0f);
        (void)y;
        return Shade(kBark, 0.75f + 0.4f * Hash(side, band + 5));
    });
    return b.Build("Log");
}

std::shared_ptr<Mesh> Crate(float size) {
    Builder b;
    glm::vec4 wood{0.66f, 0.50f, 0.28f, 1.0f};
    AddBoards(b, glm::vec3(0.0f), glm::vec3(size * 0.96f), 0, 0.28f * size, 0.02f * size, wood, 79);
    // A frame round every edge, proud of the boards.
    float t = 0.12f * size, h = 0.5f * size - 0.5f * t;
    for (int axis = 0; axis < 3; ++axis)
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                glm::vec3 at(0.0f), dims(t);
                at[(axis + 1) % 3] = su * h;
                at[(axis + 2) % 3] = sv * h;
                dims[axis] = size - (axis == 1 ? 0.0f : 2.0f * t);
                AddBevelledBox(b, at, dims, 0.02f * size, Shade(wood, 0.78f), 0.7f);
            }
    return b.Build("Crate");
}

const glm::vec4 kConcrete{0.62f, 0.61f, 0.58f, 1.0f};

std::shared_ptr<Mesh> Pier() {
    Builder b;
    AddBevelledBox(b, {0.0f, -0.5f, 0.0f}, {1.4f, 1.0f, 1.4f}, 0.08f, kConcrete, 0.8f);
    // Weathered darker and greener down to the sea it stands in.
    b.Recolour([](glm::vec3 p, glm::vec4 c) {
        return p.y < -0.5f ? glm::vec4(glm::vec3(c) * glm::vec3(0.55f, 0.6f, 0.55f), c.w) : c;
    });
    return b.Build("Pier");
}

std::shared_ptr<Mesh> PierHead() {
    Builder b;
    AddBevelledBox(b, {0.0f, -0.45f, 0.0f}, {1.0f, 0.9f, 1.6f}, 0.06f, Shade(kConcrete, 0.92f), 0.75f);
    return b.Build("PierHead");
}

// ------------------------------------------------------------------ gates

// A flat quad on the plane z = `z`, facing away from z = 0: paint on a banner's side.
void AddPaint(Builder& b, glm::vec2 from, glm::vec2 to, float z, glm::vec4 colour) {
    b.Face({{from.x, from.y, z}, {to.x, from.y, z}, {to.x, to.y, z}, {from.x, to.y, z}}, colour, {0.5f * (from.x + to.x), from.y, 0.0f});
}

std::shared_ptr<Mesh> Gate(glm::vec2 size, float sunk, GateStyle style) {
    Builder b;
    const bool finish = style == GateStyle::Finish;
    const glm::vec4 cream = ui::colors::Text, black{0.08f, 0.08f, 0.08f, 1.0f};
    const glm::vec4 paint = finish ? black : ui::colors::Accent;
    const glm::vec4 trim = finish ? ui::colors::Go : cream;
    // Lower than the box: a driver close behind the vehicle sees the banner coming under the top of the screen.
    const float half = 0.5f * size.x, ground = -0.5f * size.y, top = ground + 0.75f * size.y;
    const float post = 0.45f, band = 0.75f, ring = 0.5f * post + 0.012f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * half, from = ground - sunk, to = top + 0.3f;
        AddBevelledBox(b, {x, 0.5f * (from + to), 0.0f}, {post, to - from, post}, 0.03f, paint, 0.75f);
        // Cream rings round it, as on a course marker, counted down from the top.
        for (float y = to - band; y - band > from; y -= 2.0f * band) {
            const float lo = y - band;
            for (int face = 0; face < 4; ++face) {
                glm::vec2 u{face == 0 ? ring : face == 2 ? -ring : 0.0f, face == 1 ? ring : face == 3 ? -ring : 0.0f};
                glm::vec2 v{-u.y, u.x};
                b.Face({{x + u.x + v.x, lo, u.y + v.y}, {x + u.x - v.x, lo, u.y - v.y}, {x + u.x - v.x, y, u.y - v.y},
                        {x + u.x + v.x, y, u.y + v.y}},
                       cream, {x, y, 0.0f});
            }
        }
        // A staff on top and a pennant flying outwards, painted both sides.
        AddBevelledBox(b, {x, to + 0.7f, 0.0f}, {0.1f, 1.4f, 0.1f}, 0.02f, Shade(cream, 0.8f), 0.8f);
        const glm::vec3 a{x, to + 1.35f, 0.0f}, c{x, to + 0.55f, 0.0f}, tip{x + side * 1.3f, to + 0.95f, 0.0f};
        const glm::vec4 pennant = finish ? ui::colors::Gold : ui::colors::Accent;
        b.Face({a, c, tip}, pennant, {x, to, -1.0f});
        b.Face({a, c, tip}, Shade(pennant, 0.85f), {x, to, 1.0f});
    }
    // The banner between the posts: a board, its two faces painted.
    const float left = -half + 0.5f * post, right = half - 0.5f * post, height = 1.3f, depth = 0.14f;
    const float lo = top - height, hi = top;
    AddBevelledBox(b, {0.0f, 0.5f * (lo + hi), 0.0f}, {right - left, height, depth}, 0.04f, Shade(paint, 0.7f), 0.8f);
    const float edge = 0.2f, face = 0.5f * depth + 0.004f;
    for (float z : {-face, face}) {
        AddPaint(b, {left, lo}, {right, lo + edge}, z, trim);
        AddPaint(b, {left, hi - edge}, {right, hi}, z, trim);
        if (!finish) {
            AddPaint(b, {left, lo + edge}, {right, hi - edge}, z, paint);
            // Chevrons from both ends pointing in: aim for the middle. Each arm
            // a slanted bar, a little proud of the paint under it.
            const float y0 = lo + edge + 0.12f, y1 = hi - edge - 0.12f, mid = 0.5f * (y0 + y1), bar = 0.28f, reach = 0.4f;
            const float zc = z + (z > 0.0f ? 0.012f : -0.012f);
            for (float sideOf : {-1.0f, 1.0f})
                for (int k = 0; k < 4; ++k) {
                    // The tip of the chevron, pointing towards x = 0.
                    float tip = sideOf * (half - 1.4f - 1.1f * static_cast<float>(k)), back = sideOf * reach;
                    float thick = sideOf * bar;
                    b.Face({{tip + back, y1, zc}, {tip + back + thick, y1, zc}, {tip + thick, mid, zc}, {tip, mid, zc}}, cream,
                           {tip, mid, 0.0f});
                    b.Face({{tip, mid, zc}, {tip + thick, mid, zc}, {tip + back + thick, y0, zc}, {tip + back, y0, zc}}, cream,
                           {tip, mid, 0.0f});
                }
            continue;
        }
        // Two rows of squares.
        const float cell = 0.5f * (height - 2.0f * edge);
        const int columns = std::max(2, static_cast<int>(std::round((right - left) / cell)));
        const float w = (right - left) / static_cast<float>(columns);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < columns; ++col) {
                float x0 = left + w * static_cast<float>(col), y0 = lo + edge + cell * static_cast<float>(row);
                AddPaint(b, {x0, y0}, {x0 + w, y0 + cell}, z, (row + col) % 2 ? cream : black);
            }
    }
    return b.Build(finish ? "FinishGate" : "Gate");
}

// Prop meshes by size: the level files repeat a few sizes many times.
// Stays process-wide: a mesh of a size is the same in every world.
template <class F>
std::shared_ptr<Mesh> Cached(int kind, glm::vec3 size, F make) {
    static std::map<std::tuple<int, float, float, float>, std::shared_ptr<Mesh>> cache;
    auto key = std::make_tuple(kind, size.x, size.y, size.z);
    auto& m = cache[key];
    if (!m) m = make();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> SceneryMesh(SceneryKind kind, int variant) {
    variant = ((variant % kSceneryVariants) + kSceneryVariants) % kSceneryVariants;
    return Cached(100 + static_cast<int>(kind), glm::vec3(static_cast<float>(variant)), [&] {
        switch (kind) {
            case SceneryKind::Conifer: return Conifer(variant);
            case SceneryKind::Broadleaf: return Broadleaf(variant);
            case SceneryKind::Bush: return Bush(variant);
            case SceneryKind::Rock: return Rock(variant);
            case SceneryKind::Fence: break;
        }
        return Fence();
    });
}

std::shared_ptr<Mesh> RampMesh(glm::vec3 size) { return Cached(1, size, [&] { return Ramp(size); }); }
std::shared_ptr<Mesh> PlankMesh(glm::vec3 size) { return Cached(2, size, [&] { return Plank(size); }); }
std::shared_ptr<Mesh> BridgeMesh(glm::vec3 size) { return Cached(3, size, [&] { return Bridge(size); }); }
std::shared_ptr<Mesh> BarrelMesh(float radius, float height) {
    return Cached(4, {radius, height, 0.0f}, [&] { return Barrel(radius, height); });
}
std::shared_ptr<Mesh> LogMesh(float radius, float length) {
    return Cached(5, {radius, length, 0.0f}, [&] { return LogShape(radius, length); });
}
std::shared_ptr<Mesh> CrateMesh(float size) { return Cached(6, glm::vec3(size), [&] { return Crate(size); }); }
std::shared_ptr<Mesh> PierMesh() { return Cached(7, glm::vec3(0.0f), [] { return Pier(); }); }
std::shared_ptr<Mesh> PierHeadMesh() { return Cached(8, glm::vec3(0.0f), [] { return PierHead(); }); }

std::shared_ptr<Mesh> GateMesh(glm::vec2 size, float sunk, GateStyle style) {
    return Cached(10 + static_cast<int>(style), {size, sunk}, [&] { return Gate(size, sunk, style); });
}

namespace {

// A convex outline (xz, in order round it) moved out by `by` on every side.
std::vector<glm::vec2> Grown(const std::vector<glm::vec2>& p, float by) {
    glm::vec2 centre(0.0f);
    for (glm::vec2 q : p) centre += q;
    centre /= static_cast<float>(p.size());
    std::vector<glm::vec2> out;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        glm::vec2 prev = p[(i + n - 1) % n], at = p[i], next = p[(i + 1) % n];
        auto outward = [&](glm::vec2 a, glm::vec2 b) {
            glm::vec2 e = glm::normalize(b - a), normal{e.y, -e.x};
            return glm::dot(normal, 0.5f * (a + b) - centre) < 0.0f ? -normal : normal;
        };
        glm::vec2 n1 = outward(prev, at), n2 = outward(at, next), mid = glm::normalize(n1 + n2);
        out.push_back(at + mid * (by / std::max(0.2f, glm::dot(mid, n1))));
    }
    return out;
}

// A convex outline (xz) made a slab from y -h to h: top, bottom and sides.
void Slab(Builder& b, const std::vector<glm::vec2>& p, float h, glm::vec4 top, glm::vec4 side) {
    glm::vec2 c(0.0f);
    for (glm::vec2 q : p) c += q;
    c /= static_cast<float>(p.size());
    const glm::vec3 inside{c.x, 0.0f, c.y};
    std::vector<glm::vec3> up, down;
    for (glm::vec2 q : p) {
        up.push_back({q.x, h, q.y});
        down.push_back({q.x, -h, q.y});
    }
    b.Polygon(up, std::vector<glm::vec3>(p.size(), {0, 1, 0}), std::vector<glm::vec4>(p.size(), top));
    b.Polygon(down, std::vector<glm::vec3>(p.size(), {0, -1, 0}), std::vector<glm::vec4>(p.size(), side));
    for (std::size_t i = 0; i < p.size(); ++i) {
        std::size_t j = (i + 1) % p.size();
        b.Face({up[i], up[j], down[j], down[i]}, side, inside);
    }
}

std::shared_ptr<Mesh> Arrow() {
    // A shaft and a broad head, meeting edge to edge.
    const std::vector<glm::vec2> shaft{{-0.15f, -0.5f}, {0.15f, -0.5f}, {0.15f, 0.02f}, {-0.15f, 0.02f}};
    const std::vector<glm::vec2> head{{-0.38f, 0.02f}, {0.38f, 0.02f}, {0.0f, 0.5f}};
    const glm::vec4 top{1.0f, 0.66f, 0.16f, 1.0f}, side{0.62f, 0.33f, 0.05f, 1.0f}, rim{0.07f, 0.05f, 0.03f, 1.0f};
    Builder b;
    for (const auto& part : {shaft, head}) {
        Slab(b, part, 0.05f, top, side);
        // The rim: the outline grown, a flat plate just under the slab, seen round its edge.
        std::vector<glm::vec3> plate;
        for (glm::vec2 q : Grown(part, 0.07f)) plate.push_back({q.x, -0.06f, q.y});
        b.Polygon(plate, std::vector<glm::vec3>(plate.size(), {0, 1, 0}), std::vector<glm::vec4>(plate.size(), rim));
    }
    return b.Build("Arrow");
}

std::shared_ptr<Mesh> ChevronBoard(bool pointsRight) {
    const float s = pointsRight ? 1.0f : -1.0f;
    const glm::vec4 orange{0.93f, 0.52f, 0.10f, 1.0f}, white{0.97f, 0.96f, 0.92f, 1.0f};
    const glm::vec4 rim{0.12f, 0.10f, 0.08f, 1.0f}, post{0.30f, 0.30f, 0.30f, 1.0f};
    Builder b;
    // The post from the ground up behind the board, the board from 1 m to 2 m.
    AddBevelledBox(b, {0.0f, 0.75f, 0.06f}, {0.12f, 1.5f, 0.12f}, 0.02f, post, 0.8f);
    AddBevelledBox(b, {0.0f, 1.5f, 0.0f}, {1.06f, 1.06f, 0.06f}, 0.015f, rim, 1.0f);
    const float face = -0.035f, chevron = -0.04f;  // just before the board's face, towards -z
    const glm::vec3 behind{0.0f, 1.5f, 1.0f};
    b.Face({{-0.48f, 1.02f, face}, {0.48f, 1.02f, face}, {0.48f, 1.98f, face}, {-0.48f, 1.98f, face}}, orange, behind);
    // Two bars meeting at the point: a ">" (or "<") across the board.
    auto at = [&](float x, float y) { return glm::vec3(s * x, 1.5f + y, chevron); };
    b.Face({at(-0.30f, 0.36f), at(-0.06f, 0.36f), at(0.28f, 0.0f), at(0.04f, 0.0f)}, white, behind);
    b.Face({at(0.04f, 0.0f), at(0.28f, 0.0f), at(-0.06f, -0.36f), at(-0.30f, -0.36f)}, white, behind);
    return b.Build(pointsRight ? "ChevronRight" : "ChevronLeft");
}

}  // namespace

std::shared_ptr<Mesh> ArrowMesh() { return Cached(20, glm::vec3(0.0f), [] { return Arrow(); }); }

std::shared_ptr<Mesh> ChevronBoardMesh(bool pointsRight) {
    return Cached(21, glm::vec3(pointsRight ? 1.0f : 0.0f), [&] { return ChevronBoard(pointsRight); });
}

std::shared_ptr<Mesh> BevelledBox(glm::vec3 size, float bevel, glm::vec4 colour, float edgeShade) {
    Builder b;
    AddBevelledBox(b, glm::vec3(0.0f), size, bevel, colour, edgeShade);
    return b.Build("BevelledBox");
}

}  // namespace scenes
