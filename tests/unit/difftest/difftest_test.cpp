// The differential tester's own logic, where a fault would hide a real
// difference: the measure on synthetic renders, the shrinker, the grammar's
// modules, the trackers' headers and the list of expected differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "audiolib/song.h"
#include "expected.h"
#include "grammar.h"
#include "measure.h"
#include "shrink.h"
#include "trackers.h"

namespace {

constexpr double kRate = 44100;

// A tune of eight notes, each `noteSeconds` long with a short gap, a square
// wave at `hz` (every other note a fifth up) from `start` seconds, at `gain`.
struct Tune {
  double hz = 220, start = 0, gain = 0.3, noteSeconds = 0.25, seconds = 2.5;
  double quieterFrom = 1e9, quieterBy = 1;  // the level drops from there on
  double pan = 0.5;                         // 0 left .. 1 right
  double noise = 0;                         // white noise added at this level
};

Audio Render(const Tune &t) {
  Audio a;
  size_t frames = size_t(t.seconds * kRate);
  a.samples.resize(2 * frames);
  uint32_t seed = 1;
  for (size_t i = 0; i < frames; i++) {
    double s = double(i) / kRate - t.start, v = 0;
    if (s >= 0) {
      int note = int(s / t.noteSeconds);
      double in = s - note * t.noteSeconds;
      if (note < 8 && in < t.noteSeconds * 0.8) {
        double f = t.hz * (note % 2 ? 1.5 : 1);
        v = std::fmod(in * f, 1.0) < 0.5 ? t.gain : -t.gain;
        if (double(i) / kRate >= t.quieterFrom) v *= t.quieterBy;
      }
    }
    seed = seed * 1103515245u + 12345u;
    v += t.noise * ((int(seed >> 16) & 0x7FFF) / 16384.0 - 1);
    a.samples[2 * i] = float(v * (1 - t.pan) * 2 * 0.7071);
    a.samples[2 * i + 1] = float(v * t.pan * 2 * 0.7071);
  }
  return a;
}

struct MeasureCase {
  const char *name;
  std::function<void(Tune &)> change;  // applied to the second render
  const char *what;                    // what the verdict must name; "" = they agree
};

void PrintTo(const MeasureCase &c, std::ostream *os) { *os << c.name; }

class Measure : public testing::TestWithParam<MeasureCase> {};

TEST_P(Measure, JudgesTheChange) {
  Tune a, b;
  GetParam().change(b);
  Verdict v = Compare(Render(a), Render(b));
  std::string want = GetParam().what;
  EXPECT_EQ(v.differ, !want.empty()) << v.what << ": " << Describe(v);
  if (!want.empty()) {
    EXPECT_NE(v.what.find(want), std::string::npos) << v.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Renders, Measure,
    testing::Values(MeasureCase{"Identical", [](Tune &) {}, ""},
                    MeasureCase{"NoiseFarBelow", [](Tune &t) { t.noise = 0.0005; }, ""},
                    MeasureCase{"HalfADecibelQuieter", [](Tune &t) { t.gain *= 0.944; }, ""},
                    MeasureCase{"ThreeDecibelsLouder", [](Tune &t) { t.gain *= 1.41; }, "level"},
                    MeasureCase{"ASemitoneUp", [](Tune &t) { t.hz *= 1.0595; }, "pitch"},
                    MeasureCase{"QuieterFromTheMiddle",
                                [](Tune &t) { t.quieterFrom = 1.0, t.quieterBy = 0.5; },
                                "envelope"},
                    MeasureCase{"ATickLate", [](Tune &t) { t.start = 0.02; }, "envelope"},
                    MeasureCase{"PannedLeft", [](Tune &t) { t.pan = 0.2; }, "envelope"},
                    MeasureCase{"EndsEarly", [](Tune &t) { t.seconds = 1.2; }, "length"}),
    [](const testing::TestParamInfo<MeasureCase> &i) { return std::string(i.param.name); });

// One 12 ms square note at 1 kHz in a second of silence; its last value
// then falls away over `tailFrames` (0 = it stops dead).
Audio LoneNote(double tailFrames) {
  Audio a;
  a.samples.assign(2 * size_t(kRate), 0.f);
  const size_t from = 4410, frames = 530;
  for (size_t i = 0; i < frames + 20 * size_t(tailFrames); i++) {
    double last = (frames - 1) % 44 < 22 ? 0.3 : -0.3;
    double v =
        i < frames ? (i % 44 < 22 ? 0.3 : -0.3) : last * std::exp(-double(i - frames) / tailFrames);
    a.samples[2 * (from + i)] = a.samples[2 * (from + i) + 1] = float(v);
  }
  return a;
}

// A player may let a stopped sample's last value fall away over a few
// milliseconds instead of clicking: that is no pitch.
TEST(MeasureTail, AFallAfterAShortNoteIsNoPitch) {
  Verdict v = Compare(LoneNote(0), LoneNote(256));
  EXPECT_FALSE(v.differ) << v.what << ": " << Describe(v);
}

TEST(MeasureSilence, BothSilentAgreeAndOneSilentDiffers) {
  Audio silent;
  silent.samples.assign(2 * 44100, 0.f);
  EXPECT_FALSE(Compare(silent, silent).differ);
  EXPECT_TRUE(Compare(silent, Render(Tune())).differ);
}

// The shrinker keeps what the judge calls the difference: here one cell's
// volume command among many, which it must single out.
TEST(Shrinker, KeepsTheDifferenceAndDropsTheRest) {
  const TrackerProfile &t = *FindTracker("xm", "");
  MwModule m = GenerateModule(t, 7);
  ASSERT_GE(m.channels, 1);
  MwCell &key = m.patterns[0].At(0, m.channels - 1);
  key.effect = 12, key.param = 0x21;  // the "wrong rule"
  auto differs = [](const MwModule &c) {
    for (const MwPattern &p : c.patterns)
      for (const MwCell &cell : p.cells)
        if (cell.effect == 12 && cell.param == 0x21) return true;
    return false;
  };
  int judged = 0;
  MwModule small = Shrink(m, "xm", differs, 2000, &judged);
  EXPECT_TRUE(differs(small));
  EXPECT_LE(judged, 2000);
  int cells = 0;
  for (const MwPattern &p : small.patterns)
    for (const MwCell &c : p.cells) cells += c.note || c.instrument || c.volume || c.effect;
  EXPECT_EQ(cells, 1);
  EXPECT_EQ(small.orders.size(), 1u);
  EXPECT_EQ(small.channels, 1);
}

TEST(Shrinker, StopsAtItsBudget) {
  MwModule m = GenerateModule(*FindTracker("it", ""), 3);
  int judged = 0;
  Shrink(
      m, "it", [](const MwModule &) { return true; }, 25, &judged);
  EXPECT_EQ(judged, 25);
}

// Every profile's modules are the same for the same seed, and load.
TEST(Grammar, ModulesAreReproducibleAndLoad) {
  for (const TrackerProfile &t : Trackers())
    for (uint64_t seed = 1; seed <= 25; seed++) {
      std::vector<uint8_t> a = WriteModule(t.format, GenerateModule(t, seed));
      EXPECT_EQ(a, WriteModule(t.format, GenerateModule(t, seed))) << t.format << " " << t.id;
      Song *s = SongLoad(a.data(), a.size(), 44100, 0);
      EXPECT_NE(s, nullptr) << t.format << " " << t.id << " seed " << seed;
      if (s) SongFree(s);
    }
}

// The header fields each tracker is told apart by, where the formats keep them.
TEST(Trackers, HeadersCarryTheirFields) {
  for (const TrackerProfile &t : Trackers()) {
    std::vector<uint8_t> b = WriteModule(t.format, GenerateModule(t, 1));
    std::string format = t.format;
    auto word = [&b](size_t at) { return b[at] | b[at + 1] << 8; };
    if (format == "xm") {
      EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 58), std::string(t.name, 20));
    } else if (format == "it") {
      EXPECT_EQ(word(0x28), t.version);
      EXPECT_EQ(word(0x2A), t.compatible);
    } else if (format == "s3m") {
      EXPECT_EQ(word(0x28), t.version);
    }
    if (format == "mod" && *t.name) {
      char signature[8];
      snprintf(signature, sizeof signature, t.name, GenerateModule(t, 1).channels);
      EXPECT_EQ(std::string(b.begin() + 1080, b.begin() + 1084), signature) << t.id;
    }
  }
}

