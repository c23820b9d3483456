/*
 * Hands names from callers to one sound thread through a single place, under one mutex. Taking a
 * name marks the slot busy until Done, and one condition variable serves both those waiting for a
 * name and those waiting for the end.
 */
#include "sound/request_slot.h"

#include <utility>

namespace punitama::SE_WAV {

void RequestSlot::SetWake(std::function<void()> wake) {
  // Once this returns, no call of the old wake_ is still running, so the sound thread can clear it
  // and then free its loop.
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void RequestSlot::Put(std::string name) {
  std::lock_guard lock(mutex_);
  // A name already waiting has woken the thread; the new one replaces it.
  const bool woken = pending_.has_value();
  pending_ = std::move(name);
  if (!woken && wake_) {
    wake_();
  }
  changed_.notify_all();
}

std::optional<std::string> RequestSlot::Take() {
  std::lock_guard lock(mutex_);
  std::optional<std::string> name = std::exchange(pending_, std::nullopt);
  // An empty Take keeps the flag: an earlier name may still lack its Done.
  busy_ = busy_ || name.has_value();
  return name;
}

std::optional<std::string> RequestSlot::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_.has_value() || closed_; });
  // Closing wins over a name still waiting.
  if (closed_) {
    return std::nullopt;
  }
  busy_ = true;
  return std::exchange(pending_, std::nullopt);
}

bool RequestSlot::HasNewer() const {
  std::lock_guard lock(mutex_);
  return pending_.has_value() || closed_;
}

void RequestSlot::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  if (wake_) {
    wake_();
  }
  changed_.notify_all();
}

bool RequestSlot::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void RequestSlot::Done() {
  std::lock_guard lock(mutex_);
  busy_ = false;
  changed_.notify_all();
}

void RequestSlot::WaitUntilDone() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (!pending_.has_value() && !busy_) || closed_; });
}

}  // namespace punitama::SE_WAV
