// Effects heard on the ticks they act on: pitch effects by frequency,
// volume effects by level. Speed 6, so row r tick t is tick 6r+t.
#include <gtest/gtest.h>

#include "render.h"

static size_t TickStart(int tick) { return size_t(tick) * kTick + 40; }
static size_t TickEnd(int tick) { return size_t(tick + 1) * kTick - 40; }
// FT2 glides a volume change over the tick: its end holds the tick's level.
static double LevelAtTickEnd(const Render &r, int tick) {
  return Level(r, size_t(tick + 1) * kTick - 16, size_t(tick + 1) * kTick);
}
static const double kC6 = 8363.0 * 4 / 32;

struct PitchEffect {
  const char *name;
  bool linear;
  const char *rows;
  int tick;
  double semitones;  // above C-6
  int speed = 6;
};

TEST(Effects, PitchOnEachTick) {
  const PitchEffect cases[] = {
      // FT2 steps the arpeggio by the ticks left in the row (speed - tick).
      {"arpeggio: tick 1 of 6 adds y", true, "C-6 01 .. 047", 1, 7},
      {"arpeggio: tick 2 of 6 adds x", true, "C-6 01 .. 047", 2, 4},
      {"arpeggio: tick 3 of 6 is the note", true, "C-6 01 .. 047", 3, 0},
      {"arpeggio: tick 1 of 8 adds x", true, "C-6 01 .. 047", 1, 4, 8},
      {"arpeggio: speed 20, tick 4 (16 left) is the note", true, "C-6 01 .. 047", 4, 0, 20},
      {"arpeggio: speed 20, tick 2 (18 left) adds y", true, "C-6 01 .. 047", 2, 7, 20},
      {"arpeggio: speed 20, tick 3 (17 left) adds y", true, "C-6 01 .. 047", 3, 7, 20},
      {"arpeggio: a note past C-8 plays C-8", true, "A-7 01 .. 047", 1, 24},
      {"on the Amiga table too", false, "A-7 01 .. 047", 1, 24},
      {"porta up: a semitone a tick", true, "C-6 01 .. 110", 3, 3},
      {"porta up 100 recalls 110", true, "C-6 01 .. 110\n--- .. .. 100", 7, 6},
      {"porta down on the Amiga table", false, "C-6 01 .. 208", 2, 12 * std::log2(428.0 / 492)},
      {"tone porta stops at its note", true, "C-6 01\nD-6 .. .. 340", 8, 2},
      {"tone porta 300 recalls its speed", true, "C-6 01\nD-6 .. .. 340\nC-6 .. .. 300", 14, 0},
      {"tone porta from the volume column", true, "C-6 01\nD-6 .. F4", 8, 2},
      {"beside 3xx the volume column's speed, slid twice a tick", true, "C-6 01\nC-7 .. F1 301", 8,
       4},
      // FT2 slides to the last portamento note, past notes played since, the
      // way that note set: once there, up in period only.
      {"tone porta goes on to its note past a new one", true,
       "C-6 01\nA-5 .. .. 308\nC-6\n--- .. .. 301", 20, -0.125},
      {"tone porta jumps back to a note it reached", true,
       "C-6 01\nD-6 .. .. 3FF\nC-6\n--- .. .. 301", 19, 2},
      {"tone porta without a portamento note stays", true, "C-6 01\nD-6\n--- .. .. 3FF", 14, 2},
      // Not there yet, or there sliding the period up, it slides back from either side.
      {"tone porta slides back to its note not yet reached", true,
       "C-6 01\nD-6 .. .. 301\nE-6\n--- .. .. 301", 20, 3.875},
      {"and to one reached from above", true, "C-6 01\nA-5 .. .. 3FF\nF-5\n--- .. .. 301", 20,
       -6.875},
      {"glissando rounds to semitones", true, "C-6 01 .. E31\nD-6 .. .. 305", 8, 1},
      {"vibrato square, first half lower", true, "C-6 01 .. E42\n--- .. .. 488", 7, -63 / 64.0},
      {"vibrato square, second half higher", true, "C-6 01 .. E42\n--- .. .. 488", 11, 63 / 64.0},
      {"a vibrato row's first tick plays where the vibrato has got to", true,
       "C-6 01 .. E42\n--- .. .. 488\n--- .. .. 400", 12, 63 / 64.0},
      {"so does a 6xy row's", true, "C-6 01 .. E42\n--- .. .. 488\n--- .. .. 600", 12, 63 / 64.0},
      {"and the volume column's", true, "C-6 01 .. E42\n--- .. .. 488\n--- .. B8", 12, 63 / 64.0},
      {"FT2 plays the random wave as square", true, "C-6 01 .. E43\n--- .. .. 488", 7, -63 / 64.0},
      {"fine porta up on tick 0", true, "C-6 01 .. E14", 1, 0.25},
      {"extra fine porta up", true, "C-6 01 .. X18", 1, 0.125},
      {"E5x sets the finetune", true, "C-6 01 .. E5C", 1, 0.5},
      // FT2's retriggers play the last written note again.
      {"E9x undoes a slide", true, "C-6 01 .. 110\n--- .. .. E93", 10, 0},
      {"Rxy plays a tone porta's note", true, "C-6 01\nD-6 .. .. 301\n--- .. .. R03", 16, 2},
      {"E9x plays a tone porta's note", true, "C-6 01\nD-6 .. .. 301\n--- .. .. E93", 16, 2},
      // F1 would slide a semitone a tick; FT2 starts the delayed note instead.
      {"a delayed note beside a tone portamento starts at once", true, "C-6 01\nC-7 .. F1 ED1", 8,
       12},
  };
  for (const PitchEffect &c : cases) {
    MwModule m = OnePattern(c.rows, c.linear);
    ASSERT_FALSE(m.patterns[0].cells.empty()) << c.name;
    m.speed = c.speed;
    Render r = RenderBytes(WriteXm(m), 0.5);
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), kC6), c.semitones, 0.03)
        << c.name;
  }
}

