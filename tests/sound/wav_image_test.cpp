// Finding a cue file's format and samples among its chunks, in the layouts
// files come in: many chunks, odd sizes with their pad bytes, the samples
// before the format, a RIFF size that is wrong, a file cut short.

#include "sound/wav_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace punitama::SE_WAV {
namespace {

// The bytes go out least significant first, as RIFF sizes are stored: 22050 is 0x5622 and becomes
// 22 56 00 00. The braces list four chars, so zero bytes count and the string is four long
// whatever the value.
std::string U32(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
          static_cast<char>(v >> 24 & 0xFF)};
}

// The size field counts the body alone, never the pad byte: "xyz" is written with size 3 and
// followed by one zero, so that the next chunk starts at an even offset. With `pad` false an odd
// body ends the chunk bare.
std::string Chunk(const std::string& id, const std::string& body, bool pad = true) {
  return id + U32(static_cast<std::uint32_t>(body.size())) + body +
         std::string(pad && body.size() % 2 ? 1 : 0, '\0');
}

// The RIFF size covers "WAVE" and the chunks but not its own eight-byte header, hence the 4: a
// 24-byte format chunk and a 20-byte sample chunk give 48.
std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// PCM, mono, 22,050 Hz, 16 bits.
const std::string kFormat =
    std::string("\x01\x00\x01\x00", 4) + U32(22050) + U32(44100) + std::string("\x02\x00\x10\x00", 4);
const std::string kSamples = "0123456789ab";

TEST(WavImage, FindsFormatAndSamplesInEveryLayout) {
  std::string manyChunks;
  // Each empty chunk is a bare eight-byte header, so the format starts some 160,000 bytes into the
  // file.
  for (int i = 0; i < 20000; ++i) manyChunks += Chunk("junk", "");
  struct Case {
    const char* name;
    std::string file;
    std::string samples;
  };
  // The samples expected are the bytes really there: the cut file declares 1000 and holds 12, and
  // those 12 must come back. A pad byte must not show up in them either.
  const std::vector<Case> cases = {
      {"plain", Riff(Chunk("fmt ", kFormat) + Chunk("data", kSamples)), kSamples},
      {"20,000 empty chunks first", Riff(manyChunks + Chunk("fmt ", kFormat) + Chunk("data", kSamples)),
       kSamples},
      {"odd-sized chunks and their pad bytes",
       Riff(Chunk("abcd", "xyz") + Chunk("fmt ", kFormat) + Chunk("LIST", "INFOa") + Chunk("data", kSamples)),
       kSamples},
      {"samples before the format", Riff(Chunk("data", kSamples) + Chunk("fmt ", kFormat)), kSamples},
      {"a RIFF size of 0", "RIFF" + U32(0) + "WAVE" + Chunk("fmt ", kFormat) + Chunk("data", kSamples),
       kSamples},
      {"samples cut short", Riff(Chunk("fmt ", kFormat) + "data" + U32(1000) + kSamples), kSamples},
      {"an odd sample chunk last, its pad byte missing",
       Riff(Chunk("fmt ", kFormat) + Chunk("data", "abc", false)), "abc"},
  };
  for (const Case& c : cases) {
    const auto image = ReadWavImage(c.file);
    // The lines below dereference the image, so a refusal has to end the test here.
    ASSERT_TRUE(image.has_value()) << c.name;
    EXPECT_EQ(image->formatTag, 1) << c.name;
    EXPECT_EQ(image->channels, 1) << c.name;
    EXPECT_EQ(image->sampleRate, 22050U) << c.name;
    EXPECT_EQ(std::string(image->data), c.samples) << c.name;
  }
}

TEST(WavImage, RefusesWhatHoldsNoSound) {
  // Apart from the two shortest, each file spoils one thing: the outer tag, the form type, a chunk
  // left out, or a format cut to 10 of its 16 bytes. In the last, the junk body starts at offset
  // 44, and 44 + 0xFFFFFFF0 in 32 bits would wrap round to 28, back inside the format chunk.
  const std::vector<std::string> files = {
      "",
      "RIFF",
      "RIFX" + U32(40) + "WAVE" + Chunk("fmt ", kFormat) + Chunk("data", kSamples),
      "RIFF" + U32(40) + "AVI " + Chunk("fmt ", kFormat) + Chunk("data", kSamples),
      Riff(Chunk("fmt ", kFormat)),
      Riff(Chunk("data", kSamples)),
      Riff(Chunk("fmt ", kFormat.substr(0, 10)) + Chunk("data", kSamples)),
      // A chunk whose size runs past the end hides whatever follows it.
      Riff(Chunk("fmt ", kFormat) + "junk" + U32(0xFFFFFFF0) + Chunk("data", kSamples)),
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_FALSE(ReadWavImage(files[i]).has_value()) << "file " << i;
  }
}

TEST(WavImage, PlainHeaderLeadsIntoTheSamples) {
  // Twelve bytes of 16-bit mono are six samples, the count a fact chunk holds.
  const std::string fact = U32(6);
  const std::string file =
      Riff(Chunk("junk", "1") + Chunk("fmt ", kFormat) + Chunk("fact", fact) + Chunk("data", kSamples));
  const auto image = ReadWavImage(file);
  ASSERT_TRUE(image.has_value());
  const std::string plain = PlainWavHeader(*image) + std::string(image->data);
  // The junk chunk is gone, the fact chunk stays between format and samples, and the RIFF size is
  // counted afresh: 4 + 24 + 12 + 20 = 60, where the file read had 70.
  EXPECT_EQ(plain, Riff(Chunk("fmt ", kFormat) + Chunk("fact", fact) + Chunk("data", kSamples)));
}

}  // namespace
}  // namespace punitama::SE_WAV
