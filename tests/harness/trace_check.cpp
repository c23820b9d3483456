// Reads the trace a test build wrote (tests/testbuild/trace_platform.h: one line per
// operation and event, on either desktop) and checks it against the game's
// rules, event by event; reports what it counted.
//
//   trace_check game TRACE [--hatch] [--never-hatch] [--ticks N] [--min-ticks N] [--min-keys N]
//                    [--outcome N] [--read-back]
//       start-up in its order, with the title and the emblem, off-screen;
//       every tick shows the frame the egg's state calls for, and the window
//       shows what was set; every key does exactly what its code asks (cue,
//       then caption); requests rise only when none runs and end by an enter
//       or after their lifetime; the score replayed from the trace is the
//       score at the hatch, whose steps come once, in order, with the
//       creature that score calls for (with --outcome, creature N, as a
//       driver that played a planned game expects); nothing after the end;
//       with --read-back, what the window shows read back after every
//       operation that changes it (caption, icon, the birth window's labels
//       and tool tip), as a test build on a real desktop writes it
//   trace_check live TRACE PROBE_LOG
//       every caption the probe read off the window is one of the six, in the
//       order the trace set them, and the last one is the trace's last
//   trace_check heard TRACE TONES --tone-ms N [--audible-ms N] [--jitter-ms N]
//       the tones heard in a recording (TONES: what tone-track read from it,
//       stand-in tones N ms long) are the traced cues, each at its own pitch,
//       each within --audible-ms of its call by the trace's times; a cue may
//       go unheard only when the next came within --audible-ms, never the
//       hatch; a tone cut off by the next heard stops with it (to --jitter-ms), and
//       a select cuts an enter's tone short; the hatch tone is heard last, whole
//   trace_check pace TRACE --birth-ms N [--max-gap-ms N] [--max-mean-ms N]
//       to the hatch box no tick comes more than --max-gap-ms after the one
//       before, the ticks average at most --max-mean-ms, and the birth window
//       is up within --birth-ms of the box closing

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

#include "pet/checked_int16.h"
#include "pet/hatch_outcome.h"
#include "pet/pet_state.h"
#include "ui/hatch.h"
#include "ui/main_form.h"
#include "ui/utf8.h"