// FT2's arpeggio reads its table's first note, C-0, as an octave below it,
// and plays nothing lower than C-0: there 0E1 plays C-0 (y) and D-0 (x).
TEST(Effects, Ft2ArpeggioFromC0) {
  for (bool linear : {true, false}) {
    MwModule m = OnePattern("C-0 01 .. 0E1", linear);
    m.speed = 3;
    m.instruments[0] = LoopedInstrument(SquareWave(2, 64));
    Render r = RenderBytes(WriteXm(m), 0.2);
    double c0 = 8363.0 / 16 / 2;
    ASSERT_NEAR(Frequency(r, TickStart(0), TickEnd(0)), c0, 0.5) << linear;
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(1), TickEnd(1)), c0), 0, 0.03) << linear;
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(2), TickEnd(2)), c0), 2, 0.03) << linear;
  }
}

// ModPlug Tracker's XMs slide to the last note written, portamento or not.
TEST(Effects, ModPlugTonePortaAimsAtTheLastNote) {
  MwModule m = OnePattern("C-6 01\nA-5 .. .. 308\nC-6\n--- .. .. 301");
  m.trackerName = "FastTracker v 2.00";
  Render r = RenderBytes(WriteXm(m), 0.5);
  EXPECT_NEAR(Semitones(Frequency(r, TickStart(20), TickEnd(20)), kC6), 0, 0.03);
}

struct LevelEffect {
  const char *name;
  const char *rows;
  int tick;
  double level;  // of full volume
};

