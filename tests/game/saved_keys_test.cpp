// The saved keys: their texts as the saved-data format has them, what a
// missing key is created with, how odd stored values read, and that nothing in
// the game, the scenes or the app spells a key or calls the store past the two
// catalogues (SavedKeys, PlayerSettings).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/store/store.hpp"
#include "game/settings/PlayerSettings.hpp"
#include "game/state/SavedKeys.hpp"

namespace {

using game::SavedKeys;
using Id = SavedKeys::Id;
using Kind = SavedKeys::Kind;

struct SavedKeysTest : ::testing::Test {
    std::unique_ptr<engine::Store> store = engine::Store::InMemory();
    SavedKeysTest() { engine::Prefs::Use(store.get()); }
    ~SavedKeysTest() override { engine::Prefs::Use(nullptr); }
};

// Spelt out here on purpose: a save written by an older build is read only
// while each text, kind and created value stays as it was.
TEST(SavedKeys, TheTableIsTheSavedFormat) {
    struct Row {
        Id id;
        const char* key;
        Kind kind;
        std::optional<std::string> created;  // as the store dumps it; none: never created
    };
    const Row rows[] = {
        {Id::QualitySetting, "QualitySetting", Kind::Integer, std::nullopt},
        {Id::Sound, "Sound", Kind::Text, "\"On\""},
        {Id::Mode, "Mode", Kind::Integer, std::nullopt},
        {Id::Level, "Level", Kind::Integer, std::nullopt},
        {Id::LevelStunt, "LevelStunt", Kind::Integer, std::nullopt},
        {Id::LevelSpline, "LevelSpline", Kind::Integer, std::nullopt},
        {Id::LevelCompleted, "LevelCompleted", Kind::Integer, "1"},
        {Id::LevelCompletedStunt, "LevelCompletedStunt", Kind::Integer, "1"},
        {Id::LevelCompletedSpline, "LevelCompletedSpline", Kind::Integer, "1"},
        {Id::Car, "Car", Kind::Integer, "1"},
        {Id::ControlNo, "ControlNo", Kind::Integer, "0"},
        {Id::RewardedAd1, "RewardedAd1", Kind::Integer, "2"},
        {Id::RewardedAd2, "RewardedAd2", Kind::Integer, "3"},
        {Id::RewardedAd3, "RewardedAd3", Kind::Integer, "5"},
        {Id::RewardedAd4, "RewardedAd4", Kind::Integer, "6"},
        {Id::IsPrivacyPolicyAccepted, "IsPrivacyPolicyAccepted", Kind::Text, std::nullopt},
        {Id::BestTime, "BestTime", Kind::Integer, std::nullopt},  // one a level: "BestTime.2.7"
        {Id::RouteMapShown, "RouteMapShown", Kind::Integer, "1"},
        {Id::ControlsHintSeen, "ControlsHintSeen", Kind::Integer, std::nullopt},
    };
    ASSERT_EQ(std::size(rows), SavedKeys::All().size());
    for (const Row& r : rows) {
        const SavedKeys::Info& info = SavedKeys::Of(r.id);
        SCOPED_TRACE(r.key);
        EXPECT_STREQ(info.key, r.key);
        EXPECT_EQ(info.kind, r.kind);
        EXPECT_NE(info.writtenBy, nullptr);
        // What creating it stores, read back from the store itself.
        auto store = engine::Store::InMemory();
        engine::Prefs::Use(store.get());
        EXPECT_EQ(SavedKeys::CreateIfMissing(r.id), r.created.has_value());
        EXPECT_EQ(store->Dump(), r.created ? std::string(r.key) + " = " + *r.created + "\n" : "");
        engine::Prefs::Use(nullptr);
    }
    // The mode triples: mode, level key, progress key.
    const std::vector<std::tuple<int, Id, Id>> modes = {{1, Id::Level, Id::LevelCompleted},
                                                        {2, Id::LevelStunt, Id::LevelCompletedStunt},
                                                        {3, Id::LevelSpline, Id::LevelCompletedSpline}};
    for (auto [mode, level, progress] : modes) {
        const SavedKeys::ModeKeys* keys = SavedKeys::OfMode(mode);
        ASSERT_NE(keys, nullptr) << mode;
        EXPECT_EQ(keys->mode, mode);
        EXPECT_EQ(keys->level, level) << mode;
        EXPECT_EQ(keys->progress, progress) << mode;
    }
    for (int mode : {0, 4, -1, std::numeric_limits<int>::min()}) EXPECT_EQ(SavedKeys::OfMode(mode), nullptr) << mode;
}

// Whatever is stored under a key, even a value of the other kind, stays.
TEST_F(SavedKeysTest, CreatingNeverOverwritesAStoredValue) {
    for (Id id : SavedKeys::All()) {
        const char* key = SavedKeys::Of(id).key;
        if (SavedKeys::Of(id).kind == Kind::Integer)
            engine::Prefs::SetString(key, "");
        else
            engine::Prefs::SetInt(key, 0);
    }
    const std::string before = store->Dump();
    for (Id id : SavedKeys::All()) EXPECT_FALSE(SavedKeys::CreateIfMissing(id)) << SavedKeys::Of(id).key;
    EXPECT_EQ(store->Dump(), before);
}

// A value the game never writes (a hand edit, another tool) reads as the key's
// fallback, or as nothing for a key whose readers then leave things as they are.
TEST_F(SavedKeysTest, OddStoredValuesReadAsTheKeysFallback) {
    struct Case {
        Id id;
        std::optional<int> number;       // stored as a number; none: a text, "Jeep"
        std::optional<int> reads;        // what Number() gives
    };
    constexpr int kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
    const Case cases[] = {
        // The vehicle: 1 to 5, else vehicle 1.
        {Id::Car, 3, 3}, {Id::Car, 5, 5}, {Id::Car, 0, 1}, {Id::Car, 6, 1}, {Id::Car, kLow, 1}, {Id::Car, std::nullopt, 1},
        // Progress: 1 or more (past 10 only by hand: every level unlocked), else 1.
        {Id::LevelCompletedStunt, 4, 4}, {Id::LevelCompletedStunt, 0, 1}, {Id::LevelCompletedStunt, -3, 1},
        {Id::LevelCompletedStunt, kHigh, kHigh}, {Id::LevelCompletedStunt, std::nullopt, 1},
        // Mode and quality have no fallback: their readers do nothing with an odd one.
        {Id::Mode, 2, 2}, {Id::Mode, 0, std::nullopt}, {Id::Mode, 4, std::nullopt},
        {Id::QualitySetting, 2, 2}, {Id::QualitySetting, 3, std::nullopt}, {Id::QualitySetting, -1, std::nullopt},
        {Id::QualitySetting, std::nullopt, 0},  // a text reads as 0, as a missing key does
    };
    for (const Case& c : cases) {
        const char* key = SavedKeys::Of(c.id).key;
        if (c.number)
            engine::Prefs::SetInt(key, *c.number);
        else
            engine::Prefs::SetString(key, "Jeep");
        EXPECT_EQ(SavedKeys::Number(c.id), c.reads)
            << key << " = " << (c.number ? std::to_string(*c.number) : "\"Jeep\"");
    }
    // Missing: as a fresh save.
    auto fresh = engine::Store::InMemory();
    engine::Prefs::Use(fresh.get());
    EXPECT_EQ(SavedKeys::Vehicle(), 1);
    for (const SavedKeys::ModeKeys& mode : SavedKeys::Modes()) EXPECT_EQ(SavedKeys::Progress(mode), 1) << mode.mode;
    EXPECT_EQ(SavedKeys::Number(Id::Mode), std::nullopt);
    EXPECT_EQ(SavedKeys::Number(Id::QualitySetting), 0);
}

// A key kept once a level is its row's text and the level's mode and number;
// a level there is none of, or a key of the other scope, is a slip in the
// game's code: refused, and nothing written.
TEST_F(SavedKeysTest, PerLevelKeysAreNamedByModeAndLevel) {
    struct Case {
        Id id;
        int mode, level;
        const char* key;  // "": refused
    };
    const Case cases[] = {
        {Id::BestTime, 1, 1, "BestTime.1.1"}, {Id::BestTime, 2, 7, "BestTime.2.7"},
        {Id::BestTime, 3, 10, "BestTime.3.10"}, {Id::BestTime, 0, 1, ""},
        {Id::BestTime, 4, 1, ""}, {Id::BestTime, 1, 0, ""},
        {Id::BestTime, 1, 11, ""}, {Id::BestTime, std::numeric_limits<int>::min(), 1, ""},
        {Id::Car, 1, 1, ""},  // kept once for the game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SavedKeys::Of(c.id).key) + " " + std::to_string(c.mode) + ":" + std::to_string(c.level));
        engine::Log::ClearSink();
        EXPECT_EQ(SavedKeys::LevelKey(c.id, c.mode, c.level), c.key);
        SavedKeys::SetInt(c.id, c.mode, c.level, 4321);
        EXPECT_EQ(SavedKeys::Has(c.id, c.mode, c.level), *c.key != '\0');
        if (*c.key) {
            EXPECT_EQ(engine::Prefs::GetInt(c.key), 4321);
            EXPECT_EQ(SavedKeys::Number(c.id, c.mode, c.level), 4321);
            EXPECT_EQ(engine::Log::Lines().size(), 0u);
        } else {
            EXPECT_EQ(SavedKeys::Number(c.id, c.mode, c.level), std::nullopt);
            EXPECT_GE(engine::Log::Lines().size(), 1u) << "a refused call says so";
        }
    }
    EXPECT_EQ(store->Dump(), "BestTime.1.1 = 4321\nBestTime.2.7 = 4321\nBestTime.3.10 = 4321\n");
    engine::Log::ClearSink();
    SavedKeys::LevelKey(Id::BestTime, 4, 1);
    SavedKeys::LevelKey(Id::Car, 1, 1);
    EXPECT_EQ(engine::Log::Count("saved key \"BestTime\" has no mode 4 level 1; not used"), 1u);
    EXPECT_EQ(engine::Log::Count("saved key \"Car\" is kept once for the game; not used"), 1u);
    // The game-wide calls with a per-level key touch nothing.
    engine::Log::ClearSink();
    SavedKeys::SetInt(Id::BestTime, 5);
    EXPECT_FALSE(SavedKeys::Has(Id::BestTime));
    EXPECT_EQ(SavedKeys::Number(Id::BestTime), std::nullopt);
    EXPECT_FALSE(SavedKeys::CreateIfMissing(Id::BestTime));
    EXPECT_EQ(engine::Log::Count("saved key \"BestTime\" is kept once per level; not used"), 3u);
    EXPECT_EQ(store->Dump(), "BestTime.1.1 = 4321\nBestTime.2.7 = 4321\nBestTime.3.10 = 4321\n");
}

// A best time is a finish's hundredths: anything else stored (a hand edit)
// reads as no time, so the next finish writes one.
TEST_F(SavedKeysTest, AStoredBestTimeThatIsNoFinishReadsAsNone) {
    const std::pair<std::optional<int>, std::optional<int>> cases[] = {
        {6152, 6152}, {1, 1}, {0, std::nullopt}, {-30, std::nullopt}, {std::nullopt, std::nullopt}};
    for (auto [stored, reads] : cases) {
        if (stored)
            engine::Prefs::SetInt("BestTime.2.3", *stored);
        else
            engine::Prefs::SetString("BestTime.2.3", "fast");
        EXPECT_EQ(SavedKeys::Number(Id::BestTime, 2, 3), reads) << (stored ? std::to_string(*stored) : "a text");
    }
}

// A write of the other kind would turn the saved value into a text or a
// number that every reader then takes for missing.
TEST_F(SavedKeysTest, AWriteOfTheOtherKindIsRefused) {
    engine::Log::ClearSink();
    SavedKeys::SetText(Id::Car, "2");
    SavedKeys::SetInt(Id::Sound, 0);
    EXPECT_EQ(store->Dump(), "");
    EXPECT_EQ(engine::Log::Count("saved key \"Car\" is an integer; not written"), 1u);
    EXPECT_EQ(engine::Log::Count("saved key \"Sound\" is a text; not written"), 1u);
}

// ---------------------------------------------------------------- the sources

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(BT_SOURCE_DIR).lexically_normal();
const char* const kScanned[] = {"game", "scenes", "app"};

// One source file as code and string literals, comments left out.
struct Source {
    struct Literal {
        int line;
        std::string text;
    };
    std::vector<Literal> literals;
    std::map<int, std::string> code;  // line -> its code, each literal shown as ""
};

Source Lex(const std::string& s) {
    Source out;
    int line = 1;
    std::string* code = &out.code[1];
    auto newline = [&] { code = &out.code[++line]; };
    auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '\n') {
            newline();
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            std::size_t end = s.find("*/", i + 2);
            end = end == std::string::npos ? s.size() : end + 2;
            for (; i < end; ++i)
                if (s[i] == '\n') newline();
        } else if (s.compare(i, 2, "R\"") == 0 && (i == 0 || !ident(s[i - 1]) || std::string("8uUL").find(s[i - 1]) !=
                                                                                       std::string::npos)) {
            // A raw string, R"delim(...)delim", also after u8, u, U or L.
            std::size_t open = s.find('(', i + 2);
            std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            std::size_t end = s.find(close, open);
            end = end == std::string::npos ? s.size() : end;
            out.literals.push_back({line, s.substr(open + 1, end - open - 1)});
            *code += "\"\"";
            for (i += 1; i < end + close.size() && i < s.size(); ++i)
                if (s[i] == '\n') newline();
        } else if (c == '"' || (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))) {
            // A quote after a digit is a digit separator (1'000), not a character.
            std::string text;
            for (++i; i < s.size() && s[i] != c && s[i] != '\n'; ++i) {
                if (s[i] == '\\' && i + 1 < s.size()) text += s[i++];
                text += s[i];
            }
            ++i;
            if (c == '"') out.literals.push_back({line, text});
            *code += c == '"' ? "\"\"" : "''";
        } else {
            *code += c;
            ++i;
        }
    }
    return out;
}

