#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/drive/ControlsHint.hpp"
#include "game/drive/DriveHud.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/drive/playerController.hpp"
#include "engine/ui/image.hpp"
#include "game/state/LevelRecord.hpp"
#include "game/state/SavedKeys.hpp"
#include "game/state/StarRow.hpp"
#include "game_fixture.hpp"

namespace {

using namespace engine;
using game::pLAYui;

GameObject* Trigger(const std::string& name, GameObject* parent, glm::vec3 at, const std::string& tag = "Untagged") {
    GameObject* go = GameObject::Create(name, parent);
    go->set_tag(tag);
    go->transform().set_position(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->set_isTrigger(true);
    // The box is centred on the object, so a gate at z = 20 reaches from 19 to 21. With a vehicle
    // 3 long, contact begins at about z = 17.5.
    box->set_size({8.0f, 4.0f, 2.0f});
    return go;
}

// A play screen, one vehicle (a bare box) and a straight level along +z:
// three gates, "OnFinish", the finish and two pools off to the sides.
struct DriveTest : GameTest {
    PhysicsSystem physics;
    pLAYui* play = nullptr;
    GameObject* car = nullptr;
    GameObject* arrow = nullptr;
    GameObject* finish = nullptr;
    std::vector<GameObject*> gates, pools;
    game::levelManager* lm = nullptr;

    DriveTest() {
        world.AddSystem(&physics);
        net.SetFill(false);  // the advertising pause lets the game on 1 s after each request
        world.AddScene("PlayScene", [this] { Build(); });
        // Mode 1 and level 1 lead to the first entry of the track lists filled in Build(). These
        // values are stored before Start() loads the scene, because the play screen reads them as
        // it opens.
        engine::Prefs::SetInt("Mode", 1);
        engine::Prefs::SetInt("Level", 1);
        engine::Prefs::SetInt("Car", 1);
        engine::Prefs::SetInt("LevelCompleted", 1);
    }
    ~DriveTest() override {
        // The physics system is a member of this struct and is destroyed before the base
        // destructor runs. It therefore has to leave the world here, after the objects that use it
        // have been cleared.
        world.Clear();
        world.RemoveSystem(&physics);
    }

    void Build() {
        gates.clear();
        pools.clear();
        Manager();
        play = GameObject::Create("pLAYui")->AddComponent<pLAYui>();
        for (auto [field, name] : {std::pair{&play->LevelFailed, "LevelFailed"}, {&play->LevelComplete, "LevelComplete"},
                                   {&play->PausePanel, "PausePanel"}}) {
            *field = GameObject::Create(name);
            (*field)->SetActive(false);
        }
        play->ControlButtonsPanel = GameObject::Create("ControlButtonsPanel");
        play->TicTicSound = GameObject::Create("TicTicSound");
        play->TicTicSound->SetActive(false);
        // What the result panels say.
        auto text = [](const char* name, GameObject* panel) {
            return GameObject::Create(name, panel)->AddComponent<engine::ui::Text>();
        };
        play->FailReason = text("FailReason", play->LevelFailed.get());
        play->TimeText = text("Time", play->LevelComplete.get());
        play->BestText = text("Best", play->LevelComplete.get());
        play->BestCaption = text("BestCaption", play->LevelComplete.get());
        auto* stars = GameObject::Create("Stars", play->LevelComplete.get())->AddComponent<game::StarRow>();
        for (int i = 0; i < 3; ++i)
            stars->Stars.push_back(GameObject::Create("Star", &stars->gameObject())->AddComponent<engine::ui::Image>());
        play->Stars = stars;
        arrow = GameObject::Create("DirectionArrow");
        arrow->set_tag("Arrow");

        GameObject* level = GameObject::Create("TrackLevel1");
        lm = level->AddComponent<game::levelManager>();
        for (int i = 0; i < 3; ++i) {
            gates.push_back(Trigger("Gate" + std::to_string(i + 1), level, {0, 1, 20.0f * (i + 1)}, "CheckPoint"));
            gates.back()->SetActive(i == 0);
            lm->LevelsCheckPoint.push_back(gates.back());
        }
        Trigger("OnFinish", level, {0, 1, 80});
        finish = Trigger("Finish", level, {0, 1, 100}, "Finish");
        finish->GetComponent<BoxCollider>()->set_enabled(false);
        GameObject::Create("Line", finish)->AddComponent<SpriteRenderer>()->set_enabled(false);
        pools = {Trigger("Pool1", level, {40, 1, 0}, "Water"), Trigger("Pool2", level, {-40, 1, 0}, "Water")};
        level->SetActive(false);

        GameObject* start = GameObject::Create("StartPoint");
        start->transform().set_position({0, 1, -10});
        car = GameObject::Create("car1");
        car->AddComponent<Rigidbody>()->set_isKinematic(true);
        car->AddComponent<BoxCollider>()->set_size({1.6f, 1.0f, 3.0f});
        auto* pc = car->AddComponent<game::playerController>();
        pc->LevelFailed = play->LevelFailed;
        pc->CheckPointSound = GameObject::Create("CheckPointSound");
        pc->CheckPointSound->SetActive(false);
        pc->PlayerStartingPositionTracks.assign(10, {});
        pc->TrackLevels.assign(10, {});
        pc->PlayerStartingPositionTracks[0] = &start->transform();
        pc->TrackLevels[0] = level;
        car->SetActive(false);
        play->car1 = car;
    }

    void Start() {
        world.LoadSceneNow(0);
        Seconds(0.1);
    }
    // The vehicle put down there, and a few physics steps for the contacts.
    void DriveTo(glm::vec3 at) {
        car->transform().set_position(at);
        Seconds(0.1);
    }
    bool BoxOn(GameObject* go) { return go->GetComponent<BoxCollider>()->enabled(); }
    // The vehicle moving along at `mps` metres a second, free of the ground.
    void Roll(float mps) {
        auto* body = car->GetComponent<Rigidbody>();
        body->set_isKinematic(false);
        body->set_useGravity(false);
        body->set_velocity({0, 0, mps});
    }
};

TEST_F(DriveTest, CheckpointsInOrderThenTheArmedFinishFiresOnce) {
    // The sink is emptied before the scene loads so that the later count of log lines covers this
    // drive alone.
    Log::ClearSink();
    Start();
    ASSERT_TRUE(car->activeSelf());
    EXPECT_NEAR(car->transform().position().z, -10.0f, 1e-3f) << "the vehicle starts at the level's start point";

    // Disarmed, the finish is not there to meet.
    DriveTo({0, 1, 100});
    EXPECT_EQ(play->result(), pLAYui::Result::None);

    glm::quat lastHeading{};
    for (int i = 0; i < 3; ++i) {
        DriveTo({0, 1, 20.0f * (i + 1)});
        EXPECT_EQ(lm->Counter, i + 1);
        // After the second gate the arrow points to the third and last one, so this is the heading
        // it should keep once no gate is left.
        if (i == 1) lastHeading = arrow->transform().rotation();
    }
    EXPECT_EQ(Log::Count("rrrrrrrrrrrrrrrrr"), 3u);
    // The gates are looked up by name because the pointers kept in the fixture may no longer be
    // valid once a gate has been passed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world.Find("Gate" + std::to_string(i + 1)), nullptr) << "gate " << i + 1;
    EXPECT_TRUE(world.FindAllByPath("CheckPointSound").front()->activeSelf()) << "the last gate still chimes";
    // The arrow keeps the heading it had towards the last gate.
    DriveTo({5, 1, 70});
    EXPECT_LT(Angle(arrow->transform().rotation(), lastHeading), 0.01f);

    DriveTo({0, 1, 80});
    EXPECT_TRUE(BoxOn(finish));
    EXPECT_TRUE(finish->GetComponentInChildren<SpriteRenderer>(true)->enabled());

    DriveTo({0, 1, 100});
    EXPECT_EQ(play->result(), pLAYui::Result::Complete);
    EXPECT_FALSE(BoxOn(finish));
    // Level 1 was the highest one unlocked, so finishing it moves the stored progress from 1 to 2.
    EXPECT_EQ(engine::Prefs::GetInt("LevelCompleted"), 2);
    double when = play->resultTime();
    // At z = 90 the vehicle is clear of the finish, which begins at 99, so coming back would count
    // as a new contact if the box were still on.
    DriveTo({0, 1, 90});
    DriveTo({0, 1, 100});
    EXPECT_EQ(play->resultTime(), when);
    EXPECT_EQ(engine::Prefs::GetInt("LevelCompleted"), 2) << "a second pass through the finish changes nothing";
}

// The HUD counts gates passed of the level's and shows the vehicle's speed,
// rounded, in km/h; a vehicle going backwards shows its speed too.
TEST_F(DriveTest, TheHudShowsGatesPassedAndSpeed) {
    Start();
    auto* hud = GameObject::Create("HudPlate")->AddComponent<game::DriveHud>();
    hud->CheckpointText = GameObject::Create("CheckpointText")->AddComponent<engine::ui::Text>();
    hud->SpeedText = GameObject::Create("SpeedText")->AddComponent<engine::ui::Text>();
    Seconds(0.05);
    EXPECT_EQ(hud->CheckpointText->text(), "0 / 3");
    EXPECT_EQ(hud->SpeedText->text(), "0");
    for (int i = 0; i < 3; ++i) {
        DriveTo({0, 1, 20.0f * (i + 1)});
        EXPECT_EQ(hud->CheckpointText->text(), std::to_string(i + 1) + " / 3");
    }
    auto* body = car->GetComponent<Rigidbody>();
    // The body must be dynamic to carry a velocity, and gravity is off so that falling adds
    // nothing to the speed shown.
    body->set_isKinematic(false);
    body->set_useGravity(false);
    // Metres per second times 3.6: 12.5 gives 45, 0.1 gives 0.36 and rounds to 0, and -30 gives
    // 108 because the sign is dropped.
    for (auto [mps, shown] : {std::pair{12.5f, "45"}, {0.1f, "0"}, {-30.0f, "108"}}) {
        body->set_velocity({0, 0, mps});
        Seconds(0.02);
        EXPECT_EQ(hud->SpeedText->text(), shown) << mps << " m/s";
    }
}

// The next gate's distance falls as the vehicle nears it, along the ground
// whatever the height; past a gate it is the next one's, past the last the
// finish's.
TEST_F(DriveTest, TheNextGatesDistanceFallsAsTheVehicleNearsIt) {
    Start();
    auto* hud = GameObject::Create("HudPlate")->AddComponent<game::DriveHud>();
    hud->NextGateDistance = GameObject::Create("NextGateDistance")->AddComponent<engine::ui::Text>();
    struct Case {
        glm::vec3 at;
        const char* shown;
    };
    const Case cases[] = {
        {{0, 1, -10}, "30 m"},  {{0, 1, 0}, "20 m"},   {{3, 9, 16}, "5 m"},  // a little beside and above it
        {{0, 1, 20}, "20 m"},                                                 // through gate 1: gate 2 is next
        {{0, 1, 30.4f}, "10 m"}, {{0, 1, 40}, "20 m"}, {{0, 1, 60}, "40 m"},  // past the last: the finish
        {{0, 1, 99.6f}, "0 m"},
    };
    for (const Case& c : cases) {
        DriveTo(c.at);
        EXPECT_EQ(hud->NextGateDistance->text(), c.shown) << "at z " << c.at.z;
    }
}

// The first drive's controls hint goes for good at the first sign the player
// has the controls: a tap, a key, a pad's button or driving off; untouched,
// it stays. Each case starts from a fresh save.
struct HintTest : DriveTest {
    InputSystem input;
    game::ControlsHint* hint = nullptr;
    HintTest() { world.AddSystem(&input); }
    ~HintTest() override {
        world.Clear();
        world.RemoveSystem(&input);
    }
    void StartFresh() {
        store = Store::InMemory();
        Prefs::Use(store.get());
        Prefs::SetInt("Mode", 1);
        Prefs::SetInt("Level", 1);
        world.AddScene("Hint", [this] {
            Build();
            hint = GameObject::Create("ControlsHint")->AddComponent<game::ControlsHint>();
        });
        world.LoadSceneNow(world.SceneIndex("Hint"));
        Seconds(0.1);
    }
};

TEST_F(HintTest, GoesForGoodAtATapAKeyAPadsButtonOrDrivingOff) {
    struct Case {
        const char* what;
        std::function<void(HintTest&)> act;
        bool goes;
    };
    const Case cases[] = {
        {"nothing", [](HintTest&) {}, false},
        {"a tap", [](HintTest& t) { InputFeed::TouchDown(t.world, 3, {200, 200}); }, true},
        {"a click", [](HintTest& t) { InputFeed::MouseButton(t.world, 0, true); }, true},
        {"a key", [](HintTest& t) { InputFeed::KeyDown(t.world, KeyCode::Space); }, true},
        {"a pad's button", [](HintTest& t) {
             InputFeed::SetGamepadConnected(t.world, true);
             InputFeed::SetGamepadButton(t.world, GamepadButton::South, true);
         }, true},
        {"rolling slowly", [](HintTest& t) { t.Roll(3.0f); }, false},
        {"driving off", [](HintTest& t) { t.Roll(8.0f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        ASSERT_TRUE(hint->gameObject().activeSelf()) << "a fresh save's first drive";
        c.act(*this);
        Seconds(0.1);
        EXPECT_EQ(!hint->gameObject().activeSelf(), c.goes);
        EXPECT_EQ(Prefs::HasKey("ControlsHintSeen"), c.goes);
        InputFeed::ReleaseAll(world);
        world.Clear();
    }
}

TEST_F(DriveTest, EachPoolFailsOnFirstContactOnly) {
    Start();
    DriveTo({40, 1, 0});
    EXPECT_EQ(play->result(), pLAYui::Result::FailedWater);
    EXPECT_FALSE(BoxOn(pools[0]));
    // Each pool switches off its own box, so the second is still there to be met after the first
    // has failed the drive.
    EXPECT_TRUE(BoxOn(pools[1]));
    DriveTo({-40, 1, 0});
    EXPECT_FALSE(BoxOn(pools[1]));
    // The failed panel comes up some time after the contact, so the test waits for that sequence
    // to end.
    Seconds(6.0);
    EXPECT_TRUE(play->LevelFailed->activeSelf());
    EXPECT_FALSE(play->LevelComplete->activeSelf());
}

// Each end of a drive fills its panel: why it failed, or this drive's time,
// the level's best and the stars. Only a finish faster than the best kept
// replaces it; a failed drive writes none.
TEST_F(DriveTest, EachEndFillsItsPanelAndOnlyAFasterFinishIsKept) {
    enum class End { Water, Time, Finish };
    using Times = std::optional<game::LevelRecord::StarTimes>;
    struct Case {
        const char* what;
        End end;
        std::optional<int> kept;  // the best before the drive
        Times times;              // the level's, for its stars
        const char* reason;       // the failed panel's
        bool faster;              // a finish: a new best
        int stars;
    };
    constexpr int kSlow = 100000, kFast = 1;  // no drive here is slower or faster
    const Case cases[] = {
        {"water, none kept", End::Water, std::nullopt, Times{{kSlow, kSlow}}, "Fell into the water", false, 0},
        {"water, one kept", End::Water, kSlow, Times{{kSlow, kSlow}}, "Fell into the water", false, 0},
        {"time, none kept", End::Time, std::nullopt, Times{{kSlow, kSlow}}, "Out of time", false, 0},
        {"time, one kept", End::Time, kSlow, Times{{kSlow, kSlow}}, "Out of time", false, 0},
        {"finish, none kept", End::Finish, std::nullopt, Times{{kSlow, 2 * kSlow}}, "", true, 3},
        {"finish, a slower kept", End::Finish, kSlow, Times{{kFast, kSlow}}, "", true, 2},
        {"finish, a faster kept", End::Finish, kFast, Times{{kFast, kFast + 1}}, "", false, 1},
        {"finish, no times", End::Finish, std::nullopt, std::nullopt, "", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = engine::Store::InMemory();
        engine::Prefs::Use(fresh.get());
        engine::Prefs::SetInt("Mode", 1);
        engine::Prefs::SetInt("Level", 1);
        engine::Prefs::SetInt("Car", 1);
        if (c.kept) engine::Prefs::SetInt("BestTime.1.1", *c.kept);
        Start();
        play->StarTimes = c.times;
        if (c.end == End::Water) {
            DriveTo({40, 1, 0});
        } else if (c.end == End::Time) {
            play->Timer = 2;
            Seconds(1.1);
        } else {
            DriveTo({0, 1, 80});
            DriveTo({0, 1, 100});
        }
        Seconds(6.0);
        ASSERT_EQ(play->LevelComplete->activeSelf(), c.end == End::Finish);
        EXPECT_EQ(play->FailReason->text(), c.reason);
        const int time = game::LevelRecord::Hundredths(play->resultTime());
        std::optional<int> best = c.faster ? std::optional<int>(time) : c.kept;
        EXPECT_EQ(fresh->HasKey("BestTime.1.1"), best.has_value());
        if (best) {
            EXPECT_EQ(fresh->GetInt("BestTime.1.1"), *best);
        }
        if (c.end != End::Finish) {
            EXPECT_EQ(play->TimeText->text(), "");
            continue;
        }
        EXPECT_EQ(play->TimeText->text(), game::LevelRecord::Shown(time));
        EXPECT_EQ(play->BestText->text(), game::LevelRecord::Shown(*best));
        EXPECT_EQ(play->BestCaption->text(), c.faster ? "NEW BEST" : "BEST");
        EXPECT_EQ(play->Stars->shown(), c.stars);
        EXPECT_EQ(play->Stars->Stars[0]->color(), play->Stars->LitColor);
        EXPECT_EQ(play->Stars->Stars[2]->color(), c.stars == 3 ? play->Stars->LitColor : play->Stars->UnlitColor);
    }
    engine::Prefs::Use(store.get());
}

// The clock runs on in the slow motion of a finish; its last tick must not
// fail the finished drive as well and show both panels.
TEST_F(DriveTest, AFinishedDriveCannotFailOnTheLastTick) {
    Start();
    play->Timer = 2;  // the next tick, a second of game time on, fails the drive
    // No gate has been passed here: meeting "OnFinish" is enough to arm the finish.
    DriveTo({0, 1, 80});
    DriveTo({0, 1, 100});
    ASSERT_EQ(play->result(), pLAYui::Result::Complete);
    Seconds(12.0);  // long enough for a second result sequence to end too
    // This shows that the tick really happened. Without it the checks below would pass even if
    // nothing guarded the result.
    EXPECT_EQ(play->Timer, 1) << "the fail tick came during the slow motion";
    EXPECT_EQ(play->result(), pLAYui::Result::Complete);
    EXPECT_TRUE(play->LevelComplete->activeSelf());
    EXPECT_FALSE(play->LevelFailed->activeSelf());
}

// A recovery's cost comes off the clock as its own ticks would take it: the
// ticking of the last ten seconds starts when it gets there, and a clock
// left at 1 s or less fails the drive for time, never below 1.
TEST_F(DriveTest, SpentSecondsComeOffTheClockAsItsTicksWould) {
    struct Case {
        int before, after;
        bool ticking;
        pLAYui::Result result;
    };
    const Case cases[] = {
        {100, 95, false, pLAYui::Result::None},
        {13, 8, true, pLAYui::Result::None},
        {9, 4, true, pLAYui::Result::None},  // ticking already
        {6, 1, false, pLAYui::Result::FailedTime},
        {3, 1, false, pLAYui::Result::FailedTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Start();
        play->Timer = c.before;
        if (c.before <= 10) play->TicTicSound->SetActive(true);
        play->SpendSeconds(5);
        EXPECT_EQ(play->Timer, c.after);
        EXPECT_EQ(play->TicTicSound->activeSelf(), c.ticking);
        EXPECT_EQ(play->result(), c.result);
    }
    // A decided drive keeps its clock.
    Start();
    DriveTo({40, 1, 0});
    ASSERT_EQ(play->result(), pLAYui::Result::FailedWater);
    int left = play->Timer;
    play->SpendSeconds(5);
    EXPECT_EQ(play->Timer, left);
    EXPECT_EQ(play->result(), pLAYui::Result::FailedWater);
}

TEST(ProgressRule, OnlyTheHighestUnlockedLevelOfTheCurrentModeUnlocksTheNext) {
    struct Case {
        int mode, level, progress;
        int trackAfter, stuntAfter, splineAfter;
        int storedLevel = 0;  // the mode's level key at the finish, when not the drive's level
    };
    // Keys not under test hold 5, and the other modes' level keys hold 5 too, so
    // a rule that looked at the wrong mode would move them. "Mode" holds 5 as well:
    // the rule goes by the drive's mode and level, which another copy of the game
    // on the same save cannot change under it.
    const Case cases[] = {
        {1, 3, 3, 4, 5, 5}, {1, 2, 3, 3, 5, 5}, {1, 10, 10, 10, 5, 5}, {1, 9, 9, 10, 5, 5},
        {2, 3, 3, 5, 4, 5}, {3, 7, 7, 5, 5, 8},  {0, 5, 5, 5, 5, 5},
        // Another copy chose level 3 meanwhile: finishing level 2 still unlocks nothing,
        // and finishing level 3 while it chose 2 still unlocks level 4.
        {1, 2, 3, 3, 5, 5, 3}, {1, 3, 3, 4, 5, 5, 2},
    };
    for (const Case& c : cases) {
        auto store = engine::Store::InMemory();
        engine::Prefs::Use(store.get());
        for (const char* k : {"Mode", "Level", "LevelStunt", "LevelSpline", "LevelCompleted", "LevelCompletedStunt",
                              "LevelCompletedSpline"})
            engine::Prefs::SetInt(k, 5);
        if (c.mode >= 1 && c.mode <= 3) {
            const game::SavedKeys::ModeKeys& keys = *game::SavedKeys::OfMode(c.mode);
            game::SavedKeys::SetInt(keys.level, c.storedLevel ? c.storedLevel : c.level);
            game::SavedKeys::SetInt(keys.progress, c.progress);
        }
        game::playerController::ApplyProgress(c.mode, c.level);
        std::string what = "mode " + std::to_string(c.mode) + " level " + std::to_string(c.level);
        EXPECT_EQ(engine::Prefs::GetInt("LevelCompleted"), c.trackAfter) << what;
        EXPECT_EQ(engine::Prefs::GetInt("LevelCompletedStunt"), c.stuntAfter) << what;
        EXPECT_EQ(engine::Prefs::GetInt("LevelCompletedSpline"), c.splineAfter) << what;
        engine::Prefs::Use(nullptr);
    }
}

// A progress that is missing, a text, or 0 or less reads as 1: finishing level
// 1 stores 2, as on a fresh save; finishing level 2 leaves the store as it was.
TEST(ProgressRule, AProgressThatIsNoNumberOrBelowOneCountsAsOne) {
    struct Case {
        const char* what;
        std::function<void()> put;  // stores the value under "LevelCompletedStunt"
    };
    auto number = [](int v) { return [v] { engine::Prefs::SetInt("LevelCompletedStunt", v); }; };
    auto text = [](const char* t) { return [t] { engine::Prefs::SetString("LevelCompletedStunt", t); }; };
    const Case cases[] = {{"0", number(0)},
                          {"-1", number(-1)},
                          {"the lowest integer", number(std::numeric_limits<int>::min())},
                          {"a text", text("ten")},
                          {"an empty text", text("")},
                          {"missing", [] {}}};
    for (const Case& c : cases)
        for (int level : {1, 2}) {
            auto store = engine::Store::InMemory();
            engine::Prefs::Use(store.get());
            engine::Prefs::SetInt("Mode", 2);
            engine::Prefs::SetInt("LevelStunt", level);
            c.put();
            std::string before = store->Dump();
            game::playerController::ApplyProgress(2, level);
            if (level == 1)
                EXPECT_EQ(engine::Prefs::GetInt("LevelCompletedStunt"), 2) << c.what;
            else
                EXPECT_EQ(store->Dump(), before) << c.what;
            engine::Prefs::Use(nullptr);
        }
}

// A stored scheme number at the top of the integer range is out of 0..3 like
// any other: nothing is applied, at the start or on the button, and the
// position stays where it is instead of overflowing round to negative.
TEST_F(DriveTest, ASchemeNumberAtTheTopOfTheRangeStaysIgnored) {
    constexpr int kTop = std::numeric_limits<int>::max();
    engine::Prefs::SetInt("ControlNo", kTop);
    Start();
    EXPECT_EQ(play->WhichControl, kTop);
    play->SetMobileController();
    EXPECT_EQ(play->WhichControl, kTop);
    EXPECT_EQ(engine::Prefs::GetInt("ControlNo"), kTop);
}

// ---------------------------------------------------------------- follow camera

struct CameraTest : GameTest {
    PhysicsSystem physics;
    GameObject* target = GameObject::Create("Target");
    game::SmoothFollowCamera* cam = GameObject::Create("Camera")->AddComponent<game::SmoothFollowCamera>();
    CameraTest() {
        world.AddSystem(&physics);
        cam->target = &target->transform();
    }
    ~CameraTest() override {
        world.Clear();
        world.RemoveSystem(&physics);
    }
    float Heading() const { return cam->transform().eulerAngles().y; }
    glm::vec3 At() const { return cam->transform().position(); }
    // A solid block (or a trigger) standing on the ground.
    GameObject* Block(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform().set_position(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(trigger);
        return go;
    }
    // The drive's additions switched on, tuned as the drive tunes them.
    void AsTheDrive() {
        cam->offset = {0, 3, 8};
        cam->snapDistance = 10.0f;
        cam->obstacleLayers = Physics::AllLayers;
        cam->pivotHeight = 1.0f;
    }
};

TEST_F(CameraTest, TurnsTheShortWayRoundThroughNorth) {
    cam->offset = {0, 3, 6};
    target->transform().set_eulerAngles({0, 350, 0});
    Seconds(3.0);
    ASSERT_NEAR(Heading(), 350.0f, 0.5f);
    target->transform().set_eulerAngles({0, 10, 0});
    bool crossed = false;
    for (int i = 0; i < 120; ++i) {
        Seconds(1.0 / 60);
        float h = Heading();
        // The short way from 350 to 10 is 20 degrees through 0, so just the two ends of the circle
        // are allowed. A heading such as 180 would mean the 340 degree turn.
        EXPECT_TRUE(h >= 349.0f || h <= 10.5f) << "heading " << h << " went the long way";
        crossed = crossed || h <= 10.5f;
    }
    // A camera that stayed at 350 would pass the check in the loop, so reaching the far side of
    // north is tested as well.
    EXPECT_TRUE(crossed);
    EXPECT_NEAR(Heading(), 10.0f, 0.5f);
}

TEST_F(CameraTest, SettlesBehindAndAboveARestingTargetLookingAtIt) {
    cam->offset = {0, 3, 6};
    target->transform().set_position({10, 2, -4});
    target->transform().set_eulerAngles({0, 90, 0});  // facing +x
    Seconds(10.0);
    glm::vec3 p = cam->transform().position();
    // Facing +x, "behind" is 6 towards -x: 10 - 6 = 4. The height is 2 + 3 = 5, and z stays at -4.
    EXPECT_NEAR(p.x, 4.0f, 0.01f);
    EXPECT_NEAR(p.y, 5.0f, 0.01f);
    EXPECT_NEAR(p.z, -4.0f, 0.01f);
    glm::vec3 toTarget = glm::normalize(target->transform().position() - p);
    // A dot product of 0.9999 allows the view to be off by about 0.8 degrees.
    EXPECT_GT(glm::dot(cam->transform().forward(), toTarget), 0.9999f);
}

TEST_F(CameraTest, ALongFrameSnapsTheHeightInsteadOfOvershooting) {
    cam->offset = {0, 3, 6};
    // The product is 1.33, more than the whole gap. Unlimited, the camera would pass its height by
    // a third of the distance; held to 1, it lands exactly on 20 + 3 = 23.
    cam->heightDamping = 4.0f;  // 4 x 1/3 s
    Seconds(1.0 / 60);
    target->transform().set_position({0, 20, 0});
    // The clock is moved by hand because Seconds(0.6) would split the time into 36 short frames.
    static_cast<ManualClock&>(world.clock()).Advance(0.6);  // a frame of game time is capped at 1/3 s
    world.Frame();
    EXPECT_FLOAT_EQ(cam->transform().position().y, 23.0f);
}

// The plain follow flies in from wherever the camera was; the drive's camera
// is behind a new target, or one put somewhere else, from its first frame.
TEST_F(CameraTest, SnapsBehindANewOrMovedTargetAtOnce) {
    AsTheDrive();
    cam->transform().set_position({50, 20, 50});
    target->transform().set_position({0, 1, 0});
    target->transform().set_eulerAngles({0, 90, 0});
    Seconds(1.0 / 60);
    EXPECT_NEAR(glm::distance(At(), glm::vec3(-8, 4, 0)), 0.0f, 0.01f);
    EXPECT_NEAR(Heading(), 90.0f, 0.1f);

    // Put down 40 m away, facing the other way.
    target->transform().set_position({0, 1, 40});
    target->transform().set_eulerAngles({0, 270, 0});
    Seconds(1.0 / 60);
    EXPECT_NEAR(glm::distance(At(), glm::vec3(8, 4, 40)), 0.0f, 0.01f);

    // A short move with a turn is followed as before: the heading comes round smoothly.
    target->transform().set_position({0, 1, 45});
    target->transform().set_eulerAngles({0, 0, 0});
    Seconds(1.0 / 60);
    EXPECT_GT(Mathf::DeltaAngle(0.0f, Heading()), -100.0f);
    EXPECT_LT(Mathf::DeltaAngle(0.0f, Heading()), -80.0f);
}

// A wall between the target and where the camera would be: the camera comes
// in in front of it, clear of it and with nothing between it and the
// target; water (a trigger) pulls nothing in.
TEST_F(CameraTest, PullsInFrontOfWhatIsSolidBetweenItAndTheTarget) {
    AsTheDrive();
    target->transform().set_position({0, 1, 0});  // facing +z: the camera stands at z = -8
    Block("Pool", {0, 2, -4}, {10, 6, 0.5f}, true);
    Seconds(1.0);
    EXPECT_NEAR(At().z, -8.0f, 0.05f) << "a trigger is no wall";

    GameObject* wall = Block("Wall", {0, 2, -5}, {10, 6, 0.5f});
    Seconds(1.0);
    glm::vec3 p = At();
    EXPECT_GT(p.z, -5.0f + 0.25f + cam->clearance - 0.05f) << "behind the wall or in it";
    EXPECT_LT(p.z, -2.0f) << "pulled in further than the wall asks";
    EXPECT_TRUE(Physics::OverlapSphere(p, 0.3f).empty());
    EXPECT_FALSE(Physics::Raycast(p, target->transform().position() - p,
                                  glm::distance(p, target->transform().position())));
    // Still looking where it looked, from nearer.
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(target->transform().position() - p)), 0.99f);

    // Taken away, the camera eases back out rather than jumping.
    wall->SetActive(false);
    float last = At().z, biggestStep = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Seconds(1.0 / 60);
        biggestStep = std::max(biggestStep, std::abs(At().z - last));
        last = At().z;
    }
    EXPECT_NEAR(At().z, -8.0f, 0.05f);
    EXPECT_LT(biggestStep, 0.25f);
}

// Along a steady bend the plain follow trails the target's heading by its
// smoothing; leading by the turn rate it looks a little into the bend.
TEST_F(CameraTest, LeadsIntoATurn) {
    auto* body = target->AddComponent<Rigidbody>();
    body->set_isKinematic(true);
    cam->targetRigidbody = body;
    cam->offset = {0, 3, 8};
    const float rate = 30.0f;  // degrees a second, turning right
    auto lag = [&](float lead) {
        cam->turnLead = lead;
        float heading = 0.0f;
        for (int i = 0; i < 240; ++i) {
            heading += rate / 60.0f;
            target->transform().set_eulerAngles({0, heading, 0});
            body->set_angularVelocity({0, rate * Mathf::Deg2Rad, 0});
            Seconds(1.0 / 60);
        }
        return Mathf::DeltaAngle(Heading(), std::fmod(heading, 360.0f));
    };
    EXPECT_NEAR(lag(0.0f), rate * cam->rotationSnapTime, 1.0f) << "the plain follow trails";
    float lead = lag(0.4f);
    EXPECT_LT(lead, 0.0f) << "leads into the bend";
    EXPECT_GT(lead, -5.0f) << "only a little";
}

// Climbing, the camera aims higher, so the slope ahead stays in view.
TEST_F(CameraTest, AimsUpAClimb) {
    cam->offset = {0, 3, 8};
    cam->lookOffset = {0, 0, 6};
    cam->slopeReach = 12.0f;
    target->transform().set_position({0, 1, 0});
    Seconds(2.0);
    float level = cam->transform().forward().y;
    target->transform().set_eulerAngles({-15, 0, 0});  // nose up
    Seconds(2.0);
    EXPECT_GT(cam->transform().forward().y - level, std::sin(8.0f * Mathf::Deg2Rad));
}

}  // namespace
