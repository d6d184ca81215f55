// Voice mixing: runs between loop ends and ramp ends, so the inner loops
// have no branches. Voices are added into two planes, left and right, so a
// mono voice's frames meet both gains without shuffling; the planes are
// interleaved once per block.
#include "player/mixer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void SetVoiceGains(Voice &v, float left, float right, uint32_t frames) {
  v.targetLeft = left;
  v.targetRight = right;
  if (frames == 0 || (left == v.left && right == v.right)) {
    v.left = left, v.right = right;
    v.ramp = 0;
    v.stepLeft = v.stepRight = 0;
    return;
  }
  v.ramp = frames;
  v.stepLeft = (left - v.left) / float(frames);
  v.stepRight = (right - v.right) / float(frames);
}

// A ramping voice's gains `n` frames on: its targets less the steps still to
// go there, so a frame's gains hang on its place in the ramp alone, however
// the blocks split it.
static inline void GainsAt(const Voice &v, size_t n, float &l, float &r) {
  float togo = float(v.ramp) - float(n);
  l = v.targetLeft - v.stepLeft * togo, r = v.targetRight - v.stepRight * togo;
}

typedef float Floats __attribute__((vector_size(16)));
typedef float Pair __attribute__((vector_size(8)));
typedef uint32_t Fractions __attribute__((vector_size(16)));

// The mix: a block's left and right frames.
struct Planes {
  float *left, *right;
  Planes At(size_t i) const { return {left + i, right + i}; }
};

// Adds four frames into `to`.
static inline void AddFour(float *to, Floats frames) {
  Floats a;
  __builtin_memcpy(&a, to, sizeof a);
  a += frames;
  __builtin_memcpy(to, &a, sizeof a);
}

// Four frames' gains from the pairs of left and right gains in the first two
// lanes of `p`, as the four left gains and the four right ones.
static inline void SplitPairs(const Floats (&p)[4], Floats &left, Floats &right) {
  Floats a = __builtin_shufflevector(p[0], p[1], 0, 4, 1, 5);
  Floats b = __builtin_shufflevector(p[2], p[3], 0, 4, 1, 5);
  left = __builtin_shufflevector(a, b, 0, 1, 4, 5);
  right = __builtin_shufflevector(a, b, 2, 3, 6, 7);
}

// Fractions of 2^32 as floats, rounded as converting them and scaling by
// 2^-32 would round them: each half of a fraction becomes the mantissa of
// a float of its own scale (128 + high 2^-16, 2^-9 + low 2^-32), exactly,
// and their sum, less 128 + 2^-9, rounds once. No conversion of unsigned
// lanes, which the vector units lack.
static inline void Scale(const Fractions &f, Floats &to) {
  Floats high = (Floats)((f >> 16) | 0x43000000u), low = (Floats)((f & 0xFFFFu) | 0x3B000000u);
  to = (high - (128.0f + 1.0f / 512)) + low;
}

