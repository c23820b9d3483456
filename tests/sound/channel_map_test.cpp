// The server's channel map made from a WAV file's channel mask.

#include "sound/channel_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace punitama::SE_WAV {
namespace {

TEST(ChannelMap, FromMaskOrWindowsLayout) {
  struct Case {
    std::uint32_t mask;
    std::uint8_t channels;
    const char* map;  // as the server prints it
  };
  const std::vector<Case> cases = {
      {0, 1, "mono"},
      {0x4, 1, "mono"},
      {0, 2, "front-left,front-right"},
      {0x3, 2, "front-left,front-right"},
      {0x3F, 6, "front-left,front-right,front-center,lfe,rear-left,rear-right"},
      {0x70F, 7, "front-left,front-right,front-center,lfe,rear-center,side-left,side-right"},
      {0x63F, 8, "front-left,front-right,front-center,lfe,rear-left,rear-right,side-left,side-right"},
      // More speakers than channels: the lowest ones.
      {0x3F, 2, "front-left,front-right"},
      // No mask, or too few or unknown speakers: Windows' layout of that many.
      {0, 4, "front-left,front-right,rear-left,rear-right"},
      {0, 7, "front-left,front-right,front-center,lfe,rear-center,side-left,side-right"},
      {0, 8, "front-left,front-right,front-center,lfe,rear-left,rear-right,side-left,side-right"},
      {0x3, 8, "front-left,front-right,front-center,lfe,rear-left,rear-right,side-left,side-right"},
      {0x80000003, 3, "front-left,front-right,front-center"},
      // Beyond Windows' layouts: the WAVE order, then unnamed.
      {0, 10,
       "front-left,front-right,front-center,lfe,rear-left,rear-right,front-left-of-center,"
       "front-right-of-center,rear-center,side-left"},
  };
  for (const Case& c : cases) {
    const pa_channel_map map = ChannelMapFor(c.mask, c.channels);
    char text[PA_CHANNEL_MAP_SNPRINT_MAX];
    pa_channel_map_snprint(text, sizeof text, &map);
    EXPECT_EQ(std::string(text), c.map)
        << "mask 0x" << std::hex << c.mask << ", " << std::dec << int{c.channels} << " channels";
    EXPECT_NE(pa_channel_map_valid(&map), 0);
  }
}

}  // namespace
}  // namespace punitama::SE_WAV
