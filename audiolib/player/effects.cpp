// The volume column and the effects: what a cell does on its first tick
// (ApplyCell, RowEffects) and on the ticks after (TickEffects).
#include <cmath>

#include "player/sequencer.h"

static int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

static bool Scream(const Module &m) { return m.tracker == ST3 || m.tracker == IT; }

// Effect memory: XM recalls the last non-zero parameter everywhere;
// ProTracker only for the effects listed as `always`. S3M and IT parameters
// arrive already recalled (RecallScreamParam).
int Recall(const Player &p, uint8_t &memory, int param, bool always) {
  if (param) memory = uint8_t(param);
  return p.module->tracker == PROTRACKER && !always ? param : memory;
}

// The memory slot an S3M or IT effect recalls from, -1 for none. ST3 keeps
// one memory for most effects, so D04 then K00 slides by 4 again and H82
// then R00 plays R82 (T00 included); IT gives
// each its own, D/K/L share one, and E/F share theirs with G unless
// compatible Gxx is set.
static int MemorySlot(const Module &m, int effect) {
  bool st3 = m.tracker == ST3;
  switch (effect) {
    case FX_ST_VOLUME_SLIDE:
    case FX_ST_VIBRATO_SLIDE:
    case FX_ST_PORTA_SLIDE: return MEM_D;
    case FX_ST_PORTA_DOWN:
    case FX_ST_PORTA_UP: return st3 ? MEM_D : MEM_E;
    case FX_TONE_PORTA: return m.linkedPorta ? MEM_E : MEM_G;
    case FX_TREMOR: return st3 ? MEM_D : MEM_I;
    case FX_ST_ARPEGGIO: return st3 ? MEM_D : MEM_J;
    case FX_MULTI_RETRIG: return st3 ? MEM_D : MEM_Q;
    case FX_TREMOLO:
    case FX_VIBRATO:
    case FX_FINE_VIBRATO: return st3 ? MEM_D : -1;
    case FX_ST_SPECIAL: return st3 ? MEM_D : MEM_S;
    case FX_CHANNEL_SLIDE: return st3 ? -1 : MEM_N;
    case FX_ST_PANNING_SLIDE: return st3 ? -1 : MEM_P;
    case FX_TEMPO: return st3 ? MEM_D : MEM_T;
    case FX_ST_GLOBAL_SLIDE: return st3 ? -1 : MEM_W;
  }
  return -1;
}

static void RecallScreamParam(const Module &m, Channel &c, Cell &cell) {
  int slot = MemorySlot(m, cell.effect);
  if (slot < 0) return;
  if (cell.param) c.memory[slot] = cell.param;
  else cell.param = c.memory[slot];
}

static void ClampPeriod(const Player &p, int &period) {
  // ProTracker stops slides at B-3 and C-1; the others only keep the period
  // valid, IT's notes below C-1 included.
  Tracker t = p.module->tracker;
  period = t == PROTRACKER ? Clamp(period, 113 * 4, 856 * 4)
                           : Clamp(period, 1, t == IT ? 1 << 24 : 32000);
}

static void SlidePeriod(Player &p, Channel &c, int amount) {
  c.period += amount;
  ClampPeriod(p, c.period);
  c.outPeriod = c.period;
}

static void SlideVolume(Channel &c, int param) {
  int up = param >> 4, down = param & 15;
  c.volume = Clamp(up ? c.volume + up : c.volume - down, 0, 64);
}

// S3M/IT Dxy on `value` for this tick: x up or y down on the later ticks,
// DxF and DFy once on the first. The caller clamps.
static int ScreamSlide(const Player &p, int value, int param, bool first) {
  int x = param >> 4, y = param & 15;
  if (y == 15 && x) return first ? value + x : value;
  if (x == 15 && y) return first ? value - y : value;
  if (first && !p.module->fastSlides) return value;
  if (y == 0) return value + x;
  if (x == 0) return value - y;
  return p.module->tracker == ST3 ? value - y
                                  : value;  // ST3 reads the low nibble first; IT ignores both set
}

static void ScreamVolumeSlide(Player &p, Channel &c, int param, bool first) {
  c.volume = c.outVolume = Clamp(ScreamSlide(p, c.volume, param, first), 0, 64);
}