// A run of the sample's frames at the voice's pitch into mono `to`, linear
// interpolation or (`linear` false) the nearest sample. Four frames at a
// time, each read with the next, the arithmetic in vectors; a last group's
// spare lanes read the run's last frame again and write into the room
// behind the frames (MONO_FRAMES). With `Mix` the frames are added at the
// voice's gains into the planes `mix` instead, as AddRun would. Inlined
// where the vectors are real: runs are short, and a call's setup weighs on
// them; x87 code, whose vectors are emulated, keeps one copy.
#if FLT_EVAL_METHOD == 0
#define RESAMPLE_INLINE inline __attribute__((always_inline))
#else
#define RESAMPLE_INLINE
#endif
template <bool Mix>
static RESAMPLE_INLINE void Resample(const float *data, uint64_t &pos, uint64_t step, float *to,
                                     size_t frames, bool linear, Voice *v = nullptr,
                                     Planes mix = {}) {
  float l = Mix ? v->left : 0, r = Mix ? v->right : 0;
  float dl = Mix ? v->stepLeft : 0, dr = Mix ? v->stepRight : 0;
  bool ramp = dl != 0 || dr != 0;
  // A ramping frame's gains: the targets less the steps still to go, `togo`
  // at the run's first frame.
  float tl = Mix ? v->targetLeft : 0, tr = Mix ? v->targetRight : 0;
  float togo = Mix ? float(v->ramp) : 0;
  Floats left = {l, l, l, l}, right = {r, r, r, r};
  uint64_t p = pos, last = pos + step * (frames - 1);
  // Nearest: every fraction stays 0.
  uint32_t lane = linear ? uint32_t(step) : 0;
  Fractions fraction = (linear ? uint32_t(p) : 0) + Fractions{0, 1, 2, 3} * lane;
  Floats value;
  // The next four frames into `value`; `held`, the lanes past the run read
  // its last frame.
  auto next = [&](bool held) {
    Pair q[4];
    for (int k = 0; k < 4; k++, p += step)
      __builtin_memcpy(&q[k], data + ((held && p > last ? last : p) >> 32), sizeof q[k]);
    Floats low = __builtin_shufflevector(q[0], q[1], 0, 1, 2, 3);
    Floats high = __builtin_shufflevector(q[2], q[3], 0, 1, 2, 3);
    Floats a = __builtin_shufflevector(low, high, 0, 2, 4, 6);
    Floats b = __builtin_shufflevector(low, high, 1, 3, 5, 7);
    Floats t;
    Scale(fraction, t);
    value = a + (b - a) * t;
    fraction += 4 * lane;
  };
  // Frames added one by one; fixed gains stay as they are, -0 too.
  auto add = [&](size_t i, size_t n) {
    for (size_t k = 0; k < n; k++) {
      if (ramp) l = tl - dl * (togo - float(i + k)), r = tr - dr * (togo - float(i + k));
      mix.left[i + k] += value[k] * l, mix.right[i + k] += value[k] * r;
    }
  };
  // A loop for each case, so the one nearly every frame takes tests nothing;
  // that one two groups a turn.
  size_t i = 0, whole = frames & ~size_t(3);
  if (!Mix)
    for (; i < whole; i += 4) next(false), __builtin_memcpy(to + i, &value, sizeof value);
  else if (!ramp)
#pragma GCC unroll 2
    for (; i < whole; i += 4)
      next(false), AddFour(mix.left + i, value * left), AddFour(mix.right + i, value * right);
  else if (whole) {
    // The gains as in `add`, four frames at once.
    Floats rest = togo - Floats{0, 1, 2, 3};
#pragma GCC unroll 2
    for (; i < whole; i += 4, rest -= 4)
      next(false), AddFour(mix.left + i, value * (tl - dl * rest)),
          AddFour(mix.right + i, value * (tr - dr * rest));
  }
  if (i < frames) {
    next(true);
    if (!Mix) __builtin_memcpy(to + i, &value, sizeof value);
    else add(i, frames - i);
  }
  if (ramp) GainsAt(*v, frames, v->left, v->right);
  pos += step * frames;
}

// Adds a voice's frames, `left` and `right` (the same for a mono sample),
// into the planes at its gains, stepping them while it ramps.
static void AddRun(Voice &v, const float *left, const float *right, Planes out, size_t frames) {
  float l = v.left, r = v.right, stepLeft = v.stepLeft, stepRight = v.stepRight;
  if (stepLeft == 0 && stepRight == 0) {
    for (size_t i = 0; i < frames; i++) out.left[i] += left[i] * l;
    for (size_t i = 0; i < frames; i++) out.right[i] += right[i] * r;
    return;
  }
  for (size_t i = 0; i < frames; i++) {
    GainsAt(v, i, l, r);
    out.left[i] += left[i] * l;
    out.right[i] += right[i] * r;
  }
  GainsAt(v, frames, v.left, v.right);
}

static void EndRun(Voice &v, size_t run);

