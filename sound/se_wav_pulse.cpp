// PlayWave on Linux: one sound thread of this program's own reads and decodes
// the cue whole (sound/cue_decoder.h) and plays it through PulseAudio. That
// thread creates, runs and frees the main loop, the server connection and
// every stream, so no sound object is ever touched by two threads or outlives
// the thread at exit.
//
// The caller only resolves the name and leaves it in a slot that holds one
// request: a request replaced by a newer one before its cue has started is
// dropped, so a burst of calls opens no more streams than one call does.

#include <dlfcn.h>
#include <pthread.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound/channel_map.h"
#include "sound/cue_decoder.h"
#include "sound/loop_wait.h"
#include "sound/request_slot.h"
#include "sound/se_wav.h"

namespace punitama::SE_WAV {
namespace {

// How much of a cue the server is asked to hold ahead of what it plays.
constexpr std::uint32_t kAheadMilliseconds = 250;

// A cue as it was read and decoded, with how much of it has gone out.
struct Cue {
  DecodedCue sound;
  pa_sample_spec spec{};
  pa_channel_map map{};
  std::size_t sent = 0;  // bytes of `sound.samples` handed to the server
};

pa_sample_format_t PulseFormat(SampleFormat format) {
  switch (format) {
    case SampleFormat::kS32:
      return PA_SAMPLE_S32NE;
    case SampleFormat::kFloat32:
      return PA_SAMPLE_FLOAT32NE;
    case SampleFormat::kS16:
      break;
  }
  return PA_SAMPLE_S16NE;
}

std::optional<Cue> OpenCue(const std::string& path) {
  std::optional<DecodedCue> sound = LoadCue(path);
  if (!sound) {
    return std::nullopt;
  }
  Cue cue{std::move(*sound)};
  cue.spec = {PulseFormat(cue.sound.format), cue.sound.rate, cue.sound.channels};
  cue.map = ChannelMapFor(cue.sound.channelMask, cue.sound.channels);
  if (pa_sample_spec_valid(&cue.spec) == 0 || pa_channel_map_compatible(&cue.map, &cue.spec) == 0) {
    return std::nullopt;
  }
  return cue;
}

// The one cue that may sound, and the server connection and stream it sounds
// through. Lives on the sound thread only; every PulseAudio callback comes
// back here, on that thread, from the main loop it runs. A new cue of the same
// sample format goes out on the stream already open, after the old one's
// samples are flushed, so a run of cues opens one stream, not one each.
class Player {
 public:
  // `hasNewer` tells whether a newer request waits: a cue that has not
  // started yet gives way to it.
  Player(pa_mainloop_api* api, std::function<bool()> hasNewer) : api_(api), hasNewer_(std::move(hasNewer)) {}

  ~Player() {
    Cut();
    Tidy();
    if (context_ != nullptr) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
  }

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Newest wins: the cue still sounding stops, whether or not the new one
  // can be played. Never called from inside a callback.
  void Start(const std::string& path) {
    Tidy();
    // The old cue's copy goes before the new one is read, so that no more
    // than one is ever held; the stream stays, for a cue of its format.
    cue_.reset();
    std::optional<Cue> cue = OpenCue(path);
    if (!cue) {
      Cut();
      return;
    }
    if (stream_ != nullptr && streamReady_ && pa_sample_spec_equal(&cue->spec, &spec_) != 0 &&
        pa_channel_map_equal(&cue->map, &map_) != 0) {
      // A drain in flight stays so: asked again, the server would answer
      // only the newest, and each one left unanswered keeps a reply timer
      // of libpulse's waking this thread for half a minute. Its answer no
      // longer tells of the cue sounding.
      drainCurrent_ = false;
      if (pa_operation* flush = pa_stream_flush(stream_, nullptr, nullptr)) {
        pa_operation_unref(flush);
      }
      cue_ = std::move(cue);
      started_ = true;
      Feed();
      return;
    }
    Cut();
    cue_ = std::move(cue);
    if (context_ == nullptr && !Connect()) {
      cue_.reset();
      return;
    }
    if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
      OpenStream();
    }
    // Otherwise it starts once the connection is made, unless a newer one came.
  }

  // True while a cue waits for its connection or stream: requests then stay
  // in the slot, where newer ones replace older ones.
  bool Opening() const { return cue_.has_value() && !started_; }

  // Frees what a callback let go of; called between main loop iterations,
  // never from inside a callback of the object freed.
  void Tidy() {
    for (pa_stream* stream : retired_) {
      pa_stream_unref(stream);
    }
    retired_.clear();
    if (contextLost_ && context_ != nullptr) {
      pa_context_unref(context_);
      context_ = nullptr;
    }
    contextLost_ = false;
  }

