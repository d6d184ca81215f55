// Notes sound at the pitch of their frequency table.
#include <gtest/gtest.h>

#include "render.h"

struct PitchCase {
  const char *name;
  bool mod, linear;
  const char *row;
  double hz;  // of the 32-frame square
};

TEST(Pitch, NotesOnEveryTable) {
  const PitchCase cases[] = {
      {"linear C-4 is 8363 Hz", false, true, "C-4 01", 8363.0 / 32},
      {"linear C-5 an octave up", false, true, "C-5 01", 8363.0 * 2 / 32},
      {"linear A-3", false, true, "A-3 01", 8363.0 * std::pow(2, -3 / 12.0) / 32},
      {"Amiga C-4 is 8363 Hz", false, false, "C-4 01", 8363.0 / 32},
      {"Amiga G-5", false, false, "G-5 01", 8363.0 * std::pow(2, 19 / 12.0) / 32},
      {"MOD C-2 (period 428) on the PAL clock", true, false, "C-4 01", 3546894.6 / 428 / 32},
      {"MOD C-3 (period 214)", true, false, "C-5 01", 3546894.6 / 214 / 32},
  };
  for (const PitchCase &c : cases) {
    Render r = RenderBytes(
        c.mod ? WriteMod(OneModPattern(c.row)) : WriteXm(OnePattern(c.row, c.linear)), 1.0);
    EXPECT_NEAR(Frequency(r, 2000, 40000), c.hz, c.hz * 0.003) << c.name;
  }
}

TEST(Pitch, RelativeNoteAndFinetuneShiftTheSample) {
  MwModule m = OnePattern("C-4 01");
  m.instruments[0].samples[0].relativeNote = 12;
  m.instruments[0].samples[0].finetune = 64;  // half a semitone
  Render r = RenderBytes(WriteXm(m), 1.0);
  EXPECT_NEAR(Semitones(Frequency(r, 2000, 40000), 8363.0 / 32), 12.5, 0.02);
}

// FT2 keeps a finetune in 16ths of a semitone, rounded down, and so do the
// trackers that play as it; ModPlug Tracker and the OpenMPT before it kept
// all of it (in linear periods, 64 a semitone, to the nearest period below).
TEST(Pitch, FinetuneStepsAreTheSavingTrackers) {
  const struct {
    const char *name, *tracker;
    bool linear;
    int finetune;
    double semitones;
  } cases[] = {
      {"FT2 drops a finetune's last 3 bits", "FastTracker v2.00", true, 7, 0},
      {"FT2 rounds -1 down to -1/16", "FastTracker v2.00", true, -1, -1 / 16.0},
      {"FT2 plays 127 as 15/16", "FastTracker v2.00", true, 127, 15 / 16.0},
      {"FT2's Amiga table too", "FastTracker v2.00", false, 7, 0},
      {"MilkyTracker as FT2", "MilkyTracker", true, 127, 15 / 16.0},
      {"ModPlug Tracker keeps it", "FastTracker v 2.00", true, 127, 63 / 64.0},
      {"OpenMPT 1.20 keeps it", "OpenMPT 1.20.00.00", true, 7, 3 / 64.0},
      {"ModPlug Tracker's Amiga periods too", "FastTracker v 2.00", false, 7, 7 / 128.0},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-4 01", c.linear);
    m.trackerName = c.tracker;
    m.instruments[0].samples[0].finetune = c.finetune;
    Render r = RenderBytes(WriteXm(m), 1.0);
    EXPECT_NEAR(Semitones(Frequency(r, 2000, 40000), 8363.0 / 32), c.semitones, 0.005) << c.name;
  }
}

