// The OpenAL path, run on OpenAL Soft's "null" output driver: everything
// real except the sound card. Skipped where OpenAL is not built in or that
// driver cannot be had.
#include <cstdlib>

#include "audio_fixture.hpp"

#ifdef BRAMBLETON_HAVE_OPENAL
#include "engine/audio/openal_audio_backend.hpp"

using namespace engine;

namespace {

using State = OpenAlAudioBackend::VoiceState;

// OpenAL Soft reads its driver list once, at the first call into it; every
// test here sets it first, so which test runs first does not matter.
void UseNullDriver() { setenv("ALSOFT_DRIVERS", "null", 1); }

struct OpenAlTest : AudioWorldTest {
    OpenAlAudioBackend* al = nullptr;

    void SetUp() override {
        UseNullDriver();
        Log::ClearSink();
        auto backend = OpenAlAudioBackend::Open("", 2);
        if (!backend) GTEST_SKIP() << "OpenAL's null driver is not available here";
        al = backend.get();
        audio = std::make_unique<AudioSystem>(std::move(backend));
        world.AddSystem(audio.get());
    }
};

TEST_F(OpenAlTest, PlayingPausingAndStoppingReachTheDevice) {
    auto* s = Source(ToneClip(30.0));
    s->Play();
    EXPECT_EQ(al->voiceCount(), 0u);  // the device hears of it at the end of the frame
    Frames(1);
    ASSERT_EQ(al->voiceCount(), 1u);
    EXPECT_EQ(al->StateOf(s->voiceId()), State::Playing);
    EXPECT_EQ(al->bufferCount(), 1u);

    AudioListener::set_pause(true);
    Frames(1);
    EXPECT_EQ(al->StateOf(s->voiceId()), State::Paused);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::set_pause(false);
    Frames(1);
    EXPECT_EQ(al->StateOf(s->voiceId()), State::Playing);

    s->Pause();
    Frames(1);
    EXPECT_EQ(al->StateOf(s->voiceId()), State::Paused);
    s->UnPause();
    Frames(1);
    EXPECT_EQ(al->StateOf(s->voiceId()), State::Playing);

    // A jump in time moves the device voice too (it can only have run on from there).
    s->set_time(20.0f);
    Frames(1);
    EXPECT_GE(al->OffsetOf(s->voiceId()), 20.0 - 1e-3);

    std::uint64_t voice = s->voiceId();
    s->Stop();
    Frames(1);
    EXPECT_EQ(al->voiceCount(), 0u);
    EXPECT_EQ(al->StateOf(voice), State::None);
}

TEST_F(OpenAlTest, VoicesPastTheLimitWaitSilentlyForOneToFree) {
    auto* a = Source(ToneClip(30.0), "a");
    auto* b = Source(ToneClip(30.0), "b");
    auto* c = Source(ToneClip(30.0), "c");
    for (AudioSource* s : {a, b, c}) s->Play();
    Frames(2);
    EXPECT_EQ(al->voiceCount(), 2u);
    EXPECT_EQ(al->StateOf(c->voiceId()), State::None);
    EXPECT_TRUE(c->isPlaying());  // what the game sees is the same either way
    EXPECT_FLOAT_EQ(c->time(), 0.25f);

    a->Stop();
    Frames(1);
    EXPECT_EQ(al->voiceCount(), 2u);
    EXPECT_EQ(al->StateOf(c->voiceId()), State::Playing);
    EXPECT_GE(al->OffsetOf(c->voiceId()), 0.375 - 1e-3);  // joined where the game had it
}

TEST_F(OpenAlTest, ALoudSoundTakesTheVoiceOfTheQuietestOne) {
    auto* birds = Source(ToneClip(30.0), "birds");
    auto* wind = Source(ToneClip(30.0), "wind");
    auto* click = Source(ToneClip(30.0), "click");
    birds->set_volume(0.2f);
    wind->set_volume(0.1f);
    birds->Play();
    wind->Play();
    Frames(1);
    click->Play();
    Frames(1);
    EXPECT_EQ(al->StateOf(click->voiceId()), State::Playing);
    EXPECT_EQ(al->StateOf(birds->voiceId()), State::Playing);
    EXPECT_EQ(al->StateOf(wind->voiceId()), State::None);
    EXPECT_TRUE(wind->isPlaying());

    // Not loud enough by a margin: no trade.
    wind->set_volume(0.25f);
    Frames(1);
    EXPECT_EQ(al->StateOf(wind->voiceId()), State::None);

    click->Stop();
    Frames(1);
    EXPECT_EQ(al->StateOf(wind->voiceId()), State::Playing);
}

TEST_F(OpenAlTest, DestroyingASourceGivesBackItsDeviceVoiceAndBuffer) {
    auto* s = Source(ToneClip(30.0));
    s->Play();
    s->PlayOneShot(ToneClip(30.0));
    Frames(1);
    EXPECT_EQ(al->voiceCount(), 2u);
    EXPECT_EQ(al->bufferCount(), 2u);
    Destroy(&s->gameObject());
    Frames(1);
    EXPECT_EQ(al->voiceCount(), 0u);
    EXPECT_EQ(al->bufferCount(), 0u);  // nothing holds either clip any more
}

TEST_F(OpenAlTest, SuspendingTheDeviceKeepsTheGameRunning) {
    auto* s = Source(ToneClip(30.0));
    s->set_loop(true);
    s->Play();
    Frames(1);
    audio->SuspendDevice();
    Frames(4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FLOAT_EQ(s->time(), 0.625f);
    audio->ResumeDevice();
    Frames(1);
    EXPECT_EQ(al->StateOf(s->voiceId()), State::Playing);
    EXPECT_GE(al->OffsetOf(s->voiceId()), 0.75 - 1e-3);  // caught up with the game
}

// The same script on both outputs gives the same observable state, frame by frame.
TEST_F(OpenAlTest, TheNullOutputShowsTheGameExactlyWhatOpenAlDoes) {
    auto run = [this](bool withDevice) {
        World w;
        std::unique_ptr<AudioSystem> sys;
        if (withDevice) {
            sys = std::make_unique<AudioSystem>(OpenAlAudioBackend::Open("", 4));
        } else {
            sys = std::make_unique<AudioSystem>(AudioSettings{});
        }
        w.AddSystem(sys.get());
        auto* go = w.CreateObject("s");
        auto* s = go->AddComponent<AudioSource>();
        s->set_playOnAwake(false);
        s->set_clip(ToneClip(1.0));
        std::vector<std::string> seen;
        for (int f = 0; f < 40; ++f) {
            if (f == 1) s->Play();
            if (f == 3) s->PlayOneShot(ToneClip(0.5));
            if (f == 5) AudioListener::set_pause(true);
            if (f == 8) AudioListener::set_pause(false);
            if (f == 10) s->set_time(0.75f);
            if (f == 12) s->set_loop(true);
            if (f == 20) sys->SuspendDevice();
            if (f == 22) sys->ResumeDevice();
            if (f == 25) s->Pause();
            if (f == 27) s->UnPause();
            if (f == 30) go->SetActive(false);
            if (f == 32) go->SetActive(true);
            static_cast<ManualClock&>(w.clock()).Advance(0.125);
            w.Frame();
            seen.push_back(std::to_string(s->isPlaying()) + std::to_string(s->outputPaused()) +
                           std::to_string(s->timeSamples()) + "/" + std::to_string(s->oneShotCount()));
        }
        EXPECT_EQ(sys->hasDevice(), withDevice);
        return seen;
    };
    world.RemoveSystem(audio.get());
    audio.reset();  // one audio system at a time
    EXPECT_EQ(run(true), run(false));
}

TEST(OpenAlFallbackTest, AnOutputThatWillNotOpenMeansOneWarningAndSilence) {
    UseNullDriver();
    Log::ClearSink();
    AudioSettings settings;
    settings.headless = false;
    settings.device = "no such output";
    AudioSystem audio(settings);
    EXPECT_STREQ(audio.backend().name(), "null");
    std::size_t warnings = 0;
    for (const LogLine& l : Log::Lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1u);
}

}  // namespace

#endif  // BRAMBLETON_HAVE_OPENAL
