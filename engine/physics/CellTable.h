#pragma once

// The physics grid's cells: the colliders of each occupied cell, found by the
// cell's packed key. Open addressing with linear probing in a power-of-two
// table, so a look-up is a multiply, a shift and usually one probe: a ray or
// a box query looks up every cell it crosses, most of them empty.
//
// Inserting may move the cells: no reference to a cell's list is kept across
// an insertion.

#include <cstdint>
#include <vector>

namespace bp {

template <class Value>
class CellTable {
 public:
  // The cell's value, or null when the cell holds nothing.
  Value* find(int64_t key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  // The cell's value, made empty when the cell is new.
  Value& operator[](int64_t key) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(key);
    for (; slots_[i].used; i = (i + 1) & mask_)
      if (slots_[i].key == key) return slots_[i].value;
    slots_[i].used = true;
    slots_[i].key = key;
    ++count_;
    return slots_[i].value;
  }

  // Forgets the cell; later cells of its probe run move back so that every
  // run stays unbroken.
  void erase(int64_t key) {
    if (slots_.empty()) return;
    size_t hole = Home(key);
    for (;; hole = (hole + 1) & mask_) {
      if (!slots_[hole].used) return;
      if (slots_[hole].key == key) break;
    }
    for (size_t next = (hole + 1) & mask_; slots_[next].used; next = (next + 1) & mask_) {
      const size_t home = Home(slots_[next].key);
      // The entry may fill the hole unless its home lies after the hole (cyclically) up to itself.
      const bool homeBetween = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (homeBetween) continue;
      slots_[hole].key = slots_[next].key;
      slots_[hole].value = std::move(slots_[next].value);
      hole = next;
    }
    slots_[hole].used = false;
    slots_[hole].value = Value{};
    --count_;
  }

  size_t size() const { return count_; }

  void clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
  }

 private:
  struct Slot {
    int64_t key = 0;
    bool used = false;
    Value value{};
  };

  size_t Home(int64_t key) const {
    // Fibonacci hashing: the top bits of the product mix all of the key's.
    const uint64_t mixed = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> shift_) & mask_;
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    const size_t capacity = old.empty() ? 64 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    count_ = 0;
    for (Slot& slot : old)
      if (slot.used) {
        size_t i = Home(slot.key);
        while (slots_[i].used) i = (i + 1) & mask_;
        slots_[i].used = true;
        slots_[i].key = slot.key;
        slots_[i].value = std::move(slot.value);
        ++count_;
      }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t count_ = 0;
};

}  // namespace bp
