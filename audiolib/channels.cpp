// Channels resample their source to the output rate with linear
// interpolation, so a falling rate slows and lowers a channel like a tape.
// Slides are counted in output frames, which makes their length exact
// however the mixer is scheduled, and timed from the frame being heard, so
// the output's queue does not lengthen them.
#include "channels.h"

#include <algorithm>
#include <cmath>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct Slide {
  bool running = false;
  double from = 0, to = 0;
  uint64_t length = 0, done = 0;  // output frames still to mix, and mixed
  uint64_t endsAt = 0;            // the output frame heard when it ends
};

constexpr size_t kChunk = 256;  // source frames fetched at a time

struct Channel {
  uint32_t handle = 0;
  ChannelSource source;
  double rate = 0;    // source frames per second (attribute 1)
  double volume = 1;  // 0..1 (attribute 2)
  bool stopAfterFade = false;
  Slide slides[2];  // by attribute - 1
  bool playing = false;
  bool primed = false;  // the buffer holds the frames around the position
  bool ended = false;   // the buffer's last frame is the silence behind the source's end
  // Source frames; frame `at` is the one at the position, and the frame
  // after it is always there too, so interpolation needs no checks.
  float frames[2 * (kChunk + 1)];
  size_t at = 0, have = 0;
  double frac = 0;  // position between frame `at` and the next, 0..1
};

std::vector<Channel *> g_channels;
unsigned g_outputRate = 0;
uint32_t g_lastHandle = 0;
uint64_t g_mixed = 0, g_played = 0;
std::vector<float> g_mix;  // scratch for the 16-bit mix
float g_limit = 1;         // gain of the 16-bit mix, below 1 after a peak past full scale
uint32_t g_hold = 0;       // output frames the gain holds before it rises again

Channel *Find(uint32_t handle) {
  for (Channel *c : g_channels)
    if (c->handle == handle) return c;
  return nullptr;
}

void FreeChannel(Channel *c) {
  c->source.release(c->source.object);
  delete c;
}

// Keeps the frame at the position as the buffer's first and reads on
// behind it; an ended source leaves one silent frame to fade into.
void Refill(Channel &c) {
  c.frames[0] = c.frames[2 * c.at];
  c.frames[1] = c.frames[2 * c.at + 1];
  size_t read = c.source.render(c.source.object, c.frames + 2, kChunk);
  if (read == 0) {
    c.frames[2] = c.frames[3] = 0;
    read = 1;
    c.ended = true;
  }
  c.at = 0;
  c.have = 1 + read;
}

void Prime(Channel &c) {
  c.frames[0] = c.frames[1] = 0;  // what an empty source starts from
  c.have = c.source.render(c.source.object, c.frames, kChunk + 1);
  c.at = 0;
  c.ended = false;
  c.frac = 0;
  c.primed = true;
  if (c.have < 2) Refill(c);
}

// One source frame on; false, staying put, once the last frame has been
// played. Either way the frame after the position is in the buffer.
bool Advance(Channel &c) {
  if (c.at + 2 < c.have) {
    ++c.at;
    return true;
  }
  if (c.ended) return false;
  ++c.at;
  Refill(c);
  return true;
}

void Stop(Channel &c) { c.playing = false; }

// Advances the channel's slides by n output frames.
void StepSlides(Channel &c, uint64_t n) {
  for (int a = 0; a < 2; ++a) {
    Slide &s = c.slides[a];
    if (!s.running) continue;
    s.done += n;
    if (s.done > s.length) s.done = s.length;
    double value = s.from + (s.to - s.from) * double(s.done) / double(s.length);
    if (s.done == s.length) {
      s.running = false;
      value = s.to;
    }
    (a == 0 ? c.rate : c.volume) = value;
    if (a == 1 && !s.running && c.stopAfterFade) {
      c.stopAfterFade = false;
      Stop(c);
    }
  }
}

// Adds `value` to the mix, or with `First` (the first channel playing)
// writes it as if added to silence, so the mix needs no clearing first.
template <bool First>
inline void Put(float &mix, float value) {
  mix = (First ? 0.0f : mix) + value;
}