TEST(Pitch, NearestAndLinearInterpolationKeepThePitch) {
  MwModule m = OnePattern("E-4 01");
  Render linear = RenderBytes(WriteXm(m), 1.0),
         nearest = RenderBytes(WriteXm(m), 1.0, SONG_NEAREST);
  double hz = 8363.0 * std::pow(2, 4 / 12.0) / 32;
  EXPECT_NEAR(Frequency(linear, 2000, 40000), hz, hz * 0.003);
  EXPECT_NEAR(Frequency(nearest, 2000, 40000), hz, hz * 0.01);
  // Nearest sampling repeats frames, so the outputs differ somewhere.
  bool differs = false;
  for (size_t i = 0; i < 4000; i++) differs |= std::fabs(linear.left[i] - nearest.left[i]) > 1e-3;
  EXPECT_TRUE(differs);
}

// ProTracker's own period table, not the formula (678 where the formula
// gives 679.5), for every finetune, for notes and for the arpeggio's and the
// glissando's steps through it; FT2's Amiga table is ProTracker's first
// octave of negative finetunes in pitch order, halved per octave up.
TEST(Pitch, TrackersPlayTheirOwnPeriods) {
  const struct {
    const char *name;
    bool mod;
    const char *rows;
    size_t from, to;  // frames
    int period;       // ProTracker's; FT2's are 4 times finer
    int finetune = 0;
  } cases[] = {
      {"ProTracker: E-1 is 678", true, "E-3 01", 2000, 40000, 678},
      {"ProTracker: C-1 with 040 steps to E-1", true, "C-3 01 .. 040", 882 + 40, 2 * 882 - 40, 678},
      {"ProTracker: D-1 with 0C0 steps to D-2", true, "D-3 01 .. 0C0", 882 + 40, 2 * 882 - 40, 381},
      {"ProTracker: B-3 tuned up stays at 113", true, "B-5 01", 2000, 40000, 113, 48},
      // Its rows are its own: halving the first octave would give 357.5 and 453.5.
      {"ProTracker finetune +1: D#2 is 357", true, "D#4 01", 2000, 40000, 357, 16},
      {"ProTracker finetune -8: C-1 is 907", true, "C-3 01", 2000, 40000, 907, -128},
      {"ProTracker finetune -8: C-2 is 453", true, "C-4 01", 2000, 40000, 453, -128},
      {"ProTracker finetune -1: C#3 is 203", true, "C#5 01", 2000, 40000, 203, -16},
      {"ProTracker finetune +7: C-1 with 040 steps to its E-1, 646", true, "C-3 01 .. 040",
       882 + 40, 2 * 882 - 40, 646, 112},
      // Past B-3 the arpeggio reads on: a 0, then the row from its start.
      {"ProTracker: A#3 with 030 plays C-1", true, "A#5 01 .. 030", 882 + 40, 2 * 882 - 40, 856},
      {"ProTracker finetune +1: A#3 with 0F0 plays its C-2, 425", true, "A#5 01 .. 0F0", 882 + 40,
       2 * 882 - 40, 425, 16},
      // Glissando: the first note of the sample's row at or above the slid period.
      {"ProTracker finetune -1: C-1 slid to 846 plays its C#1, 814", true,
       "C-3 01 .. E31\n"
       "D-3 .. .. 310",
       7 * 882 + 40, 8 * 882 - 40, 814, -16},
      {"FT2 Amiga: E-3 is 2712", false, "E-3 01", 2000, 40000, 2712},
      {"FT2 Amiga: E-6 is 339", false, "E-6 01", 2000, 40000, 339},
      // Its finetunes step in 16ths of a semitone; -128 is the semitone below.
      {"FT2 Amiga: finetune 5 plays as 0", false, "E-3 01", 2000, 40000, 2712, 5},
      {"FT2 Amiga: E-3 with finetune -128 is D#3's 2880", false, "E-3 01", 2000, 40000, 2880, -128},
      // 16ths: the table's 8ths (675 where ProTracker's finetune +1 row has 674) and halfway
      // between them; the last 16th of a B has no neighbour and stays.
      {"FT2 Amiga: E-3 with finetune 16 is 2700", false, "E-3 01", 2000, 40000, 2700, 16},
      {"FT2 Amiga: C-4 with finetune -120 is 1807", false, "C-4 01", 2000, 40000, 1807, -120},
      {"FT2 Amiga: B-4 with finetune 120 is 862", false, "B-4 01", 2000, 40000, 862, 120},
      // Its glissando rounds to the nearest semitone (C-4 at 1766, not C#4's 1712), and
      // holds it on the next row's first tick (C#4 at 1734).
      {"FT2 Amiga: glissando rounds to the nearest note", false, "C-4 01 .. E31\nD-4 .. .. 304",
       9 * 882 + 40, 10 * 882 - 40, 1814, -128},
      {"FT2 Amiga: glissando holds on the first tick", false,
       "C-4 01 .. E31\nD-4 .. .. 304\n--- .. .. 300", 12 * 882 + 40, 13 * 882 - 40, 1712, -128},
      // FT2 steps by the ticks left: tick 2 of 6 plays x.
      {"FT2 Amiga: C-3 with 040 steps to E-3", false, "C-3 01 .. 040", 2 * 882 + 40, 3 * 882 - 40,
       2712},
  };
  for (const auto &c : cases) {
    MwModule m = c.mod ? OneModPattern(c.rows) : OnePattern(c.rows, false);
    m.instruments[0] = LoopedInstrument(SquareWave(4, 64));
    m.instruments[0].samples[0].finetune = c.finetune;
    Render r = RenderBytes(c.mod ? WriteMod(m) : WriteXm(m), 1.0);
    double hz = (c.mod ? 3546894.6 : 8363.0 * 1712) / c.period / 4;
    EXPECT_NEAR(Frequency(r, c.from, c.to), hz, hz * 0.0005) << c.name;
  }
}

