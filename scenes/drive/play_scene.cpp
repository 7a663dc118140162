#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/procedural_sounds.hpp"
#include "engine/core/world.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/icons.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "game/drive/ArrowFace.hpp"
#include "game/drive/ControlSelection.hpp"
#include "game/drive/ControlsHint.hpp"
#include "game/drive/DriveHud.hpp"
#include "game/drive/LevelAutopilot.hpp"
#include "game/drive/RouteMap.hpp"
#include "game/drive/SmoothFollowCamera.hpp"
#include "game/drive/VehicleRecovery.hpp"
#include "game/drive/ViewDrag.hpp"
#include "game/drive/levelManager.hpp"
#include "game/drive/pLAYui.hpp"
#include "game/drive/playerController.hpp"
#include "game/menus/MenuBack.hpp"
#include "game/menus/MenuNavigation.hpp"
#include "game/state/ChosenDrive.hpp"
#include "packages/vehicle_physics/autopilot.hpp"
#include "packages/vehicle_physics/headlights.hpp"
#include "packages/vehicle_physics/touch_controls.hpp"
#include "packages/vehicle_physics/vehicle_controller.hpp"
#include "packages/vehicle_physics/vehicle_presets.hpp"
#include "scenes/banner_slots.hpp"
#include "scenes/build_list.hpp"
#include "scenes/levels/levels.hpp"
#include "scenes/levels/scenery_meshes.hpp"
#include "scenes/kit/promotions.hpp"
#include "scenes/kit/ui_kit.hpp"
#include "scenes/drive/vehicle_rig.hpp"
#include "scenes/kit/mesh_kit.hpp"
#include "scenes/kit/stage_kit.hpp"

namespace scenes {

using namespace engine;
namespace kit = scenes::ui;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr int kLevelsPerMode = 10;
constexpr float kPauseCardHeight = 320.0f;  // the card under three buttons, as the pause panel has
// The pause card: no wider than leaves room beside it, on a tablet too, for
// the tiles of the publisher's other games.
constexpr float kCardWidth = 640.0f;

GameObject* Sound(const std::string& name, AudioClipPtr clip, bool loop, float volume, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->set_clip(std::move(clip));
    source->set_loop(loop);
    source->set_volume(volume);
    source->set_playOnAwake(true);
    go->SetActive(false);
    return go;
}

// ---------------------------------------------------------------- world

struct World3D {
    Light* sun = nullptr;
    GameObject* rain = nullptr;
    WeatherSkies skies;
    game::SmoothFollowCamera* follow = nullptr;
    GameObject* arrow = nullptr;
};

// The arrow that points the way: the level turns this object towards the
// gate; its face, a bold outlined arrow, shows that way on a plane tilted
// up towards the camera, so it reads from behind at every turn.
GameObject* DirectionArrow(game::SmoothFollowCamera* follow) {
    GameObject* camera = &follow->gameObject();
    GameObject* arrow = GameObject::Create("DirectionArrow", camera);
    arrow->set_tag("Arrow");
    static const auto paint = [] {
        auto m = Material::Create("unlit");
        m->set_color(glm::vec4(1.0f));
        return m;
    }();
    GameObject* face = MeshObject("Face", arrow, ArrowMesh(), paint, {0.0f, 0.0f, 0.0f});
    face->transform().set_localScale(glm::vec3(0.62f));
    auto* view = face->AddComponent<game::ArrowFace>();
    view->view = &camera->transform();
    view->follow = follow;
    // A guide hung before the camera, not a thing in the world: no shadow of it on the ground ahead.
    for (MeshRenderer* part : arrow->GetComponentsInChildren<MeshRenderer>(true)) part->castShadows = false;
    return arrow;
}

World3D BuildWorld() {
    World3D w;
    w.sun = Sun("DirectionalLight", {48.0f, -30.0f, 0.0f}, 1.0f, kWarmSun);
    w.skies = MakeWeatherSkies(0.35f);
    w.follow = DriveCamera(900.0f);
    GameObject* cam = &w.follow->gameObject();

    // Ahead of the camera, over the vehicle's roof in view (its face keeps it
    // there), below the way ahead where the gates show.
    w.arrow = DirectionArrow(w.follow);
    w.arrow->transform().set_localPosition({0.0f, 0.85f, 4.0f});

    // Rain falls round the camera wherever the drive goes; authored off.
    w.rain = GameObject::Create("RAIN", cam);
    w.rain->transform().set_localPosition({0.0f, 6.0f, 8.0f});
    ApplyParticlePreset(*w.rain->AddComponent<ParticleSystem>(), "rain");
    Sound("RainSound", ProceduralSounds::Rain(), true, 0.5f, w.rain)->SetActive(true);
    w.rain->SetActive(false);
    return w;
}

// Spectators by the start line, and posts the birds land on.
GameObject* Crowd(glm::vec3 at, glm::quat facing) {
    GameObject* crowd = GameObject::Create("GraphicOptimizeCrow");
    crowd->transform().set_position(at);
    crowd->transform().set_rotation(facing);
    const glm::vec4 shirts[] = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.8f, 1}, {0.9f, 0.8f, 0.2f, 1}, {0.3f, 0.7f, 0.3f, 1}};
    auto skin = Lit({0.85f, 0.68f, 0.55f, 1.0f});
    for (int i = 0; i < 10; ++i) {
        float x = (i % 2 == 0 ? -1.0f : 1.0f) * (6.0f + 0.6f * static_cast<float>(i % 3));
        float z = -2.0f + 1.1f * static_cast<float>(i / 2);
        GameObject* person = GameObject::Create("Spectator" + std::to_string(i + 1), crowd);
        person->transform().set_localPosition({x, 0.0f, z});
        MeshObject("Body", person, Mesh::Cylinder(0.25f, 1.1f, 10), Lit(shirts[i % 4]), {0.0f, 0.55f, 0.0f});
        MeshObject("Head", person, Mesh::Sphere(0.18f, 10, 8), skin, {0.0f, 1.3f, 0.0f});
    }
    return crowd;
}

