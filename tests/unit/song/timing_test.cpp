// Song flow measured by its length: speed, tempo, jumps, breaks, loops and
// delays. A row lasts 0.12 s at speed 6 and 125 BPM.
#include <gtest/gtest.h>

#include "render.h"

static double LengthOf(const std::vector<uint8_t> &bytes, unsigned flags = 0) {
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, flags);
  if (!s) return -1;
  double seconds = SongLength(s);
  SongFree(s);
  return seconds;
}

static MwModule Patterns(std::vector<const char *> rows, std::vector<uint8_t> orders,
                         int channels = 2, bool mod = false) {
  MwModule m = OnePattern("", !mod, channels);
  m.patterns.clear();
  for (const char *text : rows) {
    MwModule one = OnePattern(text, !mod, channels);
    m.patterns.push_back(one.patterns[0]);
  }
  m.orders = orders;
  return m;
}

struct FlowCase {
  const char *name;
  std::vector<const char *> patterns;
  std::vector<uint8_t> orders;
  double rows;  // of 0.12 s
};

TEST(Timing, SongFlow) {
  const FlowCase cases[] = {
      {"a 64-row pattern", {""}, {0}, 64},
      {"F03 halves the row", {"--- .. .. F03"}, {0}, 32},
      {"FFA doubles the tempo", {"--- .. .. FFA"}, {0}, 32},
      {"D00 breaks to the next order", {"\n\n\n--- .. .. D00", ""}, {0, 1}, 68},
      {"D32 starts the next pattern at row 32", {"--- .. .. D32", ""}, {0, 1}, 33},
      {"B00 back to the start ends the pass", {"\n\n\n--- .. .. B00"}, {0}, 4},
      {"B02 skips order 1", {"--- .. .. B02", "", ""}, {0, 1, 2}, 65},
      {"Bxx then Dxx: the jump lands on the row",
       {"--- .. .. B02|--- .. .. D10", "", ""},
       {0, 1, 2},
       55},
      {"Dxx then Bxx: Bxx resets the row", {"--- .. .. D10|--- .. .. B02", "", ""}, {0, 1, 2}, 65},
      {"E60..E62 plays rows 0-3 three times", {"--- .. .. E60\n\n\n--- .. .. E62"}, {0}, 72},
      {"FT2: after a loop the next pattern starts at its row",
       {"\n\n--- .. .. E60\n--- .. .. E61", ""},
       {0, 1},
       128},
      {"EE2 plays its row three times", {"--- .. .. EE2"}, {0}, 66},
      {"FT2: the row's last EEx wins", {"--- .. .. EE1|--- .. .. EE3"}, {0}, 67},
      {"FT2: a later EE0 undoes the delay", {"--- .. .. EE3|--- .. .. EE0"}, {0}, 64},
      {"orders past the end of the list end the song", {"--- .. .. B05"}, {0}, 1},
      {"a break past the last order goes on at the restart position, in rows not played",
       {"--- .. .. D16"},
       {0},
       1 + 48},
      {"FT2: F00 changes neither speed nor tempo", {"--- .. .. F00"}, {0}, 64},
      {"a tick lasts whole frames: 760 at 145 BPM, not 760.34",
       {"--- .. .. F03|--- .. .. F91"},
       {0},
       64 * 3 * 760 / 44100.0 / 0.12},
      {"and 450 at 245 BPM, a whole number that 2.5 / 245 * 44100 falls short of",
       {"--- .. .. F03|--- .. .. FF5"},
       {0},
       64 * 3 * 450 / 44100.0 / 0.12},
  };
  for (const FlowCase &c : cases)
    EXPECT_NEAR(LengthOf(WriteXm(Patterns(c.patterns, c.orders))), c.rows * 0.12, 1e-6) << c.name;
}

TEST(Timing, ProTrackerSpeedAndStop) {
  const FlowCase cases[] = {
      // ProTracker's timer takes it from the next tick.
      {"F62 is a tempo of 98 BPM", {"--- .. .. F62"}, {0}, (0.02 + 383 * 2.5 / 98) / 0.12},
      {"F00 stops the song", {"\n\n\n--- .. .. F00"}, {0}, 4},
      {"D00 breaks", {"--- .. .. D00", ""}, {0, 1}, 65},
  };
  for (const FlowCase &c : cases)
    EXPECT_NEAR(LengthOf(WriteMod(Patterns(c.patterns, c.orders, 4, true))), c.rows * 0.12, 1e-6)
        << c.name;
}

