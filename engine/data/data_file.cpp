/*
 * Reads TOML text into checked values and turns the first mistake into one line of text. Parse
 * scans the raw text with OutsideAscii, lets toml++ build the tree, then hands the root table to
 * the caller's `read`, which pulls values out through the helpers. A helper that meets a wrong
 * value throws a Fault by way of Fail, so `read` needs no error handling of its own. Parse catches
 * that Fault; a helper called outside it lets the Fault reach its caller. References and pointers
 * the helpers return point into the tree, which lives no longer than the call to Parse.
 */
#include "engine/data/data_file.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/platform/assets.hpp"

namespace engine::data {

namespace {

// toml++ 3.3's table of whitespace beyond ASCII has holes: asked about most
// such characters (U+00A1 .. U+0499, U+2EEE .. U+32E7, U+FB26 .. U+FEFE) it
// reaches __builtin_unreachable, and what follows is undefined. It asks only
// where TOML allows nothing but ASCII -- outside strings and comments, within
// a bare value it reads to its end (a number, a date, a word), and next after
// a backslash in a """ string -- so a character beyond ASCII there is refused
// here, before the parser meets it. Strings and comments keep any UTF-8, and a
// leading byte order mark is allowed.
std::string CharacterAt(std::string_view text, std::size_t i) {
    // The lead byte says how many bytes follow. 0x80 .. 0xC1 cannot start a valid character, so
    // `more` stays 0 and the result names the byte instead.
    auto lead = static_cast<unsigned char>(text[i]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    // Keeps the lead byte's payload bits. For C3 A9 that is 0xC3 & 0x1F = 3, and the loop makes it
    // (3 << 6) | 0x29 = 0xE9, so the name is "character U+00E9".
    std::uint32_t c = lead & (0x3Fu >> more);
    // The last byte of the character must lie within the text, or the loop would read past its
    // end.
    bool whole = more > 0 && lead < 0xF5 && i + static_cast<std::size_t>(more) < text.size();
    for (int k = 1; whole && k <= more; ++k) {
        auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        whole = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3Fu);
    }
    // The least value each length may encode, indexed by `more`. E0 80 80 decodes to 0, below
    // 0x800, so it is named "byte 0xE0"; surrogates and values past U+10FFFF are named by their
    // byte too.
    constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    char name[24];
    if (whole && c >= kLeast[more] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
        std::snprintf(name, sizeof name, "character U+%04X", static_cast<unsigned>(c));
    else
        std::snprintf(name, sizeof name, "byte 0x%02X", static_cast<unsigned>(lead));
    return name;
}

// Walks the text once, tracking just enough of TOML's grammar to know whether a byte lies in a
// string, a comment or neither. It returns the first character refused, with its line; other
// mistakes in the text are left for the parser to report.
std::optional<Fault> OutsideAscii(std::string_view text) {
    enum { Bare, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = Bare;
    bool key = true;     // a key comes next, not a value
    bool run = false;    // within a bare value, which the parser reads up to a space, ',', ']', '}' or '#'
    bool ended = false;  // a value has just ended: a quote now opens no string (the parser stops there, or reads on)
    std::string nest;    // open arrays '[' and inline tables '{'
    int line = 1;
    auto is = [&](std::size_t i, char c) { return i < text.size() && text[i] == c; };
    auto blank = [&](std::size_t i) { return is(i, ' ') || is(i, '\t') || is(i, '\r') || is(i, '\n'); };
    // The byte order mark is three bytes long, so the scan starts behind it.
    for (std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            if (in != MultiBasic && in != MultiLiteral) in = Bare;  // a single-line string ends here, or is a fault
            if (in == Bare) {
                ended = ended || run;
                run = false;
                // A new line starts a new key only when nothing is open. In "a = [1,\n2]" the
                // second line still holds a value, because `nest` contains the '['.
                if (nest.empty()) {
                    key = true;
                    ended = false;
                }
            }
            continue;
        }
        switch (in) {
            case Bare: {
                if (static_cast<unsigned char>(c) >= 0x80)
                    return Fault{line, CharacterAt(text, i) + " outside a string or comment"};
                bool ends = c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == ',' || c == ']' ||
                            c == '}' || c == '#';
                // Inside a bare value, quotes, brackets and '=' are part of it and must not change
                // the state.
                if (run && !ends) break;
                ended = ended || run;
                run = false;
                if (c == '#') {
                    in = Comment;
                } else if (c == ',') {
                    // After a comma an inline table expects a key, an array another value.
                    key = !nest.empty() && nest.back() == '{';
                    ended = false;
                } else if (c == ']' || c == '}') {
                    // The ']' of a [table] header gets here as well with nothing pushed, since its
                    // '[' stood where a key was due; hence the test for empty.
                    if (!nest.empty()) nest.pop_back();
                    key = false;
                    ended = true;
                } else if (c == '=' && key) {
                    key = false;
                } else if ((c == '[' || c == '{') && !key) {
                    nest += c;
                    key = c == '{';
                    ended = false;
                } else if ((c == '"' || c == '\'') && (key || !ended)) {
                    // An empty string "" has no third quote, so it opens as a single-line string
                    // and closes at the next character.
                    bool multi = is(i + 1, c) && is(i + 2, c);
                    in = c == '"' ? (multi ? MultiBasic : Basic) : (multi ? MultiLiteral : Literal);
                    if (multi) i += 2;
                } else if (!key && !ends) {
                    run = true;
                }
                break;
            }
            case Comment: break;
            case Basic:
            case Literal:
                // Steps over the escaped character, so that \" does not close the string. A
                // newline is not stepped over, because the top of the loop must count it.
                if (in == Basic && c == '\\' && !is(i + 1, '\n')) {
                    ++i;
                } else if (c == (in == Basic ? '"' : '\'')) {
                    in = Bare;
                    // A quoted key is not a value: in "a"."b" = 1 the second quote must still open
                    // a string.
                    ended = !key;
                }
                break;
            case MultiBasic:
            case MultiLiteral: {
                char quote = in == MultiBasic ? '"' : '\'';
                if (c == quote && is(i + 1, quote) && is(i + 2, quote)) {
                    // The closing three may take up to two more quotes into the string.
                    i += 2;
                    for (int extra = 0; extra < 2 && is(i + 1, quote); ++extra) ++i;
                    in = Bare;
                    ended = !key;
                } else if (in == MultiBasic && c == '\\') {
                    // An escape, or a line-ending backslash and the blank space after it.
                    std::size_t next = i + 1;
                    while (blank(next)) line += text[next++] == '\n';
                    // `next` is now the first character after the backslash and the blanks behind
                    // it, which the parser looks at next.
                    if (next < text.size() && static_cast<unsigned char>(text[next]) >= 0x80)
                        return Fault{line, CharacterAt(text, next) + " after a backslash in a multi-line string"};
                    // After blanks, `i` stops on the last one, so the loop reads the next
                    // character normally; it may be a closing quote. Without blanks the escaped
                    // character is skipped: a backslash at 5 and a quote at 6 resume at 7.
                    i = next > i + 1 ? next - 1 : next;
                }
                break;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

int LineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

// Does not return, which lets the helpers below go on after a failed check without a further
// branch.
void Fail(const toml::node& at, std::string what) { throw Fault{LineOf(at), std::move(what)}; }

// Ten significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
std::string Amount(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

void OnlyKeys(const toml::table& t, std::initializer_list<std::string_view> keys, const std::string& where) {
    OnlyKeys(t, std::span<const std::string_view>(keys.begin(), keys.size()), where);
}

// toml++ walks a table in key order, so of two unknown keys the one sorting first is named,
// whichever line it is on.
void OnlyKeys(const toml::table& t, std::span<const std::string_view> keys, const std::string& where) {
    for (auto&& [k, v] : t) {
        bool known = false;
        for (auto key : keys) known = known || k.str() == key;
        if (!known) Fail(v, where + "unknown key \"" + std::string(k.str()) + "\"");
    }
}

// A missing key has no line of its own, so the Fault points at the table that lacks it.
const toml::node& Need(const toml::table& t, std::string_view key, const std::string& where) {
    const toml::node* n = t.get(key);
    if (!n) Fail(t, where + "missing \"" + std::string(key) + "\"");
    return *n;
}

// Takes integers too, so a file may say 2 for 2.0. TOML can spell inf and nan; both are refused
// here.
double Number(const toml::node& n, const std::string& what) {
    if (auto i = n.as_integer()) return static_cast<double>(i->get());
    if (auto f = n.as_floating_point()) {
        if (!std::isfinite(f->get())) Fail(n, what + " must be a finite number");
        return f->get();
    }
    Fail(n, what + " must be a number");
}

// Both bounds are allowed. They are checked in double precision, before narrowing to float; NaN
// would pass both comparisons, but Number has already refused it.
float NumberIn(const toml::node& n, const std::string& what, double lo, double hi) {
    double v = Number(n, what);
    if (v < lo || v > hi) Fail(n, what + " must lie in " + Amount(lo) + " .. " + Amount(hi));
    return static_cast<float>(v);
}

// A value written 2.0 is a float to TOML and is refused. The range is checked on the 64-bit value,
// so the cast to int loses nothing.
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

// The index follows the order of `names`, so reordering a caller's list changes what it gets back.
// A node that is not a string falls through to the same message as an unknown name.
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

// Fills `out` as it goes: when the third entry is out of range, the first two have already been
// written.
void Numbers(const toml::node& n, const std::string& what, float* out, std::size_t count, double lo, double hi,
             std::string_view shape) {
    const toml::array* a = n.as_array();
    if (!a || a->size() != count) Fail(n, what + " must be " + std::string(shape));
    for (std::size_t i = 0; i < count; ++i) out[i] = NumberIn(*a->get(i), what, lo, hi);
}

// The fallback is returned as it is, without a check against lo .. hi.
float OptionalIn(const toml::table& t, std::string_view key, const std::string& where, float fallback, double lo,
                 double hi) {
    const toml::node* n = t.get(key);
    return n ? NumberIn(*n, where + std::string(key), lo, hi) : fallback;
}

// Passes the current value in as the fallback. A bad value throws before the assignment, so `into`
// is then unchanged.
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
    // get counts from 0 and the message from 1: with a limit of 100, get(100) is entry 101.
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
    // The test covers the elements as well, so as_table below yields no null pointers.
    if (!a || !a->is_array_of_tables())
        Fail(*n, "\"" + std::string(key) + "\" must be written as [[" + std::string(key) + "]] tables");
    AtMost(*a, most, std::string(key), whole, plural);
    for (const toml::node& e : *a) out.push_back(e.as_table());
    return out;
}

std::optional<std::string> Parse(std::string_view text, const std::string& source,
                                 const std::function<void(const toml::table&)>& read) {
    // Must come before toml::parse, which relies on such characters having been refused.
    if (std::optional<Fault> f = OutsideAscii(text)) return source + ":" + std::to_string(f->line) + ": " + f->what;
    try {
        toml::table root = toml::parse(text, source);
        // `read` has to copy what it wants to keep, since `root` is destroyed on leaving the try
        // block.
        read(root);
    } catch (const toml::parse_error& e) {
        return source + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    } catch (const Fault& f) {
        return source + ":" + std::to_string(f.line) + ": " + f.what;
    }
    return std::nullopt;
}

// A file that cannot be read has no line to name, so its message carries just the path and the
// reason.
std::optional<std::string> ParseFile(const std::filesystem::path& path, std::size_t maxBytes,
                                     const std::function<void(const toml::table&)>& read) {
    std::string why;
    auto text = ReadFileText(path, maxBytes, &why);
    if (!text) return path.string() + ": " + why;
    return Parse(*text, path.string(), read);
}

}  // namespace engine::data
