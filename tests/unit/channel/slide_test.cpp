#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audiolib/channels.h"
#include "tests/capture/analysis.h"

namespace {

constexpr unsigned kRate = 44100;

// A synthetic source: frame n is f(n) on both sides, for `length` frames.
struct TestSource {
  enum Shape { kConstant, kRamp, kSine, kStep } shape;
  double hz = 0;  // sine frequency at the source's own rate kRate
  size_t length = SIZE_MAX;
  size_t position = 0;
  bool *released = nullptr;
  float peak = 1;  // kStep: its first eight frames, then 0.5

  float At(size_t n) const {
    switch (shape) {
      case kConstant: return 1.0f;
      case kRamp: return float(n) * 1e-6f;  // the output reveals the source position
      case kSine: return float(std::sin(2 * 3.14159265358979 * hz * double(n) / kRate));
      case kStep: return n < 8 ? peak : 0.5f;
    }
    return 0;
  }
};

uint32_t AddChannel(TestSource *src, double rate = kRate) {
  ChannelSource s;
  s.object = src;
  s.render = [](void *o, float *out, size_t frames) {
    auto *t = static_cast<TestSource *>(o);
    size_t n = 0;
    for (; n < frames && t->position < t->length; ++n, ++t->position)
      out[2 * n] = out[2 * n + 1] = t->At(t->position);
    return n;
  };
  s.restart = [](void *o) { static_cast<TestSource *>(o)->position = 0; };
  s.release = [](void *o) {
    auto *t = static_cast<TestSource *>(o);
    if (t->released) *t->released = true;
    delete t;
  };
  return ChannelCreate(s, rate);
}

// Mixes `frames` frames as an output that plays each frame as it is mixed.
std::vector<float> Render(size_t frames) {
  std::vector<float> out(2 * frames);
  ChannelsMix(out.data(), frames);
  ChannelsPlayed(ChannelsMixed());
  std::vector<float> left(frames);
  for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
  return left;
}

size_t Ms(double ms) { return size_t(ms * kRate / 1000); }

class ChannelTest : public testing::Test {
 protected:
  void SetUp() override { ChannelsOpen(kRate); }
  void TearDown() override { ChannelsClose(); }
};

TEST_F(ChannelTest, RateSlideSlowsTheSourceAndEndsOnTime) {
  uint32_t h = AddChannel(new TestSource{TestSource::kRamp});
  ASSERT_TRUE(ChannelPlay(h, false));
  ASSERT_TRUE(ChannelSlide(h, ATTRIB_FREQ, 1000, 500));
  std::vector<float> during = Render(Ms(500) - 1);
  EXPECT_TRUE(ChannelIsSliding(h, ATTRIB_FREQ));
  std::vector<float> last = Render(1);
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));
  // Source frames consumed: the mean rate (44100 + 1000) / 2 for half a second.
  EXPECT_NEAR(last[0] / 1e-6, 11275, 3);
  // Speed tracks the rate: full speed at first, 1000/44100 at the end.
  EXPECT_NEAR((during[100] - during[0]) / 1e-6, 100, 0.5);
  std::vector<float> after = Render(kRate);
  EXPECT_NEAR((after[kRate - 1] - after[0]) / 1e-6, 1000.0 * (kRate - 1) / kRate, 0.5);
}

TEST_F(ChannelTest, RateSlideLowersThePitch) {
  uint32_t h = AddChannel(new TestSource{TestSource::kSine, 2000});
  ChannelPlay(h, false);
  std::vector<float> start = Render(4096);
  EXPECT_NEAR(FrequencyOverTime(start, 4096, kRate)[0], 2000, 15);
  ChannelSlide(h, ATTRIB_FREQ, 1000, 500);
  Render(Ms(500));
  // 2000 Hz at 44100 played at 1000: 2000 * 1000 / 44100 = 45.4 Hz.
  std::vector<float> end = Render(32768);
  EXPECT_NEAR(FrequencyOverTime(end, 32768, kRate)[0], 2000.0 * 1000 / kRate, 2);
}

TEST_F(ChannelTest, NegativeVolumeFadesToSilenceThenStops) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
  ChannelPlay(h, false);
  ChannelSlide(h, ATTRIB_VOL, -1, 200);
  std::vector<float> fade = Render(Ms(200));
  EXPECT_NEAR(fade[0], 1, 0.001);
  EXPECT_NEAR(fade[Ms(100)], 0.5, 0.001);  // linear to 0 over the whole time
  EXPECT_NEAR(fade.back(), 0, 0.001);
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));
  EXPECT_FALSE(ChannelIsPlaying(h));
  std::vector<float> after = Render(1000);
  EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0);
}

