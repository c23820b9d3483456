/*
 * Splits the bytes of a WAVE file into views of its format, fact and data chunks, and writes such
 * views out again as a file with only those chunks. ReadWavImage copies no chunk body, so the
 * caller's bytes must stay alive and unmoved until PlainWavFile has copied them. The two read
 * helpers check no bounds: ReadWavImage makes sure of the length before it calls them.
 */
#include "sound/wav_image.h"

namespace punitama::SE_WAV {
namespace {

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  // Without the unsigned char step, a byte such as 0x80 could be sign-extended and set the bits
  // above it.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t Read16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void Append32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>(value >> shift & 0xFF));
  }
}

void AppendChunk(std::string& out, std::string_view id, std::string_view body) {
  out.append(id);
  Append32(out, static_cast<std::uint32_t>(body.size()));
  out.append(body);
  if (body.size() % 2 != 0) {
    out.push_back('\0');
  }
}

}  // namespace

std::optional<WavImage> ReadWavImage(std::string_view file) {
  if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") {
    return std::nullopt;
  }
  // The RIFF size is not trusted: writers get it wrong, and the chunks are
  // walked to the end of the file.
  std::optional<std::string_view> format;
  std::optional<std::string_view> fact;
  std::optional<std::string_view> data;
  std::size_t at = 12;
  // The position never passes the end, so the subtraction cannot wrap. A 'fact' chunk counts only
  // if it comes before the later of the other two.
  while (file.size() - at >= 8 && !(format && data)) {
    const std::string_view id = file.substr(at, 4);
    const std::size_t size = Read32(file, at + 4);
    const std::size_t body = at + 8;
    const std::string_view contents = file.substr(body, size);  // cut at the end
    if (id == "fmt " && !format) {
      format = contents;
    } else if (id == "fact" && !fact) {
      fact = contents;
    } else if (id == "data" && !data) {
      data = contents;
    }
    // Past this test body + size is below the file's size, so even with a pad byte the next
    // position is at most the end.
    if (size >= file.size() - body) {
      break;
    }
    at = body + size + size % 2;  // a pad byte after an odd-sized body
  }
  if (!format || !data || format->size() < 16) {
    return std::nullopt;
  }
  WavImage image;
  image.formatTag = Read16(*format, 0);
  image.channels = Read16(*format, 2);
  image.sampleRate = Read32(*format, 4);
  // WAVEFORMATEXTENSIBLE: 22 bytes beyond the plain format, the mask 4 in.
  if (image.formatTag == kFormatExtensible && format->size() >= 40) {
    image.channelMask = Read32(*format, 20);
  }
  image.format = *format;
  image.fact = fact.value_or(std::string_view());
  image.data = *data;
  return image;
}

std::string PlainWavHeader(const WavImage& image) {
  std::string out = "RIFF";
  Append32(out, 0);
  out.append("WAVE");
  AppendChunk(out, "fmt ", image.format);
  if (!image.fact.empty()) {
    AppendChunk(out, "fact", image.fact);
  }
  out.append("data");
  Append32(out, static_cast<std::uint32_t>(image.data.size()));
  // With a 16-byte format, no fact and 100 bytes of samples, out holds 44 bytes here, which gives
  // 44 - 8 + 100 = 136.
  const auto riffSize = static_cast<std::uint32_t>(out.size() - 8 + image.data.size());
  for (int i = 0; i < 4; ++i) {
    out[4 + static_cast<std::size_t>(i)] = static_cast<char>(riffSize >> (8 * i) & 0xFF);
  }
  return out;
}

std::string PlainWavFile(const WavImage& image) {
  std::string out = PlainWavHeader(image);
  out.append(image.data);
  return out;
}

}  // namespace punitama::SE_WAV
