// Scream Tracker 3 modules: tuning from C2SPD and the effects as ST3 plays
// them, heard on the ticks they act on. Speed 6, so row r tick t is tick 6r+t.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

static size_t TickStart(int tick) { return size_t(tick) * kTick + 40; }
static size_t TickEnd(int tick) { return size_t(tick + 1) * kTick - 40; }
static const double kC6 = 8363.0 * 4 / 32;

static Render RenderS3m(const char *rows, double seconds = 0.5,
                        void (*tweak)(MwModule &) = nullptr) {
  MwModule m = OnePattern(rows);
  EXPECT_FALSE(m.patterns[0].cells.empty()) << rows;
  if (tweak) tweak(m);
  return RenderBytes(WriteS3m(m), seconds);
}

TEST(S3m, LoadsAsS3m) {
  std::vector<uint8_t> bytes = WriteS3m(OnePattern("C-4 01", true, 5));
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(SongFormat(s), "S3M");
  EXPECT_EQ(SongChannels(s), 5);
  SongFree(s);
}

TEST(S3m, C2spdTunesTheSample) {
  const struct {
    const char *name;
    uint32_t rate;
    const char *note;
    double hz;
  } cases[] = {
      {"8363 Hz plays C-4 at the sample's rate", 8363, "C-4 01", 8363.0 / 32},
      {"twice the rate is an octave up", 16726, "C-4 01", 16726.0 / 32},
      {"a fifth above at 12530 Hz", 12530, "C-5 01", 2 * 12530.0 / 32},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.note);
    m.instruments[0].samples[0].rate = c.rate;
    Render r = RenderBytes(WriteS3m(m), 0.3);
    EXPECT_NEAR(Semitones(Frequency(r, 2000, 12000), c.hz), 0, 0.02) << c.name;
  }
}

// ST3's periods are whole numbers in 16 bits: a note's is its octave
// table's C-0 entry scaled by 8363/C2SPD and halved per octave, each step
// rounded down; C2SPD stops at 65535; the mixer plays periods 64..32767 and
// a slide down stops short of 32768; a slide up to period 0 ends the note.
// Frequencies are 14317456 / period, heard through a wave of `wave` frames.
TEST(S3m, St3Periods) {
  const struct {
    const char *name;
    const char *rows;
    uint32_t rate;
    int wave, tick;
    int period;  // 0: silent
  } cases[] = {
      {"F#3 rounds down to 2416", "F#3 01", 8363, 32, 1, 2416},
      {"B-7 at 10000 Hz is 94", "B-7 01", 10000, 32, 1, 94},
      {"C2SPD 70000 plays as 65535", "C-4 01", 70000, 32, 1, 218},
      {"C#0 at 5000 Hz, 43246, plays at 32767", "C#0 01", 5000, 2, 1, 32767},
      {"G-7 at 44100 Hz, 27, plays at 64", "G-7 01", 44100, 32, 1, 64},
      {"E7F stops short of 32768", "C-0 01 .. E7F\n--- .. .. E7F\n--- .. .. E7F", 8363, 2, 17,
       27392 + 10 * 508},
      {"F20 to period 44 plays at 64", "C-6 01 .. F20", 8363, 32, 3, 64},
      {"F20 to period -84 ends the note", "C-6 01 .. F20", 8363, 32, 4, 0},
      {"and E does not bring it back", "C-6 01 .. F20\n--- .. .. E40\n--- .. .. E40", 8363, 32, 17,
       0},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows, false);
    MwSample &s = m.instruments[0].samples[0];
    s.rate = c.rate;
    s.data = SquareWave(c.wave, 64);
    Render r = RenderBytes(WriteS3m(m), 0.5);
    if (c.period == 0) {
      EXPECT_EQ(Level(r, TickStart(c.tick), TickEnd(c.tick)), 0) << c.name;
      continue;
    }
    double hz = 14317456.0 / c.period / c.wave;
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), hz), 0, 0.01) << c.name;
  }
}

struct PitchCase {
  const char *name;
  const char *rows;
  int tick;
  double semitones;  // above C-6
};

// Amiga periods: C-6 is 428 (4x ProTracker's 107); E/F move it by 4 per unit.
static double PeriodShift(int units) { return 12 * std::log2(428.0 / (428.0 + units)); }

