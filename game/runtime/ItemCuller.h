// Placed objects that have grown have nothing to do until the avatar is the
// culling distance past them. They wait here asleep, nearest first, and the
// culler looks once a frame at the nearest instead of every object looking
// every frame; a woken object shrinks away in that same frame, as before.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace beatpath {

class ItemScript;

class ItemCuller {
 public:
  // Puts a grown object to sleep until it is due for culling.
  static void Hold(ItemScript& item);
  // Wakes it at once (it is to shrink away now).
  static void Release(ItemScript& item);

 private:
  struct Waiting {
    float xPos;
    uint64_t order;  // ties wake in the order they were held
    bp::Ref<ItemScript> item;
  };
  static ItemCuller& ForCurrentWorld();
  void WakeDue();
  void DropGone();

  std::vector<Waiting> waiting_;  // a min-heap on xPos
  uint64_t held_ = 0;
  size_t nextSweep_ = 1024;
};

}  // namespace beatpath