TEST(Effects, VolumeOnEachTick) {
  const LevelEffect cases[] = {
      {"Cxx sets the volume", "C-6 01 .. C20", 1, 0.5},
      {"volume column sets the volume", "C-6 01 30", 1, 0.5},
      {"volume slide down per tick", "C-6 01 .. A04", 3, 52 / 64.0},
      {"A00 recalls the slide", "C-6 01 .. A04\n--- .. .. A00", 8, 36 / 64.0},
      {"fine volume down on tick 0", "C-6 01 .. EB8", 1, 56 / 64.0},
      {"volume column slide down", "C-6 01 64", 2, 56 / 64.0},
      // The volume column's slides leave their speed for A00, 500 and 600.
      {"A00 after a volume-column slide down", "C-6 01 62\n--- .. .. A00", 8, 50 / 64.0},
      {"600 after a volume-column slide up", "C-6 01 30\n--- .. 72\n--- .. .. 600", 14, 46 / 64.0},
      {"a volume-column slide by 0 keeps the memory", "C-6 01 .. A02\n--- .. 60\n--- .. .. A00", 14,
       50 / 64.0},
      {"tremolo square, first half louder", "C-6 01 30 E72\n--- .. .. 788", 7, 63 / 64.0},
      {"tremolo square, second half softer", "C-6 01 30 E72\n--- .. .. 788", 11, 1 / 64.0},
      {"the tremolo holds on the next row's first tick",
       "C-6 01 30 E72\n--- .. .. 788\n--- .. .. 700", 12, 1 / 64.0},
      {"the tremolo lifts no channel at volume 0", "C-6 01 10 E72\n--- .. .. 788", 7, 0},
      {"nor one slid there", "C-6 01 6F E72\n--- .. .. 788", 7, 0},
      // The ramp's half follows the vibrato (still at 0), its direction the tremolo.
      {"ramp-down tremolo falls in its second half", "C-6 01 30 E71\n--- .. .. 788\n--- .. .. 700",
       14, 16 / 64.0},
      {"tremor: on first", "C-6 01 .. T12", 1, 1},
      {"tremor: then off", "C-6 01 .. T12", 3, 0},
      {"note cut before its tick", "C-6 01 .. EC2", 1, 1},
      {"note cut after its tick", "C-6 01 .. EC2", 3, 0},
      {"note delay: silent first", "C-6 01 .. ED2", 1, 0},
      {"note delay: then plays", "C-6 01 .. ED2", 3, 1},
      {"key off without envelope cuts", "C-6 01\n===", 7, 0},
      {"key off beside an instrument: its volume back, not cut", "C-6 01 .. C20\n=== 01", 7, 1},
      {"Kxx keys off on its tick", "C-6 01 .. K02", 3, 0},
      {"Kxx not before", "C-6 01 .. K02", 1, 1},
      // FT2 keys off at K00 beside an instrument number, without the cut of a
      // key off, and the number brings nothing back.
      {"K00 beside a note and a number keeps the volume", "C-6 01 .. C20\nE-6 01 .. K00", 7, 0.5},
      {"K00 beside a number alone too", "C-6 01 .. C20\n--- 01 .. K00", 7, 0.5},
      // FT2 skips a K00 beside anything in the volume column.
      {"K00 alone cuts", "C-6 01\n--- .. .. K00", 7, 0},
      {"K00 beside a volume is skipped", "C-6 01\n--- .. 30 K00", 7, 0.5},
      {"beside a fine slide by 0 too", "C-6 01\n--- .. 80 K00", 7, 1},
      // FT2: a number alone before the channel's first note waits for it,
      // which then starts at its sample's volume; after a note it does not.
      {"a number alone waits for the first note", "--- 01 10\nC-6", 7, 1},
      {"past a volume set between", "--- 01 10\n--- .. 20\nC-6", 13, 1},
      {"but not past a note", "C-6 01 .. EC0\n--- 01 10\nC-6", 13, 0},
      {"a number beside a key off waits as well", "=== 01\nC-6", 7, 1},
      {"global volume", "C-6 01 .. G20", 1, 0.5},
      // FT2 counts tick 0 beside a note, so R42 fires on ticks 1 and 3.
      {"multi retrig lowers the volume", "C-6 01 .. R42", 3, 48 / 64.0},
      {"multi retrig starting without a note waits a full count", "C-6 01\n--- .. .. R42", 7, 1},
      {"a running multi retrig fires on tick 0", "C-6 01 .. R42\n--- .. .. R11", 6, 39 / 64.0},
      {"multi retrig of interval 0 fires every tick", "C-6 01 .. R70", 3, 8 / 64.0},
      // 64, 44, 29, 18, 12, 7, 3: FT2's two thirds are a half, an eighth and a sixteenth, cut down.
      {"multi retrig's two thirds", "C-6 01 .. R61\n--- .. .. R61", 6, 3 / 64.0},
      {"tone portamento starts no note in silence", "C-6 01 .. 3FF", 1, 0},
      // FT2: the muting of a tremor holds after it until the volume is set.
      {"tremor's muting outlasts its row", "C-6 01 .. T03\n--- .. .. ...", 7, 0},
      {"a set volume does not end the muting", "C-6 01 .. T03\n--- .. 30", 7, 0},
      {"nor a note without an instrument number", "C-6 01 .. T03\nC-6", 7, 0},
      {"an instrument number ends the muting", "C-6 01 .. T03\n--- 01", 7, 1},
      {"beside a key off too", "C-6 01 .. T03\n=== 01\nC-6", 13, 1},
      {"8FF pans right, leaving FT2's last 1/16 on the left", "C-6 01 .. 8FF", 1,
       0.0625 / std::sqrt(0.5)},
  };
  double full = LevelAtTickEnd(RenderBytes(WriteXm(OnePattern("C-6 01")), 0.1), 1);
  ASSERT_GT(full, 0.1);
  for (const LevelEffect &c : cases) {
    MwModule m = OnePattern(c.rows);
    ASSERT_FALSE(m.patterns[0].cells.empty()) << c.name;
    Render r = RenderBytes(WriteXm(m), 0.5);
    EXPECT_NEAR(LevelAtTickEnd(r, c.tick) / full, c.level, 0.02) << c.name;
  }
}