// S3M/IT Exx/Fxx: xx per later tick, EFx fine and EEx extra fine once.
static void ScreamPorta(Player &p, Channel &c, int param, int direction, bool first) {
  if (param >= 0xF0) {
    if (first) SlidePeriod(p, c, direction * (param & 15) * 4);
  } else if (param >= 0xE0) {
    if (first) SlidePeriod(p, c, direction * (param & 15));
  } else if (!first) {
    SlidePeriod(p, c, direction * param * 4);
  }
}

static void TonePorta(Player &p, Channel &c) {
  if (!c.targetPeriod) return;
  if (c.period < c.targetPeriod)
    c.period = c.period + c.portaSpeed > c.targetPeriod ? c.targetPeriod : c.period + c.portaSpeed;
  else if (c.period > c.targetPeriod)
    c.period = c.period - c.portaSpeed < c.targetPeriod ? c.targetPeriod : c.period - c.portaSpeed;
  c.outPeriod = c.glissando ? GlissandoPeriod(*p.module, c.period, c.finetune, c.rate) : c.period;
}

// FT2 and ProTracker play the "random" wave as a square; ST3 and IT as random.
static int LfoWave(const Module &m, int wave) { return (wave & 3) == 3 && !Scream(m) ? 2 : wave; }

// `fine`: U; ST3 keeps the depth as written, so U after H (or H after U) plays it in its own units.
// `first`: IT plays vibrato on a row's first tick too.
static void Vibrato(const Module &m, Channel &c, bool fine = false, bool first = false) {
  // IT without old effects plays vibrato half as deep as the others.
  int scale = m.tracker == IT && !m.oldEffects ? 256 : 128;
  int depth = fine && m.tracker == ST3 ? c.vibDepth / 4 : c.vibDepth;
  if (m.tracker != IT) {
    c.outPeriod = c.period + Waveform(LfoWave(m, c.vibWave), c.vibPos) * depth / scale;
    c.vibPos = uint8_t(c.vibPos + c.vibSpeed);
    return;
  }
  // IT moves the position before reading it, except on a row's first tick
  // with old effects; its square is full, then nothing; and without old
  // effects the pitch swings up first.
  if (!(first && m.oldEffects)) c.vibPos = uint8_t(c.vibPos + c.vibSpeed);
  int v =
      (c.vibWave & 3) == 2 && (c.vibPos & 0x80) ? 0 : Waveform(c.vibWave, c.vibPos) * depth / scale;
  c.outPeriod = c.period + (m.oldEffects ? v : -v);
}

static void Tremolo(const Module &m, Channel &c, bool advance = true) {
  // FT2 and ProTracker quirk: the ramp-down tremolo takes the half of its
  // ramp from the vibrato position, and only its direction from its own.
  bool ramp = (c.tremWave & 3) == 1 && !Scream(m);
  int v = Waveform(LfoWave(m, c.tremWave),
                   ramp ? uint8_t((c.tremPos & 0x7F) | (c.vibPos & 0x80)) : c.tremPos);
  if (ramp && (v < 0) != ((c.tremPos & 0x80) != 0)) v = -v;
  int scale = Scream(m) ? 128 : 64;
  c.outVolume = Clamp(c.volume + v * c.tremDepth / scale, 0, 64);
  if (advance) c.tremPos = uint8_t(c.tremPos + c.tremSpeed);
}

// IT Yxy: the panning swings by up to depth/32 of the full width each side.
static void Panbrello(Channel &c) {
  // The random wave holds each value for `speed` ticks.
  bool random = (c.panWave & 3) == 3;
  if (!random || c.panHoldTicks == 0)
    c.panHeld = Waveform(c.panWave, c.panPos), c.panHoldTicks = c.panSpeed;
  if (random) c.panHoldTicks--;
  c.panOffset = c.panHeld * c.panDepth / 32;
  c.panPos = uint8_t(c.panPos + c.panSpeed);
}

// A panning set by an effect ends IT's surround.
static void SetPanning(Channel &c, int panning) {
  c.panning = panning;
  c.notePanOffset = 0;
  c.surround = false;
}

static void SetVibrato(Channel &c, int param, int depthUnit) {
  if (param >> 4) c.vibSpeed = uint8_t((param >> 4) * 4);
  if (param & 15) c.vibDepth = uint8_t((param & 15) * depthUnit);
}