struct Fault {
    std::string where;  // file:line
    std::string what;
};

std::string Listed(const std::vector<Fault>& faults) {
    std::string s;
    for (const Fault& f : faults) s += "  " + f.where + ": " + f.what + "\n";
    return s;
}

// Every C++ file of the scanned folders, relative to the source root, lexed.
const std::map<std::string, Source>& Sources() {
    static const std::map<std::string, Source> sources = [] {
        std::map<std::string, Source> out;
        for (const char* folder : kScanned)
            for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
                std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                out[entry.path().lexically_relative(kRoot).generic_string()] = Lex(text.str());
            }
        return out;
    }();
    return sources;
}

// Each saved key's text and the one file that may spell it.
std::map<std::string, std::string> KeyOwners() {
    std::map<std::string, std::string> owners;
    for (Id id : SavedKeys::All()) owners[SavedKeys::Of(id).key] = "game/state/SavedKeys.cpp";
    for (auto id : game::PlayerSettings::All())
        owners[game::PlayerSettings::Of(id).key] = "game/settings/PlayerSettings.cpp";
    return owners;
}

TEST(SavedKeySources, TheLexerSeesLiteralsNotComments) {
    Source s = Lex("a(\"Car\"); // \"Mode\"\n/* \"Sound\"\n*/ b('\"', 1'000, R\"x(Level)x\", \"q\\\"\");\n");
    std::vector<std::string> texts;
    for (const auto& l : s.literals) texts.push_back(std::to_string(l.line) + ":" + l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1:Car", "3:Level", "3:q\\\""}));
    EXPECT_EQ(s.code[1], "a(\"\"); ");
    EXPECT_EQ(s.code[3], " b('', 1'000, \"\", \"\");");
}

