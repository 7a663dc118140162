/*
 * Grows, tests and transforms boxes kept as centre and half-size, going through the min and max
 * corners only to grow.
 */
#include "engine/render/bounds.hpp"

#include <cmath>

namespace engine {

void Bounds::Encapsulate(glm::vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

bool Bounds::Contains(glm::vec3 p) const {
    glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    glm::vec3 d = glm::abs(b.center - center);
    glm::vec3 e = extents + b.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(center, 1.0f));
    // Absolute values add up the worst case on each axis: extents (1, 1, 1) turned 45 degrees
    // about y become about (1.41, 1, 1.41).
    glm::mat3 a(m);
    for (int i = 0; i < 3; ++i)
        out.extents[i] =
            std::abs(a[0][i]) * extents.x + std::abs(a[1][i]) * extents.y + std::abs(a[2][i]) * extents.z;
    return out;
}

}  // namespace engine
