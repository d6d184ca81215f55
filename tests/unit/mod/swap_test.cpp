// A MOD channel whose sample has played out: an instrument number alone
// leaves it silent, and a tone portamento's note starts the sample again,
// at the channel's period.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

namespace {

// Row 0 plays instrument 1: a one-shot of 500 frames that plays out within
// the row, or an empty sample; row 4 names instrument 2 alone. After the
// empty one it starts at once; after one that played out nothing sounds.
TEST(ProTracker, InstrumentAloneStartsTheNewSampleOnlyAfterAnEmptyOne) {
  const struct {
    bool empty, looped;  // instrument 1 without frames; instrument 2 looped
  } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const auto &c : cases) {
    MwModule m = OneModPattern("C-3 01\n\n\n\n--- 02");
    m.instruments[0] = LoopedInstrument(SquareWave(32, 500));
    m.instruments[0].samples[0].loopLength = 0;
    if (c.empty) m.instruments[0].samples[0].data.clear();
    m.instruments.push_back(LoopedInstrument(SquareWave(8, 4096)));
    if (!c.looped) m.instruments[1].samples[0].loopLength = 0;  // lasts 0.99 s
    Render r = RenderBytes(WriteMod(m), 1.2);
    size_t row4 = 4 * 6 * kTick;
    EXPECT_EQ(Level(r, row4 - 2000, row4), 0) << c.empty << c.looped;
    if (c.empty)
      EXPECT_NEAR(Frequency(r, row4 + 100, row4 + 4000), 3546894.6 / 856 / 8, 1)
          << c.empty << c.looped;
    else EXPECT_EQ(Level(r, row4, row4 + 4000), 0) << c.empty << c.looped;
  }
}

// A tone portamento's note on a channel whose sample has played out starts
// that sample again, still at the channel's period (a speed of 0 stays).
TEST(ProTracker, TonePortamentoRestartsASampleThatPlayedOut) {
  for (const char *rows : {"C-3 01\n\n\n\nE-3 .. .. 300", "C-3 01\n\n\n\nE-3 01 .. 300"}) {
    MwModule m = OneModPattern(rows);
    m.instruments[0] = LoopedInstrument(SquareWave(8, 1000));
    m.instruments[0].samples[0].loopLength = 0;  // lasts 0.24 s
    Render r = RenderBytes(WriteMod(m), 0.8);
    size_t row4 = 4 * 6 * kTick;
    EXPECT_EQ(Level(r, row4 - 2000, row4), 0) << rows;
    EXPECT_NEAR(Frequency(r, row4 + 100, row4 + 4000), 3546894.6 / 856 / 8, 1) << rows;
  }
}

// A tone portamento's note beside another instrument's number, on a channel
// whose sample has played out or was empty, starts that instrument's sample
// at the channel's period: ProTracker and the PC trackers alike.
TEST(ProTracker, TonePortamentoStartsTheNewInstrumentsSample) {
  const struct {
    const char *signature;
    bool empty;  // instrument 2 without frames
  } cases[] = {{"M.K.", false}, {"M.K.", true}, {"6CHN", false}, {"6CHN", true}};
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-3 02\n\n\n\nE-3 01 .. 300", false, c.signature[0] == 'M' ? 4 : 6);
    m.signature = c.signature;
    m.instruments[0] = LoopedInstrument(SquareWave(32, 4096));
    m.instruments.push_back(LoopedInstrument(SquareWave(8, 1000)));
    m.instruments[1].samples[0].loopLength = 0;  // lasts 0.24 s
    if (c.empty) m.instruments[1].samples[0].data.clear();
    Render r = RenderBytes(WriteMod(m), 0.8);
    size_t row4 = 4 * 6 * kTick;
    EXPECT_EQ(Level(r, row4 - 2000, row4), 0) << c.signature << c.empty;
    EXPECT_NEAR(Frequency(r, row4 + 100, row4 + 4000), 3546894.6 / 856 / 32, 1)
        << c.signature << c.empty;
  }
}

