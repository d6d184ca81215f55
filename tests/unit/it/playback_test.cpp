// Impulse Tracker playback: instruments, envelopes, new note actions,
// fade-out, channel and global volume, the volume column and sample
// vibrato, heard on the ticks they act on. Speed 6: row r tick t is tick 6r+t.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/unit/song/render.h"

static size_t TickStart(int tick) { return size_t(tick) * kTick + 40; }
static size_t TickEnd(int tick) { return size_t(tick + 1) * kTick - 40; }
static const double kC6 = 8363.0 * 4 / 32;

static MwModule ItPattern(const char *rows, int channels = 1) {
  MwModule m = OnePattern(rows, true, channels);
  EXPECT_FALSE(m.patterns[0].cells.empty()) << rows;
  return m;
}

// The level a tick arrives at, over its last 32 frames (a cycle of C-4):
// IT glides most volume changes across the tick.
static double TickLevel(const Render &r, int tick) {
  return Level(r, size_t(tick + 1) * kTick - 32, size_t(tick + 1) * kTick);
}

static double FullLevel() { return TickLevel(RenderBytes(WriteIt(ItPattern("C-6 01")), 0.1), 1); }

TEST(It, LoadsAsIt) {
  MwModule m = ItPattern("C-4 01|--- .. .. ...|E-4 01", 3);
  std::vector<uint8_t> bytes = WriteIt(m);
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(SongFormat(s), "IT");
  EXPECT_EQ(SongChannels(s), 3);  // the channels the patterns use
  SongFree(s);
}

struct LevelCase {
  const char *name;
  const char *rows;
  int tick;
  double level;  // of full volume
};

static void ExpectLevels(const MwModule &base, const LevelCase *cases, size_t count) {
  double full = FullLevel();
  ASSERT_GT(full, 0.1);
  for (size_t i = 0; i < count; i++) {
    const LevelCase &c = cases[i];
    MwModule m = base;
    m.patterns[0] = ItPattern(c.rows).patterns[0];
    Render r = RenderBytes(WriteIt(m), 0.6);
    EXPECT_NEAR(TickLevel(r, c.tick) / full, c.level, 0.025) << c.name;
  }
}

TEST(It, VolumeEffects) {
  const LevelCase cases[] = {
      {"M20 halves the channel volume", "C-6 01 .. M20", 1, 0.5},
      {"N02 slides the channel volume down", "C-6 01 .. N02", 3, 58 / 64.0},
      {"V40 is half of IT's 128", "C-6 01 .. V40", 1, 0.5},
      {"V81 and above are ignored", "C-6 01 .. V40\n--- .. .. V90", 7, 0.5},
      {"W02 slides the global volume", "C-6 01 .. V80\n--- .. .. W02", 8, 124 / 128.0},
      {"D04 slides down", "C-6 01 .. D04", 3, 52 / 64.0},
      {"IT ignores D with both nibbles set", "C-6 01 .. D24", 3, 1},
      {"D0F slides on the first tick too", "C-6 01 .. D0F", 0, 49 / 64.0},
      {"and DF0", "C-6 01 20\n--- .. .. DF0", 7, 46 / 64.0},
      {"but N0F keeps to the later ticks", "C-6 01 .. N0F", 0, 1},
      {"K00 shares D's memory", "C-6 01 .. D04\n--- .. .. K00", 8, 36 / 64.0},
      {"tremor I12: on for 1 tick (IT: no +1)", "C-6 01 .. I12", 1, 0},
      {"volume column: volume", "C-6 01 30", 1, 0.5},
      {"volume column: fine down once", "C-6 01 84", 3, 60 / 64.0},
      {"volume column: fine up once", "C-6 01 30|", 1, 0.5},
      {"volume column: slide down per tick", "C-6 01 64", 3, 52 / 64.0},
      {"volume column: slide up per tick", "C-6 01 30\n--- .. 72", 8, 36 / 64.0},
      {"volume column: slide remembers its step", "C-6 01 64\n--- .. 60", 8, 36 / 64.0},
      {"volume column: pan hard right", "C-6 01 CF", 1, 0},
      {"SC2 cuts on tick 2", "C-6 01 .. SC2", 3, 0},
      {"Q53 beside a note: first at tick 3", "C-6 01 .. Q53", 3, 48 / 64.0},
      {"Q53 without a note: at once, its count run out", "C-6 01\n--- .. .. Q53", 6, 48 / 64.0},
      {"and again 3 ticks on", "C-6 01\n--- .. .. Q53", 9, 32 / 64.0},
      {"a note leaves the count: not yet on tick 1", "C-6 01 .. Q34\nC-6 01\n--- .. .. Q34", 13, 1},
      {"a note leaves the count: on tick 2", "C-6 01 .. Q34\nC-6 01\n--- .. .. Q34", 14, 60 / 64.0},
      {"Qx0 retriggers on every tick", "C-6 01 .. Q70", 2, 0.25},
      {"Q0y changes no volume, whatever came before", "C-6 01 .. Q72\n--- .. .. Q03", 8, 0.25},
      {"an instrument alone plays a note cut by SCx again", "C-6 01 .. SC1\n--- 01", 7, 1},
      {"but not one cut by ^^^", "C-6 01\n^^^\n--- 01", 13, 0},
      {"a number alone while nothing plays: the next note takes it", "--- 01\nC-6", 7, 1},
      {"with its sample's volume", "--- 01 20\nC-6", 7, 1},
      {"a note before any number: a number alone plays it", "C-6\n--- 01", 7, 1},
      {"beside a portamento too", "C-6\n--- 01 .. G10", 7, 1},
      {"but not a note beside a missing instrument", "C-6 05\n--- 01", 7, 0},
      {"SD2 delays to tick 2", "C-6 01 .. SD2", 1, 0},
      {"SD0 plays as SD1", "C-6 01 .. SD0", 1, 1},
      {"S00 recalls SD2: silent on tick 1", "C-6 01 .. SD2\n^^^\nC-6 01 .. S00", 13, 0},
      {"S00 recalls SD2: plays from tick 2", "C-6 01 .. SD2\n^^^\nC-6 01 .. S00", 15, 1},
      {"^^^ cuts", "C-6 01\n^^^", 7, 0},
  };
  ExpectLevels(ItPattern(""), cases, sizeof cases / sizeof *cases);
}

// The volume's and panning's moves glide from the last tick's level to the
// new one across the tick, 2048 frames at most; what sets them steps, and so
// do the global volume and an instrument number alone that restarts the
// envelopes (old effects).
TEST(It, VolumeChangesGlideAcrossTheTick) {
  const struct {
    const char *name, *rows;
    int tick;
    double start, end;  // of full volume, at the tick's first frames and after the glide
    int bpm = 125;
    bool oldEffects = false, envelope = false;  // the envelope falls by 8 a tick
  } cases[] = {
      {"D08 on a later tick", "C-6 01 .. D08", 1, 1, 56 / 64.0},
      {"N08", "C-6 01 .. N08", 1, 1, 56 / 64.0},
      {"a fine slide on its row", "C-6 01\n--- .. .. DF8", 6, 1, 56 / 64.0},
      {"the volume column's slide", "C-6 01\n--- .. 64", 7, 1, 60 / 64.0},
      {"a pan slide, on the left side", "C-6 01\n--- .. .. P08", 7, 1, 0.75},
      {"the volume on from a global slide's step", "C-6 01\n--- .. 64 W04", 7, 124 / 128.0,
       60 / 64.0 * 124 / 128},
      {"the volume envelope", "C-6 01", 1, 1, 56 / 64.0, 125, false, true},
      {"an instrument number alone", "C-6 01 30\n--- 01", 6, 0.5, 1},
      {"M20 steps", "C-6 01\n--- .. .. M20", 6, 0.5, 0.5},
      {"a volume set in the column steps", "C-6 01\n--- .. 30", 6, 0.5, 0.5},
      {"X00 steps, all to the left", "C-6 01\n--- .. .. X00", 6, 2, 2},
      {"a number alone restarting the envelopes steps", "C-6 01 30\n--- 01", 6, 1, 1, 125, true},
      {"a long tick glides for 2048 frames", "C-6 01 .. D08", 1, 1, 56 / 64.0, 32},
  };
  double full = FullLevel();
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.bpm = c.bpm, m.oldEffects = c.oldEffects;
    if (c.envelope) m.instruments[0].volume = {{{0, 64}, {8, 0}}, true};
    Render r = RenderBytes(WriteIt(m), 0.4);
    size_t tick = kRate * 5 / (2 * c.bpm), at = size_t(c.tick) * tick;
    size_t end = at + std::min<size_t>(tick, 2048);
    EXPECT_NEAR(Level(r, at, at + 32) / full, c.start, 0.03) << c.name;
    EXPECT_NEAR(Level(r, end - 32, end) / full, c.end, 0.03) << c.name;
    // Half way through the glide, half way there.
    double half = Level(r, (at + end) / 2 - 16, (at + end) / 2 + 16) / full;
    EXPECT_NEAR(half, (c.start + c.end) / 2, 0.03) << c.name;
  }
}

