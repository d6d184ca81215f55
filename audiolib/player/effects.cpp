// The effects: what a cell's effect does on its first tick (RowEffects) and
// on the ticks after (TickEffects).
#include "player/effects.h"
#include "player/trackers.h"

// Wxy with both nibbles set (neither of them F): in an S3M the high one
// slides up, as Wx0, where S3M's other slides take the low nibble; IT
// slides nothing.
static int GlobalSlide(const Player &p, int param, bool first) {
  int x = param >> 4, y = param & 15;
  if (x && y && x != 15 && y != 15) {
    if (p.module->tracker != ST3) return p.globalVolume;
    param = x << 4;
  }
  return ScreamSlide(p, p.globalVolume, param, first);
}

void RowEffects(Player &p, Channel &c) {
  const Module &m = *p.module;
  const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  int param = cell.param;
  if (c.arpeggioLeft) {
    // ST3: a slide right after an arpeggio starts from the pitch it left.
    if (cell.effect == FX_ST_PORTA_DOWN || cell.effect == FX_ST_PORTA_UP)
      c.period = c.outPeriod = c.arpeggioLeft;
    c.arpeggioLeft = 0;
  }
  switch (cell.effect) {
    case FX_ARPEGGIO:
      if (m.tracker == PROTRACKER && param) Arpeggio(p, c, param);
      break;
    case FX_PORTA_UP: Recall(p, c.portaUp, param); break;
    case FX_PORTA_DOWN: Recall(p, c.portaDown, param); break;
    case FX_TONE_PORTA:
      // FT2 takes a volume-column portamento's speed and leaves this one's unread.
      if (param && !(m.tracker == FT2 && (cell.volume >> 4) == 15)) c.portaSpeed = param * 4;
      break;
    case FX_VIBRATO: SetVibrato(c, param, 4); break;
    case FX_PORTA_SLIDE:
    case FX_VIBRATO_SLIDE:
    case FX_VOLUME_SLIDE: Recall(p, c.volSlide, param); break;
    case FX_TREMOLO:
      if (param >> 4) c.tremSpeed = uint8_t((param >> 4) * 4);
      if (param & 15) c.tremDepth = uint8_t(param & 15);
      // FT2 and ST3 hold the tremolo on the row's first tick, where ProTracker
      // plays the volume itself; it moves on after. IT plays it and moves on,
      // but with old effects holds it as FT2 does.
      if (m.tracker == IT) Tremolo(m, c, !m.oldEffects);
      else if (!Rules(m).tremoloRowPlain) Tremolo(m, c, false);
      break;
    case FX_PANNING: SetPanning(c, param); break;
    case FX_SURROUND: c.surround = true; break;
    // FT2 reads the offset only as it starts a note: beside a tone
    // portamento it is not even remembered. ST3: one that starts no note
    // is where the next note without an instrument number starts.
    case FX_OFFSET:
      if (Rules(m).ptOffset) ProTrackerOffset(p, c, param);
      else if (m.tracker != FT2) Recall(p, c.offset, param, true);
      if (m.tracker == ST3 && !c.trigger)
        c.lastStart = uint32_t(c.offset) * 256 + uint32_t(c.highOffset) * 65536;
      break;
    case FX_JUMP:
      p.jumpOrder = param;
      // FT2 and ProTracker: a later Bxx undoes an earlier Dxx's row; ST3 and
      // IT go to the break's row of the jump's order.
      if (m.tracker != ST3 && m.tracker != IT) p.breakRow = 0;
      p.jump = true;
      break;
    case FX_VOLUME: c.volume = c.outVolume = param > 64 ? 64 : param, c.quickVolume = true; break;
    case FX_BREAK: {
      // IT's Cxx is hexadecimal; the others write the row in decimal digits.
      int row = m.tracker == IT            ? param
                : Rules(m).breakToFirstRow ? 0
                                           : (param >> 4) * 10 + (param & 15);
      // An S3M's break to a row past its patterns' 64 is no break: the pattern
      // plays on; nor is one beside a loop going back, which keeps its row.
      if (m.tracker == ST3 && (row >= 64 || p.loopBack)) break;
      p.breakRow = row;
      p.jump = true;
      break;
    }
    case FX_EXTENDED: ExtendedFirstTick(p, c, param >> 4, param & 15); break;
    case FX_SPEED:
      if (int only = Rules(m).speedOnly) {
        int speed = only == 15 ? param & 15 : param < 31 ? param : 31;
        if (speed) p.speed = speed;
      } else if (param >= 32) p.bpm = param;
      else if (param) p.speed = param;
      else if (m.tracker == PROTRACKER)
        p.jump = true, p.jumpOrder = int(m.orders.size());  // F00 stops
      break;
  }
  if (m.tracker == PROTRACKER) return;
  switch (cell.effect) {
    case FX_GLOBAL_VOLUME:
      if (param <= m.globalMax) p.globalVolume = param;
      else if (!Rules(m).globalPastMaxIgnored) p.globalVolume = m.globalMax;
      break;
    case FX_GLOBAL_SLIDE: Recall(p, c.globalSlide, param); break;
    case FX_KEY_OFF:
      // FT2 skips a K00 that shares its cell with anything in the volume column.
      if (param == 0 && !(Rules(m).ft2Replayer && cell.volume)) KeyOff(m, c);
      break;
    case FX_ENVELOPE_POS:
      c.volumeTick = param;
      // FT2 quirk: Lxx moves the panning envelope only when the volume envelope has sustain.
      if (c.playing && c.playing->volume.sustain >= 0) c.panningTick = param;
      break;
    case FX_PANNING_SLIDE: Recall(p, c.panSlide, param); break;
    case FX_MULTI_RETRIG: {
      uint8_t was = c.retrigSpeed;
      // S3M and IT take both nibbles as written (Q00 has recalled the last
      // pair), and Qx0 retriggers on every tick.
      if (param >> 4 || Scream(m)) c.retrigVolume = uint8_t(param >> 4);
      if (param & 15) c.retrigSpeed = uint8_t(param & 15);
      else if (Scream(m)) c.retrigSpeed = 1;
      // FT2 counts tick 0 too: beside a note and a number it counts from
      // there, beside a note alone from the interval it had before; without
      // one (a key off is none) a retrigger already running may fire, and an
      // interval of 0 (every tick) does. A volume set in the volume column
      // holds the count back a tick (a count of -1 is 255).
      bool held = Rules(m).ft2Replayer && cell.volume >= 0x10 && cell.volume <= 0x50;
      if (m.tracker == FT2 && cell.note && cell.note < NOTE_OFF)
        c.retrigCount = uint8_t((cell.instrument ? 1 : was) - held);
      else if (held) c.retrigCount = uint8_t(c.retrigCount - !was);
      else if (m.tracker == FT2 && (was || !c.retrigSpeed)) MultiRetrig(m, c);
      // IT (and its S3Ms): a note starts the count at the speed; without one
      // the count goes on. ST3 counts every row's first tick.
      else if ((m.tracker == IT || Rules(m).itRetrigger) && cell.note)
        c.retrigCount = c.retrigSpeed;
      else if (m.tracker == IT || m.tracker == ST3) MultiRetrig(m, c);
      break;
    }
    case FX_TREMOR:
      Recall(p, c.tremor, param);
      if (m.tracker == ST3 || m.tracker == IT) Tremor(m, c);  // they count a row's first tick too
      break;
    case FX_EXTRA_FINE:
      if ((param >> 4) == 1) SlidePeriod(p, c, -Recall(p, c.extraFineUp, param & 15));
      if ((param >> 4) == 2) SlidePeriod(p, c, Recall(p, c.extraFineDown, param & 15));
      break;
    case FX_SPEED_ONLY:
      if (param) p.speed = param;
      break;
    case FX_ST_VOLUME_SLIDE: ScreamVolumeSlide(p, c, param, true); break;
    case FX_ST_PORTA_DOWN: ScreamPorta(p, c, param, 1, true); break;
    case FX_ST_PORTA_UP: ScreamPorta(p, c, param, -1, true); break;
    case FX_ST_PORTA_SLIDE:
      // IT slides at the speed in G's memory, which E and F may share.
      if (m.tracker == IT) c.portaSpeed = c.memory[m.linkedPorta ? MEM_E : MEM_G] * 4;
      [[fallthrough]];
    case FX_ST_VIBRATO_SLIDE: ScreamVolumeSlide(p, c, param, true); break;
    case FX_CHANNEL_VOLUME: c.channelVolume = param > 64 ? 64 : param, c.quickVolume = true; break;
    case FX_CHANNEL_SLIDE:
      c.channelVolume = Clamp(ScreamSlide(p, c.channelVolume, param, true), 0, 64);
      break;
    // Pxy: x to the left, y to the right, in IT's 64 steps.
    case FX_ST_PANNING_SLIDE:
      c.panning = Clamp(c.panning - 4 * ScreamSlide(p, 0, param, true), 0, 255);
      break;
    case FX_ST_SPECIAL: ScreamSpecialFirstTick(p, c, param); break;
    case FX_ST_ARPEGGIO:
      if (m.tracker == ST3 && param) Arpeggio(p, c, param);
      break;
    case FX_TEMPO:
      if (param >= 32) p.bpm = param;
      break;
    case FX_FINE_VIBRATO: SetVibrato(c, param, Rules(m).fineVibratoAsWritten ? 4 : 1); break;
    case FX_ST_GLOBAL_SLIDE:
      p.globalVolume = Clamp(GlobalSlide(p, param, true), 0, m.globalMax);
      break;
    case FX_PANBRELLO:
      if (param >> 4) c.panSpeed = uint8_t(param >> 4);
      if (param & 15) c.panDepth = uint8_t(param & 15);
      Panbrello(c);  // on the row's first tick too
      break;
    case FX_MIDI_MACRO: MidiMacro(p, c, param); break;
  }
  // IT's, ST3's and FT2's vibrato plays on a row's first tick too (FT2's
  // where it has got to, its volume column's too).
  if ((Scream(m) || m.tracker == FT2) &&
      (cell.effect == FX_VIBRATO || cell.effect == FX_FINE_VIBRATO ||
       cell.effect == FX_ST_VIBRATO_SLIDE || cell.effect == FX_VIBRATO_SLIDE ||
       (m.tracker == FT2 && cell.volume >> 4 == 11)))
    Vibrato(m, c, cell.effect == FX_FINE_VIBRATO, true);
}

