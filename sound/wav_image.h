#pragma once
// The parts of a RIFF WAVE file that say what it sounds like, found by walking
// every chunk, however many there are and in whatever order: the format, the
// sample count of a compressed format, and the samples.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace punitama::SE_WAV {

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

}  // namespace punitama::SE_WAV