GameObject* LandingSpots(glm::vec3 at, glm::quat facing) {
    GameObject* spots = GameObject::Create("LandingSpotCont");
    spots->transform().set_position(at);
    spots->transform().set_rotation(facing);
    auto wood = Lit({0.42f, 0.30f, 0.18f, 1.0f});
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2 == 0 ? -1.0f : 1.0f) * 9.0f;
        MeshObject("LandingSpot" + std::to_string(i + 1), spots, Mesh::Cylinder(0.08f, 1.6f, 8), wood,
              {x, 0.8f, 4.0f + 6.0f * static_cast<float>(i / 2)});
    }
    return spots;
}

// ---------------------------------------------------------------- vehicles

// The three tuning sliders, which every vehicle's rig reads.
struct RigSliders {
    engine::ui::Slider* wheelWidth = nullptr;
    engine::ui::Slider* wheelRadius = nullptr;
    engine::ui::Slider* suspensionWidth = nullptr;
};

struct Vehicles {
    std::array<GameObject*, 5> cars{};
    std::vector<Ref<GameObject>> headlights;
};

// The chosen level, wired as an editor would have: ten entries a mode, the
// chosen one filled, the rest empty (a level with no data).
struct Level {
    int mode = 0;
    int number = 0;
    std::optional<LevelParts> parts;
};

Level ChosenLevel(const game::ChosenDrive& drive) {
    Level l;
    if (!drive.keys()) return l;
    l.mode = drive.mode;
    l.number = drive.level;
    if (l.number >= 1 && l.number <= kLevelsPerMode) l.parts = BuildLevel(l.mode, l.number);
    return l;
}

// The level's start point is on the ground; each vehicle starts from its own
// point above it, lifted by its rest height so it stands on its wheels.
void FillLevelArrays(game::playerController* pc, const Level& level, const std::string& car,
                     const vehicle_physics::VehicleConfig& config) {
    std::vector<Ref<Transform>>* starts[] = {&pc->PlayerStartingPositionTracks, &pc->PlayerStartingPositionStunt,
                                             &pc->PlayerStartingPositionSpline};
    std::vector<Ref<GameObject>>* levels[] = {&pc->TrackLevels, &pc->StuntLevels, &pc->SplineRoadLevel};
    for (int m = 0; m < 3; ++m) {
        starts[m]->assign(kLevelsPerMode, Ref<Transform>());
        levels[m]->assign(kLevelsPerMode, Ref<GameObject>());
    }
    if (!level.parts) return;
    auto i = static_cast<std::size_t>(level.number - 1);
    GameObject* start = GameObject::Create(car + "Start", &level.parts->start->gameObject());
    start->transform().set_localPosition({0.0f, config.RestHeight() + 0.05f, 0.0f});
    (*starts[level.mode - 1])[i] = &start->transform();
    (*levels[level.mode - 1])[i] = level.parts->root;
}

// The level's own rule keeper and the autopilot that can drive it.
void WireLevel(const LevelParts& parts) {
    auto* lm = parts.root->AddComponent<game::levelManager>();
    for (GameObject* gate : parts.checkpoints) lm->LevelsCheckPoint.push_back(gate);
    auto* pilot = parts.root->AddComponent<vehicle_physics::Autopilot>();
    pilot->route = parts.route;
    if (parts.routeSpeed > 0.0f) pilot->cruiseSpeed = parts.routeSpeed;
    pilot->set_enabled(false);
    auto* drive = parts.root->AddComponent<game::LevelAutopilot>();
    drive->level = lm;
    drive->autopilot = pilot;
    drive->OnFinish = parts.onFinish;
    drive->Finish = parts.finish;
}

Vehicles BuildVehicles(const Level& level, GameObject* levelFailed, GameObject* checkPointSound,
                       const RigSliders& sliders) {
    Vehicles v;
    for (int i = 0; i < vehicle_physics::kPresetCount; ++i) {
        const auto& config = vehicle_physics::PresetConfig(i);
        // Side by side where the scene puts them; the chosen one moves to the level's start.
        std::string name = "car" + std::to_string(i + 1);
        GameObject* car = vehicle_physics::BuildVehicle(config, name,
                                                        {-16.0f + 8.0f * static_cast<float>(i), 0.0f, -30.0f});
        // The drive's recovery puts a vehicle on its roof back on its wheels, at the last gate.
        car->GetComponent<vehicle_physics::VehicleController>()->autoFlipDelay = 0.0f;
        auto* pc = car->AddComponent<game::playerController>();
        pc->LevelFailed = levelFailed;
        pc->CheckPointSound = checkPointSound;
        FillLevelArrays(pc, level, name, config);
        // Off as authored: the headlight button is the only switch.
        for (GameObject* lamp : vehicle_physics::AddHeadlights(config, car)) v.headlights.push_back(lamp);
        AddSuspensionRig(car, sliders.wheelWidth, sliders.suspensionWidth, sliders.wheelRadius);
        car->SetActive(false);
        v.cars[static_cast<std::size_t>(i)] = car;
    }
    return v;
}

// ---------------------------------------------------------------- HUD

using Click = std::function<void()>;

