/*
 * Turns effect files in TOML into ParticleSettings and keeps the results by name. The parser hands
 * the root table to Read, which starts from default settings and passes each table it finds to the
 * reader of that module; what the file leaves out keeps its default. Numbers are checked against
 * limits as they are read, and a mistake ends as error text in a ParticleEffectLoad without
 * settings. ParticleEffect does the lookup by name behind a lock, loading on first use, and
 * ApplyParticlePreset copies the result into a system.
 */
#include "engine/render/particle_file.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/data/data_file.hpp"
#include "engine/platform/assets.hpp"
#include "engine/render/material.hpp"

namespace engine {

namespace {

using namespace engine::data;

// Far more than an effect file needs; it is read whole.
constexpr std::size_t kMostEffectFileBytes = std::size_t{1} << 20;
constexpr std::size_t kMostKeys = 16;    // of a gradient or a curve
constexpr std::size_t kMostBursts = 64;
constexpr double kFar = 1000.0;          // m: as far as an effect reaches from its object

// A number, or [min, max] to pick between.
void OptionalRange(const toml::table& t, std::string_view key, const std::string& where, MinMax& into, double lo,
                   double hi) {
    // An absent key leaves `into` alone, so the module's default stands.
    const toml::node* n = t.get(key);
    if (!n) return;
    // The table's prefix and the key make the label in messages, as in "main: start_speed".
    const std::string what = where + std::string(key);
    if (n->is_array()) {
        // Both ends must lie within lo and hi. [2, 5] is accepted, [3, 3] too, and [5, 2] fails
        // just below.
        auto v = NumbersIn<2>(*n, what, lo, hi, "a number or [min, max]");
        if (v[0] > v[1]) Fail(*n, what + ": min must not be more than max");
        into = MinMax(v[0], v[1]);
    } else {
        into = MinMax(NumberIn(*n, what, lo, hi));
    }
}

// The parameters match what Keys passes to its `read`, so this serves a gradient's keys as well as
// single colours.
glm::vec4 Colour(const toml::node& n, const std::string& what) {
    auto c = NumbersIn<4>(n, what, 0.0, 1.0, "[red, green, blue, alpha]");
    return {c[0], c[1], c[2], c[3]};
}

// A colour, or [[r, g, b, a], [r, g, b, a]] to pick between.
void OptionalColours(const toml::table& t, std::string_view key, const std::string& where, ColorRange& into) {
    const toml::node* n = t.get(key);
    if (!n) return;
    const std::string what = where + std::string(key);
    const toml::array* a = n->as_array();
    // The first element tells the two forms apart: [1, 0, 0, 1] starts with a number, [[1, 0, 0,
    // 1], [1, 1, 0, 1]] with an array. Anything else, such as three colours, goes to Colour as one
    // colour and is held to its four numbers.
    if (a && a->size() == 2 && a->get(0)->is_array())
        into = ColorRange(Colour(*a->get(0), what), Colour(*a->get(1), what));
    else
        into = ColorRange(Colour(*n, what));
}

void OptionalVec3(const toml::table& t, std::string_view key, const std::string& where, glm::vec3& into, double lo,
                  double hi) {
    // One pair of limits holds for all three components.
    if (const toml::node* n = t.get(key)) {
        auto v = NumbersIn<3>(*n, where + std::string(key), lo, hi, "[x, y, z]");
        into = {v[0], v[1], v[2]};
    }
}

// [[time, value], ...] by time from 0 to 1 (`shape` says how a key is
// written, `whole` what they make); `read` reads each value.
template <typename Value, typename ReadValue>
std::vector<std::pair<float, Value>> Keys(const toml::node& n, const std::string& what, std::string_view shape,
                                          const std::string& whole, ReadValue read) {
    const toml::array& keys = Array(n, what);
    // A list that is present must hold a key, so a file can't replace the default keys with
    // nothing.
    if (keys.empty()) Fail(keys, what + " needs at least one key");
    AtMost(keys, kMostKeys, what + " key", whole, "keys");
    std::vector<std::pair<float, Value>> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Keys are counted from 1 in messages.
        const std::string key = what + " key " + std::to_string(i + 1);
        const toml::array* k = keys.get(i)->as_array();
        // Fail must not return: the lines below dereference k, which is null when the key isn't an
        // array.
        if (!k || k->size() != 2) Fail(*keys.get(i), key + " must be " + std::string(shape));
        float time = NumberIn(*k->get(0), key + " time", 0.0, 1.0);
        // Only a step back in time is refused. Times 0, 0.5, 0.5, 1 pass, while 0.5 followed by
        // 0.2 fails at the second of the two.
        if (!out.empty() && time < out.back().first) Fail(*k, key + ": the keys go by rising time");
        out.emplace_back(time, read(*k->get(1), key));
    }
    return out;
}

// The modules that are off by default are on when the file has their table.
bool OnUnlessSaid(const toml::table& t, const std::string& where) {
    // Starting from true means an empty table switches its module on, and only `enabled = false`
    // keeps it off while its other values are still read.
    bool on = true;
    Optional(t, "enabled", where, on);
    return on;
}

void Main(const toml::table& t, ParticleSettings::MainModule& m) {
    const std::string where = "main: ";
    // A new setting needs its key in this list as well as a line below that reads it, or files
    // using it are turned down. The same goes for the other tables.
    OnlyKeys(t,
             {"duration", "looping", "play_on_awake", "start_lifetime", "start_speed", "start_size", "start_rotation",
              "start_color", "gravity_modifier", "drag", "simulation_space", "max_particles", "simulation_speed"},
             where);
    // The lower limit of 0.01, here and for start_lifetime, keeps a file from setting either to
    // zero.
    Optional(t, "duration", where, m.duration, 0.01, 600.0);
    Optional(t, "looping", where, m.looping);
    Optional(t, "play_on_awake", where, m.playOnAwake);
    OptionalRange(t, "start_lifetime", where, m.startLifetime, 0.01, 600.0);
    OptionalRange(t, "start_speed", where, m.startSpeed, 0.0, kFar);
    OptionalRange(t, "start_size", where, m.startSize, 0.0, 100.0);
    OptionalRange(t, "start_rotation", where, m.startRotation, -3600.0, 3600.0);
    OptionalColours(t, "start_color", where, m.startColor);
    Optional(t, "gravity_modifier", where, m.gravityModifier, -10.0, 10.0);
    Optional(t, "drag", where, m.drag, 0.0, 100.0);
    // OneOf gives the position of the word in the list, which is cast straight to the enum. The
    // words must therefore stay in the order of ParticleSpace's values.
    if (const toml::node* s = t.get("simulation_space"))
        m.simulationSpace = static_cast<ParticleSpace>(OneOf(*s, where + "simulation_space", {"local", "world"}));
    Optional(t, "max_particles", where, m.maxParticles, 1, 100000);
    Optional(t, "simulation_speed", where, m.simulationSpeed, 0.0, 100.0);
}

void Emission(const toml::table& t, ParticleSettings::EmissionModule& e) {
    const std::string where = "emission: ";
    OnlyKeys(t, {"enabled", "rate_over_time", "rate_over_distance", "bursts"}, where);
    Optional(t, "enabled", where, e.enabled);
    Optional(t, "rate_over_time", where, e.rateOverTime, 0.0, 100000.0);
    Optional(t, "rate_over_distance", where, e.rateOverDistance, 0.0, 10000.0);
    if (const toml::node* b = t.get("bursts")) {
        const toml::array& bursts = Array(*b, where + "bursts");
        // The count is checked before the old bursts are cleared and any entry is read.
        AtMost(bursts, kMostBursts, where + "burst", "an effect", "bursts");
        // The file's list replaces the bursts already there rather than adding to them, so `bursts
        // = []` leaves none.
        e.bursts.clear();
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            const std::string at = where + "burst " + std::to_string(i + 1) + ": ";
            const toml::table& burst = Table(*bursts.get(i), where + "burst " + std::to_string(i + 1));
            OnlyKeys(burst, {"time", "count"}, at);
            // Made afresh for each entry, so a burst without a time or count gets ParticleBurst's
            // defaults and not the values of the one before.
            ParticleBurst pb;
            Optional(burst, "time", at, pb.time, 0.0, 600.0);
            Optional(burst, "count", at, pb.count, 0, 100000);
            e.bursts.push_back(pb);
        }
    }
}

