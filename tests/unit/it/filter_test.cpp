// Impulse Tracker's resonant low-pass filter, heard: noise and sines
// through the instrument's cutoff and resonance, Zxx and the MIDI macros,
// the filter envelope, and IT's rules for when a filter starts, stays and
// opens again. Speed 6: row r tick t is tick 6r+t.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/unit/song/render.h"

static const double kCutoff64 = 110 * std::exp2(0.25 + 64 / 24.0);  // 831 Hz

// One second of white noise played at the output rate by C-4.
static MwInstrument Noise() {
  std::vector<int16_t> w(kRate);
  uint32_t r = 1;
  for (int16_t &v : w) r = r * 1103515245u + 12345u, v = int16_t(int(r >> 16) - 32768);
  MwInstrument ins = LoopedInstrument(w, true);
  ins.samples[0].rate = kRate;
  return ins;
}

// A sine of `hz` played by C-4, quiet enough for the resonance not to saturate.
static MwInstrument Sine(double hz) {
  MwInstrument ins = LoopedInstrument(SineWave(64, 64, 2000), true);
  ins.samples[0].rate = uint32_t(lround(hz * 64));
  return ins;
}

static MwModule ItSong(std::vector<MwInstrument> instruments, const char *rows) {
  MwModule m = OnePattern(rows);
  EXPECT_FALSE(m.patterns[0].cells.empty()) << rows;
  m.instruments = std::move(instruments);
  return m;
}

static size_t TickStart(int tick) { return size_t(tick) * kTick + 100; }

