// PlayWave on Windows: sndPlaySoundA of winmm, found at run time so that a
// system without winmm still runs the game, silently.

#include "sound/se_wav_win32.h"

#include <mmsystem.h>

#include <string>

#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

EntryLoader entryLoader = LoadSndPlaySoundA;
// Remembered once found; a failed look-up leaves it null and is tried again.
SndPlaySoundAProc rememberedEntry = nullptr;

}  // namespace

SndPlaySoundAProc LoadSndPlaySoundA() {
  HMODULE winmm = LoadLibraryW(L"winmm.dll");
  if (winmm == nullptr) {
    return nullptr;
  }
  FARPROC entry = GetProcAddress(winmm, "sndPlaySoundA");
  if (entry == nullptr) {
    FreeLibrary(winmm);
    return nullptr;
  }
  // The library stays loaded for the rest of the run, as the entry is kept.
  return reinterpret_cast<SndPlaySoundAProc>(reinterpret_cast<void*>(entry));
}

void SetEntryLoader(EntryLoader loader) {
  entryLoader = loader;
  rememberedEntry = nullptr;
}

void PlayWave(std::u16string& fileName) {
  try {
    if (rememberedEntry == nullptr) {
      rememberedEntry = entryLoader();
      if (rememberedEntry == nullptr) {
        return;
      }
    }
    // A copy in the ANSI code page; the caller's text is not touched.
    const auto* wide = reinterpret_cast<const wchar_t*>(fileName.c_str());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
      return;
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi.data(), size, nullptr, nullptr) <= 0) {
      return;
    }
    // Whether it started is of no interest: a cue that fails is just not heard.
    static_cast<void>(rememberedEntry(ansi.c_str(), SND_ASYNC));
  } catch (...) {
    // Nothing a cue does may reach the game.
  }
}

}  // namespace punitama::SE_WAV
