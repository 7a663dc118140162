/*
 * Adds script entries that act as the player's finger and keyboard, take screenshots and ask about
 * controls and sound. A handler checks its own words, finds its object through the runner, feeds
 * the input and, in most cases, runs frames so that the game can react before the next script
 * line. The touch commands share one finger: press leaves it down until a release, while click and
 * drag lift it themselves. The handlers keep plain pointers to the runner and the host, so both
 * must outlive the registered entries.
 */
#include "app/runner_commands.hpp"

#include <charconv>
#include <cmath>

#include "app/engine_host.hpp"
#include "app/scenario_runner.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_query.hpp"

namespace app {
namespace {

// The finger scripts tap with; real fingers come from SDL with ids from 1 up.
constexpr int kScriptFinger = 1000;

// The whole word must be a number, so "12px" is refused because parsing stops before its end. The
// finite check is needed because from_chars also accepts "inf" and "nan".
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Puts the quotes back round words that had them, so that one quoted word with a space in it can
// be told from two words.
Failure Usage(const std::string& form, const std::vector<Token>& args) {
    std::string words;
    for (const Token& t : args) words += (words.empty() ? "" : " ") + (t.quoted ? "\"" + t.text + "\"" : t.text);
    return {form, "'" + words + "'"};
}

// A tap goes where a finger would: it fails when the finger would not reach the object.
Outcome Reachable(engine::GameObject& go, const std::string& path, glm::vec2& centre) {
    if (!go.activeInHierarchy()) return Failure{path + " to tap", "it is inactive"};
    auto c = engine::ui::ScreenCenterOf(go);
    if (!c) return Failure{path + " to tap", "it is not on a canvas"};
    // Set before the last two checks, so callers may use it only when the outcome is empty.
    centre = *c;
    if (!engine::ui::IsClickable(go)) return Failure{path + " to tap", "it is not interactable"};
    if (!engine::ui::IsReachable(go)) {
        // Asks what lies on top at the same point the tap would hit; the answer can be null, hence
        // the fallback text.
        engine::GameObject* top = engine::ui::RaycastTopmost(*c);
        return Failure{path + " to tap", std::string("it is covered by ") + (top ? top->FullPath() : "nothing")};
    }
    return std::nullopt;
}

}  // namespace

void AddEngineCommands(ScenarioRunner& runner, EngineHost& host) {
    ScenarioRunner* r = &runner;
    EngineHost* h = &host;

    // Shared by click and press. click puts the finger down and lifts it with a frame after each,
    // so the two do not land in the same frame; press does only the first half.
    auto touch = [r](const std::string& name, bool down, bool up) {
        return [r, name, down, up](const std::vector<Token>& a) -> Outcome {
            if (a.size() != 1) return Usage(name + " PATH", a);
            Failure why;
            engine::GameObject* go = r->Resolve(a[0].text, why);
            if (!go) return why;
            glm::vec2 c{};
            if (Outcome o = Reachable(*go, a[0].text, c)) return o;
            glm::vec2 p = engine::ui::ToTopLeft(c);
            if (down) {
                engine::InputFeed::TouchDown(kScriptFinger, p);
                r->RunFrames(1);
            }
            if (up) {
                engine::InputFeed::TouchUp(kScriptFinger, p);
                r->RunFrames(1);
            }
            return std::nullopt;
        };
    };
    runner.AddCommand("click", touch("click", true, true));
    runner.AddCommand("press", touch("press", true, false));
    // Leaves out the Reachable check that press makes: the object may have been covered or
    // switched off since, and the finger must still be able to lift. It does need a place on a
    // canvas, as that gives the point of release.
    runner.AddCommand("release", [r](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("release PATH", a);
        Failure why;
        engine::GameObject* go = r->Resolve(a[0].text, why);
        if (!go) return why;
        auto c = engine::ui::ScreenCenterOf(*go);
        if (!c) return Failure{a[0].text + " on a canvas", "none"};
        engine::InputFeed::TouchUp(kScriptFinger, engine::ui::ToTopLeft(*c));
        r->RunFrames(1);
        return std::nullopt;
    });
    runner.AddCommand("drag", [r](const std::vector<Token>& a) -> Outcome {
        float dx = 0, dy = 0;
        if (a.size() != 3 || !ParseFloat(a[1].text, dx) || !ParseFloat(a[2].text, dy))
            return Usage("drag PATH DX DY", a);
        Failure why;
        engine::GameObject* go = r->Resolve(a[0].text, why);
        if (!go) return why;
        glm::vec2 c{};
        if (Outcome o = Reachable(*go, a[0].text, c)) return o;
        // DX right, DY up, in screen pixels; the finger moves there over a few frames.
        glm::vec2 from = engine::ui::ToTopLeft(c);
        // The offset is added before the conversion because DY counts upwards, while touch
        // positions are measured from the top left.
        glm::vec2 to = engine::ui::ToTopLeft(c + glm::vec2(dx, dy));
        engine::InputFeed::TouchDown(kScriptFinger, from);
        r->RunFrames(1);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            // The cast avoids a whole-number division, which would give 0 for each step but the
            // last. Step 3 of 6 is halfway and step 6 covers the full distance.
            engine::InputFeed::TouchMove(kScriptFinger, from + (to - from) * (float(i) / kSteps));
            r->RunFrames(1);
        }
        // Lifted in a frame of its own, after the last move has been seen; a full drag takes 8
        // frames.
        engine::InputFeed::TouchUp(kScriptFinger, to);
        r->RunFrames(1);
        return std::nullopt;
    });
    runner.AddCommand("key", [r](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 2 || (a[0].text != "down" && a[0].text != "up" && a[0].text != "tap"))
            return Usage("key down|up|tap NAME", a);
        engine::KeyCode k = engine::KeyFromName(a[1].text);
        if (k == engine::KeyCode::None) return Failure{"a key name (A, UpArrow, KeypadPlus, Escape, ...)", a[1].text};
        // A tap is down, a frame, up, a frame. Plain down and up run no frame, so a script can
        // change several keys before the game sees any of them.
        if (a[0].text == "down" || a[0].text == "tap") engine::InputFeed::KeyDown(k);
        if (a[0].text == "tap") r->RunFrames(1);
        if (a[0].text == "up" || a[0].text == "tap") engine::InputFeed::KeyUp(k);
        if (a[0].text == "tap") r->RunFrames(1);
        return std::nullopt;
    });
    runner.AddCommand("screenshot", [r, h](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("screenshot FILE", a);
        // Asked for before the frame is run, so that this frame can serve the request; a refused
        // request runs none.
        if (!h->RequestScreenshot(a[0].text)) return Failure{"a window to take a screenshot of", "a headless run"};
        r->RunFrames(1);
        return std::nullopt;
    });

    // Asks only whether the object is clickable, not whether something covers it, so an object can
    // pass here and still refuse a click.
    runner.AddCondition("interactable", [r](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("interactable PATH", a);
        Failure why;
        engine::GameObject* go = r->Resolve(a[0].text, why);
        if (!go) return why;
        if (engine::ui::IsClickable(*go)) return std::nullopt;
        return Failure{a[0].text + " interactable", "not interactable"};
    });
    runner.AddCondition("playing", [r](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1) return Usage("playing PATH", a);
        Failure why;
        engine::GameObject* go = r->Resolve(a[0].text, why);
        if (!go) return why;
        auto* source = go->GetComponent<engine::AudioSource>();
        if (!source) return Failure{"an audio source on " + a[0].text, "none"};
        if (source->isPlaying()) return std::nullopt;
        return Failure{a[0].text + " playing", "not playing"};
    });
    runner.AddCondition("audio", [](const std::vector<Token>& a) -> Outcome {
        if (a.size() != 1 || (a[0].text != "paused" && a[0].text != "playing")) return Usage("audio paused|playing", a);
        bool paused = engine::AudioListener::pause();
        // Covers both words: for "playing" the right side is false, so the check passes when the
        // listener is not paused. It concerns the listener as a whole, not a single source.
        if (paused == (a[0].text == "paused")) return std::nullopt;
        return Failure{"audio " + a[0].text, paused ? "paused" : "playing"};
    });
}

}  // namespace app
