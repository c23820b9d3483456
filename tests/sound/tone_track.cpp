// Reads a raw recording (signed 16-bit, mono, 22050 Hz) and prints each run of
// steady tone it holds, one a line: start and end in seconds and the pitch in
// Hz, from zero crossings counted in 10 ms windows.
//   tone_track FILE

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kWindow = kRate / 100;
constexpr double kSilence = 300.0;  // RMS below this (of 32767) is silence
constexpr double kSamePitch = 0.08;  // windows within 8% belong to one tone

struct Run {
  double start;
  double end;
  double hzSum;
  int windows;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tone_track FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  }
  std::vector<Run> runs;
  bool inRun = false;
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    double energy = 0;
    int crossings = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) {
      energy += double(samples[i]) * double(samples[i]);
      if (i > at && (samples[i - 1] < 0) != (samples[i] < 0)) {
        ++crossings;
      }
    }
    const double rms = std::sqrt(energy / kWindow);
    const double start = double(at) / kRate;
    const double end = double(at + kWindow) / kRate;
    if (rms < kSilence) {
      inRun = false;
      continue;
    }
    const double hz = crossings * 100.0 / 2.0;
    if (inRun && std::fabs(hz - runs.back().hzSum / runs.back().windows) < kSamePitch * hz) {
      runs.back().end = end;
      runs.back().hzSum += hz;
      ++runs.back().windows;
    } else {
      runs.push_back({start, end, hz, 1});
      inRun = true;
    }
  }
  // Onsets and cut-offs leave fragments of a window or two; a tone is longer.
  // One tone broken by such a fragment is put back together.
  std::vector<Run> tones;
  for (const Run& run : runs) {
    if (run.windows < 3) {
      continue;
    }
    const double hz = run.hzSum / run.windows;
    if (!tones.empty() && run.start - tones.back().end < 0.025 &&
        std::fabs(hz - tones.back().hzSum / tones.back().windows) < kSamePitch * hz) {
      tones.back().end = run.end;
      tones.back().hzSum += run.hzSum;
      tones.back().windows += run.windows;
    } else {
      tones.push_back(run);
    }
  }
  for (const Run& tone : tones) {
    std::printf("%.2f %.2f %.0f\n", tone.start, tone.end, tone.hzSum / tone.windows);
  }
  return 0;
}
