#pragma once
// The newest cue a sound thread has still to start. Callers leave a name here
// and return at once; a name not yet taken when a newer one comes is dropped,
// so a burst of calls costs the sound thread what one call costs.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace punitama::SE_WAV {

class RequestSlot {
 public:
  // `wake` is called, with the slot's lock held, when a name arrives in an
  // empty slot and when the slot is closed: the thread is to look again.
  // A thread that waits in Wait needs none.
  void SetWake(std::function<void()> wake);

  // Leaves `name` as the one waiting, in place of any older one.
  void Put(std::string name);

  // The name waiting, if any, without waiting for one.
  std::optional<std::string> Take();

  // Waits for a name; nothing once the slot is closed.
  std::optional<std::string> Wait();

  // A name waits, or the slot is closed: whatever the thread is about to
  // start has been superseded.
  bool HasNewer() const;

  void Close();
  bool Closed() const;

  // The thread has dealt with the name it took last.
  void Done();

  // Returns once no name waits and the thread has dealt with the last one
  // taken. Only tests wait so.
  void WaitUntilDone();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> wake_;
  std::optional<std::string> pending_;
  bool busy_ = false;  // between a Take or Wait and its Done
  bool closed_ = false;
};

}  // namespace punitama::SE_WAV