void Shape(const toml::table& t, ParticleSettings::ShapeModule& s) {
    const std::string where = "shape: ";
    OnlyKeys(t,
             {"enabled", "shape", "angle", "radius", "emit_from_shell", "box_size", "position", "rotation",
              "randomize_direction"},
             where);
    Optional(t, "enabled", where, s.enabled);
    // As with simulation_space, the position becomes the enum value: "cone" gives 1, "box" 2.
    // Adding or reordering a ParticleShape means changing this list to match.
    if (const toml::node* k = t.get("shape"))
        s.shape = static_cast<ParticleShape>(OneOf(*k, where + "shape", {"point", "cone", "box", "sphere", "hemisphere"}));
    Optional(t, "angle", where, s.angle, 0.0, 180.0);
    Optional(t, "radius", where, s.radius, 0.0, kFar);
    Optional(t, "emit_from_shell", where, s.emitFromShell);
    OptionalVec3(t, "box_size", where, s.boxSize, 0.0, kFar);
    OptionalVec3(t, "position", where, s.position, -kFar, kFar);
    OptionalVec3(t, "rotation", where, s.rotation, -360.0, 360.0);
    Optional(t, "randomize_direction", where, s.randomizeDirection, 0.0, 1.0);
}

void Renderer(const toml::table& t, ParticleSettings::RendererModule& r) {
    const std::string where = "renderer: ";
    OnlyKeys(t, {"render_mode", "length_scale", "velocity_scale", "blend", "sorting_order"}, where);
    // The words follow the order of ParticleRenderMode: "billboard" is 0, "horizontal" 2.
    if (const toml::node* m = t.get("render_mode"))
        r.renderMode = static_cast<ParticleRenderMode>(OneOf(*m, where + "render_mode", {"billboard", "stretched", "horizontal"}));
    Optional(t, "length_scale", where, r.lengthScale, 0.0, 100.0);
    Optional(t, "velocity_scale", where, r.velocityScale, 0.0, 100.0);
    if (const toml::node* b = t.get("blend")) {
        // "alpha" is the default material's own blend.
        constexpr BlendMode kBlends[] = {BlendMode::AlphaBlend, BlendMode::Additive, BlendMode::Premultiplied,
                                         BlendMode::Multiply};
        // The word's position also indexes kBlends, so the two lists must keep the same order and
        // length: "additive" is 1 and picks BlendMode::Additive.
        std::size_t i = OneOf(*b, where + "blend", {"alpha", "additive", "premultiplied", "multiply"});
        // "alpha" sets no material at all; the other words take the default material made for
        // their blend.
        r.material = i == 0 ? nullptr : ParticleSystem::DefaultMaterial(kBlends[i]);
    }
    Optional(t, "sorting_order", where, r.sortingOrder, -10000, 10000);
}

