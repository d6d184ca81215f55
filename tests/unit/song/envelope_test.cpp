// Instrument envelopes, fade-out and key off, by level per tick.
#include <gtest/gtest.h>

#include "render.h"

// FT2 glides a volume change over the tick: its end holds the tick's level.
static double LevelAtTick(const Render &r, int tick) {
  return Level(r, size_t(tick + 1) * kTick - 16, size_t(tick + 1) * kTick);
}

// The note starts on row 0; key off on row 2 (tick 12).
static Render WithEnvelope(MwEnvelope e, int fadeout) {
  MwModule m = OnePattern("C-6 01\n\n===");
  m.instruments[0].volume = e;
  m.instruments[0].fadeout = fadeout;
  return RenderBytes(WriteXm(m), 0.5);
}

TEST(Envelopes, VolumeOverTicks) {
  MwEnvelope sustained{{{0, 64}, {4, 16}, {8, 64}}, true, 1, -1, -1};
  MwEnvelope looped{{{0, 64}, {2, 0}}, true, -1, 0, 1};
  const struct {
    const char *name;
    MwEnvelope envelope;
    int fadeout, tick;
    double level;
  } cases[] = {
      {"interpolates between points", sustained, 0, 2, 40 / 64.0},
      {"holds at the sustain point", sustained, 0, 10, 16 / 64.0},
      {"goes on after key off", sustained, 0, 14, 40 / 64.0},
      {"fades out after key off", sustained, 4095, 13, 28 / 64.0 * (32768 - 2 * 4095) / 32768},
      {"is silent once faded", sustained, 4095, 20, 0},
      {"loops", looped, 0, 5, 32 / 64.0},
      {"loops back to the start", looped, 0, 6, 1},
      {"keeps looping after key off", looped, 0, 15, 32 / 64.0},
      {"FT2: a loop that ends on the first point never loops",
       {{{0, 64}, {4, 16}}, true, -1, 0, 0},
       0,
       6,
       16 / 64.0},
  };
  double full = LevelAtTick(RenderBytes(WriteXm(OnePattern("C-6 01")), 0.1), 1);
  for (const auto &c : cases)
    EXPECT_NEAR(LevelAtTick(WithEnvelope(c.envelope, c.fadeout), c.tick) / full, c.level, 0.02)
        << c.name;
}

// FT2 keeps the fraction of an envelope's step between points: halfway
// from 1 to 2 plays 1.5, not 1.
TEST(Envelopes, Ft2KeepsTheFractionBetweenPoints) {
  Render r = WithEnvelope({{{0, 1}, {2, 2}}, true, 1, -1, -1}, 0);
  EXPECT_NEAR(LevelAtTick(r, 1) / LevelAtTick(r, 2), 0.75, 0.03);
}

// A note that has faded out has ended: an instrument number alone brings
// back one still fading, not one faded away, unless its key off cut the
// volume (FT2's without a volume envelope, and without a number beside it).
// Key off on row 1 (tick 6); 4000 a tick fades it out by tick 15.
TEST(Envelopes, FadedNoteHasEnded) {
  const struct {
    const char *rows;
    bool envelope;
    double level;  // on tick 26, of full
  } cases[] = {
      {"C-6 01\n===\n--- 01", true, 1},
      {"C-6 01\n===\n\n--- 01", true, 0},
      {"C-6 01\n===\n\n--- 01", false, 1},
      {"C-6 01\n=== 01\n\n--- 01", false, 0},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    m.instruments[0].volume = {{{0, 64}}, c.envelope, 0, -1, -1};
    m.instruments[0].fadeout = 4000;
    Render r = RenderBytes(WriteXm(m), 0.6);
    double full = LevelAtTick(r, 2);
    EXPECT_NEAR(LevelAtTick(r, 26) / full, c.level, 0.02) << c.rows << " " << c.envelope;
  }
}