// The left side's level follows the panning: a centred note is full level.
TEST(It, PanningEffects) {
  const LevelCase cases[] = {
      {"Y18 square swings right by a quarter: the left softer", "C-6 01 .. S52\n--- .. .. Y18", 7,
       65 / 128.0},
      {"Y00 recalls speed and depth", "C-6 01 .. S52\n--- .. .. Y18\n--- .. .. Y00", 13,
       65 / 128.0},
      {"the swing stays after the effect", "C-6 01 .. S52\n--- .. .. Y18\n", 13, 65 / 128.0},
      {"a later row's first tick holds the swing", "C-6 01 .. S52\n--- .. .. Y18\n--- .. .. Y00",
       12, 65 / 128.0},
      {"S91 surround is centred", "C-6 01 .. X00\n--- .. .. S91", 7, 1},
  };
  ExpectLevels(ItPattern(""), cases, sizeof cases / sizeof *cases);
}

// A default panning, the instrument's (01: 48 of 64) or the sample's (03:
// 192 of 255), is its notes', not the channel's: a note of one without
// (02) plays at the channel's own again, unless a retrigger came first.
TEST(It, DefaultPanningIsTheNotes) {
  MwModule m = ItPattern("");
  m.instruments.push_back(m.instruments[0]);
  m.instruments.push_back(m.instruments[0]);
  m.instruments[0].defaultPanning = 48;
  m.instruments[2].samples[0].panning = 192;
  m.instruments.push_back(MwInstrument{});  // 04: no sample
  const LevelCase cases[] = {
      {"the instrument's panning", "C-6 01\nC-6 02", 1, 0.5},
      {"the next instrument's note: the channel's", "C-6 01\nC-6 02", 7, 1},
      {"the sample's panning", "C-6 03\nC-6 02", 1, 0.5},
      {"after it the channel's", "C-6 03\nC-6 02", 7, 1},
      {"a retrigger makes it the channel's", "C-6 03 .. Q03\nC-6 02", 7, 0.5},
      {"the instrument's too", "C-6 01 .. Q03\nC-6 02", 7, 0.5},
      {"a number alone without a sample for the key: the channel's", "C-6 01\n--- 04", 7, 1},
      {"and a retrigger after it ends the note", "C-6 01\n--- 04 .. Q01", 8, 0},
      {"an X before it stays the channel's", "C-6 02 .. X00\nC-6 01\nC-6 02", 13, 2},
      {"an X during the note stays", "C-6 01\n--- .. .. X00\nC-6 02", 13, 2},
  };
  ExpectLevels(m, cases, sizeof cases / sizeof *cases);
}

// Schism Tracker's and ModPlug Tracker's files keep the instrument's
// panning as the channel's, as a sample's: 02's note stays where 01 put it.
TEST(It, InstrumentPanningKeptByTheSaver) {
  const struct {
    const char *saver;
    int createdWith, compatibleWith;
    double level;  // the left side on tick 7 (02's note), of tick 1's (01's)
  } cases[] = {
      {"Impulse Tracker", 0x0214, 0x0214, 2},
      {"Schism Tracker", 0x1050, 0x0214, 1},
      {"ModPlug Tracker", 0x0217, 0x0200, 1},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-6 01\nC-6 02");
    m.instruments.push_back(m.instruments[0]);
    m.instruments[0].defaultPanning = 48;
    m.createdWith = c.createdWith, m.compatibleWith = c.compatibleWith;
    Render r = RenderBytes(WriteIt(m), 0.2);
    ASSERT_GT(TickLevel(r, 1), 0.01) << c.saver;
    EXPECT_NEAR(TickLevel(r, 7) / TickLevel(r, 1), c.level, 0.05) << c.saver;
  }
}

// Separation 8 moves the panning by 8/64 of the width per 8 keys from the
// centre key (IT's C-5, written for our C-4): C-6 pans right by 96/256.
TEST(It, PitchPanSeparation) {
  MwModule m = ItPattern("");
  m.instruments[0].pitchPanSeparation = 8;
  const LevelCase cases[] = {
      {"the centre key pans as set", "C-4 01", 1, 1},
      {"two octaves up pans right", "C-6 01", 1, 32 / 128.0},
      {"each note pans afresh", "C-6 01\nC-6 01", 7, 32 / 128.0},
      {"X80 after the note pans as set", "C-6 01\n--- .. .. X80", 7, 1},
  };
  ExpectLevels(m, cases, sizeof cases / sizeof *cases);
}

// Random volume variation: each note a different level within the
// instrument's 50 %, never above full, the same in every render.
TEST(It, RandomVolumeVariation) {
  MwModule m = ItPattern("C-6 01\nC-6 01\nC-6 01\nC-6 01\nC-6 01");
  m.instruments[0].randomVolume = 50;
  Render a = RenderBytes(WriteIt(m), 1), b = RenderBytes(WriteIt(m), 1);
  double full = FullLevel(), low = 2, high = 0;
  for (int row = 0; row < 5; row++) {
    double level = TickLevel(a, 6 * row + 1) / full;
    low = std::fmin(low, level), high = std::fmax(high, level);
  }
  EXPECT_GE(low, 0.49);
  EXPECT_LE(high, 1.01);
  EXPECT_GT(high - low, 0.1);
  EXPECT_EQ(a.left, b.left);
}

// `panning`: the first channel's in the header, 0..64 or 100 for surround.
static std::vector<float> RenderStereo(const MwModule &m, size_t frames, uint8_t panning = 32) {
  std::vector<uint8_t> bytes = WriteIt(m);
  bytes[0x40] = panning;
  std::vector<float> out(frames * 2);
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  EXPECT_NE(s, nullptr);
  if (s) {
    EXPECT_EQ(SongRender(s, out.data(), frames), frames);
  }
  SongFree(s);
  return out;
}

// Surround plays the right side in opposite phase; a panning effect ends it.
TEST(It, SurroundInvertsTheRightSide) {
  const struct {
    const char *name;
    const char *rows;
    bool inverted;
    uint8_t panning = 32;                             // the channel's in the header
    int instrumentPanning = -1, samplePanning = 128;  // defaults, modwrite's: none (129: IT 32)
  } cases[] = {
      {"centred", "C-6 01", false},
      {"S91", "C-6 01 .. S91", true},
      {"S91 then S90", "C-6 01 .. S91\n--- .. .. S90", false},
      {"S91 then X80", "C-6 01 .. S91\n--- .. .. X80", false},
      {"channel panning 100 in the header", "C-6 01", true, 100},
      {"the instrument's panning ends it", "C-6 01", false, 100, 32},
      {"the sample's panning ends it", "C-6 01", false, 100, -1, 129},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].defaultPanning = c.instrumentPanning;
    m.instruments[0].samples[0].panning = c.samplePanning;
    std::vector<float> out = RenderStereo(m, 8 * kTick, c.panning);
    size_t at = 7 * kTick + 100;
    float left = out[2 * at], right = out[2 * at + 1];
    ASSERT_GT(std::fabs(left), 0.05) << c.name;
    EXPECT_NEAR(right, c.inverted ? -left : left, 0.01 * std::fabs(left))
        << c.name;  // centre is 128/255
  }
}

// The random wave moves the panning by a new amount every `speed` ticks,
// holding it between, and the same way in every render. With speed 2 the
// ticks 7, 9 and 11 hold what the tick before glided to.
TEST(It, RandomPanbrelloHoldsAndRepeats) {
  MwModule m = ItPattern("C-6 01 .. S53\n--- .. .. Y2F");
  Render a = RenderBytes(WriteIt(m), 0.3), b = RenderBytes(WriteIt(m), 0.3);
  std::vector<double> held;
  for (int tick = 7; tick < 12; tick += 2) {
    size_t start = size_t(tick) * kTick, end = start + kTick;
    held.push_back(Level(a, start, start + 64));
    EXPECT_NEAR(Level(a, end - 64, end), held.back(), 1e-6) << tick;
  }
  EXPECT_GT(std::fabs(held[0] - held[1]) + std::fabs(held[1] - held[2]), 0.05);
  EXPECT_EQ(a.left, b.left);
}

// Each move of panbrello's swing glides over its tick, the row's first
// tick too: from the centre to a quarter right, linearly.
TEST(It, PanbrelloGlidesOverTheTick) {
  Render r = RenderBytes(WriteIt(ItPattern("C-6 01 .. S52\n--- .. .. Y18")), 0.3);
  double full = FullLevel();
  size_t start = 6 * kTick, middle = start + kTick / 2, end = start + kTick;
  EXPECT_NEAR(Level(r, start, start + 40) / full, 1, 0.03);
  EXPECT_NEAR(Level(r, middle - 20, middle + 20) / full, (1 + 65 / 128.0) / 2, 0.03);
  EXPECT_NEAR(Level(r, end - 40, end) / full, 65 / 128.0, 0.03);
}

// The panning stays where panbrello left it on the rows after, until the
// next note brings it back.
TEST(It, PanbrelloSwingStaysUntilTheNextNote) {
  MwModule m = ItPattern("C-6 01\n--- .. .. YFF\n--- .. .. ...\n--- .. .. ...\nC-6 01");
  Render r = RenderBytes(WriteIt(m), 0.7);
  double centre = TickLevel(r, 1), swung = TickLevel(r, 11);
  ASSERT_GT(std::fabs(swung - centre), 0.1 * centre);
  EXPECT_NEAR(TickLevel(r, 15), swung, 0.01 * centre);
  EXPECT_NEAR(TickLevel(r, 23), swung, 0.01 * centre);
  EXPECT_NEAR(TickLevel(r, 25), centre, 0.01 * centre);
}

