#include "engine/data/data_file.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/platform/assets.hpp"

namespace engine::data {

int LineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

void Fail(const toml::node& at, std::string what) { throw Fault{LineOf(at), std::move(what)}; }

std::string Amount(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

void OnlyKeys(const toml::table& t, std::initializer_list<std::string_view> keys, const std::string& where) {
    for (auto&& [k, v] : t) {
        bool known = false;
        for (auto key : keys) known = known || k.str() == key;
        if (!known) Fail(v, where + "unknown key \"" + std::string(k.str()) + "\"");
    }
}

const toml::node& Need(const toml::table& t, std::string_view key, const std::string& where) {
    const toml::node* n = t.get(key);
    if (!n) Fail(t, where + "missing \"" + std::string(key) + "\"");
    return *n;
}

double Number(const toml::node& n, const std::string& what) {
    if (auto i = n.as_integer()) return static_cast<double>(i->get());
    if (auto f = n.as_floating_point()) {
        if (!std::isfinite(f->get())) Fail(n, what + " must be a finite number");
        return f->get();
    }
    Fail(n, what + " must be a number");
}

float NumberIn(const toml::node& n, const std::string& what, double lo, double hi) {
    double v = Number(n, what);
    if (v < lo || v > hi) Fail(n, what + " must lie in " + Amount(lo) + " .. " + Amount(hi));
    return static_cast<float>(v);
}

int Integer(const toml::node& n, const std::string& what, int lo, int hi) {
    auto i = n.as_integer();
    if (!i) Fail(n, what + " must be a whole number");
    if (i->get() < lo || i->get() > hi)
        Fail(n, what + " must lie in " + std::to_string(lo) + " .. " + std::to_string(hi));
    return static_cast<int>(i->get());
}

bool Boolean(const toml::node& n, const std::string& what) {
    auto b = n.as_boolean();
    if (!b) Fail(n, what + " must be true or false");
    return b->get();
}

const std::string& Text(const toml::node& n, const std::string& what) {
    auto s = n.as_string();
    if (!s) Fail(n, what + " must be a text");
    return s->get();
}

const toml::array& Array(const toml::node& n, const std::string& what) {
    auto a = n.as_array();
    if (!a) Fail(n, what + " must be an array");
    return *a;
}

const toml::table& Table(const toml::node& n, const std::string& what) {
    auto t = n.as_table();
    if (!t) Fail(n, what + " must be a table");
    return *t;
}

std::size_t OneOf(const toml::node& n, const std::string& what, std::initializer_list<std::string_view> names) {
    if (auto s = n.as_string()) {
        std::size_t i = 0;
        for (auto name : names) {
            if (name == s->get()) return i;
            ++i;
        }
    }
    std::string list;
    for (auto name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    Fail(n, what + " must be one of " + list);
}

void Numbers(const toml::node& n, const std::string& what, float* out, std::size_t count, double lo, double hi,
             std::string_view shape) {
    const toml::array* a = n.as_array();
    if (!a || a->size() != count) Fail(n, what + " must be " + std::string(shape));
    for (std::size_t i = 0; i < count; ++i) out[i] = NumberIn(*a->get(i), what, lo, hi);
}

float OptionalIn(const toml::table& t, std::string_view key, const std::string& where, float fallback, double lo,
                 double hi) {
    const toml::node* n = t.get(key);
    return n ? NumberIn(*n, where + std::string(key), lo, hi) : fallback;
}

void Optional(const toml::table& t, std::string_view key, const std::string& where, float& into, double lo, double hi) {
    into = OptionalIn(t, key, where, into, lo, hi);
}

void Optional(const toml::table& t, std::string_view key, const std::string& where, int& into, int lo, int hi) {
    if (const toml::node* n = t.get(key)) into = Integer(*n, where + std::string(key), lo, hi);
}

void Optional(const toml::table& t, std::string_view key, const std::string& where, bool& into) {
    if (const toml::node* n = t.get(key)) into = Boolean(*n, where + std::string(key));
}

void AtMost(const toml::array& a, std::size_t most, const std::string& entry, const std::string& whole,
            const std::string& plural) {
    if (a.size() > most)
        Fail(*a.get(most), entry + " " + std::to_string(most + 1) + ": " + whole + " has at most " +
                               std::to_string(most) + " " + plural);
}

std::vector<const toml::table*> Tables(const toml::table& root, std::string_view key, std::size_t most,
                                       const std::string& whole, const std::string& plural) {
    std::vector<const toml::table*> out;
    const toml::node* n = root.get(key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a || !a->is_array_of_tables())
        Fail(*n, "\"" + std::string(key) + "\" must be written as [[" + std::string(key) + "]] tables");
    AtMost(*a, most, std::string(key), whole, plural);
    for (const toml::node& e : *a) out.push_back(e.as_table());
    return out;
}

std::optional<std::string> Parse(std::string_view text, const std::string& source,
                                 const std::function<void(const toml::table&)>& read) {
    try {
        toml::table root = toml::parse(text, source);
        read(root);
    } catch (const toml::parse_error& e) {
        return source + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    } catch (const Fault& f) {
        return source + ":" + std::to_string(f.line) + ": " + f.what;
    }
    return std::nullopt;
}

std::optional<std::string> ParseFile(const std::filesystem::path& path, std::size_t maxBytes,
                                     const std::function<void(const toml::table&)>& read) {
    std::string why;
    auto text = ReadFileText(path, maxBytes, &why);
    if (!text) return path.string() + ": " + why;
    return Parse(*text, path.string(), read);
}

}  // namespace engine::data