// FT2's key off without a volume envelope cuts the volume and starts the
// fade-out all the same: a volume set later is heard, fading.
TEST(Envelopes, Ft2FadesAfterKeyOffWithoutAnEnvelope) {
  const struct {
    int fadeout, tick;
    double level;
  } cases[] = {
      {0, 14, 1},
      {4095, 12, (32768 - 7 * 4095) / 32768.0},  // key off on tick 6, the volume back on tick 12
      {4095, 14, 0},
  };
  double full = LevelAtTick(RenderBytes(WriteXm(OnePattern("C-6 01")), 0.1), 1);
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-6 01\n===\n--- .. 50");
    m.instruments[0].fadeout = c.fadeout;
    Render r = RenderBytes(WriteXm(m), 0.5);
    EXPECT_NEAR(LevelAtTick(r, 9) / full, 0, 0.01) << "cut by the key off";
    EXPECT_NEAR(LevelAtTick(r, c.tick) / full, c.level, 0.02) << c.fadeout << " " << c.tick;
  }
}

// FT2 loops an envelope on arriving at the loop's end point: set past it
// by Lxx, the envelope runs on to its last point and stays there.
TEST(Envelopes, Ft2PositionSetPastTheLoopEndLeavesTheLoop) {
  MwModule m = OnePattern("C-6 01 .. L05");
  m.instruments[0].volume = {{{0, 64}, {4, 16}, {8, 64}}, true, -1, 0, 1};
  Render r = RenderBytes(WriteXm(m), 0.4);
  double full = LevelAtTick(RenderBytes(WriteXm(OnePattern("C-6 01")), 0.1), 1);
  for (int tick = 4; tick < 20; tick++) EXPECT_NEAR(LevelAtTick(r, tick) / full, 1, 0.02) << tick;
}

// FT2 changes the playing instrument only with a note: a number alone, of
// another instrument or of none, brings back the playing sample's volume
// and keeps the playing instrument's envelope; the next note plays the
// number's instrument, unless a tone portamento's note stood beside it.
// Instrument 1 plays at volume 42 with an envelope held at 21, instrument
// 2 at volume 20 without one.
TEST(Envelopes, Ft2InstrumentNumberAloneKeepsThePlayingInstrument) {
  const struct {
    const char *name, *rows;
    int tick;
    double level;  // of instrument 1's note
  } cases[] = {
      {"another number resets the playing one", "C-6 01\n--- .. .. C10\n--- 02", 14, 1},
      {"a missing number too", "C-6 01\n--- .. .. C10\n--- 03", 14, 1},
      // The row before brought back volume 42; a note without a number keeps it.
      {"the next note plays the number's instrument", "C-6 01\n--- 02\nC-6", 14, 64 / 21.0},
      {"on a silent channel, its own sample's volume", "--- 01\nC-6", 10, 1},
      {"but not one beside a tone portamento", "C-6 01\nD-6 02 .. 301\nC-6", 14, 1},
      // Without a note beside it the portamento leaves the number alone.
      {"a number and a portamento without a note", "C-6 01\n--- 02 .. 301\nC-6", 14, 64 / 21.0},
      {"a missing one so: the next note plays nothing", "C-6 01\n--- 03 .. 301\nC-6", 14, 0},
  };
  auto play = [](const char *rows, const char *tracker = "FastTracker v2.00") {
    MwModule m = OnePattern(rows);
    m.trackerName = tracker;
    m.instruments[0].samples[0].volume = 42;
    m.instruments[0].volume = {{{0, 21}}, true, 0, -1, -1};
    m.instruments.push_back(LoopedInstrument(SquareWave(32, 64)));
    m.instruments[1].samples[0].volume = 20;
    return RenderBytes(WriteXm(m), 0.4);
  };
  const double first = LevelAtTick(play("C-6 01"), 4);
  for (const auto &c : cases)
    EXPECT_NEAR(LevelAtTick(play(c.rows), c.tick) / first, c.level, 0.02) << c.name;
  // ModPlug Tracker's XMs take the number's instrument beside a tone portamento too.
  const char *modPlug = "FastTracker v 2.00";
  EXPECT_NEAR(LevelAtTick(play("C-6 01\nD-6 02 .. 301\nC-6", modPlug), 14) /
                  LevelAtTick(play("C-6 01", modPlug), 4),
              64 / 21.0, 0.02);
}

// FT2: the volume of a number alone before the channel's first note waits
// for that note, but its envelope stays where an Lxx put it meanwhile.
TEST(Envelopes, Ft2WaitingNumberLeavesTheEnvelopeWhereItIs) {
  MwModule m = OnePattern("--- 01\n--- .. .. L08\nC-6");
  m.instruments[0].volume = {{{0, 16}, {8, 64}}, true, -1, -1, -1};
  double full = LevelAtTick(RenderBytes(WriteXm(OnePattern("C-6 01")), 0.1), 1);
  EXPECT_NEAR(LevelAtTick(RenderBytes(WriteXm(m), 0.4), 13) / full, 1, 0.02);
}