// The voice's next frames into `to`, and a stereo sample's right channel
// into `right` unless that is null, up to where the voice stops: its
// sample's end, or the end of the ramp it fades out for good on. A silent
// voice only moves on and renders nothing. With `mix` a mono voice is added
// at its gains straight into the planes `mix` instead, in runs up to its
// ramp's end.
static size_t RenderVoice(Voice &v, float *to, float *right, size_t frames, bool linear,
                          Planes mix = {}) {
  bool silent = !v.ramp && v.left == 0 && v.right == 0 && !v.filtered;
  if (v.ramp && v.stopAtTarget && frames > v.ramp) frames = v.ramp;
  size_t done = 0;
  while (done < frames && v.sample) {
    const Sample &s = *v.sample;
    uint64_t end = uint64_t(s.end) << 32;
    if (v.pos >= end && v.swap) {
      // ProTracker's sample swap: the new sample's loop takes over at the
      // end; without one the voice ends there, on the old sample's frames.
      if (v.swap->looped) v.sample = v.swap, v.pos = uint64_t(v.swap->loopStart) << 32;
      else v.sample = nullptr;
      v.swap = nullptr;
      continue;
    }
    if (v.pos >= end) {
      // A forward loop shorter than a step ends the voice there, as the
      // reference plays it, in place of one frame held or skipped over.
      uint64_t start = uint64_t(s.loopStart) << 32;
      if (!s.looped || end <= start || (!s.pingPongBack && v.step > end - start)) {
        v.sample = nullptr;
        break;
      }
      v.pos = start + (v.pos - start) % (end - start);
    }
    // Frames to the end, divided out only when the end comes within the block.
    uint64_t ahead = end - v.pos;
    size_t run = frames - done;
    if (ahead <= v.step * run) run = size_t((ahead + v.step - 1) / v.step);
    if (mix.left && v.ramp && run > v.ramp) run = v.ramp;
    uint64_t pos = v.pos;
    if (silent) v.pos += v.step * run;
    else if (FLT_EVAL_METHOD == 0 && mix.left)
      Resample<true>(s.data.data(), v.pos, v.step, nullptr, run, linear, &v, mix.At(done)),
          EndRun(v, run);
    else Resample<false>(s.data.data(), v.pos, v.step, to + done, run, linear);
    if (right && !silent)
      Resample<false>(s.data.data() + s.right, pos, v.step, right + done, run, linear);
    done += run;
  }
  return silent ? 0 : done;
}

// Counts a run off the voice's ramp; at its end the gains are the targets.
static void EndRun(Voice &v, size_t run) {
  if (v.ramp && (v.ramp -= uint32_t(run)) == 0) {
    SetVoiceGains(v, v.targetLeft, v.targetRight, 0);
    if (v.stopAtTarget) v.sample = nullptr;
  }
}

// Adds a voice's rendered frames at its gains, in runs up to a ramp's end.
static void AddVoice(Voice &v, const float *left, const float *right, Planes out, size_t frames) {
  for (size_t done = 0, run; done < frames; done += run) {
    run = frames - done;
    if (v.ramp && run > v.ramp) run = v.ramp;
    AddRun(v, left + done, right + done, out.At(done), run);
    EndRun(v, run);
  }
}

struct Ready {
  Voice *voice;
  const float *left, *right;
  size_t length;
};

