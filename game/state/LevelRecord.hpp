#pragma once
#include <optional>
#include <string>

namespace game {

// A level's result beside its progress: the fastest finish the store keeps
// ("BestTime"), in hundredths of a second of game time since the drive's
// first frame, and the one to three stars a finish earns against the level's
// two times. The menu's level buttons and the complete panel both show them.
class LevelRecord {
public:
    // The slowest finishes, in hundredths, that still earn three and two stars.
    struct StarTimes {
        int three = 0;
        int two = 0;
    };

    // The kept time of mode 1..3, level 1..10; none when the level was never
    // finished (or the store holds no time that could be one).
    static std::optional<int> Best(int mode, int level);
    // Keeps a finish of `hundredths` when it beats the kept time or none is
    // kept; true when it did.
    static bool Finish(int mode, int level, int hundredths);

    // Three within `three`, two within `two`, else one; a level with no times
    // gives every finish one.
    static int Stars(int hundredths, const std::optional<StarTimes>& times);
    // The stars of the kept time; 0 when the level was never finished.
    static int StarsOf(int mode, int level, const std::optional<StarTimes>& times);

    // Game seconds as the store keeps them: to the nearest hundredth, as
    // --autodrive prints them.
    static int Hundredths(double seconds);
    // "1:23.45", "0:07.00".
    static std::string Shown(int hundredths);
};

}  // namespace game
