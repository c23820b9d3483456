#pragma once
// The speakers a cue's channels go to on the sound server, from the WAV
// file's channel mask.

#include <pulse/channelmap.h>

#include <cstdint>

namespace punitama::SE_WAV {

// One channel is heard on every speaker. Otherwise the mask's set bits, lowest
// first, name the channels' speakers in the order WAVE files give them; where
// the mask is 0 or names fewer speakers than there are channels, the layout
// Windows gives that many channels.
pa_channel_map ChannelMapFor(std::uint32_t mask, std::uint8_t channels);

}  // namespace punitama::SE_WAV