// Each table writes only its own module, so the order of these steps doesn't matter. Tables
// outside the list are refused before anything is read.
ParticleSettings Read(const toml::table& root) {
    OnlyKeys(root,
             {"main", "emission", "shape", "color_over_lifetime", "size_over_lifetime", "rotation_over_lifetime",
              "noise", "renderer"},
             "");
    ParticleSettings s;
    if (const toml::node* n = root.get("main")) Main(Table(*n, "main"), s.main);
    if (const toml::node* n = root.get("emission")) Emission(Table(*n, "emission"), s.emission);
    if (const toml::node* n = root.get("shape")) Shape(Table(*n, "shape"), s.shape);
    if (const toml::node* n = root.get("color_over_lifetime")) {
        const std::string where = "color_over_lifetime: ";
        const toml::table& t = Table(*n, "color_over_lifetime");
        OnlyKeys(t, {"enabled", "color"}, where);
        // With the table present but no `color`, the module is on and runs with its default
        // gradient.
        s.colorOverLifetime.enabled = OnUnlessSaid(t, where);
        if (const toml::node* c = t.get("color"))
            s.colorOverLifetime.color.keys =
                Keys<glm::vec4>(*c, where + "color", "[time, [red, green, blue, alpha]]", "a gradient", Colour);
    }
    if (const toml::node* n = root.get("size_over_lifetime")) {
        const std::string where = "size_over_lifetime: ";
        const toml::table& t = Table(*n, "size_over_lifetime");
        OnlyKeys(t, {"enabled", "size"}, where);
        s.sizeOverLifetime.enabled = OnUnlessSaid(t, where);
        if (const toml::node* c = t.get("size"))
            s.sizeOverLifetime.size.keys = Keys<float>(*c, where + "size", "[time, value]", "a curve",
                                                       [](const toml::node& v, const std::string& what) {
                                                           // Keys passes a label that already names the key, so
                                                           // a bad number is reported as "size_over_lifetime:
                                                           // size key 2 value".
                                                           return NumberIn(v, what + " value", 0.0, 100.0);
                                                       });
    }
    if (const toml::node* n = root.get("rotation_over_lifetime")) {
        const std::string where = "rotation_over_lifetime: ";
        const toml::table& t = Table(*n, "rotation_over_lifetime");
        OnlyKeys(t, {"enabled", "angular_velocity"}, where);
        s.rotationOverLifetime.enabled = OnUnlessSaid(t, where);
        OptionalRange(t, "angular_velocity", where, s.rotationOverLifetime.angularVelocity, -36000.0, 36000.0);
    }
    if (const toml::node* n = root.get("noise")) {
        const std::string where = "noise: ";
        const toml::table& t = Table(*n, "noise");
        OnlyKeys(t, {"enabled", "strength", "frequency"}, where);
        s.noise.enabled = OnUnlessSaid(t, where);
        Optional(t, "strength", where, s.noise.strength, 0.0, 1000.0);
        Optional(t, "frequency", where, s.noise.frequency, 0.0, 100.0);
    }
    if (const toml::node* n = root.get("renderer")) Renderer(Table(*n, "renderer"), s.renderer);
    return s;
}

