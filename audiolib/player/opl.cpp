// The OPL2's melody channels: per operator a phase generator (frequency
// number, block, multiple, vibrato), one of four waves and an envelope
// generator that counts attenuation in 0.1875 dB units, as the chip does;
// the modulator feeds back into itself and drives the carrier's phase, or
// both sound side by side. The chip's rates are kept at the output rate by
// scaling the phase and envelope steps.
#include "player/opl.h"

#include <cmath>

enum { OPL_OFF, OPL_ATTACK, OPL_DECAY, OPL_SUSTAIN, OPL_RELEASE };
static const double kChipRate = 49716;

// Twice the frequency multiple of each MULT setting (0 is one half).
static const uint8_t kMultiple[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
// Key scaling at block 7 by the frequency number's top four bits, 0.75 dB units.
static const uint8_t kKeyScale[16] = {0,  24, 32, 37, 40, 43, 45, 47,
                                      48, 50, 51, 52, 53, 54, 55, 56};

void OplReset(Opl &opl, unsigned rate) {
  opl = Opl{};
  opl.chipFrames = kChipRate / rate;
  opl.lfoStep = uint32_t(opl.chipFrames * 65536);
  // The sine by its recurrence; the gains from exp2, which the pitch code links already.
  const double c = 0.99998117528260111, s = 0.0061358846491544753;  // cos, sin of 2pi/1024
  double a = 0, b = s;
  for (int i = 0; i < 1024; i++) {
    opl.sine[i] = float(a);
    double next = 2 * c * b - a;
    a = b, b = next;
  }
  for (int i = 0; i < 512; i++) opl.gain[i] = float(std::exp2(-i / 32.0));
}

// The envelope step of the operator's stage: the rate, raised by the key
// scaling, as envelope units per output frame in 2^-15.
static void SetRate(const Opl &opl, const OplVoiceState &v, OplOperator &o) {
  int rate = 0;
  switch (o.stage) {
    case OPL_ATTACK: rate = o.r60 >> 4; break;
    case OPL_DECAY:
      // At sustain level 0 the decay is over as it starts, whatever its rate.
      if (o.r80 < 16) return o.stage = OPL_SUSTAIN, SetRate(opl, v, o);
      rate = o.r60 & 15;
      break;
    case OPL_SUSTAIN: rate = o.r20 & 0x20 ? 0 : o.r80 & 15; break;  // a sustaining one holds
    case OPL_RELEASE: rate = o.r80 & 15; break;
  }
  int keyScale = (v.block << 1 | v.fnum >> 9) >> (o.r20 & 0x10 ? 0 : 2);
  int r = rate ? 4 * rate + keyScale : 0;
  if (r > 63) r = 63;
  // The fastest attacks reach full level at once.
  if (o.stage == OPL_ATTACK && r >= 60) return o.level = 0, o.stage = OPL_DECAY, SetRate(opl, v, o);
  o.rate = r ? uint32_t((4 + (r & 3)) * double(1 << (r >> 2)) * opl.chipFrames) : 0;
}

// What follows the frequency and the level registers: phase step, total
// level with key scaling, and the envelope rates.
static void Refresh(const Opl &opl, OplVoiceState &v) {
  for (OplOperator &o : v.op) {
    double hz = double(v.fnum << v.block) * kMultiple[o.r20 & 15] * 2048;  // 2^32 per cycle
    o.step = uint32_t(uint64_t(hz * opl.chipFrames));
    int ksl = kKeyScale[v.fnum >> 6] - 8 * (7 - v.block), shift = o.r40 >> 6;
    o.fixed = (o.r40 & 63) * 4 + (shift && ksl > 0 ? ksl * 4 >> (shift == 3 ? 0 : shift) : 0);
    SetRate(opl, v, o);
  }
}

void OplWrite(Opl &opl, int reg, int value) {
  uint8_t b = uint8_t(value);
  if (reg == 0xBD) {
    opl.rBD = b;
    return;
  }
  int group = reg & 0xE0, low = reg & 0x1F;
  if ((group >= 0x20 && group <= 0x80) || group == 0xE0) {
    // Operator registers: three channels' modulators, then their carriers, per group of eight.
    if ((low & 7) >= 6 || low >= 0x16) return;
    OplVoiceState &v = opl.voice[(low >> 3) * 3 + (low & 7) % 3];
    OplOperator &o = v.op[(low & 7) >= 3];
    uint8_t *r[] = {&o.r20, &o.r40, &o.r60, &o.r80};
    if (group == 0xE0) o.rE0 = b;
    else *r[(group >> 5) - 1] = b;
    Refresh(opl, v);
    return;
  }
  int ch = reg & 15;
  if (ch > 8) return;
  OplVoiceState &v = opl.voice[ch];
  if ((reg & 0xF0) == 0xA0) v.fnum = uint16_t((v.fnum & 0x300) | b);
  else if ((reg & 0xF0) == 0xC0) v.rC0 = b;
  if ((reg & 0xF0) != 0xB0) return Refresh(opl, v);
  v.fnum = uint16_t((v.fnum & 0xFF) | (b & 3) << 8);
  v.block = uint8_t(b >> 2 & 7);
  bool on = b & 0x20;
  for (OplOperator &o : v.op) {
    // A key on starts both waves from zero and the attack from the level reached.
    if (on && !v.keyOn) o.phase = 0, o.stage = OPL_ATTACK;
    if (!on && o.stage != OPL_OFF) o.stage = OPL_RELEASE;
  }
  v.keyOn = on;
  Refresh(opl, v);
}

static void RunEnvelope(const Opl &opl, const OplVoiceState &v, OplOperator &o) {
  o.count += o.rate;
  int n = int(o.count >> 15);
  if (!n) return;
  o.count &= 0x7FFF;
  if (o.stage == OPL_ATTACK) {
    // The attack falls by an eighth of what is left, and at least one unit, a step.
    while (n-- && o.level > 0) o.level -= (o.level >> 3) + 1;
    if (o.level <= 0) o.level = 0, o.stage = OPL_DECAY, SetRate(opl, v, o);
    return;
  }
  o.level += n;
  int sustain = (o.r80 >> 4) == 15 ? 496 : (o.r80 >> 4) << 4;  // 3 dB a step; 15 is 93 dB
  if (o.stage == OPL_DECAY && o.level >= sustain) {
    o.level = sustain, o.stage = OPL_SUSTAIN, SetRate(opl, v, o);
  } else if (o.level >= 511) {
    o.level = 511, o.stage = OPL_OFF, o.rate = 0;
  }
}

// The operator's wave at `index` (1024 a cycle): sine, its positive half,
// both halves positive, or the rising quarters only.
static float Wave(const float *sine, int wave, unsigned index) {
  float s = sine[index & 1023];
  switch (wave & 3) {
    case 1: return index & 512 ? 0 : s;
    case 2: return s < 0 ? -s : s;
    case 3: return index & 256 ? 0 : s < 0 ? -s : s;
  }
  return s;
}

// The operator's next output, `step` on in its wave, its phase turned by `modulation`.
static float Output(const Opl &opl, OplOperator &o, int attenuation, uint32_t step,
                    int modulation) {
  int total = o.level + attenuation;
  float y = total < 512
                ? Wave(opl.sine, o.rE0, (o.phase >> 22) + unsigned(modulation)) * opl.gain[total]
                : 0;
  o.phase += step;
  return y;
}

// Up to kPart frames, with the tremolo and vibrato of their start: the
// chip's counter (a 210-step triangle every 64 frames; 8 vibrato steps of 1024).
// The sounding voices take turns frame by frame, so the processor overlaps
// their feedback chains.
static void RenderPart(Opl &opl, float *out, size_t frames, float gain) {
  uint32_t lfo = uint32_t(opl.lfo >> 16), tri = lfo / 64 % 210;
  int tremolo = int(tri < 105 ? tri : 209 - tri) >> (opl.rBD & 0x80 ? 2 : 4);
  unsigned vibrato = lfo >> 10 & 7;
  opl.lfo += uint64_t(opl.lfoStep) * frames;
  struct Sounding {
    OplVoiceState *v;
    int attenuation[2];
    uint32_t step[2];
    float feedback;  // index units per unit of the last two outputs' sum, 0 = none
    bool additive;
  } sounding[9];
  int count = 0;
  for (OplVoiceState &v : opl.voice) {
    if (v.op[0].stage == OPL_OFF && v.op[1].stage == OPL_OFF) continue;
    Sounding &s = sounding[count++];
    s.v = &v;
    for (int k = 0; k < 2; k++) {
      const OplOperator &o = v.op[k];
      s.attenuation[k] = o.fixed + (o.r20 & 0x80 ? tremolo : 0);
      s.step[k] = o.step;
      // The vibrato moves the frequency number by its top three bits (half
      // that when shallow), half again between the peaks, the numbers whole.
      int by = vibrato & 3 ? v.fnum >> (opl.rBD & 0x40 ? 7 : 8) >> (vibrato & 1) : 0;
      if (o.r20 & 0x40 && by)
        s.step[k] += uint32_t(int(o.step / v.fnum) * (vibrato & 4 ? -by : by));
    }
    // Feedback: the mean of the modulator's last two outputs turns its phase by up to 4 pi.
    int feedback = v.rC0 >> 1 & 7;
    s.feedback = feedback ? float(8 << feedback) : 0;
    s.additive = v.rC0 & 1;
  }
  for (size_t i = 0; i < frames && count; i++) {
    float sum = 0;
    for (int k = 0; k < count; k++) {
      Sounding &s = sounding[k];
      OplOperator &m = s.v->op[0], &c = s.v->op[1];
      RunEnvelope(opl, *s.v, m);
      RunEnvelope(opl, *s.v, c);
      float y =
          Output(opl, m, s.attenuation[0], s.step[0], int((m.out[0] + m.out[1]) * s.feedback));
      m.out[1] = m.out[0], m.out[0] = y;
      // FM: the modulator turns the carrier's phase by up to four cycles.
      sum += s.additive ? y + Output(opl, c, s.attenuation[1], s.step[1], 0)
                        : Output(opl, c, s.attenuation[1], s.step[1], int(y * 4096));
    }
    out[2 * i] += sum * gain;
    out[2 * i + 1] += sum * gain;
  }
}

void OplRender(Opl &opl, float *out, size_t frames, float gain) {
  const size_t kPart = 32;  // 0.7 ms: tremolo and vibrato steps are longer
  for (size_t done = 0; done < frames; done += kPart)
    RenderPart(opl, out + 2 * done, frames - done < kPart ? frames - done : kPart, gain);
}
