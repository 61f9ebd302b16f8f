/*
 * Runs coroutines in steps: each co_await leaves a condition or a child in the promise, and a
 * later step resumes the coroutine once that is satisfied. Start runs a routine to its first wait
 * and stores it only if it has not finished. ResumeAll steps an entry at most once a frame, and
 * stops those whose owner is gone or inactive. Stopping only empties an entry's routine; the entry
 * itself is erased at the end of ResumeAll.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace bp {

using Handle = std::coroutine_handle<Routine::promise_type>;

namespace {

// The child goes first: the promise holds it as a bare handle, so destroying the parent alone
// would leak it.
void DestroyChain(Handle h) {
  if (!h) return;
  DestroyChain(h.promise().child);
  h.promise().child = {};
  h.destroy();
}

// Resumes `h` (after its child) if its wait is over; true while it runs.
bool StepHandle(Handle h) {
  auto& p = h.promise();
  // A child that still waits keeps its parent suspended. Once it ends it is destroyed, and the
  // parent goes on in the same step.
  if (p.child) {
    if (!p.child.done() && StepHandle(p.child)) return true;
    DestroyChain(p.child);
    p.child = {};
  }
  if (p.ready && !p.ready()) return true;
  // Cleared before the resume, because the coroutine stores its next condition here while it runs;
  // clearing afterwards would wipe that.
  p.ready = nullptr;
  h.resume();
  return !h.done();
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
  // Rethrown only to reach the message. The error ends this coroutine alone: a parent awaiting it
  // carries on as after a normal end.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Write(std::string("A routine stopped on an error: ") + e.what());
  } catch (...) {
    Log::Write("A routine stopped on an unknown error");
  }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  // The deadline is fixed when the wait begins: 0.5 s awaited at time 10 ends at the first step
  // with time at or past 10.5.
  double until = Time::time() + w.seconds;
  ready = [until] { return Time::time() >= until; };
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  double until = Time::unscaledTime() + w.seconds;
  ready = [until] { return Time::unscaledTime() >= until; };
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  ready = nullptr;
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  ready = std::move(w.condition);
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  auto condition = std::move(w.condition);
  ready = [condition] { return !condition(); };
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine&& childRoutine) {
  // Ownership moves into this promise. Were the source handle not emptied, its destructor would
  // destroy the child.
  child = childRoutine.handle_;
  childRoutine.handle_ = {};
  if (child) child.resume();  // runs up to its first wait at once
  ready = nullptr;
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    DestroyChain(handle_);
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() { DestroyChain(handle_); }

void Routine::Begin() {
  if (handle_ && !handle_.done()) handle_.resume();
}

bool Routine::Step() {
  if (!handle_ || handle_.done()) return false;
  return StepHandle(handle_);
}

// ---------------------------------------------------------------- scheduler

RoutineId RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  RoutineId id = nextId_++;
  routine.Begin();
  if (routine.done()) return id;
  // Recording the current frame makes ResumeAll pass over the routine until a later frame.
  Entry e{id, owner ? owner->life() : nullptr, owner != nullptr, std::move(routine), Time::frameCount()};
  entries_.push_back(std::move(e));
  return id;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) e.routine = Routine();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
  for (Entry& e : entries_)
    if (e.owned && e.owner && e.owner->object == owner) e.routine = Routine();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return !e.routine.done();
  return false;
}

void RoutineScheduler::ResumeAll() {
  const int64_t frame = Time::frameCount();
  // Taken before the loop, so routines started by a resumed one are not visited in this pass.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    // Entries may be added while we resume; index, don't hold references.
    if (entries_[i].routine.done()) continue;
    // The flag tells a routine whose owner was destroyed, which must stop, from one that never had
    // an owner.
    if (entries_[i].owned) {
      Object* owner = entries_[i].owner ? entries_[i].owner->object : nullptr;
      auto* b = static_cast<Behaviour*>(owner);
      if (!b || !b->gameObject() || !b->gameObject()->activeInHierarchy()) {
        entries_[i].routine = Routine();
        continue;
      }
    }
    if (entries_[i].lastStepFrame >= frame) continue;
    entries_[i].lastStepFrame = frame;
    // Moved out while it runs, since a routine that starts another may make entries_ reallocate.
    Routine r = std::move(entries_[i].routine);
    r.Step();
    entries_[i].routine = std::move(r);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.routine.done(); });
}

}  // namespace bp