namespace {

using punitama::CommandCaption;
using punitama::ToUtf8;

std::string Caption(int index) { return ToUtf8(CommandCaption(static_cast<std::int16_t>(index))); }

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

struct GameLimits {
  bool wantHatch = false;
  bool neverHatch = false;
  long ticks = 0;
  long minTicks = 0;
  long minKeys = 0;
  int outcome = -1;
  bool readBack = false;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

int Game(const std::vector<Line>& trace, const GameLimits& limits) {
  using punitama::PetState;
  long ticks = 0, keys = 0, selects = 0, enters = 0, raised = 0, lapsed = 0, boxes = 0;
  // The egg's counters, replayed from what the trace shows: the rules
  // themselves, with the request types the trace reports instead of dice.
  PetState pet;
  bool iconDue = false, unloaded = false, ended = false, hatchDue = false, shown = false;
  // What the window must still read back of the operation before.
  std::vector<std::string> readDue;
  long raisedAt = 0;
  std::string lastCaption = Caption(0), lastIcon = "emblem";
  std::string label2, label3, tooltip, previous;
  // Start-up, in its one order, before any event.
  std::vector<std::string> expected = {"create",    "seed",       "width 0", "height 0",
                                       "top -5000", "left -5000", "timer",   "show"};
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Line& l = trace[i];
    const std::string full = l.what + (l.rest.empty() ? "" : " " + l.rest);
    if (l.what == "read") {
      // What the window shows after the operation just before.
      const std::vector<std::string> words = Words(l.rest);
      const std::string what = words.empty() ? "" : words[0];
      const std::string value = l.rest.size() > what.size() ? l.rest.substr(what.size() + 1) : "";
      readDue.erase(std::remove(readDue.begin(), readDue.end(), what), readDue.end());
      if (what == "caption") {
        if (value != lastCaption)
          Error(i, "the window's caption is '" + value + "', not '" + lastCaption + "'");
      } else if (what == "icon") {
        if (words.size() < 2) Error(i, "no icon read");
        for (std::size_t w = 1; w < words.size(); ++w)
          if (words[w] != lastIcon) Error(i, "the window shows " + words[w] + ", not " + lastIcon);
      } else if (what == "place") {
        // The whole window beyond the screen's top left corner.
        if (words.size() != 5 || std::atoi(words[3].c_str()) > 0 || std::atoi(words[4].c_str()) > 0)
          Error(i, "mainForm is not off-screen: " + value);
      } else if (what == "label2" || what == "label3" || what == "tooltip") {
        const std::string& set = what == "label2" ? label2 : what == "label3" ? label3 : tooltip;
        if (value != set)
          Error(i, "the birth window shows '" + value + "' for " + what + ", not '" + set + "'");
      } else if (what != "label1") {
        Error(i, "unexpected: " + full);
      }
      continue;
    }
    // The line before, but for what the window read back.
    const std::string lastOp = previous;
    previous = l.what;
    for (const std::string& what : readDue) Error(i, "no " + what + " read back after '" + lastOp + "'");
    readDue.clear();
    if (limits.readBack) {
      if (l.what == "create") readDue = {"caption", "icon"};
      if (l.what == "caption" || l.what == "icon" || l.what == "label2" || l.what == "label3" ||
          l.what == "tooltip")
        readDue = {l.what};
    }
    if (ended && l.what != "exit") Error(i, "after the end: " + full);
    if (!expected.empty()) {
      // A start-up step names its operation; its number may vary.
      const std::string& want = expected.front();
      if (full != want && l.what != want) Error(i, "expected '" + want + "', got '" + full + "'");
      expected.erase(expected.begin());
      if (l.what == "caption") lastCaption = l.rest;
      if (l.what == "label2") label2 = l.rest;
      if (l.what == "label3") label3 = l.rest;
      if (l.what == "tooltip") tooltip = l.rest;
      if (l.what == "show") shown = true;
      if (l.what == "end") ended = true;
      continue;
    }
    if (l.what == "tick") {
      if (unloaded) Error(i, "a tick after mainForm was unloaded");
      if (iconDue) Error(i, "a tick without an icon");
      if (l.number != ticks + 1) Error(i, "tick numbers skip");
      ticks = l.number;
      iconDue = true;
      if (limits.neverHatch && pet.RequestCount >= punitama::kRequestsBeforeHatch) pet.RequestCount = 0;
    } else if (l.what == "icon") {
      if (!iconDue) Error(i, "an icon outside a tick");
      iconDue = false;
      const int frame = l.number;
      lastIcon = "egg" + std::to_string(frame);
      // IconPhase is -1 on odd ticks: the even frame of the pair; the colour
      // is the request's that runs as the tick comes.
      if (frame != punitama::EggFrameIndex(pet.RequestType, ticks % 2 == 1 ? -1 : 0))
        Error(i, "frame " + std::to_string(frame) + " on tick " + std::to_string(ticks) + " with request " +
                     std::to_string(pet.RequestType));
      // The tick's own step of the egg: the running request ages, and lapses.
      if (pet.RequestType > 0 && ++pet.RequestTicks > punitama::kRequestLifetime) {
        pet.RequestTicks = 0, pet.RequestType = 0, ++lapsed;
        if (ticks - raisedAt != punitama::kRequestLifetime + 1)
          Error(i, "a request lapsed at the wrong tick");
      }
      hatchDue = pet.RequestType == 0 && pet.RequestCount >= punitama::kRequestsBeforeHatch;
    } else if (l.what == "cue" && l.rest.rfind("ptsound1.wav", 0) == 0) {
      const std::vector<std::string> words = Words(l.rest);
      const int type = words.size() == 3 && words[1] == "request" ? std::atoi(words[2].c_str()) : 0;
      if (type < 1 || type > 4) Error(i, "a request of no type: " + full);
      if (pet.RequestType != 0) Error(i, "a request raised while one runs");
      if (lastOp != "icon") Error(i, "a request raised outside a tick");
      if (pet.RequestCount >= punitama::kRequestsBeforeHatch) Error(i, "an eleventh request");
      pet.RequestType = static_cast<std::int16_t>(type);
      ++pet.RequestCount;
      raisedAt = ticks, ++raised;
    } else if (l.what == "key") {
      ++keys;
      if (unloaded) Error(i, "a key after mainForm was unloaded");
      if (l.number == punitama::KeyCode::Escape) {
        expected = {"end"};
      } else if (l.number == punitama::KeyCode::Z || l.number == punitama::KeyCode::Digit1 ||
                 l.number == punitama::KeyCode::Numpad1) {
        ++selects;
        const std::int16_t command = punitama::StepCommand(pet);
        expected = {"cue ptsound4.wav", "caption " + Caption(command)};
      } else if ((l.number == punitama::KeyCode::X || l.number == punitama::KeyCode::Digit2 ||
                  l.number == punitama::KeyCode::Numpad2) &&
                 pet.CommandIndex > 0) {
        ++enters;
        punitama::ScoreCommand(pet);
        expected = {"cue ptsound3.wav", "caption " + Caption(0)};
      }
    } else if (l.what == "box-open") {
      ++boxes;
      if (boxes > 1) Error(i, "a second hatch box");
      if (!hatchDue) Error(i, "a hatch before the egg was due");
      if (lastOp != "icon") Error(i, "a hatch outside a tick");
      const std::vector<std::string> words = Words(l.rest);
      if (words.size() == 2 && words[0] == "score" && std::atoi(words[1].c_str()) != pet.CareScore)
        Error(i, "the score at the hatch is " + words[1] + ", the keys made it " +
                     std::to_string(pet.CareScore));
    } else if (l.what == "box-closed") {
      const punitama::HatchOutcome& outcome = punitama::ChooseHatchOutcome(pet.CareScore);
      const auto points = punitama::CheckedAdd(punitama::CheckedMul(5, outcome.Index), 5);
      if (limits.outcome >= 0 && outcome.Index != limits.outcome)
        Error(i, "the score " + std::to_string(pet.CareScore) + " hatches creature " +
                     std::to_string(outcome.Index) + ", not the planned " + std::to_string(limits.outcome));
      expected = {"cue ptsound2.wav",
                  "unload",
                  "birth-load",
                  "label2 " + ToUtf8(outcome.CreatureName),
                  "label3 " + ToUtf8(outcome.Comment),
                  "picture " + std::to_string(outcome.Index),
                  "tooltip " + ToUtf8(punitama::PointsToolTip(points)),
                  "birth-shown"};
      unloaded = true;
    } else if (l.what == "query-unload") {
      if (!unloaded) Error(i, "the birth window closed before the hatch");
      expected = {"end"};
    } else if (l.what == "end") {
      ended = true;
    } else if (l.what == "session-end") {
      expected = {"end"};
    } else if (l.what == "exit") {
      // The event loop ended: mainForm was closed by the window manager.
      if (unloaded && !ended) Error(i, "the event loop ended after the hatch");
      ended = true;
    } else if (l.what == "caption") {
      Error(i, "a caption outside a key: " + full);
    } else {
      Error(i, "unexpected: " + full);
    }
  }
  for (const std::string& what : readDue) Error(trace.size(), "no " + what + " read back at the end");
  if (!shown) Error(trace.size(), "mainForm was never shown");
  if (!expected.empty()) Error(trace.size(), "the trace stops before '" + expected.front() + "'");
  if (limits.ticks > 0 && ticks != limits.ticks) Error(trace.size(), "ticks: " + std::to_string(ticks));
  if (ticks < limits.minTicks) Error(trace.size(), "ticks: " + std::to_string(ticks));
  if (keys < limits.minKeys) Error(trace.size(), "keys: " + std::to_string(keys));
  if (limits.wantHatch && boxes != 1) Error(trace.size(), "no hatch");
  if (limits.wantHatch && raised != punitama::kRequestsBeforeHatch)
    Error(trace.size(), std::to_string(raised) + " requests before the hatch");
  if (!limits.wantHatch && boxes != 0) Error(trace.size(), "a hatch");
  std::printf("ticks=%ld keys=%ld selects=%ld enters=%ld raised=%ld lapsed=%ld boxes=%ld score=%d\n", ticks,
              keys, selects, enters, raised, lapsed, boxes, pet.CareScore);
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

// What a recording must hold of the cues, for the desktop's sound path: the
// stand-in tones' length, how long a call takes to become audible, and how
// far that delay wanders from one call to the next.
struct HeardLimits {
  long toneMs = 0;
  long audibleMs = 60;
  long jitterMs = 60;
};

// The analyser reads a tone's edges to within a few of its 10 ms windows.
constexpr long kEdgeMs = 60;

struct HeardCall {
  int cue;
  long ms;
};
struct HeardTone {
  int cue;
  long start, ms;
};

// Where the trace's clock stands on the recording's: the shift that lets the
// most calls find a tone of their own cue in time. The first cue alone is a
// poor guide: it may be cut off, or sound late while the device opens.
long RecordingOffset(const std::vector<HeardCall>& calls, const std::vector<HeardTone>& tones,
                     const HeardLimits& limits) {
  std::vector<long> candidates;
  for (const HeardCall& call : calls)
    for (const HeardTone& tone : tones)
      if (tone.cue == call.cue) candidates.push_back(tone.start - call.ms);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::vector<long> best;
  std::size_t bestCount = 0;
  for (const long offset : candidates) {
    std::size_t count = 0;
    for (const HeardCall& call : calls)
      for (const HeardTone& tone : tones)
        if (tone.cue == call.cue && tone.start >= call.ms + offset - limits.jitterMs &&
            tone.start <= call.ms + offset + limits.audibleMs) {
          ++count;
          break;
        }
    if (count > bestCount) best.clear();
    if (count >= bestCount) {
      bestCount = count;
      best.push_back(offset);
    }
  }
  return best.empty() ? tones.front().start - calls.front().ms : best[best.size() / 2];
}

// The tones heard, as the harness's analyser (tone-track) lists them: one
// "START END HZ CUE" line each, in seconds; CUE 0 is no cue's pitch. Each
// call is matched to the recording by the trace's times, on the recording's
// clock as RecordingOffset finds it.
int Heard(const std::vector<Line>& trace, const char* tonesFile, const HeardLimits& limits) {
  using Tone = HeardTone;
  std::vector<Tone> tones;
  std::ifstream in(tonesFile);
  double start = 0, end = 0, hz = 0;
  int cue = 0;
  while (in >> start >> end >> hz >> cue)
    if (cue != 0) tones.push_back({cue, std::lround(start * 1000), std::lround((end - start) * 1000)});
  using Call = HeardCall;
  std::vector<Call> calls;
  for (const Line& l : trace)
    if (l.what == "cue") calls.push_back({l.rest[7] - '0', l.ms});
  if (calls.empty() || tones.empty()) {
    Error(0, std::to_string(calls.size()) + " cues called, " + std::to_string(tones.size()) + " heard");
    return 1;
  }
  const long offset = RecordingOffset(calls, tones, limits);
  // The tone each call started, or -1: restarted a tone still sounding, or unheard.
  std::vector<long> started(calls.size(), -1);
  std::size_t t = 0;
  const Tone* prev = nullptr;
  long heard = 0, unheard = 0, lateMost = 0;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    const Call& call = calls[c];
    const long at = call.ms + offset;
    const bool last = c + 1 == calls.size();
    const std::string name = "cue " + std::to_string(call.cue) + " at " + std::to_string(call.ms) + " ms";
    // A tone heard before this call could have sounded is no call's.
    while (t < tones.size() && tones[t].start < at - limits.jitterMs) {
      Error(c, "cue " + std::to_string(tones[t].cue) + " heard at " + std::to_string(tones[t].start) +
                   " ms of the recording, which no call explains");
      ++t;
    }
    if (t < tones.size() && tones[t].cue == call.cue && tones[t].start <= at + limits.audibleMs) {
      lateMost = std::max(lateMost, tones[t].start - at);
      started[c] = static_cast<long>(t);
      prev = &tones[t++];
      ++heard;
    } else if (prev != nullptr && prev->cue == call.cue && prev->start + prev->ms >= at) {
      ++heard;
    } else if (call.cue == 2 || last) {
      Error(c, name + " (the hatch or the last) never heard");
    } else if (calls[c + 1].ms - call.ms > limits.audibleMs) {
      Error(c, name + " never heard, though the next call came " + std::to_string(calls[c + 1].ms - call.ms) +
                   " ms later");
    } else {
      ++unheard;
    }
  }
  // A tone cut off by the next call heard as a tone of its own stops when
  // that one starts; calls between that went unheard or restarted it do not.
  long cutShort = 0, enterCut = 0;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    if (started[c] < 0) continue;
    std::size_t next = c + 1;
    while (next < calls.size() && started[next] < 0) ++next;
    if (next == calls.size()) break;
    const long gap = calls[next].ms - calls[c].ms;
    if (gap >= limits.toneMs - limits.jitterMs) continue;
    ++cutShort;
    const long sounded = tones[static_cast<std::size_t>(started[c])].ms;
    if (sounded > gap + limits.jitterMs)
      Error(c, "cue " + std::to_string(calls[c].cue) + " at " + std::to_string(calls[c].ms) +
                   " ms sounded on " + std::to_string(sounded) + " ms after the next call heard at " +
                   std::to_string(gap) + " ms");
    else if (calls[c].cue == 3 && calls[next].cue == 4)
      ++enterCut;
  }
  for (; t < tones.size(); ++t)
    Error(calls.size(), "cue " + std::to_string(tones[t].cue) + " heard at " +
                            std::to_string(tones[t].start) + " ms of the recording, after the last call");
  if (enterCut == 0) Error(calls.size(), "no select cut an enter's tone short");
  const Tone& final = tones.back();
  if (final.cue != 2 || final.ms < limits.toneMs - kEdgeMs)
    Error(calls.size(), "the last tone heard is cue " + std::to_string(final.cue) + " for " +
                            std::to_string(final.ms) + " ms, not the hatch's whole");
  std::printf("calls=%zu tones=%zu heard=%ld unheard=%ld cut_short=%ld enter_cut=%ld latest_ms=%ld\n",
              calls.size(), tones.size(), heard, unheard, cutShort, enterCut, lateMost);
  return errors == 0 ? 0 : 1;
}

