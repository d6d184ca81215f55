// ST3's AdLib melody channels. The sequencer plays their notes and effects
// as for samples; each tick this writes the outcome to the channel's OPL2
// voice as ST3 does: a new note loads the instrument's registers and keys
// on, the volume sets the total level, the pitch the frequency number.
#include "player/opl.h"
#include "player/sequencer.h"

// A C-4 of 8363 Hz sounds middle C, 261.6256 Hz (frequency number 690 in
// block 3): the frequency number of block 0 per Hz of the note's sample
// rate, the chip running at 49716 Hz.
static const double kFnumPerHz = 261.6256 / 8363 * (1 << 20) / 49716;

// ST3 scales the level between the instrument's and silence (63) by the volume.
static int TotalLevel(uint8_t reg, int volume) {
  return (reg & 0xC0) | (63 - ((63 - (reg & 63)) * volume + 32) / 64);
}

void UpdateAdlib(Opl &opl, const Module &m, const Channel &c, int voice) {
  OplVoiceState &v = opl.voice[voice];
  const Sample *s = c.sample;
  int mod = voice / 3 * 8 + voice % 3, car = mod + 3;
  if (!s || !s->isAdlib) {
    // A cut, or a sample on an AdLib channel: key off, the note dies away;
    // after SCx at volume 0.
    if (!v.keyOn) return;
    OplWrite(opl, 0xB0 + voice, v.block << 2 | v.fnum >> 8);
    if (HeardVolume(m, c)) return;
    OplWrite(opl, 0x40 + car, v.op[1].r40 | 63);
    if (v.rC0 & 1) OplWrite(opl, 0x40 + mod, v.op[0].r40 | 63);
    return;
  }
  if (c.trigger) {
    // Key off first, so the new note starts its attack and its waves afresh.
    OplWrite(opl, 0xB0 + voice, 0);
    static const uint8_t kRegister[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int i = 0; i < 10; i++) OplWrite(opl, kRegister[i / 2] + (i & 1 ? car : mod), s->adlib[i]);
    OplWrite(opl, 0xC0 + voice, s->adlib[10]);
  }
  int volume = int(HeardVolume(m, c));  // ST3 keeps whole steps
  OplWrite(opl, 0x40 + car, TotalLevel(s->adlib[3], volume));
  // Side by side, the modulator is heard too and follows the volume as well.
  if (s->adlib[10] & 1) OplWrite(opl, 0x40 + mod, TotalLevel(s->adlib[2], volume));
  double f = c.frequency * kFnumPerHz;
  int block = 0;
  for (; block < 7 && f >= 1023.5; block++) f /= 2;
  int fnum = f > 1023 ? 1023 : int(f + 0.5);
  OplWrite(opl, 0xA0 + voice, fnum & 255);
  OplWrite(opl, 0xB0 + voice, 0x20 | block << 2 | fnum >> 8);
}
