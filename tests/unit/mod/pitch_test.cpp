// ProTracker's rules for 4-channel M.K. files, and how a note past its
// three octaves turns a file over to the PC trackers' rules: their periods
// past those octaves, their slide limits, no sample swap, no moving offset.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

namespace {

const double kPal = 3546894.6;  // Hz: the Amiga's clock, over the period

// The period channel 1 (hard left) plays over frames [from, to), for a
// looped square of `cycle` frames at `finetune`.
double PlayedPeriod(const char *rows, int finetune, int cycle, size_t from, size_t to) {
  MwModule m = OneModPattern(rows);
  m.instruments[0] = LoopedInstrument(SquareWave(cycle, 64 * cycle));
  m.instruments[0].samples[0].finetune = finetune;
  double hz = Frequency(RenderBytes(WriteMod(m), 1.0), from, to);
  return hz > 0 ? kPal / hz / cycle : 0;
}

// C-3..B-5 here are ProTracker's C-1..B-3. Past them, at finetune 0 the
// octave below doubles C-1's (but B-0 is 907) and those above halve B-3's
// octave in whole periods (56 for 56.5) up to B-5, the highest a file
// holds; the other finetunes, and an arpeggio past B-5, take the row's
// first octave, in quarter periods.
TEST(ProTracker, NotesPastItsOctavesPlayThePcTrackersPeriods) {
  const struct {
    const char *name;
    const char *rows;
    int finetune;
    double period;
  } cases[] = {
      {"C-4 is 107", "C-6 01", 0, 107},
      {"B-4 is 56, the half of 113 cut", "B-6 01", 0, 56},
      {"C-5 is 53", "C-7 01", 0, 53},
      {"C-0 is 1712", "C-2 01", 0, 1712},
      {"D-0 is 1524", "D-2 01", 0, 1524},
      {"B-0 is 907", "B-2 01", 0, 907},
      {"finetune -8: C-4 is its C-1 over 8, 113.25", "C-6 01", -128, 113.25},
      {"finetune +7: B-4 is its B-1 over 8, cut to 53.75", "B-6 01", 112, 53.75},
      {"finetune +7: C-0 is its C-1 doubled", "C-2 01", 112, 1628},
      {"finetune +1: D-3 is its D-1 over 4, 189.25", "D-5 01|--- .. .. ...|C-6 01 .. ...", 16,
       189.25},
      {"finetune +7: B-3 is its B-1 over 4, 107.75", "B-5 01|--- .. .. ...|C-6 01 .. ...", 112,
       107.75},
  };
  for (const auto &c : cases) {
    int cycle = c.period < 200 ? 32 : 4;
    EXPECT_NEAR(PlayedPeriod(c.rows, c.finetune, cycle, 2000, 40000), c.period, c.period * 0.001)
        << c.name;
  }
}

// ProTracker stops slides at B-3 and C-1 of the sample's finetune row, B-3
// at 113 at most, and plays a tuned-up B-3 at 113. One note past its
// octaves anywhere in the file (here in channel 3, heard on the right)
// lifts the limits: the period then only stays above 14, an arpeggio's too.
TEST(ProTracker, PeriodLimitsHoldWhileEveryNoteIsItsOwn) {
  const struct {
    const char *name;
    const char *rows;
    int finetune;
    double period;
    int cycle = 32;
  } cases[] = {
      {"slides up stop at 113", "B-5 01 .. 110", 0, 113},
      {"finetune -8: slides up stop at its B-3, 120", "B-5 01 .. 110", -128, 120},
      {"finetune +7: B-3 plays 113", "B-5 01 .. 000", 112, 113},
      {"finetune +7: slides down stop at its C-1, 814", "C-3 01 .. 2FF", 112, 814, 4},
      {"finetune -8: C-1 slid down stays at 907", "C-3 01 .. 2FF", -128, 907, 4},
      {"a note past B-3 lifts the limit", "B-5 01 .. 108|--- .. .. ...|C-6 01 .. ...", 0, 105},
      {"a note below C-1 lifts the limit", "B-5 01 .. 108|--- .. .. ...|B-2 01 .. ...", 0, 105},
      {"without them, slides stop at 14", "B-5 01 .. 1FF|--- .. .. ...|C-6 01 .. ...", 0, 14, 1024},
      {"nor at C-1 downwards", "C-3 01 .. 2FF|--- .. .. ...|C-6 01 .. ...", 0, 856 + 255, 4},
      {"B-5 is 28: 13 semitones up hold at 14", "B-7 01 .. 0D0", 0, 14, 1024},
      {"one up, C-6 is C-1 over 32, 26.75", "B-7 01 .. 010", 0, 26.75, 256},
  };
  for (const auto &c : cases) {
    // The second tick: a slide has moved once.
    EXPECT_NEAR(PlayedPeriod(c.rows, c.finetune, c.cycle, 882 + 40, 2 * 882 - 40), c.period,
                c.period * 0.004)
        << c.name;
  }
}

// ProTracker's own sample rules go with its octaves: an instrument alone
// swaps the sample at its end (the new one's loop plays on), and 9xx moves
// the start that later notes keep. With a note past its octaves in channel
// 3, the first sample plays out to silence and a note starts from 0.
TEST(ProTracker, SampleSwapAndMovingOffsetGoWithItsOctaves) {
  for (bool past : {false, true}) {
    const char *swap = past ? "C-4 01|--- .. .. ...|C-6 01 .. ...\n\n--- 02" : "C-4 01\n\n--- 02";
    MwModule m = OneModPattern(swap);
    m.instruments[0] = LoopedInstrument(SquareWave(32, 4096));  // ends after 0.49 s
    m.instruments[0].samples[0].loopLength = 0;
    m.instruments.push_back(LoopedInstrument(SquareWave(16, 64, 6000)));
    Render r = RenderBytes(WriteMod(m), 0.8);
    size_t after = size_t(0.6 * kRate);
    EXPECT_NEAR(Level(r, after, after + 2000) / Level(r, 0, 2000), past ? 0 : 0.25, 0.02) << past;

    // A 32-frame square, then an 8-frame one from frame 2048; 908 starts there.
    const char *offset = past ? "C-3 01 .. 908|--- .. .. ...|C-6 01 .. ...\n\n\n\nC-3 .. .. ..."
                              : "C-3 01 .. 908\n\n\n\nC-3 .. .. ...";
    m = OneModPattern(offset);
    std::vector<int16_t> wave = SquareWave(32, 2048), fast = SquareWave(8, 6144);
    wave.insert(wave.end(), fast.begin(), fast.end());
    m.instruments[0] = LoopedInstrument(wave);
    m.instruments[0].samples[0].loopLength = 0;
    Render o = RenderBytes(WriteMod(m), 0.6);
    double c1 = kPal / 856;  // frames a second at C-1
    EXPECT_NEAR(Frequency(o, size_t(0.49 * kRate), size_t(0.55 * kRate)), past ? c1 / 32 : c1 / 8,
                1)
        << past;
  }
}

// ProTracker's timer takes a new tempo as it next runs out: the tick that
// sets it still lasts 882 frames. The PC trackers time that tick by it.
TEST(ProTracker, TempoTimesTheTicksAfterIt) {
  const struct {
    const char *signature;
    int channels;
    size_t start;  // the frame row 1 starts at; a tick at 64 BPM is 1722 frames
  } cases[] = {{"M.K.", 4, 882 + 5 * 1722}, {"6CHN", 6, 6 * 1722}};
  for (const auto &c : cases) {
    MwModule m = OnePattern("--- .. .. F40\nC-4 01", false, c.channels);
    m.signature = c.signature;
    Render r = RenderBytes(WriteMod(m), 0.5);
    size_t first = 0;
    while (first < r.left.size() && r.left[first] == 0) first++;
    EXPECT_EQ(first, c.start) << c.signature;
  }
}

// ProTracker plays a sample looped from its start whole before it loops;
// a loop from further on, or a PC tracker's file, loops at the loop's end.
// The sample: 4096 frames of a 32-frame square, then 4096 of an 8-frame
// one, looped over the first 4096 frames but `loopStart` (C-1 plays 4144
// frames a second: the second half would sound from 1 s to 2 s).
TEST(ProTracker, LoopFromTheStartFollowsTheWholeSample) {
  const struct {
    const char *signature;
    int channels;
    uint32_t loopStart;
    int cycle;  // frames a cycle at 1.5 s
  } cases[] = {{"M.K.", 4, 0, 8}, {"M.K.", 4, 16, 32}, {"6CHN", 6, 0, 32}};
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-3 01", false, c.channels);
    m.signature = c.signature;
    std::vector<int16_t> wave = SquareWave(32, 4096), fast = SquareWave(8, 4096);
    wave.insert(wave.end(), fast.begin(), fast.end());
    m.instruments[0] = LoopedInstrument(wave);
    m.instruments[0].samples[0].loopStart = c.loopStart;
    m.instruments[0].samples[0].loopLength = 4096 - c.loopStart;
    Render r = RenderBytes(WriteMod(m), 2.6);
    double c1 = kPal / 856;
    EXPECT_NEAR(Frequency(r, size_t(1.5 * kRate), size_t(1.6 * kRate)), c1 / c.cycle, 1)
        << c.signature << " " << c.loopStart;
    EXPECT_NEAR(Frequency(r, size_t(2.5 * kRate), size_t(2.6 * kRate)), c1 / 32, 1)
        << c.signature << " " << c.loopStart;
  }
}

}  // namespace

