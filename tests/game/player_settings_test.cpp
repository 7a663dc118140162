/*
 * Tests how player settings are stored, corrected, shown and put into effect, using an in-memory
 * store and a bare world. A value written through PlayerSettings is brought into range first,
 * saved in Prefs, and passed on to the vehicle settings, the audio listener or the text scale.
 * Values put straight into Prefs skip that correction, so they exercise the fallback to defaults
 * on reading. ApplyAll carries stored values into a world that has not seen them yet. The key
 * bindings follow the same path, but are stored as key names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/world.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/text.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "packages/vehicle_physics/vehicle_settings.hpp"

namespace {

using game::PlayerSettings;
using Id = PlayerSettings::Id;

// Googletest builds a new fixture for each test, so every test starts with an empty store and no
// settings left over from another one.
struct PlayerSettingsTest : ::testing::Test {
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    engine::World world;  // the volumes are its audio system's
    engine::AudioSystem audio;
    PlayerSettingsTest() {
        world.AddSystem(&audio);
        engine::Prefs::Use(store.get());
    }
    // The body runs before the members are destroyed, so Prefs lets go of the store while it still
    // exists.
    ~PlayerSettingsTest() override { engine::Prefs::Use(nullptr); }
};

// With nothing stored, applying the settings changes none of the tuning the
// game had before it had them.
TEST_F(PlayerSettingsTest, DefaultsAreTheOldTuning) {
    PlayerSettings::ApplyAll();
    using vehicle_physics::VehicleSettings;
    EXPECT_EQ(VehicleSettings::Current().tiltSensitivity, 2.5f);
    EXPECT_EQ(VehicleSettings::Current().tiltDeadZone, 0.05f);
    EXPECT_EQ(VehicleSettings::Current().keySteer, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(engine::AudioListener::categoryVolume(engine::AudioCategory::Effects), 1.0f);
    // The argument is the camera's own rate, which the setting scales; by default the factor is 1
    // and 0.3 comes back unchanged.
    EXPECT_EQ(PlayerSettings::CameraDegreesPerPixel(0.3f), 0.3f);
    EXPECT_EQ(PlayerSettings::Get(Id::FrameCap), 60);
    EXPECT_EQ(PlayerSettings::Get(Id::Fullscreen), 0);
    EXPECT_EQ(engine::ui::Text::scale(), 1.0f);
    EXPECT_EQ(PlayerSettings::Get(Id::ReduceMotion), 0);
    // Checked after the apply and the reads above, so neither may write a default into the store.
    for (Id id : PlayerSettings::All()) EXPECT_FALSE(engine::Prefs::HasKey(PlayerSettings::Of(id).key));
}

// What Set stores, and what a hand-edited store reads as.
TEST_F(PlayerSettingsTest, ValuesAreKeptInRangeAndOddOnesReadAsDefaults) {
    struct Case {
        Id id;
        int set, stored;
    };
    // Range settings are clamped: 1000 becomes 300 and -4 becomes 0. Choice settings go to the
    // nearest choice: a cap of 100 is 20 from 120 but 40 from 60, so it becomes 120, and a text
    // size of 140 is 10 from 150 but 15 from 125, so it becomes 150.
    for (Case c : {Case{Id::TiltSensitivity, 1000, 300}, Case{Id::TiltDeadZone, -4, 0}, Case{Id::MasterVolume, 55, 55},
                   Case{Id::FrameCap, 0, 0}, Case{Id::FrameCap, 100, 120}, Case{Id::FrameCap, 40, 30},
                   Case{Id::Fullscreen, 7, 1}, Case{Id::TextSize, 130, 125}, Case{Id::TextSize, 140, 150},
                   Case{Id::TextSize, 90, 100}, Case{Id::TextSize, 0, 100}, Case{Id::ReduceMotion, -1, 0}}) {
        SCOPED_TRACE(PlayerSettings::Of(c.id).key);
        PlayerSettings::Set(c.id, c.set);
        // Reading Prefs directly shows that the value was corrected before it was saved, not
        // merely when Get reads it.
        EXPECT_EQ(engine::Prefs::GetInt(PlayerSettings::Of(c.id).key), c.stored);
        EXPECT_EQ(PlayerSettings::Get(c.id), c.stored);
    }
    // Unlike Set, a read does not clamp: 5 gives the default 100, not the bottom of the range. The
    // text "50" also gives 100, though the number 50 would be in range.
    engine::Prefs::SetInt("Opt.KeySteering", 5);        // under its range
    engine::Prefs::SetInt("Opt.FrameCap", 75);          // no cap the panel offers
    engine::Prefs::SetString("Opt.MasterVolume", "50");  // a text
    engine::Prefs::SetInt("Opt.TextSize", 110);         // no size the panel offers
    EXPECT_EQ(PlayerSettings::Get(Id::KeySteering), 100);
    EXPECT_EQ(PlayerSettings::Get(Id::FrameCap), 60);
    EXPECT_EQ(PlayerSettings::Get(Id::MasterVolume), 100);
    EXPECT_EQ(PlayerSettings::Get(Id::TextSize), 100);
}

TEST_F(PlayerSettingsTest, EachSettingReachesWhatItTunes) {
    // No ApplyAll follows these calls, so each Set has to take effect by itself. Most values are
    // percentages: 200 doubles the default tilt sensitivity of 2.5 to 5.0, and 50 halves a camera
    // rate of 0.3 to 0.15. The dead zone counts hundredths, so 12 is 0.12.
    PlayerSettings::Set(Id::TiltSensitivity, 200);
    PlayerSettings::Set(Id::TiltDeadZone, 12);
    PlayerSettings::Set(Id::KeySteering, 40);
    PlayerSettings::Set(Id::CameraDrag, 50);
    PlayerSettings::Set(Id::MasterVolume, 30);
    PlayerSettings::Set(Id::EffectsVolume, 70);
    PlayerSettings::Set(Id::TextSize, 150);
    using vehicle_physics::VehicleSettings;
    EXPECT_FLOAT_EQ(VehicleSettings::Current().tiltSensitivity, 5.0f);
    EXPECT_FLOAT_EQ(VehicleSettings::Current().tiltDeadZone, 0.12f);
    EXPECT_FLOAT_EQ(VehicleSettings::Current().keySteer, 0.4f);
    EXPECT_FLOAT_EQ(PlayerSettings::CameraDegreesPerPixel(0.3f), 0.15f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f);
    // The category keeps its own 0.7, not multiplied by the master's 0.3, and the ambience
    // category stays at 1.
    EXPECT_FLOAT_EQ(engine::AudioListener::categoryVolume(engine::AudioCategory::Effects), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioListener::categoryVolume(engine::AudioCategory::Ambience), 1.0f);
    EXPECT_EQ(engine::ui::Text::scale(), 1.5f);
    EXPECT_EQ(PlayerSettings::Shown(Id::TiltDeadZone), "0.12 g");
    EXPECT_EQ(PlayerSettings::Shown(Id::TextSize), "150%");
    // A fresh run (a world of its own) on the same store applies them again.
    engine::World next;
    engine::Prefs::Use(next, store.get());
    // Connecting the store is not enough: the new world still has the default steering until
    // ApplyAll runs.
    EXPECT_EQ(VehicleSettings::Of(next).keySteer, 1.0f);
    PlayerSettings::ApplyAll();
    EXPECT_FLOAT_EQ(VehicleSettings::Of(next).keySteer, 0.4f);
}

TEST_F(PlayerSettingsTest, TheFrameCapCyclesThroughItsChoices) {
    EXPECT_EQ(PlayerSettings::NextFrameCap(30), 60);
    EXPECT_EQ(PlayerSettings::NextFrameCap(60), 120);
    EXPECT_EQ(PlayerSettings::NextFrameCap(120), 0);
    EXPECT_EQ(PlayerSettings::NextFrameCap(0), 30);
    // A value outside the cycle restarts it at 30.
    EXPECT_EQ(PlayerSettings::NextFrameCap(75), 30);
}

// A tap on a choice row steps to the next value, and round to the first.
TEST_F(PlayerSettingsTest, ChoicesStepOnAndRoundAgain) {
    struct Case {
        Id id;
        std::vector<int> taps;  // the value after each tap, from the default
    };
    // Each list has as many taps as the setting has choices, so the last tap lands on the default
    // again. The frame cap starts at 60 and goes 120, 0, 30, 60.
    for (const Case& c : {Case{Id::TextSize, {125, 150, 100}}, Case{Id::FrameCap, {120, 0, 30, 60}},
                          Case{Id::ReduceMotion, {1, 0}}, Case{Id::Fullscreen, {1, 0}}}) {
        SCOPED_TRACE(PlayerSettings::Of(c.id).key);
        for (int want : c.taps) {
            PlayerSettings::Set(c.id, PlayerSettings::Next(c.id));
            EXPECT_EQ(PlayerSettings::Get(c.id), want);
        }
    }
    EXPECT_EQ(PlayerSettings::Shown(Id::ReduceMotion), "Off");
}

// The keys: saved by name, applied to the vehicle package's drive keys and
// to Key(); a key taken from another action trades places with it.
TEST_F(PlayerSettingsTest, KeysAreSavedByNameAndTradePlaces) {
    using engine::KeyCode;
    using vehicle_physics::VehicleSettings;
    PlayerSettings::ApplyAll();
    // Held by reference, so the checks after each BindKey see the live bindings without fetching
    // them again.
    const VehicleSettings::DriveKeys& drive = VehicleSettings::Current().keys;
    EXPECT_EQ(drive.throttle, KeyCode::W);
    EXPECT_EQ(drive.handbrake, KeyCode::Space);
    EXPECT_EQ(PlayerSettings::Key(Id::KeyPause), KeyCode::P);
    EXPECT_EQ(PlayerSettings::Key(Id::KeyRecover), KeyCode::R);
    EXPECT_EQ(PlayerSettings::Shown(Id::KeyHandbrake), "Space");

    struct Step {
        const char* what;
        Id id;
        KeyCode key;
        bool bound;
        // Throttle, brake, pause and look back afterwards.
        KeyCode throttle, brake, pause, view;
    };
    using K = KeyCode;
    // The steps build on one another. Throttle first moves from W to T; when brake then takes T,
    // throttle receives brake's old S. Binding an action to the key it already has succeeds and
    // changes nothing, while a refused key leaves all four bindings as they were.
    for (const Step& s : {
             Step{"a free key", Id::KeyThrottle, K::T, true, K::T, K::S, K::P, K::C},
             Step{"brake's own key again", Id::KeyBrake, K::S, true, K::T, K::S, K::P, K::C},
             Step{"throttle's key to brake: a trade", Id::KeyBrake, K::T, true, K::S, K::T, K::P, K::C},
             Step{"look back's key to pause: a trade", Id::KeyPause, K::C, true, K::S, K::T, K::C, K::P},
             Step{"Escape, the way back out", Id::KeyView, K::Escape, false, K::S, K::T, K::C, K::P},
             Step{"no key", Id::KeyView, K::None, false, K::S, K::T, K::C, K::P},
         }) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(PlayerSettings::BindKey(s.id, s.key), s.bound);
        EXPECT_EQ(PlayerSettings::Key(Id::KeyThrottle), s.throttle);
        EXPECT_EQ(PlayerSettings::Key(Id::KeyBrake), s.brake);
        EXPECT_EQ(PlayerSettings::Key(Id::KeyPause), s.pause);
        EXPECT_EQ(PlayerSettings::Key(Id::KeyView), s.view);
        EXPECT_EQ(drive.throttle, s.throttle);
        EXPECT_EQ(drive.brake, s.brake);
        // The store holds the key's name, while Get returns its key code as a number.
        EXPECT_EQ(engine::Prefs::GetString("Opt.KeyThrottle"), engine::KeyName(s.throttle));
        EXPECT_EQ(PlayerSettings::Get(Id::KeyBrake), static_cast<int>(s.brake));
        EXPECT_EQ(PlayerSettings::Get(Id::KeyView), static_cast<int>(s.view));
    }

    // At this point throttle is on S and pause on C, so the reset has real changes to undo, in the
    // store as well as in the live drive keys.
    PlayerSettings::ResetKeys();
    for (Id id : PlayerSettings::Keys()) {
        SCOPED_TRACE(PlayerSettings::Of(id).key);
        EXPECT_EQ(PlayerSettings::Key(id), static_cast<KeyCode>(PlayerSettings::Of(id).defaultValue));
        EXPECT_EQ(engine::Prefs::GetString(PlayerSettings::Of(id).key),
                  engine::KeyName(static_cast<KeyCode>(PlayerSettings::Of(id).defaultValue)));
    }
    EXPECT_EQ(drive.throttle, KeyCode::W);
}

// A hand-edited key reads as its default unless it names a key an action may have.
TEST_F(PlayerSettingsTest, AKeyThatIsNoneReadsAsTheDefault) {
    struct Case {
        const char* stored;
        bool asText;
        Id id;
        engine::KeyCode read;
    };
    // Names must match exactly, so "t" is not T. Escape names a real key but is refused here just
    // as BindKey refuses it, and a stored number is not taken as a key code.
    for (const Case& c : {Case{"T", true, Id::KeyThrottle, engine::KeyCode::T},
                          Case{"Nonsense", true, Id::KeyThrottle, engine::KeyCode::W},
                          Case{"", true, Id::KeyThrottle, engine::KeyCode::W},
                          Case{"None", true, Id::KeyThrottle, engine::KeyCode::W},
                          Case{"t", true, Id::KeyThrottle, engine::KeyCode::W},
                          Case{"7", false, Id::KeyThrottle, engine::KeyCode::W},
                          Case{"Escape", true, Id::KeyPause, engine::KeyCode::P},
                          Case{"KeypadEnter", true, Id::KeyRecover, engine::KeyCode::KeypadEnter}}) {
        SCOPED_TRACE(c.stored);
        if (c.asText)
            engine::Prefs::SetString(PlayerSettings::Of(c.id).key, c.stored);
        else
            engine::Prefs::SetInt(PlayerSettings::Of(c.id).key, std::stoi(c.stored));
        EXPECT_EQ(PlayerSettings::Get(c.id), static_cast<int>(c.read));
    }
}

}  // namespace