// At the source's own rate, with no slide running, the source's frames pass
// straight through; `end` is where the run stops.
template <bool First>
size_t PassThrough(Channel &c, float *out, size_t i, size_t end, float gain) {
  while (i < end && c.playing) {
    size_t n = end - i < c.have - 1 - c.at ? end - i : c.have - 1 - c.at;
    const float *f = c.frames + 2 * c.at;
    // Unrolled: the vector loop is short, its counting weighs on it.
#pragma GCC unroll 4
    for (size_t k = 0; k < n; ++k) {
      Put<First>(out[2 * (i + k)], f[2 * k] * gain);
      Put<First>(out[2 * (i + k) + 1], f[2 * k + 1] * gain);
    }
    i += n;
    c.at += n - 1;
    if (!Advance(c)) Stop(c);  // the last source frame has been played
  }
  return i;
}

template <bool First>
void MixChannel(Channel &c, float *out, size_t frames) {
  if (!c.primed) Prime(c);
  size_t i = 0;
  while (i < frames && c.playing) {
    // Gain and step only change while a slide runs: outside slides a whole
    // run of frames shares them, during one they are stepped frame by frame.
    bool sliding = c.slides[0].running || c.slides[1].running;
    size_t end = sliding ? i + 1 : frames;
    float gain = float(c.volume);
    double step = c.rate / g_outputRate;
    if (step == 1 && c.frac == 0) {
      i = PassThrough<First>(c, out, i, end, gain);
    } else {
      for (; i < end && c.playing; ++i) {
        const float *f = c.frames + 2 * c.at;
        float t = float(c.frac);
        Put<First>(out[2 * i], (f[0] + (f[2] - f[0]) * t) * gain);
        Put<First>(out[2 * i + 1], (f[1] + (f[3] - f[1]) * t) * gain);
        for (c.frac += step; c.frac >= 1; c.frac -= 1) {
          if (!Advance(c)) {  // the last source frame has been played
            Stop(c);
            break;
          }
        }
      }
    }
    if (sliding) StepSlides(c, 1);
  }
  if (First)
    for (size_t k = 2 * i; k < 2 * frames; ++k) out[k] = 0;
  StepSlides(c, frames - i);  // a channel that stopped still keeps the clock
}

// A mix past full scale is turned down at once to just reach it, so it never
// clips; the gain holds for 50 ms after the last such peak, then comes back
// up by a full gain per second (both sides alike).
void Limit(float *mix, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    float peak = std::max(std::fabs(mix[2 * i]), std::fabs(mix[2 * i + 1]));
    if (peak * g_limit > 1) g_limit = 1 / peak, g_hold = g_outputRate / 20;
    else if (g_hold) --g_hold;
    else g_limit = std::min(g_limit + 1.0f / float(g_outputRate), 1.0f);
    mix[2 * i] *= g_limit;
    mix[2 * i + 1] *= g_limit;
  }
}

// Converts `count` samples; false when one was past full scale (clamped).
bool ToPcm16(const float *mix, int16_t *out, size_t count) {
  int over = 0;
  size_t i = 0;
#ifdef __SSE2__
  // Eight at a time, the same clamp and rounding as below; the compiler
  // finds no good narrowing to 16 bits itself. Scaling by 32767 keeps the
  // order of the samples against full scale, so the peaks are watched in the
  // scaled samples; a NaN leaves them as they were (maxps and minps answer
  // their second operand for it). Below -32768 the narrowing saturates.
  const __m128 full = _mm_set1_ps(32767), sign = _mm_set1_ps(-0.0f), half = _mm_set1_ps(0.5f);
  auto round = [&](__m128 x) {
    x = _mm_min_ps(full, x);
    return _mm_cvttps_epi32(x + _mm_or_ps(_mm_and_ps(x, sign), half));
  };
  __m128 high = _mm_setzero_ps(), low = _mm_setzero_ps();
#pragma GCC unroll 2
  for (; i + 8 <= count; i += 8) {
    __m128 a = _mm_loadu_ps(mix + i) * full, b = _mm_loadu_ps(mix + i + 4) * full;
    high = _mm_max_ps(a, _mm_max_ps(b, high));
    low = _mm_min_ps(a, _mm_min_ps(b, low));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packs_epi32(round(a), round(b)));
  }
  over = _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(high, full), _mm_cmplt_ps(low, -full)));