static void Retrigger(Channel &c) {
  // ST3 retriggers no AdLib note: its envelope goes on as it was.
  c.trigger = c.sample && !c.sample->isAdlib;
  c.startFrame = 0;
}

// E9x: FT2 restarts the envelopes with the note; Rxy does not.
static void RetriggerNote(const Module &m, Channel &c) {
  Retrigger(c);
  if (m.tracker == FT2 && c.trigger) ResetEnvelopes(c);
}

static void MultiRetrig(const Module &m, Channel &c) {
  if (!c.retrigSpeed) return;
  if (m.tracker != ST3) {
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
  static const int8_t add[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
  int v = c.volume + add[c.retrigVolume];
  if (c.retrigVolume == 6) v = c.volume * 2 / 3;
  if (c.retrigVolume == 7) v = c.volume / 2;
  if (c.retrigVolume == 14) v = c.volume * 3 / 2;
  if (c.retrigVolume == 15) v = c.volume * 2;
  c.volume = c.outVolume = Clamp(v, 0, 64);
  Retrigger(c);
}

static void VolumeColumnFirstTick(Channel &c, int v) {
  int x = v & 15;
  switch (v >> 4) {
    case 1:
    case 2:
    case 3:
    case 4: c.volume = c.outVolume = v - 0x10 > 64 ? 64 : v - 0x10, c.quickVolume = true; break;
    case 5:
      if (v == 0x50) c.volume = c.outVolume = 64, c.quickVolume = true;
      break;
    case 8: c.volume = c.outVolume = Clamp(c.volume - x, 0, 64); break;
    case 9: c.volume = c.outVolume = Clamp(c.volume + x, 0, 64); break;
    case 10:
      if (x) c.vibSpeed = uint8_t(x * 4);
      break;
    case 11:
      if (x) c.vibDepth = uint8_t(x * 4);
      break;
    case 12: c.panning = x * 16; break;
    case 15:
      if (x) c.portaSpeed = x * 64;
      break;
  }
}

static void VolumeColumnTick(Player &p, Channel &c, int v) {
  int x = v & 15;
  switch (v >> 4) {
    case 6: c.volume = c.outVolume = Clamp(c.volume - x, 0, 64); break;
    case 7: c.volume = c.outVolume = Clamp(c.volume + x, 0, 64); break;
    case 11: Vibrato(*p.module, c); break;
    case 13: c.panning = Clamp(c.panning - x, 0, 255); break;
    case 14: c.panning = Clamp(c.panning + x, 0, 255); break;
    case 15: TonePorta(p, c); break;
  }
}

// IT's volume column, stored as its byte + 1: ranges of 10 values each
// after the volumes, with memories of their own or shared with E/F and G.
enum {
  ITV_FINE_UP = 65,
  ITV_FINE_DOWN = 75,
  ITV_UP = 85,
  ITV_DOWN = 95,
  ITV_PORTA_DOWN = 105,
  ITV_PORTA_UP = 115,
  ITV_PANNING = 128,
  ITV_TONE_PORTA = 193,
  ITV_VIBRATO = 203,
  ITV_END = 213
};

static bool ItVolumeIn(int v, int from) { return v >= from && v < from + 10; }

static void ItVolumeColumn(Player &p, Channel &c, int byte, bool first) {
  const Module &m = *p.module;
  int v = byte - 1;
  if (v < 0) return;
  if (v <= 64 || (v >= ITV_PANNING && v <= ITV_PANNING + 64)) {
    if (first && v <= 64) c.volume = c.outVolume = v;
    if (first && v >= ITV_PANNING) SetPanning(c, Clamp((v - ITV_PANNING) * 4, 0, 255));
    return;
  }
  int x = 0;
  for (int from : {ITV_FINE_UP, ITV_FINE_DOWN, ITV_UP, ITV_DOWN, ITV_PORTA_DOWN, ITV_PORTA_UP,
                   ITV_TONE_PORTA, ITV_VIBRATO})
    if (ItVolumeIn(v, from)) x = v - from;
  if (v < ITV_PORTA_DOWN) {
    if (first && x) c.volumeColumnSlide = uint8_t(x);
    int up = v < ITV_FINE_DOWN || ItVolumeIn(v, ITV_UP) ? 1 : -1;
    bool fine = v < ITV_UP;
    if (fine == first) c.volume = c.outVolume = Clamp(c.volume + up * c.volumeColumnSlide, 0, 64);
  } else if (v < ITV_PORTA_UP + 10) {
    if (first && x) c.memory[MEM_E] = uint8_t(x * 4);
    if (!first) SlidePeriod(p, c, (v < ITV_PORTA_UP ? 4 : -4) * c.memory[MEM_E]);
  } else if (ItVolumeIn(v, ITV_TONE_PORTA)) {
    static const uint8_t speeds[10] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255};
    uint8_t &memory = c.memory[m.linkedPorta ? MEM_E : MEM_G];
    if (first && x) memory = speeds[x];
    if (first) c.portaSpeed = memory * 4;
    else TonePorta(p, c);
  } else if (ItVolumeIn(v, ITV_VIBRATO)) {
    if (first && x) c.vibDepth = uint8_t(x * 4);
    Vibrato(m, c, false, first);
  }
}

// ProTracker moves the channel's sample start on and shortens what is left;
// later notes start there too until an instrument number reloads the sample.
// A note beside 9xx moves it twice: once before it starts, once after.
void ProTrackerOffset(Player &p, Channel &c, int param) {
  uint32_t offset = uint32_t(Recall(p, c.offset, param, true)) * 256;
  if (!c.sample) return;
  uint32_t end = c.sample->end;
  if (!c.ptPast && c.ptStart < end && offset < end - c.ptStart) c.ptStart += offset;
  else c.ptPast = true;
}

// ProTracker's EFx: x adds to a count each tick; past 127 the loop's next
// frame turns to its one's complement (-1 - b of the byte), in the
// channel's own copy of the sample, which its later notes of it go on with.
void InvertLoop(Player &p, Channel &c) {
  static const uint8_t kSteps[16] = {0, 5, 6, 7, 8, 10, 11, 13, 16, 19, 22, 26, 32, 43, 64, 128};
  if (!c.funkSpeed || !c.sample || !c.sample->looped) return;
  c.funkCount = uint8_t(c.funkCount + kSteps[c.funkSpeed]);
  if (c.funkCount < 128) return;
  c.funkCount = 0;
  Sample &s = FunkCopy(p, c);
  if (c.sample != &s) {
    s = *c.sample;
    c.funkOf = c.sample;
    c.sample = &s;
    c.released = true;  // the voice goes on at its position in the copy
  }
  if (++c.funkFrame >= s.end || c.funkFrame < s.loopStart) c.funkFrame = s.loopStart;
  float &v = s.data[c.funkFrame];
  v = -v - 1.0f / 128;
  if (c.funkFrame == s.loopStart) s.data[s.end] = v;  // the guard frame repeats the loop start
}

static bool HasTonePorta(const Module &m, const Cell &cell) {
  if (cell.effect == FX_TONE_PORTA || cell.effect == FX_PORTA_SLIDE ||
      cell.effect == FX_ST_PORTA_SLIDE)
    return true;
  if (m.tracker == IT) return ItVolumeIn(cell.volume - 1, ITV_TONE_PORTA);
  return m.tracker == FT2 && (cell.volume >> 4) == 15;
}

// IT: an instrument number without a new note (alone, beside a key off or a
// tone portamento) brings back its sample's volume and panning for the
// playing note; it restarts the envelopes, carried ones too, and the fade-out
// volume beside a portamento in compatible-Gxx mode, and without one with old
// effects. A key off and a running fade-out stay as they are.
static void ItInstrumentAlone(const Module &m, Channel &c, bool porta) {
  if (!c.sample) return;
  uint16_t k = c.key ? c.instrument->sampleOf[c.key - 1] : 0xFFFF;
  ResetVolume(m, c, k < m.samples.size() ? m.samples[k] : *c.sample);
  if (porta ? !m.linkedPorta : m.oldEffects)
    c.volumeTick = c.panningTick = c.pitchTick = 0, c.fade = 32768;
}

// IT without compatible Gxx: a tone portamento with an instrument number
// whose sample for the note is not the playing one starts that sample, key
// on, and slides on to it.
static void ItPortaSample(const Module &m, Channel &c, int key) {
  const Sample &s = m.samples[c.instrument->sampleOf[key - 1]];
  if (&s == c.sample || (s.released >= 0 && &m.samples[size_t(s.released)] == c.sample)) return;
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
}

void ApplyCell(Player &p, Channel &c) {
  const Module &m = *p.module;
  Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  if (Scream(m)) RecallScreamParam(m, c, cell);
  if (p.timingOnly) return RowEffects(p, c);  // a length scan needs no notes
  // FT2: a delayed note starts as a new note, tone portamento or not.
  bool porta = HasTonePorta(m, cell) && !(m.tracker == FT2 && c.delayTick >= 0);
  const Instrument *next = c.instrument;
  if (cell.instrument)
    next = cell.instrument <= m.instruments.size() ? &m.instruments[cell.instrument - 1] : nullptr;
  bool oldKeyOff = m.oldEffects && cell.note == NOTE_OFF;
  if (m.tracker == IT && porta && !m.linkedPorta && !next)
    next = c.instrument;  // compatible Gxx: a missing one is ignored
  // IT keeps the playing instrument beside ===, ^^^ or ~~~ (old effects: not beside ===).
  if (m.tracker == IT && cell.note >= NOTE_FADE && !oldKeyOff) next = c.instrument;
  // IT: the playing note meets its new note action while it still has its own instrument.
  if (m.tracker == IT && cell.note && cell.note < NOTE_FADE && !porta)
    EndNoteForNew(p, c, cell.note, next);
  // IT carries envelopes only within one instrument: another starts them afresh.
  if (m.tracker == IT && next != c.instrument) c.volumeTick = c.panningTick = c.pitchTick = 0;
  c.instrument = next;
  if (m.tracker == PROTRACKER && cell.instrument) c.ptStart = 0, c.ptPast = false;
  if (cell.note == NOTE_OFF) {
    KeyOff(m, c);
  } else if (cell.note == NOTE_CUT) {
    c.sample = nullptr;
  } else if (cell.note == NOTE_FADE) {
    c.fading = true;
  } else if (cell.note && porta && c.sample && c.instrument) {
    // IT ignores a portamento to a key without a sample.
    if (m.tracker != IT || c.instrument->sampleOf[cell.note - 1] < m.samples.size()) {
      if (m.tracker == IT && cell.instrument && m.linkedPorta) ItPortaSample(m, c, cell.note);
      // Tone portamento aims at the note with the playing sample's tuning.
      int note = c.instrument->noteOf[cell.note - 1] + c.sample->relativeNote;
      c.targetPeriod = NotePeriod(m, note, c.finetune, c.rate);
    }
  } else if (cell.note && !(porta && m.tracker == FT2)) {
    Trigger(p, c, cell.note);  // FT2: tone portamento never starts a note, even in silence
  } else if (!cell.note && m.tracker == FT2 && c.delayTick >= 0 && c.key) {
    Trigger(p, c, c.key);  // FT2: a note delay on a row without a note plays the last note again
  } else if (m.tracker == IT && cell.instrument && !porta && !c.sample && c.key && c.instrument) {
    Trigger(p, c, c.key);  // IT: an instrument number alone plays the ended note again
  }
  // FT2: a delayed note restarts the envelopes, instrument number or not.
  if (m.tracker == FT2 && c.delayTick >= 0 && c.trigger) ResetEnvelopes(c);
  if (cell.instrument && c.instrument) {
    if (m.tracker == IT && !c.trigger) ItInstrumentAlone(m, c, porta);
    else if (cell.note < NOTE_FADE) ResetInstrument(p, c, cell.instrument);
    // FT2: beside a key off it brings back the volume and panning, but
    // restarts neither the note nor its envelopes.
    else if (cell.note == NOTE_OFF && m.tracker == FT2 && c.sample) ResetVolume(m, c, *c.sample);
  }
  // FT2 ignores a volume-column panning beside a delayed key off.
  bool panOff =
      m.tracker == FT2 && c.delayTick >= 0 && cell.note == NOTE_OFF && (cell.volume >> 4) == 12;
  if (m.tracker == IT) ItVolumeColumn(p, c, cell.volume, true);
  else if (m.tracker != PROTRACKER && !panOff) VolumeColumnFirstTick(c, cell.volume);
  RowEffects(p, c);
}

static void ExtendedFirstTick(Player &p, Channel &c, int x, int y) {
  switch (x) {
    case 1: SlidePeriod(p, c, -Recall(p, c.finePortaUp, y) * 4); break;
    case 2: SlidePeriod(p, c, Recall(p, c.finePortaDown, y) * 4); break;
    case 3: c.glissando = y != 0; break;
    case 4: c.vibWave = uint8_t(y); break;
    case 6: {
      // ST3 keeps one loop start and count for the whole song, not one per channel.
      Channel &l = p.module->tracker == ST3 ? p.channels[0] : c;
      if (y == 0) {
        l.loopRow = p.row;
      } else if (l.loopCount == 0 || --l.loopCount > 0) {
        if (l.loopCount == 0) l.loopCount = y;
        p.breakRow = l.loopRow;
        p.loopBack = true;
      } else if (p.module->tracker == IT) {
        l.loopRow = p.row + 1;  // IT: a finished loop starts the next one after itself
      }
      break;
    }
    case 7: c.tremWave = uint8_t(y); break;
    case 8:
      if (p.module->tracker != FT2) SetPanning(c, y * 17);
      break;
    case 9: {
      // E9x on a row without a note: ProTracker retriggers on tick 0 too, FT2 only for E90.
      Tracker t = p.module->tracker;
      const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
      if (!cell.note && (t == PROTRACKER ? y != 0 : t == FT2 && y == 0))
        RetriggerNote(*p.module, c);
      break;
    }
    case 10: c.volume = c.outVolume = Clamp(c.volume + Recall(p, c.fineVolUp, y), 0, 64); break;
    case 11: c.volume = c.outVolume = Clamp(c.volume - Recall(p, c.fineVolDown, y), 0, 64); break;
    case 12:
      if (y == 0) c.volume = c.outVolume = 0;
      break;
    case 15:
      if (p.module->tracker == PROTRACKER) c.funkSpeed = uint8_t(y), InvertLoop(p, c);
      break;
    case 14:
      // The row's first pattern delay counts, in IT an SE0 too; in FT2 the
      // row's last EEx wins, EE0 included.
      if (!p.repeatingRow && ((p.patternDelay == 0 && !p.delaySeen) || p.module->tracker == FT2))
        p.patternDelay = y;
      p.delaySeen = p.module->tracker == IT;
      break;
  }
}

// The S commands that do what an XM Ex command does, by XM's nibble; -1 = not one.
static const int8_t kSAsExtended[16] = {-1, 3, -1, 4, 7, -1, -1, -1, 8, -1, -1, 6, 12, 13, 14, -1};

static int ScreamSpecialNibble(const Module &m, int param) {
  int x = param >> 4, y = param & 15;
  // IT plays SC0 and SD0 as SC1 and SD1; ST3 ignores SC0.
  if ((x == 12 || x == 13) && y == 0) return m.tracker == IT ? 1 : -1;
  return y;
}

int NoteDelayOf(const Module &m, Channel &c) {
  Cell &cell = c.cell;
  if (cell.effect == FX_EXTENDED && (cell.param >> 4) == 13) return cell.param & 15;
  if (cell.effect != FX_ST_SPECIAL) return 0;
  RecallScreamParam(m, c, cell);  // S00 may recall an SDx
  if ((cell.param >> 4) != 13) return 0;
  // ST3 never plays a cell with SD0: it waits longer than any row.
  int y = ScreamSpecialNibble(m, cell.param);
  return y < 0 ? 1 << 30 : y;
}

static void ScreamSpecialFirstTick(Player &p, Channel &c, int param) {
  const Module &m = *p.module;
  int x = param >> 4, y = ScreamSpecialNibble(m, param);
  if (y < 0) return;
  if (m.tracker == IT && x == 5) c.panWave = uint8_t(y);
  if (x == 6) p.extraTicks += y;  // S6x adds ticks to the row, summed over the channels (ST3 too)
  if (m.tracker == IT && x == 9 && y <= 1) c.surround = y;  // S91 on, S90 off
  if (x == 10) c.highOffset = uint8_t(y);                   // SAy: offset bits 16..19, in S3M too
  if (m.tracker == IT && x == 15) c.macro = uint8_t(y);
  if (m.tracker == IT && x == 7) {
    if (y <= 2) PastNoteAction(p, c, y == 0 ? 0 : y + 1);
    else if (y <= 6) c.newNoteAction = uint8_t(y - 3);
    else if (y <= 12) {
      uint8_t bit = uint8_t(1 << ((y - 7) / 2));
      c.envelopesOff = (y - 7) % 2 ? c.envelopesOff & ~bit : c.envelopesOff | bit;
    }
  }
  if (kSAsExtended[x] >= 0) ExtendedFirstTick(p, c, kSAsExtended[x], y);
}

// Which of the note (0), x (1) and y (2) the arpeggio plays on this tick.
static int ArpeggioStep(const Player &p) {
  if (p.module->tracker != FT2) return p.tick % 3;
  // FT2 indexes its 16-entry table by the ticks left in the row; past its
  // end it reads the sine table behind it, whose 0 plays the note, the rest y.
  int left = p.speed - p.tick;
  return left < 16 ? left % 3 : left == 16 ? 0 : 2;
}

// ST3 plays the arpeggio from the note, not from the slid period.
static void Arpeggio(Player &p, Channel &c, int param) {
  const Module &m = *p.module;
  bool st3 = m.tracker == ST3;
  int base = st3 && c.sample ? NotePeriod(m, c.note, c.finetune, c.rate) : c.period;
  const int semis[3] = {0, param >> 4, param & 15};
  c.outPeriod = ShiftedPeriod(m, base, semis[ArpeggioStep(p)], c.finetune);
  if (st3) c.arpeggioLeft = c.outPeriod;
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
    case FX_PORTA_UP: Recall(p, c.portaUp, param); break;
    case FX_PORTA_DOWN: Recall(p, c.portaDown, param); break;
    case FX_TONE_PORTA:
      if (param) c.portaSpeed = param * 4;
      break;
    case FX_VIBRATO: SetVibrato(c, param, 4); break;
    case FX_PORTA_SLIDE:
    case FX_VIBRATO_SLIDE:
    case FX_VOLUME_SLIDE: Recall(p, c.volSlide, param); break;
    case FX_TREMOLO:
      if (param >> 4) c.tremSpeed = uint8_t((param >> 4) * 4);
      if (param & 15) c.tremDepth = uint8_t(param & 15);
      // FT2 and ProTracker hold the tremolo on the row's first tick; it moves on after.
      if (!Scream(m)) Tremolo(m, c, false);
      break;
    case FX_PANNING: SetPanning(c, param); break;
    // FT2 reads the offset only as it starts a note: beside a tone
    // portamento it is not even remembered.
    case FX_OFFSET:
      if (m.tracker == PROTRACKER) ProTrackerOffset(p, c, param);
      else if (m.tracker != FT2) Recall(p, c.offset, param, true);
      break;
    case FX_JUMP:
      p.jumpOrder = param;
      p.breakRow = 0;  // FT2 and ProTracker: a later Bxx undoes an earlier Dxx's row
      p.jump = true;
      break;
    case FX_VOLUME: c.volume = c.outVolume = param > 64 ? 64 : param, c.quickVolume = true; break;
    case FX_BREAK:
      // IT's Cxx is hexadecimal; the others write the row in decimal digits.
      p.breakRow = m.tracker == IT ? param : (param >> 4) * 10 + (param & 15);
      p.jump = true;
      break;
    case FX_EXTENDED: ExtendedFirstTick(p, c, param >> 4, param & 15); break;
    case FX_SPEED:
      if (param >= 32) p.bpm = param;
      else if (param) p.speed = param;
      else if (m.tracker == PROTRACKER)
        p.jump = true, p.jumpOrder = int(m.orders.size());  // F00 stops
      break;
  }
  if (m.tracker == PROTRACKER) return;
  switch (cell.effect) {
    case FX_GLOBAL_VOLUME:
      if (param <= m.globalMax) p.globalVolume = param;
      else if (m.tracker != IT) p.globalVolume = m.globalMax;  // IT ignores V81..VFF
      break;
    case FX_GLOBAL_SLIDE: Recall(p, c.globalSlide, param); break;
    case FX_KEY_OFF:
      if (param == 0) KeyOff(m, c);
      break;
    case FX_ENVELOPE_POS:
      c.volumeTick = param;
      // FT2 quirk: Lxx moves the panning envelope only when the volume envelope has sustain.
      if (c.instrument && c.instrument->volume.sustain >= 0) c.panningTick = param;
      break;
    case FX_PANNING_SLIDE: Recall(p, c.panSlide, param); break;
    case FX_MULTI_RETRIG: {
      bool running = c.retrigSpeed != 0;
      if (param >> 4) c.retrigVolume = uint8_t(param >> 4);
      if (param & 15) c.retrigSpeed = uint8_t(param & 15);
      // FT2 counts tick 0 too: beside a note it only counts; without one a
      // retrigger already running may fire.
      if (m.tracker == FT2 && cell.note) c.retrigCount++;
      else if (m.tracker == FT2 && running) MultiRetrig(m, c);
      else if (m.tracker == ST3) MultiRetrig(m, c);  // ST3 counts every row's first tick
      break;
    }
    case FX_TREMOR: Recall(p, c.tremor, param); break;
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
    case FX_ST_VIBRATO_SLIDE:
    case FX_ST_PORTA_SLIDE: ScreamVolumeSlide(p, c, param, true); break;
    case FX_CHANNEL_VOLUME: c.channelVolume = param > 64 ? 64 : param; break;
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
    case FX_FINE_VIBRATO: SetVibrato(c, param, m.tracker == ST3 ? 4 : 1); break;
    case FX_ST_GLOBAL_SLIDE:
      p.globalVolume = Clamp(ScreamSlide(p, p.globalVolume, param, true), 0, m.globalMax);
      break;
    case FX_SURROUND: c.surround = true; break;
    case FX_PANBRELLO:
      if (param >> 4) c.panSpeed = uint8_t(param >> 4);
      if (param & 15) c.panDepth = uint8_t(param & 15);
      c.panOffset = c.panHeld * c.panDepth / 32;  // a row's first tick holds the swing
      break;
    case FX_MIDI_MACRO: MidiMacro(p, c, param); break;
  }
  // IT's vibrato plays on a row's first tick too.
  if (m.tracker == IT && (cell.effect == FX_VIBRATO || cell.effect == FX_FINE_VIBRATO ||
                          cell.effect == FX_ST_VIBRATO_SLIDE))
    Vibrato(m, c, false, true);
}

