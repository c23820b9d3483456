#pragma once
// The Windows backend's seam: how PlayWave finds sndPlaySoundA in winmm.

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

}  // namespace punitama::SE_WAV
