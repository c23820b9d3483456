#include "sound/channel_map.h"

#include <array>

namespace punitama::SE_WAV {
namespace {

// The speaker of each mask bit, lowest first, as WAVE files number them.
constexpr std::array<pa_channel_position_t, 18> kSpeakers = {
    PA_CHANNEL_POSITION_FRONT_LEFT,
    PA_CHANNEL_POSITION_FRONT_RIGHT,
    PA_CHANNEL_POSITION_FRONT_CENTER,
    PA_CHANNEL_POSITION_LFE,
    PA_CHANNEL_POSITION_REAR_LEFT,
    PA_CHANNEL_POSITION_REAR_RIGHT,
    PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER,
    PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER,
    PA_CHANNEL_POSITION_REAR_CENTER,
    PA_CHANNEL_POSITION_SIDE_LEFT,
    PA_CHANNEL_POSITION_SIDE_RIGHT,
    PA_CHANNEL_POSITION_TOP_CENTER,
    PA_CHANNEL_POSITION_TOP_FRONT_LEFT,
    PA_CHANNEL_POSITION_TOP_FRONT_CENTER,
    PA_CHANNEL_POSITION_TOP_FRONT_RIGHT,
    PA_CHANNEL_POSITION_TOP_REAR_LEFT,
    PA_CHANNEL_POSITION_TOP_REAR_CENTER,
    PA_CHANNEL_POSITION_TOP_REAR_RIGHT,
};

// Windows' layouts by channel count, where a file names none: stereo, with a
// centre, quad, quad with a centre, 5.1, 6.1, 7.1.
constexpr std::array<std::uint32_t, 9> kDefaultMasks = {0, 0, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};

// Fills `map` from the lowest set bits of `mask`; false when they do not
// name a speaker for every channel.
bool FromMask(std::uint32_t mask, std::uint8_t channels, pa_channel_map& map) {
  unsigned filled = 0;
  for (std::size_t bit = 0; bit < kSpeakers.size() && filled < channels; ++bit) {
    if ((mask >> bit & 1U) != 0) {
      map.map[filled++] = kSpeakers[bit];
    }
  }
  return filled == channels;
}

}  // namespace

pa_channel_map ChannelMapFor(std::uint32_t mask, std::uint8_t channels) {
  pa_channel_map map{};
  map.channels = channels;
  if (channels == 1) {
    map.map[0] = PA_CHANNEL_POSITION_MONO;
    return map;
  }
  if (FromMask(mask, channels, map)) {
    return map;
  }
  if (channels < kDefaultMasks.size() && FromMask(kDefaultMasks[channels], channels, map)) {
    return map;
  }
  // More than Windows has a layout for: every speaker in mask order, then
  // unnamed ones.
  if (FromMask(0x3FFFF, channels, map)) {
    return map;
  }
  pa_channel_map_init_extend(&map, channels, PA_CHANNEL_MAP_AUX);
  for (std::size_t i = 0; i < kSpeakers.size(); ++i) {
    map.map[i] = kSpeakers[i];
  }
  return map;
}

}  // namespace punitama::SE_WAV
