// Hostile and odd cue files against the reader and decoder, in-process: what
// each gives (refused, or which samples in which format), and that none of
// them makes anything print. The files are made here, small, in a folder of
// the test's own.

#include "sound/cue_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace punitama::SE_WAV {
namespace {

namespace fs = std::filesystem;

// WAV numbers are little-endian, so the low byte goes first: U16(0x1234) gives the bytes 34 12.
// Bits above the low sixteen are dropped without notice.
std::string U16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
// Low half first, for the same byte order: U32(0x80000000) gives 00 00 00 80.
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// The size field counts the body alone, while an odd body is followed by one zero byte so that the
// next chunk starts at an even offset. "xyz" is written with size 3 but takes 4 + 4 + 3 + 1 = 12
// bytes.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + U32(static_cast<std::uint32_t>(body.size())) + body + std::string(body.size() % 2, '\0');
}

// The RIFF size leaves out its own eight leading bytes but includes the four of "WAVE", hence the
// + 4.
std::string Riff(const std::string& chunks) {
  return "RIFF" + U32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

// A plain format chunk's body.
std::string Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  // Bytes in one frame: 2 channels of 16 bits give 4. Odd input is let through on purpose of the
  // rows that need it: 0 channels give 0, and 65,535 channels of 16 bits give 131,070, which U16
  // then cuts to 65,534.
  const std::uint32_t align = channels * bits / 8U;
  return U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
}

// WAVE_FORMAT_EXTENSIBLE, the sub-format given by its plain tag.
std::string Extensible(std::uint16_t subTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                       std::uint32_t mask) {
  // The length must be given, since the text begins with a zero byte and a plain C string would
  // end there. With the two bytes of the sub-tag these 14 make up the 16-byte GUID.
  const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
  // The first 14 bytes of the plain body are kept and the bits field is written again after them.
  // The 22 is the size of what follows it: 2 bytes of valid bits, 4 of mask and 16 of GUID, for a
  // body of 40 bytes in all.
  return Format(0xFFFE, channels, rate, bits).substr(0, 14) + U16(bits) + U16(22) + U16(bits) + U32(mask) +
         U16(subTag) + guidTail;
}

// With the 16-byte body from Format, the samples start at 12 + 8 + 16 + 8 = 44. The cut-file and
// big-file tests count on that offset.
std::string Wav(const std::string& format, const std::string& samples) {
  return Riff(Chunk("fmt ", format) + Chunk("data", samples));
}

template <typename T>
std::string Bytes(const std::vector<T>& values) {
  // Copies the values as they lie in memory, so the file gets WAV's byte order only on a
  // little-endian machine.
  return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

template <typename T>
std::vector<T> Values(const std::string& bytes) {
  // The division drops an incomplete value at the end, so 5 bytes read as 16-bit samples give 2.
  // Copying with memcpy avoids reading a string's bytes through a pointer of another type.
  std::vector<T> out(bytes.size() / sizeof(T));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
  return out;
}

// A 880 Hz tone at 22,050 Hz, mono, at half of full scale: 16-bit samples.
constexpr std::uint32_t kRate = 22050;
// One cycle takes about 25.06 samples, and the peak of 16384 is half of 32768, which leaves room
// for a lossy codec to overshoot without clipping.
std::vector<std::int16_t> Tone(std::size_t frames) {
  std::vector<std::int16_t> out(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    out[i] = static_cast<std::int16_t>(
        std::lround(16384 * std::sin(2 * std::numbers::pi * 880 * static_cast<double>(i) / kRate)));
  }
  return out;
}

// A tenth of a second, 88 cycles in 4410 bytes. The order of these constants matters: kToneWav,
// and kToneHead further down, are built from kTone as the program starts, and within one source
// file that happens in order of definition.
const std::vector<std::int16_t> kTone = Tone(2205);
const std::string kToneWav = Wav(Format(kPcm, 1, kRate, 16), Bytes(kTone));

// Cycles per second of the strongest part of `samples` (mono, 16-bit), by its
// rising zero crossings, and its peak, of full scale.
struct Heard {
  double hertz = 0;
  double peak = 0;
};
// A rise is a negative sample followed by one that is zero or more, so a tone that starts at zero
// loses its first cycle: kTone has 87 rises in 2205 samples, which gives 870 Hz rather than 880.
// Callers therefore allow 10 percent. The samples must be at kRate and not empty, as their count
// is the divisor.
Heard Hear(const std::vector<std::int16_t>& samples) {
  Heard heard;
  int rising = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    rising += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
    heard.peak = std::max(heard.peak, std::abs(samples[i] / 32768.0));
  }
  heard.hertz = rising * static_cast<double>(kRate) / static_cast<double>(samples.size());
  return heard;
}