// Two voices' frames in one pass, each frame the first voice's then the
// second's as if added one after the other, so both ramps' gain chains run
// side by side and the mix is read and written once.
static void AddTwoRuns(const Ready &a, const Ready &b, Planes out, size_t done, size_t n) {
  Voice &v = *a.voice, &w = *b.voice;
  const float *al = a.left + done, *ar = a.right + done, *bl = b.left + done, *br = b.right + done;
  float l = v.left, r = v.right, m = w.left, s = w.right;
  float dl = v.stepLeft, dr = v.stepRight, dm = w.stepLeft, ds = w.stepRight;
  out = out.At(done);
  if (dl == 0 && dr == 0 && dm == 0 && ds == 0) {
    for (size_t i = 0; i < n; i++) out.left[i] = out.left[i] + al[i] * l + bl[i] * m;
    for (size_t i = 0; i < n; i++) out.right[i] = out.right[i] + ar[i] * r + br[i] * s;
    return;
  }
  bool first = dl != 0 || dr != 0, second = dm != 0 || ds != 0;
  for (size_t i = 0; i < n; i++) {
    if (first) GainsAt(v, i, l, r);
    if (second) GainsAt(w, i, m, s);
    out.left[i] = out.left[i] + al[i] * l + bl[i] * m;
    out.right[i] = out.right[i] + ar[i] * r + br[i] * s;
  }
  if (first) GainsAt(v, n, v.left, v.right);
  if (second) GainsAt(w, n, w.left, w.right);
}

// Adds two voices' frames, in runs up to either's ramp end; the longer
// one's frames past the other's end are added alone.
static void AddTwo(const Ready &a, const Ready &b, Planes out) {
  Voice &v = *a.voice, &w = *b.voice;
  size_t both = a.length < b.length ? a.length : b.length, done = 0;
  for (size_t run; done < both; done += run) {
    run = both - done;
    if (v.ramp && run > v.ramp) run = v.ramp;
    if (w.ramp && run > w.ramp) run = w.ramp;
    AddTwoRuns(a, b, out, done, run);
    EndRun(v, run);
    EndRun(w, run);
  }
  AddVoice(v, a.left + done, a.right + done, out.At(done), a.length - done);
  AddVoice(w, b.left + done, b.right + done, out.At(done), b.length - done);
}

// The fall of what a voice leaves at the end of its sample, a frame at a time.
static const float kTailFall = 255.0f / 256;

// The value a voice last played from `data` (a channel of `s`): where it
// stood a step before it ran out, between two frames when linear, so not
// the last frame when a step skips it; the last frame when it stood nowhere
// in the sample (a swap, or a start past its end).
static float LastPlayed(const Voice &v, const Sample &s, const float *data, bool linear) {
  uint64_t at = v.pos >= v.step ? v.pos - v.step : 0;
  if (at >= uint64_t(s.end) << 32) return data[s.end - 1];
  float a = data[at >> 32], b = data[(at >> 32) + 1];  // the guard frame follows the end
  return linear ? a + (b - a) * float(at & 0xFFFFFFFFu) / 4294967296.0f : a;
}

// Starts the fall of voice `v`, whose sample ran out after `at` frames of
// the block, from the values it last played, `l` and `r`, at the gains its
// ramp reaches `ahead` frames on (those rendered but not yet added).
static void LeaveTail(const Voice &v, float l, float r, size_t ahead, size_t at,
                      MixScratch &scratch) {
  float gl = v.left, gr = v.right;
  if (v.ramp) GainsAt(v, std::min<size_t>(ahead, v.ramp), gl, gr);
  if (l * gl != 0 || r * gr != 0) scratch.tails.push_back({at, l * gl, r * gr});
}

static void LeaveTail(const Voice &v, const Sample &s, size_t ahead, size_t at, bool linear,
                      MixScratch &scratch) {
  if (s.end)
    LeaveTail(v, LastPlayed(v, s, s.data.data(), linear),
              LastPlayed(v, s, s.data.data() + s.right, linear), ahead, at, scratch);
}

typedef int32_t Mask __attribute__((vector_size(16)));