// NoiseTracker's Dxx goes on at the next pattern's first row. Its own
// signatures say so; an M.K. file says so while it keeps to NoiseTracker's
// effects (E0x its filter, Fxx speeds below 32), and one effect that only
// ProTracker has makes it ProTracker's.
TEST(Timing, NoiseTrackerBreaksToTheFirstRow) {
  const struct {
    const char *signature, *row;
    double rows;
  } cases[] = {
      {"M.K.", "--- .. .. D32", 65},
      {"M.K.", "--- .. .. D32|--- .. .. E01|--- .. .. F1F", 65 * 31 / 6.0},
      {"M.K.", "--- .. .. D32|--- .. .. E91", 33},
      {"M.K.", "--- .. .. D32|--- .. .. E0F", 33},
      {"M.K.", "--- .. .. D32|--- .. .. 700", 33},
      {"M.K.", "--- .. .. D32|--- .. .. 900", 33},
      {"M.K.", "--- .. .. D32|--- .. .. F7D", 33},
      {"M!K!", "--- .. .. D32", 33},
      {"N.T.", "--- .. .. D32|--- .. .. E91", 65},
      {"M&K!", "--- .. .. D32|--- .. .. E91", 65},
  };
  for (const auto &c : cases) {
    MwModule m = Patterns({c.row, ""}, {0, 1}, 4, true);
    m.signature = c.signature;
    EXPECT_NEAR(LengthOf(WriteMod(m)), c.rows * 0.12, 1e-6) << c.signature << " " << c.row;
  }
}

// A MOD's break or jump on a row that a pattern delay repeats lands a row
// past its target: here row 0 plays 1 + x times, then pattern 1 from row 1.
TEST(Timing, ModBreakAfterAPatternDelayLandsARowOn) {
  const struct {
    const char *row;
    double rows;
  } cases[] = {
      {"--- .. .. D00|--- .. .. EE2", 3 + 63},
      {"--- .. .. B01|--- .. .. EE1", 2 + 63},
      {"--- .. .. D05|--- .. .. EE2", 3 + 58},
      {"--- .. .. D00|--- .. .. E50", 1 + 64},
  };
  for (const auto &c : cases) {
    MwModule m = Patterns({c.row, ""}, {0, 1}, 4, true);
    m.signature = "M.K.";
    EXPECT_NEAR(LengthOf(WriteMod(m)), c.rows * 0.12, 1e-6) << c.row;
  }
}

// Startrekker's FLT4 and FLT8 files and Soundtracker's (no signature) time
// rows by the display alone: Fxx is a speed, Startrekker's however large,
// held at 31, notes past ProTracker's octaves or not, Soundtracker's its low
// digit; F00 is nothing in both. ProTracker's F20 and up are tempos.
TEST(Timing, AmigaTrackersWithoutTempos) {
  const struct {
    const char *signature, *row;
    double rows;  // at 0.12 s, speed 6 at 125 BPM
  } cases[] = {
      {"FLT4", "--- .. .. F10", 64 * 16 / 6.0},
      {"FLT4", "--- .. .. F21", 64 * 31 / 6.0},
      {"FLT4", "--- .. .. FFF", 64 * 31 / 6.0},
      {"FLT4", "C-6 .. .. F21", 64 * 31 / 6.0},
      {"FLT4", "--- .. .. F00", 64},
      {"FLT8", "--- .. .. F21", 64 * 31 / 6.0},
      {"", "--- .. .. F0A", 64 * 10 / 6.0},
      {"", "--- .. .. F21", 64 / 6.0},
      {"", "--- .. .. F00", 64},
      {"M.K.", "--- .. .. FFA", 64 / 2.0 + 1 / 12.0},  // its first tick still at 125 BPM
  };
  for (const auto &c : cases) {
    MwModule m = Patterns({c.row}, {0}, std::string(c.signature) == "FLT8" ? 8 : 4, true);
    m.signature = c.signature;
    EXPECT_NEAR(LengthOf(WriteMod(m)), c.rows * 0.12, 1e-6) << c.signature << " " << c.row;
  }
}

