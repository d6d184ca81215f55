// The grammar's samples and instruments: synthesised waves of every length
// class and loop kind, envelopes, and each format's instrument settings.
#include <cmath>

#include "grammar_parts.h"

namespace {

// A wave of `frames` frames, `period` frames a cycle: sine, square, saw,
// a noise burst or a decaying tone.
std::vector<int16_t> Wave(Rng &r, int frames, int period) {
  int kind = r.Below(5), amplitude = r.Range(8000, 30000);
  std::vector<int16_t> w(static_cast<size_t>(frames));
  uint32_t noise = uint32_t(r.Range(1, 1 << 30));
  for (int i = 0; i < frames; i++) {
    double phase = double(i % period) / period, v;
    switch (kind) {
      case 0: v = std::sin(6.283185307179586 * phase); break;
      case 1: v = phase < 0.5 ? 1 : -1; break;
      case 2: v = 2 * phase - 1; break;
      case 3:
        noise = noise * 1103515245u + 12345u;
        v = (int((noise >> 16) & 0x7FFF) - 16384) / 16384.0 * (i < frames / 3 ? 1 : 0.2);
        break;
      default: v = std::sin(6.283185307179586 * phase) * std::exp(-3.0 * i / frames); break;
    }
    w[size_t(i)] = int16_t(std::lround(v * amplitude));
  }
  return w;
}

int Frames(Rng &r) {
  int c = r.Below(100);
  if (c < 3) return 0;
  if (c < 6) return 1;
  if (c < 16) return r.Range(2, 63);
  if (c < 56) return r.Range(64, 2048);
  return r.Range(2049, 30000);
}

MwEnvelope Envelope(Rng &r, int maxPoints, int lo, int hi, bool it) {
  MwEnvelope e;
  e.on = r.Chance(90);
  int points = r.Chance(10) ? 1 : r.Range(2, maxPoints);
  int tick = 0;
  for (int i = 0; i < points; i++) {
    e.points.push_back({uint16_t(tick), uint8_t(r.Range(lo, hi))});
    tick += r.Chance(20) ? r.Range(40, 200) : r.Range(1, 30);
  }
  if (r.Chance(40)) {
    e.sustain = r.Below(points);
    if (it && r.Chance(40)) e.sustainEnd = r.Range(e.sustain, points - 1);
  }
  if (r.Chance(35)) {
    e.loopStart = r.Below(points);
    e.loopEnd = r.Range(e.loopStart, points - 1);
  }
  e.carry = it && r.Chance(10);
  return e;
}

}  // namespace

MwSample GenerateSample(Rng &r, Format f) {
  MwSample s;
  int frames = Frames(r), period = r.Chance(80) ? r.Range(16, 96) : r.Range(2, 400);
  s.data = Wave(r, frames, period);
  s.sixteenBit = f != MOD && r.Chance(40);
  if (frames > 0 && r.Chance(f == MOD || f == S3M ? 55 : 65)) {
    s.loopStart = uint32_t(r.Chance(30) ? 0 : r.Below(frames));
    uint32_t room = uint32_t(frames) - s.loopStart;
    s.loopLength = r.Chance(8) ? 1 : room > 1 ? uint32_t(r.Range(1, int(room))) : room;
    // MOD loops are whole words.
    if (f == MOD) s.loopStart &= ~1u, s.loopLength = (s.loopLength + 1) & ~1u;
    if (s.loopStart + s.loopLength > uint32_t(frames))
      s.loopLength = uint32_t(frames) - s.loopStart;
    s.pingPong = (f == XM || f == IT) && r.Chance(30);
  }
  if (f == IT && frames > 1 && r.Chance(25)) {
    s.sustainStart = uint32_t(r.Below(frames - 1));
    s.sustainLength = uint32_t(r.Range(1, frames - int(s.sustainStart)));
    s.sustainPingPong = r.Chance(40);
  }
  if (f == IT && r.Chance(15)) s.right = Wave(r, frames, period);
  s.volume = r.Chance(70) ? r.Range(40, 64) : r.Range(0, 64);
  if (r.Chance(30)) s.finetune = r.Range(-128, 127);
  if (f == XM && r.Chance(30)) s.relativeNote = r.Chance(90) ? r.Range(-24, 24) : r.Range(-96, 95);
  if (f == S3M || f == IT) {
    static const uint32_t kRates[] = {8363, 8363, 8363, 16726, 22050, 44100, 4181, 11025};
    s.rate = r.Chance(80) ? kRates[r.Below(8)] : uint32_t(r.Range(1000, 96000));
  }
  if (f == XM || (f == IT && r.Chance(25))) s.panning = r.Chance(50) ? 128 : r.Range(0, 255);
  if (f == IT) {
    s.globalVolume = r.Chance(80) ? 64 : r.Range(0, 64);
    if (r.Chance(10)) s.itCompression = r.Chance(50) ? 214 : 215;
  }
  return s;
}

MwInstrument GenerateInstrument(Rng &r, Format f) {
  MwInstrument ins;
  int samples = f == XM || f == IT ? (r.Chance(80) ? 1 : r.Range(2, 3)) : 1;
  if (r.Chance(8)) samples = 0;  // an instrument without a sample
  for (int i = 0; i < samples; i++) ins.samples.push_back(GenerateSample(r, f));
  if (samples > 1) {
    int split = r.Range(24, 72);
    for (int k = 0; k < 96; k++) ins.keymap[k] = uint8_t(k < split ? 0 : r.Range(1, samples - 1));
  }
  if (f != XM && f != IT) return ins;
  int maxPoints = f == XM ? 12 : 25;
  if (r.Chance(45)) ins.volume = Envelope(r, maxPoints, 0, 64, f == IT);
  if (r.Chance(20)) ins.panning = Envelope(r, maxPoints, 0, 64, f == IT);
  if (f == IT && r.Chance(15)) {
    ins.pitch = Envelope(r, maxPoints, 0, 64, true);
    ins.filterEnvelope = r.Chance(30);
  }
  if (r.Chance(50)) ins.fadeout = r.Chance(50) ? r.Range(1, 64) : r.Range(65, 4095);
  if (r.Chance(15)) {
    ins.vibType = r.Below(4), ins.vibSweep = r.Range(0, 255);
    ins.vibDepth = r.Range(0, 15), ins.vibRate = r.Range(0, 63);
  }
  if (f == IT) {
    ins.newNoteAction = r.Chance(50) ? 0 : r.Range(1, 3);
    if (r.Chance(30)) ins.duplicateCheck = r.Range(1, 3), ins.duplicateAction = r.Range(0, 2);
    ins.globalVolume = r.Chance(80) ? 128 : r.Range(0, 128);
    if (r.Chance(20)) ins.defaultPanning = r.Range(0, 64);
    if (r.Chance(15)) ins.pitchPanSeparation = r.Range(-32, 32), ins.pitchPanCentre = r.Below(120);
    if (r.Chance(15)) ins.filterCutoff = r.Range(0, 127), ins.filterResonance = r.Range(0, 127);
    if (r.Chance(10)) {
      int shift = r.Range(-24, 24);
      for (int k = 0; k < 120; k++)
        ins.noteMap.push_back(
            uint8_t(r.Chance(10) ? r.Below(120) : std::max(0, std::min(119, k + shift))));
    }
    // Random volume and panning are left out: the two players draw different numbers.
  }
  return ins;
}
