#pragma once
// Game data in TOML files -- levels, vehicles, particle effects -- and the one
// set of helpers that reads them. A reader walks the parsed tables with the
// helpers below; the first mistake they meet ends the read with its line and
// what is wrong, and Parse makes that "FILE:LINE: what is wrong".
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace engine::data {

// The first mistake found: where and what. The helpers throw it; Parse catches it.
struct Fault {
    int line;
    std::string what;
};

int LineOf(const toml::node& n);
[[noreturn]] void Fail(const toml::node& at, std::string what);
// A number as a mistake names it: "0.05", "2000", "-360".
std::string Amount(double v);

// Refuses keys the format does not have: a misspelt key would otherwise be a
// silently missing value. `where` starts each message ("checkpoint 2: ").
void OnlyKeys(const toml::table& t, std::initializer_list<std::string_view> keys, const std::string& where);
void OnlyKeys(const toml::table& t, std::span<const std::string_view> keys, const std::string& where);
const toml::node& Need(const toml::table& t, std::string_view key, const std::string& where);

// Values; `what` names the value in the message ("checkpoint 2: heading").
double Number(const toml::node& n, const std::string& what);  // finite
float NumberIn(const toml::node& n, const std::string& what, double lo, double hi);
int Integer(const toml::node& n, const std::string& what, int lo, int hi);
bool Boolean(const toml::node& n, const std::string& what);
const std::string& Text(const toml::node& n, const std::string& what);
const toml::array& Array(const toml::node& n, const std::string& what);
const toml::table& Table(const toml::node& n, const std::string& what);
// Which of `names` the text is, by index: "kind must be one of a, b, c" when none.
std::size_t OneOf(const toml::node& n, const std::string& what, std::initializer_list<std::string_view> names);
// Exactly `count` numbers in lo .. hi into `out`: "size must be [x, y, z]"
// when there are not, with `shape` ("[x, y, z]") saying how it is written.
void Numbers(const toml::node& n, const std::string& what, float* out, std::size_t count, double lo, double hi,
             std::string_view shape);
template <std::size_t N>
std::array<float, N> NumbersIn(const toml::node& n, const std::string& what, double lo, double hi,
                               std::string_view shape) {
    std::array<float, N> v{};
    Numbers(n, what, v.data(), N, lo, hi, shape);
    return v;
}

// Optional keys: `into` keeps its value (the default) when the table has no
// `key`; `where` starts the message and the key's name follows it.
float OptionalIn(const toml::table& t, std::string_view key, const std::string& where, float fallback, double lo,
                 double hi);
void Optional(const toml::table& t, std::string_view key, const std::string& where, float& into, double lo, double hi);
void Optional(const toml::table& t, std::string_view key, const std::string& where, int& into, int lo, int hi);
void Optional(const toml::table& t, std::string_view key, const std::string& where, bool& into);
template <std::size_t N>
void OptionalNumbers(const toml::table& t, std::string_view key, const std::string& where, float* into, double lo,
                     double hi, std::string_view shape) {
    if (const toml::node* n = t.get(key)) Numbers(*n, where + std::string(key), into, N, lo, hi, shape);
}

// Refuses an array longer than `most` at its first entry too many:
// "checkpoint 101: a level has at most 100 checkpoints".
void AtMost(const toml::array& a, std::size_t most, const std::string& entry, const std::string& whole,
            const std::string& plural);
// The [[key]] tables of `root` (none when it has no `key`), at most `most` of them.
std::vector<const toml::table*> Tables(const toml::table& root, std::string_view key, std::size_t most,
                                       const std::string& whole, const std::string& plural);

// Parses TOML `text` and hands its root to `read`, which reads it with the
// helpers above. Returns the first mistake, a TOML fault or one `read` found,
// as "SOURCE:LINE: what is wrong"; nullopt when all was well. A character
// beyond ASCII where TOML allows only ASCII (outside strings and comments) is
// refused before the parser meets it, which would misread it.
std::optional<std::string> Parse(std::string_view text, const std::string& source,
                                 const std::function<void(const toml::table&)>& read);
// The same for a regular file of at most `maxBytes`, named by its path; a file
// that cannot be read is "FILE: why" (engine::ReadFileText's reasons).
std::optional<std::string> ParseFile(const std::filesystem::path& path, std::size_t maxBytes,
                                     const std::function<void(const toml::table&)>& read);

}  // namespace engine::data
