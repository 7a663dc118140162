#include "game/state/SavedValues.hpp"

#include "engine/store/store.hpp"

namespace game::SavedValues {

int Vehicle() {
    int v = engine::Prefs::GetInt("Car");  // a text reads as 0
    return v >= 1 && v <= 5 ? v : 1;
}

int Progress(const char* progressKey) {
    int p = engine::Prefs::GetInt(progressKey);  // missing or a text reads as 0
    return p >= 1 ? p : 1;
}

}  // namespace game::SavedValues
