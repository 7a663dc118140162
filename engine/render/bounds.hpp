#pragma once
#include <glm/glm.hpp>

namespace engine {

// Axis-aligned box, as centre and half-size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(glm::vec3 lo, glm::vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }

    void Encapsulate(glm::vec3 p);
    void Encapsulate(const Bounds& b);
    bool Contains(glm::vec3 p) const;
    bool Intersects(const Bounds& b) const;
    // The box around this one after a transform (rotations make it larger).
    Bounds Transformed(const glm::mat4& m) const;
};

// A half-line for picking and physics queries.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