TEST(It, ChannelVolumeFromTheHeader) {
  MwModule m = ItPattern("C-6 01");
  m.channelVolume = {16};
  EXPECT_NEAR(TickLevel(RenderBytes(WriteIt(m), 0.1), 1) / FullLevel(), 0.25, 0.02);
}

// A note's level goes in whole steps, 16 per step of the mixing volume (768
// at the usual 48), and the instrument's global volume counts in 64ths: at
// the lowest volumes the level falls short of the exact product.
TEST(It, NoteLevelsInWholeSteps) {
  struct Case {
    const char *name;
    int instrumentGlobal, sampleGlobal, volume, channelVolume;
    double level;  // of full volume
  } cases[] = {
      {"instrument global 3 plays as 2", 3, 64, 64, 64, 2 / 128.0},
      {"instrument global 1 is silent", 1, 64, 64, 64, 0},
      {"volume 51 of sample global 1: 9 steps, not 9.56", 128, 1, 51, 64, 9 / 768.0},
      {"and at channel volume 32: 4 steps, not 4.78", 128, 1, 51, 32, 4 / 768.0},
      {"full sample global: exact", 128, 64, 51, 32, 51 / 128.0},
  };
  double full = FullLevel();
  for (const Case &c : cases) {
    MwModule m = ItPattern("C-6 01");
    m.instruments[0].globalVolume = c.instrumentGlobal;
    m.instruments[0].samples[0].globalVolume = c.sampleGlobal;
    m.instruments[0].samples[0].volume = c.volume;
    m.channelVolume = {c.channelVolume};
    double level = TickLevel(RenderBytes(WriteIt(m), 0.1), 1) / full;
    EXPECT_NEAR(level, c.level, c.level * 0.01 + 1e-6) << c.name;
  }
}

struct PitchCase {
  const char *name;
  const char *rows;
  int tick;
  double semitones;  // above C-6
  bool linear;
};

TEST(It, PitchEffects) {
  const PitchCase cases[] = {
      {"linear F01: 1/16 semitone a tick", "C-6 01 .. F01", 3, 3 / 16.0, true},
      {"linear FF4: fine, 1/4 semitone once", "C-6 01 .. FF4", 3, 0.25, true},
      {"linear FE4: extra fine, 1/16 once", "C-6 01 .. FE4", 3, 1 / 16.0, true},
      {"Amiga F01: 4 periods a tick", "C-6 01 .. F01", 3, 12 * std::log2(428.0 / 416), false},
      {"G shares E/F memory: G00 after F10", "C-6 01 .. F10\nD-6 .. .. G00", 9, 2, true},
      {"G has no target after a note without it", "C-6 01\n--- .. .. E04\n--- .. .. G04", 17, -1.25,
       true},
      {"nor once it has arrived", "C-6 01\nD-6 .. .. GFF\n--- .. .. F04\n--- .. .. G04", 23, 3.25,
       true},
      {"L slides at the speed E left in G's memory", "C-6 01 .. E04\n\nD-6 .. .. L00", 17, 0, true},
      {"a target not reached is kept", "C-6 01\nD-6 .. .. G01\n--- .. .. G00", 17, 0.625, true},
      {"H vibrato half as deep as ST3's, up first", "C-6 01 .. S32\n--- .. .. H88", 7, 31 / 64.0,
       true},
      {"vibrato on the row's first tick too", "C-6 01\n--- .. .. H88", 6,
       31 / 64.0 * std::sqrt(0.5), true},
      {"IT's square: nothing in its second half", "C-6 01 .. S32\n--- .. .. H88", 10, 0, true},
      {"volume column tone porta", "C-6 01\nD-6 .. F9", 8, 2, true},
      {"volume column vibrato depth", "C-6 01 .. S32\n--- .. B8 H80", 7, 31 / 64.0, true},
      {"J arpeggio", "C-6 01 .. J47", 2, 7, true},
  };
  for (const PitchCase &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.linear = c.linear;
    Render r = RenderBytes(WriteIt(m), 0.5);
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), kC6), c.semitones, 0.03)
        << c.name;
  }
}

// IT steps its envelopes between points in fractions of a value: a pitch
// envelope rising one half step over 8 ticks is a quarter semitone up at
// tick 4, where whole steps would still be at the centre. The pitch is
// heard in 16ths of a semitone, the nearest, a half one upwards, within
// 255 of them either way.
TEST(It, EnvelopesMoveInFractionsOfAStep) {
  const struct {
    const char *name;
    MwEnvelope::Point to;  // from 0/32
    int tick;
    double semitones;
  } cases[] = {
      {"up half a step over 8 ticks, at 4", {8, 33}, 4, 0.25},
      {"down three over 6 ticks, at 1", {6, 29}, 1, -0.25},
      {"up two over 8 ticks, at 7", {8, 34}, 7, 0.875},
      {"up three over 7 ticks, at 1: 3.43 16ths", {7, 35}, 1, 3 / 16.0},
      {"down one over 25 ticks, at 11: -3.52 16ths", {25, 31}, 11, -4 / 16.0},
      {"up one over 16 ticks, at 1: half a 16th", {16, 33}, 1, 1 / 16.0},
      {"down one over 16 ticks, at 3: -1.5 16ths", {16, 31}, 3, -1 / 16.0},
      {"the top one 16th short of 16 semitones", {1, 64}, 2, 16 - 1 / 16.0},
      {"the foot likewise", {1, 0}, 2, -16 + 1 / 16.0},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-6 01");
    m.instruments[0].pitch = {{{0, 32}, c.to}, true};
    Render r = RenderBytes(WriteIt(m), 0.5);
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), kC6), c.semitones, 0.01)
        << c.name;
  }
}

// The volume envelope is heard in quarter steps, the nearest: falling from
// 4 to 0 over 13 ticks it is 15, 12, 7 and 2 quarters at ticks 1, 3, 7, 11
// (14.8, 12.3, 7.4 and 2.5 exactly).
TEST(It, VolumeEnvelopeInQuarterSteps) {
  MwModule m = ItPattern("C-6 01");
  m.instruments[0].volume = {{{0, 4}, {13, 0}}, true};
  Render r = RenderBytes(WriteIt(m), 0.4);
  double first = TickLevel(r, 0);
  ASSERT_GT(first, 0.001);
  for (auto [tick, quarters] : {std::pair{1, 15}, {3, 12}, {7, 7}, {11, 2}})
    EXPECT_NEAR(TickLevel(r, tick) / first, quarters / 16.0, 0.006) << "tick " << tick;
}

// One instrument with a held envelope: sustain loop between points 0 and 1
// (64 down to 16 and back), then down to 0 once the key is released.
static MwModule SustainEnvelope() {
  MwModule m = ItPattern("");
  MwEnvelope &e = m.instruments[0].volume;
  e = {{{0, 64}, {4, 16}, {8, 16}, {12, 0}}, true, 0, -1, -1, 1};
  return m;
}

TEST(It, EnvelopeSustainLoop) {
  const LevelCase cases[] = {
      {"held: start of the loop", "C-6 01", 0, 1},
      {"held: down the loop", "C-6 01", 2, 40 / 64.0},
      {"held: round again", "C-6 01", 7, 40 / 64.0},
      {"held: still looping later", "C-6 01", 27, 40 / 64.0},
      {"released: on past the loop", "C-6 01\n--- ..\n--- ..\n===", 18 + 6, 12 / 64.0},
      {"released: ends at 0", "C-6 01\n--- ..\n--- ..\n===", 18 + 12, 0},
  };
  ExpectLevels(SustainEnvelope(), cases, sizeof cases / sizeof *cases);
}

TEST(It, FadeOutAfterKeyOff) {
  MwModule m = ItPattern("");
  m.instruments[0].fadeout = 4096;  // an eighth of the volume a tick
  const LevelCase cases[] = {
      {"before key off", "C-6 01\n===", 5, 1},
      {"fading", "C-6 01\n===", 9, 0.5},
      {"faded out", "C-6 01\n===", 14, 0},
      {"note fade ~~~ fades the same", "C-6 01\n~~~", 9, 0.5},
  };
  ExpectLevels(m, cases, sizeof cases / sizeof *cases);
  // IT's fastest fade-out, 256 in the file, needs more than a byte.
  m.instruments[0].fadeout = 8192;
  const LevelCase fastest[] = {
      {"fastest: a quarter a tick", "C-6 01\n===", 8, 0.25},
      {"fastest: faded out", "C-6 01\n===", 10, 0},
  };
  ExpectLevels(m, fastest, sizeof fastest / sizeof *fastest);
  // An envelope without a loop fades from the tick after its last point.
  m.instruments[0].fadeout = 4096;
  m.instruments[0].volume = {{{0, 64}, {2, 32}}, true};
  const LevelCase ending[] = {
      {"the envelope's last point", "C-6 01", 2, 0.5},
      {"fading from the tick after", "C-6 01", 3, 0.5 * 7 / 8},
  };
  ExpectLevels(m, ending, sizeof ending / sizeof *ending);
}

