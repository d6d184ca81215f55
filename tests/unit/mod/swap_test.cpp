// ProTracker's instrument number without a note after the playing sample
// has played out: the new sample starts at once, from its start, at the
// channel's period.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

namespace {

TEST(ProTracker, InstrumentAloneAfterTheSampleEndedStartsTheNewOne) {
  for (bool looped : {true, false}) {
    // A one-shot of 500 frames plays out within row 0; row 4 names instrument 2.
    MwModule m = OneModPattern("C-3 01\n\n\n\n--- 02");
    m.instruments[0] = LoopedInstrument(SquareWave(32, 500));
    m.instruments[0].samples[0].loopLength = 0;
    m.instruments.push_back(LoopedInstrument(SquareWave(8, 4096)));
    if (!looped) m.instruments[1].samples[0].loopLength = 0;  // lasts 0.99 s
    Render r = RenderBytes(WriteMod(m), 1.2);
    size_t row4 = 4 * 6 * kTick;
    EXPECT_EQ(Level(r, row4 - 2000, row4), 0) << looped;
    EXPECT_NEAR(Frequency(r, row4 + 100, row4 + 4000), 3546894.6 / 856 / 8, 1) << looped;
  }
}

}  // namespace
