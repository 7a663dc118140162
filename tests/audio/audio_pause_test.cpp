#include "audio_fixture.hpp"

using namespace engine;

namespace {

using PauseTest = AudioWorldTest;

TEST_F(PauseTest, PausingAllAudioHoldsPositionsAndResumingCarriesOn) {
    auto* music = Source(ToneClip(4.0), "music");
    music->set_loop(true);
    auto* horn = Source(ToneClip(2.0), "horn");
    music->Play();
    horn->Play();
    horn->PlayOneShot(ToneClip(1.0));
    Frames(3);

    AudioListener::set_pause(true);
    Frames(10);
    for (AudioSource* s : {music, horn}) {
        SCOPED_TRACE(s->gameObject().name());
        EXPECT_TRUE(s->isPlaying());  // still "playing", as game code expects
        EXPECT_TRUE(s->outputPaused());
        EXPECT_FLOAT_EQ(s->time(), 0.375f);
        EXPECT_TRUE(output().Find(s->voiceId())->paused);
    }
    EXPECT_EQ(horn->oneShotCount(), 1);  // a one-second one-shot would have ended by now

    // Started during the pause: held at its start.
    auto* late = Source(ToneClip(1.0), "late");
    late->Play();
    Frames(2);
    EXPECT_TRUE(late->isPlaying());
    EXPECT_FLOAT_EQ(late->time(), 0.0f);

    AudioListener::set_pause(false);
    Frames(1);
    EXPECT_FLOAT_EQ(music->time(), 0.5f);
    EXPECT_FLOAT_EQ(horn->time(), 0.5f);
    EXPECT_FLOAT_EQ(late->time(), 0.125f);
    EXPECT_FALSE(music->outputPaused());
    EXPECT_FALSE(output().Find(music->voiceId())->paused);
    Frames(4);
    EXPECT_EQ(horn->oneShotCount(), 0);  // its remaining half second, after the pause
}

TEST_F(PauseTest, PauseMenuSoundsCanIgnoreThePause) {
    auto* click = Source(ToneClip(1.0), "menu_click");
    click->set_ignoreListenerPause(true);
    auto* world_sound = Source(ToneClip(1.0), "engine");
    AudioListener::set_pause(true);
    click->Play();
    world_sound->Play();
    Frames(2);
    EXPECT_FLOAT_EQ(click->time(), 0.25f);
    EXPECT_FALSE(click->outputPaused());
    EXPECT_FALSE(output().Find(click->voiceId())->paused);
    EXPECT_FLOAT_EQ(world_sound->time(), 0.0f);
}

TEST_F(PauseTest, TheListenersPauseAndASourcesOwnPauseAreSeparate) {
    auto* s = Source(ToneClip(2.0));
    s->Play();
    Frames(1);
    s->Pause();
    AudioListener::set_pause(true);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->outputPaused());  // held by its own pause, not the listener's
    AudioListener::set_pause(false);
    Frames(2);
    EXPECT_FALSE(s->isPlaying());  // lifting the listener's pause does not UnPause it
    EXPECT_FLOAT_EQ(s->time(), 0.125f);
}

TEST_F(PauseTest, SuspendingTheDeviceLeavesTheGamesAudioStateAlone) {
    auto* s = Source(ToneClip(4.0));
    s->set_loop(true);
    s->Play();
    Frames(1);
    audio->SuspendDevice();
    EXPECT_TRUE(audio->deviceSuspended());
    EXPECT_TRUE(output().suspended());
    EXPECT_FALSE(AudioListener::pause());
    Frames(2);
    // The game keeps time while the device is quiet; it is not a game pause.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->outputPaused());
    EXPECT_FLOAT_EQ(s->time(), 0.375f);

    // A game pause taken and lifted while suspended stays the game's business.
    AudioListener::set_pause(true);
    audio->ResumeDevice();
    EXPECT_FALSE(audio->deviceSuspended());
    EXPECT_FALSE(output().suspended());
    EXPECT_TRUE(AudioListener::pause());
    Frames(1);
    EXPECT_FLOAT_EQ(s->time(), 0.375f);
}

TEST_F(PauseTest, GlobalVolumeReachesTheOutput) {
    auto* s = Source(ToneClip(1.0));
    s->Play();
    AudioListener::set_volume(0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(output().lastFrame().masterGain, 0.25f);
    EXPECT_FLOAT_EQ(output().Find(s->voiceId())->gain, 1.0f);  // folded in once, by the output
    AudioListener::set_volume(4.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST(AudioSystemTest, HeadlessUsesTheNullOutputWithoutComplaint) {
    Log::ClearSink();
    AudioSystem audio(AudioSettings{});
    EXPECT_STREQ(audio.backend().name(), "null");
    EXPECT_FALSE(audio.hasDevice());
    for (const LogLine& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

}  // namespace

// Each world's pause and volume are its own: a pause taken in one world
// holds its sources only, and a world made afterwards starts unpaused and
// at full volume, with nothing reset in between.
TEST(AudioWorlds, EachWorldHasItsOwnPauseAndVolume) {
    auto source = [](World& w) {
        auto* s = w.CreateObject("speaker")->AddComponent<AudioSource>();
        s->set_playOnAwake(false);
        s->set_clip(ToneClip(4.0));
        s->Play();
        return s;
    };
    auto frame = [](World& w) {
        static_cast<ManualClock&>(w.clock()).Advance(0.125);
        w.Frame();
    };
    World a;
    AudioSystem audioA(AudioSettings{});
    a.AddSystem(&audioA);
    AudioSource* inA = source(a);
    AudioListener::set_pause(true);  // a is current
    AudioListener::set_volume(0.5f);
    {
        World b;  // current from here
        AudioSystem audioB(AudioSettings{});
        b.AddSystem(&audioB);
        AudioSource* inB = source(b);
        EXPECT_FALSE(AudioListener::pause());
        EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
        frame(a);
        frame(b);
        EXPECT_TRUE(inA->outputPaused());
        EXPECT_FALSE(inB->outputPaused());
        EXPECT_FLOAT_EQ(inB->time(), 0.125f);
        EXPECT_FLOAT_EQ(audioA.lastFrame().masterGain, 0.5f);
        EXPECT_FLOAT_EQ(audioB.lastFrame().masterGain, 1.0f);
    }
    World later;
    AudioSystem audioLater(AudioSettings{});
    later.AddSystem(&audioLater);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(inA->outputPaused());
}
