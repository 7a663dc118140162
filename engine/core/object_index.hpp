#pragma once
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Component;
class GameObject;

// A world's indexes for finding things without walking the scene: objects by
// tag and components by type, each list in creation order. The world keeps
// them current as objects are made, change tag and are freed, so a lookup
// costs what it finds, not what the scene holds. (A system's own kinds are
// kept in its Registry<T>; this is for the lookups game code makes.)
class ObjectIndex {
public:
    // --- tags: every object is in the list of its tag.
    void AddObject(GameObject* go);
    void Retag(GameObject* go, const std::string& from);  // go has its new tag
    // The objects tagged `tag`, live or dying, active or not; nullptr for none.
    const std::vector<GameObject*>* Tagged(const std::string& tag) const;

    // --- types: components in buckets of their own class, and for each type
    // asked for, which buckets hold that type or something derived from it.
    using IsA = bool (*)(const Component*);
    void AddComponent(Component* c);
    // The first active, enabled component for which `is` holds, in creation order.
    Component* FirstActive(const void* key, IsA is) const;
    // All of them, in creation order.
    std::vector<Component*> AllActive(const void* key, IsA is) const;

    // Drops what the world is about to free.
    void Forget(const std::unordered_set<GameObject*>& objects, const std::unordered_set<Component*>& components);

private:
    static bool MadeBefore(const GameObject* a, const GameObject* b);
    static bool MadeBefore(const Component* a, const Component* b);

    std::unordered_map<std::string, std::vector<GameObject*>> tagged_;

    std::vector<std::vector<Component*>> buckets_;  // one per concrete class, in creation order
    std::unordered_map<std::type_index, std::uint32_t> bucket_of_;
    // A type asked for: which buckets hold it. A bucket that was empty when
    // first looked at has no member to ask; it is decided when one joins.
    struct TypeQuery {
        IsA is = nullptr;
        enum : std::uint8_t { kUnknown, kYes, kNo };
        std::vector<std::uint8_t> state;  // by bucket
        std::vector<std::uint32_t> matches;
        void Decide(std::uint32_t bucket, const Component* member);
    };
    mutable std::unordered_map<const void*, TypeQuery> queries_;
    const TypeQuery& Query(const void* key, IsA is) const;
};

}  // namespace engine
