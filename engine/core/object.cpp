/*
 * The destructor nulls the shared slot, so outstanding Refs read empty.
 */
#include "engine/core/object.hpp"

namespace engine {

Object::Object() : life_(std::make_shared<Object*>(this)) {}

Object::~Object() { *life_ = nullptr; }

}  // namespace engine
