// Routines: C++20 coroutines that the main loop resumes once a frame, after
// Update, for delays, waits and network requests.
//
//   Routine Blink(Behaviour& self) {
//     co_await WaitForSeconds(0.5f);
//     co_await WaitUntil([&] { return request.done(); });
//   }
//   behaviour.StartRoutine(Blink(*this));
//
// A routine runs at once up to its first wait. It is resumed after Update in
// a later frame once its wait is over. It stops when its owner is destroyed or
// deactivated, or through StopRoutine. Awaiting another Routine runs it as a
// child and continues when the child ends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace bp {

class Behaviour;

struct WaitForSeconds { float seconds; };          // scaled game time
struct WaitForSecondsRealtime { float seconds; };  // unscaled time
struct NextFrame {};
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };

class Routine {
 public:
  struct promise_type {
    std::function<bool()> ready;   // resume when it says so (null: next frame)
    std::coroutine_handle<promise_type> child;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    Awaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Resumes if its wait is over (a child routine first); false once finished.
  bool Step();
  // Runs up to the first wait.
  void Begin();

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  friend struct promise_type;
  std::coroutine_handle<promise_type> handle_;
};

using RoutineId = uint64_t;

class RoutineScheduler {
 public:
  // Starts a routine owned by `owner` (may be null: then it runs until done).
  RoutineId Start(Behaviour* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Behaviour* owner);
  bool IsRunning(RoutineId id) const;
  // Resumes every routine whose wait is over (not those that waited this frame).
  void ResumeAll();
  void Clear() { entries_.clear(); }
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    RoutineId id;
    std::shared_ptr<ObjectLife> owner;  // null for unowned
    bool owned;
    Routine routine;
    int64_t lastStepFrame;
  };
  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
};

}  // namespace bp