// A MOD's arpeggio steps from the table note its period reads as (the
// first one it reaches): on the steps without a shift, the row's first
// tick too, it plays that note, but the period itself while that still
// reads as the note last played. F#3 is 604: slid up to 579 it reads as
// G-3 (570), slid down to 629 as F#3.
TEST(ProTracker, ArpeggioPlaysTheNoteItsPeriodReadsAs) {
  const struct {
    const char *name;
    const char *rows;
    int tick;  // of row 2
    double period;
  } cases[] = {
      {"slid up, first tick", "F#3 01\n--- .. .. 105\n--- .. .. 047", 0, 570},
      {"slid up, fourth tick", "F#3 01\n--- .. .. 105\n--- .. .. 047", 3, 570},
      {"slid up, +4", "F#3 01\n--- .. .. 105\n--- .. .. 047", 1, 453},
      {"slid down, first tick", "F#3 01\n--- .. .. 205\n--- .. .. 047", 0, 629},
      {"slid down, fourth tick", "F#3 01\n--- .. .. 205\n--- .. .. 047", 3, 629},
      {"slid down, +4", "F#3 01\n--- .. .. 205\n--- .. .. 047", 1, 480},
  };
  for (const auto &c : cases) {
    MwModule m = OneModPattern(c.rows);
    m.instruments[0] = LoopedInstrument(SquareWave(4, 4096));
    size_t from = 2 * 5292 + size_t(c.tick) * 882 + 40;
    double hz = Frequency(RenderBytes(WriteMod(m), 0.5), from, from + 800);
    EXPECT_NEAR(kPal / hz / 4, c.period, c.period * 0.002) << c.name;
  }
}

