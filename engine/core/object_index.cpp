/*
 * Keeps lists of objects by tag and of components by class, sorted by serial number, and answers
 * lookups from them. Adding only appends, so the lists stay sorted as long as things arrive in
 * rising serial order; a retag inserts by binary search instead. A question about a type is
 * settled per bucket with the caller's predicate and cached in queries_, which later additions
 * extend. Forget reads tags and bucket numbers through the pointers it gets, so it must run before
 * those are freed.
 */
#include "engine/core/object_index.hpp"

#include <algorithm>
#include <typeinfo>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

bool ObjectIndex::MadeBefore(const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; }
bool ObjectIndex::MadeBefore(const Component* a, const Component* b) { return a->serial_ < b->serial_; }

// ---------------------------------------------------------------- tags

void ObjectIndex::AddObject(GameObject* go) { tagged_[go->tag()].push_back(go); }  // the newest: last

void ObjectIndex::Retag(GameObject* go, const std::string& from) {
    const std::string& to = go->tag();
    if (from == to) return;
    if (auto it = tagged_.find(from); it != tagged_.end()) {
        auto& list = it->second;
        // The list is sorted by serial, so the search lands on go itself if it is there; the
        // pointer test covers a go that was never listed.
        auto at = std::lower_bound(list.begin(), list.end(), go, [](auto* a, auto* b) { return MadeBefore(a, b); });
        if (at != list.end() && *at == go) list.erase(at);
        if (list.empty()) tagged_.erase(it);
    }
    auto& list = tagged_[to];
    // Appending would break the order, as go may be older than the last entry: serial 5 joining 3
    // and 9 goes between them.
    list.insert(std::upper_bound(list.begin(), list.end(), go, [](auto* a, auto* b) { return MadeBefore(a, b); }), go);
}

const std::vector<GameObject*>* ObjectIndex::Tagged(const std::string& tag) const {
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- types

void ObjectIndex::TypeQuery::Decide(std::uint32_t bucket, const Component* member) {
    if (state[bucket] != kUnknown) return;
    // One member answers for the whole bucket because all share the same concrete class. The
    // verdict is final, even if the bucket empties later.
    bool yes = is(member);
    state[bucket] = yes ? kYes : kNo;
    if (yes) matches.push_back(bucket);
}

void ObjectIndex::AddComponent(Component* c) {
    // Added once built, so its class is its own, not a base's.
    auto [it, fresh] = bucket_of_.try_emplace(std::type_index(typeid(*c)), static_cast<std::uint32_t>(buckets_.size()));
    std::uint32_t b = it->second;
    c->bucket_ = b;
    if (fresh) {
        buckets_.emplace_back();
        // Each cached query needs a state entry for the new bucket before Decide indexes it.
        for (auto& [key, q] : queries_) q.state.push_back(TypeQuery::kUnknown);
    }
    if (buckets_[b].empty())
        for (auto& [key, q] : queries_) q.Decide(b, c);
    buckets_[b].push_back(c);  // the newest: last
}

const ObjectIndex::TypeQuery& ObjectIndex::Query(const void* key, IsA is) const {
    // The predicate is stored on the first call for a key and ignored afterwards, so a key must
    // always come with the same test.
    auto [it, fresh] = queries_.try_emplace(key);
    TypeQuery& q = it->second;
    if (fresh) {
        q.is = is;
        q.state.assign(buckets_.size(), TypeQuery::kUnknown);
        for (std::uint32_t b = 0; b < buckets_.size(); ++b)
            if (!buckets_[b].empty()) q.Decide(b, buckets_[b].front());
    }
    return q;
}

Component* ObjectIndex::FirstActive(const void* key, IsA is) const {
    Component* first = nullptr;
    for (std::uint32_t b : Query(key, is).matches)
        for (Component* c : buckets_[b]) {
            // Later members are younger still, so the rest of this bucket cannot win. With serial
            // 7 found, a bucket of 4 (inactive), 9, 12 is left at 9.
            if (first && !MadeBefore(c, first)) break;
            if (c->isActiveAndEnabled()) {
                first = c;
                break;
            }
        }
    return first;
}

std::vector<Component*> ObjectIndex::AllActive(const void* key, IsA is) const {
    const TypeQuery& q = Query(key, is);
    std::vector<Component*> out;
    for (std::uint32_t b : q.matches)
        for (Component* c : buckets_[b])
            if (c->isActiveAndEnabled()) out.push_back(c);
    // Each bucket is in creation order; several interleave.
    if (q.matches.size() > 1) std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return MadeBefore(a, b); });
    return out;
}

// ---------------------------------------------------------------- freeing

void ObjectIndex::Forget(const std::unordered_set<GameObject*>& objects, const std::unordered_set<Component*>& components) {
    std::unordered_set<std::string> tags;
    for (GameObject* go : objects) tags.insert(go->tag());
    for (const std::string& tag : tags) {
        auto it = tagged_.find(tag);
        if (it == tagged_.end()) continue;
        std::erase_if(it->second, [&](GameObject* go) { return objects.count(go) > 0; });
        if (it->second.empty()) tagged_.erase(it);
    }
    std::unordered_set<std::uint32_t> buckets;
    for (Component* c : components) buckets.insert(c->bucket_);
    // An emptied bucket stays in place, since bucket numbers are indexes that bucket_of_ and the
    // components hold.
    for (std::uint32_t b : buckets)
        std::erase_if(buckets_[b], [&](Component* c) { return components.count(c) > 0; });
}

}  // namespace engine