// Two notes on one channel an octave apart: with NNA continue the first
// keeps sounding under the second; with cut only the second is heard.
TEST(It, NewNoteActions) {
  const struct {
    const char *name;
    int action;
    double level;  // of one note alone, on tick 9
    const char *rows = "C-6 01\nC-7 01";
  } cases[] = {
      {"cut stops the old note", 0, 1},
      {"continue keeps it", 1, 2},
      {"note fade fades it out", 3, 1.5},
      {"continue keeps one a tremor silenced", 1, 2, "C-6 01 .. I11\nC-7 01"},
      {"and leaves panbrello's swing behind", 1, 2, "C-6 01 .. YFF\nC-7 01"},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].newNoteAction = c.action;
    m.instruments[0].fadeout = 4096;
    Render r = RenderBytes(WriteIt(m), 0.3);
    // Both squares share their rising edges, so their peaks add up.
    EXPECT_NEAR(TickLevel(r, 9) / FullLevel(), c.level, 0.1) << c.name;
  }
}

TEST(It, DuplicateCheckCutsTheOldNote) {
  MwModule m = ItPattern("C-6 01\nC-7 01\nC-6 01");
  m.instruments[0].newNoteAction = 1;
  Render plain = RenderBytes(WriteIt(m), 0.5);
  m.instruments[0].duplicateCheck = 3;  // same instrument
  Render checked = RenderBytes(WriteIt(m), 0.5);
  EXPECT_NEAR(TickLevel(plain, 15) / FullLevel(), 3, 0.15) << "three notes sound";
  EXPECT_NEAR(TickLevel(checked, 15) / FullLevel(), 1, 0.05) << "each new note cuts the last";
  // 02's note after ~~~ 02 meets 01's note, of another instrument.
  MwModule other = ItPattern("C-6 01\n~~~ 02\nC-6");
  other.instruments[0].newNoteAction = 1;
  other.instruments.push_back(m.instruments[0]);
  Render two = RenderBytes(WriteIt(other), 0.5);
  EXPECT_NEAR(TickLevel(two, 15) / FullLevel(), 2, 0.1) << "no duplicate of the playing note";
}

// The duplicate check meets the notes in the background only: under new
// note action cut the old note is cut, whatever the check's action says
// (here key off, which would leave it sounding without a fade-out).
TEST(It, DuplicateCheckAfterANoteCut) {
  MwModule m = ItPattern("C-6 01\nC-7 01");
  m.instruments[0].duplicateCheck = 3, m.instruments[0].duplicateAction = 1;
  EXPECT_NEAR(TickLevel(RenderBytes(WriteIt(m), 0.3), 7) / FullLevel(), 1, 0.05);
  m.instruments[0].newNoteAction = 1;  // continue: in the background the check keys it off
  EXPECT_NEAR(TickLevel(RenderBytes(WriteIt(m), 0.3), 7) / FullLevel(), 2, 0.1);
}

// A carried envelope goes on from the last note of its instrument, but not
// from one the new note's duplicate check cuts: beside a number the new
// note plays and its envelope starts afresh. The envelope falls from 64 to
// 16 over 12 ticks, at 40 where the second note comes on tick 6.
TEST(It, DuplicateCutStartsACarriedEnvelopeAfresh) {
  const struct {
    const char *name;
    const char *rows;
    int check, action;
    double level;  // of full volume, on the second note's first tick
  } cases[] = {
      {"no check: carried", "C-6 01\nC-7 01", 0, 0, 40 / 64.0},
      {"same instrument, cut: afresh", "C-6 01\nC-7 01", 3, 0, 1},
      {"same note, cut: afresh", "C-6 01\nC-6 01", 1, 0, 1},
      {"same note check, another note: carried", "C-6 01\nC-7 01", 1, 0, 40 / 64.0},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].volume = {{{0, 64}, {12, 16}}, true};
    m.instruments[0].volume.carry = true;
    m.instruments[0].duplicateCheck = c.check, m.instruments[0].duplicateAction = c.action;
    Render r = RenderBytes(WriteIt(m), 0.4);
    EXPECT_NEAR(TickLevel(r, 6) / FullLevel(), c.level, 0.03) << c.name;
  }
}

// A note without an instrument number meets the duplicate check of its
// channel's own last note: with the cut as the action the new note falls
// silent as well, and the notes after it. The cut is a volume of 0, not the
// note's end: a number alone, or a volume, brings it back.
TEST(It, DuplicateCutOfANoteWithoutNumber) {
  const struct {
    const char *name;
    const char *rows;
    int check, action, tick;
    double level;  // of full volume
  } cases[] = {
      {"same sample: cut", "C-6 01\nC-7 ..", 2, 0, 9, 0},
      {"and the next note too", "C-6 01\nC-7 ..\nC-7 ..", 2, 0, 15, 0},
      {"a number alone brings it back", "C-6 01\nC-7 ..\n--- 01", 2, 0, 15, 1},
      {"so does a volume", "C-6 01\nC-7 ..\n--- .. 50", 2, 0, 15, 1},
      {"same instrument: cut", "C-6 01\nC-7 ..", 3, 0, 9, 0},
      {"same note: cut", "C-6 01\nC-6 ..", 1, 0, 9, 0},
      {"another note: plays", "C-6 01\nC-7 ..", 1, 0, 9, 1},
      {"beside a number: plays", "C-6 01\nC-7 01", 2, 0, 9, 1},
      {"key off as the action: plays", "C-6 01\nC-7 ..", 2, 1, 9, 1},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].duplicateCheck = c.check, m.instruments[0].duplicateAction = c.action;
    Render r = RenderBytes(WriteIt(m), 0.4);
    EXPECT_NEAR(TickLevel(r, c.tick) / FullLevel(), c.level, 0.05) << c.name;
  }
}

TEST(It, InstrumentMapsNotesToSamples) {
  MwModule m = ItPattern("C-4 01\n--- ..\n--- ..\n--- ..\nC-6 01");
  MwSample high = m.instruments[0].samples[0];
  high.data = SquareWave(16, 64);
  high.loopLength = 64;
  m.instruments[0].samples.push_back(high);
  for (int k = 60; k < 96; k++) m.instruments[0].keymap[k] = 1;  // C-5 and up: the short wave
  Render r = RenderBytes(WriteIt(m), 1.0);
  EXPECT_NEAR(Frequency(r, TickStart(1), TickEnd(1)), 8363.0 / 32, 1) << "C-4 on the 32-frame wave";
  EXPECT_NEAR(Frequency(r, TickStart(25), TickEnd(25)), 8363.0 * 4 / 16, 4)
      << "C-6 on the 16-frame wave";
}

// IT's sample vibrato: the depth in 1/64 semitones, reached at the sweep's
// rate in 256ths a tick; without a sweep there is none.
TEST(It, SampleVibrato) {
  const struct {
    const char *name;
    int depth, sweep;  // modwrite's: IT depth = 2 * depth; sweep 1 = at once
    double swing;      // semitones from low to high once at full depth
    bool linear = true;
  } cases[] = {
      {"IT depth 16: a quarter semitone each way", 8, 1, 0.5},
      {"IT depth 32: half a semitone each way", 16, 1, 1},
      {"no sweep: no vibrato", 8, 0, 0},
      {"Amiga periods: the same half semitone", 16, 1, 1, false},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-6 01");
    m.linear = c.linear;
    m.instruments[0].vibDepth = c.depth, m.instruments[0].vibRate = 32,
    m.instruments[0].vibSweep = c.sweep;
    Render r = RenderBytes(WriteIt(m), 1);
    double low = 1e9, high = 0;
    for (int tick = 34; tick < 42; tick++) {
      double f = Frequency(r, TickStart(tick), TickEnd(tick));
      low = std::fmin(low, f), high = std::fmax(high, f);
    }
    // Tick windows see the wave's peaks only near them: 0.9 of the swing.
    EXPECT_NEAR(Semitones(high, low), 0.9 * c.swing, 0.05 + 0.1 * c.swing) << c.name;
    if (c.swing) {
      EXPECT_GT(Frequency(r, TickStart(34), TickEnd(34)), kC6) << c.name << ": up first";
    }
  }
}

// The sample vibrato tick by tick, in IT's 1/64 semitones: the depth grows
// by the sweep each tick before the wave is read, the wave is IT's own
// (its square full, then nothing), a step rounds towards the note, and
// Amiga periods swing by the same semitones. Depth 16, sweep 255, speed 8.
// A number alone starts it again, but not beside a tone portamento. IT's
// ramp is 64 - (position + 1) / 2.
TEST(It, SampleVibratoSteps) {
  const struct {
    const char *name;
    bool linear;
    int type;  // modwrite's: 0 sine, 1 square, 2 ramp down
    int tick;
    double steps;  // 1/64 semitones up
    const char *rows = "C-6 01";
    int rate = 8;
  } cases[] = {
      {"sine, the depth still growing", true, 0, 3, 1},
      {"sine, nearly grown", true, 0, 10, 9},
      {"sine at full depth, down: towards the note", true, 0, 25, -15},
      {"sine at full depth, up: IT's table", true, 0, 35, 9},
      {"square, first half", true, 1, 15, 15},
      {"square, second half: nothing", true, 1, 20, 0},
      {"ramp down, second half", true, 2, 17, -1},
      {"ramp down, second cycle", true, 2, 33, 15},
      {"Amiga: the same semitones", false, 0, 25, -15},
      {"a number alone at tick 24: as at tick 3", true, 0, 27, 1, "C-6 01\n\n\n\n--- 01"},
      {"beside a tone portamento it goes on", true, 0, 25, -15, "C-6 01\n\n\n\n--- 01 .. G01"},
      {"ramp down at an odd position (97): one lower", true, 2, 19, 3, "C-6 01", 59},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.linear = c.linear;
    MwInstrument &ins = m.instruments[0];
    ins.vibType = c.type, ins.vibDepth = 8, ins.vibSweep = 4, ins.vibRate = c.rate;
    Render r = RenderBytes(WriteIt(m), 1);
    double steps = 64 * Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), kC6);
    EXPECT_NEAR(steps, c.steps, 0.3) << c.name;
  }
}