// A short one-shot sample: it has ended by tick 3 unless retriggered.
TEST(Effects, RetriggerRestartsTheSample) {
  const struct {
    const char *name;
    const char *rows;
    bool sounds;
  } cases[] = {
      {"without retrigger the sample has ended", "C-4 01", false},
      {"E93 restarts it on tick 3", "C-4 01 .. E93", true},
      {"R03 restarts it every 3 ticks", "C-4 01 .. R03", true},
      {"ED1 on a row without a note plays the last note again", "C-4 01 .. F02\n--- .. .. ED1",
       true},
      {"key off beside an instrument does not restart it", "C-4 01 .. F03\n=== 01", false},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    m.instruments[0].samples[0].data = SquareWave(32, 200);
    m.instruments[0].samples[0].loopLength = 0;
    Render r = RenderBytes(WriteXm(m), 0.2);
    EXPECT_EQ(Level(r, TickStart(3), TickStart(3) + 200) > 0.1, c.sounds) << c.name;
  }
}

// E9x and Rxy on a row without a note, tick 0 (tick 6 of the song):
// ProTracker retriggers for any x, FT2 only for E90 and R00.
TEST(Effects, RetriggerOnTickZero) {
  const struct {
    const char *name;
    bool mod;
    const char *rows;
    bool sounds;
  } cases[] = {
      {"FT2: E93 waits for tick 3", false, "C-4 01\n--- .. .. E93", false},
      {"FT2: E90 retriggers on tick 0", false, "C-4 01\n--- .. .. E90", true},
      {"FT2: R00 (every tick) retriggers on tick 0", false, "C-4 01\n--- .. .. R00", true},
      {"FT2: a new R01 waits for tick 1", false, "C-4 01\n--- .. .. R01", false},
      // A key off is no note: R00 beside one (its volume back) fires at once.
      {"FT2: R00 beside a key off retriggers on tick 0", false, "C-4 01\n=== 01 .. R00", true},
      {"ProTracker: E93 retriggers on tick 0", true, "C-4 01\n--- .. .. E93", true},
      {"ProTracker: E90 does nothing", true, "C-4 01\n--- .. .. E90", false},
  };
  for (const auto &c : cases) {
    MwModule m = c.mod ? OneModPattern(c.rows) : OnePattern(c.rows);
    m.instruments[0].samples[0].data = SquareWave(32, 200);
    m.instruments[0].samples[0].loopLength = 0;
    Render r = RenderBytes(c.mod ? WriteMod(m) : WriteXm(m), 0.2);
    EXPECT_EQ(Level(r, 6 * kTick, 6 * kTick + 200) > 0.1, c.sounds) << c.name;
  }
}

// FT2's Rxy counts on past a note without one: R02 at speed 5 leaves its
// count at 1, which the C-4 of row 1 keeps, so R02 fires on row 2's first
// tick (the one-shot note of row 1 has ended by then).
TEST(Effects, Ft2RetriggerCountsOnPastANote) {
  MwModule m = OnePattern("C-4 01 .. R02\nC-4 01\n--- .. .. R02");
  m.speed = 5;
  m.instruments[0].samples[0].data = SquareWave(32, 200);
  m.instruments[0].samples[0].loopLength = 0;
  Render r = RenderBytes(WriteXm(m), 0.3);
  EXPECT_GT(Level(r, 10 * kTick, 10 * kTick + 200), 0.1);
}

// The song's sample made one-shot, 1024 frames whose second half sounds at
// a quarter of the first's level.
static void QuieterSecondHalf(MwModule &m) {
  std::vector<int16_t> data = SquareWave(32, 512, 24000), quiet = SquareWave(32, 512, 6000);
  data.insert(data.end(), quiet.begin(), quiet.end());
  m.instruments[0].samples[0].data = data;
  m.instruments[0].samples[0].loopLength = 0;
}

