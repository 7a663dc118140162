/*
 * Holds the player's settings: a table gives each one its store key, default, range and kind, and
 * Get checks what is saved against it and falls back to the default. Set and BindKey save a
 * change, pass it to Apply, which hands it on to the audio, text and vehicle settings, and raise
 * the world's change count that the panel's rows compare. Bound keys are stored by name and
 * mirrored in a state of the world, which Key reads. ApplyAll brings the saved values into effect;
 * until something has been applied, Key answers with the defaults.
 */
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
using Kind = PlayerSettings::Kind;

constexpr int Key(engine::KeyCode k) { return static_cast<int>(k); }
// Count is not itself a key, so the last valid code is one below it.
constexpr int kLastKey = static_cast<int>(engine::KeyCode::Count) - 1;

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
    {"Opt.KeyThrottle", "Throttle", Key(engine::KeyCode::W), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyBrake", "Brake", Key(engine::KeyCode::S), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyLeft", "Steer left", Key(engine::KeyCode::A), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyRight", "Steer right", Key(engine::KeyCode::D), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyHandbrake", "Handbrake", Key(engine::KeyCode::Space), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyPause", "Pause", Key(engine::KeyCode::P), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyRecover", "Recover", Key(engine::KeyCode::R), 1, kLastKey, 0, Kind::Key},
    {"Opt.KeyView", "Look back", Key(engine::KeyCode::C), 1, kLastKey, 0, Kind::Key},
}};

constexpr float kTiltGain = 2.5f;

int Index(Id id) { return static_cast<int>(id); }

// A world's count of changes (PlayerSettings::changes).
struct Changes {
    // The rows only test whether it differs from the number they last saw, so its size has no
    // meaning.
    unsigned count = 0;
};

// The values a setting the panel steps through may take; empty for a range.
std::span<const int> Choices(Id id) {
    if (id == Id::FrameCap) return PlayerSettings::kFrameCaps;
    if (id == Id::TextSize) return PlayerSettings::kTextSizes;
    return {};
}

// A world's keys as last applied, read every frame without the store.
struct BoundKeys {
    // While this is false the array holds no usable keys, and Key answers from the table instead.
    bool applied = false;
    // One slot for each setting, so that Index works unchanged; only the slots of key settings are
    // filled.
    std::array<engine::KeyCode, PlayerSettings::kCount> key{};
};

bool IsKey(Id id) { return PlayerSettings::Of(id).kind == Kind::Key; }

// Escape is the way back out of every panel and always pauses a drive, as
// the arrows always drive: no action's key.
bool Bindable(engine::KeyCode k) {
    return k != engine::KeyCode::None && k != engine::KeyCode::Escape && static_cast<int>(k) <= kLastKey;
}

}  // namespace

// Rows are found by position, so kInfo must list the settings in the order of Id; a row out of
// place would give a setting another one's store key and range.
const PlayerSettings::Info& PlayerSettings::Of(Id id) { return kInfo[static_cast<std::size_t>(Index(id))]; }

const std::array<Id, PlayerSettings::kCount>& PlayerSettings::All() {
    static const std::array<Id, kCount> all = [] {
        std::array<Id, kCount> a{};
        // Counts from 0 to kCount - 1, which relies on the ids being numbered without gaps.
        for (int i = 0; i < kCount; ++i) a[static_cast<std::size_t>(i)] = static_cast<Id>(i);
        return a;
    }();
    return all;
}

int PlayerSettings::Get(Id id) { return Get(id, engine::Prefs::Current()); }

int PlayerSettings::Get(Id id, const engine::Store& saved) {
    const Info& info = Of(id);
    if (!saved.HasKey(info.key)) return info.defaultValue;
    if (info.kind == Kind::Key) {
        engine::KeyCode k = engine::KeyFromName(saved.GetString(info.key));
        // A saved name that leads to a key no action may have, such as Escape, gives the default.
        return Bindable(k) ? static_cast<int>(k) : info.defaultValue;
    }
    // A text under the key, or a number out of range, can only be a hand edit.
    static constexpr int kNoValue = -2147483647;
    // kNoValue lies below every minimum in the table, so when GetInt falls back to it the range
    // check that follows turns it into the default.
    int v = saved.GetInt(info.key, kNoValue);
    if (v < info.min || v > info.max) return info.defaultValue;
    auto choices = Choices(id);
    // A stepped setting must also match one of its choices; a number within the range but not on
    // the list gives the default.
    if (!choices.empty() && std::find(choices.begin(), choices.end(), v) == choices.end()) return info.defaultValue;
    return v;
}

