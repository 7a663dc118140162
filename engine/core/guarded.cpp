/*
 * Turns a caught exception into one error line. An exception_ptr can't be read directly, so the
 * fault is rethrown inside a local try and its type picks the wording; a null pointer gives "no
 * fault".
 */
#include "engine/core/guarded.hpp"

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace engine {

void LogFault(std::string_view what, const Component* where, std::exception_ptr fault) {
    std::string text(what);
    if (where) text += " of " + where->gameObject().name();
    text += " failed: ";
    try {
        if (fault) std::rethrow_exception(fault);
        text += "no fault";
    } catch (const std::exception& e) {
        text += e.what();
    } catch (...) {
        text += "an exception that is not a std::exception";
    }
    Log::Error(text);
}

}  // namespace engine
