#pragma once
// Every call from the engine into game code (hooks, routines, delayed calls,
// contact and UI handlers, ad callbacks) goes through Guarded: whatever the
// code throws, std::exception or not, is logged as an error naming what ran
// and on which object, and the engine carries on with the next call, as a
// player expects of a shipped game. The log sink lets tests see the faults.
#include <exception>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// Logs "<what> of <object> failed: <message>" (without the object when
// `where` is null); for faults caught elsewhere, such as a routine's.
void LogFault(std::string_view what, const Component* where, std::exception_ptr fault);

// Runs fn(); false when it threw (and the fault has been logged).
template <class F>
bool Guarded(std::string_view what, const Component& where, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        LogFault(what, &where, std::current_exception());
        return false;
    }
}

template <class F>
bool Guarded(std::string_view what, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        LogFault(what, nullptr, std::current_exception());
        return false;
    }
}

}  // namespace engine