TEST(S3m, PitchEffects) {
  const PitchCase cases[] = {
      {"F slides up 4 periods a tick", "C-6 01 .. F01", 3, PeriodShift(-12)},
      {"E slides down", "C-6 01 .. E02", 2, PeriodShift(16)},
      {"no slide on the first tick", "C-6 01 .. E10", 0, 0},
      {"fine EF4 once on the first tick", "C-6 01 .. EF4", 3, PeriodShift(16)},
      {"extra fine EE4 a quarter of that", "C-6 01 .. EE4", 3, PeriodShift(4)},
      {"F00 recalls the last slide", "C-6 01 .. F01\n--- .. .. F00", 8, PeriodShift(-28)},
      {"shared memory: E00 after F01 slides by 1", "C-6 01 .. F01\n--- .. .. E00", 8,
       PeriodShift(-20 + 8)},
      {"shared memory: E00 after D01 slides by 1 too", "C-6 01 .. D01\n--- .. .. E00", 8,
       PeriodShift(8)},
      {"shared memory: E00 after V37 slides by 0x37", "C-6 01 .. V37\n--- .. .. E00", 8,
       PeriodShift(2 * 0x37 * 4)},
      {"shared memory: E00 after X40 slides by 0x40 as written", "C-6 01 .. X40\n--- .. .. E00", 7,
       PeriodShift(0x40 * 4)},
      {"and after Z20, which nothing plays", "C-6 01 .. Z20\n--- .. .. E00", 7,
       PeriodShift(0x20 * 4)},
      {"H00 after D34 keeps the vibrato's own memory: none yet", "C-6 01 .. D34\n--- .. .. H00", 9,
       0},
      {"G slides to its note and stops", "C-6 01\nD-6 .. .. GFF", 8, PeriodShift(381 - 428)},
      {"S11 glissando: the first semitone the slide reaches, C#6's 404",
       "C-6 01 .. S11\nD-6 .. .. G02", 7, PeriodShift(404 - 428)},
      {"and it holds on the ticks it does not slide", "C-6 01 .. S11\nD-6 .. .. G02", 12,
       PeriodShift(381 - 428)},
      {"a missing instrument's note sets the pitch G slides from, at 8363 Hz",
       "D-6 02\nC-6 01 .. G01", 7, PeriodShift(381 + 4 - 428)},
      {"a note with no instrument number yet sets none", "D-6\nC-6 01 .. G01", 7, 0},
      {"G00 keeps its own speed, not D's", "C-6 01\nD-6 .. .. G01\n--- .. .. D08\n--- .. .. G00",
       19, PeriodShift(-24)},
      // ST3's periods: E-6 is 339, G-6 285.
      {"J arpeggio on tick 1", "C-6 01 .. J47", 1, PeriodShift(339 - 428)},
      {"J arpeggio on tick 2", "C-6 01 .. J47", 2, PeriodShift(285 - 428)},
      {"J00 recalls", "C-6 01 .. J47\n--- .. .. J00", 7, PeriodShift(339 - 428)},
      {"H vibrato square, first half lower", "C-6 01 .. S32\n--- .. .. H88", 7, PeriodShift(63)},
      // ST3's waves peak at 127 (60/64 of that at depth F); its sine is 127 sin rounded.
      {"H on its row's first tick plays where the wave stands", "C-6 01 .. H2F\n--- .. .. H2F", 6,
       PeriodShift(99)},
      {"ST3's sine: 98 a fifth of the way up", "C-7 01 .. H1F\n--- .. .. H1F", 11,
       PeriodShift(214 + 91 - 428)},
      {"ST3's ramp falls", "C-6 01 .. S31\n--- .. .. H2F", 11, PeriodShift(-30)},
      {"U fine vibrato a quarter as deep", "C-6 01 .. S32\n--- .. .. U88", 7, PeriodShift(15)},
      // S26: 8232 Hz, C-6's period 434.
      {"S26 retunes the playing note", "C-6 01\n--- .. .. S26", 7, PeriodShift(434 - 428)},
      {"a note alone after it keeps that tuning", "C-6 01\n--- .. .. S26\nC-6", 13,
       PeriodShift(434 - 428)},
      {"an instrument number brings back the C2SPD", "C-6 01\n--- .. .. S26\nC-6 01", 13, 0},
      {"S2x finetune: S20 tunes C-4 to 7895 Hz", "C-6 01 .. S20", 1, 12 * std::log2(7895.0 / 8363)},
      {"U00 after H88: H's depth in U's units", "C-6 01 .. S32\n--- .. .. H88\n--- .. .. U00", 13,
       PeriodShift(-15)},
      {"K00 after U88: the depth as H plays it", "C-6 01 .. S32\n--- .. .. U88\n--- .. .. K00", 13,
       PeriodShift(-63)},
      {"J plays from the note, not the slid pitch", "C-6 01 .. F08\n--- .. .. J0C", 7, 0},
      {"a slide right after J starts from J's last pitch", "C-6 01 .. J0C\n--- .. .. F01", 6, 12},
      {"an empty row after J plays the slid period", "C-6 01 .. F08\n--- .. .. J0C\n", 12,
       PeriodShift(-160)},
  };
  for (const PitchCase &c : cases) {
    Render r = RenderS3m(c.rows);
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), kC6), c.semitones, 0.03)
        << c.name;
  }
}

// ST3: a tone portamento beside another instrument's number aims with that
// instrument's C2SPD, while the playing sample goes on. Instrument 02 is tuned
// an octave up, so GFF reaches D-6 an octave up: period 190.
TEST(S3m, TonePortaAimsWithTheNumberedInstrumentsC2spd) {
  Render r = RenderS3m("C-6 01\nD-6 02 .. GFF", 0.5, [](MwModule &m) {
    m.instruments.push_back(m.instruments[0]);
    m.instruments[1].samples[0].rate = 8363 * 2;
  });
  EXPECT_NEAR(Semitones(Frequency(r, TickStart(8), TickEnd(8)), kC6), PeriodShift(190 - 428), 0.03);
}

// S33: the random wave bends the pitch by a different amount each tick
// (a square would hold it for half a cycle), the same way in every render.
TEST(S3m, RandomVibratoRepeats) {
  Render a = RenderS3m("C-6 01 .. S33\n--- .. .. H2F"),
         b = RenderS3m("C-6 01 .. S33\n--- .. .. H2F");
  double first = Semitones(Frequency(a, TickStart(7), TickEnd(7)), kC6);
  bool moved = false;
  for (int tick = 8; tick < 11; tick++)
    moved |= std::fabs(Semitones(Frequency(a, TickStart(tick), TickEnd(tick)), kC6) - first) > 0.1;
  EXPECT_TRUE(moved);
  EXPECT_EQ(a.left, b.left);
}

struct LevelCase {
  const char *name;
  const char *rows;
  int tick;
  double level;  // of full volume
  void (*tweak)(MwModule &);
};