// The envelope has fallen silent by tick 4; a note delayed to tick 7 starts
// it again even without an instrument number, as in FT2.
TEST(Envelopes, DelayedNoteRestartsTheEnvelope) {
  for (const char *rows : {"C-6 01\nC-6 .. .. ED1", "C-6 01\n--- .. .. ED1"}) {
    MwModule m = OnePattern(rows);
    m.instruments[0].volume = {{{0, 64}, {4, 0}}, true, -1, -1, -1};
    Render r = RenderBytes(WriteXm(m), 0.2);
    double full = LevelAtTick(r, 0);
    EXPECT_LT(LevelAtTick(r, 5), 0.01 * full) << rows;
    EXPECT_NEAR(LevelAtTick(r, 8) / full, 48 / 64.0, 0.02) << rows;
  }
}

TEST(Envelopes, PanningEnvelopeMovesTheNote) {
  MwModule m = OnePattern("C-6 01");
  m.instruments[0].panning = {{{0, 64}}, true, -1, -1, -1};  // hard right
  double centred = LevelAtTick(RenderBytes(WriteXm(OnePattern("C-6 01")), 0.1), 1);
  // FT2's panning stops short of the edge: 1/16 of the level stays on the left.
  EXPECT_NEAR(LevelAtTick(RenderBytes(WriteXm(m), 0.1), 1) / centred, 0.0625 / std::sqrt(0.5),
              0.01);
}

// FT2 keeps a panning envelope that sits at its sustain when the key goes
// up there for good; one keyed off before it gets there runs on. The
// envelope goes from the centre hard left (sustain) then hard right.
TEST(Envelopes, Ft2PanningEnvelopeHeldAtKeyOffStaysHeld) {
  const struct {
    const char *name, *rows;
    double left;  // of hard left, at tick 20
  } cases[] = {
      {"keyed off at the sustain: held", "C-6 01\n\n===", 1},
      {"keyed off before it: runs on to the right", "C-6 01 .. K02", 0.0625},
  };
  auto play = [](const char *rows, MwEnvelope panning) {
    MwModule m = OnePattern(rows);
    m.instruments[0].volume = {{{0, 64}}, true, -1, -1, -1};  // key off does not cut
    m.instruments[0].panning = panning;
    return RenderBytes(WriteXm(m), 0.5);
  };
  const double hardLeft = LevelAtTick(play("C-6 01", {{{0, 0}}, true, -1, -1, -1}), 1);
  for (const auto &c : cases) {
    Render r = play(c.rows, {{{0, 32}, {4, 0}, {8, 64}}, true, 1, -1, -1});
    EXPECT_NEAR(LevelAtTick(r, 20) / hardLeft, c.left, 0.01) << c.name;
  }
}

// FT2's auto-vibrato swings `depth` 64ths of a semitone each way, upwards
// first, its offset cut towards zero, and steps before it plays, at rate 0
// too; the sweep grows it over its ticks while the key is down.
TEST(Envelopes, AutoVibratoBendsThePitch) {
  const struct {
    const char *name;
    int type, sweep, rate, tick;
    double semitones;
  } cases[] = {
      {"square: up from the first tick", 1, 0, 64, 0, 15 / 64.0},
      {"square: then down", 1, 0, 64, 2, -15 / 64.0},
      {"sine: up at its crest", 0, 0, 64, 0, 15 / 64.0},
      {"ramp down: falls first", 2, 0, 64, 0, -7 / 64.0},
      {"ramp up: 7.5 periods cut to 7", 3, 0, 64, 0, 7 / 64.0},
      {"ramp up: dips at the half", 3, 0, 128, 0, 15 / 64.0},
      {"square at rate 0: held up", 1, 0, 0, 5, 15 / 64.0},
      {"sweep: half way at first, cut to 7", 1, 2, 64, 0, 7 / 64.0},
      // six steps of 480 by the key off on tick 6, then no more
      {"sweep: stops at key off", 1, 8, 64, 8, 11 / 64.0},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern("C-6 01\n===");
    m.instruments[0].volume = {{{0, 64}}, true, -1, -1, -1};  // key off does not cut
    m.instruments[0].vibDepth = 15;
    m.instruments[0].vibRate = c.rate;  // 64: a cycle every 4 ticks
    m.instruments[0].vibType = c.type;
    m.instruments[0].vibSweep = c.sweep;
    Render r = RenderBytes(WriteXm(m), 0.2);
    double hz = Frequency(r, size_t(c.tick) * kTick + 40, size_t(c.tick + 1) * kTick - 40);
    EXPECT_NEAR(Semitones(hz, 8363.0 * 4 / 32), c.semitones, 0.006) << c.name;
  }
}