// IT's sample vibrato waves at full depth (IT 32: half a semitone), a
// quarter cycle a tick from position 0 at the note: the sine goes up first,
// the square up and back to the centre, the ramp down from its top.
TEST(It, SampleVibratoWaves) {
  const struct {
    const char *name;
    int type;             // modwrite's (XM's): 0 sine, 1 square, 2 ramp down
    double semitones[4];  // at positions 0, 64, 128 and 192
  } cases[] = {
      {"sine", 0, {0, 0.5, 0, -0.5}},
      {"square", 1, {0.5, 0.5, 0, 0}},
      {"ramp down", 2, {0.5, 0.25, 0, -0.25}},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-6 01");
    MwInstrument &ins = m.instruments[0];
    ins.vibType = c.type, ins.vibDepth = 16, ins.vibRate = 64, ins.vibSweep = 1;
    Render r = RenderBytes(WriteIt(m), 1);
    for (int k = 0; k < 4; k++) {
      int tick = 40 + k;  // past the sweep's 32 ticks
      EXPECT_NEAR(Semitones(Frequency(r, TickStart(tick), TickEnd(tick)), kC6), c.semitones[k],
                  0.03)
          << c.name << " at " << k * 64;
    }
  }
}

// S2x sets the playing note's C5 speed to ST3's finetune of x, whatever the
// sample's own; the next note takes the sample's again. The wave: 32 frames.
TEST(It, S2xSetsSt3Finetune) {
  const struct {
    const char *name, *rows;
    int tick;
    double hz;
  } cases[] = {
      {"S20 beside a note", "C-4 01 .. S20", 1, 7895 / 32.0},
      {"S2F beside a note", "C-4 01 .. S2F", 1, 8757 / 32.0},
      {"S20 alone on a playing note", "C-4 01\n--- .. .. S20", 7, 7895 / 32.0},
      {"and on after it", "C-4 01\n--- .. .. S20\n", 13, 7895 / 32.0},
      {"the next note plays at the sample's rate", "C-4 01 .. S20\nC-4 01", 7, 16726 / 32.0},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].samples[0].rate = 16726;
    Render r = RenderBytes(WriteIt(m), 0.4);
    EXPECT_NEAR(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), c.hz, 1) << c.name;
  }
}

// IT's tremolo: waves peaking at 64, a swing of depth * wave / 32 kept in
// quarter steps, played on a row's first tick too and moved on after each
// read (with old effects the first tick holds). The note at volume 32; the
// ticks are ones the volume rises to, so the glide ends on the level.
TEST(It, TremoloInQuarterSteps) {
  const struct {
    const char *name, *rows;
    bool oldEffects;
    int tick;
    double volume;
  } cases[] = {
      {"sine at depth 4: 45 of 64 is 5.5", "C-6 01 30 R84\n--- .. .. R84", false, 1, 37.5},
      {"and its peak 8", "C-6 01 30 R84\n--- .. .. R84", false, 2, 40},
      {"depth 1 moves by a quarter step", "C-6 01 30 R41", false, 1, 32.75},
      {"a row's first tick plays the next step", "C-6 01 30 R24\n--- .. .. R24", false, 6, 39.25},
      {"old effects hold the first tick", "C-6 01 30 R84\n--- .. .. R84", true, 1, 32},
      {"and move on after", "C-6 01 30 R84\n--- .. .. R84", true, 2, 37.5},
      {"ramp falls from the top", "C-6 01 30 S41\n--- .. .. R1F", false, 8, 60},
      {"square holds the top", "C-6 01 30 S42\n--- .. .. R2F", false, 7, 62},
      {"held at full volume", "C-6 01 4C R4F", false, 1, 64},
  };
  double full = FullLevel();
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.oldEffects = c.oldEffects;
    double volume = TickLevel(RenderBytes(WriteIt(m), 0.3), c.tick) / full * 64;
    EXPECT_NEAR(volume, c.volume, 0.05) << c.name;
  }
}

// IT's tremor counts each tick of its rows down, a row's first too, and
// only while a note sounds; a new note leaves the count where it is. Speed
// 5; the ticks heard (#) and muted (.).
TEST(It, TremorCount) {
  const struct {
    const char *name, *rows, *heard;
  } cases[] = {
      {"through a row's first tick", "C-4 01 .. I11\n--- .. .. I11", "#.#.#.#.#."},
      {"a new note keeps the count", "C-4 01 .. I11\nC-4 01 .. I11", "#.#.#.#.#."},
      {"no count while nothing sounds", "--- .. .. I11\n--- .. .. ...\nC-4 01 .. I11",
       "..........#.#.#"},
      {"a part takes its length as it starts",
       "C-4 01 .. I21\n--- .. .. I21\nC-4 01 .. I13\n--- .. .. ...\n--- .. .. I31",
       "##.##.##.##...######.###."},
  };
  double full = FullLevel();
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.speed = 5;
    Render r = RenderBytes(WriteIt(m), 0.6);
    std::string heard;
    for (int t = 0; c.heard[t]; t++) heard += TickLevel(r, t) > full / 2 ? '#' : '.';
    EXPECT_EQ(heard, c.heard) << c.name;
  }
}

// A forward loop shorter than the voice's step per output frame ends the
// voice once reached; a ping-pong loop of the same length goes on.
TEST(It, LoopShorterThanAStepEnds) {
  const struct {
    const char *name;
    uint32_t length, rate;  // loop frames; C-4's rate, 44100 = one frame a step
    bool pingPong, sounds;
  } cases[] = {
      {"one frame at 1.5 frames a step ends", 1, 66150, false, false},
      {"one frame at 0.7 frames a step holds", 1, 30000, false, true},
      {"two frames at 1.5 frames a step hold", 2, 66150, false, true},
      {"two frames at 2.5 frames a step end", 2, 110250, false, false},
      {"a one-frame ping-pong loop holds", 1, 66150, true, true},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-4 01");
    MwSample &s = m.instruments[0].samples[0];
    s.data.assign(64, 16000);
    s.loopStart = 20, s.loopLength = c.length, s.pingPong = c.pingPong, s.rate = c.rate;
    Render r = RenderBytes(WriteIt(m), 0.2);
    double start = Level(r, 0, 10);
    ASSERT_GT(start, 0.05) << c.name;
    EXPECT_EQ(TickLevel(r, 6) > start / 2, c.sounds) << c.name;
  }
}

// A one-shot sample with a sustain loop sounds while the key is held and
// plays out to its end after key off.
TEST(It, SampleSustainLoop) {
  MwModule m = ItPattern("C-4 01\n===");
  MwSample &s = m.instruments[0].samples[0];
  s.data = SquareWave(32, 3000);
  s.loopLength = 0;
  s.sustainStart = 0, s.sustainLength = 64;
  Render held = RenderBytes(WriteIt(ItPattern("C-4 01")), 0.1);
  MwModule keep = m;
  keep.patterns[0] = ItPattern("C-4 01").patterns[0];
  Render sustained = RenderBytes(WriteIt(keep), 1.0);
  Render released = RenderBytes(WriteIt(m), 1.0);
  EXPECT_GT(TickLevel(sustained, 30), 0.1) << "loops while held";
  EXPECT_GT(TickLevel(released, 8), 0.1) << "plays on after key off";
  EXPECT_EQ(TickLevel(released, 30), 0) << "then ends";
  EXPECT_GT(TickLevel(held, 1), 0);
}

// A forward sustain loop in a sample whose loop is ping-pong plays
// ping-pong after a number alone, as the reference plays it: the rising
// ramp of the sustain loop falls back from its end instead of starting
// again from its foot. At 0.1 frames a step the end comes at frame 10240.
TEST(It, NumberAloneTurnsTheSustainLoop) {
  const struct {
    const char *name, *rows;
    bool pingPong, falls;  // the sample's loop; the ramp falls after the sustain loop's end
  } cases[] = {
      {"a number alone turns it", "C-4 01\n--- 01", true, true},
      {"without one it plays on forward", "C-4 01", true, false},
      {"not beside a tone portamento", "C-4 01\n--- 01 .. GFF", true, false},
      {"nor in a sample looped forward", "C-4 01\n--- 01", false, false},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    MwSample &s = m.instruments[0].samples[0];
    s.data.assign(2048, 0);
    for (int i = 0; i < 1024; i++) s.data[size_t(i)] = int16_t(i * 32 - 16000);
    s.sustainStart = 0, s.sustainLength = 1024;
    s.loopStart = 1024, s.loopLength = 1024, s.pingPong = c.pingPong, s.rate = 4410;
    Render r = RenderBytes(WriteIt(m), 0.3);
    ASSERT_GT(r.left.size(), 10600u) << c.name;
    EXPECT_EQ(r.left[10600] < r.left[10400], c.falls) << c.name;
  }
}