TEST_F(ChannelTest, NewSlideReplacesTheRunningOne) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
  ChannelPlay(h, false);
  ChannelSlide(h, ATTRIB_VOL, 0, 1000);
  EXPECT_NEAR(Render(Ms(250)).back(), 0.75, 0.001);
  ChannelSlide(h, ATTRIB_VOL, 1, 100);  // from where the first one got to
  std::vector<float> second = Render(Ms(100));
  EXPECT_NEAR(second[Ms(50)], 0.875, 0.001);
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_VOL));
  EXPECT_NEAR(Render(Ms(1000)).back(), 1, 1e-6);  // the old slide is gone
}

TEST_F(ChannelTest, TimeZeroSetsAtOnce) {
  uint32_t a = AddChannel(new TestSource{TestSource::kRamp});
  ChannelPlay(a, false);
  ASSERT_TRUE(ChannelSlide(a, ATTRIB_FREQ, kRate / 2, 0));
  EXPECT_FALSE(ChannelIsSliding(a, ATTRIB_ANY));
  std::vector<float> half = Render(101);
  EXPECT_NEAR((half[100] - half[0]) / 1e-6, 50, 0.01);
  ASSERT_TRUE(ChannelSlide(a, ATTRIB_VOL, -1, 0));
  EXPECT_FALSE(ChannelIsPlaying(a));
}

TEST_F(ChannelTest, SlideRunsUntilItsLastFrameIsPlayed) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
  ChannelPlay(h, false);
  ChannelSlide(h, ATTRIB_VOL, -1, 100);
  std::vector<float> out(2 * Ms(300));
  ChannelsMix(out.data(), Ms(300));  // mixed well past the end, not yet played
  EXPECT_FALSE(ChannelIsPlaying(h));
  EXPECT_TRUE(ChannelIsSliding(h, ATTRIB_ANY));
  EXPECT_TRUE(ChannelIsSliding(h, ATTRIB_VOL));
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_FREQ));
  ChannelsPlayed(Ms(100) - 1);
  EXPECT_TRUE(ChannelIsSliding(h, ATTRIB_ANY));
  ChannelsPlayed(Ms(100));
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));
}

// An output that keeps `queue` frames mixed ahead of what it plays, as a
// device with buffers queued does; each step plays and mixes one buffer.
struct QueuedOutput {
  explicit QueuedOutput(size_t queue) : queue(queue) {}
  size_t queue, buffer = Ms(20);
  std::vector<float> mixed;  // left channel of every frame mixed

  void Mix(size_t frames) {
    std::vector<float> out(2 * frames);
    ChannelsMix(out.data(), frames);
    for (size_t i = 0; i < frames; ++i) mixed.push_back(out[2 * i]);
    ChannelsPlayed(ChannelsMixed() > queue ? ChannelsMixed() - queue : 0);
  }
  uint64_t Played() const { return ChannelsMixed() - queue; }
};

TEST_F(ChannelTest, SlideReachesItsTargetInTheFrameHeardWhenItEnds) {
  struct Case {
    const char *name;
    double queueMs, slideMs;
  } cases[] = {
      {"no queue", 0, 200},
      {"four buffers queued", 80, 200},
      {"queue longer than most of the slide", 180, 200},
      {"queue longer than the slide", 300, 200},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    ChannelsOpen(kRate);
    uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
    ChannelPlay(h, false);
    QueuedOutput output(Ms(k.queueMs));
    output.Mix(output.queue);  // fills the queue at full volume
    output.Mix(Ms(100));
    const uint64_t requested = output.Played(), firstFree = ChannelsMixed();
    const uint64_t ends = requested + Ms(k.slideMs);
    ASSERT_TRUE(ChannelSlide(h, ATTRIB_VOL, 0, unsigned(k.slideMs)));
    // Play on until the end is heard; it counts as sliding until then.
    while (output.Played() < ends) {
      EXPECT_TRUE(ChannelIsSliding(h, ATTRIB_VOL)) << "played " << output.Played();
      output.Mix(std::min<uint64_t>(output.buffer, ends - output.Played()));
    }
    EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));
    const std::vector<float> &v = output.mixed;
    // What was queued at the request plays unchanged; from there the volume
    // falls in a straight line to 0 in the frame heard `slideMs` after it.
    EXPECT_EQ(v[firstFree - 1], 1);
    if (ends > firstFree) {
      size_t length = ends - firstFree;
      for (size_t k : {size_t(0), length / 2, length - 1})
        EXPECT_NEAR(v[firstFree + k], 1 - double(k) / length, 1e-4) << k << " frames in";
    } else {
      EXPECT_EQ(v[firstFree], 0);  // set at once: nothing of it can be heard in time
    }
    EXPECT_EQ(*std::max_element(v.begin() + std::max(firstFree, ends), v.end()), 0);
    ChannelsClose();
  }
}