namespace icons = engine::ui::icons;

// The top row's buttons: a touch square each, in a row below the driving
// banner's corner.
constexpr glm::vec2 kTopButton{kit::kTouch, kit::kTouch};
const float kTopRow = -(banner_slots::Room(2) + 14.0f + 0.5f * kit::kTouch);
// The HUD's plate and the shade behind figures over the 3D view: dark enough
// that white figures read on snow and sky alike.
constexpr glm::vec4 kPlate{0.04f, 0.05f, 0.05f, 0.6f};  // the gate ahead shows through

// A click that sounds and then calls the play screen's dispatcher with the button's name.
Click Dispatch(game::pLAYui* play, const std::string& name) {
    return [play, name] {
        play->ClickSound();
        play->PlayUiButtons(name);
    };
}

// A button with an icon in place of its words that clicks and then calls the
// play screen's dispatcher with its own name.
engine::ui::Button* DispatchIcon(game::pLAYui* play, GameObject* parent, const std::string& name,
                                 const std::string& label, icons::Icon icon, glm::vec2 anchor, glm::vec2 position,
                                 glm::vec2 size = kTopButton) {
    return kit::IconButton(parent, name, label, std::move(icon), anchor, size, position, Dispatch(play, name),
                           kit::colors::Button);
}

// The four control sets, each holding the controls of the input type its scheme pairs with it.
void ControlSets(game::pLAYui* play, GameObject* panel) {
    GameObject* wheelControls = nullptr;
    auto set = [panel, &wheelControls](const char* name, GameObject* (*build)(GameObject*)) {
        GameObject* go = kit::Rect(panel, name, {0, 0}, {1, 1}, {0, 0});
        GameObject* controls = build(go);
        if (build == vehicle_physics::BuildSteeringWheelControls) wheelControls = controls;
        go->SetActive(false);
        return go;
    };
    play->Steering = set("Steering", vehicle_physics::BuildJoystickControls);
    play->Arrow = set("Arrow", vehicle_physics::BuildSteeringWheelControls);
    play->Tilt = set("Tilt", vehicle_physics::BuildTouchButtonControls);
    play->Joystick = set("Joystick", vehicle_physics::BuildTiltControls);
    AddSteeringWheel(wheelControls);
}

// The route map under the top row's right-hand buttons, left of the
// handbrake's column: the map is one button that hides it; a small map
// button in its corner brings it back.
void RouteMapPanel(game::pLAYui* play, GameObject* panel) {
    constexpr float kSide = 200.0f, kRight = 200.0f;
    const float top = kTopRow - 0.5f * kit::kTouch - 8.0f;
    GameObject* root = kit::Rect(panel, "RouteMap", {1, 1}, {1, 1}, {kSide, kSide},
                                 {-kRight - 0.5f * kSide, top - 0.5f * kSide});
    auto* map = root->AddComponent<game::RouteMap>();

    auto* card = kit::Button(root, "HideMap", "", kCentre, {kSide, kSide}, {0, 0}, [play, map] {
        play->ClickSound();
        map->HideMap();
    }, kPlate);
    card->gameObject().transform().Find("Text")->gameObject().SetActive(false);
    card->pressedScale = 1.0f;  // a map, not a key: it does not dip under the finger
    GameObject* inner = kit::Rect(&card->gameObject(), "Drawing", {0, 0}, {1, 1}, {-20, -20});
    auto layer = [inner](const char* name, glm::vec4 colour) {
        auto* image = kit::Icon(kit::Rect(inner, name, {0, 0}, {1, 1}, {0, 0}), nullptr, colour);
        return image;
    };
    map->Route = layer("Route", kit::colors::Muted * glm::vec4(1, 1, 1, 0.85f));
    map->Gates = layer("Gates", kit::colors::Text);
    map->Finish = layer("Finish", kit::colors::Go);
    map->NextGate = layer("NextGate", kit::colors::Accent);
    map->VehicleRim = layer("VehicleRim", {0.18f, 0.52f, 0.90f, 1.0f});  // "you are here"
    map->Vehicle = layer("Vehicle", kit::colors::Text);
    map->Map = &card->gameObject();

    // Where the map's top right corner was: one touch square.
    auto* show = kit::IconButton(root, "ShowMap", "MAP", icons::Map(), {1, 1}, kTopButton,
                                 {-0.5f * kit::kTouch, -0.5f * kit::kTouch}, [play, map] {
                                     play->ClickSound();
                                     map->ShowMap();
                                 });
    map->ShowMapButton = &show->gameObject();
    show->gameObject().SetActive(false);
}

