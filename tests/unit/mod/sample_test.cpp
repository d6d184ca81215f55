// A MOD's samples: what is no sample at all, and what a note started past
// a sample's end leaves.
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

// ProTracker's 9xx past a one-shot's end: beside the note it plays nothing;
// moved there on an earlier row, with a note or without one, the later note
// ends at once, falling away from the sample's last frame. The sample: 600
// frames held at half scale, which would last 0.14 s.
TEST(ProTracker, NoteStartedPastTheEndOfAOneShot) {
  const struct {
    const char *rows;
    int row;     // the note started past the end
    bool falls;  // from the last frame; else silent
  } cases[] = {
      {"C-3 01 .. 9CC", 0, false},
      {"C-3 01 .. 9CC\nC-3", 1, true},
      {"--- 01\n--- .. .. 9CC\nC-3", 2, true},
      {"C-3 01 .. 9CC\nC-3 .. .. 901", 1, false},
  };
  for (const auto &c : cases) {
    MwModule m = OneModPattern(c.rows);
    m.instruments[0].samples[0].data.assign(600, 16384);
    m.instruments[0].samples[0].loopLength = 0;
    Render r = RenderBytes(WriteMod(m), 0.5);
    size_t at = size_t(c.row) * 6 * kTick;
    EXPECT_EQ(Level(r, at, at + 50) > 0.1, c.falls) << c.rows;
    EXPECT_LT(Level(r, at + 2000, at + 3000), 0.001) << c.rows;
  }
}

}  // namespace