// Adds `n` frames of the fall from `l` and `r` to the mix, both sides in one
// vector: each lane rounds as the scalar fall would. Once both are gone the
// rest adds nothing (the mix holds no -0 for a +0 to change).
static void FallPair(float &l, float &r, Planes mix, size_t n) {
  if (l == 0 && r == 0) return;
  Floats t = {l, r, 0, 0};
  for (size_t i = 0; i < n;) {
    Floats size = (Floats)((Mask)t & 0x7FFFFFFF);
    Mask far = (size == 0) | (size >= 2e-6f);
    if (far[0] && far[1] && n - i >= 4) {
      // Twice the cut falls for 177 frames before it is reached: 128 frames
      // go four at a time, unchecked.
      for (size_t end = i + (std::min<size_t>(n - i, 128) & ~size_t(3)); i < end; i += 4) {
        Floats p[4], left, right;
        for (Floats &frame : p) frame = t *= kTailFall;
        SplitPairs(p, left, right);
        AddFour(mix.left + i, left), AddFour(mix.right + i, right);
      }
      continue;
    }
    t *= kTailFall;
    // Below 16-bit's last step it is gone.
    Mask gone = (Floats)((Mask)t & 0x7FFFFFFF) < 1e-6f;
    t = (Floats)((Mask)t & ~gone);
    if (t[0] == 0 && t[1] == 0) break;
    mix.left[i] += t[0], mix.right[i] += t[1], i++;
  }
  l = t[0], r = t[1];
}

// Adds the falls to the mix: the earlier blocks' and this block's new ones
// joining on their frames.
static void AddTails(MixScratch &scratch, Planes mix, size_t frames) {
  float l = scratch.tailLeft, r = scratch.tailRight;
  if (l == 0 && r == 0 && scratch.tails.empty()) return;
  std::vector<MixScratch::Tail> &tails = scratch.tails;
  // By frame, voice order kept among equals: few voices end in one block, so
  // an insertion sort does it.
  for (size_t i = 1; i < tails.size(); i++)
    for (size_t j = i; j && tails[j - 1].at > tails[j].at; j--) std::swap(tails[j - 1], tails[j]);
  size_t next = 0;
  if (FLT_EVAL_METHOD == 0) {
    // The falls between the frames where new ones join.
    for (size_t i = 0, end; i < frames; i = end) {
      for (; next < tails.size() && tails[next].at == i; next++)
        l += tails[next].left, r += tails[next].right;
      end = next < tails.size() ? std::min(tails[next].at, frames) : frames;
      FallPair(l, r, mix.At(i), end - i);
    }
  } else {
    // x87 code keeps l and r wider than floats in its registers: there the
    // falls run as they always have, a frame at a time.
    for (size_t i = 0; i < frames; i++) {
      for (; next < tails.size() && tails[next].at == i; next++)
        l += tails[next].left, r += tails[next].right;
      l *= kTailFall, r *= kTailFall;
      // Below 16-bit's last step it is gone.
      if (std::fabs(l) < 1e-6f) l = 0;
      if (std::fabs(r) < 1e-6f) r = 0;
      mix.left[i] += l, mix.right[i] += r;
    }
  }
  tails.clear();
  scratch.tailLeft = l, scratch.tailRight = r;
}