// Key off past the end of a ping-pong loop (before the sustain loop or in
// it) wraps into the loop as a forward loop would and plays on forward, as
// the reference plays it: on a rising ramp, frame 529 (or 1058 in the
// sustain loop) goes on from 229 (or 158) upwards, where the unrolled
// loop's round would land on its way down.
TEST(It, KeyOffPastAPingPongLoop) {
  for (uint32_t rate : {4410u, 8820u}) {
    MwModule m = ItPattern("C-4 01\n===");
    MwSample &s = m.instruments[0].samples[0];
    s.data.resize(2048);
    for (size_t i = 0; i < s.data.size(); i++) s.data[i] = int16_t(int(i) * 16 - 16000);
    s.sixteenBit = true;
    s.loopStart = 0, s.loopLength = 300, s.pingPong = true;
    s.sustainStart = 1024, s.sustainLength = 1024;
    s.rate = rate;
    Render r = RenderBytes(WriteIt(m), 0.2);
    ASSERT_GT(r.left.size(), 5800u);
    EXPECT_LT(r.left[5400], r.left[5800]) << rate << " Hz: goes on forward";
  }
}

// The same song with its sample stored plain and compressed sounds the same.
TEST(It, CompressedSamplesPlayLikePlainOnes) {
  for (int compression : {214, 215})
    for (bool sixteen : {false, true}) {
      MwModule m = ItPattern("C-5 01");
      MwSample &s = m.instruments[0].samples[0];
      s.data = SineWave(50, 3000, 20000);
      s.sixteenBit = sixteen;
      Render plain = RenderBytes(WriteIt(m), 0.2);
      s.itCompression = compression;
      Render packed = RenderBytes(WriteIt(m), 0.2);
      ASSERT_EQ(plain.frames, packed.frames);
      EXPECT_EQ(plain.left, packed.left) << compression << (sixteen ? " 16-bit" : " 8-bit");
    }
}

TEST(It, RowFlow) {
  const struct {
    const char *name;
    const char *rows;
    double rows_played;
  } cases[] = {
      {"SE2 first: the row three times", "C-4 01 .. SE2|--- .. .. SE0", 66},
      {"SE0 first: SE2 after it is not heard", "C-4 01 .. SE0|--- .. .. SE2", 64},
      {"C10 then B00: the jump lands on row 16", "C-4 01 .. C10|--- .. .. B00", 1 + 48},
      {"B00 then C10 likewise", "C-4 01 .. B00|--- .. .. C10", 1 + 48},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> bytes = WriteIt(ItPattern(c.rows, 2));
    Song *s = SongLoad(bytes.data(), bytes.size(), kRate, SONG_PRESCAN);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(SongLength(s), c.rows_played * 0.12, 1e-6) << c.name;
    SongFree(s);
  }
}

// A one-shot square of 2000 frames: at C-4 it plays out within row 1.
static MwModule OneShot(const char *rows) {
  MwModule m = ItPattern(rows);
  MwSample &s = m.instruments[0].samples[0];
  s.data = SquareWave(32, 2000);
  s.loopLength = 0;
  return m;
}

// IT plays a delayed note again in each repeat of a pattern-delayed row:
// a one-shot of three ticks sounds from tick 3 of every repeat.
TEST(It, DelayedNoteReplaysInEachPatternDelayRepeat) {
  MwModule m = ItPattern("C-4 01 .. SD3|--- .. .. SE2", 2);
  MwSample &s = m.instruments[0].samples[0];
  s.data = SquareWave(32, 500);
  s.data.back() = 0;  // ends on silence, so nothing falls away after it
  s.loopLength = 0;
  Render r = RenderBytes(WriteIt(m), 0.5);
  double full = FullLevel();
  for (int repeat = 0; repeat < 3; repeat++) {
    EXPECT_GT(TickLevel(r, 6 * repeat + 4) / full, 0.5) << "repeat " << repeat;
    EXPECT_LT(TickLevel(r, 6 * repeat + 1) / full, 0.01) << "repeat " << repeat;
  }
}

// Once a note has played out, IT starts a portamento's note afresh and an
// instrument number alone plays the last note again.
TEST(It, EndedNotes) {
  const double c4 = 8363.0 / 32, d4 = c4 * std::exp2(2 / 12.0);
  const struct {
    const char *name;
    const char *rows;
    double hz;  // on row 3, tick 1; 0 = silent
  } cases[] = {
      {"the note has played out", "C-4 01", 0},
      {"a portamento to D-4 starts D-4", "C-4 01\n\n\nD-4 .. .. G01", d4},
      {"an instrument alone plays C-4 again", "C-4 01\n\n\n--- 01", c4},
      {"beside a portamento too", "C-4 01\n\n\n--- 01 .. G01", c4},
      {"but not after ===", "C-4 01\n===\n\n--- 01", 0},
      {"nor after ~~~", "C-4 01\n~~~\n\n--- 01", 0},
  };
  for (const auto &c : cases) {
    Render r = RenderBytes(WriteIt(OneShot(c.rows)), 0.6);
    EXPECT_NEAR(Frequency(r, TickStart(19), TickEnd(19)), c.hz, 1) << c.name;
  }
}

// Instrument 1 rises from 0 to 64 over 64 ticks and carries its envelope;
// instrument 2 is the same. A carried note goes on from the last one's
// position only while that one is held, and only within one instrument.
TEST(It, EnvelopeCarry) {
  MwModule base = ItPattern("");
  MwEnvelope &e = base.instruments[0].volume;
  e = {{{0, 0}, {64, 64}}, true};
  e.carry = true;
  base.instruments.push_back(base.instruments[0]);
  const LevelCase cases[] = {
      {"the envelope at tick 13", "C-6 01", 13, 13 / 64.0},
      {"a new note carries it on", "C-6 01\n\nC-6 01", 13, 13 / 64.0},
      {"not after a key off", "C-6 01\n===\nC-6 01", 13, 1 / 64.0},
      {"nor from another instrument", "C-6 01\n\nC-6 02", 13, 1 / 64.0},
  };
  ExpectLevels(base, cases, sizeof cases / sizeof *cases);
}

// Instrument (or sample) 2 is a square an octave up: its number alone
// starts it as a note of the playing key, in either mode; the playing
// instrument's own number does not.
TEST(It, InstrumentAloneWithAnotherSampleStartsIt) {
  const struct {
    const char *rows;
    bool instrumentMode;
    double semitones;
  } cases[] = {
      {"C-6 01 30\n--- 02", true, 12},
      {"C-6 01 30\n--- 02", false, 12},
      {"C-6 01 30\n--- 01", true, 0},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments.push_back(LoopedInstrument(SquareWave(16, 64)));
    m.instrumentMode = c.instrumentMode;
    Render r = RenderBytes(WriteIt(m), 0.3);
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(7), TickEnd(7)), kC6), c.semitones, 0.03)
        << c.rows << (c.instrumentMode ? "" : " (sample mode)");
  }
}

// Instrument 2 has no sample and there is no instrument 5: a note with
// either on row 2 leaves C-6 playing as it was.
TEST(It, NoteOnAKeyWithoutASampleIsIgnored) {
  for (const char *rows : {"C-6 01\n\nD-6 02", "C-6 01\n\nD-6 05"}) {
    MwModule m = ItPattern(rows);
    m.instruments.push_back(MwInstrument{});
    Render r = RenderBytes(WriteIt(m), 0.3);
    EXPECT_NEAR(Frequency(r, TickStart(13), TickEnd(13)), kC6, 1) << rows;
    EXPECT_NEAR(TickLevel(r, 13), TickLevel(r, 1), 0.01) << rows;
  }
}

// Instrument 1 holds its volume envelope at a quarter; the module has no
// instrument 5. That number alone leaves the playing note as it was: its
// envelope and its volume.
TEST(It, MissingInstrumentAloneIsIgnored) {
  MwModule base = ItPattern("");
  base.instruments[0].volume = {{{0, 16}, {8, 16}}, true};
  const LevelCase cases[] = {
      {"the envelope stays", "C-6 01\n--- 05", 7, 0.25},
      {"and so does the volume", "C-6 01 30\n--- 05", 7, 0.125},
  };
  ExpectLevels(base, cases, sizeof cases / sizeof *cases);
}

// In sample mode a number alone that names no sample ends the note, and a
// note after it without a number stays silent.
TEST(It, MissingSampleAloneEndsTheNoteInSampleMode) {
  MwModule m = ItPattern("C-6 01\n--- 05\n\nC-6");
  m.instrumentMode = false;
  Render r = RenderBytes(WriteIt(m), 0.5);
  EXPECT_GT(TickLevel(r, 1), 0.1);
  EXPECT_LT(TickLevel(r, 7), 0.01);
  EXPECT_LT(TickLevel(r, 19), 0.01);
}

// A fresh channel's C-6 beside number 5, which names nothing: sample mode
// keeps its key, so the number alone on row 2 plays C-6; instrument mode
// forgets it.
TEST(It, NoteBesideAMissingNumberThenANumberAlone) {
  const struct {
    bool instrumentMode;
    double hz;  // on row 2, tick 1; 0 = silent
  } cases[] = {{false, kC6}, {true, 0}};
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-6 05\n\n--- 01");
    m.instrumentMode = c.instrumentMode;
    Render r = RenderBytes(WriteIt(m), 0.4);
    const char *mode = c.instrumentMode ? "instrument mode" : "sample mode";
    EXPECT_LT(TickLevel(r, 7), 0.01) << mode;
    if (c.hz == 0) EXPECT_LT(TickLevel(r, 13), 0.01) << mode;
    else EXPECT_NEAR(Frequency(r, TickStart(13), TickEnd(13)), c.hz, 1) << mode;
  }
}

