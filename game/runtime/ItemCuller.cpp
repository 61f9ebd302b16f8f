#include "game/runtime/ItemCuller.h"

#include <algorithm>
#include <memory>

#include "engine/core/World.h"
#include "game/runtime/ItemScript.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

namespace {
// The nearest waiting object on top.
struct Later {
  template <class W>
  bool operator()(const W& a, const W& b) const {
    return a.xPos != b.xPos ? a.xPos > b.xPos : a.order > b.order;
  }
};
}  // namespace

ItemCuller& ItemCuller::ForCurrentWorld() {
  // One culler per world, owned by the world's Update hook, so it goes with
  // the world and a new world starts with an empty one.
  static std::weak_ptr<ItemCuller> current;
  std::shared_ptr<ItemCuller> culler = current.lock();
  if (!culler) {
    culler = std::make_shared<ItemCuller>();
    current = culler;
    bp::World::Current().AddUpdatePassHook([culler] { culler->WakeDue(); });
  }
  return *culler;
}

void ItemCuller::Hold(ItemScript& item) {
  ItemCuller& culler = ForCurrentWorld();
  culler.waiting_.push_back({item.xPos, culler.held_++, bp::Ref<ItemScript>(&item)});
  std::push_heap(culler.waiting_.begin(), culler.waiting_.end(), Later{});
  bp::World::Current().SetAsleepInUpdate(&item, true);
  if (culler.waiting_.size() >= culler.nextSweep_) culler.DropGone();
}

void ItemCuller::Release(ItemScript& item) {
  // Its entry stays and is dropped when it comes up.
  bp::World::Current().SetAsleepInUpdate(&item, false);
}

void ItemCuller::WakeDue() {
  // The object's own test: it stays while xPos > distance - culling distance.
  const float reach = PathFollower::distanceTravelled - ItemScript::deletionDistance;
  bp::World& world = bp::World::Current();
  while (!waiting_.empty() && !(waiting_.front().xPos > reach)) {
    std::pop_heap(waiting_.begin(), waiting_.end(), Later{});
    if (ItemScript* item = waiting_.back().item.get()) world.SetAsleepInUpdate(item, false);
    waiting_.pop_back();
  }
}

void ItemCuller::DropGone() {
  // Objects destroyed while asleep (a restart, a scene load) leave their entries.
  std::erase_if(waiting_, [](const Waiting& w) { return !w.item; });
  std::make_heap(waiting_.begin(), waiting_.end(), Later{});
  nextSweep_ = std::max<size_t>(1024, waiting_.size() * 2);
}

}  // namespace beatpath
