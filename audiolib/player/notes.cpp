// What a note, an instrument number and a key off do to a channel: the
// sample, pitch, volume and envelopes a new note starts with.
#include "player/sequencer.h"
#include "player/trackers.h"

void CutVolume(Channel &c) { c.volume = c.outVolume = 0, c.quickVolume = true; }

void KeyOff(const Module &m, Channel &c, bool cut) {
  c.keyOn = false;
  const Instrument *ins = c.playing;
  bool envelope = ins && EnvelopeOn(ins->volume, c, 1);
  if (m.tracker == IT) {
    if (c.sample && c.sample->released >= 0) {
      c.sample = &m.samples[size_t(c.sample->released)];
      c.released = true;
    }
    // IT fades on key off without a volume envelope, or with a looping one.
    if (!envelope || ins->volume.loopStart >= 0) c.fading = true;
    return;
  }
  // FT2: key off without a volume envelope cuts the note at once.
  if (!envelope && cut) CutVolume(c);
  c.panningKept =
      ins && ins->panning.sustain >= 0 && c.panningTick == ins->panning.tick[ins->panning.sustain];
}

void NoteAction(const Module &m, Channel &c, int action) {
  if (action == 0) c.sample = nullptr;
  if (action == 2) KeyOff(m, c);
  if (action == 3) c.fading = true;
}

// ST3's S2x finetunes, as C-4 rates.
static const uint16_t kSt3Finetune[16] = {7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280,
                                          8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757};

// ST3's S2x: the channel's notes take that finetune's C2SPD until the next
// instrument number, and the playing note takes it at once.
void St3Finetune(const Module &m, Channel &c, int x) {
  c.st3Finetune = int8_t(x);
  c.rate = kSt3Finetune[x];
  if (c.sample) c.period = c.outPeriod = NotePeriod(m, c.note, c.finetune, c.rate);
}

void ResetEnvelopes(Channel &c) {
  const Instrument *ins = c.playing;
  // IT carry: the envelope goes on from where the last note left it.
  if (!ins || !ins->volume.carry) c.volumeTick = 0;
  if (!ins || !ins->panning.carry) c.panningTick = 0;
  if (!ins || !ins->pitch.carry) c.pitchTick = 0;
  c.keyOn = true;
  c.panningKept = false;
  c.fading = c.letGo = false;
  c.fade = 32768;
  c.autoVibPos = 0;
  c.autoVibAmp = 0;
}

// A pseudo-random whole number in -range..range.
static int RandomAmount(Player &p, int range) {
  p.random = p.random * 1103515245u + 12345u;
  return int((p.random >> 16) % unsigned(2 * range + 1)) - range;
}