RigSliders SuspensionControls(game::pLAYui* play, GameObject* panel) {
    auto* toggle = DispatchIcon(play, panel, "Suspension", "RIG", icons::Spring(), {1, 1}, {-288, kTopRow});
    // Which way the rig panel goes on the next tap: a small arrowhead at the left or right edge.
    auto arrow = [toggle](const char* name, icons::Icon icon, float x) {
        GameObject* go = kit::Rect(&toggle->gameObject(), name, {x, 0.5f}, {x, 0.5f}, {22, 22});
        kit::Icon(go, std::move(icon), kit::colors::Accent);
        return go;
    };
    play->ButtonSuspensionArrow1 = arrow("ButtonSuspensionArrow1", icons::Left(), 0.13f);
    play->ButtonSuspensionArrow2 = arrow("ButtonSuspensionArrow2", icons::Right(), 0.87f);
    play->ButtonSuspensionArrow2->SetActive(false);

    // Slides in from the right edge; "SuspensionIn" tucks it away.
    GameObject* sp = kit::Rect(panel, "SuspensionPanel", {1, 0.5f}, {1, 0.5f}, {300, 300}, {-170, 20});
    kit::RoundedImage(sp, kit::colors::Panel, 20.0f);
    auto* wheelWidth = kit::Slider(sp, "WheelWidthSlider", "Wheel width", kCentre, {0, 85}, 0.6f, 1.6f, 1.0f);
    auto* wheelRadius = kit::Slider(sp, "WheelRadiusSlider", "Wheel size", kCentre, {0, -5}, 0.8f, 1.4f, 1.0f);
    auto* suspension =
        kit::Slider(sp, "SuspensionWidthSlider", "Suspension width", kCentre, {0, -95}, 0.0f, 0.5f, 0.0f);
    wheelWidth->onPointerDown.AddListener([play](auto&) { play->OnPointerDownWheelWidth(); });
    wheelWidth->onPointerUp.AddListener([play](auto&) { play->OnPointerUpWheelWidth(); });
    wheelRadius->onPointerDown.AddListener([play](auto&) { play->OnPointerDownWheelRadius(); });
    wheelRadius->onPointerUp.AddListener([play](auto&) { play->OnPointerUpWheelRadius(); });
    suspension->onPointerDown.AddListener([play](auto&) { play->OnPointerDownSuspensionWidth(); });
    suspension->onPointerUp.AddListener([play](auto&) { play->OnPointerUpSuspensionWidth(); });
    auto* slide = sp->AddComponent<engine::ui::Animator>();
    slide->AddTween(engine::ui::AnimatorTween::AnchoredPosition("SuspensionIn", &engine::ui::RectTransform::Of(*sp),
                                                                {-170, 20}, {200, 20}, 0.35f));
    slide->SetBool("SuspensionIn", true);
    slide->Snap();
    play->SuspensionPanel = sp;
    return {wheelWidth, wheelRadius, suspension};
}

// Under "Pause" (the HUD's figures are beside it): the way back for a vehicle
// on its roof or stuck (R and the pad's Y press it too). A ring round it
// pulses while it is offered.
void RecoverButton(game::pLAYui* play, GameObject* panel, game::SmoothFollowCamera* follow) {
    auto* button = kit::IconButton(panel, "Recover", "RECOVER", icons::Recover(), {0, 1}, kTopButton,
                                   {68, kTopRow - kit::kTouch - 12.0f});
    auto* recovery = button->gameObject().AddComponent<game::VehicleRecovery>();
    recovery->playui = play;
    recovery->FollowCamera = follow;
    GameObject* ring = kit::Rect(&button->gameObject(), "OfferPulse", {0, 0}, {1, 1}, {14, 14});
    kit::RoundedImage(ring, kit::colors::Accent * glm::vec4(1, 1, 1, 0), 24.0f, false);
    auto* pulse = ring->AddComponent<engine::ui::Animator>();
    engine::ui::AnimatorLoop loop;
    loop.graphic = ring->GetComponent<engine::ui::Graphic>();
    loop.period = 0.8f;
    loop.highAlpha = 0.9f;
    loop.lowAlpha = 0.1f;
    loop.smooth = true;
    loop.parameter = "IsOffered";
    pulse->AddLoop(loop);
    pulse->SetBool("IsOffered", false);
    recovery->OfferPulse = pulse;
    button->onClick.AddListener([play, recovery] {
        play->ClickSound();
        recovery->Recover();
    });
}

RigSliders DrivingButtons(game::pLAYui* play, GameObject* canvas, game::SmoothFollowCamera* follow) {
    GameObject* panel = kit::Rect(canvas, "ControlButtonsPanel", {0, 0}, {1, 1}, {0, 0});
    ControlSets(play, panel);
    // Escape, the gamepad's B and Start pause the drive as this button does.
    auto* pause = DispatchIcon(play, panel, "Pause", "II", icons::Pause(), {0, 1}, {68, kTopRow});
    pause->gameObject().AddComponent<game::MenuBack>();
    auto* scheme = kit::IconButton(panel, "SetMobileController", "CTRL", icons::Steering(), {1, 1}, kTopButton,
                                   {-178, kTopRow});
    // Its face: the scheme's icon, and four small lamps under it, the scheme's one lit.
    auto* face = scheme->gameObject().AddComponent<game::ControlSelection>();
    face->Icon = kit::IconOf(scheme);
    face->LitColor = kit::colors::Accent;
    face->UnlitColor = kit::colors::Muted * glm::vec4(1, 1, 1, 0.35f);
    auto lamp = [scheme](const char* name, int i) {
        float x = 0.5f + 0.15f * (static_cast<float>(i) - 1.5f);
        GameObject* go = kit::Rect(&scheme->gameObject(), name, {x, 0.1f}, {x, 0.1f}, {11, 6});
        kit::RoundedImage(go, kit::colors::Muted, 3.0f, false);
        return go;
    };
    face->Steering = lamp("SteeringIndicator", 0);
    face->Arrow = lamp("ArrowIndicator", 1);
    face->Tilt = lamp("TiltIndicator", 2);
    face->Joystick = lamp("JoystickIndicator", 3);
    scheme->onClick.AddListener([play] {
        play->ClickSound();
        play->SetMobileController();
    });
    DispatchIcon(play, panel, "OnLight", "LIGHT", icons::Lights(), {1, 1}, {-68, kTopRow});
    RecoverButton(play, panel, follow);
    // Right of the recover button under "Pause".
    auto* power = kit::Slider(panel, "CarPowerSlider", "Power", {0, 1}, {268, -215}, 0.0f, 1.0f, 0.0f);
    power->onValueChanged.AddListener([play](float) { play->OnValueChangeSlider(); });
    play->CarPowerSlider = power;
    RouteMapPanel(play, panel);
    RigSliders sliders = SuspensionControls(play, panel);
    play->ControlButtonsPanel = panel;
    return sliders;
}