// An instrument number without a note glides to its sample's volume over
// the tick, as the reference renders it, and so does another sample's
// number beside a tone portamento's note; C20, and the playing sample's
// number beside one, set it at once. Instrument 2 is the same looped square
// at volume 32: halfway through row 1's first tick a glide is at 48 of 64.
TEST(ProTracker, InstrumentNumberAloneGlidesToItsVolume) {
  const struct {
    const char *signature, *rows;
    double middle;  // of 64, at the middle of row 1's first tick
  } cases[] = {{"M.K.", "C-3 01\n--- 02", 48},
               {"6CHN", "C-3 01\n--- 02", 48},
               {"M.K.", "C-3 01\n--- .. .. C20", 32},
               {"M.K.", "C-3 01\nD-3 02 .. 3FF", 48},
               {"6CHN", "C-3 01\nD-3 02 .. 3FF", 48},
               {"M.K.", "C-3 02 .. C40\nD-3 02 .. 3FF", 32},
               {"6CHN", "C-3 02 .. C40\nD-3 02 .. 3FF", 32}};
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows, false, c.signature[0] == 'M' ? 4 : 6);
    m.signature = c.signature;
    m.instruments[0] = LoopedInstrument(SquareWave(32, 4096));
    m.instruments.push_back(m.instruments[0]);
    m.instruments[1].samples[0].volume = 32;
    Render r = RenderBytes(WriteMod(m), 0.3);
    double full = Level(r, 2000, 3000);
    size_t middle = 6 * kTick + kTick / 2 - 8;
    EXPECT_NEAR(Level(r, middle, middle + 16) / full * 64, c.middle, 1) << c.signature << c.rows;
    EXPECT_NEAR(Level(r, 7 * kTick, 7 * kTick + 16) / full * 64, 32, 1) << c.signature << c.rows;
  }
}

// A tone portamento's note beside the number of an empty sample keeps the
// playing note's volume; the number alone takes the empty sample's volume
// (20 of 64). ProTracker still swaps to the empty sample at the loop's end
// (after row 5).
TEST(ProTracker, TonePortamentoBesideAnEmptySampleKeepsTheVolume) {
  const struct {
    const char *signature, *rows;
    double level;  // of 64, on row 5
  } cases[] = {{"M.K.", "C-3 01\n\n\n\nE-3 02 .. 300", 64},
               {"M.K.", "C-3 01\n\n\n\n--- 02", 20},
               {"6CHN", "C-3 01\n\n\n\nE-3 02 .. 300", 64},
               {"6CHN", "C-3 01\n\n\n\n--- 02", 20}};
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows, false, c.signature[0] == 'M' ? 4 : 6);
    m.signature = c.signature;
    m.instruments[0] = LoopedInstrument(SquareWave(32, 4096));
    m.instruments.push_back(m.instruments[0]);
    m.instruments[1].samples[0].data.clear();
    m.instruments[1].samples[0].volume = 20;
    Render r = RenderBytes(WriteMod(m), 0.8);
    double full = Level(r, 2000, 3000);
    size_t row5 = 5 * 6 * kTick;
    EXPECT_NEAR(Level(r, row5, row5 + 400) / full * 64, c.level, 1) << c.signature << c.rows;
  }
}

// A swap to a one-shot ends the note at the old sample's end, falling away
// from the last frame it played: here its last 100 frames, below zero (at
// C-1 they end 11,706 output frames in).
TEST(ProTracker, SwapToAOneShotFallsFromTheOldSamplesEnd) {
  MwModule m = OneModPattern("C-3 01\n--- 02");
  std::vector<int16_t> &data = m.instruments[0].samples[0].data;
  data.assign(1000, 16000);
  data.resize(1100, -16000);
  m.instruments[0].samples[0].loopLength = 0;
  m.instruments.push_back(LoopedInstrument(SquareWave(8, 400)));
  m.instruments[1].samples[0].loopLength = 0;
  Render r = RenderBytes(WriteMod(m), 0.4);
  double sum = 0;
  for (size_t i = 11710; i < 11900; i++) sum += r.left[i];
  EXPECT_LT(sum / 190, -0.05);
  EXPECT_LT(Level(r, 15000, 16000), 0.001);
}

// The PC trackers' 9xx past the end of a looped sample plays the loop from
// its start. The loop: 2048 frames of an 8-frame square, then 2048 of a
// 16-frame one, after 4096 frames of a 32-frame square.
TEST(PcTrackers, OffsetPastTheEndPlaysTheLoopFromItsStart) {
  MwModule m = OnePattern("C-3 01 .. 9FF", false, 6);
  m.signature = "6CHN";
  std::vector<int16_t> wave = SquareWave(32, 4096), fast = SquareWave(8, 2048),
                       slow = SquareWave(16, 2048);
  wave.insert(wave.end(), fast.begin(), fast.end());
  wave.insert(wave.end(), slow.begin(), slow.end());
  m.instruments[0] = LoopedInstrument(wave);
  m.instruments[0].samples[0].loopStart = 4096;
  m.instruments[0].samples[0].loopLength = 4096;
  Render r = RenderBytes(WriteMod(m), 0.3);
  EXPECT_NEAR(Frequency(r, 1000, 8000), 3546894.6 / 856 / 8, 1);
}

}  // namespace
