// The base of everything that lives in a scene (game objects and their
// components), and Ref<T>, the handle that turns null when its target is
// destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace bp {

class Object;
class GameObject;
class Transform;

// Shared between an object and every handle to it; the object clears it when
// it is destroyed, so handles never dangle.
struct ObjectLife {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  Object(const Object&);             // a copy is a new object with a new identity
  Object& operator=(const Object&);  // keeps this object's identity
  virtual ~Object();

  // Unique for the whole run; never reused.
  uint64_t GetInstanceID() const { return id_; }
  // Destroy was called (it takes effect at the end of the frame) or it is gone.
  bool IsDestroyRequested() const { return destroyRequested_ || (life_ && !life_->object); }

  // Made on first asking: most transforms and many components are never
  // held by a handle.
  const std::shared_ptr<ObjectLife>& life() const {
    if (!life_) MakeLife();
    return life_;
  }

 protected:
  friend class World;
  void MarkDestroyRequested() { destroyRequested_ = true; }

 private:
  void MakeLife() const;
  uint64_t id_;
  bool destroyRequested_ = false;
  mutable std::shared_ptr<ObjectLife> life_;
};

// A handle to a game object or component that reads as null once the target
// is destroyed (for Destroy: from the end of the frame on).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref& operator=(T* target) { Reset(target); return *this; }

  T* get() const {
    if (!life_ || !life_->object) return nullptr;
    return static_cast<T*>(life_->object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }


 private:
  void Reset(T* target) {
    if (target) life_ = static_cast<const Object*>(target)->life();
    else life_.reset();
  }
  std::shared_ptr<ObjectLife> life_;
};

// Maps objects of a copied hierarchy to their copies. Components visit the
// references they hold in RemapReferences so that a copy points into itself.
// A flat list, sorted on the first lookup: a copy holds a handful of objects,
// and the list's storage is kept from one copy to the next.
class RefRemapper {
 public:
  void Add(const Object* original, Object* copy) {
    pairs_.push_back({original, copy});
    sorted_ = false;
  }
  Object* Map(const Object* original) const;
  void Clear() {
    pairs_.clear();
    sorted_ = true;
  }
  template <class T>
  void operator()(T*& pointer) const {
    if (Object* mapped = Map(pointer)) pointer = static_cast<T*>(mapped);
  }
  template <class T>
  void operator()(Ref<T>& ref) const {
    if (Object* mapped = Map(ref.get())) ref = static_cast<T*>(mapped);
  }

 private:
  struct Pair {
    const Object* original;
    Object* copy;
  };
  mutable std::vector<Pair> pairs_;
  mutable bool sorted_ = true;
};

}  // namespace bp
