// Reads what the test build wrote about a run and checks it against the
// game's rules, event by event; reports what it counted.
//
//   trace_check game TRACE [--never-hatch] [--ticks N] [--min-keys N] [--hatch]
//       every tick shows the frame the egg's state calls for, every key does
//       exactly what its code asks (cue, then caption), requests rise only
//       when none runs and end by an enter or after their lifetime, at most
//       one hatch box, and nothing after the end
//   trace_check live TRACE PROBE_LOG
//       every caption the probe read off the window is one of the six, in the
//       order the trace set them, and the last one is the trace's last
//   trace_check heard TRACE RECORDING CUT_MS
//       the recording (raw s16 mono 22050 Hz) holds each traced cue as a tone
//       of its own pitch, in order; cues cut short after CUT_MS or less by
//       the next call need not be heard whole

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pet/pet_state.h"

namespace {

using punitama::CommandCaption;

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string Caption(int index) { return Utf8(CommandCaption(static_cast<std::int16_t>(index))); }

int CaptionIndex(const std::string& text) {
  for (int i = 0; i < punitama::kCommandCount; ++i)
    if (Caption(i) == text) return i;
  return -1;
}

struct Line {
  long ms = 0;
  std::string what;
  std::string rest;
  int number = 0;
};

std::vector<Line> ReadTrace(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "trace_check: cannot read %s\n", path);
    std::exit(2);
  }
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    Line line;
    std::istringstream fields(text);
    fields >> line.ms >> line.what;
    std::getline(fields >> std::ws, line.rest);
    line.number = std::atoi(line.rest.c_str());
    lines.push_back(line);
  }
  return lines;
}

int errors = 0;
void Error(std::size_t at, const std::string& what) {
  if (++errors <= 20) std::fprintf(stderr, "trace line %zu: %s\n", at + 1, what.c_str());
}

bool IsSelect(int code) { return code == 49 || code == 90 || code == 97; }
bool IsEnter(int code) { return code == 50 || code == 88 || code == 98; }

