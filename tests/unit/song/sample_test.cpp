// Sample data and loops, frame by frame: rendered at 8363 Hz, C-4 steps
// exactly one frame per frame, and panning 0 gives the left channel the
// whole of the mixing level. The modules name a tracker that starts notes
// at once (FT2 fades them in), so every frame plays at full level.
#include <gtest/gtest.h>

#include "render.h"

static std::vector<float> Played(MwSample s, size_t frames, bool it = false,
                                 uint32_t itRate = 8363) {
  s.panning = 0;
  s.rate = it ? itRate : 0;
  MwModule m = OnePattern("C-4 01");
  m.trackerName = "MilkyTracker";
  m.instruments[0].samples = {s};
  m.channelPanning = {0};  // IT: hard left
  Render r = RenderBytes(it ? WriteIt(m) : WriteXm(m), double(frames) / 8363 + 0.01, 0, 8363);
  r.left.resize(frames);
  return r.left;
}

// The level one frame of full scale plays at.
static double Gain(bool it = false) {
  MwSample s;
  s.data.assign(16, 16384);
  s.sixteenBit = true;
  return Played(s, 8, it)[4] * 2;
}

static MwSample Ramp(int frames, bool sixteenBit) {
  MwSample s;
  for (int i = 0; i < frames; i++) s.data.push_back(int16_t(i * 3000));
  s.sixteenBit = sixteenBit;
  return s;
}

TEST(Samples, LoopsPlayInOrder) {
  const struct {
    const char *name;
    bool pingPong, it;
    std::vector<int> frames;  // sample frame played at each output frame
  } cases[] = {
      {"forward loop 4..7", false, false, {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5}},
      // FT2 mirrors the position about the loop's edges: the last frame
      // three times, the first once, a pass of 2 x 6 frames.
      {"ping-pong 2..7 turns about its edges", true, false, {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 6,
                                                             5, 4, 3, 2, 3, 4, 5, 6, 7, 7, 7}},
      // IT turns on the last frame and past the first: 2 x 6 - 1 frames.
      {"IT ping-pong 2..7 plays its last frame twice", true, true, {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5,
                                                                    4, 3, 2, 3, 4, 5, 6, 7, 7, 6}},
  };
  for (const auto &c : cases) {
    MwSample s = Ramp(8, true);
    s.loopStart = c.pingPong ? 2 : 4;
    s.loopLength = c.pingPong ? 6 : 4;
    s.pingPong = c.pingPong;
    std::vector<float> out = Played(s, c.frames.size(), c.it);
    for (size_t i = 0; i < c.frames.size(); i++)
      EXPECT_NEAR(out[i], c.frames[i] * 3000 / 32768.0 * Gain(c.it), 1e-4)
          << c.name << " frame " << i;
  }
}

// A forward loop shorter than the step ends the note where it is reached:
// frame 4 then falls away as a one-shot's last frame does. A loop exactly a
// step long, or a ping-pong loop, holds. The loops start at frame 4; rendered
// at 8363 Hz, C-4 of rate R steps R / 8363 frames.
TEST(Samples, LoopShorterThanTheStepEndsTheNote) {
  const struct {
    const char *name;
    uint32_t length, rate;
    bool pingPong, holds;
  } cases[] = {
      {"one frame at a step of 1.5 ends", 1, 12545, false, false},
      {"one frame at a step of one holds", 1, 8363, false, true},
      {"one frame at half a step holds", 1, 4181, false, true},
      {"two frames at a step over two end", 2, 17000, false, false},
      {"two frames at a step of two hold", 2, 16726, false, true},
      {"a ping-pong frame holds", 1, 8363, true, true},
  };
  for (const auto &c : cases) {
    MwSample s;
    s.data.assign(8, 16384);
    s.sixteenBit = true;
    s.loopStart = 4, s.loopLength = c.length, s.pingPong = c.pingPong;
    std::vector<float> out = Played(s, 200, true, c.rate);
    ASSERT_GT(out[4], 0.1) << c.name;
    EXPECT_NEAR(out[199] / out[4], c.holds ? 1 : std::pow(255 / 256.0, 190), 0.05) << c.name;
  }
}

TEST(Samples, DeltaCodedDataDecodes) {
  MwSample s;
  s.data = {0, 30000, -30000, 12345, -1, 32767, -32768, 256, -256};
  for (bool sixteen : {true, false}) {
    s.sixteenBit = sixteen;
    std::vector<float> out = Played(s, s.data.size());
    for (size_t i = 0; i < s.data.size(); i++) {
      double expected = sixteen ? s.data[i] / 32768.0 : (s.data[i] >> 8) / 128.0;
      EXPECT_NEAR(out[i], expected * Gain(), 1e-4) << (sixteen ? "16-bit " : "8-bit ") << i;
    }
  }
}

// A one-shot ends on its last frame, which then falls away by a 256th a
// frame instead of stopping dead with a click, and is gone in 4000 frames.
TEST(Samples, OneShotFallsAwayFromItsLastFrame) {
  std::vector<float> out = Played(Ramp(8, false), 4000);
  ASSERT_GT(out[7], 0.1);
  for (size_t i = 8; i < 12; i++)
    EXPECT_NEAR(out[i], out[7] * std::pow(255 / 256.0, i - 7), 1e-5) << i;
  EXPECT_EQ(out[3999], 0);
}