// A list names seeds and rules, and a rule it does not know is no entry;
// each rule takes out its own command and nothing else.
TEST(Expected, ListNamesSeedsAndRules) {
  std::string path = "expected-list.txt";  // in the folder the tests run in, under the build folder
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("# comment\nmod pt 12 a seed\nmod pt F00 speed zero\nxm ft2 Z00 not a rule\n", f);
  fclose(f);
  std::map<std::string, std::string> list;
  ReadExpected(path.c_str(), list);
  remove(path.c_str());
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list[ExpectedKey("mod", "pt", 12)], "a seed");
  EXPECT_EQ(list[ExpectedKey("mod", "pt", "F00")], "speed zero");

  struct Case {
    const char *rule;
    uint8_t effect, param;
    bool takenOut;
  } cases[] = {
      {"F00", 15, 0x00, true},  {"F00", 15, 0x06, false}, {"F00", 12, 0x00, false},
      {"E8x", 14, 0x84, true},  {"E8x", 14, 0x80, true},  {"E8x", 14, 0x94, false},
      {"E8x", 8, 0x80, false},  {"Yxy", 34, 0x00, true},  {"Yxy", 34, 0x4F, true},
      {"Yxy", 33, 0x4F, false},
  };
  for (const Case &c : cases) {
    const ExpectedRule *rule = nullptr;
    for (const ExpectedRule &r : kExpectedRules)
      if (std::string(r.name) == c.rule) rule = &r;
    ASSERT_NE(rule, nullptr) << c.rule;
    MwModule m;
    m.patterns.resize(1);
    m.patterns[0].cells.resize(2);
    m.patterns[0].cells[1].effect = c.effect, m.patterns[0].cells[1].param = c.param;
    EXPECT_EQ(rule->takeOut(m), c.takenOut)
        << c.rule << " " << int(c.effect) << " " << int(c.param);
    EXPECT_EQ(m.patterns[0].cells[1].effect, c.takenOut ? 0 : c.effect) << c.rule;
    EXPECT_FALSE(rule->takeOut(m)) << c.rule;
  }

  // loop8 takes out a 4-channel MOD's loops from the start over 8 frames or
  // fewer of a longer sample.
  struct LoopCase {
    int channels;
    uint32_t loopStart, loopLength, frames;
    bool takenOut;
  } loops[] = {{4, 0, 6, 16, true},  {4, 0, 8, 16, true}, {4, 0, 10, 16, false},
               {4, 2, 6, 16, false}, {4, 0, 8, 8, false}, {6, 0, 6, 16, false}};
  const ExpectedRule &loop8 = kExpectedRules[2];
  ASSERT_EQ(std::string(loop8.name), "loop8");
  for (const LoopCase &c : loops) {
    MwModule m;
    m.channels = c.channels;
    m.instruments = {LoopedInstrument(SquareWave(8, int(c.frames)))};
    m.instruments[0].samples[0].loopStart = c.loopStart;
    m.instruments[0].samples[0].loopLength = c.loopLength;
    EXPECT_EQ(loop8.takeOut(m), c.takenOut) << c.channels << " " << c.loopLength;
    EXPECT_EQ(m.instruments[0].samples[0].loopLength, c.takenOut ? 0 : c.loopLength);
  }
}

}  // namespace
