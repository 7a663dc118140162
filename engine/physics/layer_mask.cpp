/*
 * Maps layer names to indices and back through one table of 32 slots, filled on first use. Lookup,
 * renaming and mask building resolve names through the same linear scan.
 */
#include "engine/physics/layer_mask.hpp"

#include <array>

namespace engine {
namespace {

constexpr int kBuiltIn = 7;

// Stays process-wide: the layer names are the project's, the same in every world.
std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = [] {
        std::array<std::string, LayerMask::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "IgnoreRaycast";
        n[3] = "Ground";
        n[4] = "Water";
        n[5] = "UI";
        n[6] = "Vehicle";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < kBuiltIn || layer >= kCount) return false;
    // Two layers with one name would make NameToLayer ambiguous.
    int existing = NameToLayer(name);
    // An empty name is never found, so it passes this check and clears the slot.
    if (existing >= 0 && existing != layer) return false;
    Names()[layer] = std::string(name);
    return true;
}

int LayerMask::Bit(std::string_view name) {
    int layer = NameToLayer(name);
    // The shift is unsigned because layer 31 lands on the sign bit. "Ground", index 3, gives 8.
    return layer < 0 ? 0 : static_cast<int>(1u << layer);
}

}  // namespace engine