// A one-shot whose last step skips its last frame falls away from the value
// it last played: 1.5 frames a step through 0..24000 in 3000s end at 7.5,
// halfway between 21000 and 24000.
TEST(Samples, OneShotFallsAwayFromWhereItLastStood) {
  std::vector<float> out = Played(Ramp(9, true), 10, true, 12545);
  for (size_t i = 6; i < 10; i++)
    EXPECT_NEAR(out[i], 22500 / 32768.0 * Gain(true) * std::pow(255 / 256.0, i - 5), 1e-4) << i;
}

// A one-shot started past its end (ProTracker's 9xx) plays nothing, and
// leaves no last frame behind to fade.
TEST(Samples, OneShotStartedPastItsEndStaysSilent) {
  MwModule m = OneModPattern("C-3 01 .. 9FA");
  m.instruments[0] = LoopedInstrument(SquareWave(32, 500));
  m.instruments[0].samples[0].loopLength = 0;
  Render r = RenderBytes(WriteMod(m), 0.2);
  ASSERT_GT(r.frames, 0u);
  EXPECT_EQ(Level(r, 0, r.frames), 0);
}

// ProTracker: an instrument number without a note lets the playing sample
// run to its end; then the new sample's loop plays, or silence without one.
TEST(Samples, ProTrackerSwapsTheSampleAtItsEnd) {
  for (bool looped : {true, false}) {
    MwModule m = OneModPattern("C-4 01\n\n--- 02");
    m.instruments[0] = LoopedInstrument(SquareWave(32, 4096, 24000));  // ends after 0.49 s
    m.instruments.push_back(LoopedInstrument(SquareWave(16, 64, 6000)));
    if (!looped) m.instruments[1].samples[0].loopLength = 0;
    Render r = RenderBytes(WriteMod(m), 0.8);
    size_t before = size_t(0.4 * kRate), after = size_t(0.6 * kRate);
    double first = Level(r, 0, 2000);
    EXPECT_NEAR(Level(r, before, before + 2000) / first, 1, 0.02) << looped;
    EXPECT_NEAR(Level(r, after, after + 2000) / first, looped ? 0.25 : 0, 0.02) << looped;
  }
}

// Soundtracker's 15-instrument files keep the loop start in bytes, and a
// looped sample plays from it; ProTracker's count words and play the part
// before the loop first. The sample: 256 frames of a 32-frame square, then
// 256 of an 8-frame one, looped from frame 256 to the end.
TEST(Samples, SoundtrackerLoopStartCountsBytes) {
  for (bool soundtracker : {true, false}) {
    MwModule m = OneModPattern("C-3 01");
    m.signature = soundtracker ? "" : "M.K.";
    MwSample &s = m.instruments[0].samples[0];
    s.data = SquareWave(32, 256);
    std::vector<int16_t> loop = SquareWave(8, 256);
    s.data.insert(s.data.end(), loop.begin(), loop.end());
    s.loopStart = 256;
    s.loopLength = 256;
    Render r = RenderBytes(WriteMod(m), 0.2);
    double c1 = 3546894.6 / 856;  // C-1 plays this many frames a second
    EXPECT_NEAR(Frequency(r, 100, 2000), soundtracker ? c1 / 8 : c1 / 32, 2) << soundtracker;
    EXPECT_NEAR(Frequency(r, 6000, 8000), c1 / 8, 2) << soundtracker;
  }
}

// FT2 checks a note's range with the relative note (here -40) of an
// instrument number's sample beside it, else of the sample the channel last
// played (none yet: 0). Out of range (C-2 at -40) the note is ignored and
// the old one plays on, beside an instrument without samples too; in range
// such an instrument silences, and a note checked with 0 that falls below
// C-0 plays at C-0. The range starts a semitone below C-0 (D#3 at -40),
// which plays as C-0. The square sounds 261.6 Hz at C-4.
TEST(Samples, Ft2ChecksANotesRangeWithTheLastSample) {
  const struct {
    const char *rows;
    double hz;  // after row 4; 0 = silent
  } cases[] = {
      {"C-6 01\n\n\n\nC-4 02", 0},
      {"C-6 01\n\n\n\nC-2 02", 261.6 / 4 * std::pow(2, 8 / 12.0)},  // C-6 sounds G#2
      {"C-6 01\n\n\n\nC-2", 261.6 / 4 * std::pow(2, 8 / 12.0)},
      {"--- 01\n\n\n\nC-2", 261.6 / 16},
      {"C-2 01\n\n\n\nC-3", 261.6 / 16},  // the ignored C-2 left the channel at 0
      {"C-6 01\n\n\n\nD#3 01", 261.6 / 16},
      {"C-6 01\n\n\n\nD#3", 261.6 / 16},
      {"C-6 01\n\n\n\nD-3 01", 261.6 / 4 * std::pow(2, 8 / 12.0)},
  };
  for (const auto &c : cases) {
    MwModule m = OnePattern(c.rows);
    m.instruments[0].samples[0].relativeNote = -40;
    m.instruments.push_back(MwInstrument{});
    Render r = RenderBytes(WriteXm(m), 1.5);
    ASSERT_GT(r.frames, 70 * kTick);
    if (c.hz == 0) EXPECT_EQ(Level(r, 26 * kTick, 70 * kTick), 0) << c.rows;
    else EXPECT_NEAR(Frequency(r, 26 * kTick, 70 * kTick), c.hz, c.hz * 0.01) << c.rows;
  }
}