static void FastSlides(MwModule &m) { m.fastSlides = true; }
// Instrument 2 is instrument 1 at volume 16; instrument 3 has no sample.
static void TwoMore(MwModule &m) {
  m.instruments.push_back(m.instruments[0]);
  m.instruments[1].samples[0].volume = 16;
  m.instruments.push_back(MwInstrument{});
}

TEST(S3m, VolumeEffects) {
  const LevelCase cases[] = {
      {"D04 slides down from tick 1", "C-6 01 .. D04", 3, 52 / 64.0, nullptr},
      {"D40 slides up", "C-6 01 30 D40", 3, 44 / 64.0, nullptr},
      {"DF4 fine down once", "C-6 01 .. DF4", 3, 60 / 64.0, nullptr},
      {"D4F fine up once", "C-6 01 30 D4F", 3, 36 / 64.0, nullptr},
      {"ST3 slides down when both nibbles are set", "C-6 01 .. D24", 3, 52 / 64.0, nullptr},
      {"shared memory: K00 slides by D's 4", "C-6 01 .. D04\n--- .. .. K00", 8, 36 / 64.0, nullptr},
      {"shared memory: D00 after a fine slide is fine", "C-6 01 .. DF4\n--- .. .. D00", 8,
       56 / 64.0, nullptr},
      {"ST3.00 fast slides act on tick 0 too", "C-6 01 .. D04", 3, 48 / 64.0, FastSlides},
      {"R on its row's first tick holds where the wave stands", "C-6 01 30 S42\n--- .. .. R2F", 6,
       61 / 64.0, nullptr},
      {"ST3's tremolo ramp falls", "C-6 01 30 S41\n--- .. .. R2F", 11, 25 / 64.0, nullptr},
      {"tremor I12: on for 2 ticks", "C-6 01 .. I12", 1, 1, nullptr},
      {"tremor I12: then off for 3", "C-6 01 .. I12", 3, 0, nullptr},
      {"tremor I12: on again", "C-6 01 .. I12", 5, 1, nullptr},
      {"tremor counts a row's first tick too: off on tick 7", "C-6 01 .. I12\n--- .. .. I12", 7, 0,
       nullptr},
      {"Q42 retriggers 8 softer every 2 ticks", "C-6 01 .. Q42", 3, 56 / 64.0, nullptr},
      {"Q40 retriggers 8 softer on every tick", "C-6 01 .. Q40", 3, 40 / 64.0, nullptr},
      {"Q03 after Q43 retriggers at the same volume", "C-6 01 .. Q43\n--- .. .. Q03", 7, 56 / 64.0,
       nullptr},
      {"Q counts on across rows: a retrigger on the next row's first tick",
       "C-6 01 .. Q42\n--- .. .. Q42", 6, 40 / 64.0, nullptr},
      {"SC2: sounds before tick 2", "C-6 01 .. SC2", 1, 1, nullptr},
      {"SC2: cut from tick 2", "C-6 01 .. SC2", 3, 0, nullptr},
      {"SD2: silent until tick 2", "C-6 01 .. SD2", 1, 0, nullptr},
      // ST3's SCx ends the note but keeps its volume; ^^^ silences the channel.
      {"a volume alone after SC1 brings nothing back", "C-6 01 30 SC1\n--- .. 40", 7, 0, nullptr},
      {"a note alone after SC1 plays at the volume kept", "C-6 01 30 SC1\n\n\nC-6", 19, 0.5,
       nullptr},
      {"an instrument alone on a silent channel gives the next note its volume", "--- 01\nC-6", 7,
       1, nullptr},
      {"a note alone after ^^^ stays silent", "C-6 01 30\n^^^\n\nC-6", 19, 0, nullptr},
      {"another instrument alone sets its own sample's volume", "C-6 01\n--- 02", 7, 0.25, TwoMore},
      {"one without a sample leaves the volume", "C-6 01 30\n--- 03", 7, 0.5, TwoMore},
      {"SD2: then plays", "C-6 01 .. SD2", 3, 1, nullptr},
      {"SD0: the cell never plays", "C-6 01 .. SD0", 5, 0, nullptr},
      {"S00 recalls SD2: silent on tick 1", "C-6 01 .. SD2\n^^^\nC-6 01 .. S00", 13, 0, nullptr},
      {"S00 recalls SD2: plays from tick 2", "C-6 01 .. SD2\n^^^\nC-6 01 .. S00", 15, 1, nullptr},
      {"^^ cuts the note", "C-6 01\n^^^", 7, 0, nullptr},
      {"V20 halves the global volume", "C-6 01 .. V20", 1, 0.5, nullptr},
      {"V41, past the range, keeps the last global volume", "C-6 01 .. V20\n--- .. .. V41", 7, 0.5,
       nullptr},
      {"and so does VFF", "C-6 01 .. V20\n--- .. .. VFF", 7, 0.5, nullptr},
      // IT's effects an S3M plays too.
      {"M20 halves the channel volume", "C-6 01 .. M20", 1, 0.5, nullptr},
      {"W04 slides the global volume down 4 a tick", "C-6 01 .. W04", 3, 52 / 64.0, nullptr},
      {"W48 slides up 4 a tick, as W40: 32 + 12 on tick 3", "C-6 01 .. V20\n--- .. .. W48", 9,
       44 / 64.0, nullptr},
      {"P0F slides the panning right by 60 a tick: 231 on tick 3", "C-6 01 .. P0F", 3, 25 / 205.0,
       nullptr},
      // ST3.00's fast slides are the volume slides' alone.
      {"fast slides leave N04 to the later ticks: 60 on tick 1", "C-6 01 .. N04", 1, 60 / 64.0,
       FastSlides},
      {"and P0F: 111 on tick 1", "C-6 01 .. P0F", 1, 145 / 205.0, FastSlides},
      {"X80 pans hard right", "C-6 01 .. X80", 1, 0, nullptr},
      {"S8F pans hard right", "C-6 01 .. S8F", 1, 0, nullptr},
  };
  double full = Level(RenderS3m("C-6 01", 0.1), TickStart(1), TickEnd(1));
  ASSERT_GT(full, 0.1);
  // At the tick's very end, where a slide's glide over the tick arrives.
  for (const LevelCase &c : cases) {
    Render r = RenderS3m(c.rows, 0.5, c.tweak);
    EXPECT_NEAR(Level(r, TickEnd(c.tick) + 8, TickEnd(c.tick) + 40) / full, c.level, 0.02)
        << c.name;
  }
}

