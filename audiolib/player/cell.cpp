// What a cell's note, instrument number and volume column do on its first
// tick, before its effect.
#include <cmath>

#include "player/effects.h"
#include "player/trackers.h"

// IT: whether the channel plays sample `k` (or its part after the sustain
// loop, or its turn after a number alone).
static bool PlaysSample(const Module &m, const Channel &c, uint16_t k) {
  const Sample &s = m.samples[k];
  return &s == c.sample || (s.released >= 0 && &m.samples[size_t(s.released)] == c.sample) ||
         (s.numbered && &m.samples[s.numbered] == c.sample);
}

// IT without compatible Gxx: a tone portamento with an instrument number
// whose sample for the note is not the playing one starts that sample, key
// on, and slides on to it.
static void ItPortaSample(const Module &m, Channel &c, int key) {
  if (PlaysSample(m, c, c.instrument->sampleOf[key - 1])) return;
  const Sample &s = m.samples[c.instrument->sampleOf[key - 1]];
  c.sample = &s;
  // The pitch heard goes on: linear periods are relative to the sample's rate.
  if (m.linear) c.period += int(lround(768 * std::log2(double(s.rate) / c.rate)));
  c.outPeriod = c.period;
  c.rate = s.rate;
  c.finetune = s.finetune;
  c.trigger = true;
  c.keepFilter = true;  // IT: the sample changes under the filter, which goes on as it was
  c.startFrame = 0;
  c.keyOn = true;
  NotePanning(m, c, &s);
}

// IT: an instrument number without a new note (alone, beside a key off or a
// tone portamento) brings back its sample's volume and panning for the
// playing note (if it has a sample for the key); it restarts the envelopes and the fade-out
// volume beside a portamento in compatible-Gxx mode, and without one with old effects (carried
// envelopes too).
// A key off and a running fade-out stay as they are.
static void ItInstrumentAlone(const Module &m, Channel &c, bool porta, const Instrument *was) {
  if (!c.sample) return;
  // Without a tone portamento it restarts the sample vibrato, and turns
  // the sample's sustain loop where the loader made a turn of it.
  if (!porta) {
    c.autoVibPos = c.autoVibAmp = 0;
    if (c.sample->numbered) c.sample = &m.samples[c.sample->numbered], c.released = true;
  }
  uint16_t k = c.key ? c.instrument->sampleOf[c.key - 1] : 0xFFFF;
  // Without a sample for the key the envelopes stay switched as the last
  // note's were, though they run the new instrument's points.
  if (k >= m.samples.size() && was && was != c.instrument) {
    const Envelope *last[3] = {&was->volume, &was->panning, &was->pitch};
    for (int bit = 1, i = 0; i < 3; i++, bit <<= 1) {
      bool on = EnvelopeOn(*last[i], c, bit);
      c.envelopesOn = uint8_t(on ? c.envelopesOn | bit : c.envelopesOn & ~bit);
      c.envelopesOff = uint8_t(on ? c.envelopesOff & ~bit : c.envelopesOff | bit);
    }
    NotePanning(m, c, nullptr);  // the last note's default panning gives way to the channel's
  }
  // Beside ~~~ or === the number's sample gives the volume, though the
  // playing instrument stays. Beside a portamento in compatible-Gxx mode
  // the playing sample's volume comes back.
  // Beside a portamento another instrument's number brings its panning.
  if (k < m.samples.size()) {
    ResetVolume(m, c, m.samples[k]);
    if (porta && !m.linkedPorta) c.volume = c.outVolume = c.sample->volume;
    if (porta && was != c.instrument) NotePanning(m, c, &m.samples[k]);
  }
  // Then the volume steps to its sample's, else it glides there. Beside a
  // portamento the carried envelopes of a held note go on.
  if (porta ? !m.linkedPorta : m.oldEffects) {
    const Instrument &ins = *c.instrument;
    bool held = porta && c.keyOn;
    if (!held || !ins.volume.carry) c.volumeTick = 0;
    if (!held || !ins.panning.carry) c.panningTick = 0;
    if (!held || !ins.pitch.carry) c.pitchTick = 0;
    c.fade = 32768, c.quickVolume = true;
  }
}