void TickEffects(Player &p, Channel &c) {
  const Module &m = *p.module;
  const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  int param = cell.param;
  VolumeColumn(p, c, cell, false);
  bool pt = m.tracker == PROTRACKER;
  // ProTracker steps EFx on every later tick, whatever the row's effect.
  if (pt) InvertLoop(p, c);
  switch (cell.effect) {
    case FX_ARPEGGIO:
    case FX_ST_ARPEGGIO:
      if (param) Arpeggio(p, c, param);
      break;
    case FX_PORTA_UP: SlidePeriod(p, c, -(pt ? param : c.portaUp) * 4); break;
    case FX_PORTA_DOWN: SlidePeriod(p, c, (pt ? param : c.portaDown) * 4); break;
    case FX_TONE_PORTA: TonePorta(p, c); break;
    case FX_VIBRATO:
    case FX_FINE_VIBRATO: Vibrato(m, c, cell.effect == FX_FINE_VIBRATO); break;
    case FX_PORTA_SLIDE:
      TonePorta(p, c);
      SlideVolume(c, pt ? param : c.volSlide);
      c.outVolume = c.volume;
      break;
    case FX_VIBRATO_SLIDE:
      Vibrato(m, c);
      SlideVolume(c, pt ? param : c.volSlide);
      c.outVolume = c.volume;
      break;
    case FX_TREMOLO: Tremolo(m, c); break;
    case FX_VOLUME_SLIDE:
      SlideVolume(c, pt ? param : c.volSlide);
      c.outVolume = c.volume;
      break;
    case FX_EXTENDED: ExtendedTick(p, c, param >> 4, param & 15); break;
  }
  if (pt) return;
  switch (cell.effect) {
    case FX_GLOBAL_SLIDE: {
      int up = c.globalSlide >> 4, down = c.globalSlide & 15;
      p.globalVolume = Clamp(up ? p.globalVolume + up : p.globalVolume - down, 0, 64);
      break;
    }
    case FX_KEY_OFF:
      if (p.tick == param) KeyOff(m, c);
      break;
    case FX_PANNING_SLIDE: {
      int right = c.panSlide >> 4, left = c.panSlide & 15;
      c.panning = Clamp(right ? c.panning + right : c.panning - left, 0, 255);
      break;
    }
    case FX_MULTI_RETRIG: MultiRetrig(m, c); break;
    case FX_TREMOR: Tremor(m, c); break;
    case FX_ST_VOLUME_SLIDE: ScreamVolumeSlide(p, c, param, false); break;
    case FX_ST_PORTA_DOWN: ScreamPorta(p, c, param, 1, false); break;
    case FX_ST_PORTA_UP: ScreamPorta(p, c, param, -1, false); break;
    case FX_ST_VIBRATO_SLIDE:
      Vibrato(m, c);
      ScreamVolumeSlide(p, c, param, false);
      break;
    case FX_ST_PORTA_SLIDE:
      TonePorta(p, c);
      ScreamVolumeSlide(p, c, param, false);
      break;
    case FX_CHANNEL_SLIDE:
      c.channelVolume = Clamp(ScreamSlide(p, c.channelVolume, param, false), 0, 64);
      break;
    case FX_ST_PANNING_SLIDE:
      c.panning = Clamp(c.panning - 4 * ScreamSlide(p, 0, param, false), 0, 255);
      break;
    case FX_ST_SPECIAL: {
      int x = param >> 4, y = ScreamSpecialNibble(m, param);
      if (y >= 0 && (x == 12 || x == 13)) ExtendedTick(p, c, x, y);
      break;
    }
    case FX_TEMPO:
      // T0x and T1x slide the tempo down and up on the later ticks.
      if (Scream(m) && param < 32)
        p.bpm = Clamp(p.bpm + (param >> 4 ? param & 15 : -(param & 15)),
                      int(Rules(m).tempoSlideMin), 255);
      break;
    case FX_ST_GLOBAL_SLIDE:
      p.globalVolume = Clamp(GlobalSlide(p, param, false), 0, m.globalMax);
      break;
    case FX_PANBRELLO: Panbrello(c); break;
  }
}