 private:
  bool Connect() {
    context_ = pa_context_new(api_, "punitama");
    if (context_ == nullptr) {
      return false;
    }
    pa_context_set_state_callback(context_, &Player::OnContextState, this);
    // No server is started on the game's behalf: with none there is no sound.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_unref(context_);
      context_ = nullptr;
      contextLost_ = false;  // it may have failed on the spot
      return false;
    }
    return true;
  }

  static void OnContextState(pa_context* context, void* userdata) {
    auto* self = static_cast<Player*>(userdata);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY:
        if (self->cue_ && self->stream_ == nullptr) {
          if (self->hasNewer_()) {
            self->cue_.reset();
          } else {
            self->OpenStream();
          }
        }
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        // The server went away or was never there: the next cue connects anew.
        self->Cut();
        pa_context_set_state_callback(context, nullptr, nullptr);
        self->contextLost_ = true;
        break;
      default:
        break;
    }
  }

  void OpenStream() {
    spec_ = cue_->spec;
    map_ = cue_->map;
    const std::size_t frameBytes = pa_frame_size(&spec_);
    stream_ = pa_stream_new(context_, "cue", &spec_, &map_);
    if (stream_ == nullptr) {
      cue_.reset();
      return;
    }
    streamReady_ = false;
    pa_stream_set_state_callback(stream_, &Player::OnStreamState, this);
    pa_stream_set_write_callback(stream_, &Player::OnWritable, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kAheadMilliseconds * 1000, &spec_) /
                                                frameBytes * frameBytes);
    // Playing starts with the first samples, not once the buffer is full: a
    // long cue is heard at once, and a new cue after a flush too. Not none:
    // a stream that never waits for samples is fed silence once the cue has
    // run out, and its drain never ends.
    buffer.prebuf = static_cast<std::uint32_t>(frameBytes);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
      Cut();
    }
  }

  static void OnStreamState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<Player*>(userdata);
    if (stream != self->stream_) {
      return;
    }
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_READY:
        self->streamReady_ = true;
        if (self->hasNewer_()) {
          // Superseded before a sample went out: never heard, so dropped.
          // The stream stays for the newer one.
          self->cue_.reset();
        } else {
          self->started_ = true;
          self->Feed();
        }
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        self->Cut();
        break;
      default:
        break;
    }
  }

  static void OnWritable(pa_stream* stream, std::size_t, void* userdata) {
    auto* self = static_cast<Player*>(userdata);
    if (stream == self->stream_ && self->started_) {
      self->Feed();
    }
  }

  // Hands the server as much more of the cue as it asks for.
  void Feed() {
    if (!cue_) {
      return;
    }
    const std::size_t frameBytes = pa_frame_size(&spec_);
    std::size_t wanted = pa_stream_writable_size(stream_);
    if (wanted == static_cast<std::size_t>(-1)) {
      Cut();
      return;
    }
    bool ended = false;
    while (!ended && wanted >= frameBytes) {
      void* data = nullptr;
      std::size_t room = wanted;
      if (pa_stream_begin_write(stream_, &data, &room) < 0 || data == nullptr || room < frameBytes) {
        Cut();
        return;
      }
      const std::size_t asked = room / frameBytes;
      const std::string& samples = cue_->sound.samples;
      const std::size_t frames = std::min(asked, (samples.size() - cue_->sent) / frameBytes);
      if (frames == 0) {
        pa_stream_cancel_write(stream_);
        ended = true;
        break;
      }
      const std::size_t written = frames * frameBytes;
      std::memcpy(data, samples.data() + cue_->sent, written);
      cue_->sent += written;
      if (pa_stream_write(stream_, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        Cut();
        return;
      }
      wanted -= std::min(wanted, written);
      ended = frames < asked;
    }
    if (ended) {
      // All handed over: the file is let go of, and once the server has
      // played it the stream too, so an idle game keeps no stream open.
      cue_.reset();
      if (drain_ == nullptr) {
        Drain();
      }
      // Otherwise the drain in flight is asked again once it is answered.
    }
  }

  // Asks the server to tell once it has played all it holds. One drain at
  // a time: it stands for the cue handed over before it was asked.
  void Drain() {
    drain_ = pa_stream_drain(stream_, &Player::OnDrained, this);
    drainCurrent_ = true;
    if (drain_ == nullptr) {
      Cut();
    }
  }

  static void OnDrained(pa_stream* stream, int, void* userdata) {
    auto* self = static_cast<Player*>(userdata);
    if (stream != self->stream_ || self->drain_ == nullptr) {
      return;
    }
    pa_operation_unref(self->drain_);
    self->drain_ = nullptr;
    if (self->drainCurrent_) {
      self->Cut();
    } else if (!self->cue_) {
      // The cue that came after it was handed over whole in the meantime.
      self->Drain();
    }
  }

  // Forgets the drain asked for, with the stream it was asked on.
  void StopDrain() {
    if (drain_ != nullptr) {
      if (pa_operation_get_state(drain_) == PA_OPERATION_RUNNING) {
        pa_operation_cancel(drain_);
      }
      pa_operation_unref(drain_);
      drain_ = nullptr;
    }
  }

  // Stops the cue at once: its stream is closed and its file let go of.
  void Cut() {
    StopDrain();
    if (stream_ != nullptr) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      retired_.push_back(stream_);
      stream_ = nullptr;
    }
    streamReady_ = false;
    cue_.reset();
    started_ = false;
  }

  pa_mainloop_api* api_;
  std::function<bool()> hasNewer_;
  pa_context* context_ = nullptr;
  bool contextLost_ = false;
  std::optional<Cue> cue_;  // until its last sample is handed over
  pa_stream* stream_ = nullptr;
  pa_sample_spec spec_{};  // the stream's
  pa_channel_map map_{};
  bool streamReady_ = false;
  bool started_ = false;  // samples have gone out for the latest cue
  pa_operation* drain_ = nullptr;
  bool drainCurrent_ = false;  // drain_ was asked after the latest cue's last sample
  std::vector<pa_stream*> retired_;
};

