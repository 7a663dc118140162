#include "game/state/SavedKeys.hpp"

#include <limits>

#include "engine/core/log.hpp"
#include "engine/store/store.hpp"

namespace game {
namespace {

using Id = SavedKeys::Id;
using Kind = SavedKeys::Kind;

constexpr int kAny = std::numeric_limits<int>::min();
constexpr int kAll = std::numeric_limits<int>::max();
constexpr std::nullopt_t kNone = std::nullopt;
constexpr SavedKeys::Scope kGame = SavedKeys::Scope::Game;
constexpr SavedKeys::Scope kLevel = SavedKeys::Scope::Level;

// In the order of Id. A created value is stored only where `createdBy` says.
constexpr std::array<SavedKeys::Info, SavedKeys::kCount> kInfo{{
    {"QualitySetting", Kind::Integer, nullptr, 0, nullptr, "the menu's quality drop-down", 0, 2, kNone, kGame},
    {"Sound", Kind::Text, "main menu creation, else the play screen's start", 0, "On",
     "the menu's sound toggle and the pause panel's sound button", 0, 0, kNone, kGame},
    {"Mode", Kind::Integer, nullptr, 0, nullptr, "the menu's mode buttons, a --level run", 1, 3, kNone, kGame},
    {"Level", Kind::Integer, nullptr, 0, nullptr, "the track level buttons, a --level run", 1, 10, kNone, kGame},
    {"LevelStunt", Kind::Integer, nullptr, 0, nullptr, "the stunt level buttons, a --level run", 1, 10, kNone, kGame},
    {"LevelSpline", Kind::Integer, nullptr, 0, nullptr, "the spline-road level buttons, a --level run", 1, 10, kNone, kGame},
    // Progress: the finish writes at most 10; more, only by hand, unlocks every level.
    {"LevelCompleted", Kind::Integer, "main menu creation", 1, nullptr, "the progress rule at a finish", 1, kAll, 1, kGame},
    {"LevelCompletedStunt", Kind::Integer, "main menu creation", 1, nullptr, "the progress rule at a finish", 1, kAll,
     1, kGame},
    {"LevelCompletedSpline", Kind::Integer, "main menu creation", 1, nullptr, "the progress rule at a finish", 1, kAll,
     1, kGame},
    {"Car", Kind::Integer, "garage start, a --level run", 1, nullptr, "the garage's vehicle buttons, a --level run", 1,
     5, 1, kGame},
    {"ControlNo", Kind::Integer, "the play screen's start", 0, nullptr, "the control-scheme button", 0, 3, kNone, kGame},
    // Watched down to 0 or less, when the vehicle is unlocked for good.
    {"RewardedAd1", Kind::Integer, "main menu start", 2, nullptr, "a rewarded ad watched for vehicle 2", kAny, kAll,
     kNone, kGame},
    {"RewardedAd2", Kind::Integer, "main menu start", 3, nullptr, "a rewarded ad watched for vehicle 3", kAny, kAll,
     kNone, kGame},
    {"RewardedAd3", Kind::Integer, "main menu start", 5, nullptr, "a rewarded ad watched for vehicle 4", kAny, kAll,
     kNone, kGame},
    {"RewardedAd4", Kind::Integer, "main menu start", 6, nullptr, "a rewarded ad watched for vehicle 5", kAny, kAll,
     kNone, kGame},
    // "Yes" grants consent; each reader passes its own default for a missing key.
    {"IsPrivacyPolicyAccepted", Kind::Text, nullptr, 0, nullptr, "nothing in the game (a consent step outside it)", 0,
     0, kNone, kGame},
    // The drive's own measure, as --autodrive prints it; only a faster finish replaces it.
    {"BestTime", Kind::Integer, nullptr, 0, nullptr, "a finished drive, when faster than the one kept", 1, kAll, kNone,
     kLevel},
    {"RouteMapShown", Kind::Integer, "the drive's route map at its start", 1, nullptr,
     "the route map's tap to hide, its show button and the M key", 0, 1, 1, kGame},
    // Missing on a fresh save: the first drive shows the hint, and its dismissal writes 1.
    {"ControlsHintSeen", Kind::Integer, nullptr, 0, nullptr, "the first drive's controls hint, when dismissed", 0, 1,
     kNone, kGame},
}};

constexpr std::array<SavedKeys::ModeKeys, SavedKeys::kModes> kModeKeys{{
    {1, Id::Level, Id::LevelCompleted},
    {2, Id::LevelStunt, Id::LevelCompletedStunt},
    {3, Id::LevelSpline, Id::LevelCompletedSpline},
}};

// A read or write of the wrong kind is a slip in the game's code: it would
// turn the key's saved value into the other kind, so it is refused.
bool IsKind(Id id, Kind kind) {
    const SavedKeys::Info& info = SavedKeys::Of(id);
    if (info.kind == kind) return true;
    engine::Log::Error(std::string("saved key \"") + info.key + "\" is " +
                       (info.kind == Kind::Integer ? "an integer" : "a text") + "; not written");
    return false;
}

// A per-level key read or written as the game's one key, or the other way
// round, would read nothing or write a key no reader asks for.
bool IsScope(Id id, SavedKeys::Scope scope) {
    const SavedKeys::Info& info = SavedKeys::Of(id);
    if (info.scope == scope) return true;
    engine::Log::Error(std::string("saved key \"") + info.key + "\" is kept " +
                       (info.scope == kLevel ? "once per level" : "once for the game") + "; not used");
    return false;
}

}  // namespace

const SavedKeys::Info& SavedKeys::Of(Id id) { return kInfo[static_cast<std::size_t>(id)]; }

const std::array<Id, SavedKeys::kCount>& SavedKeys::All() {
    static const std::array<Id, kCount> all = [] {
        std::array<Id, kCount> a{};
        for (int i = 0; i < kCount; ++i) a[static_cast<std::size_t>(i)] = static_cast<Id>(i);
        return a;
    }();
    return all;
}

bool SavedKeys::Has(Id id) { return IsScope(id, kGame) && engine::Prefs::HasKey(Of(id).key); }

int SavedKeys::Int(Id id) { return IsScope(id, kGame) ? engine::Prefs::GetInt(Of(id).key) : 0; }

void SavedKeys::SetInt(Id id, int value) {
    if (IsScope(id, kGame) && IsKind(id, Kind::Integer)) engine::Prefs::SetInt(Of(id).key, value);
}

std::string SavedKeys::Text(Id id, const std::string& missing) {
    return IsScope(id, kGame) ? engine::Prefs::GetString(Of(id).key, missing) : missing;
}

void SavedKeys::SetText(Id id, const std::string& value) {
    if (IsScope(id, kGame) && IsKind(id, Kind::Text)) engine::Prefs::SetString(Of(id).key, value);
}

bool SavedKeys::CreateIfMissing(Id id) {
    const Info& info = Of(id);
    // Nothing kept per level is created: a missing one reads as none.
    if (!info.createdBy || Has(id)) return false;
    if (info.kind == Kind::Integer)
        engine::Prefs::SetInt(info.key, info.createdNumber);
    else
        engine::Prefs::SetString(info.key, info.createdText);
    return true;
}

namespace {

std::optional<int> InRange(const SavedKeys::Info& info, int v) {
    if (v >= info.lowest && v <= info.highest) return v;
    return info.fallback;
}

}  // namespace

std::optional<int> SavedKeys::Number(Id id) {
    const Info& info = Of(id);
    if (info.kind != Kind::Integer || !IsScope(id, kGame)) return std::nullopt;
    return InRange(info, Int(id));
}

std::string SavedKeys::LevelKey(Id id, int mode, int level) {
    if (!IsScope(id, kLevel)) return {};
    if (!OfMode(mode) || level < 1 || level > kLevelsPerMode) {
        engine::Log::Error(std::string("saved key \"") + Of(id).key + "\" has no mode " + std::to_string(mode) +
                           " level " + std::to_string(level) + "; not used");
        return {};
    }
    return std::string(Of(id).key) + "." + std::to_string(mode) + "." + std::to_string(level);
}

bool SavedKeys::Has(Id id, int mode, int level) {
    std::string key = LevelKey(id, mode, level);
    return !key.empty() && engine::Prefs::HasKey(key);
}

void SavedKeys::SetInt(Id id, int mode, int level, int value) {
    std::string key = LevelKey(id, mode, level);
    if (!key.empty() && IsKind(id, Kind::Integer)) engine::Prefs::SetInt(key, value);
}

std::optional<int> SavedKeys::Number(Id id, int mode, int level) {
    const Info& info = Of(id);
    std::string key = LevelKey(id, mode, level);
    if (key.empty() || info.kind != Kind::Integer) return std::nullopt;
    return InRange(info, engine::Prefs::GetInt(key));
}

const std::array<SavedKeys::ModeKeys, SavedKeys::kModes>& SavedKeys::Modes() { return kModeKeys; }

const SavedKeys::ModeKeys* SavedKeys::OfMode(int mode) {
    return mode >= 1 && mode <= kModes ? &kModeKeys[static_cast<std::size_t>(mode - 1)] : nullptr;
}

int SavedKeys::Vehicle() { return *Number(Id::Car); }

int SavedKeys::Progress(const ModeKeys& mode) { return *Number(mode.progress); }

}  // namespace game