// Instruments 2 and 3: copies of the square, at volume 0 and at full volume.
static void TwoCopies(MwModule &m) {
  m.instruments.push_back(m.instruments[0]);
  m.instruments.push_back(m.instruments[0]);
  m.instruments[1].samples[0].volume = 0;
}

// ST3's volume slides and tremolo glide over the tick they change on, as
// the reference renders them, and so does an instrument number without a
// note to its sample's volume, unless into silence; a set volume, tremor, a
// change of panning and a tone portamento's note beside the playing
// sample's number change at once. The level of a tick's first and last 128
// frames.
TEST(S3m, SlidesGlideOverTheTick) {
  const struct {
    const char *name;
    const char *rows;
    int tick;
    double first, last;  // of full volume
    void (*tweak)(MwModule &) = nullptr;
  } cases[] = {
      {"a number alone glides from 56 to its 64 over tick 6", "C-6 01 48\n--- 01", 6, 56 / 64.0, 1},
      {"but into silence at once", "C-6 01\n--- 02", 6, 0, 0, TwoCopies},
      {"as beside a tone portamento's note", "C-6 01 48\nD-6 01 .. G01", 6, 1, 1},
      {"but beside another sample's number it glides", "C-6 01 48\nD-6 03 .. G01", 6, 56 / 64.0, 1,
       TwoCopies},
      {"D08 glides from 64 to 56 over tick 1", "C-6 01 .. D08", 1, 1, 56 / 64.0},
      {"and on to 48 over tick 2", "C-6 01 .. D08", 2, 56 / 64.0, 48 / 64.0},
      {"a volume set on tick 0 is there at once", "C-6 01\n--- .. 30", 6, 0.5, 0.5},
      {"tremor I01 is off at once on tick 1", "C-6 01 .. I01", 1, 0, 0},
      {"P0F's panning moves at once: 231 on tick 3", "C-6 01 .. P0F", 3, 25 / 205.0, 25 / 205.0},
  };
  double full = Level(RenderS3m("C-6 01", 0.1), TickStart(1), TickEnd(1));
  ASSERT_GT(full, 0.1);
  for (const auto &c : cases) {
    Render r = RenderS3m(c.rows, 0.5, c.tweak);
    EXPECT_NEAR(Level(r, TickStart(c.tick) - 40, TickStart(c.tick) + 88) / full, c.first, 0.03)
        << c.name;
    EXPECT_NEAR(Level(r, TickEnd(c.tick) - 128, TickEnd(c.tick)) / full, c.last, 0.03) << c.name;
  }
}

static double LengthOf(const std::vector<uint8_t> &bytes) {
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, SONG_PRESCAN);
  double seconds = s ? SongLength(s) : -1;
  SongFree(s);
  return seconds;
}

// A row at speed 6 and 125 BPM lasts 0.12 s.
TEST(S3m, FlowEffects) {
  const struct {
    const char *name;
    const char *rows;
    double rows_played;
    int channels = 1;
    int bpm = 125;
    int version = 0x1320;
  } cases[] = {
      {"64 rows", "C-4 01", 64},
      {"SB2 plays rows 0-1 three times", "C-4 01 .. SB0\n--- .. .. SB2", 64 + 4},
      {"C decimal: C10 breaks to row 10 of the next order", "C-4 01 .. C10", 1 + 54},
      {"a break past row 63 is none: C64 plays on", "C-4 01 .. C64", 64},
      {"C20, then B00 in a later channel: row 20 of order 0", "C-4 01 .. C20|--- .. .. B00", 1 + 44,
       2},
      {"and so does C5F, row 65 as ST3 reads it", "C-4 01 .. C5F", 64},
      {"SB0 in one channel is where SB1 in another goes back to",
       "C-4 01\n--- .. .. SB0|\n|--- .. .. SB1", 64 + 2, 2},
      {"SE2 plays its row three times", "C-4 01 .. SE2", 64 + 2},
      {"A03 halves the rows' length", "C-4 01 .. A03", 32},
      {"T96 at 150 BPM", "C-4 01 .. T96", 64 * 125 / 150.0},
      // Row 0 at 125, 115 .. 75 BPM a tick (0.1546 s), the rest at 75 (0.2 s a row).
      {"T0A slides the tempo down by 10 a tick", "C-4 01 .. T0A", (0.1546 + 63 * 0.2) / 0.12},
      // 40 then 35 BPM, then 33 (3340 frames a tick) for good.
      {"T05 from 40 BPM stops at 33", "C-4 01 .. T05",
       (2756 + 3150 + 4 * 3340 + 63 * 6 * 3340) / 44100.0 / 0.12, 1, 40},
      {"T00 recalls the parameter all effects share", "C-4 01 .. DF0\n--- .. .. T00",
       1 + 63 * 125 / 240.0},
      {"S62 and S61 add three ticks to their row", "C-4 01 .. S62|--- .. .. S61", 64.5, 2},
      {"the row's first non-zero SEx counts", "C-4 01 .. SE0|--- .. .. SE2", 64 + 2, 2},
      {"ST3 plays a header's tempo of 32 at 125", "C-4 01", 64, 1, 32},
      {"Impulse Tracker's S3Ms at 32", "C-4 01", 64 * 125 / 32.0, 1, 32, 0x3214},
      {"and one of 20 at 32 too", "C-4 01", 64 * 125 / 32.0, 1, 20, 0x3214},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows, true, c.channels);
    m.bpm = c.bpm;
    m.s3mVersion = c.version;
    if (std::string(c.name).find("C decimal") == 0) m.orders = {0, 0};
    EXPECT_NEAR(LengthOf(WriteS3m(m)), c.rows_played * 0.12, 0.01) << c.name;
  }
}

