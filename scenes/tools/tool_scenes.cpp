/*
 * Maps vehicle numbers to presets and, when BRAMBLETON_DEV_TOOLS is defined, adds the tool scenes
 * to a world; the name check works in either build.
 */
#include "scenes/tools/tool_scenes.hpp"

#include <string_view>

#include "engine/core/world.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#ifdef BRAMBLETON_DEV_TOOLS
#include "scenes/tools/fx_viewer.hpp"
#include "scenes/tools/icon_sheet.hpp"
#include "scenes/tools/level_drive.hpp"
#include "scenes/tools/sandbox.hpp"
#include "scenes/tools/tracks_tool.hpp"
#endif

namespace scenes {

using namespace engine;

// With five presets, 5 gives index 4, while 0 and 6 both give 0.
int PresetOf(int vehicle) { return vehicle >= 1 && vehicle <= vehicle_physics::kPresetCount ? vehicle - 1 : 0; }

// In this order, so a tool's --scene index stays put.
void RegisterTools([[maybe_unused]] World& world, [[maybe_unused]] int vehicle) {
#ifdef BRAMBLETON_DEV_TOOLS
    // Captured by value, since the builder can run after this function has returned.
    world.AddScene("sandbox", [vehicle] { BuildSandbox(vehicle); });
    world.AddScene("tracks", BuildTracksTool);
    world.AddScene("fx", BuildFxViewer);
    world.AddScene("iconset", BuildIconSheet);
    RegisterLevelTools(world, vehicle);
#endif
}

bool IsDevToolScene(std::string_view name) {
    // Keep in step with the names registered above.
    for (std::string_view tool : {"sandbox", "tracks", "fx", "iconset"})
        if (name == tool) return true;
    return name.starts_with("level:");
}

}  // namespace scenes
