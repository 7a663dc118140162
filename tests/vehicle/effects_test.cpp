// What sliding tyres leave behind, and what the vehicle sounds like.
#include "engine/audio/audio_source.hpp"
#include "engine/render/particle_system.hpp"
#include "packages/vehicle_physics/engine_audio.hpp"
#include "packages/vehicle_physics/wheel_effects.hpp"
#include "vehicle_fixture.hpp"

namespace vehicletest {
namespace {

// Drives a car over plain ground and checks the traces it leaves and the sounds it makes. Sliding
// is provoked with a handbrake turn, then counted as skid mark segments held per scene and as
// particles summed over the car's own particle systems. The sound tests share a fixture that
// spawns a car with known sound values and read pitch and volume back from its audio sources.
// Settings are changed through one shared object, and frames must run before a change shows in
// what is measured.
int DustParticles(VehicleController* car) {
    int n = 0;
    for (ParticleSystem* ps : car->gameObject().GetComponentsInChildren<ParticleSystem>()) n += ps->particleCount();
    return n;
}

// Up to speed, then a handbrake turn: the rear slides out.
void HandbrakeTurn(VehicleTest& t, VehicleController* car) {
    VehicleTest::Drive(car, 1.0f);
    t.UntilKmh(car, 50.0f, 10.0);
    // Throttle off, full steer, no foot brake, handbrake on. Nothing here lets go again, so the
    // car is still being held in the turn when the caller counts.
    VehicleTest::Drive(car, 0.0f, 1.0f, 0.0f, true);
    t.Seconds(1.0);
}

TEST_F(VehicleTest, SlidingTyresLeaveMarksAndDustUnlessSwitchedOff) {
    struct Case {
        bool noMarks, noDust;
    };
    // Neither switch, then each one alone, so that a switch which also silenced the other effect
    // would fail.
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "no marks " << c.noMarks << ", no dust " << c.noDust);
        // Both flags are written on every pass, so the third case cannot inherit the second one's
        // setting.
        VehicleSettings::Current().useNoSkidMarks = c.noMarks;
        VehicleSettings::Current().useNoParticleEffects = c.noDust;
        Ground();
        VehicleController* car = Spawn(2);
        Seconds(0.5);
        HandbrakeTurn(*this, car);
        int marks = SkidMarks::ForScene(world)->segmentCount();
        if (c.noMarks)
            EXPECT_EQ(marks, 0);
        else
            EXPECT_GT(marks, 10);
        if (c.noDust)
            EXPECT_EQ(DustParticles(car), 0);
        else
            EXPECT_GT(DustParticles(car), 5);
        // The next pass spawns its own ground and car, and the marks of this one must not count
        // towards a case that expects none.
        world.Clear();
    }
}

TEST_F(VehicleTest, DrivingWithinTheGripLeavesNoTrace) {
    Ground();
    VehicleController* car = Spawn(1);
    Seconds(0.5);
    Drive(car, 1.0f);
    UntilKmh(car, 40.0f, 10.0);
    Cruise(car, 40.0f, 0.15f, 3.0);  // a gentle curve
    Drive(car, 0.0f, 0.0f, 0.3f);    // and a gentle stop
    Seconds(3.0);
    EXPECT_EQ(SkidMarks::ForScene(world)->segmentCount(), 0);
    EXPECT_EQ(DustParticles(car), 0);
}