#endif
  for (; i < count; ++i) {
    // Branch-free clamp and round half away from zero, so it vectorises.
    over |= std::fabs(mix[i]) > 1;
    float x = std::min(std::max(mix[i] * 32767.0f, -32768.0f), 32767.0f);
    out[i] = int16_t(x + std::copysign(0.5f, x));
  }
  return !over;
}

}  // namespace

void ChannelsOpen(unsigned outputRate) {
  ChannelsClose();
  g_outputRate = outputRate;
  g_mixed = g_played = 0;
  g_limit = 1;
  g_hold = 0;
}

void ChannelsClose() {
  for (Channel *c : g_channels) FreeChannel(c);
  g_channels.clear();
  g_outputRate = 0;
}

unsigned ChannelsOutputRate() { return g_outputRate; }

uint32_t ChannelCreate(ChannelSource source, double rate) {
  if (!g_outputRate) {
    source.release(source.object);
    return 0;
  }
  Channel *c = new Channel;
  c->source = source;
  c->rate = rate;
  c->handle = ++g_lastHandle;
  if (!c->handle) c->handle = ++g_lastHandle;  // 0 means failure
  g_channels.push_back(c);
  return c->handle;
}

bool ChannelPlay(uint32_t handle, bool restart) {
  Channel *c = Find(handle);
  if (!c) return false;
  if (restart) {
    c->source.restart(c->source.object);
    c->primed = false;
  }
  c->playing = true;
  return true;
}

bool ChannelSlide(uint32_t handle, unsigned attrib, float value, unsigned ms) {
  Channel *c = Find(handle);
  if (!c || (attrib != ATTRIB_FREQ && attrib != ATTRIB_VOL) || std::isnan(value)) return false;
  if (attrib == ATTRIB_FREQ && !(value >= 1 && value <= kMaxChannelRate)) return false;
  bool fadeOut = attrib == ATTRIB_VOL && value < 0;
  double target = attrib == ATTRIB_FREQ ? value : fadeOut ? 0 : value > 1 ? 1 : value;
  // Timed as heard: the target is reached in the frame heard `ms` from now.
  // The frames already mixed are queued and stay as they are, so the slide
  // runs from the next frame mixed; a queue deeper than `ms` leaves it none.
  Slide &s = c->slides[attrib - 1];
  s.from = attrib == ATTRIB_FREQ ? c->rate : c->volume;
  s.to = target;
  s.endsAt = g_played + uint64_t(ms) * g_outputRate / 1000;
  s.length = s.endsAt > g_mixed ? s.endsAt - g_mixed : 0;
  s.done = 0;
  s.running = s.length > 0;
  if (attrib == ATTRIB_VOL) c->stopAfterFade = fadeOut;
  if (!s.running) {  // time 0: the value (and a stop) at once
    (attrib == ATTRIB_FREQ ? c->rate : c->volume) = target;
    if (fadeOut) Stop(*c);
    c->stopAfterFade = false;
  }
  return true;
}

bool ChannelIsSliding(uint32_t handle, unsigned attrib) {
  Channel *c = Find(handle);
  if (!c || attrib > ATTRIB_VOL) return false;
  for (unsigned a = 1; a <= 2; ++a) {
    const Slide &s = c->slides[a - 1];
    if ((attrib == ATTRIB_ANY || attrib == a) && (s.running || g_played < s.endsAt)) return true;
  }
  return false;
}

bool ChannelIsPlaying(uint32_t handle) {
  Channel *c = Find(handle);
  return c && c->playing;
}

void ChannelsMix(float *out, size_t frames) {
  bool first = true;
  for (Channel *c : g_channels) {
    if (!c->playing) StepSlides(*c, frames);  // slides run on the output's clock, heard or not
    else if (first) MixChannel<true>(*c, out, frames), first = false;
    else MixChannel<false>(*c, out, frames);
  }
  if (first)
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = 0;
  g_mixed += frames;
}

void ChannelsMixPcm16(int16_t *out, size_t frames) {
  g_mix.resize(2 * frames);
  float *mix = g_mix.data();
  ChannelsMix(mix, frames);
  if (g_limit == 1 && ToPcm16(mix, out, 2 * frames)) return;
  Limit(mix, frames);
  ToPcm16(mix, out, 2 * frames);
}

void ChannelsPlayed(uint64_t frames) {
  if (frames > g_played) g_played = frames;  // reports may come from two clocks
}
uint64_t ChannelsMixed() { return g_mixed; }
