// How long a PlayWave call holds up its caller: the median of 1000 calls with
// a real cue and with a missing one, run in the directory given (default: the
// working directory).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "sound/se_wav.h"

namespace {

constexpr int kCalls = 1000;

struct Figures {
  double median;
  double p90;
  double max;
};

Figures Measure(const std::string& name) {
  std::vector<double> micros;
  micros.reserve(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    std::u16string fileName(name.begin(), name.end());
    const auto start = std::chrono::steady_clock::now();
    punitama::SE_WAV::PlayWave(fileName);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    micros.push_back(took.count());
  }
  std::sort(micros.begin(), micros.end());
  return {micros[kCalls / 2], micros[kCalls * 9 / 10], micros.back()};
}

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::filesystem::current_path(argv[1]);
  }
#ifdef _WIN32
  const char* platform = "windows";
#else
  const char* platform = "linux";
#endif
  const char* cases[][2] = {{"real file", "ptsound4.wav"}, {"missing file", "no-such-cue.wav"}};
  for (const auto& [label, name] : cases) {
    const Figures figures = Measure(name);
    std::printf("sound_bench %s: PlayWave, %s (%s), %d calls: median %.1f us, p90 %.1f us, max %.1f us\n",
                platform, label, name, kCalls, figures.median, figures.p90, figures.max);
    std::fflush(stdout);
    Settle();
  }
  return 0;
}
