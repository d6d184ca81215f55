// How a MOD's sample headers are read: what is no sample at all.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

namespace {

// A sample of one word plays nothing in any MOD; two words are heard.
TEST(ModSamples, OneWordIsNoSample) {
  const struct {
    const char *signature;
    int channels, frames;
    bool heard;
  } cases[] = {{"M.K.", 4, 2, false}, {"6CHN", 6, 2, false}, {"M.K.", 4, 4, true}};
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-3 01", false, c.channels);
    m.signature = c.signature;
    m.instruments[0].samples[0].data.assign(size_t(c.frames), 24000);
    m.instruments[0].samples[0].loopLength = 0;
    Render r = RenderBytes(WriteMod(m), 0.05);
    EXPECT_EQ(Level(r, 0, r.frames) > 0, c.heard) << c.signature << " " << c.frames;
  }
}

}  // namespace