// Nothing waits on the ticks or the birth window.
struct PaceLimits {
  long maxGapMs = 0;
  long maxMeanMs = 0;
  long birthMs = 0;
};

int Pace(const std::vector<Line>& trace, const PaceLimits& limits) {
  long ticks = 0, lastTick = -1, gapMost = 0, boxOpen = -1, boxClosed = -1, birth = -1;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Line& l = trace[i];
    if (l.what == "tick" && boxOpen < 0) {
      ++ticks;
      if (lastTick >= 0) {
        gapMost = std::max(gapMost, l.ms - lastTick);
        if (limits.maxGapMs > 0 && l.ms - lastTick > limits.maxGapMs)
          Error(i, "a tick " + std::to_string(l.ms - lastTick) + " ms after the one before");
      }
      lastTick = l.ms;
    } else if (l.what == "box-open" && boxOpen < 0) {
      boxOpen = l.ms;
    } else if (l.what == "box-closed" && boxClosed < 0) {
      boxClosed = l.ms;
    } else if (l.what == "birth-shown" && boxClosed >= 0 && birth < 0) {
      birth = l.ms - boxClosed;
    }
  }
  if (ticks == 0 || boxOpen < 0) Error(trace.size(), "no ticks before a hatch box");
  const double mean = ticks > 0 ? static_cast<double>(boxOpen) / static_cast<double>(ticks) : 0;
  if (limits.maxMeanMs > 0 && mean > static_cast<double>(limits.maxMeanMs))
    Error(trace.size(), "ticks every " + std::to_string(mean) + " ms to the box");
  if (birth < 0)
    Error(trace.size(), "no birth window after the box");
  else if (birth > limits.birthMs)
    Error(trace.size(), "the birth window " + std::to_string(birth) + " ms after the box closed");
  std::printf("ticks=%ld mean_ms=%.1f longest_gap_ms=%ld birth_ms=%ld\n", ticks, mean, gapMost, birth);
  return errors == 0 ? 0 : 1;
}