// The figures of the drive on one plate at the top left, beside the pause
// button: the clock, checkpoints passed, the next gate's distance. Big, bold
// and white on a dark plate; the view's upper middle, where the next gate
// shows ahead, stays open. The speed sits low in the middle, a dashboard's.
void HudPlate(game::pLAYui* play, GameObject* canvas) {
    constexpr float kCell = 124.0f, kClock = 150.0f, kPad = 6.0f, kHeight = 96.0f;
    constexpr float kWidth = 2.0f * kCell + kClock + 2.0f * kPad;
    GameObject* plate = kit::Rect(canvas, "HudPlate", {0, 1}, {0, 1}, {kWidth, kHeight}, {132.0f + 0.5f * kWidth, kTopRow});
    kit::RoundedImage(plate, kPlate, 22.0f, false);
    // Figures never wrap: "1250 m" stays on one line, spilling a little past its cell.
    auto figure = [](engine::ui::Text* t) {
        t->fontStyle = engine::ui::FontStyle::Bold;
        t->raycastTarget = false;
        t->horizontalOverflow = engine::ui::Text::HorizontalWrapMode::Overflow;
        return t;
    };
    auto caption = [](engine::ui::Text* t) {
        t->set_color(kit::colors::Muted);
        t->raycastTarget = false;
    };
    // A figure under its caption, in a cell of the plate centred `x` in from its left edge.
    auto cell = [&](GameObject* parent, const char* name, const char* words, float x, float width) {
        GameObject* go = kit::Rect(parent, name, {0, 0.5f}, {0, 0.5f}, {width, kHeight}, {x, 0});
        caption(kit::Label(go, "Caption", words, kit::type::Caption - 4, {0.5f, 1}, {width, 26}, {0, -18}));
        return go;
    };

    auto* hud = plate->AddComponent<game::DriveHud>();
    // The clock first, nearest the corner: the pause and result cards, centred
    // over the banner below them, leave it in view on a phone.
    GameObject* gates = cell(plate, "Checkpoints", "CHECKPOINT", kPad + kClock + 0.5f * kCell, kCell);
    hud->CheckpointText =
        figure(kit::Label(gates, "CheckpointText", "", kit::type::Subhead, kCentre, {kCell, 56}, {0, -10}));

    GameObject* clock = kit::Rect(plate, "Clock", {0, 0.5f}, {0, 0.5f}, {kClock, kHeight}, {kPad + 0.5f * kClock, 0});
    // Minutes and seconds each against the colon, however wide their digits.
    constexpr int kClockType = kit::type::Heading + 4;
    play->MinText = figure(kit::Label(clock, "MinText", "04", kClockType, kCentre, {70, 80}, {-42, 0},
                                      engine::ui::TextAnchor::MiddleRight));
    figure(kit::Label(clock, "Colon", ":", kClockType, kCentre, {16, 80}, {0, 3}));
    play->SecText = figure(kit::Label(clock, "SecText", "20", kClockType, kCentre, {70, 80}, {42, 0},
                                      engine::ui::TextAnchor::MiddleLeft));
    // Blinks through the last ten seconds; the clock switches it on.
    auto* blink = play->SecText->gameObject().AddComponent<engine::ui::Animator>();
    blink->AddLoop(engine::ui::AnimatorLoop::Blink(play->SecText.get(), 0.5f));
    blink->set_enabled(false);

    GameObject* next = cell(plate, "NextGate", "NEXT GATE", kWidth - kPad - 0.5f * kCell, kCell);
    hud->NextGateDistance =
        figure(kit::Label(next, "NextGateDistance", "", kit::type::Button + 2, kCentre, {kCell, 56}, {0, -10}));

    // Dividers between the three figures.
    for (float x : {kPad + kClock, kPad + kClock + kCell})
        kit::Image(kit::Rect(plate, "Divider", {0, 0.5f}, {0, 0.5f}, {2, 60}, {x, 0}),
                   kit::colors::Muted * glm::vec4(1, 1, 1, 0.35f), false);

    GameObject* speed = kit::Rect(canvas, "Speed", {0.5f, 0}, {0.5f, 0}, {140, 76}, {0, 14 + 38});
    kit::RoundedImage(speed, kPlate, 18.0f, false);
    hud->SpeedText = figure(kit::Label(speed, "SpeedText", "0", kit::type::Subhead, {0.5f, 0.5f}, {140, 50}, {0, 8}));
    caption(kit::Label(speed, "Caption", "KM/H", kit::type::Caption - 4, {0.5f, 0}, {140, 22}, {0, 14}));
}