// Going back, an SBx loop forgets the rows of its body, and wins over a
// break or jump beside it; a jump to a row played since still ends the
// song, even while the loop counts.
TEST(S3m, LoopsGoingBack) {
  const struct {
    const char *name;
    const char *first, *second;  // orders 0 and 1; no second order when empty
    double rows_played;
  } cases[] = {
      {"C02 enters order 1 at SB1, back to row 0, whose B01 comes to row 0 again", "C-4 01 .. C02",
       "--- .. .. B01|\n|\n--- .. .. SB1|", 3},
      {"SB1 with C00 beside it goes back to SB0's row 2, then C00 ends the song",
       "C-4 01|\n|\n|--- .. .. SB0\n--- .. .. SB1|--- .. .. C00", "", 4 + 2},
      {"and so with C00 in the first channel",
       "C-4 01|\n|\n|--- .. .. SB0\n--- .. .. C00|--- .. .. SB1", "", 4 + 2},
      {"and over B00 too", "C-4 01|\n|\n|--- .. .. SB0\n--- .. .. SB1|--- .. .. B00", "", 4 + 2},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.first, true, 2);
    MwPattern p = ParsePattern(2, c.second);
    p.rows = 64;
    p.cells.resize(128);
    m.patterns.push_back(p);
    if (*c.second) m.orders = {0, 1};
    EXPECT_NEAR(LengthOf(WriteS3m(m)), c.rows_played * 0.12, 0.01) << c.name;
  }
}

TEST(S3m, MalformedInputIsRefused) {
  std::vector<uint8_t> s3m = WriteS3m(OnePattern("C-4 01 .. D04\nE-4 01"));
  // Layout of this file: orders at 0x60 (2), the sample's parapointer at
  // 0x62, the pattern's at 0x64; the sample header at 0x90.
  const size_t sampleHeader = 0x90;
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut in the header", Cut(s3m, 0x50)},
      {"cut in the parapointers", Cut(s3m, 0x63)},
      {"cut in the sample header", Cut(s3m, sampleHeader + 20)},
      {"cut in the pattern", Cut(s3m, sampleHeader + 0x50 + 40)},
      {"no SCRM mark", Poke(s3m, 0x2C, {'S', 'C', 'R', 'X'})},
      {"not type 16", Poke(s3m, 0x1D, {17})},
      {"300 orders", Poke(s3m, 0x20, {0x2C, 0x01})},
      {"only end marks in the order list", Poke(s3m, 0x60, {255, 255})},
      {"no channel in use",
       [&] {
         std::vector<uint8_t> b = s3m;
         for (int i = 0; i < 32; i++) b[0x40 + i] = 255;
         return b;
       }()},
      {"sample parapointer past the end", Poke(s3m, 0x62, {0xFF, 0xFF})},
      {"pattern parapointer past the end", Poke(s3m, 0x64, {0xFF, 0xFF})},
  };
  ASSERT_NE(LengthOf(s3m), -1);
  for (const auto &c : cases) {
    Song *s = SongLoad(c.bytes.data(), c.bytes.size(), kRate, SONG_PRESCAN);
    EXPECT_EQ(s, nullptr) << c.name;
    SongFree(s);
  }
}

// ST3 starts a note without an instrument number where the last sample
// offset started the sample, or where an offset without a note set it; an
// offset past the end of a one-shot sample leaves it silent. The sample:
// 8192 frames, a second at C-4.
TEST(S3m, NoteWithoutInstrumentStartsAtTheLastOffset) {
  const struct {
    const char *name;
    const char *rows;
    int tick;
    bool sounds;
  } cases[] = {
      {"O10 plays the second half", "C-4 01 .. O10", 20, true},
      {"a note alone starts at 4096 again: over by row 9", "C-4 01 .. O10\n\n\n\nC-4", 56, false},
      {"with its instrument it starts at 0", "C-4 01 .. O10\n\n\n\nC-4 01", 56, true},
      {"an O10 on a row of its own moves it there too", "C-4 01\n--- .. .. O10\n\n\nC-4", 56,
       false},
      {"O40 is past the end: silent", "C-4 01 .. O40", 1, false},
      {"and so is a note alone after it", "C-4 01 .. O40\n\n\n\nC-4", 25, false},
      {"a note with its instrument plays", "C-4 01 .. O40\n\n\n\nC-4 01", 25, true},
  };
  for (const auto &c : cases) {
    Render r = RenderS3m(c.rows, 1.5, [](MwModule &m) {
      MwSample &s = m.instruments[0].samples[0];
      s.data = SquareWave(32, 8192);
      s.loopLength = 0;
    });
    EXPECT_EQ(Level(r, TickStart(c.tick), TickEnd(c.tick)) > 0.1, c.sounds) << c.name;
  }
}

