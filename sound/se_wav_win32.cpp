// PlayWave on Windows: sndPlaySoundA of winmm, found at run time so that a
// system without winmm still runs the game, silently. The call itself, which
// stops the cue still sounding and opens the new one before it returns, runs
// on a sound thread of the program's own; the caller only converts the name
// and leaves it in a slot that holds one request, the newest.

#include "sound/se_wav_win32.h"

#include <mmsystem.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "sound/request_slot.h"
#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

// How the sound thread finds sndPlaySoundA; a test may swap the look-up.
struct Entry {
  std::mutex mutex;
  EntryLoader loader = LoadSndPlaySoundA;
  // Remembered once found; a failed look-up leaves it null and is tried again.
  SndPlaySoundAProc remembered = nullptr;
};

struct SoundThread {
  RequestSlot requests;
  Entry entry;
  bool running = false;
};

SoundThread* sound = nullptr;

void RunSoundThread(SoundThread& s) {
  while (std::optional<std::string> name = s.requests.Wait()) {
    SndPlaySoundAProc entry = nullptr;
    EntryLoader loader = nullptr;
    {
      std::lock_guard lock(s.entry.mutex);
      entry = s.entry.remembered;
      loader = s.entry.loader;
    }
    // Looked up here, so that loading winmm is not the caller's time either.
    if (entry == nullptr) {
      entry = loader();
      std::lock_guard lock(s.entry.mutex);
      if (s.entry.loader == loader) {
        s.entry.remembered = entry;
      }
    }
    if (entry != nullptr) {
      // Whether it started is of no interest: a cue that fails is just not heard.
      static_cast<void>(entry(name->c_str(), SND_ASYNC));
    }
    s.requests.Done();
  }
}

// Made on the first call. Never stopped: the process ends without waiting
// for it, as it ends without waiting for a cue.
bool StartSoundThread() {
  if (sound != nullptr) {
    return sound->running;
  }
  sound = new SoundThread;
  try {
    std::thread(RunSoundThread, std::ref(*sound)).detach();
    sound->running = true;
  } catch (...) {
    // No thread, no sound.
  }
  return sound->running;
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
  std::lock_guard lock(sound->entry.mutex);
  sound->entry.loader = loader;
  sound->entry.remembered = nullptr;
}

void WaitForSoundThread() {
  if (!StartSoundThread()) {
    return;
  }
  sound->requests.WaitUntilDone();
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
    sound->requests.Put(std::move(ansi));
  } catch (...) {
    // Nothing a cue does may reach the game.
  }
}

}  // namespace punitama::SE_WAV
