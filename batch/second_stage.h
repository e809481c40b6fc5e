// The second stage of a two-stage pipeline, on a thread of its own: the caller fills one batch while
// the stage works through the one before (double buffering), so each batch is worked on in the order
// it was handed over. The thread is made with the stage, whatever comes after, so that a run costs the
// same allocations however long it is. Without a thread (none asked for, or none to be had) the work
// is done on the caller's thread instead, at the hand-over.
#pragma once

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace quorvel {

// `Work` is called as bool(const Batch&) and returns false once it can do no more (a failed write,
// say); no batch is handed to it after that.
template <typename Batch, typename Work>
class SecondStage {
 public:
  // `threaded`: on a thread of its own; false works on the caller's thread, as the stage does anyway
  // where no thread can be had.
  SecondStage(Work work, bool threaded) : work_(std::move(work)) {
    if (!threaded) return;
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      // A process or thread limit: the caller's thread works.
    }
  }
  ~SecondStage() { Finish(); }
  SecondStage(const SecondStage&) = delete;
  SecondStage& operator=(const SecondStage&) = delete;

  // Hands `batch` over once the batch before it is done. The caller may then fill another, and touch
  // this one again only after the next HandOver or Finish. False when the work failed on an earlier
  // batch; `batch` is not worked on then.
  bool HandOver(const Batch& batch) {
    if (!Settle()) return false;
    if (!thread_.joinable()) return ok_ = work_(batch);
    pending_ = true;
    Send(&batch);
    return true;
  }

  // Waits for the batch handed over last and ends the thread. Whether the work succeeded on every
  // batch handed over.
  bool Finish() {
    const bool ok = Settle();
    if (thread_.joinable()) {
      Send(nullptr);
      thread_.join();
    }
    return ok;
  }

 private:
  [[gnu::noinline]] bool Settle() {
    if (pending_) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !handed_; });
      pending_ = false;
    }
    return ok_;
  }

  void Send(const Batch* batch) {
    {
      const std::lock_guard lock(mutex_);
      batch_ = batch;
      handed_ = true;
    }
    changed_.notify_one();
  }

  void Serve() {
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return handed_; });
      const Batch* const batch = batch_;
      lock.unlock();
      if (batch == nullptr) return;
      const bool ok = work_(*batch);
      lock.lock();
      ok_ = ok;
      handed_ = false;
      lock.unlock();
      changed_.notify_one();
    }
  }

  Work work_;
  // A batch goes over with handed_ set, and comes back done with it clear; nullptr is the end. The
  // work's own state is touched by the stage only while handed_ is set, by the caller only while not.
  std::mutex mutex_;
  std::condition_variable changed_;
  const Batch* batch_ = nullptr;
  bool handed_ = false;
  bool ok_ = true;
  bool pending_ = false;  // the caller's: a batch is handed over and not yet known done
  std::thread thread_;
};

}  // namespace quorvel