// A volume cut mid-wave clicks unless ramped: by the program's ramp, or by
// FT2 itself, which ramps every cut.
static double LargestStep(const char *tracker, unsigned flags) {
  MwModule m = OnePattern("C-4 01\n--- .. .. C00");
  m.trackerName = tracker;
  m.instruments[0].samples[0].data = SineWave(256, 256);
  m.instruments[0].samples[0].loopLength = 256;
  Render r = RenderBytes(WriteXm(m), 0.3, flags);
  double largest = 0;
  for (size_t i = 1; i < r.left.size(); i++)
    largest = std::fmax(largest, std::fabs(r.left[i] - r.left[i - 1]));
  return largest;
}

TEST(Ramps, RampingRemovesClicks) {
  double hard = LargestStep("MilkyTracker", 0);
  EXPECT_GT(hard, 0.05);
  EXPECT_LT(LargestStep("MilkyTracker", SONG_RAMPS), hard / 10);
  EXPECT_LT(LargestStep("FastTracker v2.00", 0), hard / 10);
}

// FT2 fades a new note in, the old one out and a set volume over 5 ms (220
// frames at 44100 Hz), in a straight line; the others change at once. The
// sample is a constant, so the output is the gain.
TEST(Ramps, Ft2RampsNotesAndSetVolumesOver5ms) {
  const struct {
    const char *name, *tracker, *rows;
    size_t at;        // the frame the change starts on
    double from, to;  // the level before and after, of full
  } cases[] = {
      {"a note fades in", "FastTracker v2.00", "C-4 01", 0, 0, 1},
      {"a set volume", "FastTracker v2.00", "C-4 01\n--- .. 20", 6 * kTick, 1, 0.25},
      {"a new note over the old", "FastTracker v2.00", "C-4 01\nC-4 01 20", 6 * kTick, 1, 0.25},
      {"a cut", "FastTracker v2.00", "C-4 01\n--- .. .. C00", 6 * kTick, 1, 0},
      {"at once elsewhere", "MilkyTracker", "C-4 01\n--- .. 20", 6 * kTick, 1, 0.25},
  };
  auto play = [](const char *tracker, const char *rows) {
    MwModule m = OnePattern(rows);
    m.trackerName = tracker;
    m.instruments[0] = LoopedInstrument(std::vector<int16_t>(64, 16384), true);
    return RenderBytes(WriteXm(m), 0.3);
  };
  for (const auto &c : cases) {
    const double full = play(c.tracker, "C-4 01").left[1000];
    ASSERT_GT(full, 0.05) << c.name;
    Render r = play(c.tracker, c.rows);
    const bool ramps = c.tracker[0] == 'F';
    const double half = ramps ? (c.from + c.to) / 2 : c.to;
    EXPECT_NEAR(r.left[c.at + 110] / full, half, 0.02) << c.name;
    EXPECT_NEAR(r.left[c.at + 221] / full, c.to, 0.01) << c.name;
    if (c.at) {
      EXPECT_NEAR(r.left[c.at - 1] / full, c.from, 0.01) << c.name;
    }
  }
}

// FT2's E9x retriggers the note with its envelopes; Rxy leaves them running.
TEST(Envelopes, RetriggerRestartsThemOnlyForE9x) {
  const struct {
    const char *rows;
    double level;  // at the end of tick 8
  } cases[] = {
      {"C-6 01\n--- .. .. E92", 1},
      {"C-6 01\n--- .. .. R02", 1 - 8 / 12.0},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    m.instruments[0].volume = {{{0, 64}, {12, 0}}, true, -1, -1, -1};
    Render r = RenderBytes(WriteXm(m), 0.3);
    EXPECT_NEAR(LevelAtTick(r, 8) / LevelAtTick(r, 0), c.level, 0.03) << c.rows;
  }
}