// The first drive's hint, on a card low in the middle between the steering
// and the pedals, over the count-down's cover; it takes no taps of its own.
game::ControlsHint* ControlsHintCard(GameObject* canvas) {
    // Low enough that the count-down's figures stand clear above it on a phone.
    constexpr glm::vec2 kSize{520.0f, 216.0f};
    GameObject* card = kit::Rect(canvas, "ControlsHint", {0.5f, 0}, {0.5f, 0}, kSize, {0, 14.0f + 0.5f * kSize.y});
    kit::RoundedImage(card, glm::vec4(glm::vec3(kit::colors::Card), 1.0f), 22.0f, false);
    auto words = [card](const char* name, const std::string& text, int size, glm::vec2 box, glm::vec2 at,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
        auto* t = kit::Label(card, name, text, size, kCentre, box, at, align);
        t->raycastTarget = false;
        return t;
    };
    words("Title", "How to drive", kit::type::Heading - 8, {480, 44}, {0, 78})->fontStyle = engine::ui::FontStyle::Bold;
    // Each side's words point to its own controls: steering left, pedals right.
    auto* hint = card->AddComponent<game::ControlsHint>();
    hint->SteerText = words("SteerText", "", kit::type::Body, {206, 72}, {-122, 20}, engine::ui::TextAnchor::MiddleLeft);
    hint->PedalsText = words("PedalsText", "", kit::type::Body, {206, 72}, {122, 20}, engine::ui::TextAnchor::MiddleRight);
    kit::Icon(kit::Rect(card, "SteerSide", kCentre, kCentre, {24, 24}, {-240, 20}), icons::Left(), kit::colors::Accent);
    kit::Icon(kit::Rect(card, "PedalsSide", kCentre, kCentre, {24, 24}, {240, 20}), icons::Right(), kit::colors::Accent);
    hint->KeysText = words("KeysText", "", kit::type::Caption, {480, 56}, {0, -40});
    hint->KeysText->set_color(kit::colors::Muted);
    words("Dismiss", "Tap anywhere to start", kit::type::Caption, {480, 30}, {0, -86})->set_color(kit::colors::Accent);
    return hint;
}

icons::Icon ResultIcon(const std::string& op) {
    if (op == "Resume") return icons::Play();
    if (op == "Restart") return icons::Restart();
    if (op == "Home") return icons::Home();
    if (op == "Next") return icons::Next();
    if (op == "RateUs") return icons::Star();
    return icons::Share();
}

using Buttons = std::vector<std::pair<std::string, std::string>>;

// A dimmed panel with its card centred `y` above its middle: a rounded box
// with an accent band along its top and the title `titleY` under the card's
// top edge. The panel is the screen above the banner shown with it (slot 3,
// along the bottom edge), so what it holds is centred clear of that banner;
// its shade dims the whole screen.
GameObject* CardPanel(GameObject* canvas, const std::string& name, const std::string& title, glm::vec2 size,
                      float y, float titleY) {
    const float room = banner_slots::Room(3) + 12.0f;
    GameObject* panel = kit::Panel(canvas, name, {0.0f, 0.0f, 0.0f, 0.0f});
    engine::ui::RectTransform::Of(*panel).set_offsetMin({0.0f, room});
    GameObject* shade = kit::Rect(panel, "Shade", {0, 0}, {1, 1}, {0, 0});
    engine::ui::RectTransform::Of(*shade).set_offsetMin({0.0f, -room});
    kit::Image(shade, kit::colors::Dim);
    GameObject* card = kit::Rect(panel, "Card", kCentre, kCentre, size, {0, y});
    kit::RoundedImage(card, kit::colors::Card, 26.0f);
    GameObject* band = kit::Rect(card, "Band", {0, 1}, {1, 1}, {-52, 8}, {0, -14});
    kit::RoundedImage(band, kit::colors::Accent, 4.0f, false);
    auto* heading = kit::Label(card, "Title", title, kit::type::Title, {0.5f, 1.0f}, {size.x - 40, 80}, {0, -titleY});
    heading->fontStyle = engine::ui::FontStyle::Bold;
    panel->SetActive(false);
    return panel;
}

// A row of buttons centred `y` above the middle, straight under the panel
// ("PausePanel/Resume"), each an icon with its word; the first one, unless
// it only starts the drive again, in the colour of the way on.
void ButtonRow(game::pLAYui* play, GameObject* panel, const Buttons& buttons, glm::vec2 size, float gap, float y,
               kit::IconLayout layout) {
    float row = static_cast<float>(buttons.size()) * (size.x + gap) - gap;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        float x = -0.5f * row + 0.5f * size.x + static_cast<float>(i) * (size.x + gap);
        const std::string& op = buttons[i].first;
        glm::vec4 colour = i == 0 && op != "Restart" ? kit::colors::Go : kit::colors::Button;
        kit::IconButton(panel, op, buttons[i].second, ResultIcon(op), kCentre, size, {x, y}, Dispatch(play, op),
                        colour, layout);
    }
}

GameObject* PausePanel(game::pLAYui* play, GameObject* canvas) {
    GameObject* panel = CardPanel(canvas, "PausePanel", "Paused", {kCardWidth, kPauseCardHeight}, 0.0f, 76.0f);
    ButtonRow(play, panel, {{"Resume", "Resume"}, {"Restart", "Restart"}, {"Home", "Home"}}, {180, kit::kTouch}, 20.0f,
              -55.0f, kit::IconLayout::Beside);
    return panel;
}

// The result cards stand in the middle of the panel, the screen above the
// banner slot shown with them (300 x 250), no wider than leaves the clock at
// the HUD plate's near end in view beside them.
constexpr glm::vec2 kResultCard{720, 300};
constexpr float kResultY = 0.0f;  // the card's centre above the panel's
constexpr float kResultTop = kResultY + 0.5f * kResultCard.y;
constexpr float kResultBottom = kResultY - 0.5f * kResultCard.y;
constexpr float kResultTitle = 56.0f;  // the title's centre under the card's top

