// Impulse Tracker's resonant low-pass filter: what sets a channel's cutoff
// and resonance (the instrument, Zxx through the MIDI macros, the filter
// envelope) and the two-pole filter its voice plays through.
#include <cfloat>
#include <cmath>

#include "player/mixer.h"
#include "player/sequencer.h"

void StartFilter(Channel &c, const Instrument &ins) {
  if (ins.cutoff >= 0) c.cutoff = uint8_t(ins.cutoff);
  if (ins.resonance >= 0) c.resonance = uint8_t(ins.resonance);
}

void MidiMacro(const Player &p, Channel &c, int param) {
  const Macro &m = param < 128 ? p.module->sfx[c.macro] : p.module->zxx[param - 128];
  int value = m.value;
  if (value == MACRO_Z) value = param & 127;
  if (value == MACRO_CHANNEL) value = int(&c - p.channels.data()) & 127;
  if (value == MACRO_OFFSET) value = c.offset;
  if (value > 127) return;  // IT: a MIDI data byte above 7F is no value, the message is dropped
  if (m.target == MACRO_CUTOFF) c.cutoff = uint8_t(value);
  if (m.target == MACRO_RESONANCE) c.resonance = uint8_t(value);
  if (m.target == MACRO_RESET) c.cutoff = 127, c.resonance = 0;
}

void UpdateVoiceFilter(Voice &v, const Channel &c, unsigned rate) {
  if (c.trigger && !c.keepFilter)
    v.filtered = false, v.y1 = v.y2 = v.rightY1 = v.rightY2 = v.filteredLeft = v.filteredRight = 0;
  float cutoff = float(c.cutoff * c.filterEnvelope) * (1.0f / (64 * 256));
  // IT leaves the filter as it was at full cutoff without resonance: a new
  // note plays unfiltered, a filtered one keeps its last filter.
  if (cutoff >= 127 && c.resonance == 0) return;
  v.filtered = true;
  SetVoiceFilter(v, cutoff, c.resonance, rate);
}

// Cutoff c (0..127) is 110 * 2^(0.25 + c/24) Hz: 130.8 Hz at 0, an octave
// per 24 steps, 5.1 kHz at 127. Resonance r (0..127) sets the damping
// q = 10^(-r * 24/128 / 20), so the resonance peak rises by r * 24/128 dB,
// up to 23.8 dB at 127; r = 0 (q = 1) is a plain low-pass of Q 1.
//
// The filter is the analog two-pole low-pass H(s) = 1 / (1 + k s/W + s^2/W^2)
// made discrete by the backward difference s = rate * (1 - 1/z). With
// w = W / rate that gives
//   y[n] (1 + d + e) = x[n] + (d + 2e) y[n-1] - e y[n-2],  d = k/w, e = 1/w^2.
// The backward difference itself damps the poles by about w, so IT takes
// k = q - (1 - q) w (that correction at most 2) to keep the resonance peak
// near its analog height as the cutoff rises.
void SetVoiceFilter(Voice &v, float cutoff, int resonance, unsigned rate) {
  // In doubles: exp2 is what the pitch code links already.
  double w = 6.283185307 * 110 * std::exp2(0.25 + cutoff / 24.0) / rate;
  double q = std::exp2(resonance * (-24.0 / 128 / 20 * 3.321928095));  // 10^(-r * 24/128 / 20)
  double correction = (1 - q) * w;
  double d = (q - (correction > 2 ? 2 : correction)) / w, e = 1 / (w * w), in = 1 / (1 + d + e);
  v.filterIn = float(in);
  v.filterBack1 = float((d + 2 * e) * in);
  v.filterBack2 = float(-e * in);
}

typedef float Floats __attribute__((vector_size(16)));

namespace {

// Up to four voices' filters side by side, one in each lane; a spare lane
// repeats the first voice and writes nowhere.
struct Lanes {
  Floats in, back1, back2, y1, y2;
  float *x[4];
  int count;