int Game(const std::vector<Line>& trace, bool neverHatch, long wantTicks, long minKeys, bool wantHatch) {
  long ticks = 0, keys = 0, selects = 0, enters = 0, raised = 0, lapsed = 0, boxes = 0, requestCount = 0;
  int command = 0, shownType = 0;
  bool running = false, iconDue = false, unloaded = false, ended = false, hatchDue = false;
  long raisedAt = 0;
  std::vector<std::string> expected;  // what the handler that just ran must do next, in order
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Line& l = trace[i];
    const std::string full = l.what + (l.rest.empty() ? "" : " " + l.rest);
    if (ended) Error(i, "after the end: " + full);
    if (!expected.empty()) {
      if (full != expected.front()) Error(i, "expected '" + expected.front() + "', got '" + full + "'");
      expected.erase(expected.begin());
      continue;
    }
    if (l.what == "caption" && ticks == 0 && keys == 0 && i == 0 && l.rest == Caption(0)) {
      // mainForm's title at creation.
    } else if (l.what == "tick") {
      if (unloaded) Error(i, "a tick after mainForm was unloaded");
      if (iconDue) Error(i, "a tick without an icon");
      if (l.number != ticks + 1) Error(i, "tick numbers skip");
      ticks = l.number;
      iconDue = true;
    } else if (l.what == "icon") {
      if (!iconDue) Error(i, "an icon outside a tick");
      iconDue = false;
      const int frame = l.number, type = frame / 2;
      if (frame < 0 || frame > 9) Error(i, "no such frame");
      // IconPhase is -1 on odd ticks: the even frame of the pair.
      if ((frame % 2 == 0) != (ticks % 2 == 1)) Error(i, "frame of the wrong phase");
      if (running) {
        if (shownType == 0 && type != 0) shownType = type;
        if (type == 0 || type != shownType) Error(i, "a running request shows the wrong colour");
        if (ticks - raisedAt == punitama::kRequestLifetime + 1) running = false, ++lapsed;
      } else if (type != 0) {
        Error(i, "a request colour with no request running");
      }
      hatchDue = !running && requestCount >= punitama::kRequestsBeforeHatch;
    } else if (l.what == "cue" && l.rest == "ptsound1.wav") {
      if (running) Error(i, "a request raised while one runs");
      if (i == 0 || trace[i - 1].what != "icon") Error(i, "a request raised outside a tick");
      if (!neverHatch && requestCount >= punitama::kRequestsBeforeHatch) Error(i, "an eleventh request");
      running = true, shownType = 0, raisedAt = ticks, ++raised, ++requestCount;
      if (neverHatch && requestCount >= punitama::kRequestsBeforeHatch) requestCount = 0;
    } else if (l.what == "key") {
      ++keys;
      if (unloaded) Error(i, "a key after mainForm was unloaded");
      if (l.number == 27) {
        expected = {"end"};
      } else if (IsSelect(l.number)) {
        ++selects;
        command = (command + 1) % punitama::kCommandCount;
        expected = {"cue ptsound4.wav", "caption " + Caption(command)};
      } else if (IsEnter(l.number) && command > 0) {
        ++enters;
        command = 0, running = false;
        expected = {"cue ptsound3.wav", "caption " + Caption(0)};
      }
    } else if (l.what == "box-open") {
      ++boxes;
      if (boxes > 1) Error(i, "a second hatch box");
      if (!hatchDue) Error(i, "a hatch before the egg was due");
      if (i == 0 || trace[i - 1].what != "icon") Error(i, "a hatch outside a tick");
    } else if (l.what == "box-closed") {
      expected = {"cue ptsound2.wav", "unload", "birth-load"};
      unloaded = true;
    } else if (l.what == "end" || l.what == "closed" || l.what == "session-end") {
      ended = l.what == "end";
    } else if (l.what == "label1" || l.what == "label2" || l.what == "label3" || l.what == "picture" ||
               l.what == "tooltip" || l.what == "birth-shown") {
      if (!unloaded) Error(i, "the birth window before the hatch");
    } else {
      Error(i, "unexpected: " + full);
    }
  }
  if (!expected.empty()) Error(trace.size(), "the trace stops before '" + expected.front() + "'");
  if (wantTicks > 0 && ticks != wantTicks) Error(trace.size(), "ticks: " + std::to_string(ticks));
  if (keys < minKeys) Error(trace.size(), "keys: " + std::to_string(keys));
  if (wantHatch && boxes != 1) Error(trace.size(), "no hatch");
  if (!wantHatch && boxes != 0) Error(trace.size(), "a hatch");
  std::printf("ticks=%ld keys=%ld selects=%ld enters=%ld raised=%ld lapsed=%ld boxes=%ld\n", ticks, keys,
              selects, enters, raised, lapsed, boxes);
  return errors == 0 ? 0 : 1;
}

int Live(const std::vector<Line>& trace, const char* probeLog) {
  std::vector<std::string> set;
  for (const Line& l : trace)
    if (l.what == "caption") set.push_back(l.rest);
  std::ifstream in(probeLog);
  std::string text, last;
  std::size_t at = 0, seen = 0, checkpoints = 0;
  while (std::getline(in, text)) {
    std::string caption;
    if (text.rfind("caption ", 0) == 0) {
      caption = text.substr(8);
    } else if (text.rfind("checkpoint ", 0) == 0) {
      caption = text.substr(text.find(' ', 11) + 1);
      ++checkpoints;
    } else {
      continue;
    }
    ++seen;
    if (CaptionIndex(caption) < 0) Error(seen, "the window showed '" + caption + "'");
    // What the window shows is the newest caption set; it may skip some that
    // were replaced before the probe read them, but never go back. Two
    // notices read after the same change give the same text twice.
    if (caption == last) continue;
    std::size_t k = at;
    while (k < set.size() && set[k] != caption) ++k;
    if (k == set.size() && !(at > 0 && set[at - 1] == caption) && !(at == 0 && caption == Caption(0)))
      Error(seen, "the window showed '" + caption + "' out of order");
    else if (k < set.size())
      at = k + 1;
    last = caption;
  }
  const std::string final = set.empty() ? Caption(0) : set.back();
  if (last != final) Error(seen, "the window ends with '" + last + "', the trace with '" + final + "'");
  std::printf("captions_read=%zu checkpoints=%zu captions_set=%zu\n", seen, checkpoints, set.size());
  return errors == 0 && checkpoints > 0 ? 0 : 1;
}

