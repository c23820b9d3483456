// Drives PlayWave from a small script on the command line, for the tests that
// must watch a real backend from outside (what it prints, what it plays):
//   play NAME       one PlayWave call; it must return within the time limit
//                   and leave the name as it was
//   burst N NAME    N such calls back to back
//   series N MS NAME  N such calls, MS apart
//   wait MS         lets the cue sound
//   copy FROM TO    replaces a file in the working directory
//   await           waits for a line on standard input: the test goes on
//                   once it has seen what it waits for
//   lock NAME       (Windows) holds NAME open with no sharing, so that nobody
//                   else can read it
//   peak KB         (Linux) the resident set has never been above KB so far
//   return          ends by returning from main, through every destructor,
//                   where the game itself leaves at once; must come last
// Prints nothing itself. Exit status: 0 all well, 2 bad script, 3 a call too
// slow, 4 a name changed, 5 more memory than allowed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound/se_wav.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Generous: a call that waited for the file or the device would take far
// longer. Both backends leave that work to a sound thread.
constexpr auto kCallLimit = std::chrono::milliseconds(100);

// One call, checked: returns the new exit status.
int Play(const std::string& name, int status) {
  std::u16string fileName(name.begin(), name.end());
  const std::u16string before = fileName;
  const auto start = std::chrono::steady_clock::now();
  punitama::SE_WAV::PlayWave(fileName);
  if (std::chrono::steady_clock::now() - start > kCallLimit && status == 0) {
    status = 3;
  }
  if (fileName != before) {
    status = 4;
  }
  return status;
}

#ifndef _WIN32
// The peak resident set of this process so far, in KiB.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
  }
  return -1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  int status = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasOperand = i + 1 < args.size();
    if (args[i] == "play" && hasOperand) {
      status = Play(args[++i], status);
    } else if (args[i] == "burst" && i + 2 < args.size()) {
      const int calls = std::atoi(args[i + 1].c_str());
      for (int call = 0; call < calls; ++call) {
        status = Play(args[i + 2], status);
      }
      i += 2;
    } else if (args[i] == "series" && i + 3 < args.size()) {
      const int calls = std::atoi(args[i + 1].c_str());
      const auto apart = std::chrono::milliseconds(std::atoi(args[i + 2].c_str()));
      for (int call = 0; call < calls; ++call) {
        status = Play(args[i + 3], status);
        std::this_thread::sleep_for(apart);
      }
      i += 3;
    } else if (args[i] == "wait" && hasOperand) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(args[++i].c_str())));
    } else if (args[i] == "await") {
      std::string line;
      std::getline(std::cin, line);
    } else if (args[i] == "return" && !hasOperand) {
      return status;
    } else if (args[i] == "copy" && i + 2 < args.size()) {
      // Rewritten in place, as an editor saves: the same file, new contents.
      // (mingw's copy_file takes any two files for the same one.)
      std::ifstream from(args[i + 1], std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(from), std::istreambuf_iterator<char>()};
      std::ofstream to(args[i + 2], std::ios::binary | std::ios::trunc);
      if (!from.is_open() || !to.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
        return 2;
      }
      i += 2;
#ifndef _WIN32
    } else if (args[i] == "peak" && hasOperand) {
      const long peak = PeakKilobytes();
      if ((peak < 0 || peak > std::atol(args[++i].c_str())) && status == 0) {
        status = 5;
      }
#else
    } else if (args[i] == "lock" && hasOperand) {
      // Kept open until the process ends.
      HANDLE file = CreateFileA(args[++i].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        return 2;
      }
#endif
    } else {
      return 2;
    }
  }
  // Ends the way the game does, at once and without waiting for a cue still
  // sounding; the sound layer's shutdown at a normal return is not what this
  // probe is about.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}