// A caption over a figure, as the HUD's plate has them ("TIME" over "1:23.45").
engine::ui::Text* Figure(GameObject* panel, const std::string& name, const std::string& caption, glm::vec2 at,
                         engine::ui::Text** captionText = nullptr) {
    auto* c = kit::Label(panel, name + "Caption", caption, kit::type::Caption, kCentre, {240, 30}, at + glm::vec2(0, 38));
    c->fontStyle = engine::ui::FontStyle::Bold;
    c->set_color(kit::colors::Muted);
    c->raycastTarget = false;
    if (captionText) *captionText = c;
    auto* figure = kit::Label(panel, name, "", kit::type::Heading, kCentre, {240, 56}, at - glm::vec2(0, 6));
    figure->fontStyle = engine::ui::FontStyle::Bold;
    figure->raycastTarget = false;
    return figure;
}

GameObject* CompletePanel(game::pLAYui* play, GameObject* canvas) {
    GameObject* panel = CardPanel(canvas, "LevelComplete", "Level complete", kResultCard, kResultY, kResultTitle);
    // Under the title: this drive's time on the left of its stars, the level's best on the right.
    const float figures = kResultTop - 146;
    play->Stars = kit::StarRow(panel, "Stars", kCentre, 56.0f, {0, figures + 6});
    play->TimeText = Figure(panel, "Time", "TIME", {-236, figures});
    engine::ui::Text* bestCaption = nullptr;
    play->BestText = Figure(panel, "Best", "BEST", {236, figures}, &bestCaption);
    play->BestCaption = bestCaption;
    ButtonRow(play, panel,
              {{"Next", "Next"}, {"Restart", "Restart"}, {"Home", "Home"}, {"RateUs", "Rate"}, {"Share", "Share"}},
              {124, 96}, 14.0f, kResultBottom + 16 + 48, kit::IconLayout::Above);
    return panel;
}

GameObject* FailedPanel(game::pLAYui* play, GameObject* canvas) {
    GameObject* panel = CardPanel(canvas, "LevelFailed", "Level failed", kResultCard, kResultY, kResultTitle);
    // Why, in the colour of a warning, under the title.
    auto* reason = kit::Label(panel, "FailReason", "", kit::type::Subhead, kCentre, {700, 56}, {0, kResultTop - 122});
    reason->fontStyle = engine::ui::FontStyle::Bold;
    reason->set_color(kit::colors::Gold);
    reason->raycastTarget = false;
    play->FailReason = reason;
    ButtonRow(play, panel, {{"Restart", "Restart"}, {"Home", "Home"}}, {220, kit::kTouch}, 20.0f,
              kResultBottom + 20 + 0.5f * kit::kTouch, kit::IconLayout::Beside);
    return panel;
}

// The publisher's other games (the shipped list): a tile each, its picture
// on its colour and its name under it, in two blocks beside the pause
// panel's card, from below the HUD's plate down; the banner below the card
// is narrower than the card, so the blocks may reach down beside it. None
// when the list is empty.
void MoreGames(game::pLAYui* play, GameObject* pausePanel, const std::vector<Promotion>& games) {
    void (game::pLAYui::*ops[])() = {
        &game::pLAYui::MoreGame1,  &game::pLAYui::MoreGame2,  &game::pLAYui::MoreGame3,  &game::pLAYui::MoreGame4,
        &game::pLAYui::MoreGame5,  &game::pLAYui::MoreGame6,  &game::pLAYui::MoreGame7,  &game::pLAYui::MoreGame8,
        &game::pLAYui::MoreGame9,  &game::pLAYui::MoreGame10, &game::pLAYui::MoreGame11, &game::pLAYui::MoreGame12,
        &game::pLAYui::MoreGame13, &game::pLAYui::MoreGame14, &game::pLAYui::MoreGame15, &game::pLAYui::MoreGame16,
    };
    constexpr glm::vec2 kTile{100.0f, 104.0f};
    constexpr float kGap = 10.0f, kEdge = 20.0f, kPicture = 62.0f;
    const std::size_t n = std::min(games.size(), std::size(ops));
    const std::size_t left = (n + 1) / 2;  // the left block first, row by row
    for (std::size_t i = 0; i < n; ++i) {
        const bool onLeft = i < left;
        const std::size_t k = onLeft ? i : i - left;
        const float col = static_cast<float>(k % 2), row = static_cast<float>(k / 2);
        // Each block hugs its edge of the screen, read left to right.
        glm::vec2 anchor{onLeft ? 0.0f : 1.0f, 1.0f};
        float x = onLeft ? kEdge + 0.5f * kTile.x + col * (kTile.x + kGap)
                         : -(kEdge + 0.5f * kTile.x + (1.0f - col) * (kTile.x + kGap));
        // From under the HUD's plate down, both blocks alike.
        float y = kTopRow - 0.5f * kit::kTouch - 12.0f - 0.5f * kTile.y - row * (kTile.y + kGap);
        auto op = ops[i];
        auto* tile = kit::Button(pausePanel, "MoreGame" + std::to_string(i + 1), "", anchor, kTile, {x, y},
                                 [play, op] {
                                     play->ClickSound();
                                     (play->*op)();
                                 });
        GameObject* go = &tile->gameObject();
        // The words under the picture; the label child keeps the name for whatever reads it.
        engine::ui::Text* name = kit::LabelOf(tile);
        name->set_text(games[i].name);
        name->fontSize = kit::type::Caption - 4;
        auto& nameBox = engine::ui::RectTransform::Of(name->gameObject());
        nameBox.SetAnchors({0, 0}, {1, 0});
        nameBox.set_pivot({0.5f, 0.0f});
        nameBox.set_sizeDelta({-8.0f, kTile.y - kPicture - 4.0f});
        nameBox.set_anchoredPosition({0.0f, 2.0f});
        GameObject* ground = kit::Rect(go, "Picture", {0, 1}, {1, 1}, {-8, kPicture}, {0, -4 - 0.5f * kPicture});
        kit::RoundedImage(ground, games[i].colour, 12.0f, false);
        kit::Icon(kit::Rect(ground, "Drawing", {0, 0}, {1, 1}, {-10, -6}), PromotionPicture(games[i].picture),
                  kit::colors::Text);
    }
}