// Beside a note and a number FT2's Rxy counts from the note's tick, beside
// a note alone from the interval it had before, and a volume set in the
// volume column holds the count back a tick. At C-6 the sample's loud half
// lasts 675 frames: loud on the tick it fires, quiet on the next. Speed 5,
// row 1 on tick 5.
TEST(Effects, Ft2RetriggerCountsFromWhatTheRowHolds) {
  const struct {
    const char *rows;
    int fires;
    const char *tracker = "FastTracker v2.00";
  } cases[] = {
      {"C-6 01 .. R03\nC-6 01 .. R03", 7},
      {"C-6 01 .. R03\nC-6 .. .. R03", 6},
      {"C-6 01 .. R03\nC-6 .. .. R06", 8},
      {"C-6 01\nC-6 .. .. R03", 8},
      {"C-6 01 .. R03\nC-6 01 50 R03", 8},
      {"C-6 01\n--- .. 50 R03", 9},
      {"C-6 01\n--- .. 50 R03", 8, "FastTracker v 2.00"},  // ModPlug Tracker holds nothing back
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    m.speed = 5;
    m.trackerName = c.tracker;
    QuieterSecondHalf(m);
    Render r = RenderBytes(WriteXm(m), 0.3);
    double fired = Level(r, c.fires * kTick + 50, c.fires * kTick + 600);
    EXPECT_GT(fired, 0.05) << c.rows;
    EXPECT_LT(Level(r, (c.fires + 1) * kTick + 50, (c.fires + 1) * kTick + 400), fired / 2)
        << c.rows;
  }
}

// Sample offset, on a sample whose second half is quieter.
TEST(Effects, SampleOffsetStartsLater) {
  MwModule m = OnePattern("C-4 01 .. 902");
  QuieterSecondHalf(m);
  Render offset = RenderBytes(WriteXm(m), 0.1);
  m.patterns[0].At(0, 0).effect = 0;
  Render plain = RenderBytes(WriteXm(m), 0.1);
  EXPECT_NEAR(Level(offset, 0, 500) / Level(plain, 0, 500), 0.25, 0.01);
  m.patterns[0].At(0, 0).effect = 9;
  m.patterns[0].At(0, 0).param = 0x08;  // past the end
  EXPECT_EQ(Level(RenderBytes(WriteXm(m), 0.1), 0, 4000), 0);
  m.instruments[0].samples[0].loopLength = 1024;  // FT2: looped or not
  EXPECT_EQ(Level(RenderBytes(WriteXm(m), 0.1), 0, 4000), 0);
}

// FT2 reads 9xx only as it starts a note: beside a tone portamento it is
// not remembered, so a later 900 starts at the beginning.
TEST(Effects, OffsetBesideTonePortamentoIsForgotten) {
  MwModule m = OnePattern("C-4 01\nC-4 01 F1 902\nC-4 01 .. 900");
  QuieterSecondHalf(m);
  Render r = RenderBytes(WriteXm(m), 0.5);
  EXPECT_NEAR(Level(r, 12 * kTick, 12 * kTick + 500) / Level(r, 0, 500), 1, 0.01);
}

// FT2 glides a volume change over the tick, but not into silence; setting
// the volume, a cut, tremor, an instrument number and the global volume
// change it at once, the global volume under a glide too, which then goes
// on from there. ProTracker steps.
TEST(Effects, VolumeChangesGlideOverTheTick) {
  const struct {
    const char *name;
    const char *rows;
    bool mod;
    double middle;  // level of the first tick's in the middle of tick 7
    int channels = 1;
  } cases[] = {
      {"a volume slide glides", "C-6 01\n--- .. .. A0F", false, 56.5 / 64},
      {"a slide into silence is at once", "C-6 01 .. C08\n--- .. .. A0F", false, 0},
      {"a volume set is at once", "C-6 01\n--- .. .. C20", false, 0.5},
      {"a cut is at once", "C-6 01\n--- .. .. EC1", false, 0},
      {"a global volume slide is at once", "C-6 01\n--- .. .. H0F", false, 49 / 64.0},
      {"and beside a glide", "C-6 01|---\n--- .. .. A0F|--- .. .. H01", false, 56.5 / 64 * 63 / 64,
       2},
      {"ProTracker steps its slides", "C-6 01\n--- .. .. A0F", true, 49 / 64.0},
  };
  for (const auto &c : cases) {
    MwModule m = c.mod ? OneModPattern(c.rows) : OnePattern(c.rows, true, c.channels);
    Render r = RenderBytes(c.mod ? WriteMod(m) : WriteXm(m), 0.2);
    double full = Level(r, kTick / 2 - 20, kTick / 2 + 20);
    EXPECT_NEAR(Level(r, 7 * kTick + kTick / 2 - 20, 7 * kTick + kTick / 2 + 20) / full, c.middle,
                0.03)
        << c.name;
  }
}

