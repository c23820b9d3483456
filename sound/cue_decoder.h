#pragma once
// A cue file read whole and decoded whole, into one buffer of samples, before
// anything of it is played: what the Linux player is handed. Knows nothing of
// the sound server.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sound/wav_image.h"

namespace punitama::SE_WAV {

// A decoded cue stops here. Four times the file's bound: every PCM file that
// is read decodes whole (8-bit samples come out twice their size), while a
// compressed one, whose header or frames may promise any length, stops after
// minutes of sound (over three at 44.1 kHz stereo), far more than a cue is.
constexpr std::size_t kMaxDecodedBytes = std::size_t{32} << 20;

// Interleaved, native byte order.
enum class SampleFormat : std::uint8_t { kS16, kS32, kFloat32 };

std::size_t SampleBytes(SampleFormat format);

struct DecodedCue {
  SampleFormat format = SampleFormat::kS16;
  std::uint32_t rate = 0;
  std::uint8_t channels = 0;
  std::uint32_t channelMask = 0;  // the file's speaker positions; 0 when it gives none
  std::string samples;            // whole frames only, never empty

  std::size_t FrameBytes() const { return SampleBytes(format) * channels; }
  std::size_t Frames() const { return samples.size() / FrameBytes(); }
};

// The file's bytes up to kMaxCueBytes (sound/wav_image.h); nothing unless
// `path` names a regular file that can be read.
std::optional<std::string> ReadCueFile(const std::string& path);

// Nothing when `file` holds no sound this player plays. Prints nothing,
// whatever the file holds. Samples the server takes as the file has them keep
// the file's buffer, so that a cue is not held twice while it is decoded.
std::optional<DecodedCue> DecodeCue(std::string file);

// Reads and decodes; the file's bytes are let go of before this returns.
std::optional<DecodedCue> LoadCue(const std::string& path);

}  // namespace punitama::SE_WAV
