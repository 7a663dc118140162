#pragma once
#include <cstdint>
// Base of everything that lives in a scene, and the handles that point at it.
#include <memory>
#include <string>

namespace engine {


class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The handle block: points at this object until it is freed, then at nothing.
    const std::shared_ptr<Object*>& LifeToken() const { return life_; }

private:
    std::shared_ptr<Object*> life_;
};

// A reference to a scene object or component that reads as empty once the
// target is freed, never dangling. Cheap to copy; compare with nullptr.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? static_cast<const Object*>(target)->LifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!life_ || !*life_) return nullptr;
        return static_cast<T*>(*life_);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { life_.reset(); }

private:
    std::shared_ptr<Object*> life_;
};

}  // namespace engine
