/*
 * Gives scenario scripts their commands for touch, keyboard, gamepad, screenshots and window
 * focus, and conditions that look at the interface, the cursor and the sound. A command feeds
 * input into the world through InputFeed, and most then run a frame or more so that the game
 * reacts before the next script line. Each entry returns nullopt on success, or a Failure that
 * pairs what was expected with what was found. The last function adds these entries to a runner
 * together with those of the other command groups.
 */
#include "app/runner/runner_commands.hpp"

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/engine_host.hpp"
#include "app/runner/runner_cp.hpp"
#include "app/runner/runner_drive.hpp"
#include "app/runner/runner_game.hpp"
#include "app/runner/runner_menu.hpp"
#include "app/runner/runner_settings.hpp"
#include "app/runner/runner_vehicle.hpp"
#include "app/runner/scenario_runner.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_query.hpp"

namespace app {
namespace {

// The finger scripts tap with; real fingers come from SDL with ids from 1 up.
constexpr int kScriptFinger = 1000;

// A tap goes where a finger would: it fails when the finger would not reach the object.
Outcome Reachable(engine::GameObject& go, const std::string& path, glm::vec2& centre) {
    // The checks run from the plainest cause to the subtlest, so the script is told the first
    // thing that stands in the way. centre is filled as soon as it is known, but callers use it
    // only on success.
    if (!go.activeInHierarchy()) return Failure{path + " to tap", "it is inactive"};
    auto c = engine::ui::ScreenCenterOf(go);
    if (!c) return Failure{path + " to tap", "it is not on a canvas"};
    centre = *c;
    if (!engine::ui::IsClickable(go)) return Failure{path + " to tap", "it is not interactable"};
    if (!engine::ui::IsReachable(go)) {
        // A second cast from the same point, only to name the object in front.
        engine::GameObject* top = engine::ui::RaycastTopmost(*c);
        return Failure{path + " to tap", std::string("it is covered by ") + (top ? top->FullPath() : "nothing")};
    }
    return std::nullopt;
}

// The finger down on an element and, for a tap, up again, a frame each.
Outcome Touch(ScenarioRunner& r, const std::string& path, bool down, bool up) {
    // The caller chooses the halves: click passes both, press leaves the finger down for a later
    // release. The object is not touched again once a frame has run, since that frame may move or
    // destroy it; the finger comes up at the point worked out beforehand.
    Failure why;
    engine::GameObject* go = r.Resolve(path, why);
    if (!go) return why;
    glm::vec2 c{};
    if (Outcome o = Reachable(*go, path, c)) return o;
    // Canvas centres count y upwards from the bottom, while touches are fed in with y counted from
    // the top.
    glm::vec2 p = engine::ui::ToTopLeft(c);
    if (down) {
        engine::InputFeed::TouchDown(r.world(), kScriptFinger, p);
        r.RunFrames(1);
    }
    if (up) {
        engine::InputFeed::TouchUp(r.world(), kScriptFinger, p);
        r.RunFrames(1);
    }
    return std::nullopt;
}

// Drags further than any screen are mistakes in the script.
constexpr double kMaxDragPixels = 100000.0;

// A keyboard layout as a script types on it: the keys whose place differs
// from a US board's, each with what it types (a key's name, when a key name
// says it) and its label.
struct LayoutKey {
    // The key's place, named as on a US board. {Q, A, "A"} reads: the key where a US board has Q
    // types A.
    engine::KeyCode at;
    engine::KeyCode types;  // None: a character no key name stands for
    const char* label;
};
using Layout = std::vector<LayoutKey>;

const Layout& LayoutNamed(const std::string& name) {
    // Empty, because a layout lists only its differences from the US board. Any name other than
    // azerty ends up here.
    static const Layout us;
    // French AZERTY: A and Q, Z and W change places, M sits right of L.
    using K = engine::KeyCode;
    static const Layout azerty = {
        {K::Q, K::A, "A"},         {K::W, K::Z, "Z"},         {K::A, K::Q, "Q"},
        {K::Z, K::W, "W"},         {K::Semicolon, K::M, "M"}, {K::M, K::Comma, ","},
        {K::Comma, K::Semicolon, ";"}, {K::Period, K::None, ":"}, {K::Slash, K::None, "!"},
    };
    return name == "azerty" ? azerty : us;
}

// Where the key that types `typed` is on the layout; None when no key types it.
engine::KeyCode PlaceOf(const Layout& layout, engine::KeyCode typed) {
    for (const LayoutKey& k : layout)
        if (k.types == typed) return k.at;
    for (const LayoutKey& k : layout)
        if (k.at == typed) return engine::KeyCode::None;  // its place types something else
    return typed;
}

// What SDL says a key types: the character for printable keys, else the
// scancode's own keycode.
SDL_Keycode Typed(engine::KeyCode key) {
    const std::string name = engine::KeyName(key);
    // SDL's keycodes for letters are the lower-case characters, so "A" becomes 'a'. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    if (name.size() == 1) return static_cast<SDL_Keycode>(std::tolower(static_cast<unsigned char>(name[0])));
    // The digit follows the five letters of "Alpha": Alpha5 gives '5'.
    if (name.rfind("Alpha", 0) == 0) return static_cast<SDL_Keycode>('0' + (name[5] - '0'));
    using K = engine::KeyCode;
    switch (key) {
        case K::Space: return SDLK_SPACE;
        case K::Return: return SDLK_RETURN;
        case K::Escape: return SDLK_ESCAPE;
        case K::Backspace: return SDLK_BACKSPACE;
        case K::Tab: return SDLK_TAB;
        case K::Minus: return SDLK_MINUS;
        case K::Equals: return SDLK_EQUALS;
        case K::Semicolon: return SDLK_SEMICOLON;
        case K::Quote: return SDLK_QUOTE;
        case K::Comma: return SDLK_COMMA;
        case K::Period: return SDLK_PERIOD;
        case K::Slash: return SDLK_SLASH;
        case K::Backslash: return SDLK_BACKSLASH;
        case K::LeftBracket: return SDLK_LEFTBRACKET;
        case K::RightBracket: return SDLK_RIGHTBRACKET;
        case K::BackQuote: return SDLK_BACKQUOTE;
        // Keys without a character, such as the arrows, have a keycode in SDL that is the scancode
        // with a marker bit set, which this macro builds.
        default: return SDL_SCANCODE_TO_KEYCODE(engine::SdlScancode(key));
    }
}

// A key event as SDL sends one: the key's place and what it types.
void SendKey(engine::World& world, engine::KeyCode at, engine::KeyCode types, bool down) {
    // Zeroed first, so the event carries no modifiers and is not marked as a repeat.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Place and meaning are set apart: A on azerty goes out with the scancode of Q and the keycode
    // 'a', as from a real French keyboard.
    e.key.keysym.scancode = static_cast<SDL_Scancode>(engine::SdlScancode(at));
    e.key.keysym.sym = Typed(types);
    engine::InputFeed::HandleSdlEvent(world, e);
}

}  // namespace

void AddEngineCommands(ScenarioRunner& runner, EngineHost& host) {
    using enum EntryKind;
    // The entries are called long after this function returns, so they hold copies of these
    // pointers, not references to the parameters. The runner and the host must both outlive any
    // script run.
    ScenarioRunner* r = &runner;
    EngineHost* h = &host;
    // The keyboard layout the script types on.
    auto layout = std::make_shared<std::string>("us");
    // The body of an entry asks for an argument by the exact word in its pattern, such as
    // "down|up|tap"; change both together.
    runner.Register({
        {Command, "click PATH", [r](const Args& a) { return Touch(*r, a.Word("PATH"), true, true); }},
        {Command, "press PATH", [r](const Args& a) { return Touch(*r, a.Word("PATH"), true, false); }},
        {Command, "release PATH",
         [r](const Args& a) -> Outcome {
             const std::string& path = a.Word("PATH");
             Failure why;
             engine::GameObject* go = r->Resolve(path, why);
             if (!go) return why;
             // Unlike press, this does not ask whether the object can be reached, so the finger
             // can still be lifted after the press has disabled or covered it. The centre is
             // worked out afresh and follows an object that has moved.
             auto c = engine::ui::ScreenCenterOf(*go);
             if (!c) return Failure{path + " on a canvas", "none"};
             engine::InputFeed::TouchUp(r->world(), kScriptFinger, engine::ui::ToTopLeft(*c));
             r->RunFrames(1);
             return std::nullopt;
         }},
        {Command, "drag PATH DX DY",
         [r](const Args& a) -> Outcome {
             auto dx = static_cast<float>(a.Real("DX", -kMaxDragPixels, kMaxDragPixels));
             auto dy = static_cast<float>(a.Real("DY", -kMaxDragPixels, kMaxDragPixels));
             const std::string& path = a.Word("PATH");
             Failure why;
             engine::GameObject* go = r->Resolve(path, why);
             if (!go) return why;
             glm::vec2 c{};
             if (Outcome o = Reachable(*go, path, c)) return o;
             // DX right, DY up, in screen pixels; the finger moves there over a few frames.
             glm::vec2 from = engine::ui::ToTopLeft(c);
             // The offset is added while y still counts upwards, so a positive DY moves the finger
             // up the screen. The end point is not checked and may lie off the screen.
             glm::vec2 to = engine::ui::ToTopLeft(c + glm::vec2(dx, dy));
             engine::InputFeed::TouchDown(r->world(), kScriptFinger, from);
             r->RunFrames(1);
             constexpr int kSteps = 6;
             for (int i = 1; i <= kSteps; ++i) {
                 // Six equal steps, a frame each: a drag of 120 pixels is at 20, 40 and so on up
                 // to 120. The division is in float, as whole numbers would give 0 until the last
                 // step. With the frames for touching and lifting, a drag takes eight.
                 glm::vec2 at = from + (to - from) * (float(i) / kSteps);
                 engine::InputFeed::TouchMove(r->world(), kScriptFinger, at);
                 r->RunFrames(1);
             }
             engine::InputFeed::TouchUp(r->world(), kScriptFinger, to);
             r->RunFrames(1);
             return std::nullopt;
         }},
        {Command, "key down|up|tap NAME",
         [r, layout](const Args& a) -> Outcome {
             const std::string& how = a.Word("down|up|tap");
             engine::KeyCode typed = engine::KeyFromName(a.Word("NAME"));
             if (typed == engine::KeyCode::None)
                 return Failure{"a key name (A, UpArrow, KeypadPlus, Escape, ...)", a.Word("NAME")};
             // typed is known not to be None here, as PlaceOf requires.
             engine::KeyCode at = PlaceOf(LayoutNamed(*layout), typed);
             if (at == engine::KeyCode::None)
                 return Failure{"a key that types " + a.Word("NAME") + " on the " + *layout + " layout", "none"};
             // down and up run no frame, so a script can change several keys before the game next
             // looks. A tap runs one between the two events, so that the key is seen held, and one
             // after.
             if (how == "down" || how == "tap") SendKey(r->world(), at, typed, true);
             if (how == "tap") r->RunFrames(1);
             if (how == "up" || how == "tap") SendKey(r->world(), at, typed, false);
             if (how == "tap") r->RunFrames(1);
             return std::nullopt;
         }},
        {Command, "keyboard us|azerty",
         [r, layout](const Args& a) -> Outcome {
             *layout = a.Word("us|azerty");
             // As SDL tells the game when the player switches layouts.
             engine::InputFeed::ResetKeyLabels(r->world());
             // The labels were reset just before, so none is left over from the previous layout;
             // for us this loop has nothing to do.
             for (const LayoutKey& k : LayoutNamed(*layout)) engine::InputFeed::SetKeyLabel(r->world(), k.at, k.label);
             return std::nullopt;
         }},
        {Command, "pad down|up|press BUTTON",
         [r](const Args& a) -> Outcome {
             const std::string& how = a.Word("down|up|press");
             engine::GamepadButton b = engine::GamepadButtonFromName(a.Word("BUTTON"));
             // Count is the answer for a name that is no button.
             if (b == engine::GamepadButton::Count)
                 return Failure{"a gamepad button (A, B, X, Y, LB, RB, Start, Back, Up, Down, Left, Right)",
                                a.Word("BUTTON")};
             // A script's gamepad is plugged in from its first use.
             engine::InputFeed::SetGamepadConnected(r->world(), true);
             // Same timing as for keys: only press runs frames, one with the button held and one
             // with it let go.
             if (how == "down" || how == "press") engine::InputFeed::SetGamepadButton(r->world(), b, true);
             if (how == "press") r->RunFrames(1);
             if (how == "up" || how == "press") engine::InputFeed::SetGamepadButton(r->world(), b, false);
             if (how == "press") r->RunFrames(1);
             return std::nullopt;
         }},
        {Command, "pad stick X Y",
         [r](const Args& a) -> Outcome {
             engine::World& world = r->world();
             engine::InputFeed::SetGamepadConnected(world, true);
             // Nothing here runs a frame or centres the stick again; "pad stick 0 0" does the
             // latter.
             engine::InputFeed::SetGamepadAxis(world, engine::GamepadAxis::LeftX, static_cast<float>(a.Real("X", -1, 1)));
             engine::InputFeed::SetGamepadAxis(world, engine::GamepadAxis::LeftY, static_cast<float>(a.Real("Y", -1, 1)));
             return std::nullopt;
         }},
        {Command, "screenshot FILE",
         [r, h](const Args& a) -> Outcome {
             const std::string& file = a.Word("FILE");
             if (!h->RequestScreenshot(file)) return Failure{"a window to take a screenshot of", "a headless run"};
             // The request is only noted above; the picture is taken when a frame is drawn, so the
             // result can be asked for only after this.
             r->RunFrames(1);
             auto saved = h->ScreenshotResult();
             // Two levels: an empty result means no frame was drawn, a false one means the picture
             // could not be saved.
             if (!saved) return Failure{"a screenshot written to " + file, "no frame drawn"};
             if (!*saved) return Failure{"a screenshot written to " + file, "it could not be written (see the log)"};
             return std::nullopt;
         }},
        {Command, "focus lost|gained",
         [r, h](const Args& a) -> Outcome {
             h->SetFocus(a.Word("lost|gained") == "gained");
             r->RunFrames(1);
             return std::nullopt;
         }},

        {Condition, "cursor shown|hidden",
         [r](const Args& a) -> Outcome {
             bool want = a.Word("shown|hidden") == "shown";
             // The conditions from here on run no frame themselves; they compare the state as the
             // last frame or command left it.
             if (engine::InputFeed::CursorShown(r->world()) == want) return std::nullopt;
             return Failure{std::string("the cursor ") + (want ? "shown" : "hidden"), want ? "hidden" : "shown"};
         }},
        {Condition, "interactable PATH",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             // Weaker than what click demands: an object hidden behind another still passes.
             if (engine::ui::IsClickable(*go)) return std::nullopt;
             return Failure{a.Word("PATH") + " interactable", "not interactable"};
         }},
        {Condition, "visible PATH",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             if (!go->activeInHierarchy()) return Failure{a.Word("PATH") + " visible", "inactive"};
             // Judges the object's own picture or text, not its children, nor whether something
             // covers it.
             auto* graphic = go->GetComponent<engine::ui::Graphic>();
             if (!graphic) return Failure{"a picture or text on " + a.Word("PATH"), "none"};
             if (!graphic->enabled()) return Failure{a.Word("PATH") + " visible", "switched off"};
             float alpha = graphic->drawColor().w;
             // Any alpha above zero counts, so an element in the middle of a fade is already
             // visible.
             if (alpha > 0.0f) return std::nullopt;
             return Failure{a.Word("PATH") + " visible", "transparent (alpha " + ShownNumber(alpha) + ")"};
         }},
        {Condition, "playing PATH",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* source = go->GetComponent<engine::AudioSource>();
             if (!source) return Failure{"an audio source on " + a.Word("PATH"), "none"};
             if (source->isPlaying()) return std::nullopt;
             return Failure{a.Word("PATH") + " playing", "not playing"};
         }},
        {Condition, "audio paused|playing",
         [](const Args& a) -> Outcome {
             const std::string& want = a.Word("paused|playing");
             bool paused = engine::AudioListener::pause();
             // True when both sides agree: for "playing" the right side is false, which matches a
             // listener that is not paused. The pause belongs to the listener as a whole, so this
             // entry needs no runner.
             if (paused == (want == "paused")) return std::nullopt;
             return Failure{"audio " + want, paused ? "paused" : "playing"};
         }},
    });
}

// A new group of commands has to be added here to reach the scripts of callers that use this
// function.
void AddAllCommands(ScenarioRunner& runner, EngineHost& host) {
    AddEngineCommands(runner, host);
    AddGameCommands(runner);
    AddCpCommands(runner);
    AddVehicleCommands(runner);
    AddMenuConditions(runner);
    AddDriveCommands(runner);
    AddSettingsConditions(runner, host);
}

}  // namespace app
