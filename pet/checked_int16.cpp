/*
 * Ends the process on counter overflow, flushing the message before the abort.
 */
#include "pet/checked_int16.h"

#include <cstdio>
#include <cstdlib>

namespace punitama {

void TrapOverflow() {
  std::fputs("punitama: run-time error 6: overflow\n", stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace punitama
