// Retriggers: E9x, Rxy and Qxy start the playing note again.
#include "player/effects.h"
#include "player/trackers.h"

void Retrigger(const Module &m, Channel &c) {
  // IT's filter goes on through a retrigger as the voice does, unless a
  // note started it afresh on this tick.
  if (m.tracker == IT && !c.trigger) c.keepFilter = true;
  // IT: a retriggered note's default panning becomes the channel's; one
  // after the number of an instrument without a sample for the key ends.
  c.instrumentPanning = -1;
  if (m.tracker == IT && c.key && c.instrument &&
      c.instrument->sampleOf[c.key - 1] >= m.samples.size())
    c.sample = nullptr;
  // ST3 retriggers no AdLib note: its envelope goes on as it was.
  c.trigger = c.sample && !c.sample->isAdlib;
  c.startFrame = 0;
  // FT2 plays the last written note again: slides undone, a tone
  // portamento's target reached at once.
  if (m.tracker == FT2 && c.trigger && c.targetPeriod) c.period = c.outPeriod = c.targetPeriod;
}

// E9x: FT2 restarts the envelopes with the note; Rxy does not.
void RetriggerNote(const Module &m, Channel &c) {
  Retrigger(m, c);
  if (m.tracker == FT2 && c.trigger) ResetEnvelopes(c);
}

void MultiRetrig(const Module &m, Channel &c) {
  // FT2 takes an interval of 0 as every tick; the others do nothing.
  if (!c.retrigSpeed && m.tracker != FT2) return;
  if (m.tracker == IT || Rules(m).itRetrigger) {
    // IT counts down across rows too, but an empty count retriggers at
    // once, on a row's first tick as well.
    if (c.retrigCount > 0 && --c.retrigCount > 0) return;
    c.retrigCount = c.retrigSpeed;
  } else if (m.tracker != ST3) {
    if (++c.retrigCount < c.retrigSpeed) return;
    c.retrigCount = 0;
  } else if (c.retrigCount == 0 || --c.retrigCount > 0) {
    // ST3 counts down across rows: an empty count loads the speed, and the
    // note retriggers when it reaches zero.
    if (c.retrigCount == 0) c.retrigCount = c.retrigSpeed;
    return;
  } else {
    c.retrigCount = c.retrigSpeed;
  }
  // ST3 on a SoundBlaster, and IT's S3Ms, leave a sample that has played
  // out alone: no restart, nor a change of volume.
  if ((m.card == CARD_SOUNDBLASTER || Rules(m).itRetrigger) && c.sampleEnded && !c.trigger) return;
  static const int8_t add[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
  int v = c.volume + add[c.retrigVolume];
  // FT2 takes its two thirds as a half, an eighth and a sixteenth, each cut down.
  if (c.retrigVolume == 6)
    v = m.tracker == FT2 ? (c.volume >> 1) + (c.volume >> 3) + (c.volume >> 4) : c.volume * 2 / 3;
  if (c.retrigVolume == 7) v = c.volume / 2;
  if (c.retrigVolume == 14) v = c.volume * 3 / 2;
  if (c.retrigVolume == 15) v = c.volume * 2;
  c.volume = c.outVolume = Clamp(v, 0, 64);
  Retrigger(m, c);
}