int PlayerSettings::NextFrameCap(int fps) {
    auto it = std::find(kFrameCaps.begin(), kFrameCaps.end(), fps);
    // The step forward happens only when the value was found. An unknown cap and the last one both
    // go to the front of the list.
    if (it == kFrameCaps.end() || ++it == kFrameCaps.end()) return kFrameCaps.front();
    return *it;
}

int PlayerSettings::Next(Id id) {
    int v = Get(id);
    auto choices = Choices(id);
    // Without a list this switches between the two ends: Fullscreen goes from 0 to 1 and back to
    // 0. A value between the ends goes to the minimum.
    if (choices.empty()) return v == Of(id).min ? Of(id).max : Of(id).min;
    auto it = std::find(choices.begin(), choices.end(), v);
    if (it == choices.end() || ++it == choices.end()) return choices.front();
    return *it;
}

void PlayerSettings::Set(Id id, int value) {
    const Info& info = Of(id);
    if (info.kind == Kind::Key) {
        // No clamping for keys: BindKey does its own check and raises the change count itself.
        BindKey(id, static_cast<engine::KeyCode>(value));
        return;
    }
    // A tilt sensitivity of 400 becomes 300 here. A negative frame cap becomes 0, which then
    // counts as asking for no cap.
    int v = std::clamp(value, info.min, info.max);
    if (auto choices = Choices(id); !choices.empty() && v != 0) {
        // The nearest value offered; no frame cap only when asked for.
        int best = info.defaultValue;
        // The search starts from the default and replaces it only with something strictly nearer,
        // so the default wins a tie. Choices of 0 are passed over: a requested cap of 5 gets the
        // nearest real cap, not "None".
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
    // Raised once after the whole pass, which is enough for every row to refresh.
    ++engine::CurrentState<Changes>().count;
}

unsigned PlayerSettings::changes(engine::World& world) { return world.State<Changes>().count; }

const std::vector<Id>& PlayerSettings::Keys() {
    static const std::vector<Id> keys = [] {
        std::vector<Id> k;
        for (Id id : All())
            if (IsKey(id)) k.push_back(id);
        return k;
    }();
    return keys;
}

bool PlayerSettings::BindKey(Id id, engine::KeyCode key) {
    // A refused key leaves the store, the applied keys and the change count untouched.
    if (!IsKey(id) || !Bindable(key)) return false;
    // Read before anything is saved, because it is the key handed to the other action in a trade.
    const auto old = static_cast<engine::KeyCode>(Get(id));
    auto save = [](Id which, engine::KeyCode k) {
        engine::Prefs::SetString(Of(which).key, engine::KeyName(k));
        Apply(which, static_cast<int>(k));
    };
    // No two actions should share a key, so the holder of the wanted one gets this action's old
    // key. With throttle on W and brake on S, binding S to throttle saves W for brake and then S
    // for throttle.
    for (Id other : Keys())
        if (other != id && Get(other) == static_cast<int>(key)) save(other, old);
    save(id, key);
    ++engine::CurrentState<Changes>().count;
    return true;
}

void PlayerSettings::ResetKeys() {
    for (Id id : Keys()) {
        // Written directly instead of through BindKey: the defaults all differ from one another,
        // so no trade is needed.
        engine::Prefs::SetString(Of(id).key, engine::KeyName(static_cast<engine::KeyCode>(Of(id).defaultValue)));
        Apply(id, Of(id).defaultValue);
    }
    ++engine::CurrentState<Changes>().count;
}

engine::KeyCode PlayerSettings::Key(Id id) {
    const BoundKeys& bound = engine::CurrentState<BoundKeys>();
    if (!IsKey(id)) return engine::KeyCode::None;
    // Before the first Apply in this world the saved key is not known here, so the default stands
    // in for it.
    if (!bound.applied) return static_cast<engine::KeyCode>(Of(id).defaultValue);
    return bound.key[static_cast<std::size_t>(Index(id))];
}

bool PlayerSettings::KeyDown(Id id) { return engine::Input::GetKeyDown(Key(id)); }
bool PlayerSettings::KeyHeld(Id id) { return engine::Input::GetKey(Key(id)); }

void PlayerSettings::Apply(Id id, int v) {
    using vehicle_physics::VehicleSettings;
    if (IsKey(id)) {
        BoundKeys& bound = engine::CurrentState<BoundKeys>();
        if (!bound.applied) {
            // The first key applied makes Key trust the whole array, so every key's slot gets its
            // default first; otherwise the keys not yet applied would read as empty.
            for (Id k : Keys()) bound.key[static_cast<std::size_t>(Index(k))] = static_cast<engine::KeyCode>(Of(k).defaultValue);
            bound.applied = true;
        }
        bound.key[static_cast<std::size_t>(Index(id))] = static_cast<engine::KeyCode>(v);
    }
    VehicleSettings::DriveKeys& drive = VehicleSettings::Current().keys;
    // Means something only for key settings; the percentage and switch cases use v instead.
    const auto key = static_cast<engine::KeyCode>(v);
    // Names every setting in the table and has no default branch, so a compiler that checks enum
    // switches can report a new one left out.
    switch (id) {
        // The percentage scales kTiltGain: 100 gives 2.5 and 50 gives 1.25.
        case Id::TiltSensitivity: VehicleSettings::Current().tiltSensitivity = kTiltGain * static_cast<float>(v) / 100.0f; break;
        // Stored in hundredths: the default of 5 becomes 0.05.
        case Id::TiltDeadZone: VehicleSettings::Current().tiltDeadZone = static_cast<float>(v) / 100.0f; break;
        case Id::KeySteering: VehicleSettings::Current().keySteer = static_cast<float>(v) / 100.0f; break;
        case Id::MasterVolume: engine::AudioListener::set_volume(static_cast<float>(v) / 100.0f); break;
        case Id::EffectsVolume:
            engine::AudioListener::set_categoryVolume(engine::AudioCategory::Effects, static_cast<float>(v) / 100.0f);
            break;
        case Id::TextSize: engine::ui::Text::set_scale(static_cast<float>(v) / 100.0f); break;
        case Id::KeyThrottle: drive.throttle = key; break;
        case Id::KeyBrake: drive.brake = key; break;
        case Id::KeyLeft: drive.left = key; break;
        case Id::KeyRight: drive.right = key; break;
        case Id::KeyHandbrake: drive.handbrake = key; break;
        // Read where they are used: the drive view, the app's window and frame
        // cap, the garage's turntable, the drive's pause, recovery and camera
        // (through Key()).
        case Id::CameraDrag:
        case Id::Fullscreen:
        case Id::FrameCap:
        case Id::ReduceMotion:
        case Id::KeyPause:
        case Id::KeyRecover:
        case Id::KeyView:
        case Id::Count: break;
    }
}

std::string PlayerSettings::Shown(Id id) {
    int v = Get(id);
    if (IsKey(id)) return engine::Input::KeyLabel(static_cast<engine::KeyCode>(v));
    switch (id) {
        case Id::TiltDeadZone: {
            std::string hundredths = std::to_string(v % 100);
            // Pads to two digits: 5 has to read "0.05 g", and without the zero it would read "0.5
            // g". A value of 30 gives "0.30 g".
            if (hundredths.size() < 2) hundredths = "0" + hundredths;
            return std::to_string(v / 100) + "." + hundredths + " g";
        }
        case Id::Fullscreen:
        case Id::ReduceMotion: return v ? "On" : "Off";
        case Id::FrameCap: return v == 0 ? "None" : std::to_string(v) + " fps";
        // What is left here are the percentages: tilt sensitivity, key steering, camera drag, the
        // volumes and text size.
        default: return std::to_string(v) + "%";
    }
}

float PlayerSettings::CameraDegreesPerPixel(float base) {
    // Looked up at each call, so a new drag setting counts at once although Apply does nothing for
    // it. A base of 0.2 at 150 gives 0.3 degrees per pixel.
    return base * static_cast<float>(Get(Id::CameraDrag)) / 100.0f;
}

}  // namespace game