// The envelope rises from 16 to 64 over 8 ticks and carries; at its end
// the note fades. The note on row 2 carries the envelope's end on from the
// fading note in Impulse Tracker; in ModPlug Tracker it starts afresh, one
// tick in at 22.
TEST(It, EnvelopeCarryFromAFadingNote) {
  const struct {
    const char *saver;
    int createdWith, compatibleWith;
    double level;  // on tick 13, of tick 8's
  } cases[] = {
      {"Impulse Tracker", 0x0214, 0x0214, 1},
      {"ModPlug Tracker", 0x0217, 0x0200, 22 / 64.0},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("C-6 01\n\nC-6 01");
    MwEnvelope &e = m.instruments[0].volume;
    e = {{{0, 16}, {8, 64}}, true};
    e.carry = true;
    m.instruments[0].fadeout = 64;
    m.createdWith = c.createdWith, m.compatibleWith = c.compatibleWith;
    Render r = RenderBytes(WriteIt(m), 0.3);
    ASSERT_GT(TickLevel(r, 8), 0.05) << c.saver;
    EXPECT_NEAR(TickLevel(r, 13) / TickLevel(r, 8), c.level, 0.03) << c.saver;
  }
}

// A number of an instrument without a sample for the key, alone or beside
// that key's note: the playing note takes that instrument's envelope
// points, but each envelope stays on or off as the note's own was.
// Instrument 1's volume envelope holds 48, on; instrument 2 has no sample
// and a volume envelope at 16, off.
TEST(It, NumberWithoutASampleKeepsTheEnvelopesSwitched) {
  for (const char *rows : {"C-6 01\n--- 02", "C-6 01\nD-6 02"}) {
    MwModule m = ItPattern(rows);
    m.instruments[0].volume = {{{0, 48}}, true};
    MwInstrument empty;
    empty.volume = {{{0, 16}}, false};
    m.instruments.push_back(empty);
    Render r = RenderBytes(WriteIt(m), 0.3);
    ASSERT_GT(TickLevel(r, 1), 0.05) << rows;
    EXPECT_NEAR(TickLevel(r, 7) / TickLevel(r, 1), 16 / 48.0, 0.02) << rows;
    // Its empty envelope plays as none: full level.
    m.instruments[1].volume = {};
    r = RenderBytes(WriteIt(m), 0.3);
    EXPECT_NEAR(TickLevel(r, 7) / TickLevel(r, 1), 64 / 48.0, 0.02) << rows;
  }
}

// A note of an instrument without a sample for its key is ignored: the
// playing note goes on at its pitch and level. The number alone keeps the
// volume set too: no sample's volume to bring back.
TEST(It, NoteWithoutASampleLeavesThePlayingNote) {
  MwModule m = ItPattern("C-6 01\nD-6 02");
  m.instruments.push_back(MwInstrument{});
  Render r = RenderBytes(WriteIt(m), 0.3);
  ASSERT_GT(TickLevel(r, 1), 0.05);
  EXPECT_NEAR(TickLevel(r, 7) / TickLevel(r, 1), 1, 0.02);
  EXPECT_NEAR(Frequency(r, TickStart(7), TickEnd(10)), kC6, 2);
  m.patterns[0] = ItPattern("C-6 01 30\n--- 02").patterns[0];
  EXPECT_NEAR(TickLevel(RenderBytes(WriteIt(m), 0.3), 7) / FullLevel(), 0.5, 0.02);
}

// An envelope that falls silent after 4 ticks. An instrument number without
// a new note brings it back only beside a portamento in compatible-Gxx mode,
// or without one with old effects; beside === with old effects too.
// A number beside ~~~ or === takes the volume of its own sample for the
// key (02: 16), while the playing note keeps its instrument (03's envelope
// holds at half); beside ^^^ too it is the next note's instrument.
TEST(It, NumberBesideFadeKeyOffOrCut) {
  MwModule m = ItPattern("");
  m.instruments.push_back(m.instruments[0]);
  m.instruments.push_back(m.instruments[0]);
  m.instruments[1].samples[0].volume = 16;
  m.instruments[2].volume = {{{0, 32}}, true};
  const LevelCase cases[] = {
      {"~~~ 02", "C-6 01\n~~~ 02", 7, 0.25},
      {"=== 02", "C-6 01\n=== 02", 7, 0.25},
      {"~~~ 01: its own", "C-6 02\n~~~ 01", 7, 1},
      {"the playing note's envelope goes on", "C-6 01\n~~~ 03\n", 13, 1},
      {"and the number's own after it", "C-6 01\n~~~ 03\nC-6", 19, 0.5},
      {"^^^ 02, then a note: 02's", "C-6 01\n^^^ 02\nC-6", 13, 0.25},
      {"before any note too", "^^^ 02\n\nC-6", 13, 0.25},
  };
  ExpectLevels(m, cases, sizeof cases / sizeof *cases);
}

TEST(It, InstrumentWithoutNoteRestartsEnvelopes) {
  const struct {
    const char *name;
    const char *rows;
    bool oldEffects, compatibleGxx, restarts, carry = false;
  } cases[] = {
      {"alone", "C-6 01\n--- 01", false, false, false},
      {"alone, old effects", "C-6 01\n--- 01", true, false, true},
      {"beside ===, old effects", "C-6 01\n=== 01", true, false, true},
      {"beside a portamento", "C-6 01\n--- 01 .. G10", false, false, false},
      {"beside a portamento, compatible Gxx", "C-6 01\n--- 01 .. G10", false, true, true},
      {"beside a portamento, compatible Gxx, old effects", "C-6 01\n--- 01 .. G10", true, true,
       true},
      {"a carried one alone, old effects", "C-6 01\n--- 01", true, false, true, true},
      {"but not beside a portamento", "C-6 01\n--- 01 .. G10", false, true, false, true},
      {"unless the key is up", "C-6 01\n=== 01 .. G10", false, true, true, true},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].volume = {{{0, 64}, {3, 64}, {4, 1}, {100, 1}}, true};
    m.instruments[0].volume.carry = c.carry;
    m.oldEffects = c.oldEffects, m.compatibleGxx = c.compatibleGxx;
    Render r = RenderBytes(WriteIt(m), 0.3);
    EXPECT_EQ(TickLevel(r, 7) / FullLevel() > 0.5, c.restarts) << c.name;
  }
}

// Keys from C-5 up play a second sample tuned an octave up. Without
// compatible Gxx a portamento with the instrument switches to it, from the
// pitch heard, and slides to the note on it; with compatible Gxx it keeps
// the playing sample. A key without a sample is no portamento target.
TEST(It, PortamentoToAnotherSample) {
  const double c4 = 8363.0 / 32, c6 = 4 * c4;
  const struct {
    const char *name;
    const char *rows;
    bool compatibleGxx;
    int tick;
    double hz;
  } cases[] = {
      {"the switch keeps the pitch", "C-4 01\nC-6 01 .. G01", false, 6, c4},
      {"and slides to C-6 on the new sample", "C-4 01\nC-6 01 .. GFF", false, 19, 2 * c6},
      {"compatible Gxx: C-6 on the playing sample", "C-4 01\nC-6 01 .. GFF", true, 19, c6},
      {"no sample on the key: no slide", "C-4 01\nC-7 01 .. GFF", false, 19, c4},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    MwInstrument &ins = m.instruments[0];
    MwSample high = ins.samples[0];
    high.rate = 2 * 8363;
    ins.samples.push_back(high);
    for (int k = 60; k < 96; k++)
      ins.keymap[k] = k < 84 ? 1 : 9;  // C-5..B-6 the second, C-7 up none
    m.compatibleGxx = c.compatibleGxx;
    Render r = RenderBytes(WriteIt(m), 0.5);
    EXPECT_NEAR(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), c.hz, c.hz * 0.01) << c.name;
  }
}

// Instrument 02 plays a square of half the cycle at volume 32, panned left
// (16 of 64); 01's has volume 48. Beside a portamento 02's number brings
// its panning; without compatible Gxx its sample too, alone as beside a
// note, and in compatible-Gxx mode the playing sample's volume comes back.
TEST(It, AnotherInstrumentBesideAPortamento) {
  const double c6 = 8363.0 / 32 * 4;
  const struct {
    const char *name, *rows;
    bool compatibleGxx;
    double level, hz;  // the left side of full volume, centred; the pitch heard
  } cases[] = {
      {"its sample alone", "C-6 01 20\n--- 02 .. G01", false, 0.5 * 1.5, 2 * c6},
      {"and beside a note", "C-6 01 20\nC-6 02 .. G01", false, 0.5 * 1.5, 2 * c6},
      {"compatible Gxx: the playing sample at its volume", "C-6 01 20\n--- 02 .. G01", true,
       0.75 * 1.5, c6},
  };
  double full = FullLevel();
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.instruments[0].samples[0].volume = 48;
    m.instruments.push_back(LoopedInstrument(SquareWave(16, 64)));
    m.instruments[1].samples[0].volume = 32;
    m.instruments[1].defaultPanning = 16;
    m.compatibleGxx = c.compatibleGxx;
    Render r = RenderBytes(WriteIt(m), 0.3);
    EXPECT_NEAR(TickLevel(r, 7) / full, c.level, 0.03) << c.name;
    EXPECT_NEAR(Frequency(r, TickStart(7), TickEnd(7)), c.hz, c.hz * 0.01) << c.name;
  }
}

