/*
 * Builds the menu scene in code: a camera, one canvas holding the panels, and a sound object for
 * clicks. A single mainUi component takes the actions; buttons and controls reach it through
 * listeners that hold its pointer, so it is created before them. Play swaps the main panel for the
 * mode panel, a mode button passes its number to mainUi, and a level button calls the start method
 * of its own mode. Sub-panels are filled first and then hidden. Near the end the finished objects
 * are stored in mainUi's fields, which is how it reaches them afterwards.
 */
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/procedural_sounds.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/toggle.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/menus/mainUi.hpp"
#include "scenes/build_list.hpp"
#include "scenes/cp_views.hpp"
#include "scenes/ui_kit.hpp"

namespace scenes {

using namespace engine;
namespace kit = scenes::ui;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kWide{300, 64};

// A panel's title along its top edge.
void Title(GameObject* panel, const std::string& text) {
    kit::Label(panel, "Title", text, 48, {0.5f, 1.0f}, {1000, 80}, {0, -70});
}

// Ten level buttons in two rows, authored locked: not pressable, lock shown.
std::vector<Ref<engine::ui::Button>> LevelButtons(GameObject* panel, game::mainUi* menu,
                                                   void (game::mainUi::*start)(int)) {
    // Filled in level order, so level n ends up at index n - 1.
    std::vector<Ref<engine::ui::Button>> buttons;
    for (int level = 1; level <= 10; ++level) {
        // Counting from zero puts five levels in a row: level 7 gives column 1, row 1, and so the
        // position (-170, -100).
        int col = (level - 1) % 5, row = (level - 1) / 5;
        // Subtracting 2 centres the five columns on the panel, from x -340 to 340. At a pitch of
        // 170 the 140-wide buttons stay 30 apart.
        glm::vec2 pos{(col - 2) * 170.0f, row == 0 ? 60.0f : -100.0f};
        auto* b = kit::Button(panel, "Level" + std::to_string(level), std::to_string(level), kCentre, {140, 130},
                              pos, [menu, start, level] {
                                  // The captures are copies, because the loop variable and the
                                  // parameters are gone by the time of a press. The menu is held
                                  // as a bare pointer and has to outlive the button.
                                  menu->ClickSound();
                                  (menu->*start)(level);
                              });
        // Being pressable and showing the lock are two separate states that nothing here ties
        // together: unlocking a level means setting this and hiding LockImage as well.
        b->set_interactable(false);
        GameObject* lock = kit::Rect(&b->gameObject(), "LockImage", {0, 0}, {1, 1}, {0, 0});
        kit::Image(lock, {0.0f, 0.0f, 0.0f, 0.6f}, false);
        kit::Label(lock, "Text", "locked", 22, {0.5f, 0.2f}, {140, 30});
        buttons.push_back(b);
    }
    return buttons;
}

// `start` is the mainUi method that the panel's level buttons call with their number, which lets
// one builder serve the three modes. `list` is the caller's own vector, and its former content is
// replaced.
GameObject* LevelPanel(GameObject* canvas, const std::string& name, const std::string& title, game::mainUi* menu,
                       void (game::mainUi::*start)(int), std::vector<Ref<engine::ui::Button>>& list) {
    GameObject* panel = kit::Panel(canvas, name);
    Title(panel, title);
    list = LevelButtons(panel, menu, start);
    kit::Button(panel, "BackOnLevel", "Back", {0.0f, 0.0f}, {180, 64}, {120, 60}, [menu] {
        menu->ClickSound();
        menu->BackOnLevel();
    });
    panel->SetActive(false);
    return panel;
}

}  // namespace

void BuildMainScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kit::colors::Backdrop;

    GameObject* canvas = kit::Canvas("Canvas");
    GameObject* menuObject = GameObject::Create("mainUi");
    auto* menu = menuObject->AddComponent<game::mainUi>();
    // Wraps a mainUi method without arguments into a listener that plays the click first. The
    // inner lambda copies the menu pointer and `op`, so it stays valid after this function
    // returns.
    auto click = [menu](void (game::mainUi::*op)()) {
        return [menu, op] {
            menu->ClickSound();
            (menu->*op)();
        };
    };

    // --- the main panel: play, settings, rate, share, privacy.
    GameObject* main = kit::Panel(canvas, "MainPanel", kit::colors::Backdrop);
    kit::Label(main, "Title", "BRAMBLETON", 80, {0.5f, 0.75f}, {1000, 120});
    // Play leads on to the mode selection (its listener is added once that panel exists).
    auto* playButton = kit::Button(main, "PlayClick", "Play", kCentre, {320, 90}, {0, 20});

    // First of three controls in one row, centred at x -250, 0 and 270. With widths of 220, 220
    // and 300 they span -360 to -140, -110 to 110 and 120 to 420, so widening one soon makes it
    // overlap its neighbour.
    GameObject* soundGo = kit::Rect(main, "SoundToggle", kCentre, kCentre, {220, 56}, {-250, -120});
    auto* soundBack = kit::Image(soundGo, kit::colors::Button);
    // Anchored to the left edge over the row's full height: the -12 is taken off that height,
    // leaving a mark 56 wide and 44 high.
    GameObject* check = kit::Rect(soundGo, "Checkmark", {0, 0}, {0, 1}, {56, -12}, {34, 0});
    auto* checkImage = kit::Image(check, kit::colors::Accent, false);
    kit::Label(soundGo, "Label", "Sound", 26, {0.5f, 0.5f}, {140, 50}, {30, 0});
    auto* sound = soundGo->AddComponent<engine::ui::Toggle>();
    sound->set_targetGraphic(soundBack);
    sound->set_graphic(checkImage);
    sound->onValueChanged.AddListener([menu](bool on) {
        menu->ClickSound();
        menu->SoundOnOff(on);
    });

    GameObject* qualityGo = kit::Rect(main, "Qualityset", kCentre, kCentre, {220, 56}, {0, -120});
    auto* qualityBack = kit::Image(qualityGo, kit::colors::Button);
    auto* caption = kit::Label(qualityGo, "Label", "Low", 26, {0.5f, 0.5f}, {200, 50});
    auto* quality = qualityGo->AddComponent<engine::ui::Dropdown>();
    quality->set_targetGraphic(qualityBack);
    quality->set_captionText(caption);
    // The order matters: the listener below hands the chosen index to QualitySetting, 0 for Low up
    // to 2 for High. The caption above starts with the first option's text.
    quality->AddOptions({"Low", "Medium", "High"});
    quality->onValueChanged.AddListener([menu](int q) { menu->QualitySetting(q); });

    auto* optimize = kit::Button(main, "GraphicOptimize", "Game OPTIMIZE OFF", kCentre, {300, 56}, {270, -120},
                                 [menu] {
                                     menu->ClickSound();
                                     menu->OnMainSceneButton("GraphicOptimize");
                                 });
    kit::Button(main, "RateUs", "Rate", {1, 0}, {160, 56}, {-460, 60}, click(&game::mainUi::RateUs));
    kit::Button(main, "Share", "Share", {1, 0}, {160, 56}, {-280, 60}, click(&game::mainUi::Share));
    kit::Button(main, "PrivacyPolicy", "Privacy", {1, 0}, {160, 56}, {-100, 60},
                click(&game::mainUi::PrivacyPolicy));

    // --- mode selection and the three level panels.
    GameObject* modes = kit::Panel(canvas, "ModeSelectionPanel");
    Title(modes, "Choose a mode");
    const char* modeNames[] = {"Track", "Stunt", "Spline road"};
    // Modes count from 1 for mainUi but from 0 in modeNames. The offsets come to -340, 0 and 340,
    // which leaves 40 between the 300-wide buttons.
    for (int m = 1; m <= 3; ++m)
        kit::Button(modes, "OnModeSelection" + std::to_string(m), modeNames[m - 1], kCentre, {300, 160},
                    {(m - 2) * 340.0f, 0}, [menu, m] {
                        menu->ClickSound();
                        menu->OnModeSelection(m);
                    });
    kit::Button(modes, "BackOnMode", "Back", {0, 0}, {180, 64}, {120, 60}, [menu] {
        menu->ClickSound();
        menu->BackOnMode();
        // Takes down banner 1, which the Play listener below puts up on entering this panel; the
        // two calls have to keep the same number.
        game::AdsManager::Instance()->HideBanner_Admob(1);
    });
    modes->SetActive(false);
    // Added here and not where the button is made, because the lambda copies the `modes` pointer,
    // which must already point to the finished panel.
    playButton->onClick.AddListener([menu, main, modes] {
        menu->ClickSound();
        main->SetActive(false);
        modes->SetActive(true);
        game::AdsManager::Instance()->ShowBanner_Admob(1);
    });

    // The last argument is mainUi's own list, filled in place, so the level buttons need no
    // assignment among the fields below.
    GameObject* tracks = LevelPanel(canvas, "LevelTracksPanel", "Track levels", menu, &game::mainUi::Lev,
                                    menu->LevelButtonTracks);
    GameObject* stunt = LevelPanel(canvas, "LevelStuntPanel", "Stunt levels", menu, &game::mainUi::StuntLev,
                                   menu->LevelButtonStunt);
    GameObject* spline = LevelPanel(canvas, "LevelSplinePanel", "Spline road levels", menu,
                                    &game::mainUi::SplineRoadLev, menu->LevelButtonSpline);

    GameObject* notice = kit::Rect(canvas, "AdnotAvailablePopUp", kCentre, kCentre, {600, 200});
    kit::Image(notice, kit::colors::Panel);
    kit::Label(notice, "Text", "No advertisement is available right now", 28, kCentre, {580, 120});
    notice->SetActive(false);

    // The loading panel covers everything, taps included.
    GameObject* loading = kit::Panel(canvas, "Loading", kit::colors::Backdrop);
    // The panel covers the earlier ones because it joins the canvas after them, and later siblings
    // draw on top. A panel added below this point would show over it.
    kit::Label(loading, "Text", "Loading...", 48, kCentre, {600, 100});
    loading->SetActive(false);

    GameObject* clickSound = GameObject::Create("ButtonSound");
    auto* clickSource = clickSound->AddComponent<AudioSource>();
    clickSource->set_clip(ProceduralSounds::Click());
    // With play on awake, switching the object on is what sounds the click. It is left inactive so
    // that the menu doesn't click as it opens, and mainUi is given the object, not the source.
    clickSource->set_playOnAwake(true);
    clickSound->SetActive(false);

    menu->Qualityset = quality;
    menu->Loading = loading;
    menu->Mainpanel = main;
    menu->SoundToggle = sound;
    menu->ButtonSound = clickSound;
    menu->LevelTracksPanel = tracks;
    menu->LevelStuntPanel = stunt;
    menu->LevelSplinePanel = spline;
    menu->ModeSelectionPanel = modes;
    menu->AdnotAvailablePopUp = notice;
    // Relies on kit::Button naming its caption child "Text"; the result of Find is used without a
    // null check, so a renamed child would break the scene's building here.
    menu->GraphicOptimizeT = optimize->gameObject().transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>();
    menu->PrivacyPolicyLink = "https://www.harrowfield-games.example/privacy";

    BuildCpViews(main, canvas);
}

}  // namespace scenes