  void Load(Voice *const *voices, float *const *frames, int n) {
    count = n;
    for (int j = 0; j < 4; j++) {
      const Voice &v = *voices[j < n ? j : 0];
      in[j] = v.filterIn, back1[j] = v.filterBack1, back2[j] = v.filterBack2;
      y1[j] = v.y1, y2[j] = v.y2;
      x[j] = frames[j < n ? j : 0];
    }
  }

  // One frame through the four filters: the voices' input frames in, their
  // outputs out.
  void Filter(Floats &frame) {
    const Floats low = {-2, -2, -2, -2}, high = {2, 2, 2, 2};
    // The older output first, so only one add waits for the last one.
    Floats y = frame * in + y2 * back2 + y1 * back1;
    // The outputs fed back saturate at twice full scale, as IT's do, so a
    // ringing resonance distorts instead of growing.
    y2 = y1;
    y1 = y < low ? low : y;
    y1 = y > high ? high : y1;
    frame = y;
  }

  void Step(size_t i) {
    Floats y = {x[0][i], x[1][i], x[2][i], x[3][i]};
    Filter(y);
    for (int j = count; j-- > 0;) x[j][i] = y[j];
  }

  // Frames i..i+3: each voice's four read as one vector and turned into the
  // four frames' vectors of all voices, and back.
  void StepFour(size_t i) {
    Floats f[4];
    for (int j = 0; j < 4; j++) __builtin_memcpy(&f[j], x[j] + i, sizeof f[j]);
    Transpose(f);
    for (int k = 0; k < 4; k++) Filter(f[k]);
    Transpose(f);
    for (int j = count; j-- > 0;) __builtin_memcpy(x[j] + i, &f[j], sizeof f[j]);
  }

  static void Transpose(Floats (&f)[4]) {
    Floats a = __builtin_shufflevector(f[0], f[1], 0, 4, 1, 5);
    Floats b = __builtin_shufflevector(f[0], f[1], 2, 6, 3, 7);
    Floats c = __builtin_shufflevector(f[2], f[3], 0, 4, 1, 5);
    Floats d = __builtin_shufflevector(f[2], f[3], 2, 6, 3, 7);
    f[0] = __builtin_shufflevector(a, c, 0, 1, 4, 5);
    f[1] = __builtin_shufflevector(a, c, 2, 3, 6, 7);
    f[2] = __builtin_shufflevector(b, d, 0, 1, 4, 5);
    f[3] = __builtin_shufflevector(b, d, 2, 3, 6, 7);
  }

  // Frames `from` up to `to`, four at a time while four remain where the
  // vectors are real (x87 code, whose vectors are emulated, goes frame by
  // frame and is smaller so).
  void Run(size_t from, size_t to) {
    size_t i = from;
    for (; FLT_EVAL_METHOD == 0 && i + 4 <= to; i += 4) StepFour(i);
    for (; i < to; i++) Step(i);
  }

  void Store(Voice *const *voices) const {
    for (int j = 0; j < count; j++) voices[j]->y1 = y1[j], voices[j]->y2 = y2[j];
  }
};

}  // namespace

void FilterVoices(Voice *const *voices, float *const *frames, int count, const size_t *lengths) {
  Lanes a, b;
  a.Load(voices, frames, count < 4 ? count : 4);
  if (count <= 4) {
    a.Run(0, lengths[0]);
    a.Store(voices);
    return;
  }
  // Two groups in one loop: one's feedback chain runs while the other's waits.
  b.Load(voices + 4, frames + 4, count - 4);
  size_t i = 0, both = lengths[0] < lengths[1] ? lengths[0] : lengths[1];
  for (; FLT_EVAL_METHOD == 0 && i + 4 <= both; i += 4) a.StepFour(i), b.StepFour(i);
  a.Run(i, lengths[0]), b.Run(i, lengths[1]);
  a.Store(voices), b.Store(voices + 4);
}
