/*
 * Adds conditions that read the settings where they take effect, such as the steer read, the gain
 * in the last audio frame or the host's frame cap, not where they are stored. Numbers go through
 * Compare, which applies Near and words the failure; switches and focus are compared directly. The
 * handlers hold pointers to the runner and the host, so both must live as long as the entries are
 * used.
 */
#include "app/runner/runner_settings.hpp"

#include <cmath>
#include <string>

#include "app/engine_host.hpp"
#include "app/runner/scenario_runner.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/toggle.hpp"
#include "game/drive/ViewDrag.hpp"
#include "game/menus/MenuNavigation.hpp"
#include "packages/vehicle_physics/driver_input.hpp"

namespace app {
namespace {

// The tolerance follows b, the wanted value, and never drops below 0.0001: a cap of 60 allows
// 0.006, a gain of 0.5 allows 0.0001. Pass the value seen first and the wanted one second.
bool Near(double a, double b) { return std::abs(a - b) <= 1e-4 * std::fmax(1.0, std::abs(b)); }

// wantWord is the number as the script wrote it, so a failure repeats "0.50" and not a reformatted
// 0.5.
Outcome Compare(const std::string& what, double saw, double want, const std::string& wantWord) {
    if (Near(saw, want)) return std::nullopt;
    return Failure{what + " " + wantWord, what + " " + ShownNumber(saw)};
}

}  // namespace

void AddSettingsConditions(ScenarioRunner& runner, EngineHost& host) {
    using enum EntryKind;
    ScenarioRunner* r = &runner;
    EngineHost* h = &host;
    runner.Register({
        {Condition, "steer == X",
         [](const Args& a) {
             return Compare("steer", vehicle_physics::ReadPlayerInput().steer, a.Real("X", -1, 1), a.Word("X"));
         }},
        {Condition, "tilt-steer LEAN == X",
         [](const Args& a) {
             // The lean comes from the script, so the tilt curve can be checked point by point
             // without a device being tilted.
             auto lean = static_cast<float>(a.Real("LEAN", -1, 1));
             return Compare("steer", vehicle_physics::TiltSteer(lean), a.Real("X", -1, 1), a.Word("X"));
         }},
        {Condition, "view-drag PATH == X",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* drag = go->GetComponent<game::ViewDrag>();
             if (!drag) return Failure{"a view drag on " + a.Word("PATH"), "none"};
             return Compare("degrees per pixel", drag->turnPerPixel(), a.Real("X", 0, 100), a.Word("X"));
         }},
        {Condition, "heard PATH == X",
         [r, h](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* source = go->GetComponent<engine::AudioSource>();
             if (!source) return Failure{"an audio source on " + a.Word("PATH"), "none"};
             const engine::OutputFrame& frame = h->audio().lastFrame();
             // Finds the source's own voice in the frame. An id of 0 never matches, so a source
             // with voiceId 0 cannot be paired with a voice that also has 0. The gain compared
             // includes the master: a master of 0.5 and a voice at 0.8 give 0.4.
             for (const engine::VoiceFrame& v : frame.voices)
                 if (v.id != 0 && v.id == source->voiceId())
                     return Compare("gain", frame.masterGain * v.gain, a.Real("X", 0, 1), a.Word("X"));
             // A source without a voice in the frame fails even for "== 0"; that needs a voice
             // present at zero gain.
             return Failure{a.Word("PATH") + " heard", "not in the last frame's sounds"};
         }},
        {Condition, "frame-cap == N",
         [h](const Args& a) { return Compare("frame cap", h->frameCap(), a.Real("N", 0, 1000), a.Word("N")); }},
        {Condition, "fullscreen == true|false",
         [h](const Args& a) -> Outcome {
             if (h->fullscreen() == a.Truth()) return std::nullopt;
             return Failure{std::string("fullscreen ") + TruthWord(a.Truth()), TruthWord(h->fullscreen())};
         }},
        {Condition, "toggle PATH on|off",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* toggle = go->GetComponent<engine::ui::Toggle>();
             if (!toggle) return Failure{"a toggle on " + a.Word("PATH"), "none"};
             bool want = a.Word("on|off") == "on";
             if (toggle->isOn() == want) return std::nullopt;
             return Failure{a.Word("PATH") + " " + a.Word("on|off"), toggle->isOn() ? "on" : "off"};
         }},
        {Condition, "focus PATH",
         [r](const Args& a) -> Outcome {
             auto* nav = r->world().FindObjectOfType<game::MenuNavigation>();
             if (!nav) return Failure{"a menu navigation in the scene", "none"};
             // Focus counts when an item is focused and its highlight is shown; a focused item
             // without the highlight reads as no focus.
             engine::GameObject* at = nav->focused() && nav->highlightShown() ? &nav->focused()->gameObject() : nullptr;
             const std::string& path = a.Word("PATH");
             // "none" is a word of the condition and is handled before Resolve, which would
             // otherwise look for an object of that name.
             if (path == "none") {
                 if (!at) return std::nullopt;
                 return Failure{"no focus shown", at->FullPath()};
             }
             Failure why;
             engine::GameObject* go = r->Resolve(path, why);
             if (!go) return why;
             // The very same object is needed; a parent or child of the focused item doesn't do.
             if (at == go) return std::nullopt;
             return Failure{"focus on " + path, at ? at->FullPath() : "no focus shown"};
         }},
    });
}

}  // namespace app