// Sample data cut short by the end of the file keeps the frames there: of a
// one-shot 8192 frames at C-4 (a second), the first half plays for half a
// second. A length past the end plays what the file holds too.
TEST(S3m, SampleCutShortKeepsItsFrames) {
  MwModule m = OnePattern("C-4 01");
  MwSample &s = m.instruments[0].samples[0];
  s.data = SquareWave(32, 8192);
  s.loopLength = 0;
  std::vector<uint8_t> whole = WriteS3m(m), half = Cut(whole, whole.size() - 4096);
  const size_t sampleHeader = 0x90;
  for (const auto &b : {half, Poke(half, sampleHeader + 0x10, {0xFF, 0xFF, 0xFF, 0x0F})}) {
    Render r = RenderBytes(b, 1);
    EXPECT_GT(Level(r, TickStart(20), TickEnd(20)), 0.1);
    EXPECT_LT(Level(r, TickStart(26), TickEnd(26)), 0.01);  // what falls away after its end
  }
}

// An AdLib channel's notes and effects run as in ST3: here its A03 halves
// the rows of the whole song, and its note sounds, an AdLib instrument's or
// a sample's.
TEST(S3m, AdlibChannelPlaysItsNotesAndEffects) {
  MwModule m = OnePattern("|C-4 01 .. A03", true, 2);
  MwInstrument sample = m.instruments[0], adlib;
  adlib.adlib = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x0F, 0x0F, 0, 0, 0, 0};
  for (const MwInstrument &ins : {adlib, sample}) {
    const char *name = ins.adlib.empty() ? "sample" : "AdLib";
    m.instruments = {ins};
    std::vector<uint8_t> b = WriteS3m(m);
    b[0x41] = 16;  // channel 2: AdLib melody 1
    EXPECT_NEAR(LengthOf(b), 32 * 0.12, 0.01) << name;
    Render r = RenderBytes(b, 0.5);
    EXPECT_GT(Level(r, TickStart(1), TickEnd(1)), 0.1) << name;
  }
}

// XA4 is surround: centred, the right side in opposite phase.
TEST(S3m, Xa4IsSurround) {
  for (bool surround : {false, true}) {
    const char *rows = surround ? "C-6 01 .. XA4" : "C-6 01 .. X40";
    std::vector<uint8_t> b = WriteS3m(OnePattern(rows));
    Song *s = SongLoad(b.data(), b.size(), kRate, 0);
    ASSERT_NE(s, nullptr);
    std::vector<float> out(2 * 2 * kTick);
    SongRender(s, out.data(), 2 * kTick);
    SongFree(s);
    size_t at = kTick + 100;
    ASSERT_GT(std::fabs(out[2 * at]), 0.05) << rows;
    EXPECT_NEAR(out[2 * at + 1], surround ? -out[2 * at] : out[2 * at],
                0.02 * std::fabs(out[2 * at]))
        << rows;
  }
}

// SAy sets bits 16 to 19 of the next sample offset. The sample is silent
// but for its last 4464 frames, past 65536.
TEST(S3m, SayIsTheOffsetsHighPart) {
  for (bool high : {false, true}) {
    MwModule m = OnePattern(high ? "--- .. .. SA1\nC-4 01 .. O00" : "\nC-4 01 .. O00");
    MwSample &s = m.instruments[0].samples[0];
    s.data.assign(70000, 0);
    for (int i = 65536; i < 70000; i++) s.data[size_t(i)] = i / 16 % 2 ? 20000 : -20000;
    s.loopLength = 0;
    s.rate = 44100;
    Render r = RenderBytes(WriteS3m(m), 0.3);
    EXPECT_EQ(Level(r, TickStart(7), TickEnd(7)) > 0.1, high) << (high ? "SA1" : "no SAy");
  }
}

// A mono file centres the channels' default pannings, but a panning the
// file sets for a channel holds: channel 1 set hard left plays only there.
TEST(S3m, MonoCentresOnlyTheDefaultPannings) {
  const struct {
    const char *name;
    bool mono;
    std::vector<int> pannings;
    double rightOverLeft;
  } cases[] = {
      {"stereo: channel 1 defaults to the left", false, {}, 51.0 / 205},
      {"mono: centred", true, {}, 1},
      {"mono: its own hard left holds", true, {0}, 0},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-6 01");
    m.mono = c.mono;
    m.channelPanning = c.pannings;
    std::vector<uint8_t> b = WriteS3m(m);
    Song *s = SongLoad(b.data(), b.size(), kRate, 0);
    ASSERT_NE(s, nullptr);
    std::vector<float> out(2 * 2 * kTick);
    SongRender(s, out.data(), 2 * kTick);
    SongFree(s);
    double left = 0, right = 0;
    for (size_t i = kTick; i < 2 * kTick; i++)
      left = std::fmax(left, std::fabs(out[2 * i])),
      right = std::fmax(right, std::fabs(out[2 * i + 1]));
    ASSERT_GT(left, 0.01) << c.name;
    EXPECT_NEAR(right / left, c.rightOverLeft, 0.02) << c.name;
  }
}

// A loop of the first frame alone plays the sample once; any longer loop,
// or one of another single frame, holds it. 8192 frames at C-4 last a second.
TEST(S3m, LoopOfTheFirstFrameIsNone) {
  const struct {
    uint32_t start, length;
    bool sounds;
  } cases[] = {{0, 1, false}, {0, 2, true}, {1, 1, true}};
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-4 01");
    MwSample &s = m.instruments[0].samples[0];
    s.data = SquareWave(32, 8192);
    s.loopStart = c.start, s.loopLength = c.length;
    Render r = RenderBytes(WriteS3m(m), 1.5);
    EXPECT_EQ(Level(r, TickStart(60), TickEnd(60)) > 0.1, c.sounds)
        << "loop " << c.start << "+" << c.length;
  }
}