TEST_F(ChannelTest, QueuedSlideStartsFromTheValueAtTheFirstFrameItCanChange) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
  ChannelPlay(h, false);
  QueuedOutput output(Ms(80));
  output.Mix(output.queue);
  ChannelSlide(h, ATTRIB_VOL, 0, 1000);  // the volume at the end of the queue: 1
  output.Mix(Ms(100));                   // mixed 100 of the 920 ms it has: 1 - 100 / 920
  const uint64_t firstFree = ChannelsMixed();
  const uint64_t ends = output.Played() + Ms(200);
  ChannelSlide(h, ATTRIB_VOL, 1, 200);
  while (output.Played() < ends) output.Mix(output.buffer);
  const std::vector<float> &v = output.mixed;
  EXPECT_NEAR(v[firstFree - 1], 1 - 100.0 / 920, 1e-3);
  EXPECT_NEAR(v[firstFree + (ends - firstFree) / 2], (1 + 1 - 100.0 / 920) / 2, 1e-3);
  EXPECT_NEAR(v[ends - 1], 1, 1e-4);
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));
}

TEST_F(ChannelTest, StalePlayedReportIsIgnored) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
  ChannelPlay(h, false);
  std::vector<float> out(2 * Ms(100));
  ChannelsMix(out.data(), Ms(100));
  ChannelsPlayed(Ms(60));
  ChannelsPlayed(Ms(40));              // a coarser clock, behind the device's own
  ChannelSlide(h, ATTRIB_VOL, 0, 50);  // ends in the frame heard at 60 + 50 ms
  ChannelsMix(out.data(), Ms(100));
  ChannelsPlayed(Ms(110) - 1);
  EXPECT_TRUE(ChannelIsSliding(h, ATTRIB_VOL));
  ChannelsPlayed(Ms(110));
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_VOL));
}

TEST_F(ChannelTest, SlidesFinishOnAChannelThatIsNotPlaying) {
  // A stream that ended must not keep a slide, and so the caller, waiting.
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant, 0, 10});
  ChannelPlay(h, false);
  Render(100);
  EXPECT_FALSE(ChannelIsPlaying(h));
  ChannelSlide(h, ATTRIB_FREQ, 1000, 50);
  Render(Ms(50));
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));
}

TEST_F(ChannelTest, SourceEndStopsTheChannelAfterItsLastFrame) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant, 0, 10});
  ChannelPlay(h, false);
  std::vector<float> out = Render(20);
  EXPECT_EQ(out[9], 1);
  EXPECT_EQ(out[10], 0);
  EXPECT_FALSE(ChannelIsPlaying(h));
  ASSERT_TRUE(ChannelPlay(h, true));  // restart plays it again from the top
  EXPECT_EQ(Render(1)[0], 1);
}

TEST_F(ChannelTest, ChannelsMixTogetherAndCloseReleasesThem) {
  bool released = false;
  auto *first = new TestSource{TestSource::kConstant};
  first->released = &released;
  uint32_t a = AddChannel(first), b = AddChannel(new TestSource{TestSource::kConstant});
  EXPECT_NE(a, b);
  ChannelPlay(a, false);
  ChannelPlay(b, false);
  ChannelSlide(b, ATTRIB_VOL, 0.25f, 0);
  EXPECT_FLOAT_EQ(Render(1)[0], 1.25f);
  std::vector<int16_t> pcm(2);
  ChannelsMixPcm16(pcm.data(), 1);
  EXPECT_EQ(pcm[0], 32767);  // turned down to full scale
  ChannelsClose();
  EXPECT_TRUE(released);
  EXPECT_FALSE(ChannelPlay(a, false));
}