TEST(Timing, PrescanAgreesWithRendering) {
  MwModule m = Patterns({"C-4 01 .. F02", "--- .. .. F96"}, {0, 1});
  std::vector<uint8_t> bytes = WriteXm(m);
  double measured = LengthOf(bytes, SONG_PRESCAN);
  Render r = RenderBytes(bytes, 30);
  EXPECT_NEAR(measured, 64 * 0.04 + 64 * 2 * 2.5 / 150, 1e-6);
  EXPECT_NEAR(double(r.frames) / kRate, measured, 1.0 / kRate);
}

// Pattern 0 plays C-5, pattern 1 C-6, one row each at speed 1.
TEST(Timing, LoopsBackToTheRestartPosition) {
  MwModule m = Patterns({"C-5 01 .. F01", "C-6 01 .. F01"}, {0, 1}, 1);
  m.restart = 1;
  std::vector<uint8_t> bytes = WriteXm(m);
  double pass = 2 * 64 * 0.02;
  Render once = RenderBytes(bytes, 2 * pass);
  EXPECT_EQ(once.frames, size_t(pass * kRate + 0.5));
  Render looped = RenderBytes(bytes, 2 * pass, SONG_LOOP);
  ASSERT_EQ(looped.frames, size_t(2 * pass * kRate));
  size_t second = size_t((pass + 0.2) * kRate);
  EXPECT_NEAR(Frequency(looped, second, second + 4000), 8363.0 * 4 / 32, 3);
}

TEST(Timing, RenderEndsWithFewerFramesThenNone) {
  std::vector<uint8_t> bytes = WriteXm(Patterns({"C-4 01 .. F01"}, {0}, 1));
  Song *s = SongLoad(bytes.data(), bytes.size(), kRate, 0);
  ASSERT_NE(s, nullptr);
  std::vector<float> out(2 * 100000);
  EXPECT_EQ(SongRender(s, out.data(), 100000), size_t(64 * 0.02 * kRate));
  EXPECT_EQ(SongRender(s, out.data(), 100000), 0u);
  SongRestart(s);
  EXPECT_EQ(SongRender(s, out.data(), 1000), 1000u);
  SongFree(s);
}

// The length scan follows only the flow, not the notes: an IT tempo slide
// times the later ticks of its row as playback does.
TEST(Timing, PrescanFollowsTempoSlides) {
  MwModule m = Patterns({"C-4 01 .. T11\n--- .. .. T00\n--- .. .. T13"}, {0}, 1);
  std::vector<uint8_t> bytes = WriteIt(m);
  double measured = LengthOf(bytes, SONG_PRESCAN);
  Render r = RenderBytes(bytes, 60);
  EXPECT_LT(measured, 64 * 0.12 - 1);  // faster than 125 BPM throughout
  EXPECT_NEAR(double(r.frames) / kRate, measured, 1.0 / kRate);
}

// The measure stops at four hours of music or after 65536 rows of 64
// channels, whichever comes first, so a song that crawls or loops on and on
// still loads at once.
TEST(Timing, PrescanIsBounded) {
  // 200 orders of an empty pattern at speed 255 and 255 BPM: 9 hours.
  MwModule slow = Patterns({""}, std::vector<uint8_t>(200, 0), 1);
  slow.speed = 255, slow.bpm = 255;
  EXPECT_NEAR(LengthOf(WriteIt(slow), SONG_PRESCAN), 4 * 3600, 0.1);
  // 64 channels each looping a 256-row pattern 16 times, 200 orders of it at speed 1.
  MwModule loops = Patterns({""}, std::vector<uint8_t>(200, 0), 64);
  loops.speed = 1, loops.bpm = 255;
  MwPattern &p = loops.patterns[0];
  p = MakePattern(256, 64);
  for (int ch = 0; ch < 64; ch++) {
    p.At(0, ch) = MwCell{49, 1, 0, 28, 0xB0};    // C-4, SB0
    p.At(255, ch) = MwCell{49, 1, 0, 28, 0xBF};  // SBF
  }
  EXPECT_NEAR(LengthOf(WriteIt(loops), SONG_PRESCAN), 65536 * std::floor(kRate * 2.5 / 255) / kRate,
              1e-6);  // IT: whole frames a tick
}