// The test tones' pitches, cue 1 to 4.
constexpr double kPitch[4] = {400, 700, 1100, 1700};
constexpr int kRate = 22050;
constexpr std::size_t kWindow = kRate / 100;

int Heard(const std::vector<Line>& trace, const char* recording, long cutMs) {
  std::ifstream in(recording, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), 2)) samples.push_back(sample);
  // Each 10 ms window: the cue whose pitch carries most of its power, or none.
  std::vector<int> windows;
  for (std::size_t w = 0; w + kWindow <= samples.size(); w += kWindow) {
    double energy = 0, best = 0;
    int cue = 0;
    for (std::size_t j = 0; j < kWindow; ++j) energy += double(samples[w + j]) * samples[w + j];
    for (int c = 0; c < 4; ++c) {
      const double k = 2 * std::cos(2 * M_PI * kPitch[c] / kRate);
      double s1 = 0, s2 = 0;
      for (std::size_t j = 0; j < kWindow; ++j) {
        const double s0 = samples[w + j] + k * s1 - s2;
        s2 = s1, s1 = s0;
      }
      const double power = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(kWindow);
      if (power > best) best = power, cue = c + 1;
    }
    windows.push_back(energy / double(kWindow) > 1e5 && best > 0.5 * energy ? cue : 0);
  }
  struct Tone {
    int cue;
    int first, last;
  };
  std::vector<Tone> tones;
  for (int w = 0; w < static_cast<int>(windows.size()); ++w) {
    const int cue = windows[static_cast<std::size_t>(w)];
    if (cue == 0) continue;
    if (!tones.empty() && tones.back().cue == cue && w - tones.back().last <= 2)
      tones.back().last = w;
    else
      tones.push_back({cue, w, w});
  }
  // A window's worth of pitch at a cut is noise, not a cue.
  std::erase_if(tones, [](const Tone& t) { return t.last == t.first; });
  struct Call {
    int cue;
    long ms, sounded;
  };
  std::vector<Call> calls;
  for (const Line& l : trace)
    if (l.what == "cue") calls.push_back({l.rest[7] - '0', l.ms, 1 << 30});
  for (std::size_t c = 0; c + 1 < calls.size(); ++c) calls[c].sounded = calls[c + 1].ms - calls[c].ms;
  std::size_t t = 0;
  long cutShort = 0;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    const bool mayBeLost = calls[c].sounded <= cutMs;
    if (t < tones.size() && tones[t].cue == calls[c].cue) {
      const long heardMs = (tones[t].last - tones[t].first + 1) * 10;
      if (calls[c].sounded < 200) {
        ++cutShort;
        if (heardMs > calls[c].sounded + 60)
          Error(c, "cue " + std::to_string(calls[c].cue) + " sounded on " + std::to_string(heardMs) +
                       " ms after the next call at " + std::to_string(calls[c].sounded) + " ms");
      }
      ++t;
    } else if (!mayBeLost) {
      Error(c, "cue " + std::to_string(calls[c].cue) + " at " + std::to_string(calls[c].ms) +
                   " ms not heard (next heard: " + (t < tones.size() ? std::to_string(tones[t].cue) : "none") +
                   ")");
    }
  }
  if (t != tones.size()) Error(calls.size(), std::to_string(tones.size() - t) + " tones heard beyond the calls");
  std::printf("calls=%zu tones=%zu cut_short=%ld\n", calls.size(), tones.size(), cutShort);
  return errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: trace_check game|live|heard TRACE ...\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  const auto trace = ReadTrace(argv[2]);
  if (mode == "game") {
    bool neverHatch = false, hatch = false;
    long ticks = 0, minKeys = 0;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--never-hatch") neverHatch = true;
      if (arg == "--hatch") hatch = true;
      if (arg == "--ticks" && i + 1 < argc) ticks = std::atol(argv[++i]);
      if (arg == "--min-keys" && i + 1 < argc) minKeys = std::atol(argv[++i]);
    }
    return Game(trace, neverHatch, ticks, minKeys, hatch);
  }
  if (mode == "live" && argc == 4) return Live(trace, argv[3]);
  if (mode == "heard" && argc == 5) return Heard(trace, argv[3], std::atol(argv[4]));
  std::fputs("trace_check: bad arguments\n", stderr);
  return 2;
}