// 16-bit frames of the mix, left side.
std::vector<int16_t> RenderPcm16(size_t frames) {
  std::vector<int16_t> pcm(2 * frames), left(frames);
  ChannelsMixPcm16(pcm.data(), frames);
  for (size_t i = 0; i < frames; ++i) left[i] = pcm[2 * i];
  return left;
}

// Two full-scale sines in phase for 0.1 s beside a half-scale one: the loud
// part is turned down, not flattened at full scale (clipped, half of it
// would be), and the quiet one comes back to its own level within a second.
TEST_F(ChannelTest, MixPastFullScaleIsTurnedDownInsteadOfClipped) {
  for (int i = 0; i < 2; ++i) {
    uint32_t h = AddChannel(new TestSource{TestSource::kSine, 441, Ms(100)});
    ChannelPlay(h, false);
  }
  uint32_t quiet = AddChannel(new TestSource{TestSource::kSine, 441});
  ChannelSlide(quiet, ATTRIB_VOL, 0.5f, 0);
  ChannelPlay(quiet, false);
  const std::vector<int16_t> loud = RenderPcm16(Ms(100));
  size_t atFullScale = 0;
  for (int16_t v : loud) atFullScale += v == 32767 || v <= -32767;
  EXPECT_LT(atFullScale, loud.size() / 10) << "flattened peaks";
  EXPECT_GT(*std::max_element(loud.begin(), loud.end()), 32000);
  RenderPcm16(Ms(1000));
  const std::vector<int16_t> after = RenderPcm16(100);
  for (size_t i = 0; i < after.size(); ++i) {
    double expected = 0.5 * std::sin(2 * 3.14159265358979 * 441 * double(Ms(1100) + i) / kRate);
    EXPECT_NEAR(after[i], expected * 32767, 1) << "frame " << i << " after the loud part";
  }
}

// Only a mix past full scale turns the mix down: a peak of exactly full
// scale, either way, or a NaN leaves the 0.5 after it at 16384; the least
// step past full scale turns it down to 16383.
TEST_F(ChannelTest, OnlyAMixPastFullScaleIsTurnedDown) {
  const struct {
    float peak;
    int16_t after;
  } cases[] = {
      {1.0f, 16384},
      {-1.0f, 16384},
      {std::nextafter(1.0f, 2.0f), 16383},
      {std::nextafter(-1.0f, -2.0f), 16383},
      {NAN, 16384},
  };
  for (const auto &c : cases) {
    ChannelsOpen(kRate);
    auto *step = new TestSource{TestSource::kStep};
    step->peak = c.peak;
    ChannelPlay(AddChannel(step), false);
    const std::vector<int16_t> pcm = RenderPcm16(16);  // the 16-bit conversion's wide path
    if (!std::isnan(c.peak)) {
      EXPECT_EQ(pcm[0], c.peak > 0 ? 32767 : -32767) << c.peak;
    }
    EXPECT_EQ(pcm[8], c.after) << c.peak;
  }
}

TEST_F(ChannelTest, RefusesUnknownHandlesAttributesAndValues) {
  uint32_t h = AddChannel(new TestSource{TestSource::kConstant});
  struct Case {
    const char *name;
    bool result;
  } cases[] = {
      {"play unknown", ChannelPlay(h + 1, false)},
      {"slide unknown handle", ChannelSlide(h + 1, ATTRIB_VOL, 0, 10)},
      {"slide attribute 0", ChannelSlide(h, 0, 0, 10)},
      {"slide attribute 3", ChannelSlide(h, 3, 0, 10)},
      {"rate 0", ChannelSlide(h, ATTRIB_FREQ, 0, 10)},
      {"rate NaN", ChannelSlide(h, ATTRIB_FREQ, NAN, 10)},
      {"volume NaN", ChannelSlide(h, ATTRIB_VOL, NAN, 10)},
      {"sliding unknown handle", ChannelIsSliding(h + 1, ATTRIB_ANY)},
      {"sliding attribute 3", ChannelIsSliding(h, 3)},
  };
  for (const Case &c : cases) EXPECT_FALSE(c.result) << c.name;
  EXPECT_FALSE(ChannelIsSliding(h, ATTRIB_ANY));  // nothing was started
}

TEST(ChannelTable, CreateNeedsAnOpenTable) {
  bool released = false;
  auto *src = new TestSource{TestSource::kConstant};
  src->released = &released;
  EXPECT_EQ(AddChannel(src), 0u);
  EXPECT_TRUE(released);
}

}  // namespace