static void ExtendedTick(Player &p, Channel &c, int x, int y) {
  switch (x) {
    case 9:
      if (y && p.tick % y == 0) RetriggerNote(*p.module, c);
      break;
    case 12:
      if (p.tick != y) break;
      c.volume = c.outVolume = 0, c.quickVolume = true;
      // IT's SCx ends the note as ^^^ does; ST3's keys an AdLib note off too.
      if (p.module->tracker == IT || (c.sample && c.sample->isAdlib)) c.sample = nullptr;
      break;
    case 13:
      if (p.tick == c.delayTick) {
        ApplyCell(p, c);
        c.delayTick = -1;
      }
      break;
  }
}

void TickEffects(Player &p, Channel &c) {
  const Module &m = *p.module;
  const Cell &cell = c.delayTick >= 0 ? c.delayed : c.cell;
  int param = cell.param;
  if (m.tracker == IT) ItVolumeColumn(p, c, cell.volume, false);
  else if (m.tracker != PROTRACKER) VolumeColumnTick(p, c, cell.volume);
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
    case FX_TREMOR: {
      int on = c.tremor >> 4, off = c.tremor & 15;
      // IT without old effects reads 0 as 1; the others add one to both.
      if (m.tracker == IT && !m.oldEffects) on += !on, off += !off;
      else on++, off++;
      // FT2 mutes from the step it leaves, so a fresh tremor starts on.
      if (m.tracker == FT2)
        c.tremorMuted = c.tremorPos >= on, c.tremorVolume = uint8_t(c.volume), c.quickVolume = true;
      c.tremorPos = uint8_t((c.tremorPos + 1) % (on + off));
      if (m.tracker != FT2) c.tremorMuted = c.tremorPos >= on;
      break;
    }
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
      if (m.tracker == IT && param < 32)
        p.bpm = Clamp(p.bpm + (param >> 4 ? param & 15 : -(param & 15)), 32, 255);
      break;
    case FX_ST_GLOBAL_SLIDE:
      p.globalVolume = Clamp(ScreamSlide(p, p.globalVolume, param, false), 0, m.globalMax);
      break;
    case FX_PANBRELLO: Panbrello(c); break;
  }
}
