#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/procedural_sounds.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/icons.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"
#include "game/ads/CPInterstitialAd.hpp"
#include "game/menus/GarageVehicleButton.hpp"
#include "game/menus/LevelButtonStars.hpp"
#include "game/menus/carSelectionHandler.hpp"
#include "game/menus/mainUi.hpp"
#include "game/menus/MenuBack.hpp"
#include "game/menus/MenuNavigation.hpp"
#include "game/settings/PlayerSettingControl.hpp"
#include "scenes/banner_slots.hpp"
#include "scenes/build_list.hpp"
#include "scenes/levels/levels.hpp"
#include "scenes/menu/cp_views.hpp"
#include "scenes/menu/menu_settings.hpp"
#include "scenes/menu/menu_stage.hpp"
#include "scenes/kit/promotions.hpp"
#include "scenes/kit/ui_kit.hpp"

namespace scenes {

using namespace engine;
namespace kit = scenes::ui;
using engine::ui::TextAnchor;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
constexpr glm::vec2 kTopRight{1.0f, 1.0f};
constexpr float kMargin = 28.0f;
constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr glm::vec4 kShade{0.03f, 0.05f, 0.04f, 0.72f};
constexpr glm::vec4 kAmbient{0.18f, 0.42f, 0.46f, 1.0f};
// Each mode's colour, on its card and on its level buttons.
constexpr glm::vec4 kModeColors[] = {{0.27f, 0.55f, 0.27f, 1.0f}, {0.78f, 0.45f, 0.12f, 1.0f}, {0.16f, 0.46f, 0.60f, 1.0f}};

// A button of `size` whose top-left corner sits at `corner` from the parent's
// top-left; with an icon, the icon and its word laid out as `layout` says.
engine::ui::Button* TopLeftButton(GameObject* parent, const std::string& name, const std::string& label,
                                  glm::vec2 corner, glm::vec2 size, std::function<void()> onClick,
                                  glm::vec4 color = kit::colors::Button, engine::ui::icons::Icon icon = nullptr,
                                  kit::IconLayout layout = kit::IconLayout::Above) {
    glm::vec2 at{corner.x + 0.5f * size.x, -corner.y - 0.5f * size.y};
    if (icon) return kit::IconButton(parent, name, label, std::move(icon), kTopLeft, size, at, std::move(onClick), color, layout);
    return kit::Button(parent, name, label, kTopLeft, size, at, std::move(onClick), color);
}

engine::ui::Text* Bold(engine::ui::Text* t) {
    t->fontStyle = engine::ui::FontStyle::Bold;
    return t;
}

using kit::LabelOf;

// A panel's heading, left of centre at the top, beside its back button.
void Heading(GameObject* panel, const std::string& text) {
    Bold(kit::Label(panel, "Title", text, kit::type::Heading, kTopLeft, {700, 70}, {200 + 350, -kMargin - 48}, TextAnchor::MiddleLeft));
}

// The back button in the top-left corner every sub-panel has.
engine::ui::Button* BackButton(GameObject* panel, const std::string& name, std::function<void()> onClick) {
    auto* b = TopLeftButton(panel, name, "Back", {kMargin, kMargin}, {150, kit::kTouch}, std::move(onClick),
                            kit::colors::Button, engine::ui::icons::Back(), kit::IconLayout::Beside);
    b->gameObject().AddComponent<game::MenuBack>();
    return b;
}

// Ten level buttons in two rows, authored locked: not pressable, lock shown;
// under each number the stars of the level's best time.
std::vector<Ref<engine::ui::Button>> LevelButtons(GameObject* panel, game::mainUi* menu, int mode,
                                                   void (game::mainUi::*start)(int), glm::vec4 color) {
    std::vector<Ref<engine::ui::Button>> buttons;
    for (int level = 1; level <= 10; ++level) {
        int col = (level - 1) % 5, row = (level - 1) / 5;
        glm::vec2 pos{(col - 2) * 180.0f, row == 0 ? 90.0f : -80.0f};
        auto* b = kit::Button(panel, "Level" + std::to_string(level), std::to_string(level), kCentre, {150, 140},
                              pos, [menu, start, level] {
                                  menu->ClickSound();
                                  (menu->*start)(level);
                              },
                              color);
        auto* number = Bold(LabelOf(b));
        number->fontSize = kit::type::Title;
        // The number moves up to leave the lower third to the stars.
        engine::ui::RectTransform::Of(number->gameObject()).set_anchoredPosition({0, 14});
        auto* stars = b->gameObject().AddComponent<game::LevelButtonStars>();
        stars->Mode = mode;
        stars->Level = level;
        stars->Times = LevelStarTimes(mode, level);
        stars->Row = kit::StarRow(&b->gameObject(), "Stars", {0.5f, 0.0f}, 30.0f, {0, 28});
        b->set_interactable(false);
        GameObject* lock = kit::Rect(&b->gameObject(), "LockImage", {0, 0}, {1, 1}, {0, 0});
        kit::RoundedImage(lock, {0.0f, 0.0f, 0.0f, 0.62f}, 18.0f, false);
        Bold(kit::Label(lock, "Text", "LOCKED", kit::type::Caption, {0.5f, 0.16f}, {140, 30}))->set_color(kit::colors::Gold);
        buttons.push_back(b);
    }
    return buttons;
}

GameObject* LevelPanel(GameObject* canvas, const std::string& name, const std::string& title, int mode,
                       game::mainUi* menu, void (game::mainUi::*start)(int),
                       std::vector<Ref<engine::ui::Button>>& list) {
    GameObject* panel = kit::Panel(canvas, name, kShade);
    Heading(panel, title);
    list = LevelButtons(panel, menu, mode, start, kModeColors[mode - 1]);
    BackButton(panel, "BackOnLevel", [menu] {
        menu->ClickSound();
        menu->BackOnLevel();
    });
    panel->SetActive(false);
    return panel;
}

// The settings panel's rows, top to bottom in one style: a muted caption,
// a control the panel's width and a touch high, a hint under it. Every row
// of the panel is made here, so each new row takes the panel's look and place.
class SettingRows {
public:
    // One column of rows from `top` down, its left edge `left` from the panel's.
    SettingRows(GameObject* panel, float top, float left = 40.0f, float width = kColumnWidth)
        : panel_(panel), y_(top), left_(left), rowWidth_(width) {}

