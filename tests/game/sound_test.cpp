/*
 * Runs the sound manager against a real audio source on one game object. The first test feeds
 * words to WhichClip and reads the source's clip and position back. The second makes two managers
 * and checks which one stays as the shared instance.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/audio/procedural_sounds.hpp"
#include "engine/platform/device.hpp"
#include "game_fixture.hpp"

namespace {

using SoundTest = GameTest;

TEST_F(SoundTest, OnlyTheExactWordBirdsPlaysTheBirdSong) {
    auto* go = engine::GameObject::Create("SoundManager");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->set_playOnAwake(false);
    auto* sound = go->AddComponent<game::SoundManager>();
    sound->Birds = engine::ProceduralSounds::BirdSong(1.0f);
    sound->Wind = engine::ProceduralSounds::Wind(1.0f);
    for (const char* word : {"Wind", "birds", "", "BIRDS"}) {
        sound->WhichClip(word);
        EXPECT_EQ(source->clip(), sound->Wind) << word;
        EXPECT_TRUE(source->isPlaying());
    }
    // Moves playback away from zero; otherwise the closing position check would pass even if the
    // old position were carried over.
    Seconds(0.5);
    sound->WhichClip("Birds");
    EXPECT_EQ(source->clip(), sound->Birds);
    EXPECT_NEAR(source->time(), 0.0f, 1e-3f) << "restarts from its beginning";
}

TEST_F(SoundTest, ADuplicateManagerRemovesItselfAndTheFirstPlaysOn) {
    auto make = [] {
        auto* go = engine::GameObject::Create("SoundManager");
        go->AddComponent<engine::AudioSource>()->set_playOnAwake(false);
        auto* s = go->AddComponent<game::SoundManager>();
        s->Wind = engine::ProceduralSounds::Wind(1.0f);
        return s;
    };
    auto* first = make();
    first->WhichClip("Wind");
    auto* second = make();
    EXPECT_EQ(game::SoundManager::SoundManagerInstance(), first);
    // No frame has run since make(), so second can still be read here while it is only marked for
    // destruction.
    EXPECT_TRUE(second->gameObject().destroying());
    EXPECT_TRUE(first->gameObject().persistent());
    EXPECT_EQ(engine::platform::GetSleepTimeout(), engine::platform::SleepTimeout::NeverSleep);
}

}  // namespace
