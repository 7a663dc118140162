#pragma once
#include <array>
#include <optional>
#include <string>

namespace game {

// Every key the game keeps in the store beside the player's own "Opt."
// settings (PlayerSettings): its text, its kind, the value it is created with
// and by whom, who writes it, and how a stored value out of range reads. The
// texts are the saved-data format: progress saved by one build is read by the
// next only while each text stays exactly as spelled in the table. Game and
// scene code reach these keys only through here, so a misspelt key is a
// compile error rather than a silent default. A key kept once per level
// (BestTime) is a family: its row's text followed by ".MODE.LEVEL".
class SavedKeys {
public:
    enum class Id {
        QualitySetting,
        Sound,
        Mode,
        Level,
        LevelStunt,
        LevelSpline,
        LevelCompleted,
        LevelCompletedStunt,
        LevelCompletedSpline,
        Car,
        ControlNo,
        RewardedAd1,  // counters of vehicles 2 to 5: RewardedAd1 is vehicle 2's
        RewardedAd2,
        RewardedAd3,
        RewardedAd4,
        IsPrivacyPolicyAccepted,
        BestTime,          // per level: hundredths of a second of game time, the fastest finish
        RouteMapShown,     // 1: the drive's route map shown, 0: hidden
        ControlsHintSeen,  // 1 once the first drive's controls hint was dismissed
        Count
    };
    static constexpr int kCount = static_cast<int>(Id::Count);

    enum class Kind { Integer, Text };
    // One key for the game, or one for each level of each mode.
    enum class Scope { Game, Level };

    struct Info {
        const char* key;  // the saved text
        Kind kind;
        // Who stores the created value when the key is missing; nullptr when
        // nothing creates it (a missing integer then reads as 0, a text as "").
        const char* createdBy;
        int createdNumber;
        const char* createdText;
        const char* writtenBy;
        // The values that mean something. A stored number outside them (a
        // missing key and a text under an integer key read as 0) reads as the
        // fallback; a key without one leaves it to its reader, which then
        // does nothing with it.
        int lowest, highest;
        std::optional<int> fallback;
        Scope scope;
    };
    static const Info& Of(Id id);
    static const std::array<Id, kCount>& All();

    static bool Has(Id id);
    // The stored integer: 0 when missing or a text.
    static int Int(Id id);
    static void SetInt(Id id, int value);
    // The stored text: `missing` when missing or an integer.
    static std::string Text(Id id, const std::string& missing = {});
    static void SetText(Id id, const std::string& value);
    // Stores the key's created value when it is missing; never overwrites.
    // True when it stored.
    static bool CreateIfMissing(Id id);
    // The stored number as the game uses it: itself within lowest..highest,
    // else the fallback, else nothing.
    static std::optional<int> Number(Id id);

    // The keys kept once per level, of mode 1 to 3 and level 1 to 10; a call
    // for any other level, or with a key kept once for the game (and the
    // calls above with a per-level key), is a slip and is refused.
    static constexpr int kLevelsPerMode = 10;
    // "BestTime.2.7"; empty when refused.
    static std::string LevelKey(Id id, int mode, int level);
    static bool Has(Id id, int mode, int level);
    static void SetInt(Id id, int mode, int level, int value);
    // As Number() above, for the key of that level.
    static std::optional<int> Number(Id id, int mode, int level);

    // The number of each mode: its level last chosen and its progress (the
    // highest unlocked level).
    struct ModeKeys {
        int mode;
        Id level;
        Id progress;
    };
    static constexpr int kModes = 3;
    static const std::array<ModeKeys, kModes>& Modes();
    // Mode 1 to 3's keys; nullptr for any other number.
    static const ModeKeys* OfMode(int mode);

    // The fallback rules spelt out. The vehicle is the stored "Car" when it is
    // 1 to 5, else vehicle 1 (a drive with no vehicle could only run out of
    // time). A mode's progress is the stored number, or 1 when it is missing,
    // a text, or 0 or less: level 1 of a mode is always playable.
    static int Vehicle();
    static int Progress(const ModeKeys& mode);
};

}  // namespace game
