// Dropped obstacles: where and when they fall, when they are cleared away,
// and the two per-level switches (drop point, land or sea).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/drive/DestroyFallingHurdles.hpp"
#include "game/drive/InstantiateRingHurdles.hpp"
#include "game/drive/LevelIsOnTerrainOrSea.hpp"
#include "game/drive/RingLevelConditions.hpp"
#include "scenes/levels/hurdles.hpp"

namespace {

using namespace engine;
using scenes::HurdleKind;

struct HurdlesTest : ::testing::Test {
    World world;
    PhysicsSystem physics;
    // Clock seconds that one Frame() moves on: 50 frames to a second. The time tolerances in the
    // tests are written in multiples of it.
    double step = 0.02;

    HurdlesTest() {
        world.AddSystem(&physics);
        Log::ClearSink();
    }
    // Empties the world in the destructor body, while physics still exists: members go in reverse
    // order, so physics is gone before world is.
    ~HurdlesTest() override {
        world.Clear();
        Time::set_timeScale(1.0f);
    }
    // The clock moves first, so the frame sees the new time. The cast is unchecked and holds as
    // long as the world runs on a ManualClock.
    void Frame() {
        static_cast<ManualClock&>(world.clock()).Advance(step);
        world.Frame();
    }
    // Counts clock seconds, not game seconds, so a changed time scale leaves the number of frames
    // alone. Adding 0.5 rounds to the nearest frame: 3.5 / 0.02 gives 175 even if the division
    // comes out a hair under.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / step + 0.5); ++i) Frame();
    }
    // A static slab with its top at y = 0.
    GameObject* Ground(const std::string& tag, bool trigger = false) {
        GameObject* g = GameObject::Create("Ground" + tag);
        g->set_tag(tag);
        g->transform().set_position({0.0f, -0.5f, 0.0f});
        auto* box = g->AddComponent<BoxCollider>();
        box->set_size({40.0f, 1.0f, 40.0f});
        box->set_isTrigger(trigger);
        return g;
    }
};

// Records the game time of the first contact of the obstacle it rides on.
struct Touch : Component {
    // -1 means no contact yet, and the tests wait while it is negative. Solid ground reports a
    // collision and water a trigger; whichever comes first sets the time, and later bounces leave
    // it alone.
    double at = -1.0;
    void OnCollisionEnter(const Collision&) override {
        if (at < 0.0) at = Time::timeAsDouble();
    }
    void OnTriggerEnter(Collider&) override {
        if (at < 0.0) at = Time::timeAsDouble();
    }
};

// A template whose copies carry their template's number in their name.
ObjectTemplate Marker(int n) {
    return ObjectTemplate("Drop" + std::to_string(n), [] { return GameObject::Create("Drop"); });
}

struct Dropped {
    double time;
    std::string name;
    glm::vec3 position;
    bool root;
};