void MixVoices(Voice *voices, size_t count, float *out, size_t frames, bool linear,
               MixScratch &scratch) {
  // The filtered voices are rendered and filtered first, eight at a time
  // (two fours, each filtered to its longest voice's end); all are added
  // below in their order, so the sums round as ever.
  // A stereo sample's right channel takes a lane of its own.
  size_t filtered = 0, lanes = 0;
  for (size_t i = 0; i < count; i++)
    if (voices[i].sample && voices[i].filtered)
      filtered++, lanes += voices[i].sample->right ? 2 : 1;
  scratch.frames.resize(lanes * MONO_FRAMES);
  scratch.rendered.resize(filtered);
  scratch.rightLanes.resize(filtered);
  Voice *group[8];
  float *groupFrames[8];
  size_t slot = 0, lane = 0, longest[2] = {0, 0};
  int n = 0;
  auto filter = [&] {
    FilterVoices(group, groupFrames, n, longest);
    for (int k = 0; k < n; k++)
      if (group[k] >= scratch.rightLanes.data() &&
          group[k] < scratch.rightLanes.data() + filtered) {
        Voice &owner = *scratch.rendered[size_t(group[k] - scratch.rightLanes.data())].voice;
        owner.rightY1 = group[k]->y1, owner.rightY2 = group[k]->y2;
      }
    n = 0;
  };
  auto join = [&](Voice *v, float *to, size_t length) {
    size_t &most = longest[n / 4];
    most = n % 4 && most > length ? most : length;
    group[n] = v, groupFrames[n++] = to;
  };
  for (size_t i = 0; i < count && filtered; i++) {
    Voice &v = voices[i];
    if (!v.sample || !v.filtered) continue;
    bool stereo = v.sample->right;
    if (n + (stereo ? 2 : 1) > 8) filter();
    float *to = scratch.frames.data() + lane++ * MONO_FRAMES;
    float *right = stereo ? scratch.frames.data() + lane++ * MONO_FRAMES : nullptr;
    size_t length = RenderVoice(v, to, right, frames, linear);
    // A voice that stopped early filters silence to the group's end; its filter starts afresh
    // with its next note.
    for (size_t k = length; k < frames; k++) to[k] = 0;
    join(&v, to, length);
    if (right) {
      for (size_t k = length; k < frames; k++) right[k] = 0;
      Voice &other = scratch.rightLanes[slot];
      other = v, other.y1 = v.rightY1, other.y2 = v.rightY2;
      join(&other, right, length);
    }
    scratch.rendered[slot++] = {&v, length, to, right ? right : to};
    if (n == 8 || slot == filtered) filter();
  }
  // The others are rendered as they come and all are added two at a time.
  float buffers[2][2][MONO_FRAMES], left[MIX_BLOCK], right[MIX_BLOCK];
  for (size_t i = 0; i < frames; i++) left[i] = right[i] = 0;
  Planes mix = {left, right};
  Ready ready[2];
  int pending = 0;
  slot = 0;
  for (size_t i = 0; i < count; i++) {
    Voice &v = voices[i];
    Ready &r = ready[pending];
    if (slot < filtered && scratch.rendered[slot].voice == &v) {
      const MixScratch::Rendered &done = scratch.rendered[slot++];
      r = {&v, done.left, done.right, done.length};
      // A filtered voice falls away from its last filtered frame, of this block or the last.
      if (done.length)
        v.filteredLeft = done.left[done.length - 1], v.filteredRight = done.right[done.length - 1];
      if (!v.sample)
        LeaveTail(v, v.filteredLeft, v.filteredRight, done.length, done.length, scratch);
    } else if (FLT_EVAL_METHOD == 0 && v.sample && !v.sample->right) {
      // A mono voice goes straight into the mix, after the one waiting, so
      // the sums keep their order.
      if (pending) AddVoice(*ready[0].voice, ready[0].left, ready[0].right, mix, ready[0].length);
      pending = 0;
      const Sample &s = *v.sample;
      size_t length = RenderVoice(v, nullptr, nullptr, frames, linear, mix);
      if (!v.sample) LeaveTail(v, s, 0, length, linear, scratch);
      continue;
    } else if (v.sample) {
      // A stereo sample: each channel into its own side.
      const Sample &s = *v.sample;
      float *left = buffers[pending][0], *right = s.right ? buffers[pending][1] : nullptr;
      r = {&v, left, right ? right : left, RenderVoice(v, left, right, frames, linear)};
      if (!v.sample) LeaveTail(v, s, r.length, r.length, linear, scratch);
    } else continue;
    if (!r.length) continue;
    // x87 code keeps sums and gains wider than floats in its registers, so
    // two voices at once would round otherwise: there they go one by one.
    if (FLT_EVAL_METHOD != 0) AddVoice(*r.voice, r.left, r.right, mix, r.length);
    else if (++pending == 2) AddTwo(ready[0], ready[1], mix), pending = 0;
  }
  if (pending) AddVoice(*ready[0].voice, ready[0].left, ready[0].right, mix, ready[0].length);
  AddTails(scratch, mix, frames);
  for (size_t i = 0; i < frames; i++) out[2 * i] = left[i], out[2 * i + 1] = right[i];
}
