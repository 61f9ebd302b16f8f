/*
 * Hands out object identities, ties each object to the life record its handles share, and finds
 * the copy made of an original. The record is cleared in the destructor, which is what turns
 * handles null.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>

namespace bp {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : id_(nextInstanceId++) {}

// Goes through the default constructor, so the copy shares no life record with the original and
// handles to the original never follow it.
Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

Object::~Object() {
  if (life_) life_->object = nullptr;
}

void Object::MakeLife() const {
  life_ = std::make_shared<ObjectLife>();
  life_->object = const_cast<Object*>(this);
}

Object* RefRemapper::Map(const Object* original) const {
  if (!original) return nullptr;
  auto less = [](const Pair& a, const Pair& b) { return std::less<const Object*>{}(a.original, b.original); };
  if (!sorted_) {
    // A later Add of the same original wins, as it would in a map.
    std::stable_sort(pairs_.begin(), pairs_.end(), less);
    // Run backwards, unique packs the last pair of each original against the end, and the
    // leftovers at the front are erased.
    auto keepLast = std::unique(pairs_.rbegin(), pairs_.rend(),
                                [](const Pair& a, const Pair& b) { return a.original == b.original; });
    pairs_.erase(pairs_.begin(), keepLast.base());
    sorted_ = true;
  }
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), Pair{original, nullptr}, less);
  return it != pairs_.end() && it->original == original ? it->copy : nullptr;
}

}  // namespace bp