// Exactly one half of the result is filled: with an error the settings passed in are dropped and
// out.settings stays empty, which is what callers test.
ParticleEffectLoad Loaded(std::optional<std::string> error, ParticleSettings settings) {
    ParticleEffectLoad out;
    if (error)
        out.error = std::move(*error);
    else
        out.settings = std::move(settings);
    return out;
}

}  // namespace

ParticleEffectLoad ParseParticleEffect(std::string_view text, const std::string& source) {
    ParticleSettings s;
    // The callback fills `s` during the call, so `s` may only be moved from afterwards, on the
    // next line.
    auto error = Parse(text, source, [&](const toml::table& root) { s = Read(root); });
    return Loaded(std::move(error), std::move(s));
}

ParticleEffectLoad LoadParticleEffectFile(const std::filesystem::path& path) {
    ParticleSettings s;
    auto error = ParseFile(path, kMostEffectFileBytes, [&](const toml::table& root) { s = Read(root); });
    return Loaded(std::move(error), std::move(s));
}

// Letting no '/', '\' or '.' through keeps the result a single file directly in the effects
// folder. "dust-storm" gives effects/dust-storm.toml; "Rain" and "../rain" give an empty path.
std::filesystem::path ParticleEffectPath(std::string_view name) {
    if (name.empty()) return {};
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return {};
    return AssetPath("effects/" + std::string(name) + ".toml");
}

// Stays process-wide: a cache of what the effect files say, read once.
const ParticleSettings* ParticleEffect(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<ParticleSettings>, std::less<>> library;
    // Held while the file is read too, so threads asking for the same new name read it once, and
    // others wait meanwhile.
    std::lock_guard lock(mutex);
    auto it = library.find(name);
    // A failed effect has an entry as well, with empty settings. It is found here next time, so
    // its file isn't read or its error logged again.
    if (it == library.end()) {
        std::filesystem::path path = ParticleEffectPath(name);
        ParticleEffectLoad load;
        if (path.empty())
            load.error = "\"" + name + "\" names no particle effect: effects are named in lower case, digits and '-'";
        else
            load = LoadParticleEffectFile(path);
        if (!load.settings) Log::Error(load.error);
        it = library.emplace(name, std::move(load.settings)).first;
    }
    // The pointer leads into the map's own node. Callers may keep it after the lock is released,
    // because std::map doesn't move its nodes when it grows and nothing here erases or rewrites an
    // entry.
    return it->second ? &*it->second : nullptr;
}

// When the effect can't be loaded the system is left as it was.
bool ApplyParticlePreset(ParticleSystem& system, const std::string& name) {
    const ParticleSettings* settings = ParticleEffect(name);
    if (!settings) return false;
    // The cast limits the assignment to the ParticleSettings part of the system. All of it is
    // replaced, so settings the file doesn't mention go back to their defaults instead of keeping
    // earlier changes.
    static_cast<ParticleSettings&>(system) = *settings;
    return true;
}

}  // namespace engine
