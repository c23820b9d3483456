#include "sound/loop_wait.h"

namespace punitama::SE_WAV {

int WaitAndDispatch(pa_mainloop* loop, const std::function<bool()>& workWaiting) {
  if (pa_mainloop_prepare(loop, -1) < 0) {
    return -1;
  }
  // Preparing throws away every wake-up sent so far, also one for work handed
  // over since the caller last looked: so it is looked for again now, and
  // anything handed over later wakes the poll.
  if (workWaiting()) {
    pa_mainloop_wakeup(loop);
  }
  if (pa_mainloop_poll(loop) < 0) {
    return -1;
  }
  return pa_mainloop_dispatch(loop);
}

}  // namespace punitama::SE_WAV
