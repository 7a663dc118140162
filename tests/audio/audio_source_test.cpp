#include "audio_fixture.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/mathf.hpp"
#include "engine/core/time.hpp"

using namespace engine;

namespace {

using SourceTest = AudioWorldTest;

// ---------------------------------------------------------------- activation

TEST_F(SourceTest, ActivatingAnObjectWithPlayOnAwakePlaysItsClip) {
    auto* go = world.CreateObject("checkpoint_sound");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->set_clip(ToneClip(1.0));
    ASSERT_TRUE(s->playOnAwake());  // the default, as checkpoints rely on
    EXPECT_FALSE(s->isPlaying());

    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());  // at once, not a frame later
    Frames(2);
    EXPECT_FLOAT_EQ(s->time(), 0.25f);

    // Deactivating stops and rewinds; activating again plays from the top.
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SourceTest, ActivationPlaysOnlyWhatIsMeantTo) {
    struct Case {
        const char* what;
        bool playOnAwake;
        bool withClip;
        bool expectPlaying;
    };
    const Case cases[] = {
        {"play on awake with a clip", true, true, true},
        {"play on awake off", false, true, false},
        {"play on awake without a clip", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* go = world.CreateObject(c.what);
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->set_playOnAwake(c.playOnAwake);
        if (c.withClip) s->set_clip(ToneClip(1.0));
        go->SetActive(true);
        EXPECT_EQ(s->isPlaying(), c.expectPlaying);
    }
}

TEST_F(SourceTest, ParentActivationAndSceneBuildsPlayToo) {
    // The click object sits under a panel that is switched on.
    auto* panel = world.CreateObject("panel");
    panel->SetActive(false);
    auto* click = world.CreateObject("click", panel);
    auto* s = click->AddComponent<AudioSource>();
    s->set_clip(ToneClip(0.5));
    panel->SetActive(true);
    EXPECT_TRUE(s->isPlaying());

    // Sources made while a scene is built play once the build ends.
    AudioSource* built = nullptr;
    world.AddScene("level", [&] {
        auto* go = GameObject::Create("ambience");
        built = go->AddComponent<AudioSource>();
        built->set_clip(ToneClip(2.0));
        built->set_loop(true);
    });
    world.LoadSceneNow(0);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->isPlaying());
}

