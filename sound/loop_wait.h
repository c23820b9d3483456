#pragma once
// One wait of the sound thread's main loop that cannot sleep through work
// handed over just before it.

#include <pulse/mainloop.h>

#include <functional>

namespace punitama::SE_WAV {

// Waits for the loop's next events and dispatches them; returns at once when
// `workWaiting` says there is work once the loop is ready to wait. A negative
// result: the loop has failed or was told to quit.
int WaitAndDispatch(pa_mainloop* loop, const std::function<bool()>& workWaiting);

}  // namespace punitama::SE_WAV
