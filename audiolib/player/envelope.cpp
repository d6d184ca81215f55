// What a channel sounds like at the end of a tick: envelopes, fade-out,
// auto-vibrato, the volumes above the note's, and the final frequency.
#include <algorithm>
#include <cmath>

#include "player/sequencer.h"
#include "player/trackers.h"

// The envelope's value at `tick` times `scale`, interpolated between its
// points: IT's the exact value rounded down, FT2's with its rise rounded
// towards 0.
static int EnvelopeValue(const Envelope &e, int tick, int scale, bool it) {
  if (tick <= e.tick[0]) return e.value[0] * scale;
  for (int i = 1; i < e.count; i++)
    if (tick < e.tick[i]) {
      int span = e.tick[i] - e.tick[i - 1];
      int rise = (e.value[i] - e.value[i - 1]) * scale * (tick - e.tick[i - 1]);
      return e.value[i - 1] * scale + rise / span - (it && rise % span < 0);
    }
  return e.value[e.count - 1] * scale;
}

// One tick on: held at the sustain point (FT2) or round the sustain loop
// (IT) while the key is down, back to the loop start at the loop end, and
// stopped at the last point. FT2 leaves a loop on arriving at its end
// point, so one that ends on the first point, or behind a position set past
// it, never loops; IT leaves a loop after playing its end.
static void AdvanceEnvelope(const Envelope &e, int &tick, bool keyOn, bool it) {
  if (keyOn && e.sustain >= 0 && !it && tick == e.tick[e.sustain]) return;
  tick++;
  if (keyOn && e.sustain >= 0 && it) {
    if (tick > e.tick[e.sustainEnd]) tick = e.tick[e.sustain];
  } else if (e.loopStart >= 0 && (it ? tick > e.tick[e.loopEnd] : tick == e.tick[e.loopEnd])) {
    tick = e.tick[e.loopStart];  // also after key off
  }
  if (tick > e.tick[e.count - 1]) tick = e.tick[e.count - 1];
}

// FT2's auto-vibrato waves, -64..64 over all 256 positions: a sine of 64
// sin rounded that starts upwards in pitch, a square likewise, and ramps
// taken as 7-bit wraps of half the position (the rising one dips to -64
// at 128 and 129).
static int Ft2AutoVibratoWave(int type, int pos) {
  switch (type & 3) {
    case 1: return pos > 127 ? 64 : -64;
    case 2: return (((pos >> 1) + 64) & 127) - 64;
    case 3: return ((64 - (pos >> 1)) & 127) - 64;
  }
  return -Sine64(pos);
}

// FT2 swings `depth` periods (64 a semitone) each way, its offset cut
// towards zero; it moves the position on before it reads it, at rate 0
// too. The sweep grows the depth only while the key is down.
static int Ft2AutoVibrato(Channel &c, const AutoVibrato &vib) {
  if (!vib.depth) return 0;
  int full = vib.depth << 8;
  if (!vib.sweep) c.autoVibAmp = full;
  else if (c.keyOn) c.autoVibAmp = std::min(c.autoVibAmp + full / vib.sweep, full);
  c.autoVibPos = (c.autoVibPos + vib.rate) & 255;
  return Ft2AutoVibratoWave(vib.type, c.autoVibPos) * c.autoVibAmp / 16384;
}

// IT's waves for it, -64..64 over 256 steps: sine, square (full, then
// nothing), ramp down from 64 by half the position, rounded up.
static int ItAutoVibratoWave(int type, int pos) {
  if (type == 1 || type == 3) return pos < 128 ? 64 : 0;
  if (type == 2) return 64 - ((pos + 1) >> 1);
  return Sine64(pos);
}

// IT grows the depth by its growth each tick, reads the wave, then moves
// on; it swings depth/64 of the wave in 1/64 semitones up, rounded towards
// the note, with Amiga periods too. At speed 0 it does nothing, whatever
// the wave would read there.
static int ItAutoVibrato(Channel &c, const AutoVibrato &vib) {
  if (!vib.depth || !vib.rate) return 0;
  c.autoVibAmp = std::min(c.autoVibAmp + vib.growth, vib.depth << 8);
  int v = ItAutoVibratoWave(vib.type, c.autoVibPos) * (c.autoVibAmp >> 8) / 64;
  c.autoVibPos = (c.autoVibPos + vib.rate) & 255;
  return v;
}

