#include "sound/cue_decoder.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "sound/wav_image.h"

namespace punitama::SE_WAV {
namespace {

// As many as the sound server takes in one stream.
constexpr int kMaxChannels = 32;

// Keeps `samples` to what the bound allows, in whole frames.
void CutToWholeFrames(DecodedCue& cue) {
  const std::size_t frameBytes = cue.FrameBytes();
  const std::size_t kept = std::min(cue.samples.size(), kMaxDecodedBytes) / frameBytes * frameBytes;
  cue.samples.resize(kept);
}

// The format and sample chunks as one plain WAV file in memory, for
// libsndfile, which knows fewer layouts than the chunk walk does.
class VirtualWav {
 public:
  explicit VirtualWav(const WavImage& image) : header_(PlainWavHeader(image)), data_(image.data) {}

  SF_VIRTUAL_IO io{&VirtualWav::Length, &VirtualWav::Seek, &VirtualWav::Read, &VirtualWav::Write,
                   &VirtualWav::Tell};

 private:
  static VirtualWav& Self(void* userdata) { return *static_cast<VirtualWav*>(userdata); }
  sf_count_t Size() const { return static_cast<sf_count_t>(header_.size() + data_.size()); }

  static sf_count_t Length(void* userdata) { return Self(userdata).Size(); }
  static sf_count_t Tell(void* userdata) { return Self(userdata).at_; }
  static sf_count_t Seek(sf_count_t offset, int whence, void* userdata) {
    VirtualWav& self = Self(userdata);
    const sf_count_t base = whence == SEEK_CUR ? self.at_ : whence == SEEK_END ? self.Size() : 0;
    self.at_ = std::clamp<sf_count_t>(base + offset, 0, self.Size());
    return self.at_;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* userdata) {
    VirtualWav& self = Self(userdata);
    auto* to = static_cast<char*>(out);
    sf_count_t done = 0;
    while (done < count && self.at_ < self.Size()) {
      const auto at = static_cast<std::size_t>(self.at_);
      const std::string_view from = at < self.header_.size() ? std::string_view(self.header_).substr(at)
                                                             : self.data_.substr(at - self.header_.size());
      const std::size_t n = std::min(from.size(), static_cast<std::size_t>(count - done));
      std::memcpy(to + done, from.data(), n);
      done += static_cast<sf_count_t>(n);
      self.at_ += static_cast<sf_count_t>(n);
    }
    return done;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

  std::string header_;
  std::string_view data_;
  sf_count_t at_ = 0;
};

struct SndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// Whatever libsndfile decodes of a WAV file, in the widest of the server's
// formats it needs: integers of up to 16 bits as 16, of 24 and 32 bits as 32,
// 32-bit float as it is, so that nothing is lost or scaled wrong. 64-bit
// float is refused, as Windows refuses it.
std::optional<DecodedCue> DecodeWithSndFile(const WavImage& image, std::string& fileBytes) {
  VirtualWav wav(image);
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open_virtual(&wav.io, SFM_READ, &info, &wav));
  if (file == nullptr) {
    return std::nullopt;
  }
  const int container = info.format & SF_FORMAT_TYPEMASK;
  if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
    return std::nullopt;
  }
  if (info.frames <= 0 || info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0) {
    return std::nullopt;
  }
  DecodedCue cue;
  const int encoding = info.format & SF_FORMAT_SUBMASK;
  switch (encoding) {
    case SF_FORMAT_DOUBLE:
      return std::nullopt;
    case SF_FORMAT_FLOAT:
      cue.format = SampleFormat::kFloat32;
      break;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
      cue.format = SampleFormat::kS32;
      break;
    default:
      cue.format = SampleFormat::kS16;
      break;
  }
  cue.rate = static_cast<std::uint32_t>(info.samplerate);
  cue.channels = static_cast<std::uint8_t>(info.channels);
  cue.channelMask = image.channelMask;
  const std::size_t frameBytes = cue.FrameBytes();
  // Of plain samples the count follows from the bytes that are there; of a
  // compressed format it may be whatever a header claims, so the buffer
  // grows with what decodes.
  const bool plain = encoding == SF_FORMAT_PCM_U8 || encoding == SF_FORMAT_PCM_S8 ||
                     encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_24 ||
                     encoding == SF_FORMAT_PCM_32 || encoding == SF_FORMAT_FLOAT;
  std::size_t maxFrames = kMaxDecodedBytes / frameBytes;
  // Samples the server takes as they are stay in the file's buffer.
  const bool asInFile =
      std::endian::native == std::endian::little &&
      (encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_32 || encoding == SF_FORMAT_FLOAT);
  if (asInFile) {
    const std::size_t bytes =
        std::min(static_cast<std::size_t>(info.frames), image.data.size() / frameBytes) * frameBytes;
    if (bytes == 0) {
      return std::nullopt;
    }
    file.reset();
    fileBytes.erase(0, static_cast<std::size_t>(image.data.data() - fileBytes.data()));
    fileBytes.resize(bytes);
    cue.samples = std::move(fileBytes);
    return cue;
  }
  if (plain) {
    maxFrames = std::min(maxFrames, static_cast<std::size_t>(info.frames));
    cue.samples.reserve(maxFrames * frameBytes);
  }
  constexpr std::size_t kPieceFrames = 4096;
  std::size_t frames = 0;
  while (frames < maxFrames) {
    const std::size_t asked = std::min(kPieceFrames, maxFrames - frames);
    cue.samples.resize((frames + asked) * frameBytes);
    char* to = cue.samples.data() + frames * frameBytes;
    const auto count = static_cast<sf_count_t>(asked);
    sf_count_t got = 0;
    switch (cue.format) {
      case SampleFormat::kS16:
        got = sf_readf_short(file.get(), reinterpret_cast<short*>(to), count);
        break;
      case SampleFormat::kS32:
        got = sf_readf_int(file.get(), reinterpret_cast<int*>(to), count);
        break;
      case SampleFormat::kFloat32:
        got = sf_readf_float(file.get(), reinterpret_cast<float*>(to), count);
        break;
    }
    frames += got > 0 ? static_cast<std::size_t>(got) : 0;
    if (got < count) {
      break;
    }
  }
  cue.samples.resize(frames * frameBytes);
  if (cue.samples.empty()) {
    return std::nullopt;
  }
  return cue;
}

struct MpegCloser {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

// MPEG audio frames in a WAV file, as Windows plays them through its codec,
// at the frames' own rate. Decoded here rather than by libsndfile so that the
// decoder stays quiet: damaged frames are skipped or end the cue, never
// reported. A change of format mid-cue ends it too.
std::optional<DecodedCue> DecodeMpeg(std::string_view data) {
  int error = MPG123_OK;
  const std::unique_ptr<mpg123_handle, MpegCloser> handle(mpg123_new(nullptr, &error));
  if (handle == nullptr) {
    return std::nullopt;
  }
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(handle.get());
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i) {
    mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  if (mpg123_open_feed(handle.get()) != MPG123_OK) {
    return std::nullopt;
  }
  // Hands the decoder the next part of the frames; false when all are in.
  const auto feed = [&handle, &data] {
    if (data.empty()) {
      return false;
    }
    constexpr std::size_t kPiece = 16 * 1024;
    const std::string_view piece = data.substr(0, kPiece);
    data.remove_prefix(piece.size());
    return mpg123_feed(handle.get(), reinterpret_cast<const unsigned char*>(piece.data()), piece.size()) ==
           MPG123_OK;
  };
  DecodedCue cue;
  bool known = false;
  constexpr std::size_t kPieceBytes = 64 * 1024;
  while (cue.samples.size() <= kMaxDecodedBytes) {
    const std::size_t at = cue.samples.size();
    cue.samples.resize(at + kPieceBytes);
    std::size_t got = 0;
    const int result = mpg123_read(handle.get(), reinterpret_cast<unsigned char*>(cue.samples.data() + at),
                                   kPieceBytes, &got);
    cue.samples.resize(at + (known ? got : 0));
    if (result == MPG123_NEW_FORMAT && !known) {
      long rate = 0;
      int channels = 0;
      int encoding = 0;
      if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
          channels <= 0 || channels > 2) {
        return std::nullopt;
      }
      cue.rate = static_cast<std::uint32_t>(rate);
      cue.channels = static_cast<std::uint8_t>(channels);
      known = true;
      continue;
    }
    if (result != MPG123_OK && !(result == MPG123_NEED_MORE && feed())) {
      break;
    }
  }
  if (!known) {
    return std::nullopt;
  }
  CutToWholeFrames(cue);
  if (cue.samples.empty()) {
    return std::nullopt;
  }
  return cue;
}

}  // namespace

std::size_t SampleBytes(SampleFormat format) { return format == SampleFormat::kS16 ? 2 : 4; }

// Only a regular file is read: a FIFO, device, folder or dangling link is
// passed over before anything could wait on it. The descriptor is checked
// again after opening, in case the name was swapped in between.
std::optional<std::string> ReadCueFile(const std::string& path) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  bytes.resize(
      std::min<std::size_t>(kMaxCueBytes, static_cast<std::size_t>(std::max<off_t>(opened.st_size, 0))));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;  // shorter than it was a moment ago: what was there is the cue
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::optional<DecodedCue> DecodeCue(std::string file) {
  const std::optional<WavImage> image = ReadWavImage(file);
  if (!image || image->data.empty()) {
    return std::nullopt;
  }
  if (image->formatTag == kFormatMpegLayer3) {
    return DecodeMpeg(image->data);
  }
  return DecodeWithSndFile(*image, file);
}

std::optional<DecodedCue> LoadCue(const std::string& path) {
  std::optional<std::string> bytes = ReadCueFile(path);
  if (!bytes) {
    return std::nullopt;
  }
  return DecodeCue(std::move(*bytes));
}

}  // namespace punitama::SE_WAV