int Usage(const std::string& option) {
  std::fprintf(stderr, "trace_check: bad or missing option %s\n", option.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: trace_check game|live|heard|pace TRACE ...\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  const auto trace = ReadTrace(argv[2]);
  if (mode == "game") {
    GameLimits limits;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      const bool valued = i + 1 < argc;
      if (arg == "--never-hatch") {
        limits.neverHatch = true;
      } else if (arg == "--hatch") {
        limits.wantHatch = true;
      } else if (arg == "--ticks" && valued) {
        limits.ticks = std::atol(argv[++i]);
      } else if (arg == "--min-ticks" && valued) {
        limits.minTicks = std::atol(argv[++i]);
      } else if (arg == "--min-keys" && valued) {
        limits.minKeys = std::atol(argv[++i]);
      } else if (arg == "--read-back") {
        limits.readBack = true;
      } else if (arg == "--outcome" && valued) {
        limits.outcome = std::atoi(argv[++i]);
      } else {
        return Usage(arg);
      }
    }
    return Game(trace, limits);
  }
  if (mode == "live" && argc == 4) return Live(trace, argv[3]);
  if (mode == "heard" && argc >= 4) {
    HeardLimits limits;
    for (int i = 4; i < argc; ++i) {
      const std::string arg = argv[i];
      long* value = arg == "--tone-ms"      ? &limits.toneMs
                    : arg == "--audible-ms" ? &limits.audibleMs
                    : arg == "--jitter-ms"  ? &limits.jitterMs
                                            : nullptr;
      if (value == nullptr || i + 1 == argc) return Usage(arg);
      *value = std::atol(argv[++i]);
    }
    if (limits.toneMs <= 0) return Usage("--tone-ms");
    return Heard(trace, argv[3], limits);
  }
  if (mode == "pace") {
    PaceLimits limits;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      long* value = arg == "--birth-ms"      ? &limits.birthMs
                    : arg == "--max-gap-ms"  ? &limits.maxGapMs
                    : arg == "--max-mean-ms" ? &limits.maxMeanMs
                                             : nullptr;
      if (value == nullptr || i + 1 == argc) return Usage(arg);
      *value = std::atol(argv[++i]);
    }
    if (limits.birthMs <= 0) return Usage("--birth-ms");
    return Pace(trace, limits);
  }
  std::fputs("trace_check: bad arguments\n", stderr);
  return 2;
}