// ProTracker keeps a finetune per channel: E5x on a row without a note sets
// it for the notes without an instrument number that follow, an instrument
// number loads its sample's again. The playing note keeps its tuning, its
// arpeggio too (instrument 2: an empty sample at finetune 0).
TEST(ProTracker, FinetuneAloneTunesTheNotesAfterIt) {
  const struct {
    const char *name;
    const char *rows;
    int finetune;         // instrument 1's
    size_t from, length;  // a row is 5292 frames, a tick 882
    double period;
  } cases[] = {
      {"the playing note keeps its pitch", "C-3 01\n\n--- .. .. E58", 0, 2 * 5292 + 500, 4000, 856},
      {"a note after it plays at -8", "C-3 01\n\n--- .. .. E58\n\nC-3 .. .. ...", 0, 4 * 5292 + 500,
       4000, 907},
      {"an instrument number alone loads the sample's",
       "C-3 01\n\n--- .. .. E58\n\n--- 01\n\nC-3 .. .. ...", 0, 6 * 5292 + 500, 4000, 856},
      {"another instrument alone leaves the arpeggio at +5: C-2 is 413", "C-3 01\n\n--- 02 .. 0CC",
       80, 2 * 5292 + 882 + 40, 1680, 413},
  };
  for (const auto &c : cases) {
    MwModule m = OneModPattern(c.rows);
    m.instruments[0] = LoopedInstrument(SquareWave(4, 4096));
    m.instruments[0].samples[0].finetune = c.finetune;
    m.instruments.push_back(m.instruments[0]);
    m.instruments[1].samples[0].data.clear();
    m.instruments[1].samples[0].loopLength = 0;
    m.instruments[1].samples[0].finetune = 0;
    double hz = Frequency(RenderBytes(WriteMod(m), 1.0), c.from, c.from + c.length);
    EXPECT_NEAR(kPal / hz / 4, c.period, c.period * 0.002) << c.name;
  }
}
