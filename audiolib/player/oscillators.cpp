// What repeats with a period of its own: vibrato, tremolo, panbrello and
// tremor.
#include "player/effects.h"
#include "player/trackers.h"

// ST3's own waves, doubled to the others' scale: its sine is 127 sin
// rounded, its ramp falls, and all of them peak at 127.
static int St3Wave(int wave, uint8_t pos) {
  static const uint8_t sine[32] = {0,   12,  25,  37,  49,  60,  71,  81,  90,  98,  106,
                                   112, 117, 122, 125, 126, 127, 126, 125, 122, 117, 112,
                                   106, 98,  90,  81,  71,  60,  49,  37,  25,  12};
  int i = pos >> 2 & 63, half = i < 32 ? 1 : -1;
  switch (wave & 3) {
    case 0: return 2 * half * sine[i & 31];
    case 1: return 2 * (i < 32 ? -4 * i : 255 - 4 * i);
    case 2: return 2 * half * 127;
  }
  return Waveform(wave, pos);
}

// IT's own waves, peaking at 64: its sine is 64 sin rounded, its ramp falls
// from the top, and its square is full, then nothing.
static int ItWave(int wave, uint8_t pos) {
  int i = pos >> 2 & 63;
  switch (wave & 3) {
    case 0: return Sine64(i * 4);
    case 1: return 64 - 2 * i;
    case 2: return i < 32 ? 64 : 0;
  }
  return Waveform(wave, pos) / 4;
}

// The wave at `pos`. FT2 and ProTracker play the "random" wave as a square;
// ST3 and IT as random.
static int LfoValue(const Module &m, int wave, uint8_t pos) {
  if (m.tracker == ST3) return St3Wave(wave, pos);
  if (m.tracker == IT) return ItWave(wave, pos);
  return Waveform((wave & 3) == 3 && Rules(m).randomAsSquare ? 2 : wave, pos);
}

// `fine`: U; ST3 keeps the depth as written, so U after H (or H after U) plays it in its own units.
// `first`: IT and ST3 play vibrato on a row's first tick too; ST3 plays it
// where the wave stands and moves on only after.
void Vibrato(const Module &m, Channel &c, bool fine, bool first) {
  // IT without old effects plays vibrato half as deep as the others.
  int scale = m.tracker == IT && !m.oldEffects ? 256 : 128;
  int depth = fine && Rules(m).fineVibratoAsWritten ? c.vibDepth / 4 : c.vibDepth;
  if (m.tracker != IT) {
    c.outPeriod = c.period + LfoValue(m, c.vibWave, c.vibPos) * depth / scale * PeriodParts(m);
    if (!first) c.vibPos = uint8_t(c.vibPos + c.vibSpeed);
    return;
  }
  // IT moves the position before reading it, except on a row's first tick
  // with old effects; its square is full, then nothing; and without old
  // effects the pitch swings up first.
  if (!(first && m.oldEffects)) c.vibPos = uint8_t(c.vibPos + c.vibSpeed);
  int v =
      (c.vibWave & 3) == 2 && (c.vibPos & 0x80) ? 0 : Waveform(c.vibWave, c.vibPos) * depth / scale;
  v *= PeriodParts(m);
  c.outPeriod = c.period + (m.oldEffects ? v : -v);
}

void Tremolo(const Module &m, Channel &c, bool advance) {
  // FT2 and ProTracker quirk: the ramp-down tremolo takes the half of its
  // ramp from the vibrato position, and only its direction from its own.
  bool ramp = (c.tremWave & 3) == 1 && Rules(m).tremoloRamp;
  int v =
      LfoValue(m, c.tremWave, ramp ? uint8_t((c.tremPos & 0x7F) | (c.vibPos & 0x80)) : c.tremPos);
  if (ramp && (v < 0) != ((c.tremPos & 0x80) != 0)) v = -v;
  if (m.tracker == IT) {
    // IT keeps the swing in quarter steps.
    int quarters = Clamp(c.volume * 4 + v * c.tremDepth / 8, 0, 256);
    c.outVolume = quarters >> 2, c.outQuarters = uint8_t(quarters & 3);
  } else {
    // A MOD's or XM's channel at volume 0 stays silent under the tremolo,
    // as the reference plays it.
    int volume = Clamp(c.volume + v * c.tremDepth / Rules(m).tremoloScale, 0, 64);
    c.outVolume = m.tracker != ST3 && !c.volume ? 0 : volume;
  }
  c.tremSwing = true;
  if (advance) c.tremPos = uint8_t(c.tremPos + c.tremSpeed);
}

// IT Yxy: the panning swings by up to depth/32 of the full width each side.
void Panbrello(Channel &c) {
  // The random wave holds each value for `speed` ticks.
  bool random = (c.panWave & 3) == 3;
  if (!random || c.panHoldTicks == 0)
    c.panHeld = Waveform(c.panWave, c.panPos), c.panHoldTicks = c.panSpeed;
  if (random) c.panHoldTicks--;
  int offset = c.panHeld * c.panDepth / 32;
  c.panOffset = offset;
  c.panPos = uint8_t(c.panPos + c.panSpeed);
}

void SetVibrato(Channel &c, int param, int depthUnit) {
  if (param >> 4) c.vibSpeed = uint8_t((param >> 4) * 4);
  if (param & 15) c.vibDepth = uint8_t((param & 15) * depthUnit);
}

// Ixy: on for x+1 ticks, off for y+1, round and round.
void Tremor(const Module &m, Channel &c) {
  int on = c.tremor >> 4, off = c.tremor & 15;
  // IT without old effects reads 0 as 1; the others add one to both.
  if (m.tracker == IT && !m.oldEffects) on += !on, off += !off;
  else on++, off++;
  if (m.tracker == IT) {
    // IT counts every tick of a tremor row down, its first too, while a note
    // sounds, and where a part runs out turns to the other at the length it
    // has then.
    if (!c.sample) return;
    if (!c.tremorPos)
      c.tremorMuted = !c.tremorMuted, c.tremorPos = uint8_t(c.tremorMuted ? off : on);
    c.tremorPos--;
    return;
  }
  // FT2 and ST3 mute from the step they leave, so a fresh tremor starts on.
  c.tremorMuted = c.tremorPos >= on;
  c.quickVolume = true;
  c.tremorPos = uint8_t((c.tremorPos + 1) % (on + off));
}