// ProTracker keeps a finetune per channel for the notes without an
// instrument number: a note started or named leaves its own there, an
// instrument number alone loads its sample's, E5x alone sets one. The
// playing note keeps its tuning (its arpeggio too), as the reference plays it.
static void ProTrackerFinetune(const Module &m, Channel &c, const Cell &cell) {
  uint16_t k = c.instrument && cell.instrument ? c.instrument->sampleOf[0] : 0xFFFF;
  if (cell.note && (c.trigger || cell.instrument)) c.ptFinetune = c.finetune;
  else if (!cell.note && cell.effect == FX_EXTENDED && (cell.param >> 4) == 5)
    c.ptFinetune = (((cell.param & 15) ^ 8) - 8) * 16;
  else if (!cell.note && k < m.samples.size()) c.ptFinetune = m.samples[k].finetune;
}

void ApplyCell(Player &p, Channel &c) {
  const Module &m = *p.module;
  Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  if (Scream(m)) RecallScreamParam(m, c, cell);
  if (p.timingOnly) return RowEffects(p, c);  // a length scan needs no notes
  // FT2 reads a note beside K00 as a key off, which the K00 then repeats
  // no more. Beside an instrument number the K00 keys off without the cut,
  // and the note and the number do nothing.
  if (m.tracker == FT2 && cell.effect == FX_KEY_OFF && cell.param == 0) {
    if (cell.instrument) cell.note = cell.instrument = cell.effect = 0, KeyOff(m, c, false);
    else if (cell.note && cell.note < NOTE_OFF) cell.note = NOTE_OFF, cell.effect = 0;
  }
  // FT2: a delayed note starts as a new note, tone portamento or not.
  bool porta = HasTonePorta(m, cell) && !(m.tracker == FT2 && c.delayTick >= 0);
  const Instrument *next = c.instrument;
  // FT2: a number beside a tone portamento's note leaves the channel's
  // instrument; one without a note is a number alone.
  if (cell.instrument && !(porta && cell.note && Rules(m).ft2Replayer && c.instrument))
    next = cell.instrument <= m.instruments.size() ? &m.instruments[cell.instrument - 1] : nullptr;
  bool oldKeyOff = m.oldEffects && cell.note == NOTE_OFF;
  // IT ignores a note on a key its instrument has no sample for while a
  // note plays: its number acts as one alone. Beside a number that names no
  // instrument (a missing sample in sample mode ends the note) the playing
  // note goes on with its own instrument.
  if (m.tracker == IT && cell.note && cell.note < NOTE_FADE && c.sample &&
      (next ? next->sampleOf[cell.note - 1] >= m.samples.size() : !m.sampleMode)) {
    cell.note = 0;
    if (!next) cell.instrument = 0, next = c.instrument;
  }
  // IT plays a number alone whose sample for the playing key is another as
  // a note of that key.
  if (m.tracker == IT && !cell.note && cell.instrument && next && c.sample && c.key &&
      !HasTonePorta(m, cell) && next->sampleOf[c.key - 1] < m.samples.size() &&
      !PlaysSample(m, c, next->sampleOf[c.key - 1]))
    cell.note = uint8_t(c.key);
  // IT ignores a number alone that names no instrument while a note plays;
  // in sample mode one that names no sample ends the note.
  bool ignored = m.tracker == IT && !cell.note && cell.instrument && !next && c.sample;
  if (ignored && m.sampleMode) c.sample = nullptr, ignored = false;
  if (ignored) next = c.instrument;
  if (m.tracker == IT && porta && !m.linkedPorta && !next)
    next = c.instrument;  // compatible Gxx: a missing one is ignored
  // IT keeps the playing instrument beside ===, ^^^ or ~~~ (old effects: not
  // beside ===); the number is the next note's.
  bool keep = m.tracker == IT && cell.note >= NOTE_FADE && !oldKeyOff;
  if (keep && !next) next = c.instrument;
  bool ownCut = m.tracker == IT && cell.note && cell.note < NOTE_FADE && !porta &&
                CutsOwnDuplicate(c, cell.note, next);
  bool selfCut = ownCut && !cell.instrument;
  // IT: the playing note meets its new note action while it still has its own instrument.
  if (m.tracker == IT && cell.note && cell.note < NOTE_FADE && !porta)
    EndNoteForNew(p, c, cell.note, next);
  // IT carries envelopes only within one instrument, and not from a note its
  // duplicate check cuts: those start them afresh.
  if (m.tracker == IT && (next != c.playing || ownCut) && !keep)
    c.volumeTick = c.panningTick = c.pitchTick = 0;
  bool sameInstrument = next == c.instrument;
  c.instrument = next;
  if (m.tracker == ST3 && cell.instrument) c.st3Finetune = -1;  // back to the sample's C2SPD
  const Instrument *was = c.playing;
  // ProTracker's tone portamento aims, and starts a note, with the
  // channel's finetune, which the number of another instrument after one
  // replaces with its sample's.
  uint16_t named = next ? next->sampleOf[0] : 0xFFFF;
  int portaFinetune =
      !sameInstrument && was && named < m.samples.size() ? m.samples[named].finetune : c.ptFinetune;
  if (m.tracker != FT2 && cell.instrument && !keep) c.playing = next;
  if (Rules(m).ptOffset && cell.instrument) c.ptStart = 0, c.ptPast = false;
  if (cell.note == NOTE_OFF) {
    KeyOff(m, c);
    c.letGo = true;
  } else if (cell.note == NOTE_CUT) {
    // ST3's ^^^ silences a sampled channel, so a note without an instrument
    // after it stays silent; an AdLib note rings on in its release.
    if (m.tracker == ST3 && !(c.sample && c.sample->isAdlib)) c.volume = c.outVolume = 0;
    c.sample = nullptr;
    if (m.tracker == IT) c.key = 0;  // IT: nor does a number alone bring it back
  } else if (cell.note == NOTE_FADE) {
    c.fading = c.letGo = true;
  } else if (cell.note && porta && c.sample && c.instrument) {
    // IT ignores a portamento to a key without a sample.
    if (m.tracker != IT || c.instrument->sampleOf[cell.note - 1] < m.samples.size()) {
      if (m.tracker == IT && cell.instrument && m.linkedPorta) ItPortaSample(m, c, cell.note);
      uint16_t k = c.instrument->sampleOf[cell.note - 1];
      if (m.tracker == PROTRACKER) c.finetune = portaFinetune;
      c.wake = m.tracker == PROTRACKER;
      // The PC trackers start a played-out channel again with the sample of
      // an instrument number beside it (ProTracker's swap does the same).
      if (c.wake && !Rules(m).sampleSwap && cell.instrument && k < m.samples.size() &&
          c.sampleEnded)
        c.sample = &m.samples[k];
      // Tone portamento aims at the note with the playing sample's tuning;
      // ST3 takes the C2SPD of an instrument number beside it, though the
      // playing sample goes on.
      int note = c.instrument->noteOf[cell.note - 1] + c.sample->relativeNote;
      bool st3Rate = m.tracker == ST3 && cell.instrument && k < m.samples.size();
      c.targetPeriod = NotePeriod(m, note, c.finetune, st3Rate ? m.samples[k].rate : c.rate);
      c.portaGoal = c.targetPeriod;
      c.portaDirection = int8_t(-(c.portaGoal != c.period));
    }
  } else if (cell.note && !(porta && m.tracker == FT2)) {
    int finetune = Rules(m).sampleSwap ? portaFinetune : c.finetune, from = c.key ? c.period : 0,
        first = !c.key;
    Trigger(p, c, cell.note);  // FT2: tone portamento never starts a note, even in silence
    // ST3 but on a SoundBlaster: the channel's first note takes its sample's
    // volume, number beside it or not.
    if (first && m.tracker == ST3 && !SoundBlasterNumbers(m) && c.trigger && !cell.instrument)
      ResetVolume(m, c, *c.sample);
    // ST3: a tone portamento that starts a note slides there from the last note's pitch.
    if (porta && m.tracker == ST3 && c.trigger && from) c.period = c.outPeriod = from;
    // A MOD's tone portamento that starts a note plays it at that finetune
    // (the PC trackers': the last note's).
    if (porta && m.tracker == PROTRACKER && c.trigger)
      c.finetune = finetune,
      c.period = c.outPeriod = c.targetPeriod = NotePeriod(m, c.note, finetune, c.rate);
  } else if (!cell.note && m.tracker == FT2 && c.delayTick >= 0 && c.key) {
    Trigger(p, c, c.key);  // FT2: a note delay on a row without a note plays the last note again
  } else if (m.tracker == IT && cell.instrument && !c.sample && c.key && c.instrument && !c.letGo) {
    // IT: an instrument number alone, beside a portamento too, plays the
    // ended note again, or one given before any number; not one after ===
    // or ~~~.
    Trigger(p, c, c.key);
  } else if (m.tracker == IT && porta && cell.instrument && m.linkedPorta && c.sample && c.key &&
             c.instrument && c.instrument->sampleOf[c.key - 1] < m.samples.size()) {
    ItPortaSample(m, c, c.key);  // IT: a number alone switches the sample as one beside a note
  }
  if (selfCut) CutVolume(c);
  // ST3 on a SoundBlaster (and Impulse Tracker's S3Ms): the playing
  // instrument's number restarts its ended sample, beside a tone portamento
  // too. On any card a tone portamento's note beside a number of a sample
  // starts that sample in place of the ended one.
  bool portaNote = m.tracker == ST3 && porta && cell.note && cell.note < NOTE_FADE &&
                   named < m.samples.size() && m.samples[named].end;
  if (((SoundBlasterNumbers(m) && sameInstrument) || portaNote) && cell.instrument && c.sample &&
      !c.sample->isAdlib && c.sampleEnded && !c.trigger) {
    if (portaNote) c.sample = &m.samples[named];
    RetriggerNote(m, c);
  }
  // On a SoundBlaster a number alone that names no sample swaps in none: the note stops.
  if (SoundBlasterNumbers(m) && cell.instrument && !cell.note && c.sample && !c.sample->isAdlib &&
      !(named < m.samples.size() && m.samples[named].end))
    c.sample = nullptr;
  // FT2: a delayed note restarts the envelopes, instrument number or not.
  if (m.tracker == FT2 && c.delayTick >= 0 && c.trigger) ResetEnvelopes(c);
  // FT2: a number alone, even of an empty or missing instrument, resets
  // the note playing; before the channel's first note its volume waits for
  // that note (its envelopes start where they are). IT: a number alone
  // while nothing plays waits for the next note, which then starts as if the
  // number stood beside it.
  int number = ignored ? 0 : cell.instrument;
  if (c.trigger && !number && m.tracker == IT) number = c.waitingInstrument;
  if (c.trigger && !number && c.waitingInstrument && c.sample) ResetVolume(m, c, *c.sample);
  // The PC trackers' MODs: a tone portamento's note beside the number of an
  // empty sample keeps the volume, and the sample (ProTracker swaps it).
  if (m.tracker == PROTRACKER && !Rules(m).sampleSwap && porta && cell.note &&
      named < m.samples.size() && m.samples[named].end == 0)
    number = 0;
  if (c.trigger || cell.note) c.waitingInstrument = 0;
  if (number && (c.playing || c.instrument)) {
    if (m.tracker == IT && !c.trigger) {
      ItInstrumentAlone(m, c, porta, was);
      if (!c.sample) c.waitingInstrument = number;
    } else if (cell.note < NOTE_FADE) {
      ResetInstrument(p, c, number);
      if (m.tracker == FT2 && !c.key) c.waitingInstrument = number;
    }
    // FT2: beside a key off it brings back the volume and panning and
    // restarts the tremor, but neither the note nor its envelopes; before
    // the channel's first note it waits for that note as a number alone.
    else if (cell.note == NOTE_OFF && m.tracker == FT2 && !c.key)
      c.waitingInstrument = number;
    else if (cell.note == NOTE_OFF && m.tracker == FT2 && c.sample)
      ResetVolume(m, c, *c.sample), c.tremorPos = 0, c.tremorMuted = false;
  }
  if (m.tracker == PROTRACKER) ProTrackerFinetune(m, c, cell);
  VolumeColumn(p, c, cell, true);
  RowEffects(p, c);
}