TEST_F(SourceTest, DisablingTheComponentStopsItAndEnablingReplays) {
    auto* s = Source(ToneClip(1.0));
    s->set_playOnAwake(true);
    s->Play();
    s->PlayOneShot(ToneClip(0.5));
    Frames(1);
    s->set_enabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    s->set_enabled(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SourceTest, PlayOnAnInactiveSourceIsRefusedAndLogged) {
    auto* s = Source(ToneClip(1.0));
    s->gameObject().SetActive(false);
    s->Play();
    s->PlayOneShot(ToneClip(0.5));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    std::size_t warnings = 0;
    for (const LogLine& l : Log::Lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 2u);
}

// ---------------------------------------------------------------- ends and wraps

TEST_F(SourceTest, ClipsEndAfterTheirLengthAndLoopsWrap) {
    // A 0.5 s clip in frames of 0.125 s.
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        int frames;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {"one frame short of the end", 1.0f, false, 3, true, 0.375f},
        {"at the end: stopped and rewound", 1.0f, false, 4, false, 0.0f},
        {"double pitch ends in half the frames", 2.0f, false, 2, false, 0.0f},
        {"double pitch, one frame in", 2.0f, false, 1, true, 0.25f},
        {"half pitch takes twice as long", 0.5f, false, 7, true, 0.4375f},
        {"half pitch at its end", 0.5f, false, 8, false, 0.0f},
        {"pitch zero holds", 0.0f, false, 20, true, 0.0f},
        {"a loop at its length starts again", 1.0f, true, 4, true, 0.0f},
        {"a loop wraps past its end", 1.0f, true, 5, true, 0.125f},
        {"a loop keeps what ran past its end", 1.5f, true, 3, true, 0.0625f},
        {"a loop keeps going", 1.0f, true, 1003, true, 0.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = Source(ToneClip(0.5), c.what);
        s->set_pitch(c.pitch);
        s->set_loop(c.loop);
        s->Play();
        Frames(c.frames);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_NEAR(s->time(), c.time, 1e-4);
        Destroy(&s->gameObject());
    }
}

TEST_F(SourceTest, EndsAreExactAtSixtyFramesASecond) {
    // Float frame times must not leave a one-second clip hanging for a 61st frame.
    frameTime = 1.0 / 60.0;
    auto* s = Source(ToneClip(1.0));
    s->Play();
    Frames(59);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, ASoundStartedInASlowSceneBuildCountsFromItsStart) {
    // The level takes two seconds of real time to build; its checkpoint chime,
    // started in the build, must not be over before the first frame hears it.
    AudioSource* chime = nullptr;
    world.AddScene("slow", [&] {
        auto* go = GameObject::Create("chime");
        chime = go->AddComponent<AudioSource>();
        chime->set_clip(ToneClip(1.5));
        static_cast<ManualClock&>(world.clock()).Advance(2.0);
    });
    Frames(1);
    world.LoadScene(0);
    Frames(1);  // the build happens at the end of this frame
    ASSERT_NE(chime, nullptr);
    ASSERT_TRUE(chime->isPlaying());
    Frames(1);  // 2.125 s since this frame began: the chime has had only its 0.125
    EXPECT_TRUE(chime->isPlaying());
    EXPECT_FLOAT_EQ(chime->time(), 0.125f);
}

TEST_F(SourceTest, PlaybackIgnoresTheGameTimeScale) {
    Time::set_timeScale(0.0f);  // a paused game world must not hold the menu music
    auto* s = Source(ToneClip(1.0));
    s->Play();
    Frames(2);
    EXPECT_FLOAT_EQ(s->time(), 0.25f);
    Time::set_timeScale(1.0f);
}

// ---------------------------------------------------------------- controls

TEST_F(SourceTest, TimeCanBeSetBeforeAndDuringPlayback) {
    auto* s = Source(ToneClip(1.0));
    s->set_time(0.5f);  // while stopped: where Play starts
    s->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(s->time(), 0.625f);
    std::uint32_t seek = output().Find(s->voiceId())->seek;

    s->set_time(0.25f);  // while playing: a jump the output is told about
    EXPECT_FLOAT_EQ(s->time(), 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(s->time(), 0.375f);
    EXPECT_NE(output().Find(s->voiceId())->seek, seek);

    s->set_time(7.0f);  // past the end clamps to it, and the clip ends
    EXPECT_FLOAT_EQ(s->time(), 1.0f);
    Frames(1);
    EXPECT_FALSE(s->isPlaying());

    s->set_time(std::nanf(""));
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->set_time(-3.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SourceTest, PauseHoldsUnPauseAndPlayCarryOnStopRewinds) {
    auto* s = Source(ToneClip(2.0));
    s->Play();
    Frames(2);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    Frames(4);
    EXPECT_FLOAT_EQ(s->time(), 0.25f);
    s->UnPause();
    Frames(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.375f);

    s->Pause();
    s->Play();  // a paused clip carries on from where it was held
    EXPECT_FLOAT_EQ(s->time(), 0.375f);
    s->Play();  // a playing one starts over
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    Frames(2);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SourceTest, ChangingTheClipStopsWhatWasPlaying) {
    auto* s = Source(ToneClip(2.0));
    s->Play();
    Frames(2);
    s->set_clip(ToneClip(1.0));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(SourceTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    auto* s = Source(ToneClip(2.0));
    s->Play();
    s->PlayOneShot(ToneClip(0.25), 0.5f);
    s->PlayOneShot(ToneClip(0.5));
    EXPECT_EQ(s->oneShotCount(), 2);
    Frames(1);
    ASSERT_EQ(output().voiceCount(), 3u);
    auto shots = s->oneShotVoiceIds();
    EXPECT_FLOAT_EQ(output().Find(shots[0])->gain, 0.5f);

    Frames(1);
    EXPECT_EQ(s->oneShotCount(), 1);  // the quarter-second one is over
    Frames(2);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_TRUE(s->isPlaying());  // the clip was never disturbed
    EXPECT_FLOAT_EQ(s->time(), 0.5f);

    // A one-shot alone does not make the source "playing"; Stop ends it.
    s->Stop();
    s->PlayOneShot(ToneClip(1.0));
    EXPECT_FALSE(s->isPlaying());
    s->Stop();
    EXPECT_EQ(s->oneShotCount(), 0);

    // Held down, a click cannot pile up without bound.
    for (int i = 0; i < 100; ++i) s->PlayOneShot(ToneClip(0.1));
    EXPECT_EQ(s->oneShotCount(), 16);
}

TEST_F(SourceTest, SettersKeepValuesInRange) {
    auto* s = Source(ToneClip(1.0));
    s->set_volume(3.0f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->set_volume(std::nanf(""));
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    s->set_pitch(-1.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
    s->set_pitch(10.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 3.0f);
    s->set_spatialBlend(2.0f);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
    s->set_minDistance(0.0f);
    EXPECT_GT(s->minDistance(), 0.0f);
}

// ---------------------------------------------------------------- output

TEST_F(SourceTest, DestroyingASourceFreesItsVoices) {
    auto* s = Source(ToneClip(5.0));
    s->Play();
    s->PlayOneShot(ToneClip(5.0));
    Frames(1);
    EXPECT_EQ(output().voiceCount(), 2u);
    Destroy(&s->gameObject());
    Frames(1);
    EXPECT_EQ(output().voiceCount(), 0u);
}

TEST_F(SourceTest, StoppedAndEndedSoundsLeaveTheOutput) {
    auto* a = Source(ToneClip(0.25), "a");
    auto* b = Source(ToneClip(5.0), "b");
    a->Play();
    b->Play();
    Frames(1);
    EXPECT_EQ(output().voiceCount(), 2u);
    Frames(1);  // a's quarter second is over
    EXPECT_EQ(output().voiceCount(), 1u);
    b->Stop();
    Frames(1);
    EXPECT_EQ(output().voiceCount(), 0u);
}

TEST_F(SourceTest, RolloffCurves) {
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float expected;
    };
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0.0f, 1.0f},    // inside minDistance: full
        {AudioRolloffMode::Logarithmic, 2.0f, 1.0f},
        {AudioRolloffMode::Logarithmic, 4.0f, 0.5f},    // twice minDistance: half
        {AudioRolloffMode::Logarithmic, 20.0f, 0.1f},
        {AudioRolloffMode::Logarithmic, 500.0f, 0.1f},  // no quieter past maxDistance
        {AudioRolloffMode::Linear, 2.0f, 1.0f},
        {AudioRolloffMode::Linear, 11.0f, 0.5f},
        {AudioRolloffMode::Linear, 20.0f, 0.0f},
        {AudioRolloffMode::Linear, 90.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(AudioRolloff(c.mode, c.distance, 2.0f, 20.0f), c.expected, 1e-6);
    }
    EXPECT_FLOAT_EQ(AudioRolloff(AudioRolloffMode::Logarithmic, std::nanf(""), 2.0f, 20.0f), 0.1f);
}

TEST_F(SourceTest, ThreeDSoundsFollowTheListener) {
    auto* ears = world.CreateObject("camera");
    ears->AddComponent<AudioListener>();
    ears->transform().set_position({10, 0, 0});

    auto* s = Source(ToneClip(5.0));
    s->set_volume(0.8f);
    s->set_spatialBlend(1.0f);
    s->set_minDistance(1.0f);
    s->transform().set_position({12, 0, 0});  // two metres to the listener's right
    s->Play();
    Frames(1);
    const VoiceFrame* v = output().Find(s->voiceId());
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->gain, 0.4f, 1e-5);
    EXPECT_NEAR(v->direction.x, 1.0f, 1e-5);
    EXPECT_NEAR(v->direction.z, 0.0f, 1e-5);

    // Turned to face +x, the listener has the source straight ahead.
    ears->transform().set_rotation(QuatFromEuler({0, 90, 0}));
    Frames(1);
    v = output().Find(s->voiceId());
    EXPECT_NEAR(v->direction.z, 1.0f, 1e-5);
    EXPECT_NEAR(v->direction.x, 0.0f, 1e-5);

    // Half 2D: half the distance loss, and pulled towards the front.
    ears->transform().set_rotation(glm::quat(1, 0, 0, 0));
    s->set_spatialBlend(0.5f);
    Frames(1);
    v = output().Find(s->voiceId());
    EXPECT_NEAR(v->gain, 0.8f * 0.75f, 1e-5);
    EXPECT_NEAR(v->direction.x, v->direction.z, 1e-5);

    // Fully 2D: full volume, no direction, wherever it is.
    s->set_spatialBlend(0.0f);
    s->transform().set_position({500, 0, 0});
    Frames(1);
    v = output().Find(s->voiceId());
    EXPECT_FLOAT_EQ(v->gain, 0.8f);
    EXPECT_EQ(v->direction, glm::vec3(0.0f));

    // Mute silences without stopping.
    s->set_mute(true);
    Frames(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(output().Find(s->voiceId())->gain, 0.0f);
}

}  // namespace