// With old effects the vibrato is twice as deep and swings down first; on
// a row's first tick it holds where it was.
TEST(It, OldEffectsVibrato) {
  const PitchCase cases[] = {
      {"down first, a semitone deep", "C-6 01 .. S32\n--- .. .. H88", 7, -1, true},
      {"the first tick plays the position it starts from", "C-6 01\n--- .. .. H88", 6, 0, true},
      {"and a later row's first tick holds the last tick's", "C-6 01\n--- .. .. H88\n--- .. .. H00",
       12, std::sqrt(0.5), true},
  };
  for (const PitchCase &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.oldEffects = true;
    Render r = RenderBytes(WriteIt(m), 0.5);
    EXPECT_NEAR(Semitones(Frequency(r, TickStart(c.tick), TickEnd(c.tick)), kC6), c.semitones, 0.03)
        << c.name;
  }
}

// An offset past the end of a one-shot sample: IT ignores it, old effects
// play from there, which is silence; a looped sample they play from its
// loop start (frame 512 of a square of 32 frames, whose last 1024 frames
// are one of 16), not the frame the loop would reach (1536). A ping-pong
// loop ends at its turn: past it (frame 2560 of a loop 1024..2048, squares
// of 32 but 16 over 1024..1535) IT ignores the offset, where the unrolled
// way back would play 1535 down, in the square of 16.
TEST(It, OffsetPastTheEnd) {
  const struct {
    const char *name, *rows;
    bool looped, pingPong, oldEffects;
    double hz;  // 0 = silent
  } cases[] = {
      {"IT ignores it", "C-4 01 .. O0C", false, false, false, kC6 / 4},
      {"old effects: silence", "C-4 01 .. O0C", false, false, true, 0},
      {"old effects, looped: from the loop start", "C-4 01 .. O0C", true, false, true, kC6 / 4},
      {"ping-pong: IT ignores one past the turn", "C-4 01 .. O0A", true, true, false, kC6 / 4},
  };
  for (const auto &c : cases) {
    MwModule m = OneShot(c.rows);
    MwSample &s = m.instruments[0].samples[0];
    if (c.looped) {
      s.data = SquareWave(32, 1024);
      std::vector<int16_t> fast = SquareWave(16, c.pingPong ? 512 : 1024);
      s.data.insert(s.data.end(), fast.begin(), fast.end());
      if (c.pingPong) {
        std::vector<int16_t> slow = SquareWave(32, 512);
        s.data.insert(s.data.end(), slow.begin(), slow.end());
      }
      s.loopStart = c.pingPong ? 1024 : 512, s.loopLength = c.pingPong ? 1024 : 1536;
      s.pingPong = c.pingPong;
    }
    m.oldEffects = c.oldEffects;
    Render r = RenderBytes(WriteIt(m), 0.2);
    EXPECT_NEAR(Frequency(r, TickStart(0), TickEnd(0)), c.hz, 1) << c.name;
  }
}

// IT keeps a whole frequency: an Amiga slide moves it by the period of the
// frequency heard and rounds down what it reaches. F20 from C-4 (8363 Hz,
// the sample's C-4 rate) reaches 47021 Hz on tick 11, where periods slid
// exactly would be at 47097 Hz; E20 falls to 4585 Hz, not 4589.
TEST(It, AmigaSlidesKeepWholeHertz) {
  const struct {
    const char *rows;
    double hz;  // the sample's rate heard on tick 11
  } cases[] = {{"C-4 01 .. F20", 47021}, {"C-4 01 .. E20", 4585}};
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.rows);
    m.linear = false, m.speed = 16, m.bpm = 32;
    Render r = RenderBytes(WriteIt(m), 2);
    size_t tick = 3445, from = 11 * tick + 40;
    EXPECT_NEAR(Frequency(r, from, from + tick - 80) * 32, c.hz, 1) << c.rows;
  }
}

// F10 slides C-6 (period 428) up by 64 a tick: the seventh step, on tick 8,
// passes period 0, which ends an Amiga note; linear periods go on.
TEST(It, SlideUpPastPeriodZeroEndsTheNote) {
  for (bool linear : {false, true}) {
    MwModule m = ItPattern("C-6 01 .. F10\n--- .. .. F10");
    m.linear = linear;
    Render r = RenderBytes(WriteIt(m), 0.3);
    const char *name = linear ? "linear" : "Amiga";
    EXPECT_GT(TickLevel(r, 7), 0.1) << name;
    EXPECT_EQ(TickLevel(r, 9) > 0.1, linear) << name;
  }
}

// IT's lowest octave, below what the writer's notes reach: C-0 is two
// octaves under our C-1 (IT's C-2), and a slide there goes on from its
// period instead of jumping to a limit.
TEST(It, NotesBelowC1) {
  for (bool linear : {true, false}) {
    MwModule m = ItPattern("C-0 01 .. F01");
    m.linear = linear;
    std::vector<uint8_t> bytes = WriteIt(m);
    const uint8_t cell[] = {0x81, 0x0B, 12, 1};  // channel 1, new mask: IT's C-1, instrument 1
    auto at = std::search(bytes.begin(), bytes.end(), cell, cell + 4);
    ASSERT_NE(at, bytes.end());
    at[2] = 0;  // IT's C-0
    Render r = RenderBytes(bytes, 1);
    EXPECT_NEAR(Frequency(r, 0, 40000), 8363.0 / 32 / 32, 0.3) << (linear ? "linear" : "Amiga");
  }
}

// IT keeps a note's frequency, not a whole Amiga period: high notes of a
// sample tuned to an odd rate play at their exact pitch (whole 4x periods
// would be off by tenths of a percent here, 64ths of one by 0.007 % on the last).
TEST(It, AmigaNotesPlayAtTheirExactPitch) {
  const struct {
    const char *row;
    uint32_t rate;
    double semitones;  // above the sample's rate
    double tolerance;  // of the frequency: whole periods miss the first three, 64ths the last
  } cases[] = {
      {"C-7 01", 18000, 36, 0.0015},
      {"G-7 01", 18000, 43, 0.0015},
      {"B-7 01", 16500, 47, 0.0015},
      {"B-7 01", 10000, 47, 0.00003},
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern(c.row);
    m.linear = false;
    m.instruments[0].samples[0].rate = c.rate;
    Render r = RenderBytes(WriteIt(m), 0.3);
    double hz = c.rate * std::exp2(c.semitones / 12) / 32;
    EXPECT_NEAR(Frequency(r, TickStart(0), TickEnd(12)), hz, hz * c.tolerance)
        << c.row << " at " << c.rate;
  }
}

// IT keeps a channel's frequency in whole Hz, rounded down: a sample tuned
// to 13 Hz plays A-7 (IT's A-8) at 174 Hz, not 174.91. Schism Tracker's
// and ModPlug Tracker's files play at the exact frequency.
TEST(It, FrequenciesAreWholeHertz) {
  const struct {
    int createdWith;
    bool linear;
    double hz;
  } cases[] = {
      {0x0214, true, 174},
      {0x0214, false, 174},
      {0x1050, true, 13 * std::exp2(45 / 12.0)},
      {0x0217, true, 13 * std::exp2(45 / 12.0)},  // with Cmwt 0x0200: ModPlug Tracker
  };
  for (const auto &c : cases) {
    MwModule m = ItPattern("A-7 01");
    m.linear = c.linear;
    m.createdWith = c.createdWith;
    if (c.createdWith == 0x0217) m.compatibleWith = 0x0200;
    m.instruments[0] = LoopedInstrument(SquareWave(2, 2));
    m.instruments[0].samples[0].rate = 13;
    Render r = RenderBytes(WriteIt(m), 1.0);
    EXPECT_NEAR(Frequency(r, 2000, 40000), c.hz / 2, 0.05)
        << std::hex << c.createdWith << (c.linear ? " linear" : " Amiga");
  }
}

// A stereo sample plays its left channel on the left and its right one on
// the right, stored plain or compressed, and through a filter (resonance
// alone filters): here a square and silence.
TEST(It, StereoSamplesPlayInStereo) {
  for (int compression : {0, 214, 215})
    for (bool sixteen : {false, true}) {
      MwModule m = ItPattern("C-5 01");
      m.instruments[0].filterResonance = compression == 214 ? 100 : -1;
      MwSample &s = m.instruments[0].samples[0];
      s.data = SquareWave(32, 4000);
      s.right.assign(4000, 0);
      s.loopLength = 0;
      s.sixteenBit = sixteen, s.itCompression = compression;
      std::vector<float> out = RenderStereo(m, 4 * kTick);
      double left = 0, right = 0;
      for (size_t i = kTick; i < 3 * kTick; i++)
        left = std::fmax(left, std::fabs(out[2 * i])),
        right = std::fmax(right, std::fabs(out[2 * i + 1]));
      EXPECT_GT(left, 0.1) << compression << (sixteen ? " 16-bit" : " 8-bit");
      EXPECT_EQ(right, 0) << compression << (sixteen ? " 16-bit" : " 8-bit");
    }
}