// ST3 on a SoundBlaster (sample addresses of 0 or 1, or ST3.00's none)
// restarts an ended sample for its instrument number alone; on a Gravis card
// (an address past 1) it does not, nor for another instrument. On either
// card a tone portamento's note beside the number restarts it, and beside
// another instrument's starts that one's sample (none for an empty one). The
// sample ends on row 0; row 2 holds the instrument number; instrument 3 is
// empty.
TEST(S3m, SoundBlasterRestartsAnEndedSampleForItsInstrument) {
  const struct {
    const char *name;
    const char *rows;
    int version;
    bool addresses, second;  // Gravis addresses; a second sampled instrument
    bool sounds;
  } cases[] = {
      {"SoundBlaster: restarts", "C-4 01\n\n--- 01", 0x1320, true, false, true},
      {"Gravis: does not", "C-4 01\n\n--- 01", 0x1320, true, true, false},
      {"no addresses: not known for ST3's, does not", "C-4 01\n\n--- 01", 0x1320, false, false,
       false},
      {"ST3.00: a SoundBlaster", "C-4 01\n\n--- 01", 0x1300, false, false, true},
      {"Impulse Tracker's S3Ms: as a SoundBlaster", "C-4 01\n\n--- 01", 0x3214, false, false, true},
      {"another instrument does not", "C-4 01\n\n--- 02", 0x1300, false, true, false},
      {"Gravis: a portamento's note beside it does", "C-4 01\n\nD-4 01 .. G01", 0x1320, true, true,
       true},
      {"nor without the number", "C-4 01\n\nD-4 .. .. G01", 0x1320, true, true, false},
      {"and another instrument's", "C-4 01\n\nD-4 02 .. G01", 0x1320, true, true, true},
      {"but not an empty one's", "C-4 01\n\nD-4 03 .. G01", 0x1320, true, true, false},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    MwSample &s = m.instruments[0].samples[0];
    s.data = SquareWave(16, 100);
    s.loopLength = 0;
    if (c.second) m.instruments.push_back(m.instruments[0]);
    m.instruments.push_back(MwInstrument());
    m.s3mVersion = c.version;
    m.gusAddresses = c.addresses;
    Render r = RenderBytes(WriteS3m(m), 0.5);
    ASSERT_GT(Level(r, TickStart(0), TickEnd(0)), 0.1) << c.name;
    EXPECT_EQ(Level(r, TickStart(12), TickEnd(12)) > 0.1, c.sounds) << c.name;
  }
}

// Impulse Tracker's S3Ms play a note at the frequency IT keeps for it (C-4's
// rate times the semitones, to the whole Hz: B-7 at 126296 Hz, a 32-frame
// square) where ST3 rounds to its periods (B-7 at 113, 7 cents sharp), and
// their vibrato swings as far as ST3's.
TEST(S3m, ImpulseTrackersFilesPlayExactPitches) {
  auto render = [](const char *rows, int version) {
    MwModule m = OnePattern(rows);
    m.s3mVersion = version;
    return RenderBytes(WriteS3m(m), 0.5);
  };
  Render b7 = render("B-7 01", 0x3214);
  EXPECT_NEAR(Frequency(b7, kTick, 5 * kTick), 126296 / 32.0, 0.5);
  // Ticks 1 and 2 of H8F: the wave a quarter and a half way up.
  Render it = render("C-4 01 .. H8F", 0x3214), st3 = render("C-4 01 .. H8F", 0x1320);
  double swung = Frequency(st3, kTick, 3 * kTick);
  EXPECT_GT(std::fabs(swung / kC6 * 4 - 1), 0.02) << "the vibrato moves the pitch";
  EXPECT_NEAR(Frequency(it, kTick, 3 * kTick) / swung, 1, 0.005);
}

// Impulse Tracker's S3Ms retrigger as its ITs: a Qxy without a note fires
// on its row's first tick already, and an ended sample stays silent. ST3's
// count reaches the first retrigger a tick later and restarts the sample.
TEST(S3m, ImpulseTrackersFilesRetriggerAsIt) {
  const struct {
    const char *name;
    int version;
    bool oneShot;  // a 100-frame one-shot that ends in tick 0
    const char *rows;
    int tick;
    double level;
  } cases[] = {
      {"IT: Q51 16 softer on tick 6", 0x3214, false, "C-4 01\n--- .. .. Q51", 6, 0.75},
      {"ST3: not before tick 7", 0x1320, false, "C-4 01\n--- .. .. Q51", 6, 1},
      {"IT: the ended sample stays silent", 0x3214, true, "C-4 01 .. Q52", 2, 0},
      {"ST3: restarts it", 0x1320, true, "C-4 01 .. Q52", 2, 0.75},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    MwSample &s = m.instruments[0].samples[0];
    if (c.oneShot) s.data = SquareWave(16, 100), s.loopLength = 0;
    m.s3mVersion = c.version;
    Render r = RenderBytes(WriteS3m(m), 0.5);
    double full = Level(r, TickStart(0), TickStart(0) + 200);
    ASSERT_GT(full, 0.1) << c.name;
    EXPECT_NEAR(Level(r, TickStart(c.tick), TickStart(c.tick) + 200) / full, c.level, 0.03)
        << c.name;
  }
}

