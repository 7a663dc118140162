#pragma once
#include <string>
#include <string_view>

namespace engine {

// Named layers, index -> name, shared by the whole game like project settings.
// GameObject::layer() is the index; masks have bit (1 << layer) set.
//   0 Default, 1 TransparentFX, 2 IgnoreRaycast, 3 Ground, 4 Water, 5 UI, 6 Vehicle;
//   the rest are free for the game to name.
struct LayerMask {
    static constexpr int kCount = 32;

    int value = 0;

    LayerMask() = default;
    LayerMask(int v) : value(v) {}
    operator int() const { return value; }

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names a free layer; the built-in names cannot be changed. False when refused.
    static bool SetLayerName(int layer, std::string_view name);

    // Mask of the named layers; unknown names add nothing.
    template <class... Names>
    static int GetMask(const Names&... names) {
        return (0 | ... | Bit(std::string_view(names)));
    }

private:
    static int Bit(std::string_view name);
};

}  // namespace engine
