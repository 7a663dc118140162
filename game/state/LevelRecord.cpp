/*
 * Rounds game seconds to whole hundredths, keeps the smallest per level through SavedKeys, and
 * derives stars and text from that number. Nothing is cached: Best() reads the store on every
 * call.
 */
#include "game/state/LevelRecord.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "game/state/SavedKeys.hpp"

namespace game {

using Key = SavedKeys::Id;

std::optional<int> LevelRecord::Best(int mode, int level) { return SavedKeys::Number(Key::BestTime, mode, level); }

bool LevelRecord::Finish(int mode, int level, int hundredths) {
    // A 0 is refused because BestTime's range starts at 1, so it would read back as no time.
    if (hundredths < 1 || SavedKeys::LevelKey(Key::BestTime, mode, level).empty()) return false;
    // Read now, not at the start: another copy of the game may have kept a faster one meanwhile.
    std::optional<int> best = Best(mode, level);
    if (best && *best <= hundredths) return false;
    SavedKeys::SetInt(Key::BestTime, mode, level, hundredths);
    return true;
}

int LevelRecord::Stars(int hundredths, const std::optional<StarTimes>& times) {
    if (times && hundredths <= times->three) return 3;
    if (times && hundredths <= times->two) return 2;
    return 1;
}

int LevelRecord::StarsOf(int mode, int level, const std::optional<StarTimes>& times) {
    std::optional<int> best = Best(mode, level);
    return best ? Stars(*best, times) : 0;
}

int LevelRecord::Hundredths(double seconds) {
    double h = std::round(seconds * 100.0);
    // Negated so that NaN, which fails every comparison, also gives 0.
    if (!(h >= 0.0)) return 0;
    // Capped before the cast, since converting a double beyond int's range is undefined.
    return h < static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(h)
                                                                     : std::numeric_limits<int>::max();
}

std::string LevelRecord::Shown(int hundredths) {
    if (hundredths < 0) hundredths = 0;
    char b[32];
    // 8345 splits into 1 minute, 83 % 60 = 23 seconds and 45 hundredths: "1:23.45".
    std::snprintf(b, sizeof b, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return b;
}

}  // namespace game
