/*
 * Computes boxes from anchors, pivot and sizeDelta, and keeps anchoredPosition in step with the
 * Transform. Resolve writes the position and remembers it in written_; AbsorbTransformMoves later
 * compares against that to detect moves made directly on the Transform. Queries for the actual box
 * go through Layout::NodeOf, which calls back into Resolve and RectIn for the boxes along the
 * chain.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/layout.hpp"

namespace engine::ui {

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return *go.AddComponent<RectTransform>();
}

// If written_ is (10, 0) and the Transform is now at (15, 0), anchoredPosition gains (5, 0).
// Updating written_ stops the next call from adding it again. Before the first Resolve there is
// nothing to compare with, so earlier moves are not absorbed.
void RectTransform::AbsorbTransformMoves() {
    if (!has_written_ || driven_) return;
    glm::vec2 now(transform().localPosition());
    if (now != written_) {
        anchored_position_ += now - written_;
        written_ = now;
    }
}

glm::vec2 RectTransform::anchoredPosition() const {
    // Reading can change the object: a pending Transform move is folded in first.
    const_cast<RectTransform*>(this)->AbsorbTransformMoves();
    return anchored_position_;
}

void RectTransform::set_anchoredPosition(glm::vec2 v) {
    // Brings written_ up to date first; otherwise the next Resolve would add a pending move on top
    // of v.
    AbsorbTransformMoves();
    anchored_position_ = v;
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - size_delta_ * pivot_; }

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + size_delta_ * (glm::vec2(1.0f) - pivot_);
}

// Moves the lower-left corner and holds the upper-right. With pivot 0.5, size 100 and position 0,
// changing the offset from -50 to -30 gives size 80 and position 10, so offsetMax stays 50.
void RectTransform::set_offsetMin(glm::vec2 v) {
    glm::vec2 d = v - offsetMin();
    size_delta_ -= d;
    set_anchoredPosition(anchoredPosition() + d * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::set_offsetMax(glm::vec2 v) {
    glm::vec2 d = v - offsetMax();
    size_delta_ += d;
    // Growth is shared by the pivot: at pivot 0 the position stays put, at pivot 1 it moves by the
    // full d.
    set_anchoredPosition(anchoredPosition() + d * pivot_);
}

void RectTransform::StretchToParent() {
    anchor_min_ = {0.0f, 0.0f};
    anchor_max_ = {1.0f, 1.0f};
    size_delta_ = {0.0f, 0.0f};
    set_anchoredPosition({0.0f, 0.0f});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Rect parent;
    if (Transform* p = transform().parent())
        if (auto node = Layout::NodeOf(p->gameObject())) parent = node->rect;
    // Anchors 0 to 1 in a parent 300 wide span 300, so a size of 200 needs a sizeDelta of -100.
    // Without a parent node the span is 0 and sizeDelta becomes the size itself.
    float span = (anchor_max_[i] - anchor_min_[i]) * parent.size()[i];
    size_delta_[i] = size - span;
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    glm::vec2 span = (anchor_max_ - anchor_min_) * parentRect.size();
    glm::vec2 size = span + size_delta_;
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

glm::vec2 RectTransform::Resolve(const Rect& parentRect) {
    if (driven_) return glm::vec2(transform().localPosition());
    AbsorbTransformMoves();
    glm::vec2 aMin = parentRect.min() + anchor_min_ * parentRect.size();
    glm::vec2 aMax = parentRect.min() + anchor_max_ * parentRect.size();
    // The pivot picks a point between the anchors. For a parent from -100 to 100, anchors 0.25 and
    // 0.75 lie at -50 and 50; pivot 0.5 gives 0, and an anchoredPosition of 10 puts the box at 10.
    glm::vec2 reference = aMin + (aMax - aMin) * pivot_;
    glm::vec2 local = reference + anchored_position_;
    Transform& t = transform();
    glm::vec3 cur = t.localPosition();
    // Writes only on a real change and keeps z, which the layout does not own.
    if (glm::vec2(cur) != local) t.set_localPosition({local, cur.z});
    written_ = local;
    has_written_ = true;
    return local;
}

void RectTransform::SetDrivenByCanvas(glm::vec2 size) {
    driven_ = true;
    anchor_min_ = anchor_max_ = {0.0f, 0.0f};
    pivot_ = {0.5f, 0.5f};
    size_delta_ = size;
    // With anchors at the corner and a central pivot, half the size makes the box start at that
    // corner: 800 by 600 gives (400, 300).
    anchored_position_ = size * 0.5f;
}

Rect RectTransform::rect() const {
    if (auto node = Layout::NodeOf(gameObject())) return node->rect;
    // Outside a canvas the parent counts as empty, so the size is sizeDelta alone.
    return RectIn(Rect());
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {glm::vec3(r.xMin(), r.yMin(), 0), glm::vec3(r.xMin(), r.yMax(), 0),
            glm::vec3(r.xMax(), r.yMax(), 0), glm::vec3(r.xMax(), r.yMin(), 0)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    std::array<glm::vec3, 4> out{};
    auto node = Layout::NodeOf(gameObject());
    if (!node) return out;
    auto c = node->Corners();
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(c[i], 0.0f);
    return out;
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) out[i] = c[i];
}

}  // namespace engine::ui
