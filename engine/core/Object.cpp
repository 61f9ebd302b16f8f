#include "engine/core/Object.h"

#include <atomic>

namespace bp {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : id_(nextInstanceId++), life_(std::make_shared<ObjectLife>()) { life_->object = this; }

Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace bp