    void Caption(const std::string& name, const std::string& text) {
        kit::Label(panel_, name, text, kit::type::Body, kTopLeft, {rowWidth_, 40}, {left_ + 0.5f * rowWidth_, y_ - 20},
                   TextAnchor::MiddleLeft)
            ->set_color(kit::colors::Muted);
        y_ -= 44;
    }
    void Hint(const std::string& name, const std::string& text) {
        kit::Label(panel_, name, text, kit::type::Caption, kTopLeft, {rowWidth_, 36},
                   {left_ + 0.5f * rowWidth_, y_ + kGap - 18}, TextAnchor::MiddleLeft)
            ->set_color(kit::colors::Muted);
        y_ -= 36 - kGap + 12;
    }
    // A bare row: its object, with the rounded box that its control tints.
    engine::ui::Image* Box(const std::string& name) {
        GameObject* go = kit::Rect(panel_, name, kTopLeft, kTopLeft, {rowWidth_, kit::kTouch}, Next());
        return kit::RoundedImage(go, kit::colors::Button);
    }
    engine::ui::Button* Button(const std::string& name, const std::string& label, std::function<void()> onClick) {
        return kit::Button(panel_, name, label, kTopLeft, {rowWidth_, kit::kTouch}, Next(), std::move(onClick));
    }
    // A drop-down list of options: its caption child "Label" shows the chosen one.
    engine::ui::Dropdown* Dropdown(const std::string& name, const std::vector<std::string>& options,
                                   std::function<void(int)> onChange) {
        engine::ui::Image* back = Box(name);
        GameObject* go = &back->gameObject();
        auto* caption = kit::Label(go, "Label", options.empty() ? "" : options[0], kit::type::Button, kCentre,
                                   {rowWidth_ - 40, 60});
        kit::Icon(kit::Rect(go, "Arrow", {1.0f, 0.5f}, {1.0f, 0.5f}, {30, 30}, {-36, 0}), engine::ui::icons::Down(),
                  kit::colors::Accent);
        caption->raycastTarget = false;
        auto* d = go->AddComponent<engine::ui::Dropdown>();
        d->set_targetGraphic(back);
        d->set_captionText(caption);
        // The list in the panel's own look: a card of rounded rows, the chosen one in the accent.
        d->itemHeight = kit::kTouch * 0.8f;
        d->itemSpacing = 6.0f;
        d->listPadding = 8.0f;
        d->listRadius = 18.0f;
        d->itemRadius = 12.0f;
        d->itemAlignment = TextAnchor::MiddleCenter;
        d->listColor = glm::vec4(glm::vec3(kit::colors::Card), 0.98f);
        d->itemColor = kit::colors::Button;
        d->selectedItemColor = kit::colors::Accent;
        d->itemTextColor = kit::colors::Text;
        d->selectedItemTextColor = kit::colors::Backdrop;
        d->AddOptions(options);
        d->onValueChanged.AddListener(std::move(onChange));
        return d;
    }
    // An on/off row: a box with a check ("Box/Checkmark") and its label.
    engine::ui::Toggle* Toggle(const std::string& name, const std::string& label, std::function<void(bool)> onChange) {
        engine::ui::Image* back = Box(name);
        GameObject* go = &back->gameObject();
        GameObject* box = kit::Rect(go, "Box", {0, 0.5f}, {0, 0.5f}, {52, 52}, {48, 0});
        kit::RoundedImage(box, {0.08f, 0.1f, 0.09f, 1.0f}, 10.0f, false);
        GameObject* check = kit::Rect(box, "Checkmark", {0, 0}, {1, 1}, {-14, -14});
        auto* checkImage = kit::RoundedImage(check, kit::colors::Go, 7.0f, false);
        kit::Label(go, "Label", label, kit::type::Button, {0.5f, 0.5f}, {rowWidth_ - 112, 60}, {44, 0},
                   TextAnchor::MiddleLeft)
            ->raycastTarget = false;
        auto* t = go->AddComponent<engine::ui::Toggle>();
        t->set_targetGraphic(back);
        t->set_graphic(checkImage);
        t->onValueChanged.AddListener(std::move(onChange));
        return t;
    }
    // A value along a slider: the caption across the top of the row, the
    // track along its foot and the value ("Value") at the track's end. The
    // whole row takes the finger.
    engine::ui::Slider* Slider(const std::string& name, const std::string& caption, engine::ui::Text*& value) {
        engine::ui::Image* back = Box(name);
        GameObject* go = &back->gameObject();
        RowText(go, caption, value);
        constexpr float kShort = kValueWidth + 12;
        GameObject* track = kit::Rect(go, "Track", {0, 0}, {1, 0}, {-48 - kShort, 14}, {-0.5f * kShort, kFoot});
        kit::RoundedImage(track, {0.08f, 0.1f, 0.09f, 1.0f}, 7.0f, false);
        GameObject* fillArea = kit::Rect(track, "Fill Area", {0, 0}, {1, 1}, {0, 0});
        GameObject* fill = kit::Rect(fillArea, "Fill", {0, 0}, {0, 1}, {0, 0});
        kit::RoundedImage(fill, kit::colors::Accent, 7.0f, false);
        GameObject* area = kit::Rect(track, "Handle Slide Area", {0, 0}, {1, 1}, {0, 0});
        GameObject* handle = kit::Rect(area, "Handle", {0, 0}, {0, 1}, {26, 14});
        kit::RoundedImage(handle, kit::colors::Text, 7.0f, false);
        auto* s = go->AddComponent<engine::ui::Slider>();
        s->set_targetGraphic(back);
        s->set_fillRect(&engine::ui::RectTransform::Of(*fill));
        s->set_handleRect(&engine::ui::RectTransform::Of(*handle));
        return s;
    }
    // A choice a tap steps through: the caption across the top of the row,
    // the value ("Value") under it at the right, where a slider row's is.
    engine::ui::Button* Choice(const std::string& name, const std::string& caption, engine::ui::Text*& value,
                               std::function<void()> onClick) {
        auto* b = Button(name, "", std::move(onClick));
        GameObject* go = &b->gameObject();
        go->transform().Find("Text")->gameObject().SetActive(false);
        RowText(go, caption, value);
        return b;
    }

private:
    // A row's words: the caption along the top, the value at the right of
    // the foot. Each has a box of its own, so neither runs into the other at
    // a larger text size; both are as tall as a line at 150%.
    void RowText(GameObject* go, const std::string& caption, engine::ui::Text*& value) {
        kit::Label(go, "Caption", caption, kit::type::Body, {0.5f, 1.0f}, {rowWidth_ - 48, 46}, {0, -27},
                   TextAnchor::MiddleLeft)
            ->raycastTarget = false;
        value = Bold(kit::Label(go, "Value", "", kit::type::Body, {1.0f, 0.0f}, {kValueWidth, 46},
                                {-24 - 0.5f * kValueWidth, kFoot}, TextAnchor::MiddleRight));
        value->set_color(kit::colors::Accent);
        value->raycastTarget = false;
    }
    // The value's box: "0.05 g" at 150% nearly fills it.
    static constexpr float kValueWidth = 128.0f;
    // Height of the row's foot line (the track, the value) above the row's bottom.
    static constexpr float kFoot = 24.0f;
    static constexpr float kColumnWidth = 360.0f, kGap = 20.0f;
    glm::vec2 Next() {
        glm::vec2 at{left_ + 0.5f * rowWidth_, y_ - 0.5f * kit::kTouch};
        y_ -= kit::kTouch + kGap;
        return at;
    }
    GameObject* panel_;
    float y_;  // the top of the next row, from the panel's top
    float left_;
    float rowWidth_;  // each row's
};

// One of the player's settings as a row of `rows`: its component sits on its
// control, so the gamepad's steps on a slider are the setting's own.
void PlayerSettingRow(SettingRows& rows, game::PlayerSettings::Id id, game::mainUi* menu) {
    using Id = game::PlayerSettings::Id;
    const auto& info = game::PlayerSettings::Of(id);
    std::string name = std::string(info.key).substr(std::string("Opt.").size());
    engine::ui::Text* value = nullptr;
    game::PlayerSettingControl* control = nullptr;
    if (id == Id::Fullscreen || id == Id::ReduceMotion) {
        auto* t = rows.Toggle(name, info.name, [menu](bool) { menu->ClickSound(); });
        control = t->gameObject().AddComponent<game::PlayerSettingControl>();
        control->toggle = t;
    } else if (id == Id::FrameCap || id == Id::TextSize) {
        auto* b = rows.Choice(name, info.name, value, [menu] { menu->ClickSound(); });
        control = b->gameObject().AddComponent<game::PlayerSettingControl>();
        control->button = b;
    } else {
        auto* s = rows.Slider(name, info.name, value);
        control = s->gameObject().AddComponent<game::PlayerSettingControl>();
        control->slider = s;
    }
    control->setting = id;
    control->valueText = value;
}

// The settings panel's strip beside the title starts under the main menu's
// banner (slot 0, top centre), which stays up over the panel; the columns of
// rows start under the strip. This canvas matches the screen's height, the
// banners' canvas its width too: on the widest phones (21:9) a banner stands
// 1.15 times as many of this canvas's units tall as of its own.
const float kStripTop = -(1.15f * banner_slots::Room(0) + 6.0f);
constexpr float kColumnsTop = -162.0f;

// The player's settings, in two more columns of the panel's rows right of
// the menu's own, and the two that are for the whole game (text size, reduce
// motion) in the strip beside the title, above those columns.
void PlayerSettingRows(GameObject* panel, game::mainUi* menu) {
    using Id = game::PlayerSettings::Id;
    struct Column {
        const char* name;
        const char* heading;
        std::vector<Id> rows;
        Id top;
    };
    const Column columns[] = {
        {"ControlsCaption", "Controls", {Id::TiltSensitivity, Id::TiltDeadZone, Id::KeySteering, Id::CameraDrag},
         Id::TextSize},
        {"SoundAndScreenCaption", "Sound and screen",
         {Id::MasterVolume, Id::EffectsVolume, Id::Fullscreen, Id::FrameCap}, Id::ReduceMotion},
    };
    for (int c = 0; c < 2; ++c) {
        const float left = 440.0f + 400.0f * static_cast<float>(c);
        // A little narrower than a column's rows: the gamepad's first stop in
        // the panel stays its first big control, the graphics quality.
        SettingRows top(panel, kStripTop, left, 344.0f);
        PlayerSettingRow(top, columns[c].top, menu);
        SettingRows rows(panel, kColumnsTop, left);
        rows.Caption(columns[c].name, columns[c].heading);
        for (Id id : columns[c].rows) PlayerSettingRow(rows, id, menu);
    }
}

// One key's row: its action on the left, the key it is bound to on the right;
// a tap waits for the key to bind.
void KeyRow(SettingRows& rows, game::PlayerSettings::Id id, game::mainUi* menu) {
    const auto& info = game::PlayerSettings::Of(id);
    engine::ui::Text* value = nullptr;
    std::string name = std::string(info.key).substr(std::string("Opt.").size());
    auto* b = rows.Choice(name, info.name, value, [menu] { menu->ClickSound(); });
    auto* control = b->gameObject().AddComponent<game::PlayerSettingControl>();
    control->button = b;
    control->setting = id;
    control->valueText = value;
}

// The keys page, over the whole settings panel: the driving keys in one
// column, the others in the next, a reset to the defaults and the way back.
// The settings panel's Keys button opens it.
GameObject* KeysPage(GameObject* panel, game::mainUi* menu) {
    using Id = game::PlayerSettings::Id;
    GameObject* page = kit::Rect(panel, "KeysPanel", {0, 0}, {1, 1}, {0, 0});
    kit::Image(page, kit::colors::Backdrop);  // opaque: the rows under it would show through
    BackButton(page, "BackFromKeys", [menu, page] {
        menu->ClickSound();
        page->SetActive(false);
    });
    Heading(page, "Keys");
    const struct {
        const char* name;
        const char* heading;
        std::vector<Id> rows;
    } columns[] = {
        {"DriveKeysCaption", "Driving", {Id::KeyThrottle, Id::KeyBrake, Id::KeyLeft, Id::KeyRight}},
        {"OtherKeysCaption", "More", {Id::KeyHandbrake, Id::KeyPause, Id::KeyRecover, Id::KeyView}},
    };
    for (int c = 0; c < 2; ++c) {
        SettingRows rows(page, -140, 40.0f + 400.0f * static_cast<float>(c));
        rows.Caption(columns[c].name, columns[c].heading);
        for (Id id : columns[c].rows) KeyRow(rows, id, menu);
    }
    SettingRows side(page, -140, 840.0f);
    side.Caption("ResetCaption", "Defaults");
    side.Button("ResetKeys", "Reset keys", [menu] {
        menu->ClickSound();
        game::PlayerSettings::ResetKeys();
    });
    side.Hint("KeysHint", "Arrows drive too; Esc pauses too");
    page->SetActive(false);
    return page;
}

// The settings panel: slides in from the right edge while its animator's
// "IsSettingOn" is true, and rests off screen while it is false.
GameObject* SettingPanel(GameObject* canvas, game::mainUi* menu, game::carSelectionHandler* garage) {
    constexpr float kWidth = 1220.0f;
    // While the panel is in, a shade over the rest of the menu takes the taps
    // meant for what lies under it; at scale 0 (panel out) it takes none.
    GameObject* shade = kit::Rect(canvas, "SettingShade", {0, 0}, {1, 1}, {0, 0});
    auto* shadeImage = kit::Image(shade, {0.0f, 0.0f, 0.0f, 1.0f});
    GameObject* panel = kit::Rect(canvas, "SettingPanel", {1, 0}, {1, 1}, {kWidth, 0}, {kWidth, 0}, {1.0f, 0.5f});
    kit::Image(panel, kit::colors::Card);
    GameObject* edge = kit::Rect(panel, "Edge", {0, 0}, {0, 1}, {6, 0}, {0, 0}, {0.0f, 0.5f});
    kit::Image(edge, kit::colors::Accent, false);
    Bold(kit::Label(panel, "Title", "Settings", kit::type::Heading, kTopLeft, {380, 70}, {40 + 190, -kMargin - 48},
                    TextAnchor::MiddleLeft));

    SettingRows rows(panel, kColumnsTop);
    rows.Caption("QualityCaption", "Graphics quality");
    auto* quality = rows.Dropdown("Qualityset", {"Low", "Medium", "High"}, [menu](int q) {
        menu->ClickSound();
        menu->QualitySetting(q);
    });
    auto* sound = rows.Toggle("SoundToggle", "Sound", [menu](bool on) {
        menu->ClickSound();
        menu->SoundOnOff(on);
    });
    auto* optimize = rows.Button("GraphicOptimize", "Game OPTIMIZE OFF", [menu] {
        menu->ClickSound();
        menu->OnMainSceneButton("GraphicOptimize");
    });
    // The switch keeps the game's wording; the hint says what it does.
    rows.Hint("OptimizeHint", "Low effects: fewer particles and skid marks");

    // The foot of the first column: the keys' page, and the way out.
    kit::Button(panel, "BackFromSettings", "Close", {0.0f, 0.0f}, {170, kit::kTouch}, {40 + 190 + 85, kMargin + 48},
                [menu, garage] {
                    menu->ClickSound();
                    garage->BackFromSettings();
                })
        ->gameObject()
        .AddComponent<game::MenuBack>();
    auto* keysButton =
        kit::Button(panel, "OnKeysClick", "Keys", {0.0f, 0.0f}, {170, kit::kTouch}, {40 + 85, kMargin + 48}, {});
    PlayerSettingRows(panel, menu);
    // Made after everything else on the panel, so it covers all of it.
    GameObject* keys = KeysPage(panel, menu);
    keysButton->onClick.AddListener([menu, keys] {
        menu->ClickSound();
        keys->SetActive(true);
    });

    auto* animator = panel->AddComponent<engine::ui::Animator>();
    animator->AddTween(engine::ui::AnimatorTween::AnchoredPosition(
        "IsSettingOn", &engine::ui::RectTransform::Of(*panel), {kWidth, 0.0f}, {0.0f, 0.0f}, 0.35f));
    animator->AddTween(engine::ui::AnimatorTween::Scale("IsSettingOn", &engine::ui::RectTransform::Of(*shade),
                                                        {0, 0, 1}, {1, 1, 1}, 0.01f));
    animator->AddTween(engine::ui::AnimatorTween::Alpha("IsSettingOn", shadeImage, 0.0f, 0.45f, 0.35f));
    animator->SetBool("IsSettingOn", false);

    menu->Qualityset = quality;
    menu->SoundToggle = sound;
    menu->GraphicOptimizeT = LabelOf(optimize);
    return panel;
}

// One vehicle's unlock panel: what unlocks it, the videos still to watch,
// and its watch and close buttons, straight under the panel.
GameObject* UnlockPanel(GameObject* canvas, const std::string& name, const std::string& vehicle,
                        const std::string& condition, int counter, game::mainUi* menu,
                        game::carSelectionHandler* garage, Ref<engine::ui::Text>& counterText) {
    GameObject* panel = kit::Panel(canvas, name, kit::colors::Dim);
    GameObject* card = kit::Rect(panel, "Card", kCentre, kCentre, {700, 470});
    kit::RoundedImage(card, kit::colors::Card, 24.0f);
    Bold(kit::Label(panel, "Title", "Unlock the " + vehicle, kit::type::Subhead, kCentre, {640, 60}, {0, 170}));
    kit::Label(panel, "Condition", condition, kit::type::Body, kCentre, {620, 80}, {0, 95})->set_color(kit::colors::Muted);
    kit::Label(panel, "CounterCaption", "Videos left to watch", kit::type::Body, kCentre, {400, 36}, {0, 30})
        ->set_color(kit::colors::Muted);
    auto* count = Bold(kit::Label(panel, "RewardedAdText" + std::to_string(counter), "0", kit::type::Figure, kCentre, {300, 90},
                                  {0, -35}));
    count->set_color(kit::colors::Gold);
    counterText = count;
    auto* watch = kit::Button(panel, "WatchAd", "Watch a video", kCentre, {330, kit::kTouch}, {120, -150},
                              [menu, counter] {
                                  menu->ClickSound();
                                  menu->WatchAd(counter);
                              },
                              kit::colors::Gold);
    Bold(LabelOf(watch))->set_color({0.15f, 0.1f, 0.02f, 1.0f});
    kit::Button(panel, "CloseCondition", "Close", kCentre, {220, kit::kTouch}, {-175, -150}, [menu, garage] {
        menu->ClickSound();
        garage->CloseCondition();
    })->gameObject().AddComponent<game::MenuBack>();
    panel->SetActive(false);
    return panel;
}

// A vehicle button of the garage, with the frame it shows while chosen and
// the badge it shows while that vehicle is locked.
engine::ui::Button* VehicleButton(GameObject* row, const std::string& name, const std::string& label, int vehicle,
                                  float x, std::function<void()> onClick) {
    constexpr glm::vec2 kSize{180, 120};
    GameObject* frame = kit::Rect(row, name + "Chosen", {0.0f, 0.5f}, {0.0f, 0.5f}, kSize + glm::vec2(12, 12),
                                  {x + 0.5f * kSize.x, 0});
    kit::RoundedImage(frame, kit::colors::Accent, 22.0f, false);
    auto* b = kit::Button(row, name, label, {0.0f, 0.5f}, kSize, {x + 0.5f * kSize.x, 0}, std::move(onClick));
    auto* text = LabelOf(b);
    text->fontSize = kit::type::Body;
    auto& rt = engine::ui::RectTransform::Of(text->gameObject());
    rt.set_sizeDelta({-16, -40});
    rt.set_anchoredPosition({0, -12});
    GameObject* badge = kit::Rect(&b->gameObject(), "LockBadge", {0.5f, 1.0f}, {0.5f, 1.0f}, {120, 34}, {0, -24});
    kit::RoundedImage(badge, kit::colors::Gold, 17.0f, false);
    Bold(kit::Label(badge, "Text", "LOCKED", kit::type::Caption, kCentre, {120, 34}))->set_color({0.15f, 0.1f, 0.02f, 1.0f});
    auto* shows = b->gameObject().AddComponent<game::GarageVehicleButton>();
    shows->Vehicle = vehicle;
    shows->LockBadge = badge;
    shows->ChosenFrame = frame;
    return b;
}

}  // namespace

