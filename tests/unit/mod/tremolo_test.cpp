// The tremolo of MODs, tick by tick: ProTracker plays the volume itself on
// a tremolo row's first tick, where the PC trackers hold the tremolo.
// Speed 6, so row r tick t is tick 6r+t.
#include <gtest/gtest.h>

#include "tests/unit/song/render.h"

namespace {

// The level over 16 frames from `at` frames into `tick`, in 64ths of the
// channel's full volume (the square wave's peak is its level).
double LevelIn(const Render &r, int tick, size_t at, double full) {
  size_t from = size_t(tick) * kTick + at;
  return Level(r, from, from + 16) / full * 64;
}

MwModule ModOf(const char *signature, const char *rows) {
  MwModule m = OnePattern(rows, false, signature[1] == 'C' ? 6 : 4);
  m.signature = signature;
  m.instruments[0] = LoopedInstrument(SquareWave(32, 4096));
  return m;
}

// Volume 32, then 748 (speed 4, depth 8): 32, 44, 54, 61, 63 on the row's
// ticks 1..5; the next row's tremolo goes on at 61.
TEST(ProTracker, TremoloRowStartsFromTheVolume) {
  const struct {
    const char *signature;
    int tick;
    double level;
  } cases[] = {
      {"M.K.", 11, 63}, {"M.K.", 12, 32}, {"M.K.", 13, 61},
      {"6CHN", 11, 63}, {"6CHN", 12, 61}, {"6CHN", 13, 61},
  };
  for (const auto &c : cases) {
    double full = Level(RenderBytes(WriteMod(ModOf(c.signature, "C-3 01")), 0.1), 2000, 3000);
    Render r = RenderBytes(
        WriteMod(ModOf(c.signature, "C-3 01 .. C20\n--- .. .. 748\n--- .. .. 748")), 0.5);
    EXPECT_NEAR(LevelIn(r, c.tick, kTick - 16, full), c.level, 1)
        << c.signature << " tick " << c.tick;
  }
}

// The tremolo lifts no MOD channel at volume 0, set or slid there, but
// one at volume 1 (748 on row 1: 1 + 12 at tick 8, + 22 at tick 9).
TEST(ProTracker, TremoloLeavesVolumeZeroSilent) {
  const struct {
    const char *rows;
    int tick;
    double level;
  } cases[] = {
      {"C-3 01 .. C00\n--- .. .. 748", 8, 0},
      {"C-3 01 .. C00\n--- .. .. 748", 9, 0},
      {"C-3 01 .. C05\n--- .. .. A0F\n--- .. .. 748", 15, 0},
      {"C-3 01 .. C01\n--- .. .. 748", 8, 13},
      {"C-3 01 .. C01\n--- .. .. 748", 9, 23},
  };
  double full = Level(RenderBytes(WriteMod(ModOf("M.K.", "C-3 01")), 0.1), 2000, 3000);
  for (const auto &c : cases) {
    Render r = RenderBytes(WriteMod(ModOf("M.K.", c.rows)), 0.5);
    EXPECT_NEAR(LevelIn(r, c.tick, kTick - 16, full), c.level, 1) << c.rows << " tick " << c.tick;
  }
}

// The reference glides a MOD's tremolo over the tick, and the step back to
// the volume after it, but drops into silence at once; a volume slide
// steps. At the tick's middle a glide is halfway.
TEST(ProTracker, TremoloGlidesOverTheTick) {
  const struct {
    const char *name, *rows;
    int tick;
    size_t at;
    double level;
  } cases[] = {
      {"32 to 44", "C-3 01 .. C20\n--- .. .. 748", 8, kTick / 2 - 8, 38},
      {"at the tick's end", "C-3 01 .. C20\n--- .. .. 748", 8, kTick - 16, 44},
      {"63 back to 32", "C-3 01 .. C20\n--- .. .. 748\n", 12, kTick / 2 - 8, 47.5},
      {"8 to silence", "C-3 01 .. C08\n--- .. .. 78F\n--- .. .. 78F", 13, 40, 0},
      {"a volume slide steps", "C-3 01 .. C20\n--- .. .. A04", 8, 40, 24},
  };
  double full = Level(RenderBytes(WriteMod(ModOf("M.K.", "C-3 01")), 0.1), 2000, 3000);
  for (const auto &c : cases) {
    Render r = RenderBytes(WriteMod(ModOf("M.K.", c.rows)), 0.5);
    EXPECT_NEAR(LevelIn(r, c.tick, c.at, full), c.level, 1) << c.name;
  }
}

}  // namespace