// The glide starts from the level heard: a note the envelope raises from
// silence comes in at once, under FT2's name and another's; so does one the
// global volume brings back from 0, without even FT2's short ramp.
TEST(Effects, NoGlideUpFromSilence) {
  for (const char *tracker : {"FastTracker v2.00", "MilkyTracker"}) {
    MwModule m = OnePattern("C-6 01");
    m.trackerName = tracker;
    m.instruments[0].volume = {{{0, 0}, {1, 64}, {8, 64}}, true};
    Render r = RenderBytes(WriteXm(m), 0.2);
    double full = Level(r, 3 * kTick + kTick / 2 - 20, 3 * kTick + kTick / 2 + 20);
    ASSERT_GT(full, 0.1) << tracker;
    EXPECT_NEAR(Level(r, kTick + kTick / 2 - 20, kTick + kTick / 2 + 20) / full, 1, 0.03)
        << tracker;
    m = OnePattern("C-6 01 .. G00\n--- .. .. G40");
    m.trackerName = tracker;
    r = RenderBytes(WriteXm(m), 0.3);
    full = Level(r, 9 * kTick + 40, 9 * kTick + 80);
    ASSERT_GT(full, 0.1) << tracker;
    EXPECT_NEAR(Level(r, 6 * kTick + 40, 6 * kTick + 80) / full, 1, 0.03) << tracker;
  }
}

// FT2's volume-column panning slide left by 0 throws the panning hard left
// on each tick after the first; by 1 it moves a step a tick. ModPlug
// Tracker's D0 leaves the panning where it is.
TEST(Effects, VolumeColumnPanSlideLeftByZeroIsHardLeft) {
  const struct {
    const char *tracker, *rows;
    double left;  // the left side's level on tick 3, of the centred note's
  } cases[] = {
      {"FastTracker v2.00", "C-6 01 D0", 1.414},
      {"FastTracker v2.00", "C-6 01 D1", 1.01},
      {"FastTracker v2.00", "C-6 01 E0", 1},
      {"FastTracker v 2.00", "C-6 01 D0", 1},
  };
  for (const auto &c : cases) {
    auto play = [&](const char *rows) {
      MwModule m = OnePattern(rows);
      m.trackerName = c.tracker;
      return RenderBytes(WriteXm(m), 0.2);
    };
    const double centred = LevelAtTickEnd(play("C-6 01"), 3);
    Render r = play(c.rows);
    EXPECT_NEAR(LevelAtTickEnd(r, 0) / centred, 1, 0.02) << c.tracker << c.rows << ": tick 0";
    EXPECT_NEAR(LevelAtTickEnd(r, 3) / centred, c.left, 0.02) << c.tracker << c.rows;
  }
}

// A volume-column panning beside a delayed key off is ignored by FT2.
TEST(Effects, PanningBesideDelayedKeyOffIsIgnored) {
  MwModule m = OnePattern("C-6 01\n=== .. C0 ED1");
  m.instruments[0].volume = {{{0, 64}, {10, 64}}, true, 1, -1, -1};  // sustained: key off keeps it
  Render r = RenderBytes(WriteXm(m), 0.2);
  EXPECT_NEAR(LevelAtTickEnd(r, 9) / LevelAtTickEnd(r, 1), 1, 0.02);
  m.patterns[0].At(1, 0).note = 0;  // the same panning without the key off moves the note
  r = RenderBytes(WriteXm(m), 0.2);
  EXPECT_GT(LevelAtTickEnd(r, 9) / LevelAtTickEnd(r, 1), 1.2);
}