// Bare MPEG layer 3 frames of the tone, by libsndfile's encoder.
std::string EncodeMpeg(const fs::path& folder, const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  const fs::path path = folder / "tone.mp3";
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // An empty result means that libsndfile would not open the encoder; the table test asserts that
  // this did not happen.
  if (file == nullptr) {
    return {};
  }
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  // Closing finishes the encoding and writes out what is still buffered, so it has to come before
  // the file is read back.
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each frame's offset and length in bare MPEG layer 3 frames.
std::vector<std::pair<std::size_t, std::size_t>> MpegFrames(const std::string& mp3) {
  // The first row is for MPEG version 1 and the second for the lower versions, in kbit/s by the
  // header's bit rate index. A zero here or in the rates below stops the walk over the frames.
  static const int kBitRates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
  static const int kRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  std::vector<std::pair<std::size_t, std::size_t>> frames;
  std::size_t at = 0;
  while (at + 4 <= mp3.size()) {
    const auto b = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(mp3[at + i]));
    };
    const std::uint32_t header = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    // A frame header starts with eleven set bits. Anything else ends the walk, and the frames
    // found so far are returned.
    if (header >> 21 != 0x7FF) {
      break;
    }
    const std::uint32_t version = header >> 19 & 3;
    const int rate = kRates[version][header >> 10 & 3];
    const int bits = kBitRates[version == 3 ? 0 : 1][header >> 12 & 15] * 1000;
    if (rate == 0 || bits == 0) {
      break;
    }
    // Length in bytes, header included, with the padding bit adding one. At 22,050 Hz and 64
    // kbit/s, 72 * 64000 / 22050 gives 208, or 209 with padding. The last frame may reach past the
    // end of the data, so callers have to clamp it.
    const std::size_t length =
        static_cast<std::size_t>((version == 3 ? 144 : 72) * bits / rate) + (header >> 9 & 1);
    frames.emplace_back(at, length);
    at += length;
  }
  return frames;
}

// MPEG frames in a WAV file, as Windows plays them (format tag 0x55).
std::string MpegWav(const std::string& mp3, std::uint32_t rate) {
  // The 12 counts the bytes after it: 2 + 4 + 2 + 2 + 2. The byte rate stays at 1000 whatever the
  // frames hold, and the 'fact' chunk below claims zero samples, so the expected length can't come
  // from these fields.
  const std::string format = U16(0x55) + U16(1) + U32(rate) + U32(1000) + U16(1) + U16(0) + U16(12) + U16(1) +
                             U32(2) + U16(144) + U16(1) + U16(1393);
  return Riff(Chunk("fmt ", format) + Chunk("fact", U32(0)) + Chunk("data", mp3));
}

// Each frame keeps its header; what follows is noise to the decoder.
std::string Damaged(std::string mp3) {
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  std::uint32_t noise = 5;
  for (const auto& [at, length] : MpegFrames(mp3)) {
    // Skipping four bytes spares the header, so the decoder still finds the frames; the clamp
    // covers a last frame that is cut short.
    for (std::size_t i = at + 4; i < std::min(at + length, mp3.size()); ++i) {
      noise = noise * 1664525U + 1013904223U;
      // The top byte is taken because the low bits of such a generator repeat after a short
      // period.
      mp3[i] = static_cast<char>(noise >> 24);
    }
  }
  return mp3;
}

// What came of one file, and everything written to stdout or stderr meanwhile.
struct Outcome {
  std::optional<DecodedCue> cue;
  std::string printed;
};

// Works on descriptors 1 and 2 rather than on the streams, so that output from a library which
// writes to them directly is caught too. The redirection holds for the whole process until the
// saved descriptors are put back.
Outcome LoadQuietly(const std::string& path) {
  // Text already buffered, such as the test runner's own, must leave before the switch or it would
  // land in the sink and count as the decoder's.
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* sink = std::tmpfile();
  const int savedOut = ::dup(1);
  const int savedErr = ::dup(2);
  ::dup2(::fileno(sink), 1);
  ::dup2(::fileno(sink), 2);
  Outcome outcome{LoadCue(path), {}};
  // Flushed while the descriptors still lead to the sink; later, anything the load left in a
  // buffer would go to the real output and be missed.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  // The redirected descriptors share the sink's file position, which now stands after the last
  // byte written.
  std::rewind(sink);
  char buffer[512];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0) {
    outcome.printed.append(buffer, n);
  }
  std::fclose(sink);
  return outcome;
}

class CueDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the name has to be a modifiable string.
    std::string name = (fs::temp_directory_path() / "cue-decoder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      // Changing permissions follows links: the row with a device would act on /dev/zero itself,
      // and the dangling link would throw.
      if (!entry.is_symlink()) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
      }
    }
    fs::remove_all(folder_);
  }

  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = folder_ / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path folder_;
};

// What a row expects: nothing, or this format and these samples.
struct Expected {
  // While this is false the fields below are not looked at.
  bool played = false;
  SampleFormat format = SampleFormat::kS16;
  std::uint32_t rate = 0;
  std::uint8_t channels = 0;
  std::uint32_t mask = 0;
  // Must be set when `played` is true, as calling an empty std::function throws.
  std::function<void(const DecodedCue&)> samples;  // checks them
};

const Expected kRefused{};

// The check keeps its own copy of the samples, since it runs long after the argument is gone.
Expected Pcm16(std::vector<std::int16_t> samples, std::uint8_t channels = 1, std::uint32_t mask = 0) {
  return {true,  SampleFormat::kS16,
          kRate, channels,
          mask,  [samples](const DecodedCue& cue) {
            EXPECT_EQ(Values<std::int16_t>(cue.samples), samples); }};
}

// What is left when kToneWav is cut to 3000 bytes: without the 44 of the header, 2956 bytes or
// 1478 samples.
const std::vector<std::int16_t> kToneHead(kTone.begin(), kTone.begin() + (3000 - 44) / 2);

