// Splits a recording of the game's cues into the stretches where one test tone
// sounds, by loudness and pitch (zero crossings in 20 ms windows). Prints one
// line per stretch: "segment START_MS LENGTH_MS CUE", CUE 1 to 4 for the
// tones at 400, 800, 1200 and 1600 Hz. A single window between two tones, or
// at a tone's cut-off click, is not a stretch of its own.
//
//   tone_segments.exe RECORDING.raw RATE     (16-bit little-endian mono samples)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 2;
  const long rate = std::strtol(argv[2], nullptr, 10);
  std::vector<std::int16_t> samples;
  std::int16_t buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, sizeof(std::int16_t), 4096, file)) > 0) samples.insert(samples.end(), buffer, buffer + got);
  std::fclose(file);

  const std::size_t window = static_cast<std::size_t>(rate / 50);
  const std::size_t windows = samples.size() / window;
  std::vector<int> cues(windows, 0);
  for (std::size_t w = 0; w < windows; ++w) {
    const std::int16_t* part = samples.data() + w * window;
    double energy = 0;
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < window; ++i) {
      energy += static_cast<double>(part[i]) * part[i];
      if (i > 0 && ((part[i - 1] < 0) != (part[i] < 0))) {
        if (crossings++ == 0) first = i;
        last = i;
      }
    }
    const double rms = std::sqrt(energy / static_cast<double>(window));
    int cue = 0;
    // The pitch from the spacing of the crossings, so a window that is only
    // partly loud (a tone starting or stopping) still reads its own pitch.
    if (rms > 1000 && crossings >= 4) {
      const double halfPeriod = static_cast<double>(last - first) / (crossings - 1);
      const double hertz = static_cast<double>(rate) / (2.0 * halfPeriod);
      const int nearest = static_cast<int>(std::lround(hertz / 400.0));
      if (nearest >= 1 && nearest <= 4 && std::fabs(hertz - nearest * 400.0) < 120) cue = nearest;
    }
    cues[w] = cue;
  }
  for (std::size_t w = 1; w + 1 < windows; ++w) {
    if (cues[w] != cues[w - 1] && cues[w] != cues[w + 1]) cues[w] = cues[w - 1] == cues[w + 1] ? cues[w - 1] : 0;
  }
  std::size_t start = 0;
  for (std::size_t w = 1; w <= windows; ++w) {
    if (w < windows && cues[w] == cues[start]) continue;
    if (cues[start] != 0) std::printf("segment %zu %zu %d\n", start * 20, (w - start) * 20, cues[start]);
    start = w;
  }
  return 0;
}
