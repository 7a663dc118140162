// Arbitrary bytes as one level file, read the way the game reads it. Beyond
// what the sanitizers catch, the loader's promises are checked: a refusal
// names the file and a line in it, and a level it accepts holds only values
// the format allows.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scenes/levels/level_file.hpp"

namespace {

using namespace scenes;

// A name the game would look for, so only the bytes decide.
const std::string kSource = "levels/track-01.toml";

// Aborting is what makes libFuzzer report the input as a crash and keep it; a plain return would
// let the broken promise pass unnoticed.
[[noreturn]] void Broken(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "level loader: %s %s\n", what, detail.c_str());
    std::abort();
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckPosition(glm::vec3 p, const char* what) {
    // Finite has to be asked as well: a NaN coordinate compares false with 5000 and would slip
    // through the range tests alone.
    if (!Finite(p) || std::fabs(p.x) > 5000.0f || std::fabs(p.y) > 5000.0f || std::fabs(p.z) > 5000.0f)
        Broken("a position outside the world was accepted:", what);
}

void CheckBox(const LevelBox& b, const char* what) {
    CheckPosition(b.position, what);
    if (b.onGround && b.position.y != 0.0f) Broken("a position on the ground has a height:", what);
    if (!Finite(b.size) || b.size.x < 0.0f || b.size.y < 0.0f || b.size.z < 0.0f)
        Broken("a negative or endless size was accepted:", what);
    // Written as a negated "in range" so that NaN, which fails every ordering comparison, is
    // caught too. Both 360 and -360 pass. The other negated ranges below work the same way.
    if (!(std::fabs(b.heading) <= 360.0f)) Broken("a heading out of range was accepted:", what);
}

void CheckLevel(const LevelData& d) {
    if (d.source != kSource) Broken("the level forgot its file");
    if (d.mode < 1 || d.mode > 3 || d.number < 1 || d.number > 10) Broken("mode or number out of range");
    if (d.title.empty()) Broken("a level with no title");
    if (d.vehicles.empty()) Broken("a level for no vehicle");
    for (std::size_t i = 0; i < d.vehicles.size(); ++i) {
        if (d.vehicles[i] < 1 || d.vehicles[i] > 5) Broken("a vehicle out of range");
        // Compares each vehicle with those before it: in {2, 4, 2} the third matches the first.
        // Together with the range above, this limits the list to five entries.
        for (std::size_t j = 0; j < i; ++j)
            if (d.vehicles[j] == d.vehicles[i]) Broken("a vehicle listed twice");
    }
    CheckBox(d.start, "start");
    if (d.checkpoints.empty()) Broken("a level with no checkpoint");
    for (const LevelBox& c : d.checkpoints) CheckBox(c, "checkpoint");
    CheckBox(d.onFinish, "on_finish");
    CheckBox(d.finish, "finish");
    for (const LevelBox& w : d.water) CheckBox(w, "water");
    for (const LevelProp& p : d.props) {
        CheckBox(p.box, "prop");
        if (!(std::fabs(p.pitch) <= 45.0f)) Broken("a prop pitched too steeply");
    }
    for (const LevelScenery& s : d.scenery) {
        CheckBox(s.box, "scenery");
        if (!(s.scale >= 0.2f && s.scale <= 5.0f)) Broken("a scenery scale out of range");
        // A fence runs from its box position to a second point on the ground plane, so the y of
        // these 2D vectors holds world z and height plays no part in the length.
        if (s.kind == SceneryKind::Fence && !(glm::distance(s.to, glm::vec2(s.box.position.x, s.box.position.z)) >= 1.0f))
            Broken("a fence shorter than a metre");
    }
    if (d.scatter) {
        // A count of zero is accepted, but the outer distance must be strictly greater than the
        // clear one, so equal values fail.
        if (d.scatter->count < 0 || d.scatter->kinds.empty() || !(d.scatter->within > d.scatter->clear))
            Broken("a scatter rule that cannot plant");
        for (SceneryKind k : d.scatter->kinds)
            if (k == SceneryKind::Fence) Broken("a scattered fence");
    }
    // Compares two yes-or-no answers, so it fails both ways: mode 3 without a road, and mode 1 or
    // 2 with one.
    if ((d.mode == 3) != d.road.has_value()) Broken("a road on the wrong mode");
    if (d.road) {
        if (d.road->points.size() < 2 || !(d.road->width >= 3.0f && d.road->width <= 40.0f)) Broken("a road that is no road");
        for (const RoadPoint& p : d.road->points) CheckPosition(p.position, "road point");
        // A gap holds its start in x and its end in y. {10, 40} passes at exactly 30 long, while
        // {10, 41} and the empty {10, 10} do not.
        for (glm::vec2 g : d.road->gaps)
            if (!(g.y > g.x && g.y - g.x <= 30.0f)) Broken("a road gap backwards or too long");
    }
    if (d.hurdles) {
        CheckBox(d.hurdles->point, "hurdles");
        if (d.hurdles->kinds.empty()) Broken("hurdles with nothing to drop");
    }
    // The two lists run in parallel, one ground flag for each route point, so their sizes must
    // agree.
    if (d.route.size() < 2 || d.route.size() != d.routeOnGround.size()) Broken("a route of fewer than two points");
    for (glm::vec3 p : d.route) CheckPosition(p, "route point");
    // Zero is let through apart from the range; any other speed must lie from 3 to 40.
    if (d.routeSpeed != 0.0f && !(d.routeSpeed >= 3.0f && d.routeSpeed <= 40.0f)) Broken("a route speed out of range");
}

// "FILE:LINE: what is wrong", LINE a line of the text (1 for an empty one).
void CheckRefusal(const std::string& error, std::string_view text) {
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    if (error.rfind(kSource + ":", 0) != 0) Broken("a refusal without its file:", error);
    std::size_t at = kSource.size() + 1, end = at;
    long line = 0;
    // Stops after nine digits so the number fits even a 32-bit long. A tenth digit is left at end,
    // where the test for ": " then rejects it.
    while (end < error.size() && error[end] >= '0' && error[end] <= '9' && end - at < 9)
        line = line * 10 + (error[end++] - '0');
    if (end == at || error.compare(end, 2, ": ") != 0 || end + 2 == error.size()) Broken("a refusal without its line and reason:", error);
    long lines = 1;
    for (char c : text) lines += c == '\n';
    if (line < 1 || line > lines) Broken("a refusal at a line the file does not have:", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelLoad load = ParseLevel(text, kSource);
    // The level's presence decides which promise applies: an accepted level must come with an
    // empty error, and a refusal must name a line of this same text.
    if (load.level) {
        if (!load.error.empty()) Broken("a level accepted with an error:", load.error);
        CheckLevel(*load.level);
    } else {
        CheckRefusal(load.error, text);
    }
    return 0;
}