// A channel's first note takes its sample's volume though a number alone
// gave the instrument and a volume came after it, as the reference plays
// ST3's files, but for a SoundBlaster's (one sample, at address 1); a later
// note keeps the volume set. Volume 10 of 64 set; the note on row 2.
TEST(S3m, FirstNoteTakesItsSamplesVolume) {
  const struct {
    const char *name;
    const char *rows;
    bool gravis;
    double level;  // of full volume
  } cases[] = {
      {"Gravis: the first note at 64", "--- 01\n--- .. 1A\nC-4", true, 1},
      {"SoundBlaster: at the volume set", "--- 01\n--- .. 1A\nC-4", false, 10 / 64.0},
      {"Gravis: a later note at the volume set", "C-4 01\n--- .. 1A\nC-4", true, 10 / 64.0},
  };
  double full = Level(RenderS3m("C-4 01", 0.1), TickStart(1), TickEnd(1));
  ASSERT_GT(full, 0.1);
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    m.gusAddresses = true;
    if (c.gravis) m.instruments.push_back(m.instruments[0]);
    Render r = RenderBytes(WriteS3m(m), 0.5);
    EXPECT_NEAR(Level(r, TickStart(13), TickEnd(13)) / full, c.level, 0.02) << c.name;
  }
}

// ST3 on a SoundBlaster, and Impulse Tracker's S3Ms, swap the sample for
// another instrument's number without a note, at the frame the note has
// reached: that frame (about 1000) lies past the 64-frame loop swapped in,
// so the note ends; a number naming no sample (instrument 3 is empty, 9
// missing) swaps in none, and the note ends too. On a Gravis card the note
// plays on.
TEST(S3m, SoundBlasterSwapsTheSampleForAnotherInstrumentAlone) {
  const struct {
    const char *name;
    const char *rows;
    int version;  // ST3.00's files are a SoundBlaster's
    bool gravis;
  } cases[] = {
      {"SoundBlaster", "C-4 01\n--- 02", 0x1300, false},
      {"Gravis", "C-4 01\n--- 02", 0x1320, true},
      {"IT", "C-4 01\n--- 02", 0x3214, false},
      {"SoundBlaster, an empty instrument", "C-4 01\n--- 03", 0x1300, false},
      {"SoundBlaster, a missing one", "C-4 01\n--- 09", 0x1300, false},
      {"Gravis, an empty instrument", "C-4 01\n--- 03", 0x1320, true},
      {"Gravis, a missing one", "C-4 01\n--- 09", 0x1320, true},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    MwSample &s = m.instruments[0].samples[0];
    s.data = SquareWave(32, 8192);
    s.loopLength = 0;
    m.instruments.push_back(LoopedInstrument(SquareWave(32, 64)));
    m.instruments.push_back(MwInstrument());
    m.s3mVersion = c.version;
    m.gusAddresses = c.gravis;
    Render r = RenderBytes(WriteS3m(m), 0.5);
    ASSERT_GT(Level(r, TickStart(0), TickEnd(0)), 0.1) << c.name;
    EXPECT_EQ(Level(r, TickStart(8), TickEnd(8)) > 0.1, c.gravis) << c.name;
  }
}

// ST3 on a SoundBlaster leaves an ended sample to Qxy: no restart, and its
// volume change is not made either (the note of row 1 plays at 64); on a
// Gravis card Q52 restarts it on ticks 2 and 4, 16 softer each time.
TEST(S3m, SoundBlasterRetriggersNoEndedSample) {
  const struct {
    const char *name;
    bool gravis;
    int tick;
    double level;
  } cases[] = {
      {"SoundBlaster: silent on tick 2", false, 2, 0},
      {"SoundBlaster: the next note at full volume", false, 6, 1},
      {"Gravis: restarts on tick 2", true, 2, 0.75},
      {"Gravis: the next note at the volume Q left", true, 6, 0.5},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-4 01 .. Q52\nC-4");
    MwSample &s = m.instruments[0].samples[0];
    s.data = SquareWave(16, 100);
    s.loopLength = 0;
    if (c.gravis) m.instruments.push_back(m.instruments[0]);
    m.gusAddresses = true;
    Render r = RenderBytes(WriteS3m(m), 0.5);
    double full = Level(r, TickStart(0), TickStart(0) + 200);
    ASSERT_GT(full, 0.1) << c.name;
    EXPECT_NEAR(Level(r, TickStart(c.tick), TickStart(c.tick) + 200) / full, c.level, 0.03)
        << c.name;
  }
}

// IT's channel volume and global slide play in every S3M, ST3's too, as the
// reference plays them. M00 silences the channel, W0F slides the global
// volume down 15 a tick.
TEST(S3m, ItLettersPlayInOtherTrackersFiles) {
  const struct {
    const char *name;
    int version;
    const char *effect;
    bool silent;
  } cases[] = {
      {"ST3's files play M00", 0x1320, "M00", true},
      {"and W0F", 0x1320, "W0F", true},
      {"Impulse Tracker plays M00", 0x3214, "M00", true},
      {"and W0F", 0x3214, "W0F", true},
      {"Schism Tracker plays M00", 0x4050, "M00", true},
      {"OpenMPT plays M00", 0x5130, "M00", true},
  };
  for (const auto &c : cases) {
    std::string rows = std::string("C-4 01 .. ") + c.effect;
    MwModule m = OnePattern(rows.c_str());
    m.s3mVersion = c.version;
    m.gusAddresses = c.version == 0x1320;
    Render r = RenderBytes(WriteS3m(m), 0.5);
    EXPECT_EQ(Level(r, TickStart(11), TickEnd(11)) < 0.01, c.silent) << c.name;
  }
}
