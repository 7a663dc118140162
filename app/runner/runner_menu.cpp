/*
 * Adds conditions, and no commands, for what the menu leaves behind in the engine: quality level,
 * light intensity, the last share, a star row and animator bools. Those with a PATH work in steps:
 * resolve the object, find the component on it or below it, then compare. Each step that fails
 * returns its own Failure, so a wrong path, a missing component and a wrong value can be told
 * apart.
 */
#include "app/runner/runner_menu.hpp"

#include <cmath>
#include <string>

#include "app/runner/scenario_runner.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/intent.hpp"
#include "engine/render/light.hpp"
#include "engine/render/quality_settings.hpp"
#include "engine/ui/animator.hpp"
#include "game/state/StarRow.hpp"

namespace app {

void AddMenuConditions(ScenarioRunner& runner) {
    using enum EntryKind;
    ScenarioRunner* r = &runner;
    runner.Register({
        {Condition, "quality == N",
         [](const Args& a) -> Outcome {
             long long want = a.Integer("N", 0, 1000);
             int level = engine::QualitySettings::GetQualityLevel();
             if (level == want) return std::nullopt;
             return Failure{"quality " + a.Word("N"), "quality " + std::to_string(level)};
         }},
        {Condition, "light PATH intensity == X",
         [r](const Args& a) -> Outcome {
             double want = a.Real("X", -1e6, 1e6);
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* light = go->GetComponent<engine::Light>();
             if (!light) return Failure{"a light on " + a.Word("PATH"), "none"};
             // A fixed tolerance for the rounding of floats: 1.2 is stored as about 1.20000005,
             // well within 0.0001 of the script's number.
             if (std::abs(light->intensity - want) <= 1e-4) return std::nullopt;
             return Failure{"intensity " + a.Word("X"), "intensity " + ShownNumber(light->intensity)};
         }},
        {Condition, "shared \"SUBJECT\" \"TEXT\"",
         [](const Args& a) -> Outcome {
             using engine::platform::Intent;
             const auto& started = engine::platform::StartedIntents();
             if (started.empty()) return Failure{"an intent started", "none"};
             // The latest intent decides; a matching share followed by another intent no longer
             // counts.
             const Intent& last = started.back();
             // A missing extra is shown as "(none)" and also compared as that, so a script can
             // write "(none)" for a share without a subject.
             std::string subject = last.extra(Intent::EXTRA_SUBJECT).value_or("(none)");
             std::string text = last.extra(Intent::EXTRA_TEXT).value_or("(none)");
             if (subject == a.Word("SUBJECT") && text == a.Word("TEXT")) return std::nullopt;
             return Failure{"subject " + Quote(a.Word("SUBJECT")) + " and text " + Quote(a.Word("TEXT")),
                            "subject " + Quote(subject) + " and text " + Quote(text)};
         }},
        // The complete panel's row and a level button's alike (the row under the button).
        {Condition, "stars PATH == N",
         [r](const Args& a) -> Outcome {
             // A row is asked for 0 to 3 stars; a number beyond that is outside the range given to
             // Integer.
             long long want = a.Integer("N", 0, 3);
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* row = go->GetComponentInChildren<game::StarRow>(true);
             if (!row) return Failure{"a row of stars on " + a.Word("PATH"), "none"};
             if (row->shown() == want) return std::nullopt;
             return Failure{a.Word("N") + " stars", std::to_string(row->shown()) + " stars"};
         }},
        {Condition, "animator PATH BOOL == true|false",
         [r](const Args& a) -> Outcome {
             Failure why;
             engine::GameObject* go = r->Resolve(a.Word("PATH"), why);
             if (!go) return why;
             auto* animator = go->GetComponent<engine::ui::Animator>();
             if (!animator) return Failure{"an animator on " + a.Word("PATH"), "none"};
             const std::string& name = a.Word("BOOL");
             // Checked before the value is read, so a misspelled parameter fails by name and
             // cannot pass as false, whatever GetBool gives for it.
             if (!animator->HasParameter(name)) return Failure{"a parameter " + name, "none"};
             bool want = a.Truth();
             if (animator->GetBool(name) == want) return std::nullopt;
             return Failure{name + " == " + TruthWord(want), TruthWord(animator->GetBool(name))};
         }},
    });
}

}  // namespace app