void BuildMainScene() {
    // Before the stage's materials are made: each shader is then compiled only
    // in the form the menu draws it in, not also in the default level's.
    game::mainUi::ApplySavedQuality();
    MenuStage stage = BuildMenuStage();
    GameObject::Create("MenuNavigation")->AddComponent<game::MenuNavigation>();

    GameObject* canvas = kit::Canvas("Canvas");
    // Phones held sideways differ in width (16:9 to 20:9), not in height:
    // match the height so every panel keeps its size and the sides grow.
    canvas->GetComponent<engine::ui::Canvas>()->matchWidthOrHeight = 1.0f;

    // The menu's start loads the rewarded-ad counters that the garage's first
    // lock check reads: it is created first, so it starts first.
    auto* menu = GameObject::Create("mainUi")->AddComponent<game::mainUi>();
    auto* garage = GameObject::Create("carSelectionHandler")->AddComponent<game::carSelectionHandler>();
    auto click = [menu](auto* target, auto op) {
        return [menu, target, op] {
            menu->ClickSound();
            (target->*op)();
        };
    };

    // --- the main panel: the title and a column of controls on the left,
    // the vehicle on its turntable to the right.
    GameObject* main = kit::Panel(canvas, "MainPanel", kClear);
    GameObject* column = kit::Rect(main, "Column", {0, 0}, {0, 1}, {560, 0}, {280, 0});
    kit::Image(column, kShade, false);
    auto* title = Bold(kit::Label(main, "Title", "BRAMBLETON", kit::type::Title + 8, kTopLeft, {520, 90}, {kMargin + 8 + 260, -86},
                                  TextAnchor::MiddleLeft));
    title->set_color(kit::colors::Accent);
    title->horizontalOverflow = engine::ui::Text::HorizontalWrapMode::Overflow;
    kit::Label(main, "Subtitle", "OFF-ROAD DRIVING", kit::type::Body, kTopLeft, {560, 40}, {kMargin + 14 + 280, -142},
               TextAnchor::MiddleLeft)
        ->set_color(kit::colors::Muted);
    auto* play = TopLeftButton(main, "PlayClick", "PLAY", {kMargin + 12, 200}, {480, 124},
                               click(garage, &game::carSelectionHandler::PlayClick), kit::colors::Go);
    Bold(LabelOf(play))->fontSize = kit::type::Title;
    constexpr glm::vec2 kSmall{152, kit::kTouch};
    const float x0 = kMargin + 12, step = kSmall.x + 12;
    namespace icons = engine::ui::icons;
    TopLeftButton(main, "OnSettingClick", "Settings", {x0, 348}, kSmall,
                  click(garage, &game::carSelectionHandler::OnSettingClick), kit::colors::Button, icons::Gear());
    TopLeftButton(main, "RateUs", "Rate", {x0 + step, 348}, kSmall, click(menu, &game::mainUi::RateUs),
                  kit::colors::Button, icons::Star());
    TopLeftButton(main, "Share", "Share", {x0 + 2 * step, 348}, kSmall, click(menu, &game::mainUi::Share),
                  kit::colors::Button, icons::Share());
    TopLeftButton(main, "PrivacyPolicy", "Privacy", {x0, 456}, kSmall, click(menu, &game::mainUi::PrivacyPolicy),
                  kit::colors::Button, icons::Shield());
    for (int i = 0; i < 2; ++i) {
        const std::string which = i == 0 ? "Birds" : "Wind";
        TopLeftButton(main, "BirdsOrWind" + which, which, {x0 + (1 + i) * step, 456}, kSmall,
                      [menu, which] {
                          menu->ClickSound();
                          menu->BirdsOrWind(which);
                      },
                      kAmbient, i == 0 ? icons::Bird() : icons::Wind());
    }
    if constexpr (engine::platform::kCanQuit)
        TopLeftButton(main, "Quit", "Quit", {x0, 564}, kSmall, click(menu, &game::mainUi::Quit), kit::colors::Button,
                      icons::Quit());

    // --- the garage: back and heading on top, the five vehicles along the
    // bottom, play (or unlock) on the right, other games top right.
    GameObject* garagePanel = kit::Panel(canvas, "GaragePanel", kClear);
    BackButton(garagePanel, "BackFromCarS", click(garage, &game::carSelectionHandler::BackFromCarS));
    Heading(garagePanel, "Choose your vehicle");
    GameObject* strip = kit::Rect(garagePanel, "VehicleRow", {0, 0}, {1, 0}, {0, 168}, {0, 84});
    kit::Image(strip, kShade, false);
    GameObject* row = kit::Rect(strip, "Vehicles", {0.0f, 0.5f}, {0.0f, 0.5f}, {972, 120}, {kMargin + 486, 0});
    struct Choice {
        const char* name;
        const char* label;
        void (game::carSelectionHandler::*op)();
    };
    const Choice choices[] = {
        {"Mazda", "Hatchback", &game::carSelectionHandler::Mazda},
        {"MonaterTruck", "Monster truck", &game::carSelectionHandler::MonaterTruck},
        {"Jeep", "Jeep", &game::carSelectionHandler::Jeep},
        {"Pickup", "Pickup", &game::carSelectionHandler::Pickup},
        {"BlueJeep", "Long jeep", &game::carSelectionHandler::BlueJeep},
    };
    for (int i = 0; i < 5; ++i)
        VehicleButton(row, choices[i].name, choices[i].label, i + 1, static_cast<float>(i) * 198.0f,
                      click(garage, choices[i].op));
    auto* playButton = kit::Button(garagePanel, "PlayButton", "DRIVE", {1, 0}, {230, 120}, {-kMargin - 115, 84},
                                   click(garage, &game::carSelectionHandler::GaragePlayC), kit::colors::Go);
    Bold(LabelOf(playButton))->fontSize = kit::type::Subhead;
    auto* buyButton = kit::Button(garagePanel, "BuyButton", "UNLOCK", {1, 0}, {230, 120}, {-kMargin - 115, 84},
                                  click(garage, &game::carSelectionHandler::BuyCars), kit::colors::Gold);
    Bold(LabelOf(buyButton))->fontSize = kit::type::Subhead;
    LabelOf(buyButton)->set_color({0.15f, 0.1f, 0.02f, 1.0f});
    buyButton->gameObject().SetActive(false);

    // The publisher's first three other games of the shipped list; no row when it is empty.
    GameObject* promo = kit::Rect(garagePanel, "CrossPromotionRow", kTopRight, kTopRight, {210, 410},
                                  {-kMargin - 105, -140 - 205});
    kit::RoundedImage(promo, kShade, 20.0f, false);
    kit::Label(promo, "Caption", "More games", kit::type::Body, {0.5f, 1.0f}, {200, 40}, {0, -30})->set_color(kit::colors::Muted);
    std::vector<Promotion> games = LoadPromotions();
    if (games.size() > 3) games.resize(3);
    promo->SetActive(!games.empty());
    for (std::size_t n = 0; n < games.size(); ++n) {
        const Promotion& game = games[n];
        const std::string address = "market://details?id=" + game.id;
        auto* b = kit::Button(promo, "MoreGame" + std::to_string(n + 1), game.name, {0.5f, 1.0f}, {186, kit::kTouch},
                    {0, -66 - 48 - static_cast<float>(n) * 108.0f}, [menu, address] {
                        menu->ClickSound();
                        engine::platform::OpenURL(address);
                    });
        LabelOf(b)->fontSize = kit::type::Caption;
    }
    garagePanel->SetActive(false);

    // --- mode selection and the three level panels.
    GameObject* modes = kit::Panel(canvas, "ModeSelectionPanel", kShade);
    Heading(modes, "Choose a mode");
    struct Mode {
        const char* name;
        const char* about;
    };
    const Mode modeInfo[] = {{"Track", "Checkpoints across the hills"},
                             {"Stunt", "Ramps, jumps and narrow ledges"},
                             {"Spline road", "Winding roads over the water"}};
    for (int m = 1; m <= 3; ++m) {
        auto* b = kit::Button(modes, "OnModeSelection" + std::to_string(m), modeInfo[m - 1].name, kCentre, {340, 240},
                              {(m - 2) * 370.0f, 10}, [menu, m] {
                                  menu->ClickSound();
                                  menu->OnModeSelection(m);
                              });
        GameObject* band = kit::Rect(&b->gameObject(), "Band", {0, 1}, {1, 1}, {-36, 10}, {0, -22});
        kit::RoundedImage(band, kModeColors[m - 1], 5.0f, false);
        auto* title = Bold(LabelOf(b));
        title->fontSize = kit::type::Heading;
        engine::ui::RectTransform::Of(title->gameObject()).set_anchoredPosition({0, 30});
        kit::Label(&b->gameObject(), "About", modeInfo[m - 1].about, kit::type::Caption, {0.5f, 0.5f}, {300, 60}, {0, -50})
            ->set_color(kit::colors::Muted);
    }
    BackButton(modes, "BackClickFromMod", click(garage, &game::carSelectionHandler::BackClickFromMod));
    modes->SetActive(false);

    GameObject* tracks = LevelPanel(canvas, "LevelTracksPanel", "Track levels", 1, menu, &game::mainUi::Lev,
                                    menu->LevelButtonTracks);
    GameObject* stunt = LevelPanel(canvas, "LevelStuntPanel", "Stunt levels", 2, menu, &game::mainUi::StuntLev,
                                   menu->LevelButtonStunt);
    GameObject* spline = LevelPanel(canvas, "LevelSplinePanel", "Spline road levels", 3, menu,
                                    &game::mainUi::SplineRoadLev, menu->LevelButtonSpline);

    // --- the four unlock panels (vehicles 2 to 5), over the garage's place.
    GameObject* c1 = UnlockPanel(canvas, "C1UnlockCondition", "Monster truck",
                                 "Finish level 6 of any mode, or watch 2 videos", 1, menu, garage,
                                 menu->RewardedAdText1);
    GameObject* c3 = UnlockPanel(canvas, "C3UnlockCondition", "Jeep", "Finish level 8 of any mode, or watch 3 videos",
                                 2, menu, garage, menu->RewardedAdText2);
    GameObject* c4 = UnlockPanel(canvas, "C4UnlockCondition", "Pickup", "Watch 5 videos", 3, menu, garage,
                                 menu->RewardedAdText3);
    GameObject* c5 = UnlockPanel(canvas, "C5UnlockCondition", "Long jeep", "Watch 6 videos", 4, menu, garage,
                                 menu->RewardedAdText4);

    GameObject* settings = SettingPanel(canvas, menu, garage);

    GameObject* notice = kit::Rect(canvas, "AdnotAvailablePopUp", kCentre, kCentre, {620, 180});
    kit::RoundedImage(notice, kit::colors::Card, 24.0f);
    kit::Label(notice, "Text", "No advertisement is available right now", kit::type::Button, kCentre, {560, 120});
    notice->SetActive(false);

    // The loading panel covers everything, taps included.
    GameObject* loading = kit::Panel(canvas, "Loading", kit::colors::Backdrop);
    Bold(kit::Label(loading, "Text", "Loading...", kit::type::Heading, kCentre, {600, 100}));
    loading->SetActive(false);

    GameObject* clickSound = GameObject::Create("ButtonSound");
    auto* clickSource = clickSound->AddComponent<AudioSource>();
    clickSource->set_clip(ProceduralSounds::Click());
    clickSource->set_playOnAwake(true);
    clickSound->SetActive(false);

    // mainUi's fields (those of the settings panel and the unlock panels are set where those are built).
    menu->Loading = loading;
    menu->Mainpanel = main;
    menu->RAIN = stage.rain;
    menu->DirectionalLight = stage.sun;
    menu->DayColor = stage.skies.dayAmbient;
    menu->NightColor = stage.skies.rainAmbient;
    menu->SkyboxDay = stage.skies.day;
    menu->SkyboxNight = stage.skies.rain;
    for (GameObject* light : stage.headlights) menu->HeadLight.push_back(light);
    menu->ButtonSound = clickSound;
    menu->LevelTracksPanel = tracks;
    menu->LevelStuntPanel = stunt;
    menu->LevelSplinePanel = spline;
    menu->ModeSelectionPanel = modes;
    menu->AdnotAvailablePopUp = notice;
    menu->PrivacyPolicyLink = menu_settings::kPrivacyPolicyAddress;

    // carSelectionHandler's fields, in its order.
    garage->MainPanel = main;
    garage->SettingPanel = settings;
    garage->C1UnlockCondition = c1;
    garage->C3UnlockCondition = c3;
    garage->C4UnlockCondition = c4;
    garage->C5UnlockCondition = c5;
    garage->ModeSelectionPanel = modes;
    garage->GaragePanel = garagePanel;
    garage->BuyButton = &buyButton->gameObject();
    garage->PlayButton = &playButton->gameObject();
    garage->car1 = stage.cars[0];
    garage->car2 = stage.cars[1];
    garage->car3 = stage.cars[2];
    garage->car4 = stage.cars[3];
    garage->car5 = stage.cars[4];

    garage->cppopUpAd = BuildCpViews(main, canvas);
}

}  // namespace scenes