// Power of the render at `hz` over frames [from, to) (Goertzel).
static double Power(const Render &r, size_t from, size_t to, double hz) {
  double k = 2 * std::cos(2 * M_PI * hz / kRate), s1 = 0, s2 = 0;
  for (size_t i = from; i < to && i < r.left.size(); i++) {
    double s = r.left[i] + k * s1 - s2;
    s2 = s1, s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

static double Db(double ratio) { return 10 * std::log10(ratio); }

// The filter's gain at `hz` in dB: the same noise with and without it, over
// a band of a twelfth of an octave so no single weak bin of the noise decides.
static double NoiseGain(const Render &filtered, const Render &open, double hz) {
  double through = 0, in = 0;
  for (int k = -6; k <= 6; k++) {
    through += Power(filtered, 4000, 40000, hz * std::exp2(k / 144.0));
    in += Power(open, 4000, 40000, hz * std::exp2(k / 144.0));
  }
  return Db(through / in);
}

static Render NoiseThrough(int cutoff, int resonance) {
  MwInstrument noise = Noise();
  noise.filterCutoff = cutoff, noise.filterResonance = resonance;
  return RenderBytes(WriteIt(ItSong({noise}, "C-4 01")), 1);
}

TEST(ItFilter, NoiseFallsOffAboveTheCutoff) {
  Render open = NoiseThrough(-1, -1), filtered = NoiseThrough(64, 0);
  ASSERT_GT(open.frames, 40000u);
  struct {
    double octaves;    // from the cutoff
    double low, high;  // dB
  } cases[] = {{-2, -1, 1}, {0, -3, 3}, {1, -14, -8}, {2, -27, -20}, {3, -40, -31}};
  for (auto &c : cases)
    EXPECT_GT(NoiseGain(filtered, open, kCutoff64 * std::exp2(c.octaves)), c.low) << c.octaves;
  for (auto &c : cases)
    EXPECT_LT(NoiseGain(filtered, open, kCutoff64 * std::exp2(c.octaves)), c.high) << c.octaves;
  // Full cutoff without resonance is no filter at all.
  EXPECT_EQ(NoiseThrough(127, 0).left, open.left);
}

TEST(ItFilter, ResonancePeaksAtTheCutoff) {
  Render open = NoiseThrough(-1, -1);
  for (int resonance : {0, 64, 127}) {
    Render r = NoiseThrough(64, resonance);
    double peak = -100, at = 0;
    for (double oct = -1; oct <= 1; oct += 1 / 24.0) {
      double hz = kCutoff64 * std::exp2(oct), gain = NoiseGain(r, open, hz);
      if (gain > peak) peak = gain, at = oct;
    }
    // The peak rises by resonance * 24/128 dB over the plain low-pass's.
    double expected = resonance * 24 / 128.0;
    EXPECT_NEAR(peak, expected, 2.5) << resonance;
    if (resonance) {
      EXPECT_NEAR(at, 0, 1 / 6.0) << resonance;
    }
    EXPECT_NEAR(NoiseGain(r, open, kCutoff64 / 4), 0, 1) << resonance;
  }
}

// A 2 kHz sine through the filter envelope from 0 to 64 over 32 ticks: the
// cutoff opens from 131 Hz to near its full 5.1 kHz, and the pitch stays.
TEST(ItFilter, EnvelopeSweepsTheCutoff) {
  MwInstrument sine = Sine(2000);
  sine.filterEnvelope = true;
  sine.pitch = {{{0, 0}, {32, 64}}, true};
  Render r = RenderBytes(WriteIt(ItSong({sine}, "C-4 01")), 1);
  Render open = RenderBytes(WriteIt(ItSong({Sine(2000)}, "C-4 01")), 1);
  double full = Level(open, TickStart(1), TickStart(2));
  double last = 0;
  for (int tick = 4; tick <= 30; tick += 2) {
    double level = Level(r, TickStart(tick), TickStart(tick + 1)) / full;
    EXPECT_GT(level, last) << tick;
    last = level;
  }
  EXPECT_LT(Level(r, TickStart(2), TickStart(3)) / full, 0.02);
  EXPECT_GT(last, 0.9);
  EXPECT_NEAR(Frequency(r, TickStart(34), TickStart(40)), 2000, 5);
}

// IT carries an envelope into the next note only within one instrument and
// from a note still sounding, in its channel or moved to the background.
TEST(ItFilter, EnvelopeCarriesFromTheSoundingNote) {
  MwInstrument sine = Sine(2000);
  sine.filterEnvelope = true;
  sine.pitch = {{{0, 0}, {24, 64}}, true, 1};
  sine.pitch.carry = true;
  MwInstrument continues = sine;
  continues.newNoteAction = 1;
  Render open = RenderBytes(WriteIt(ItSong({Sine(2000)}, "C-4 01")), 0.1);
  double full = Level(open, TickStart(1), TickStart(2));
  struct {
    const char *rows;
    double low, high;
  } cases[] = {{"C-4 01\n\n\n\nC-4 01", 0.9, 1.1},
               {"C-4 01\n\n\n\nC-4 02", 0, 0.05},
               {"C-4 01\n\n\n^^^\nC-4 01", 0, 0.05},
               {"C-4 03\n\n\n\nC-4 03", 0.9, 2.1}};
  for (auto &c : cases) {
    Render r = RenderBytes(WriteIt(ItSong({sine, sine, continues}, c.rows)), 0.6);
    double level = Level(r, TickStart(25), TickStart(26)) / full;
    EXPECT_GT(level, c.low) << c.rows;
    EXPECT_LT(level, c.high) << c.rows;
  }
}

struct RuleCase {
  const char *name;
  const char *rows;
  int tick;
  double hz;         // the sine heard
  double low, high;  // its level over the unfiltered one's
};

static void ExpectLevels(const std::vector<MwInstrument> &instruments,
                         const std::vector<std::string> &macros, const RuleCase *cases,
                         size_t count) {
  for (size_t i = 0; i < count; i++) {
    const RuleCase &c = cases[i];
    std::vector<MwInstrument> ins = instruments;
    for (MwInstrument &one : ins) one.samples[0].rate = Sine(c.hz).samples[0].rate;
    MwModule m = ItSong(ins, c.rows), open = ItSong({Sine(c.hz)}, "C-4 01");
    m.macros = macros;
    double level = Level(RenderBytes(WriteIt(m), 0.7), TickStart(c.tick), TickStart(c.tick + 1)) /
                   Level(RenderBytes(WriteIt(open), 0.1), TickStart(1), TickStart(2));
    EXPECT_GT(level, c.low) << c.name;
    EXPECT_LT(level, c.high) << c.name;
  }
}

// Cutoff 64 leaves a 2 kHz sine at about a sixth; resonance 120 lifts the
// cutoff's own frequency about ten times.
TEST(ItFilter, WhenTheFilterStartsStaysAndOpens) {
  MwInstrument plain = Sine(2000), low = Sine(2000), nna = Sine(2000), silent = Sine(2000);
  low.filterCutoff = 32, silent.filterCutoff = 127;
  nna.filterCutoff = 32, nna.newNoteAction = 1;
  silent.samples[0].data.assign(64, 0);
  MwInstrument twoSamples = Sine(2000);  // C-5 up: a second sample, the same sine
  twoSamples.samples.push_back(twoSamples.samples[0]);
  for (int k = 60; k < 96; k++) twoSamples.keymap[k] = 1;
  const RuleCase cases[] = {
      {"Z40 filters", "C-4 01 .. Z40", 3, 2000, 0.1, 0.25},
      {"Z7F leaves the filter as it was", "C-4 01 .. Z40\n--- .. .. Z7F", 9, 2000, 0.1, 0.25},
      {"a new note at full cutoff plays open", "C-4 01 .. Z40\n--- .. .. Z7F\nC-4 01", 15, 2000,
       0.95, 1.05},
      {"a new note keeps the channel's cutoff", "C-4 01 .. Z40\nC-4 01", 9, 2000, 0.1, 0.25},
      {"the instrument's cutoff starts its notes", "C-4 02", 3, 2000, 0, 0.05},
      {"an instrument without one keeps the channel's", "C-4 02\nC-4 01", 9, 2000, 0, 0.05},
      {"Z8F sets resonance", "C-4 01 .. Z40\n--- .. .. Z8F", 9, kCutoff64, 6, 15},
      {"resonance alone starts the filter", "C-4 01 .. Z8F", 3, 5124, 6, 15},
      {"SF1 turns Z00..Z7F to resonance", "C-4 01 .. Z40\n--- .. .. SF1\n--- .. .. Z78", 15,
       kCutoff64, 6, 15},
      {"Z90 does nothing by default", "C-4 01 .. Z40\n--- .. .. Z90\nC-4 01", 15, 2000, 0.1, 0.25},
      {"a background note keeps its filter", "C-4 03\nC-4 04", 9, 2000, 0, 0.05},
      {"a portamento's switch of sample keeps the filter",
       "C-4 05 .. Z40\n--- .. .. Z7F\nC-5 05 .. G01", 15, 2000, 0.1, 0.25},
  };
  ExpectLevels({plain, low, nna, silent, twoSamples}, {}, cases, sizeof cases / sizeof *cases);
}

// A retrigger restarts the sample under the filter, which goes on as it
// was: a constant sample through a resonant filter stays settled across
// Q03's retriggers on ticks 3 and 6, where a filter started afresh rings.
TEST(ItFilter, RetriggerKeepsTheFilterGoing) {
  MwInstrument flat = LoopedInstrument(std::vector<int16_t>(64, 8000), true);
  flat.filterCutoff = 52, flat.filterResonance = 108;
  Render r = RenderBytes(WriteIt(ItSong({flat}, "C-4 01 .. Q03")), 0.2);
  ASSERT_GT(r.left.size(), TickStart(8));
  double settled = r.left[TickStart(3) - 200];
  ASSERT_GT(std::fabs(settled), 0.02);
  double most = 0;
  for (size_t i = TickStart(3) - 100; i < TickStart(8); i++)
    most = std::max(most, std::fabs(r.left[i] - settled));
  EXPECT_LT(most, 0.01 * std::fabs(settled));
}

TEST(ItFilter, EmbeddedMacros) {
  std::vector<std::string> macros(16 + 128);
  macros[0] = "F0F001z";      // SF0: resonance
  macros[16] = "F0F00040";    // Z80: cutoff 64
  macros[17] = "F0F0 00 90";  // Z81: 90 is no data byte
  macros[18] = "FF";          // Z82: reset
  const RuleCase cases[] = {
      {"Z80 as embedded sets cutoff 64", "C-4 01 .. Z80", 3, 2000, 0.1, 0.25},
      {"a value above 7F is dropped", "C-4 01 .. Z80\n--- .. .. Z81\nC-4 01", 15, 2000, 0.1, 0.25},
      {"MIDI reset opens the next note", "C-4 01 .. Z80\n--- .. .. Z82\nC-4 01", 15, 2000, 0.95,
       1.05},
      {"SF0 as embedded sets resonance", "C-4 01 .. Z80\n--- .. .. Z7F", 9, kCutoff64, 10, 20},
  };
  ExpectLevels({Sine(2000)}, macros, cases, sizeof cases / sizeof *cases);
}

// A loud square at its resonance: IT's filter saturates instead of ringing
// up to fifteen times the input.
TEST(ItFilter, ResonanceSaturates) {
  MwInstrument square = LoopedInstrument(SquareWave(338, 338, 32000), true);
  square.samples[0].rate = kRate;  // 130.5 Hz, cutoff 0's frequency
  Render open = RenderBytes(WriteIt(ItSong({square}, "C-4 01")), 0.5);
  square.filterCutoff = 0, square.filterResonance = 127;
  Render r = RenderBytes(WriteIt(ItSong({square}, "C-4 01")), 0.5);
  double ratio = Level(r, 10000, 20000) / Level(open, 10000, 20000);
  EXPECT_GT(ratio, 1.5);
  EXPECT_LT(ratio, 2.5);
}

// A filtered one-shot falls away from its last filtered frame by a 256th a
// frame, as an unfiltered one does, instead of stopping dead: 300 frames of
// a sine, resonant, at C-4 played at the output rate.
TEST(ItFilter, FilteredOneShotFallsAwayFromItsLastFrame) {
  MwInstrument ins = LoopedInstrument(SineWave(64, 300), true);
  ins.samples[0].loopLength = 0;
  ins.samples[0].rate = kRate;
  ins.filterCutoff = 100, ins.filterResonance = 60;
  Render r = RenderBytes(WriteIt(ItSong({ins}, "C-4 01")), 0.1);
  ASSERT_GT(r.left.size(), 400u);
  ASSERT_GT(std::fabs(r.left[299]), 1e-3);
  for (size_t i = 300; i < 400; i++)
    EXPECT_NEAR(r.left[i], r.left[299] * std::pow(255 / 256.0, double(i - 299)), 1e-5) << i;
}
