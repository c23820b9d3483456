#pragma once
// The Windows backend's seams: how PlayWave finds sndPlaySoundA in winmm, and
// how a test knows the sound thread has dealt with what was asked of it.

#include <windows.h>

namespace punitama::SE_WAV {

using SndPlaySoundAProc = UINT(WINAPI*)(LPCSTR soundName, UINT flags);

// Finds the entry point, or returns null when winmm or the entry is missing.
using EntryLoader = SndPlaySoundAProc (*)();

// LoadLibrary of winmm, then GetProcAddress of sndPlaySoundA.
SndPlaySoundAProc LoadSndPlaySoundA();

// Makes PlayWave look the entry up with `loader` from its next call on, and
// forgets any entry found before. PlayWave starts out with LoadSndPlaySoundA.
void SetEntryLoader(EntryLoader loader);

// Returns once the sound thread has handed every request made so far to
// sndPlaySoundA, or dropped it for a newer one. The game never waits.
void WaitForSoundThread();

}  // namespace punitama::SE_WAV