// Runs one envelope of the channel if it is on; false when it is off.
// `held`: its sustain holds, as while the key is down.
static bool RunEnvelope(const Envelope &e, int &tick, const Channel &c, int off, bool it, bool held,
                        int &value, int scale = 1) {
  if (!EnvelopeOn(e, c, off)) return false;
  value = EnvelopeValue(e, tick, scale, it);
  AdvanceEnvelope(e, tick, held, it);
  return true;
}

void FinishTick(Player &p, Channel &c) {
  const Module &m = *p.module;
  bool it = m.tracker == IT;
  const Instrument *ins = c.playing;
  // Envelopes are interpolated between points in 256ths of a step: IT's
  // and FT2's keep the fraction.
  const int scale = 256;
  int envVolume = 64 * scale, envPanning = 32 * scale, envPitch = 32 * scale, vibrato = 0;
  int vibratoUp = 0;  // IT's, in 1/64 semitones on either table
  c.filterEnvelope = 64 * 256;
  if (ins && m.tracker != PROTRACKER) {
    const Envelope &e = ins->volume;
    // IT fades from the tick after its envelope played the last point, and
    // ends the note there at 0.
    int at = c.volumeTick;
    bool fading = c.fading;
    if (RunEnvelope(e, c.volumeTick, c, 1, it, c.keyOn, envVolume, scale) && it) {
      bool ended = at >= e.tick[e.count - 1] && e.loopStart < 0 && !(c.keyOn && e.sustain >= 0);
      if (ended) c.fading = true;
      if (ended && envVolume == 0) c.sample = nullptr;
      envVolume = (envVolume + 32) & ~63;  // heard in quarter steps, the nearest
    }
    // FT2 fades after key off, volume envelope or not: a volume set after
    // the cut of a key off without one is heard fading.
    if (!it && !c.keyOn) c.fading = true;
    // FT2 keeps a panning envelope held at its sustain when the key goes up.
    RunEnvelope(ins->panning, c.panningTick, c, 2, it, c.keyOn || c.panningKept, envPanning, scale);
    // IT's filter envelope scales the cutoff instead of moving the pitch.
    if (ins->filterEnvelope)
      RunEnvelope(ins->pitch, c.pitchTick, c, 4, it, c.keyOn, c.filterEnvelope, 256);
    // IT hears the pitch envelope in 16ths of a semitone, the nearest, and
    // its ends one short of 16 semitones, as the reference plays them.
    else if (RunEnvelope(ins->pitch, c.pitchTick, c, 4, it, c.keyOn, envPitch, scale))
      envPitch = std::clamp((envPitch + 16) & ~31, 32, 64 * scale - 32);
    if (it ? fading : c.fading) c.fade = c.fade > ins->fadeout ? c.fade - ins->fadeout : 0;
    // A note that has faded away has ended (an instrument number alone does
    // not wake it); in FT2 not one whose key off cut its volume to 0. An IT
    // one in the background frees its channel.
    if (c.fade == 0 && (it || c.volume)) c.sample = nullptr;
    if (!it) vibrato = Ft2AutoVibrato(c, ins->vibrato);
    else if (c.sample) vibratoUp = ItAutoVibrato(c, c.sample->vibrato);
  }
  float volume = c.muted ? 0 : HeardVolume(m, c);
  float level = volume * float(envVolume) * float(c.channelVolume) * c.noteScale *
                (1.0f / (64.0f * 64.0f * 64.0f)) / float(scale);
  // The reference mixes a note's volume, envelope, channel and sample
  // volumes in whole steps, 16 per step of the mixing volume at full level.
  if (Rules(m).wholeLevels && m.mixVolume) {
    float steps = float(16 * m.mixVolume);
    level = std::floor(level * steps) / steps;
  }
  c.gain = level * float(c.fade) * float(p.globalVolume) * (1.0f / 32768.0f) / float(m.globalMax);
  int panning = c.panning + c.notePanOffset + c.panOffset;
  panning = panning < 0 ? 0 : panning > 255 ? 255 : panning;
  int room = 128 - (panning < 128 ? 128 - panning : panning - 128);
  c.finalPanning = panning + (envPanning - 32 * scale) * room / (32 * scale);
  if (c.finalPanning > 255) c.finalPanning = 255;
  c.frequency = c.sample ? PeriodFrequency(m, c.outPeriod + vibrato, c.rate) : 0;
  // The pitch envelope counts half semitones from its centre.
  if (envPitch != 32 * scale) c.frequency *= std::exp2((envPitch - 32 * scale) / (24.0 * scale));
  if (vibratoUp) c.frequency *= std::exp2(vibratoUp / 768.0);
  if (Rules(m).wholeHertz) c.frequency = std::floor(c.frequency);
}
