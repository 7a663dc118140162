#pragma once

namespace engine {

class Collider;
struct Collision;

// The component hooks only announce contacts that begin. A component that also
// wants to hear when one ends inherits this next to Component; physics finds it
// with a cast. Not called when the contact ends because a collider was disabled,
// deactivated or destroyed.
class ContactExitHandler {
public:
    virtual ~ContactExitHandler() = default;
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace engine