void Trigger(Player &p, Channel &c, int note) {
  const Module &m = *p.module;
  uint16_t index = c.instrument ? c.instrument->sampleOf[note - 1] : 0xFFFF;
  const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  if (m.tracker == FT2) {
    // FT2 checks a note's range with the relative note of an instrument
    // number's sample beside it, else of the last sample played (none yet:
    // 0). Out of range the note is ignored and the old one plays on; the
    // range counts from a semitone below C-0, which plays as C-0.
    bool numbered = cell.instrument && index < m.samples.size();
    int checked = note - 1 + (numbered ? m.samples[index].relativeNote : c.relativeNote);
    if (checked < -1 || checked >= 119) return;
  }
  c.playing = c.instrument;
  if (index >= m.samples.size()) {
    // A note on a key with no sample silences the channel, as in FT2. ST3
    // still sets the pitch of one beside an instrument number, at the middle
    // C of 8363 Hz, for a portamento.
    c.sample = nullptr;
    c.volume = 0;
    if (m.tracker == ST3 && cell.instrument)
      c.period = NotePeriod(m, note - 1, 0, 8363), c.key = note;
    // IT remembers a note given without a number before any instrument, or
    // beside a missing sample in sample mode: a number alone plays it. One
    // beside a missing instrument is forgotten.
    if (m.tracker == IT && !c.instrument && (!cell.instrument || m.sampleMode)) c.key = note;
    return;
  }
  const Sample &s = m.samples[index];
  int real = c.instrument->noteOf[note - 1] + s.relativeNote;
  if (m.tracker == FT2) {
    // A note without a number checked in range plays its own sample's note
    // from the table's ends.
    c.relativeNote = s.relativeNote;
    real = real < 0 ? 0 : real > 118 ? 118 : real;
  }
  if (real < (m.tracker == IT ? -12 : 0) || real >= 119) return;
  // IT carries envelopes only from a note still held, here or moved to the background.
  bool carries =
      ((c.sample && c.keyOn) || c.movedTo >= 0) && (Rules(m).carryFromFading || !c.fading);
  if (m.tracker == IT && !carries) c.volumeTick = c.panningTick = c.pitchTick = 0;
  c.sample = &s == c.funkOf ? &FunkCopy(p, c) : &s;  // ProTracker: EFx's inverted copy
  c.note = real;
  c.key = note;
  c.finetune = m.tracker == PROTRACKER && !cell.instrument ? c.ptFinetune : s.finetune;
  c.rate = s.rate;
  int x = cell.param & 15;
  if (cell.effect == FX_EXTENDED && (cell.param >> 4) == 5) {
    // E5x: FT2 reads the nibble as x*16-128, ProTracker as a signed nibble.
    c.finetune = m.tracker == PROTRACKER ? ((x ^ 8) - 8) * 16 : x * 16 - 128;
  }
  if (cell.effect == FX_ST_SPECIAL && (cell.param >> 4) == 2 && m.tracker == ST3)
    c.st3Finetune = int8_t(x);
  if (m.tracker == ST3 && c.st3Finetune >= 0) c.rate = kSt3Finetune[c.st3Finetune];
  c.period = c.outPeriod = NotePeriod(m, real, c.finetune, c.rate);
  // ProTracker's and IT's tone portamento aim at their own notes alone; a
  // note leaves IT's none.
  if (m.tracker == IT) c.targetPeriod = 0;
  else if (m.tracker != PROTRACKER) c.targetPeriod = c.period;
  c.trigger = true;
  c.panOffset = 0;  // IT: panbrello's swing stays after it until the next note
  c.startFrame = 0;
  if (Rules(m).ptOffset) {
    if (cell.effect == FX_OFFSET) ProTrackerOffset(p, c, cell.param);
    c.startFrame = c.ptPast ? s.end : c.ptStart;
    // Past a one-shot's end by a 9xx beside it, the note plays nothing;
    // moved there by an earlier one, it ends at once from its last frame.
    if (c.ptPast && cell.effect == FX_OFFSET && !s.looped) c.sample = nullptr;
  } else if (cell.effect == FX_OFFSET) {
    // An offset past the end leaves the voice silent (the mixer stops it).
    c.startFrame =
        uint32_t(Recall(p, c.offset, cell.param, true)) * 256 + uint32_t(c.highOffset) * 65536;
    // The end of a ping-pong loop is its turn, not the unrolled way back's.
    uint32_t end = s.pingPongBack ? s.pingPongBack : s.end;
    // FT2 stops a note whose offset lies past the sample's end, looped or not.
    if (m.tracker == FT2 && c.startFrame >= end) c.sample = nullptr;
    // The PC trackers' MODs play the loop from its start.
    if (m.tracker == PROTRACKER && s.looped && c.startFrame >= s.end) c.startFrame = s.loopStart;
    // IT ignores an offset past the end; with old effects it plays a looped
    // sample from its loop start, and nothing of another.
    if (m.tracker == IT && c.startFrame >= end && (!m.oldEffects || s.looped))
      c.startFrame = m.oldEffects ? s.loopStart : 0;
  } else if (m.tracker == ST3 && !cell.instrument) {
    // ST3: a note without an instrument starts where the last offset did.
    c.startFrame = c.lastStart;
  }
  c.lastStart = c.startFrame;
  if (!(c.vibWave & 4)) c.vibPos = 0;
  if (!(c.tremWave & 4)) c.tremPos = 0;
  // FT2's Rxy and IT's retrigger and tremor count on across notes.
  if (m.tracker != FT2 && m.tracker != IT) c.retrigCount = 0;
  if (m.tracker != IT) {
    c.tremorPos = 0;
    if (m.tracker != FT2) c.tremorMuted = false;
  }
  if (m.tracker == IT) {
    // IT restarts the envelopes on every note, instrument number or not.
    ResetEnvelopes(c);
    c.envelopesOff = c.envelopesOn = 0;
    const Instrument &ins = *c.instrument;
    c.newNoteAction = ins.newNoteAction;
    StartFilter(c, ins);
    // The reference keeps the two as one whole number 0..64: the
    // instrument's in 64ths, their product rounded down.
    if (Rules(m).wholeLevels)
      c.noteScale = float(s.globalVolume * (ins.globalVolume >> 1) >> 6) * (1.0f / 64);
    else c.noteScale = float(s.globalVolume * ins.globalVolume) * (1.0f / (64 * 128));
    NotePanning(m, c, &s);
    // IT pitch-pan separation: keys above the centre pan right, below it left.
    c.notePanOffset = (note - 1 - ins.pitchPanCentre) * ins.pitchPanSeparation / 2;
    // IT's random variations of each note's volume and panning; the volume
    // never rises above full.
    int swing = ins.randomVolume ? RandomAmount(p, ins.randomVolume) : 0;
    if (swing < 0) c.noteScale *= float(100 + swing) * 0.01f;
    if (ins.randomPanning) c.notePanOffset += 4 * RandomAmount(p, ins.randomPanning);
  }
}

