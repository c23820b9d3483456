#pragma once
// The parts of a RIFF WAVE file that say what it sounds like, found by walking
// every chunk, however many there are and in whatever order: the format, the
// sample count of a compressed format, and the samples.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace punitama::SE_WAV {

// A cue file is read whole before it plays, so that whatever happens to the
// file afterwards changes only later cues; of a bigger file, this much of its
// start is read, and what of the sound lies in it is played.
constexpr std::size_t kMaxCueBytes = std::size_t{8} << 20;

// Format tags the sound side treats apart.
constexpr std::uint16_t kFormatMpegLayer3 = 0x0055;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct WavImage {
  std::uint16_t formatTag = 0;  // of the 'fmt ' chunk, as written
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t channelMask = 0;  // of an extensible format: its speakers; else 0
  std::string_view format;        // the 'fmt ' chunk's body
  std::string_view fact;          // the 'fact' chunk's body, or empty
  std::string_view data;          // the samples, cut at the end of the file
};

// The first 'fmt ' and the first 'data' chunk of `file`, which views bytes
// that must outlive the result; nothing when `file` is no RIFF WAVE or lacks
// either.
std::optional<WavImage> ReadWavImage(std::string_view file);

// The start of a plain RIFF WAVE file holding only those chunks, up to where
// `image.data` follows: what a decoder that knows fewer layouts is given.
std::string PlainWavHeader(const WavImage& image);

// A plain RIFF WAVE file of those chunks and the samples, every size in it
// true: what a player that trusts the sizes it reads is given.
std::string PlainWavFile(const WavImage& image);

}  // namespace punitama::SE_WAV
