// Encodes a WAV file's samples as bare MPEG layer 3 frames, with libsndfile
// (LAME underneath), for the tests' cues whose samples are MPEG frames:
//   mpeg-encode IN.wav OUT.mp3
// Exit status 0, or 1 with a message on stderr.

#include <sndfile.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: mpeg-encode IN.wav OUT.mp3\n", stderr);
    return 1;
  }
  SF_INFO in{};
  SNDFILE* source = sf_open(argv[1], SFM_READ, &in);
  if (source == nullptr) {
    std::fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(nullptr));
    return 1;
  }
  SF_INFO out{};
  out.samplerate = in.samplerate;
  out.channels = in.channels;
  out.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  SNDFILE* target = sf_open(argv[2], SFM_WRITE, &out);
  if (target == nullptr) {
    std::fprintf(stderr, "%s: %s\n", argv[2], sf_strerror(nullptr));
    return 1;
  }
  std::vector<short> samples(4096 * static_cast<std::size_t>(in.channels));
  sf_count_t frames = 0;
  while ((frames = sf_readf_short(source, samples.data(), 4096)) > 0) {
    sf_writef_short(target, samples.data(), frames);
  }
  sf_close(source);
  return sf_close(target) == 0 ? 0 : 1;
}