RigSliders Hud(game::pLAYui* play, game::SmoothFollowCamera* follow, const std::vector<Promotion>& promotions) {
    GameObject* canvas = kit::Canvas("Canvas");
    // Under everything else: a finger on the open view swings the camera.
    GameObject* drag = kit::Panel(canvas, "MobileDragP", {0, 0, 0, 0});
    drag->AddComponent<game::ViewDrag>()->camera = follow;
    play->MobileDragP = drag;

    RigSliders sliders = DrivingButtons(play, canvas, follow);
    HudPlate(play, canvas);
    // Over the view and the HUD while a recovery puts the vehicle back.
    GameObject* fade = kit::Rect(canvas, "FadePanel", {0, 0}, {1, 1}, {0, 0});
    canvas->GetComponentInChildren<game::VehicleRecovery>()->FadePanel =
        kit::Image(fade, {0.0f, 0.0f, 0.0f, 0.0f}, false);
    fade->SetActive(false);

    play->BlackPanel = kit::Panel(canvas, "BlackPanel", {0.0f, 0.0f, 0.0f, 0.8f});
    play->TimerText = kit::Label(canvas, "TimerText", "", kit::type::Countdown, kCentre, {600, 220});
    play->TimerText->fontStyle = engine::ui::FontStyle::Bold;
    // Its words follow the scheme button's taps rather than go with them.
    ControlsHintCard(canvas)->SchemeButton =
        &canvas->transform().Find("ControlButtonsPanel")->Find("SetMobileController")->gameObject();

    GameObject* pause = PausePanel(play, canvas);
    // Its icon and words follow the sound's state (pLAYui::ShowSound).
    // Beside the title, level with it.
    auto* sound = kit::IconButton(pause, "SoundOnOff", "Sound on", icons::SoundOn(), kCentre, {130, kit::kTouch},
                                  {0.5f * kCardWidth - 95.0f, 0.5f * kPauseCardHeight - 76.0f},
                                  [play] {
                                      play->ClickSound();
                                      play->SoundOnOff();
                                  },
                                  kit::colors::Button, kit::IconLayout::Above);
    play->SoundIcon = kit::IconOf(sound);
    play->SoundText = kit::LabelOf(sound);
    MoreGames(play, pause, promotions);
    // Backing out of the pause is going on with the drive.
    pause->transform().Find("Resume")->gameObject().AddComponent<game::MenuBack>();
    play->PausePanel = pause;
    play->LevelComplete = CompletePanel(play, canvas);
    play->LevelFailed = FailedPanel(play, canvas);
    return sliders;
}

}  // namespace

void BuildPlayScene() {
    GameObject::Create("MenuNavigation")->AddComponent<game::MenuNavigation>();
    // The one reading of the store for this drive; the play screen and the
    // vehicles find it here.
    auto* drive = GameObject::Create("ChosenDrive")->AddComponent<game::ChosenDrive>();
    drive->Read();
    World3D world = BuildWorld();
    Level level = ChosenLevel(*drive);
    if (level.parts) WireLevel(*level.parts);

    GameObject* playObject = GameObject::Create("pLAYui");
    auto* play = playObject->AddComponent<game::pLAYui>();
    play->Terrain = TerrainTemplate();
    play->DirectionalLight = world.sun;
    play->RAIN = world.rain;
    play->DayColor = world.skies.dayAmbient;
    play->NightColor = world.skies.rainAmbient;
    play->SkyboxDay = world.skies.day;
    play->SkyboxNight = world.skies.rain;
    // The publisher's other games, one tile each on the pause panel.
    std::vector<Promotion> promotions = LoadPromotions();
    for (const Promotion& game : promotions) play->CrossPromotionGames.push_back(game.id);
    if (level.parts) play->StarTimes = level.parts->starTimes;
    RigSliders sliders = Hud(play, world.follow, promotions);

    // Sounds of the drive: each plays when its object is switched on.
    play->CrowdSound = Sound("CrowdSound", ProceduralSounds::CrowdMurmur(), true, 0.35f);
    play->TicTicSound = Sound("TicTicSound", ProceduralSounds::Ticking(), true, 0.6f);
    play->ButtonSound = Sound("ButtonSound", ProceduralSounds::Click(), false, 1.0f);
    GameObject* checkPointSound = Sound("CheckPointSound", ProceduralSounds::Chime(), false, 0.8f);

    glm::vec3 start = level.parts && level.parts->start ? level.parts->start->position() : glm::vec3(0.0f);
    glm::quat facing = level.parts && level.parts->start ? level.parts->start->rotation() : glm::quat(1, 0, 0, 0);
    glm::vec3 ground = start;  // the start point stands on the ground
    play->GraphicOptimizeCrow = Crowd(ground, facing);
    play->LandingSpotCont = LandingSpots(ground, facing);

    Vehicles vehicles = BuildVehicles(level, play->LevelFailed.get(), checkPointSound, sliders);
    play->car1 = vehicles.cars[0];
    play->car2 = vehicles.cars[1];
    play->car3 = vehicles.cars[2];
    play->car4 = vehicles.cars[3];
    play->car5 = vehicles.cars[4];
    play->HeadLight = vehicles.headlights;
}

}  // namespace scenes
