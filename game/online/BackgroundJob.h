// A piece of pure work (reading a large downloaded level, say) run on a
// worker thread so the frame that receives it does not stall. The game
// thread polls done() and takes the result; a job dropped before it is done
// finishes on its own and its result is thrown away.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace beatpath {

template <class T>
class BackgroundJob {
 public:
  static std::unique_ptr<BackgroundJob> Start(std::function<T()> work) {
    auto shared = std::make_shared<Shared>();
    try {
      std::thread([shared, work = std::move(work)] {
        shared->result = work();
        shared->finished.store(true, std::memory_order_release);
      }).detach();
    } catch (const std::system_error&) {
      shared->result = work();  // no thread to be had: do it here
      shared->finished = true;
    }
    return std::unique_ptr<BackgroundJob>(new BackgroundJob(std::move(shared)));
  }

  bool done() const { return shared_->finished.load(std::memory_order_acquire); }
  // The result; valid once done().
  T Take() { return std::move(shared_->result); }

 private:
  struct Shared {
    T result{};
    std::atomic<bool> finished{false};
  };
  explicit BackgroundJob(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace beatpath