TEST_F(VehicleTest, SkidMarksKeepTheNewestOnceFull) {
    Frames(1);
    SkidMarks* marks = SkidMarks::ForScene(world);
    int last = -1;
    // Each point is linked to the one added before it, and the first, with -1, to nothing. Going
    // 100 past the capacity makes sure the oldest points are overwritten.
    for (int i = 0; i < SkidMarks::kCapacity + 100; ++i)
        last = marks->Add({0.0f, 0.0f, 0.2f * static_cast<float>(i)}, {0, 1, 0}, {1, 0, 0}, 0.3f, 1.0f, last);
    // Every point but the oldest one kept joins the one before it.
    EXPECT_EQ(marks->segmentCount(), SkidMarks::kCapacity - 1);
    // A trail whose start was overwritten begins afresh instead of joining a stranger.
    marks->Add({5, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0.3f, 1.0f, 3);
    // The new point replaces the oldest, so the next oldest loses its link, and the new one gains
    // none: one segment fewer than before.
    EXPECT_EQ(marks->segmentCount(), SkidMarks::kCapacity - 2);
}

struct AudioTest : VehicleTest {
    EngineAudio* audio = nullptr;
    VehicleController* car = nullptr;
    void SetUp() override {
        Ground();
        car = Spawn(2);
        audio = car->gameObject().GetComponent<EngineAudio>();
        // In order: highest pitch, pitch at idle, idle rumble volume, running volume on the
        // throttle, running volume off it. The numbers expected below come from these.
        car->SetEngineSound({1.75f, 0.75f, 0.425f, 0.18f, 0.015f});
        Seconds(0.5);
    }
};

TEST_F(AudioTest, EnginePitchFollowsTheRevsAndVolumeTheThrottle) {
    AudioSource* running = audio->runningSource();
    AudioSource* idle = audio->idleSource();
    ASSERT_NE(running, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(running->isPlaying());
    EXPECT_TRUE(running->loop());
    // Idling: the idle rumble at its volume, the running engine at its quietest.
    EXPECT_NEAR(running->pitch(), 0.75f, 0.01f);
    EXPECT_NEAR(running->volume(), 0.015f, 1e-4f);
    EXPECT_NEAR(idle->volume(), 0.425f, 0.01f);

    Drive(car, 1.0f);
    float lastRpm = 0.0f, lastPitch = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        EXPECT_GE(running->pitch(), 0.75f);
        EXPECT_LE(running->pitch(), 1.75f);
        // Higher revs never sound lower.
        if (car->engineRpm() > lastRpm + 50.0f) {
            // Revs must climb by more than 50 in a frame to be compared, so small wavers do not
            // count. The first pass compares against zero.
            EXPECT_GT(running->pitch(), lastPitch);
        }
        lastRpm = car->engineRpm();
        lastPitch = running->pitch();
    }
    EXPECT_NEAR(running->volume(), 0.18f, 1e-4f);
    // The idle rumble fades as the revs rise: below 0.2975 here, from 0.425 at rest.
    EXPECT_LT(idle->volume(), 0.425f * 0.7f);
    // Off the throttle at speed: quiet again, still pitched by the revs.
    Drive(car, 0.0f);
    Frames(2);
    EXPECT_NEAR(running->volume(), 0.015f, 1e-4f);
    EXPECT_GT(running->pitch(), 0.8f);
}

TEST_F(AudioTest, NewSoundValuesTakeEffectAtOnce) {
    Drive(car, 1.0f);
    Seconds(2.0);
    float before = audio->runningSource()->pitch();
    car->SetEngineSound({2.5f, 0.75f, 0.425f, 0.3f, 0.015f});
    // A single frame leaves the revs little time to change, so the higher pitch comes mainly from
    // the top being raised from 1.75 to 2.5.
    Frames(1);
    EXPECT_GT(audio->runningSource()->pitch(), before);
    EXPECT_NEAR(audio->runningSource()->volume(), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(car->engineSound().maxPitch, 2.5f);
}

TEST_F(AudioTest, TyresScreechOnlyWhileTheySlide) {
    Drive(car, 1.0f);
    UntilKmh(car, 40.0f, 10.0);
    EXPECT_EQ(audio->screechSource()->volume(), 0.0f);
    Drive(car, 0.0f, 1.0f, 0.0f, true);
    Seconds(0.5);
    EXPECT_GT(audio->screechSource()->volume(), 0.05f);
}

TEST_F(AudioTest, SharedSourcesPlayEverythingThroughOne) {
    // Counts afresh at each call, since sources come and go as the setting is switched.
    auto sources = [&] { return car->gameObject().GetComponentsInChildren<AudioSource>().size(); };
    EXPECT_EQ(sources(), 3u);
    VehicleSettings::Current().useSharedAudioSources = true;
    Frames(2);
    EXPECT_EQ(sources(), 1u);
    // The separate sources are gone in this mode, so a pointer fetched before the switch must not
    // be kept; ask the component again.
    EXPECT_EQ(audio->idleSource(), nullptr);
    EXPECT_EQ(audio->screechSource(), nullptr);
    // The one source carries the louder layer: the idle rumble, standing still.
    EXPECT_NEAR(audio->runningSource()->volume(), 0.425f, 0.01f);
    EXPECT_TRUE(audio->runningSource()->isPlaying());
    VehicleSettings::Current().useSharedAudioSources = false;
    Frames(2);
    EXPECT_EQ(sources(), 3u);
}

}  // namespace
}  // namespace vehicletest