// FT2 keeps a period in 16 bits and slides it down unclamped: past 65535 it
// wraps round to a high note. A linear period from 9984 up overruns FT2's
// octave shift: the voice all but stands until 14848, from where it plays
// 21 octaves higher, 22 in the first third of each octave. Speed 31, so a
// row slides 30 times.
TEST(Pitch, Ft2SlidesDownWrapRound) {
  const struct {
    const char *name;
    bool linear;
    const char *rows;
    int tick;
    int period;  // after the tick's slides
  } cases[] = {
      {"Amiga: C-0 slid 39 times by 2FF wraps past 65535", false, "C-0 01 .. 2FF\n--- .. .. 2FF",
       40, 27392 + 39 * 1020 - 65536},
      {"linear: C-5 slid 56 times by 240 plays 21 octaves up", true, "C-5 01 .. 240\n--- .. .. 240",
       57, 3840 + 56 * 256 - 21 * 768},
      {"linear: a third into the octave, 22 up", true, "C-5 01 .. 240\n--- .. .. 240", 58,
       3840 + 57 * 256 - 22 * 768},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows, c.linear);
    m.speed = 31;
    Render r = RenderBytes(WriteXm(m), 1.5);
    double rate = c.linear ? 8363 * std::exp2((4608 - c.period) / 768.0) : 8363.0 * 1712 / c.period;
    double hz = rate / 32;
    EXPECT_NEAR(Frequency(r, c.tick * kTick + 40, (c.tick + 1) * kTick - 40), hz, hz * 0.002)
        << c.name;
  }
  // Slid 24 to 43 times the period lies from 9984 to 14592: not one cycle
  // of a 4-frame square there (16 Hz and below when it played on).
  MwModule m = OnePattern("C-5 01 .. 240\n--- .. .. 240");
  m.speed = 31;
  m.instruments[0] = LoopedInstrument(SquareWave(4, 64));
  Render r = RenderBytes(WriteXm(m), 1.5);
  ASSERT_GT(Level(r, 24 * kTick, 44 * kTick), 0.1);
  EXPECT_EQ(Frequency(r, 24 * kTick + 40, 44 * kTick - 40), 0);
}
