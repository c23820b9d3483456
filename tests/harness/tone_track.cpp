// Reads a raw recording (signed 16-bit little-endian, mono, 22050 Hz) and
// prints each run of steady tone it holds, one a line:
//   START END HZ CUE              seconds, the pitch, and the stand-in cue (1 to 4) of
//                                 that pitch (tests/harness/make-tones.sh), 0 for none
// With --segments, only the cues' runs, as "segment START_MS LENGTH_MS CUE".
//
// The pitch of each 10 ms window comes from the spacing of its zero
// crossings, so a window that is only partly loud (a tone starting or being
// cut off) still reads its own pitch.
//   tone-track [--segments] FILE

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kWindow = kRate / 100;
constexpr double kSilence = 300.0;   // RMS below this (of 32767) is silence
constexpr double kSamePitch = 0.08;  // windows within 8% belong to one tone
// The stand-in cues' pitches, cue 1 to 4; keep in step with make-tones.sh.
constexpr double kCuePitch[4] = {400, 700, 1100, 1700};

struct Run {
  double start;
  double end;
  double hzSum;
  int windows;
  double Hz() const { return hzSum / windows; }
};

int CueOf(double hz) {
  for (int cue = 0; cue < 4; ++cue) {
    if (std::fabs(hz - kCuePitch[cue]) < 0.06 * kCuePitch[cue]) return cue + 1;
  }
  return 0;
}

// The pitch of one window, or 0 when it is silent or holds no tone.
double WindowHz(const std::int16_t* part) {
  double energy = 0;
  int crossings = 0;
  int first = 0;
  int last = 0;
  for (int i = 0; i < kWindow; ++i) {
    energy += double(part[i]) * double(part[i]);
    if (i > 0 && (part[i - 1] < 0) != (part[i] < 0)) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  if (std::sqrt(energy / kWindow) < kSilence || crossings < 3) return 0;
  const double halfPeriod = double(last - first) / (crossings - 1);
  return kRate / (2.0 * halfPeriod);
}

}  // namespace

int main(int argc, char** argv) {
  const bool segments = argc == 3 && std::strcmp(argv[1], "--segments") == 0;
  if (argc != 2 && !segments) {
    std::fprintf(stderr, "usage: tone-track [--segments] FILE\n");
    return 2;
  }
  std::ifstream in(argv[argc - 1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tone-track: cannot read %s\n", argv[argc - 1]);
    return 2;
  }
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
    const double hz = WindowHz(samples.data() + at);
    const double start = double(at) / kRate;
    const double end = double(at + kWindow) / kRate;
    if (hz == 0) {
      inRun = false;
      continue;
    }
    if (inRun && std::fabs(hz - runs.back().Hz()) < kSamePitch * hz) {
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
    if (run.windows < 3) continue;
    if (!tones.empty() && run.start - tones.back().end < 0.025 &&
        std::fabs(run.Hz() - tones.back().Hz()) < kSamePitch * run.Hz()) {
      tones.back().end = run.end;
      tones.back().hzSum += run.hzSum;
      tones.back().windows += run.windows;
    } else {
      tones.push_back(run);
    }
  }
  for (const Run& tone : tones) {
    const int cue = CueOf(tone.Hz());
    if (!segments) {
      std::printf("%.2f %.2f %.0f %d\n", tone.start, tone.end, tone.Hz(), cue);
    } else if (cue != 0) {
      std::printf("segment %ld %ld %d\n", std::lround(tone.start * 1000),
                  std::lround((tone.end - tone.start) * 1000), cue);
    }
  }
  return 0;
}
