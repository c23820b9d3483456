/*
 * Plays a cue by handing the platform a short-lived local string.
 */
#include "ui/cues.h"

#include <string>

namespace punitama {

void PlayCue(Platform& platform, std::u16string_view fileName) {
  std::u16string name(fileName);
  platform.PlayWave(name);
}

}  // namespace punitama
