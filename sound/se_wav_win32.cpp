// PlayWave on Windows: sndPlaySoundA of winmm, found at run time so that a
// system without winmm still runs the game, silently. The caller only leaves
// the name in a slot that holds one request, the newest; a sound thread of
// the program's own reads that file whole with the wide API, walks its chunks
// and hands winmm a plain copy of its format and samples from memory. So
// winmm never opens the file itself: not a name it would turn into the ANSI
// code page, not a size field that lies, not a file rewritten while it sounds.

#include "sound/se_wav_win32.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "sound/request_slot.h"
#include "sound/se_wav.h"
#include "sound/wav_image.h"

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

// Wide to UTF-8 and back: the request slot carries bytes, and the name
// must reach CreateFileW as it was given, whatever the code page.
std::string Utf8(const std::u16string& text) {
  const auto* wide = reinterpret_cast<const wchar_t*>(text.c_str());
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    return {};
  }
  std::string out(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr) <= 0) {
    return {};
  }
  out.pop_back();  // the terminator the conversion wrote
  return out;
}

std::wstring Wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (size <= 0) {
    return {};
  }
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  if (MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), size) <= 0) {
    return {};
  }
  out.pop_back();
  return out;
}

// Up to kMaxCueBytes of a plain file, the name resolved against the working
// directory; nothing for what cannot be opened or is no file on a disk.
// Others may go on writing or replacing it meanwhile.
std::optional<std::string> ReadCueFile(const std::wstring& name) {
  HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::optional<std::string> read;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) != 0) {
    std::string bytes(
        std::min<std::size_t>(kMaxCueBytes, static_cast<std::size_t>(std::max<LONGLONG>(size.QuadPart, 0))),
        '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      DWORD n = 0;
      if (ReadFile(file, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr) == 0 ||
          n == 0) {
        break;  // shorter than it was a moment ago: what was there is the cue
      }
      got += n;
    }
    bytes.resize(got);
    read = std::move(bytes);
  }
  CloseHandle(file);
  return read;
}

// What winmm is to play for the named file: the file rebuilt with nothing
// but its format and samples, or empty when it holds no sound.
std::string CueImage(const std::string& name) {
  const std::optional<std::string> bytes = ReadCueFile(Wide(name));
  if (!bytes) {
    return {};
  }
  const std::optional<WavImage> image = ReadWavImage(*bytes);
  if (!image || image->data.empty()) {
    return {};
  }
  return PlainWavFile(*image);
}

void RunSoundThread(SoundThread& s) {
  // The image winmm may still be reading: it plays from this memory until
  // stopped, so it is kept until then.
  std::string playing;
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
      // Read while the old cue still sounds; a file with no sound in it (or
      // none at all, or too big for the memory left) plays nothing, and
      // still ends the old cue.
      std::string next;
      try {
        next = CueImage(*name);
      } catch (...) {
        next.clear();
      }
      if (!playing.empty()) {
        static_cast<void>(entry(nullptr, 0));
      }
      playing = std::move(next);
      if (!playing.empty()) {
        // Whether it started is of no interest: a cue that fails is just not heard.
        static_cast<void>(entry(playing.data(), SND_MEMORY | SND_ASYNC));
      }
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
    // A copy; the caller's text is not touched. A name that cannot be
    // converted names no file, and so ends the cue sounding, as one that
    // names no file does.
    std::string name = Utf8(fileName);
    if (!StartSoundThread()) {
      return;
    }
    sound->requests.Put(std::move(name));
  } catch (...) {
    // Nothing a cue does may reach the game.
  }
}

}  // namespace punitama::SE_WAV
