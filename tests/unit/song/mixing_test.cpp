// The mixer works in blocks, four frames at a time, and filters voices side
// by side: none of that may show in the render, whatever the size of the
// caller's buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audiolib/player/mixer.h"
#include "tests/unit/song/render.h"

// Everything the block mixer splits on at once: eight filtered voices (two
// groups of four) of which one-shot ones end mid-block, background notes,
// a stereo sample, volume slides (ramped) and high notes (large steps).
static std::vector<uint8_t> Busy() {
  MwModule m = OnePattern(
      "C-5 01 .. Z30|E-5 02 .. ...|G-5 03 .. Z50|C-6 01 .. ...\n"
      "E-5 02 .. D08|G-6 01 .. D04|C-5 02 .. ...|E-7 03 .. Z20\n"
      "G-4 01 .. ...|C-5 03 .. ...|B-7 02 .. D40|G-5 01 .. ...\n",
      true, 4);
  m.instruments[0].filterCutoff = 50, m.instruments[0].filterResonance = 90;
  m.instruments[0].newNoteAction = 1;
  MwInstrument shot;
  shot.samples.push_back(MwSample{});
  shot.samples[0].data = SineWave(20, 1001);
  shot.filterCutoff = 70;
  shot.newNoteAction = 1;
  MwInstrument stereo = LoopedInstrument(SquareWave(32, 64));
  stereo.samples[0].right = SineWave(16, 64);
  m.instruments.push_back(shot);
  m.instruments.push_back(stereo);
  m.orders = {0, 0};
  return WriteIt(m);
}

TEST(Mixing, BuffersOfAnySizeRenderTheSame) {
  std::vector<uint8_t> it = Busy();
  for (unsigned flags : {0u, unsigned(SONG_RAMPS | SONG_SURROUND), unsigned(SONG_NEAREST)}) {
    Song *whole = SongLoad(it.data(), it.size(), kRate, flags);
    Song *pieces = SongLoad(it.data(), it.size(), kRate, flags);
    ASSERT_TRUE(whole && pieces);
    size_t frames = 20 * kTick;
    std::vector<float> a(2 * frames), b(2 * frames);
    ASSERT_EQ(SongRender(whole, a.data(), frames), frames);
    const size_t sizes[] = {1, 3, 255, 256, 257, 1000, 7};
    for (size_t done = 0, i = 0; done < frames; i++) {
      size_t n = std::min(sizes[i % 7], frames - done);
      ASSERT_EQ(SongRender(pieces, b.data() + 2 * done, n), n);
      done += n;
    }
    EXPECT_EQ(memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "flags " << flags;
    double energy = 0;
    for (float x : a) energy += double(x) * x;
    EXPECT_GT(energy, 1) << "flags " << flags;  // it did play
    SongFree(whole);
    SongFree(pieces);
  }
}

// The resampler's vectors give each frame exactly what the two-frame
// formula gives it: a + (b - a) * t, t the position's fraction of 2^32 as
// a float scaled by 2^-32 (0 for the nearest frame), at the voice's gains
// added to silence. Steps below and above a frame reach fractions of every
// size; 255 frames leave a last group of three.
TEST(Mixing, ResampledFramesAreTheTwoFrameFormula) {
  Sample s;
  for (int i = 0; i < 4096; i++) s.data.push_back(float(std::sin(i * 0.37) * 0.9));
  s.data.push_back(0);  // the guard frame
  s.end = 4096;
  const uint64_t steps[] = {0x9E3779B9u, 0x2B3C5D7E1ull, 0x100000000ull, 0xFFFFFFFFull};
  for (bool linear : {true, false})
    for (uint64_t step : steps) {
      Voice v;
      v.sample = &s;
      v.pos = 0x1234567890ull;
      v.step = step;
      SetVoiceGains(v, 0.5f, 0.3f, 0);
      const uint64_t start = v.pos;
      MixScratch scratch;
      float out[2 * 255];
      MixVoices(&v, 1, out, 255, linear, scratch);
      for (size_t k = 0; k < 255; k++) {
        uint64_t p = start + k * step;
        float a = s.data[p >> 32], b = s.data[(p >> 32) + 1];
        float t = linear ? float(uint32_t(p)) * (1.0f / 4294967296.0f) : 0.0f;
        float value = a + (b - a) * t;
        ASSERT_EQ(out[2 * k], 0.0f + value * 0.5f) << "frame " << k << " step " << step;
        ASSERT_EQ(out[2 * k + 1], 0.0f + value * 0.3f) << "frame " << k << " step " << step;
      }
    }
}

// What ended voices leave falls by a 256th a frame, in one fall that each
// new one joins on its frame, and is gone below 1e-6: frame by frame as the
// scalar formula has it, however the blocks split. Two voices end at frames
// 60 and 100, their gains leave each side gone on a frame of its own.
TEST(Mixing, EndedVoicesFallAsTheFrameByFrameFormula) {
  Sample s;
  s.data.assign(100, 0.8f);
  s.data.push_back(0);  // the guard frame
  s.end = 100;
  Voice voices[2];
  for (Voice &v : voices) v.sample = &s, v.step = 1ull << 32;
  voices[1].pos = 40ull << 32;
  SetVoiceGains(voices[0], 0.5f, 0.25f, 0);
  SetVoiceGains(voices[1], 0.5f, 0.0625f, 0);
  MixScratch scratch;
  const size_t frames = 5000, sizes[] = {256, 3, 101};
  std::vector<float> out(2 * frames);
  for (size_t done = 0, i = 0; done < frames; done += sizes[i++ % 3])
    MixVoices(voices, 2, out.data() + 2 * done, std::min(sizes[i % 3], frames - done), true,
              scratch);
  float l = 0, r = 0;
  for (size_t i = 60; i < frames; i++) {
    if (i == 60) l += 0.8f * 0.5f, r += 0.8f * 0.0625f;
    if (i == 100) l += 0.8f * 0.5f, r += 0.8f * 0.25f;
    l *= 255.0f / 256, r *= 255.0f / 256;
    if (std::fabs(l) < 1e-6f) l = 0;
    if (std::fabs(r) < 1e-6f) r = 0;
    float voiceLeft = i < 100 ? 0.0f + 0.8f * 0.5f : 0,
          voiceRight = i < 100 ? 0.0f + 0.8f * 0.25f : 0;
    ASSERT_EQ(out[2 * i], voiceLeft + l) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], voiceRight + r) << "frame " << i;
  }
  EXPECT_EQ(l, 0);  // the fall was gone before the end
  EXPECT_EQ(r, 0);
}
