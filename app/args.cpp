/*
 * Turns text from flags and script lines into checked values. Tokenize splits a script line into
 * words, Form parses the written shape of a command, and Form::Match names the slot that each word
 * after the command name fills. Args holds those words and slot names as parallel lists and looks
 * values up by slot name. The free readers answer bad input with nullopt, while the numeric
 * readers of Args pass the same result to Refuse, which throws BadArgument.
 */
#include "app/args.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/world.hpp"

namespace app {
namespace {

// Needs at least one capital and no lower-case letter, so SECONDS and "TEXT" in quotes are values,
// while == has no letters and stays a literal.
bool IsValueWord(std::string_view w) {
    bool upper = false;
    for (char c : w) {
        if (c >= 'a' && c <= 'z') return false;
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    return upper;
}

bool IsOneOf(const std::string& word, std::string_view choices) {
    for (std::size_t start = 0;;) {
        std::size_t bar = choices.find('|', start);
        // On the last choice bar is npos, and substr cuts the oversized count at the end of the
        // text.
        if (choices.substr(start, bar - start) == word) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

// The slot whose words are a condition of their own.
constexpr std::string_view kConditionSlot = "CONDITION";

}  // namespace

// ---------------------------------------------------------------- single words

std::optional<double> ReadReal(std::string_view s, double lo, double hi) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also parses "inf" and "nan", hence the isfinite test. Comparing end with the end
    // of the text refuses leftovers such as the s in "5s".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || !(v >= lo && v <= hi))
        return std::nullopt;
    return v;
}

std::string ShownNumber(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

std::optional<int> ReadScene(const engine::World& world, const std::string& s) {
    int index = world.SceneIndex(s);
    if (index >= 0) return index;
    // Names win over indexes, so a scene named "3" hides index 3 from this lookup. With no scenes
    // the range is 0 to -1 and every number is refused.
    return ReadInteger<int>(s, 0, world.sceneCount() - 1);
}

std::string CheckReadableFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // Tested before ec, because a missing path can set ec too and would then get the vaguer
    // message below.
    if (st.type() == fs::file_type::not_found) return "does not exist";
    if (ec) return "cannot be examined (" + ec.message() + ")";
    if (fs::is_directory(st)) return "is a folder, not a file";
    if (!fs::is_regular_file(st)) return "is not a regular file";
    if (!std::ifstream(path, std::ios::binary)) return "cannot be read";
    return {};
}

std::string Printable(std::string_view s, std::size_t max) {
    std::string out;
    std::size_t n = std::min(s.size(), max);
    for (std::size_t i = 0; i < n; ++i) {
        // Through a signed char, byte 0xc3 would widen to a negative int and print as \xffffffc3
        // instead of \xc3.
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    // Counts bytes of the input, not of the escaped text, which can be up to four times as long as
    // max.
    if (s.size() > max) out += "... (" + std::to_string(s.size() - max) + " more bytes)";
    return out;
}

// ---------------------------------------------------------------- script words

std::vector<Token> Tokenize(const std::string& line, std::string& error) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Only a # where a word would begin gets here; in a#b the bare-word loop below takes
            // it as an ordinary character.
            break;  // the rest is a comment
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    t.text += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                // Blank and comment lines also return no words, so only error tells them from a
                // failure. It is not cleared on success; the caller must pass it in empty.
                error = "unterminated quote";
                return {};
            }
            out.push_back(std::move(t));
        } else {
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
            out.push_back(std::move(t));
        }
    }
    return out;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Joined(const std::vector<Token>& words) {
    std::string s;
    for (const Token& t : words) {
        if (!s.empty()) s += ' ';
        s += t.quoted ? Quote(t.text) : t.text;
    }
    return s;
}

// Splits the shape at spaces; the first word becomes the name and the rest become parts. "until
// CONDITION [within SECONDS]" gives the name until, a required value CONDITION, and two optional
// parts, the literal within and the value SECONDS.
Form::Form(std::string text) : text_(std::move(text)) {
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text_.size()) {
        std::size_t end = text_.find(' ', start);
        if (end == std::string::npos) end = text_.size();
        std::string word = text_.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (name_.empty()) {
            name_ = word;
            continue;
        }
        bool opens = word.front() == '[', closes = word.back() == ']';
        if (opens) word.erase(0, 1);
        if (closes) word.pop_back();
        Part p;
        p.optional = inGroup || opens;
        // The closing word still belongs to the group, so p.optional is set before the group ends
        // here.
        inGroup = (inGroup || opens) && !closes;
        p.value = IsValueWord(word);
        if (p.value && word.size() > 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
        p.word = std::move(word);
        parts_.push_back(std::move(p));
    }
}

bool Form::Match(const std::vector<Token>& words, std::vector<std::string>& slots) const {
    bool hasGroup = false;
    for (const Part& p : parts_) hasGroup = hasGroup || p.optional;
    // The longer shape first, so a written group is read as that group.
    for (bool withGroup : {true, false}) {
        // Without an optional part the second pass would only repeat the first.
        if (!withGroup && !hasGroup) break;
        std::vector<const Part*> shape;
        for (const Part& p : parts_)
            if (withGroup || !p.optional) shape.push_back(&p);
        bool takesCondition = false;
        for (const Part* p : shape) takesCondition = takesCondition || (p->value && p->word == kConditionSlot);
        if (takesCondition ? words.size() < shape.size() : words.size() != shape.size()) continue;
        // CONDITION takes whatever the other parts leave: five words against CONDITION within
        // SECONDS give it 5 - 3 + 1 = 3. The size check above keeps this at one or more.
        std::size_t conditionWords = words.size() - shape.size() + 1;
        slots.clear();
        bool ok = true;
        std::size_t w = 0;
        for (const Part* p : shape) {
            std::size_t n = p->value && p->word == kConditionSlot ? conditionWords : 1;
            for (std::size_t k = 0; k < n; ++k, ++w) {
                if (!p->value && !IsOneOf(words[w].text, p->word)) ok = false;
                // Literals and choices are recorded too, under the text the form gives them, so
                // Has can ask for a literal and Word("down|up|tap") finds the choice made.
                slots.push_back(p->word);
            }
        }
        if (ok) return true;
    }
    return false;
}

// Only a reference to the form is kept, so the form must outlive this object.
Args::Args(const Form& form, std::vector<Token> words, std::vector<std::string> slots)
    : form_(form), words_(std::move(words)), slots_(std::move(slots)) {}

const Token* Args::Find(std::string_view slot) const {
    // The first match wins, so for CONDITION this gives only its first word; Condition collects
    // them all.
    for (std::size_t i = 0; i < words_.size() && i < slots_.size(); ++i)
        if (slots_[i] == slot) return &words_[i];
    return nullptr;
}

bool Args::Has(std::string_view slot) const { return Find(slot) != nullptr; }

const std::string& Args::Word(std::string_view slot) const {
    // Static, so the returned reference stays valid when the slot was left out. An absent slot and
    // an empty quoted word look alike here; Has tells them apart.
    static const std::string kNone;
    const Token* t = Find(slot);
    return t ? t->text : kNone;
}

void Args::Refuse(std::string_view slot, const std::string& wanted) const {
    throw BadArgument{Failure{form_.text() + " with " + std::string(slot) + " " + wanted, "'" + Word(slot) + "'"}};
}

const std::string& Args::Key(std::string_view slot) const {
    const std::string& w = Word(slot);
    if (w.empty()) Refuse(slot, "not empty");
    return w;
}

std::optional<std::string> Args::Quoted(std::string_view slot) const {
    const Token* t = Find(slot);
    if (!t || !t->quoted) return std::nullopt;
    return t->text;
}

// A slot left out reads as empty text and is refused like a bad number, so check Has first for an
// optional one.
long long Args::Integer(std::string_view slot, long long lo, long long hi) const {
    auto v = ReadInteger<long long>(Word(slot), lo, hi);
    if (!v) Refuse(slot, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return *v;
}

long long Args::Count(std::string_view slot, long long max) const { return Integer(slot, 0, max); }

double Args::Real(std::string_view slot, double lo, double hi) const {
    auto v = ReadReal(Word(slot), lo, hi);
    if (!v) Refuse(slot, "a number from " + ShownNumber(lo) + " to " + ShownNumber(hi));
    return *v;
}

double Args::Seconds(std::string_view slot) const {
    auto v = ReadReal(Word(slot), 0, kMaxScriptSeconds);
    if (!v) Refuse(slot, "seconds from 0 to " + ShownNumber(kMaxScriptSeconds) + " (one simulated day)");
    return *v;
}

// The slot is found by its exact spelling: the form must write true|false in that order, or this
// returns true whatever the script said.
bool Args::Truth() const {
    const Token* t = Find("true|false");
    return !t || t->text == "true";
}

std::vector<Token> Args::Condition() const {
    std::vector<Token> out;
    for (std::size_t i = 0; i < words_.size() && i < slots_.size(); ++i)
        if (slots_[i] == kConditionSlot) out.push_back(words_[i]);
    return out;
}

}  // namespace app
