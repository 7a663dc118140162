#include "game/settings/PlayerSettings.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/text.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace game {
namespace {

using Id = PlayerSettings::Id;

// Today's tuning is each default: a player who never opens the panel drives,
// hears and sees the game exactly as before.
constexpr std::array<PlayerSettings::Info, PlayerSettings::kCount> kInfo{{
    {"Opt.TiltSensitivity", "Tilt sensitivity", 100, 25, 300, 25},
    {"Opt.TiltDeadZone", "Tilt dead zone", 5, 0, 30, 1},
    {"Opt.KeySteering", "Key steering", 100, 20, 100, 10},
    {"Opt.CameraDrag", "Camera drag", 100, 25, 300, 25},
    {"Opt.MasterVolume", "Master volume", 100, 0, 100, 10},
    {"Opt.EffectsVolume", "Effects volume", 100, 0, 100, 10},
    {"Opt.Fullscreen", "Fullscreen", 0, 0, 1, 1},
    {"Opt.FrameCap", "Frame cap", 60, 0, 120, 1},
    {"Opt.TextSize", "Text size", 100, 100, 150, 25},
    {"Opt.ReduceMotion", "Reduce motion", 0, 0, 1, 1},
}};

constexpr float kTiltGain = 2.5f;

int Index(Id id) { return static_cast<int>(id); }

// A world's count of changes (PlayerSettings::changes).
struct Changes {
    unsigned count = 0;
};

// The values a setting the panel steps through may take; empty for a range.
std::span<const int> Choices(Id id) {
    if (id == Id::FrameCap) return PlayerSettings::kFrameCaps;
    if (id == Id::TextSize) return PlayerSettings::kTextSizes;
    return {};
}

}  // namespace

const PlayerSettings::Info& PlayerSettings::Of(Id id) { return kInfo[static_cast<std::size_t>(Index(id))]; }

const std::array<Id, PlayerSettings::kCount>& PlayerSettings::All() {
    static const std::array<Id, kCount> all = [] {
        std::array<Id, kCount> a{};
        for (int i = 0; i < kCount; ++i) a[static_cast<std::size_t>(i)] = static_cast<Id>(i);
        return a;
    }();
    return all;
}

int PlayerSettings::Get(Id id) { return Get(id, engine::Prefs::Current()); }

int PlayerSettings::Get(Id id, const engine::Store& saved) {
    const Info& info = Of(id);
    if (!saved.HasKey(info.key)) return info.defaultValue;
    // A text under the key, or a number out of range, can only be a hand edit.
    static constexpr int kNoValue = -2147483647;
    int v = saved.GetInt(info.key, kNoValue);
    if (v < info.min || v > info.max) return info.defaultValue;
    auto choices = Choices(id);
    if (!choices.empty() && std::find(choices.begin(), choices.end(), v) == choices.end()) return info.defaultValue;
    return v;
}

int PlayerSettings::NextFrameCap(int fps) {
    auto it = std::find(kFrameCaps.begin(), kFrameCaps.end(), fps);
    if (it == kFrameCaps.end() || ++it == kFrameCaps.end()) return kFrameCaps.front();
    return *it;
}

int PlayerSettings::Next(Id id) {
    int v = Get(id);
    auto choices = Choices(id);
    if (choices.empty()) return v == Of(id).min ? Of(id).max : Of(id).min;
    auto it = std::find(choices.begin(), choices.end(), v);
    if (it == choices.end() || ++it == choices.end()) return choices.front();
    return *it;
}

void PlayerSettings::Set(Id id, int value) {
    const Info& info = Of(id);
    int v = std::clamp(value, info.min, info.max);
    if (auto choices = Choices(id); !choices.empty() && v != 0) {
        // The nearest value offered; no frame cap only when asked for.
        int best = info.defaultValue;
        for (int c : choices)
            if (c > 0 && std::abs(c - v) < std::abs(best - v)) best = c;
        v = best;
    }
    engine::Prefs::SetInt(info.key, v);
    Apply(id, v);
    ++engine::CurrentState<Changes>().count;
}

void PlayerSettings::ApplyAll() {
    for (Id id : All()) Apply(id, Get(id));
    ++engine::CurrentState<Changes>().count;
}

unsigned PlayerSettings::changes(engine::World& world) { return world.State<Changes>().count; }

void PlayerSettings::Apply(Id id, int v) {
    using vehicle_physics::VehicleSettings;
    switch (id) {
        case Id::TiltSensitivity: VehicleSettings::Current().tiltSensitivity = kTiltGain * static_cast<float>(v) / 100.0f; break;
        case Id::TiltDeadZone: VehicleSettings::Current().tiltDeadZone = static_cast<float>(v) / 100.0f; break;
        case Id::KeySteering: VehicleSettings::Current().keySteer = static_cast<float>(v) / 100.0f; break;
        case Id::MasterVolume: engine::AudioListener::set_volume(static_cast<float>(v) / 100.0f); break;
        case Id::EffectsVolume:
            engine::AudioListener::set_categoryVolume(engine::AudioCategory::Effects, static_cast<float>(v) / 100.0f);
            break;
        case Id::TextSize: engine::ui::Text::set_scale(static_cast<float>(v) / 100.0f); break;
        // Read where they are used: the drive view, the app's window and frame
        // cap, the garage's turntable.
        case Id::CameraDrag:
        case Id::Fullscreen:
        case Id::FrameCap:
        case Id::ReduceMotion:
        case Id::Count: break;
    }
}

std::string PlayerSettings::Shown(Id id) {
    int v = Get(id);
    switch (id) {
        case Id::TiltDeadZone: {
            std::string hundredths = std::to_string(v % 100);
            if (hundredths.size() < 2) hundredths = "0" + hundredths;
            return std::to_string(v / 100) + "." + hundredths + " g";
        }
        case Id::Fullscreen:
        case Id::ReduceMotion: return v ? "On" : "Off";
        case Id::FrameCap: return v == 0 ? "None" : std::to_string(v) + " fps";
        default: return std::to_string(v) + "%";
    }
}

float PlayerSettings::CameraDegreesPerPixel(float base) {
    return base * static_cast<float>(Get(Id::CameraDrag)) / 100.0f;
}

}  // namespace game