// ProTracker's 9xx moves the channel's sample start: twice beside a note,
// and later notes without an instrument number start there too.
TEST(Effects, ProTrackerOffsetMovesTheSampleStart) {
  MwModule m = OneModPattern("C-4 01 .. 901\nC-4\nC-4 01\n--- .. .. 901\nC-4");
  std::vector<int16_t> data;
  for (int amplitude : {24000, 12000, 6000, 3000}) {
    std::vector<int16_t> part = SquareWave(32, 256, amplitude);
    data.insert(data.end(), part.begin(), part.end());
  }
  m.instruments[0].samples[0].data = data;
  m.instruments[0].samples[0].loopLength = 0;
  Render r = RenderBytes(WriteMod(m), 1);
  auto rowLevel = [&](int row) {
    return Level(r, size_t(row) * 6 * kTick, size_t(row) * 6 * kTick + 300);
  };
  double first = rowLevel(2);                    // the instrument number: from the start
  EXPECT_NEAR(rowLevel(0) / first, 0.5, 0.02);   // 256 frames in
  EXPECT_NEAR(rowLevel(1) / first, 0.25, 0.02);  // 512: the note moved it twice
  EXPECT_NEAR(rowLevel(4) / first, 0.5, 0.02);   // 901 without a note: 256 again
}

// ProTracker's E0x switches the Amiga's output filter, which we do not
// model: it must change nothing.
TEST(Effects, ProTrackerFilterSwitchChangesNothing) {
  Render plain = RenderBytes(WriteMod(OneModPattern("C-4 01\n\nE-4 01")), 0.5);
  const char *rows = "C-4 01 .. E01\n--- .. .. E00\nE-4 01 .. E0F";
  Render switched = RenderBytes(WriteMod(OneModPattern(rows)), 0.5);
  ASSERT_GT(plain.frames, 0u);
  EXPECT_EQ(plain.left, switched.left);
}

// ProTracker's EFx inverts the loop one frame at a time, each time its
// count passes 127 (x = F adds 128 a tick: a frame each tick, tick 0 of its
// row too); EF0 stops it. The inverted frames stay for the sample's later
// notes, and an instrument number starts the inverting at the loop start
// again, so a second run turns the same frames back. The sample holds +0.5
// throughout its 64-frame loop: its inverted frames are the negative ones.
TEST(Effects, ProTrackerInvertLoop) {
  const struct {
    const char *name;
    const char *rows;
    int row;       // where a pass through the loop is counted
    int inverted;  // frames
  } cases[] = {
      {"EFF inverts a frame a tick", "C-3 01 .. EFF\n--- .. .. EF0", 2, 6},
      {"the later ticks of the next row go on", "C-3 01 .. EFF\n\n--- .. .. EF0", 3, 11},
      {"EF8 adds 16 a tick: one frame after 8 ticks", "C-3 01 .. EF8\n\n--- .. .. EF0", 3, 1},
      {"a later note keeps the inverted frames", "C-3 01 .. EFF\n--- .. .. EF0\nC-3 01", 3, 6},
      {"an instrument number inverts them back",
       "C-3 01 .. EFF\n--- .. .. EF0\nC-3 01 .. EFF\n--- .. .. EF0", 4, 0},
  };
  for (const auto &c : cases) {
    MwModule m = OneModPattern(c.rows);
    MwSample &s = m.instruments[0].samples[0];
    s.data.assign(64, 16384);
    s.loopStart = 0;
    s.loopLength = 64;
    Render r = RenderBytes(WriteMod(m), 1);
    // C-1 plays 4143.6 frames a second: 10.64 output frames each.
    size_t from = size_t(c.row) * 6 * kTick + 200, pass = 681, negative = 0;
    for (size_t i = from; i < from + pass && i < r.left.size(); i++) negative += r.left[i] < 0;
    EXPECT_NEAR(double(negative) / 10.64, c.inverted, 0.5) << c.name;
  }
  // The copy is the channel's: the song played again from the start sounds as the first time.
  std::vector<uint8_t> bytes = WriteMod(OneModPattern("C-3 01 .. EFF\n\nC-3 01 .. EF1"));
  Song *song = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  ASSERT_NE(song, nullptr);
  std::vector<float> first(2 * 20000), again(2 * 20000);
  SongRender(song, first.data(), 20000);
  SongRestart(song);
  SongRender(song, again.data(), 20000);
  EXPECT_EQ(first, again);
  SongFree(song);
}
