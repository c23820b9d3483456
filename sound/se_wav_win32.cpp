// PlayWave on Windows: sndPlaySoundA of winmm, found at run time so that a
// system without winmm still runs the game, silently. The call itself, which
// stops the cue still sounding and opens the new one before it returns, runs
// on a sound thread of the program's own; the caller only converts the name
// and leaves it in a slot that holds one request, the newest.

#include "sound/se_wav_win32.h"

#include <mmsystem.h>

#include <string>
#include <utility>

#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

// Everything below is shared between the callers and the sound thread, under `lock`.
struct SoundThread {
  CRITICAL_SECTION lock;
  CONDITION_VARIABLE changed;  // a request came, or one was dealt with
  HANDLE thread = nullptr;
  EntryLoader entryLoader = LoadSndPlaySoundA;
  // Remembered once found; a failed look-up leaves it null and is tried again.
  SndPlaySoundAProc rememberedEntry = nullptr;
  std::string pending;
  bool hasPending = false;
  bool busy = false;  // the thread is between taking a request and finishing it
};

SoundThread* sound = nullptr;

DWORD WINAPI RunSoundThread(void*) {
  SoundThread& s = *sound;
  EnterCriticalSection(&s.lock);
  for (;;) {
    while (!s.hasPending) {
      s.busy = false;
      WakeAllConditionVariable(&s.changed);
      SleepConditionVariableCS(&s.changed, &s.lock, INFINITE);
    }
    // Only the newest request is played; older ones it replaced are dropped.
    std::string name = std::move(s.pending);
    s.hasPending = false;
    s.busy = true;
    SndPlaySoundAProc entry = s.rememberedEntry;
    const EntryLoader loader = s.entryLoader;
    LeaveCriticalSection(&s.lock);
    // Looked up here, so that loading winmm is not the caller's time either.
    if (entry == nullptr) {
      entry = loader();
      EnterCriticalSection(&s.lock);
      if (s.entryLoader == loader) {
        s.rememberedEntry = entry;
      }
      LeaveCriticalSection(&s.lock);
    }
    if (entry != nullptr) {
      // Whether it started is of no interest: a cue that fails is just not heard.
      static_cast<void>(entry(name.c_str(), SND_ASYNC));
    }
    EnterCriticalSection(&s.lock);
  }
}

// Made on the first call. Never stopped: the process ends without waiting
// for it, as it ends without waiting for a cue.
bool StartSoundThread() {
  if (sound != nullptr) {
    return sound->thread != nullptr;
  }
  sound = new SoundThread;
  InitializeCriticalSection(&sound->lock);
  InitializeConditionVariable(&sound->changed);
  sound->thread = CreateThread(nullptr, 0, RunSoundThread, nullptr, 0, nullptr);
  return sound->thread != nullptr;
}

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
  if (!StartSoundThread()) {
    return;
  }
  EnterCriticalSection(&sound->lock);
  sound->entryLoader = loader;
  sound->rememberedEntry = nullptr;
  LeaveCriticalSection(&sound->lock);
}

void WaitForSoundThread() {
  if (!StartSoundThread()) {
    return;
  }
  EnterCriticalSection(&sound->lock);
  while (sound->hasPending || sound->busy) {
    SleepConditionVariableCS(&sound->changed, &sound->lock, INFINITE);
  }
  LeaveCriticalSection(&sound->lock);
}

void PlayWave(std::u16string& fileName) {
  try {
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
    ansi.pop_back();  // the terminator the conversion wrote
    if (!StartSoundThread()) {
      return;
    }
    EnterCriticalSection(&sound->lock);
    sound->pending = std::move(ansi);
    sound->hasPending = true;
    LeaveCriticalSection(&sound->lock);
    WakeAllConditionVariable(&sound->changed);
  } catch (...) {
    // Nothing a cue does may reach the game.
  }
}

}  // namespace punitama::SE_WAV
