#pragma once
// SE_WAV: starts one of the game's WAV cues playing and returns at once.

#include <string>

namespace punitama::SE_WAV {

// Plays the named WAV file from the current working directory without waiting.
// Never fails or reports anything; the caller's text is left as it was.
void PlayWave(std::u16string& fileName);

}  // namespace punitama::SE_WAV