// libpulse prints what it finds odd in the player's own set-up (a key it does
// not know in client.conf, a cookie it cannot read, no memory or descriptors
// left) on stderr, and the game prints nothing: its log is sent nowhere. That
// switch is not in libpulse's public interface, but its own library exports
// it; where a libpulse lacks it, nothing is called.
void SilenceLibpulse() {
  using ParseTarget = void* (*)(const char*);
  using SetTarget = int (*)(void*);
  using FreeTarget = void (*)(void*);
  auto* parse = reinterpret_cast<ParseTarget>(dlsym(RTLD_DEFAULT, "pa_log_parse_target"));
  auto* set = reinterpret_cast<SetTarget>(dlsym(RTLD_DEFAULT, "pa_log_set_target"));
  auto* free = reinterpret_cast<FreeTarget>(dlsym(RTLD_DEFAULT, "pa_log_target_free"));
  if (parse == nullptr || set == nullptr || free == nullptr) {
    return;
  }
  if (void* none = parse("null")) {
    set(none);
    free(none);
  }
}

// Owns the sound thread. Made on the first call; at exit (a return from main
// or exit()) it ends the thread, and with it every sound object, before the
// libraries go away. The game's own quick exit never gets here, and nothing
// waits for a cue either way: the one sounding is cut.
class SoundThread {
 public:
  SoundThread() {
    // Signals stay with the program's own threads.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  ~SoundThread() {
    requests_.Close();
    thread_.join();
  }

  SoundThread(const SoundThread&) = delete;
  SoundThread& operator=(const SoundThread&) = delete;

  void Request(std::string path) { requests_.Put(std::move(path)); }

 private:
  void Run() {
    // Named, so that what wakes in an idle game can be told apart.
    pthread_setname_np(pthread_self(), "punitama-sound");
    // Before libpulse is first used; this thread alone uses it.
    SilenceLibpulse();
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) {
      return;
    }
    // Before this there is nothing to wake: the slot is looked at before the
    // loop first waits.
    requests_.SetWake([loop] { pa_mainloop_wakeup(loop); });
    {
      Player player(pa_mainloop_get_api(loop), [this] { return requests_.HasNewer(); });
      while (!requests_.Closed()) {
        // While a cue waits for its connection or stream, requests stay in
        // the slot, where newer ones replace older ones.
        std::optional<std::string> next;
        if (!player.Opening()) {
          next = requests_.Take();
        }
        if (next) {
          player.Start(*next);
        }
        player.Tidy();
        // With nothing sounding this waits without a time limit: an idle
        // game's sound thread does not wake until the next cue.
        const auto workWaiting = [this, &player] {
          return requests_.Closed() || (!player.Opening() && requests_.HasNewer());
        };
        if (!next && WaitAndDispatch(loop, workWaiting) < 0) {
          break;
        }
      }
    }
    requests_.SetWake(nullptr);
    pa_mainloop_free(loop);
  }

  RequestSlot requests_;
  std::thread thread_;
};

// Set once the thread's owner is gone at exit: later calls are not heard.
std::atomic<bool> closed{false};

struct SoundThreadHolder {
  SoundThread thread;
  ~SoundThreadHolder() { closed = true; }
};

SoundThread* Sound() {
  if (closed) {
    return nullptr;
  }
  static SoundThreadHolder holder;
  return &holder.thread;
}

}  // namespace

void PlayWave(std::u16string& fileName) {
  try {
    if (fileName.empty()) {
      return;
    }
    // Resolved now, against the working directory of this moment. The names
    // are ASCII; anything else goes on as UTF-8.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(fileName), error);
    if (error) {
      return;
    }
    if (SoundThread* sound = Sound()) {
      sound->Request(path.string());
    }
  } catch (...) {
    // A cue that cannot be started is simply not heard.
  }
}

}  // namespace punitama::SE_WAV
