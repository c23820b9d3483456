// The sound thread's wait against a request handed over just before it.

#include "sound/loop_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sound/request_slot.h"

namespace punitama::SE_WAV {
namespace {

// The request comes after the thread last looked at the slot and before the
// loop waits: its wake-up was sent before the loop prepared. The wait must
// not sleep through it; a guard wakes the loop if it does, much later.
TEST(LoopWait, RequestPutJustBeforeTheWaitWakesIt) {
  pa_mainloop* loop = pa_mainloop_new();
  ASSERT_NE(loop, nullptr);
  RequestSlot slot;
  slot.SetWake([loop] { pa_mainloop_wakeup(loop); });
  slot.Put("ptsound1.wav");

  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
  bool guardWoke = false;
  std::thread guard([&] {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return returned; })) {
      guardWoke = true;
      pa_mainloop_wakeup(loop);
    }
  });
  EXPECT_GE(WaitAndDispatch(loop, [&slot] { return slot.HasNewer(); }), 0);
  {
    std::lock_guard lock(mutex);
    returned = true;
  }
  changed.notify_all();
  guard.join();
  EXPECT_FALSE(guardWoke) << "slept through the request";
  EXPECT_EQ(slot.Take(), "ptsound1.wav");
  slot.SetWake(nullptr);
  pa_mainloop_free(loop);
}

}  // namespace
}  // namespace punitama::SE_WAV