// A key spelt anywhere but its table reads its default in silence when it is
// misspelt, and splits the key's rules over two places.
TEST(SavedKeySources, NoSavedKeyIsSpeltOutsideItsTable) {
    // The same words as texts that are not keys.
    struct NotAKey {
        std::string file, text, why;
    };
    const std::vector<NotAKey> notKeys = {
        {"scenes/menu/main_scene.cpp", "Sound", "the settings panel's caption of its sound toggle"},
        {"scenes/menu/main_scene.cpp", "Level", "the start of the level buttons' names, Level1 to Level10"},
    };
    ASSERT_FALSE(Sources().empty()) << "no sources at " << kRoot;
    const std::map<std::string, std::string> owners = KeyOwners();
    std::vector<Fault> faults;
    std::set<std::size_t> used;
    for (const auto& [file, source] : Sources())
        for (const Source::Literal& l : source.literals) {
            auto owner = owners.find(l.text);
            // A per-level key spelt in full ("BestTime.1.1") or as its start ("BestTime.").
            for (Id id : SavedKeys::All()) {
                std::string family = std::string(SavedKeys::Of(id).key) + ".";
                if (owner == owners.end() && SavedKeys::Of(id).scope == SavedKeys::Scope::Level &&
                    l.text.rfind(family, 0) == 0)
                    owner = owners.find(SavedKeys::Of(id).key);
            }
            if (owner == owners.end() || owner->second == file) continue;
            bool exempt = false;
            for (std::size_t i = 0; i < notKeys.size(); ++i)
                if (notKeys[i].file == file && notKeys[i].text == l.text) exempt = true, used.insert(i);
            if (!exempt)
                faults.push_back({file + ":" + std::to_string(l.line),
                                  "\"" + l.text + "\" is a saved key: use its entry in " + owner->second});
        }
    EXPECT_TRUE(faults.empty()) << "saved keys spelt outside their table:\n" << Listed(faults);
    for (std::size_t i = 0; i < notKeys.size(); ++i)
        EXPECT_TRUE(used.count(i)) << notKeys[i].file << " no longer has \"" << notKeys[i].text
                                   << "\": drop it from the list of texts that are not keys";
}

// The game's keys go through the two catalogues; the app's few store calls
// are for its own keys or for a script's.
TEST(SavedKeySources, OnlyTheCataloguesCallTheStore) {
    const std::map<std::string, std::string> allowed = {
        {"game/state/SavedKeys.cpp", "the saved keys' table"},
        {"game/settings/PlayerSettings.cpp", "the player's settings"},
        {"app/engine_host.cpp", "hands the run's save to its world; the window's own place (Desktop. keys)"},
        {"app/runner/scenario_runner.cpp", "a script's pref commands name their keys as data"},
    };
    std::vector<Fault> faults;
    std::set<std::string> used;
    for (const auto& [file, source] : Sources())
        for (const auto& [line, code] : source.code) {
            if (code.find("Prefs::") == std::string::npos) continue;
            if (allowed.count(file)) {
                used.insert(file);
                continue;
            }
            faults.push_back({file + ":" + std::to_string(line), "calls the store: go through game::SavedKeys"});
        }
    EXPECT_TRUE(faults.empty()) << "store calls outside the catalogues:\n" << Listed(faults);
    for (const auto& [file, why] : allowed)
        EXPECT_TRUE(used.count(file)) << file << " (" << why << ") no longer calls the store: drop it from the list";
}

}  // namespace