// Runs a spawner for 400 s from a fixed seed, then seeds again and repeats the draws to predict
// each drop. This holds as long as nothing else in those frames draws from Random: one extra draw
// would shift the values after it.
TEST_F(HurdlesTest, DropsFollowTheDrawsInOrderDelayIndexDxDz) {
    const std::uint64_t seed = 20261224;
    const glm::vec3 spawnerAt{12.0f, 30.0f, -7.0f};
    Random::InitState(seed);
    GameObject* point = GameObject::Create("FallingPoint");
    point->transform().set_position(spawnerAt);
    auto* spawner = point->AddComponent<game::InstantiateRingHurdles>();
    spawner->FallingHurdles = {Marker(0), Marker(1), Marker(2)};

    // Watch the world's roots for new copies as the frames go by.
    std::vector<Dropped> drops;
    // New copies are noticed by the growth of the object list, so the count starts once the
    // spawner itself is in it. Marker copies are bare objects, with nothing on them that would
    // move or remove them before they are read.
    std::size_t seen = world.objects().size();
    const double started = Time::timeAsDouble();
    while (Time::timeAsDouble() - started < 400.0) {
        Frame();
        for (; seen < world.objects().size(); ++seen) {
            GameObject* go = world.objects()[seen].get();
            drops.push_back({Time::timeAsDouble() - started, go->name(), go->transform().position(),
                             go->transform().parent() == nullptr});
        }
    }
    // Waits of 3 to 10 s average 6.5 s, so about 61 drops are to be expected in 400 s; 40 is
    // roughly what waits of nearly 10 s throughout would give.
    ASSERT_GE(drops.size(), 40u);

    // The same draws, made here in the order the spawner must make them.
    Random::InitState(seed);
    double due = 0.0;
    int lowest = 99, highest = -99;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        SCOPED_TRACE("drop " + std::to_string(i + 1));
        // One statement per draw keeps their order fixed; as arguments of a single call they could
        // be evaluated in any order. The int range stops short of its upper end: Range(0, 3) gives
        // 0, 1 or 2.
        const float delay = Random::Range(3.0f, 10.0f);
        const int index = Random::Range(0, 3);
        const int dx = Random::Range(-5, 5);
        const int dz = Random::Range(-5, 5);
        ASSERT_GE(delay, 3.0f);
        ASSERT_LE(delay, 10.0f);
        due += delay;
        // A wait can end only on a frame, so lateness adds up from drop to drop and the allowance
        // grows with it: 2.5 * 0.02 = 0.05 s for the first drop, 2 s for the fortieth.
        EXPECT_NEAR(drops[i].time, due, 2.5 * step * static_cast<double>(i + 1));
        EXPECT_EQ(drops[i].name, "Drop" + std::to_string(index));
        const glm::vec3 offset = drops[i].position - spawnerAt;
        // Compared exactly, since the spawner's coordinates and the offsets are small whole
        // numbers that floats hold without rounding.
        EXPECT_EQ(offset, glm::vec3(static_cast<float>(dx), 0.0f, static_cast<float>(dz)));
        EXPECT_TRUE(drops[i].root) << "a drop is a free object, not the spawner's child";
        lowest = std::min({lowest, static_cast<int>(offset.x), static_cast<int>(offset.z)});
        highest = std::max({highest, static_cast<int>(offset.x), static_cast<int>(offset.z)});
    }
    // Whole units from -5 up to 4, never 5.
    EXPECT_EQ(lowest, -5);
    EXPECT_EQ(highest, 4);
}

// Six seeds, one spawner each. The wait gives up at 12 s, past the 10.04 s allowed, so a spawner
// that never drops fails the upper check instead of looping forever.
TEST_F(HurdlesTest, FirstDropComesThreeToTenSecondsAfterTheSpawnerStarts) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Random::InitState(seed);
        GameObject* point = GameObject::Create("FallingPoint");
        point->AddComponent<game::InstantiateRingHurdles>()->FallingHurdles = {Marker(0)};
        const double started = Time::timeAsDouble();
        Frame();
        while (!world.Find("Drop0") && Time::timeAsDouble() - started < 12.0) Frame();
        const double first = Time::timeAsDouble() - started;
        EXPECT_GE(first, 3.0) << "seed " << seed;
        EXPECT_LE(first, 10.0 + 2 * step) << "seed " << seed;
        // Takes the copies away too, or Find("Drop0") would meet the last seed's copy at once.
        world.Clear();
    }
}