// A default panning, the instrument's or the sample's, is its notes': the
// next note without one goes back to the channel's, unless an effect moved
// it meanwhile (or the tracker keeps it as the channel's). It ends surround
// too.
void NotePanning(const Module &m, Channel &c, const Sample *s) {
  if (c.panning == c.instrumentPanning) c.panning = c.ownPanning;
  c.ownPanning = c.panning, c.instrumentPanning = -1;
  if (!s) return;
  int own = c.instrument->defaultPanning;
  if (own >= 0) c.panning = own, c.surround = false;
  if (s->hasPanning) c.panning = s->panning, c.surround = false;
  if ((own >= 0 || s->hasPanning) && !Rules(m).instrumentPanningKept)
    c.instrumentPanning = c.panning;
}

void ResetVolume(const Module &m, Channel &c, const Sample &s) {
  c.volume = c.outVolume = s.volume;
  c.quickVolume = m.tracker != IT;  // IT glides to it
  if (m.tracker != PROTRACKER && s.hasPanning) c.panning = s.panning;
}

void ResetInstrument(Player &p, Channel &c, int number) {
  const Module &m = *p.module;
  const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  const Sample *s = c.sample;
  bool glide = !cell.note;
  if (m.tracker == PROTRACKER) {
    // ProTracker takes the new instrument's volume even without a note.
    uint16_t k = m.instruments[number - 1].sampleOf[0];
    s = k < m.samples.size() ? &m.samples[k] : nullptr;
    // Without a new note the playing sample goes on to its end, then the new one's loop plays.
    const Sample *playing = c.sample == &FunkCopy(p, c) ? c.funkOf : c.sample;
    glide = glide || s != playing;
    bool portaNote = c.wake;
    // After a note of an empty sample the new one starts at once; after one
    // that played out the channel stays silent but for a tone portamento's
    // note, as the reference plays them.
    if (Rules(m).sampleSwap && s && playing && s != playing && !c.trigger)
      c.swap = c.sample = s, c.wake = c.wake || playing->end == 0;
    // EFx starts inverting again from the loop start.
    if (s) c.funkFrame = s->loopStart;
    // A tone portamento's note beside an empty sample's number keeps the volume.
    if (portaNote && s && s->end == 0) return;
  }
  if (m.tracker == ST3 && c.instrument && !c.trigger) {
    // ST3, a number alone: the volume of its own sample, none from a number without one.
    uint16_t k = c.instrument->sampleOf[0];
    bool sampled = k < m.samples.size() && (m.samples[k].end || m.samples[k].isAdlib);
    s = sampled ? &m.samples[k] : nullptr;
    // On a SoundBlaster, another instrument's number without a note swaps
    // the sample under the playing note, at the frame it has reached.
    if (SoundBlasterNumbers(m) && s && c.sample && s != c.sample && !cell.note && !s->isAdlib &&
        !c.sample->isAdlib)
      c.sample = s, c.released = true;
  } else if (!s && (m.tracker == FT2 || m.tracker == ST3) && c.instrument) {
    // FT2 and ST3, nothing played yet: the volume of the number's own sample.
    uint16_t k = c.instrument->sampleOf[c.key ? c.key - 1 : 0];
    s = k < m.samples.size() ? &m.samples[k] : nullptr;
  }
  if (!s) return;
  ResetVolume(m, c, *s);
  // A MOD's number alone glides to the volume, and so does another
  // sample's beside a tone portamento's note; the playing one's sets it.
  if (m.tracker == PROTRACKER && glide) c.quickVolume = false, c.numberGlide = true;
  // ST3 glides to the volume of a number without a new note over the tick,
  // but not into silence, nor beside a tone portamento's note of the playing sample.
  if (m.tracker == ST3 && !c.trigger && s->volume && (!cell.note || s != c.sample))
    c.quickVolume = false;
  ResetEnvelopes(c);
  // FT2: an instrument number restarts the tremor, note or not.
  if (m.tracker == FT2) c.tremorPos = 0, c.tremorMuted = false;
}