// Each row makes its file, loads it with the output caught, then compares the format fields before
// it runs its own check on the samples. A row that expects refusal needs only an empty cue and no
// output.
TEST_F(CueDecoder, EachFileGivesItsSamplesOrNothingAndPrintsNothing) {
  const std::string mp3 = EncodeMpeg(folder_, Tone(kRate * 3 / 10), kRate);
  ASSERT_FALSE(mp3.empty());
  std::string manyChunks;
  // Eight bytes each, so the format chunk comes only after 160,000 bytes of empty chunks.
  for (int i = 0; i < 20000; ++i) manyChunks += Chunk("junk", "");
  const std::string toneBytes = Bytes(kTone);
  const std::string fmt16 = Format(kPcm, 1, kRate, 16);
  // A data chunk whose size says more than the file holds.
  const auto lyingData = [&](std::uint32_t size) {
    // Built by hand because Chunk would write the true size. The outer RIFF size still counts the
    // bytes really there, so only the data chunk's own size is wrong.
    return Riff(Chunk("fmt ", fmt16) + "data" + U32(size) + toneBytes);
  };

  const std::vector<float> floats = {0.0F, 0.5F, -0.5F, 1.0F, -1.0F, 0.25F};
  const auto floatSamples = [floats](const DecodedCue& cue) {
    EXPECT_EQ(Values<float>(cue.samples), floats);
  };
  // The lowest value is written as a subtraction because 0x80000000 is an unsigned literal. Both
  // ends of the range are here to show that 32-bit samples come through unchanged.
  const std::vector<std::int32_t> ints = {0, 0x12345678, -0x7FFFFFFF - 1, 0x7FFFFFFF, -2, 256};
  std::string int24;
  // The low three bytes of each value, lowest first: 0x123456 becomes 56 34 12.
  for (const std::int32_t v : {0x123456, -0x800000, 0x7FFFFF, -1})
    int24 += U32(static_cast<std::uint32_t>(v)).substr(0, 3);
  // Eight channels, each frame counting up, one value a channel.
  std::vector<std::int16_t> eight(8 * 4);
  // All 32 values differ, from 0 to 3100, so swapped or dropped channels would show.
  for (std::size_t i = 0; i < eight.size(); ++i) eight[i] = static_cast<std::int16_t>(i * 100);
  const std::vector<std::int16_t> seven(eight.begin(), eight.begin() + 7 * 4);

  struct Row {
    const char* name;
    std::function<fs::path()> make;
    Expected expected;
  };
  const std::vector<Row> rows = {
      {"plain 16-bit", [&] { return Write("good.wav", kToneWav); }, Pcm16(kTone)},
      {"missing", [&] { return folder_ / "missing.wav"; }, kRefused},
      {"empty", [&] { return Write("empty.wav", ""); }, kRefused},
      {"header cut", [&] { return Write("header-cut.wav", kToneWav.substr(0, 30)); }, kRefused},
      {"samples cut", [&] { return Write("data-cut.wav", kToneWav.substr(0, 3000)); }, Pcm16(kToneHead)},
      {"text", [&] { return Write("text.wav", "not a sound at all\n"); }, kRefused},
      {"folder",
       [&] {
         fs::create_directory(folder_ / "folder.wav");
         return folder_ / "folder.wav";
       },
       kRefused},
      {"FIFO",
       [&] {
         ::mkfifo((folder_ / "fifo.wav").c_str(), 0600);
         // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang
         // the test instead of failing it.
         return folder_ / "fifo.wav";
       },
       kRefused},
      {"link to a device",
       [&] {
         // This device never reaches an end of file, so reading it to the end would not finish.
         fs::create_symlink("/dev/zero", folder_ / "device.wav");
         return folder_ / "device.wav";
       },
       kRefused},
      {"dangling link",
       [&] {
         fs::create_symlink("nowhere.wav", folder_ / "dangling.wav");
         return folder_ / "dangling.wav";
       },
       kRefused},
      {"odd-sized chunks, pad bytes, unknown chunks",
       [&] {
         // The body "xyz" takes offsets 20 to 22 and its pad byte 23, so the format chunk starts
         // at 24. A reader that stepped by the bare size would look at 23 and lose its place.
         return Write("padded.wav", Riff(Chunk("abcd", "xyz") + Chunk("fmt ", fmt16) +
                                         Chunk("LIST", "INFO" + Chunk("ISFT", "tone\0")) +
                                         Chunk("data", toneBytes) + Chunk("zzzz", "end")));
       },
       Pcm16(kTone)},
      {"20,000 empty chunks first",
       [&] {
         return Write("chunks.wav", Riff(manyChunks + Chunk("fmt ", fmt16) + Chunk("data", toneBytes)));
       },
       Pcm16(kTone)},
      {"extensible PCM",
       [&] { return Write("extensible.wav", Wav(Extensible(kPcm, 1, kRate, 16, 4), toneBytes)); },
       Pcm16(kTone, 1, 4)},
      {"data size 0x80000000", [&] { return Write("size80.wav", lyingData(0x80000000)); }, Pcm16(kTone)},
      {"data size 0xFFFFFFFF", [&] { return Write("sizeFF.wav", lyingData(0xFFFFFFFF)); }, Pcm16(kTone)},
      {"data size 0x10000000", [&] { return Write("size10.wav", lyingData(0x10000000)); }, Pcm16(kTone)},
      {"format size past the end",
       [&] {
         // The format body starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits, so a
         // sum of that width would seem to lie inside the file.
         return Write("fmt-size.wav", Riff("fmt " + U32(0xFFFFFFF0) + fmt16 + Chunk("data", toneBytes)));
       },
       kRefused},
      {"no channels", [&] { return Write("ch0.wav", Wav(Format(kPcm, 0, kRate, 16), toneBytes)); }, kRefused},
      {"rate 0", [&] { return Write("rate0.wav", Wav(Format(kPcm, 1, 0, 16), toneBytes)); }, kRefused},
      {"65,535 channels",
       [&] { return Write("ch65535.wav", Wav(Format(kPcm, 0xFFFF, kRate, 16), toneBytes)); }, kRefused},
      {"8-bit",
       [&] { return Write("u8.wav", Wav(Format(kPcm, 1, kRate, 8), std::string("\x80\xff\x00\x81", 4))); },
       Pcm16({0, 127 * 256, -32768, 256})},
      {"24-bit",
       [&] { return Write("s24.wav", Wav(Format(kPcm, 1, kRate, 24), int24)); },
       {true, SampleFormat::kS32, kRate, 1, 0,
        [](const DecodedCue& cue) {
          // 24-bit values move to the top of 32 bits, that is, times 256: 0x123456 becomes
          // 0x12345600 and -1 becomes -256.
          EXPECT_EQ(Values<std::int32_t>(cue.samples),
                    (std::vector<std::int32_t>{0x12345600, -0x7FFFFFFF - 1, 0x7FFFFF00, -256}));
        }}},
      {"32-bit",
       [&] { return Write("s32.wav", Wav(Format(kPcm, 2, kRate, 32), Bytes(ints))); },
       {true, SampleFormat::kS32, kRate, 2, 0,
        [ints](const DecodedCue& cue) { EXPECT_EQ(Values<std::int32_t>(cue.samples), ints); }}},
      {"32-bit float",
       [&] { return Write("float.wav", Wav(Format(kFloat, 1, kRate, 32), Bytes(floats))); },
       {true, SampleFormat::kFloat32, kRate, 1, 0, floatSamples}},
      {"32-bit float, extensible",
       [&] { return Write("float-ext.wav", Wav(Extensible(kFloat, 2, kRate, 32, 3), Bytes(floats))); },
       {true, SampleFormat::kFloat32, kRate, 2, 3, floatSamples}},
      {"64-bit float",
       [&] {
         return Write("double.wav", Wav(Format(kFloat, 1, kRate, 64), Bytes(std::vector<double>{0.5, -0.5})));
       },
       kRefused},
      {"7 channels, mask 6.1",
       [&] { return Write("seven.wav", Wav(Extensible(kPcm, 7, kRate, 16, 0x70F), Bytes(seven))); },
       Pcm16(seven, 7, 0x70F)},
      {"8 channels, mask 7.1",
       [&] { return Write("eight.wav", Wav(Extensible(kPcm, 8, kRate, 16, 0x63F), Bytes(eight))); },
       Pcm16(eight, 8, 0x63F)},
      {"8 channels, plain format",
       [&] { return Write("eight-plain.wav", Wav(Format(kPcm, 8, kRate, 16), Bytes(eight))); },
       Pcm16(eight, 8, 0)},
      {"MPEG frames",
       [&] { return Write("mpeg.wav", MpegWav(mp3, kRate)); },
       {true, SampleFormat::kS16, kRate, 1, 0,
        [](const DecodedCue& cue) {
          const std::vector<std::int16_t> samples = Values<std::int16_t>(cue.samples);
          // The codec is lossy and may add silence around the tone, so samples can't be compared
          // one by one: at least the 6615 put in must come out, with about the same pitch and
          // peak.
          EXPECT_GE(samples.size(), kRate * 3 / 10);
          const Heard heard = Hear(samples);
          EXPECT_NEAR(heard.hertz, 880, 880 * 0.1);
          EXPECT_NEAR(heard.peak, 0.5, 0.1);
        }}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The file is made before LoadQuietly starts, so nothing printed while making it counts
    // against the decoder.
    const Outcome outcome = LoadQuietly(row.make().string());
    EXPECT_EQ(outcome.printed, "");
    const Expected& expected = row.expected;
    // Ends the whole table on a mismatch, because the lines below read the cue and it may be
    // empty.
    ASSERT_EQ(outcome.cue.has_value(), expected.played);
    if (!expected.played) {
      continue;
    }
    const DecodedCue& cue = *outcome.cue;
    EXPECT_EQ(cue.format, expected.format);
    EXPECT_EQ(cue.rate, expected.rate);
    EXPECT_EQ(cue.channels, expected.channels);
    EXPECT_EQ(cue.channelMask, expected.mask);
    expected.samples(cue);
  }
}

// Every frame's body scrambled: the decoder finds plenty wrong and must keep
// it to itself; what survives of the frames may be played, or nothing.
TEST_F(CueDecoder, DamagedMpegFramesPrintNothing) {
  const std::string mp3 = EncodeMpeg(folder_, Tone(kRate * 3 / 10), kRate);
  // If no frames were found, Damaged would change nothing and the test would pass on an intact
  // file.
  ASSERT_GT(MpegFrames(mp3).size(), 10U);
  const Outcome outcome = LoadQuietly(Write("mpeg-damaged.wav", MpegWav(Damaged(mp3), kRate)).string());
  EXPECT_EQ(outcome.printed, "");
  if (outcome.cue) {
    EXPECT_EQ(outcome.cue->rate, kRate);
    EXPECT_EQ(outcome.cue->channels, 1);
    // One second at most, against the 0.3 seconds that were encoded.
    EXPECT_LE(outcome.cue->Frames(), kRate);
  }
}

// A file far over the bound: its start is read, and the sound in it played.
TEST_F(CueDecoder, BigFileGivesTheSoundInItsStart) {
  // Header and format chunk take 12 + 24 = 36 bytes. The RIFF size was worked out without the data
  // chunk, so it claims that the file ends where that chunk begins, and the sound must be found
  // all the same.
  const fs::path path = Write("huge.wav", Riff(Chunk("fmt ", Format(kPcm, 1, kRate, 16))).substr(0, 36) +
                                              "data" + U32(200'000'000) + Bytes(kTone));
  // Growing the file fills it with zeros, so the tone is followed by silence up to the promised
  // size.
  fs::resize_file(path, 44 + 200'000'000);
  const Outcome outcome = LoadQuietly(path.string());
  ASSERT_TRUE(outcome.cue.has_value());
  const std::vector<std::int16_t> samples = Values<std::int16_t>(outcome.cue->samples);
  // The bound counts bytes of the file, header included, so 44 of them are not samples.
  ASSERT_EQ(samples.size(), (kMaxCueBytes - 44) / 2);
  EXPECT_TRUE(std::equal(kTone.begin(), kTone.end(), samples.begin()));
}

// Compressed samples whose headers promise any length decode to what the
// frames hold, and never past the bound.
TEST_F(CueDecoder, DecodedLengthIsBounded) {
  // IMA ADPCM whose 'fact' chunk claims 2^31 frames.
  const fs::path ima = folder_ / "ima.wav";
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
  SNDFILE* file = sf_open(ima.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_writef_short(file, kTone.data(), static_cast<sf_count_t>(kTone.size()));
  sf_close(file);
  std::ifstream in(ima, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::size_t fact = bytes.find("fact");
  ASSERT_NE(fact, std::string::npos);
  // The frame count lies after the chunk's four-byte id and four-byte size, hence + 8.
  bytes.replace(fact + 8, 4, U32(0x80000000));
  Outcome outcome = LoadQuietly(Write("ima-fact.wav", bytes).string());
  EXPECT_EQ(outcome.printed, "");
  ASSERT_TRUE(outcome.cue.has_value());
  // The codec works in whole blocks, so the last one may add some frames beyond the 2205 written.
  EXPECT_NEAR(static_cast<double>(outcome.cue->Frames()), static_cast<double>(kTone.size()), 1024);
  std::vector<std::int16_t> decoded = Values<std::int16_t>(outcome.cue->samples);
  // Cuts off that filling, which would lengthen the divisor in Hear and lower the pitch it finds.
  decoded.resize(kTone.size());
  EXPECT_NEAR(Hear(decoded).hertz, 880, 880 * 0.1);

  // MPEG frames of 8 kbit/s repeated to 4 MiB: about 2 hours of sound at
  // 8 kHz, which the bound cuts.
  const std::string mp3 = EncodeMpeg(folder_, Tone(8000), 8000);
  std::string frames;
  while (frames.size() < (std::size_t{4} << 20)) frames += mp3;
  outcome = LoadQuietly(Write("long-mpeg.wav", MpegWav(frames, 8000)).string());
  EXPECT_EQ(outcome.printed, "");
  ASSERT_TRUE(outcome.cue.has_value());
  EXPECT_EQ(outcome.cue->samples.size(), kMaxDecodedBytes);
}

// No one may read it; root reads everything, so then the load runs as nobody.
TEST_F(CueDecoder, UnreadableFileIsRefused) {
  const fs::path path = Write("locked.wav", kToneWav);
  fs::permissions(path, fs::perms::none);
  // Returns a plain bool so that the forked child can report it through its exit status.
  const auto refusedQuietly = [&path] {
    const Outcome outcome = LoadQuietly(path.string());
    return !outcome.cue && outcome.printed.empty();
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(refusedQuietly());
    return;
  }
  // mkdtemp makes the folder for its owner only. Without this the other user could not enter it,
  // and the refusal would say nothing about the file's own permissions.
  fs::permissions(folder_, fs::perms::all, fs::perm_options::add);
  // Giving up root can't be undone within the process, so a child does it and the tests that
  // follow keep their rights.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. The child
    // leaves by _exit, so it never returns into the test runner: 0 for refused quietly, 1 for not,
    // 2 if the rights could not be dropped.
    const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(!dropped ? 2 : refusedQuietly() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace punitama::SE_WAV