TEST_F(HurdlesTest, AnEmptyListLogsOnceAndDropsNothing) {
    GameObject* point = GameObject::Create("FallingPoint");
    point->AddComponent<game::InstantiateRingHurdles>();
    const std::size_t before = world.objects().size();
    // Six times the longest wait, so an error logged at every missed drop would be counted several
    // times.
    Seconds(60.0);
    EXPECT_EQ(world.objects().size(), before);
    int errors = 0;
    for (const LogLine& l : Log::Lines())
        if (l.level == LogLevel::Error && l.text.find("FallingHurdles") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(HurdlesTest, ADeactivatedSpawnerStopsDropping) {
    Random::InitState(7);
    GameObject* point = GameObject::Create("FallingPoint");
    point->AddComponent<game::InstantiateRingHurdles>()->FallingHurdles = {Marker(0)};
    Seconds(30.0);
    // There must be a drop before the switch-off, or the silence after it would prove nothing.
    ASSERT_NE(world.Find("Drop0"), nullptr);
    point->SetActive(false);
    const std::size_t before = world.objects().size();
    Seconds(60.0);
    EXPECT_EQ(world.objects().size(), before);
}

struct Landing {
    HurdleKind kind;
    const char* tag;
    bool trigger;   // water is a trigger volume
    bool cleared;   // gone 3 s after the first touch
};

class LandingTest : public HurdlesTest, public ::testing::WithParamInterface<Landing> {};

// The 3 s are bracketed by two steps on either side: still there at about t + 2.96, gone by about
// t + 3.04. On ground that does not clear it, the obstacle must also outlast ten more seconds,
// which rules out a late removal.
TEST_P(LandingTest, ClearedThreeGameSecondsAfterTouchingTerrainOrWaterOnly) {
    const Landing c = GetParam();
    Ground(c.tag, c.trigger);
    if (c.trigger) Ground("Untagged");  // something to rest on under the water
    GameObject* drop = Instantiate(scenes::HurdleTemplate(c.kind), {0.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(drop->GetComponent<game::DestroyFallingHurdles>(), nullptr);
    auto* touch = drop->AddComponent<Touch>();
    // Reads false once the object is destroyed, so it can still be asked when the raw drop and
    // touch pointers must no longer be used.
    Ref<GameObject> alive = drop;
    while (touch->at < 0.0 && Time::timeAsDouble() < 5.0) Frame();
    ASSERT_GE(touch->at, 0.0) << "it never landed";
    // Copied out because touch goes with the obstacle, while the loops below still need the time.
    const double t = touch->at;
    while (Time::timeAsDouble() < t + 3.0 - 2 * step) Frame();
    EXPECT_TRUE(alive) << "gone before t + 3 s";
    while (Time::timeAsDouble() < t + 3.0 + 2 * step) Frame();
    EXPECT_EQ(static_cast<bool>(alive), !c.cleared);
    Seconds(10.0);
    EXPECT_EQ(static_cast<bool>(alive), !c.cleared);
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndGrounds, LandingTest,
    ::testing::Values(Landing{HurdleKind::Barrel, "Terrain", false, true}, Landing{HurdleKind::Boulder, "Terrain", false, true},
                      Landing{HurdleKind::Crate, "Terrain", false, true}, Landing{HurdleKind::Log, "Terrain", false, true},
                      Landing{HurdleKind::Crate, "Water", true, true}, Landing{HurdleKind::Boulder, "Water", true, true},
                      Landing{HurdleKind::Crate, "Untagged", false, false}, Landing{HurdleKind::Log, "Road", false, false}),
    [](const ::testing::TestParamInfo<Landing>& info) {
        return std::string(scenes::HurdleKindName(info.param.kind)) + "_on_" + info.param.tag;
    });

TEST_F(HurdlesTest, BehindThePausePanelALandedObstacleStays) {
    Ground("Terrain");
    GameObject* drop = Instantiate(scenes::HurdleTemplate(HurdleKind::Crate), {0.0f, 2.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    auto* touch = drop->AddComponent<Touch>();
    Ref<GameObject> alive = drop;
    while (touch->at < 0.0 && Time::timeAsDouble() < 5.0) Frame();
    ASSERT_GE(touch->at, 0.0);
    // 30 clock seconds at this scale are 0.003 game seconds, so the 3 s countdown hardly moves.
    // Back at scale 1, 3.5 s are enough to finish it.
    Time::set_timeScale(0.0001f);
    Seconds(30.0);  // real time; next to no game time passes
    EXPECT_TRUE(alive);
    Time::set_timeScale(1.0f);
    Seconds(3.5);
    EXPECT_FALSE(alive);
}

class DropPointSwitch : public HurdlesTest, public ::testing::WithParamInterface<bool> {};

// The scene starts with the drop point inactive and the spawner already on it. The first frame
// must switch it on or destroy it, as IsFalling says.
TEST_P(DropPointSwitch, TheFirstFrameActivatesOrDestroysTheDropPoint) {
    const bool falling = GetParam();
    world.AddScene("level", [falling] {
        GameObject* level = GameObject::Create("StuntLevel4");
        GameObject* point = GameObject::Create("FallingPoint", level);
        point->SetActive(false);
        point->AddComponent<game::InstantiateRingHurdles>()->FallingHurdles = {Marker(0)};
        auto* rings = level->AddComponent<game::RingLevelConditions>();
        rings->FallingPoint = point;
        rings->IsFalling = falling;
    });
    world.LoadSceneNow(0);
    GameObject* point = world.FindAllByPath("StuntLevel4/FallingPoint").front();
    Ref<GameObject> ref = point;
    EXPECT_FALSE(point->activeSelf()) << "nothing changes before the first frame";
    Frame();
    if (falling) {
        ASSERT_TRUE(ref);
        EXPECT_TRUE(ref->activeInHierarchy());
    } else {
        EXPECT_FALSE(ref);
    }
    // Past the longest wait of 10 s, so a running spawner has dropped at least once by now.
    Seconds(15.0);
    EXPECT_EQ(world.Find("Drop0") != nullptr, falling);
}

INSTANTIATE_TEST_SUITE_P(IsFalling, DropPointSwitch, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "true" : "false"; });

// Counts the first frames of the object it sits on.
struct FirstFrame : Component {
    // Static, so it can be read after the terrain and this component are destroyed. It outlives
    // the test as well, which is why the test sets it to 0 first.
    static inline int count = 0;
    void Start() override { ++count; }
};

class TerrainSwitch : public HurdlesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TerrainSwitch, ASeaLevelRemovesTheTerrainBeforeItsFirstFrame) {
    const bool onTerrain = GetParam();
    FirstFrame::count = 0;
    world.AddScene("play", [onTerrain] {
        GameObject* terrain = GameObject::Create("Terrain");
        terrain->set_tag("Terrain");
        terrain->AddComponent<FirstFrame>();
        GameObject* level = GameObject::Create("StuntLevel6");
        auto* sea = level->AddComponent<game::LevelIsOnTerrainOrSea>();
        sea->terrain = terrain;
        sea->IsOnTerrain = onTerrain;
    });
    world.LoadSceneNow(0);
    Frame();
    Frame();
    EXPECT_EQ(world.FindWithTag("Terrain") != nullptr, onTerrain);
    // On a sea level, 0 shows that the terrain went before its Start, although the scene created
    // it ahead of the level. On land, two frames still make one Start.
    EXPECT_EQ(FirstFrame::count, onTerrain ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(IsOnTerrain, TerrainSwitch, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "land" : "sea"; });

// The real play scene: the play screen copies the landscape in when it is
// created, the level is switched on afterwards and has no reference to set.
TEST_F(HurdlesTest, ASeaLevelWithNoTerrainSetRemovesTheOneTaggedTerrain) {
    for (bool onTerrain : {true, false}) {
        SCOPED_TRACE(onTerrain ? "land" : "sea");
        world.AddScene(onTerrain ? "land" : "sea", [onTerrain] {
            GameObject::Create("Terrain")->set_tag("Terrain");
            GameObject* level = GameObject::Create("StuntLevel6");
            // Inactive at first, so the terrain lives through a frame before the level can act.
            // With no terrain reference set, the level has to find it by its tag.
            level->SetActive(false);
            level->AddComponent<game::LevelIsOnTerrainOrSea>()->IsOnTerrain = onTerrain;
        });
        world.LoadSceneNow(world.SceneIndex(onTerrain ? "land" : "sea"));
        Frame();
        world.FindAllByPath("StuntLevel6").front()->SetActive(true);
        Frame();
        EXPECT_EQ(world.FindWithTag("Terrain") != nullptr, onTerrain);
    }
}

}  // namespace
