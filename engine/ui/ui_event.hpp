#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A list of listeners that widgets call when something happens to them
// (onClick, onValueChanged). Listeners run in the order they were added.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener; lambdas cannot be compared.
    int AddListener(Listener fn) {
        int id = ++last_id_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // A listener may add or remove listeners (even destroy the widget that owns
    // this event): the call walks a copy of the list as it was.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int last_id_ = 0;
};

}  // namespace engine::ui
