// The sequencer walks orders, rows and ticks and keeps each channel's state;
// per tick it leaves for each channel what its voice should play.
#pragma once
#include <vector>

#include "player/module.h"

// Effect memory slots of S3M and IT.
enum { MEM_D, MEM_E, MEM_G, MEM_I, MEM_J, MEM_N, MEM_P, MEM_Q, MEM_S, MEM_T, MEM_W, MEM_COUNT };

struct Channel {
  const Instrument *instrument = nullptr;  // the number last written: the next note's
  // The sounding note's instrument: its envelopes, fade-out and auto-vibrato.
  // FT2 changes it only with a new note; the others with the number (IT:
  // not one beside ===, ^^^ or ~~~).
  const Instrument *playing = nullptr;
  const Sample *sample = nullptr;
  int note = 0;          // playing semitone, relative note included, -12..118 (C-0 = 0)
  int key = 0;           // the pattern's note that started it, 1..120
  int relativeNote = 0;  // FT2: the last sample played's, -96..95 semitones: checks a note's range
  // A number that came alone while nothing played (IT), or before the
  // channel's first note (FT2: its volume), for the next note; 1-based, 0 = none
  int waitingInstrument = 0;
  int finetune = 0;      // 1/128 semitone
  int ptFinetune = 0;    // ProTracker: 1/128 semitone, for the next note without an instrument
  uint32_t rate = 8363;  // Hz of C-4 for this note
  int period = 0;        // linear: 64 per semitone; Amiga: 4x ProTracker periods in PeriodParts
  // the last note written, a tone portamento's included: its period
  // (ProTracker: a tone portamento's note alone, 0 once reached)
  int targetPeriod = 0;
  // FT2's tone portamento slides to the last portamento note only, past the
  // notes played since: the period of that note, and how the period goes
  // there: 0 not at all (none yet, or already there when it was written),
  // -1 towards it from either side, +1 up alone (once reached sliding down).
  int portaGoal = 0;
  int8_t portaDirection = 0;
  int volume = 0;          // 0..64
  int panning = 128;       // 0..255
  int channelVolume = 64;  // IT channel volume 0..64
  bool muted = false;      // a channel the file disables
  bool keyOn = false;
  bool panningKept = false;  // FT2: the panning envelope stays at the sustain it held at key off
  bool fading = false;       // IT: the fade-out runs (key off, note fade, envelope end)
  bool letGo = false;        // === or ~~~ came: IT's number alone plays the ended note no more
  int fade = 32768;          // fade-out volume 0..32768
  float noteScale = 1;       // IT sample and instrument global volumes, 0..1
  int volumeTick = 0, panningTick = 0, pitchTick = 0;  // envelope positions in ticks
  uint8_t envelopesOff = 0;  // IT S77/S79/S7B: 1 volume, 2 panning, 4 pitch
  // IT: on though the instrument's are off (same bits): a number alone of an
  // instrument without the key's sample keeps the last note's envelopes on.
  uint8_t envelopesOn = 0;
  uint8_t newNoteAction = 0;  // IT: what the note does when the next one starts
  int parent = -1;            // a background note: the pattern channel it came from
  int autoVibPos = 0;         // 0..255 per cycle
  int autoVibAmp = 0;         // 0..depth*256, grows over the sweep

  Cell cell{};         // this row's cell
  Cell delayed{};      // cell waiting for its note delay
  int delayTick = -1;  // tick it waits for, -1 = none

  // Effect memories (raw parameters unless noted).
  uint8_t portaUp = 0, portaDown = 0, finePortaUp = 0, finePortaDown = 0;
  uint8_t extraFineUp = 0, extraFineDown = 0;
  int portaSpeed = 0;  // tone portamento, periods per tick
  uint8_t vibSpeed = 0, vibPos = 0, vibWave = 0;
  uint8_t vibDepth = 0;  // 4 per XM depth step, so fine vibrato fits
  uint8_t tremSpeed = 0, tremDepth = 0, tremPos = 0, tremWave = 0;
  uint8_t panSpeed = 0, panDepth = 0, panPos = 0, panWave = 0;  // IT panbrello
  uint8_t panHoldTicks = 0;  // random panbrello: ticks its value still holds
  int panHeld = 0;           // the panbrello wave's value, -255..255
  bool surround = false;     // IT S91: centred, the right side in opposite phase
  int notePanOffset = 0;     // IT: this note's pitch-pan and random panning, -255..255
  // IT: the channel's own panning 0..255 while a note plays at its
  // instrument's, and that one (-1 = none)
  int ownPanning = 0, instrumentPanning = -1;
  uint8_t volSlide = 0, fineVolUp = 0, fineVolDown = 0;
  uint8_t globalSlide = 0, panSlide = 0, offset = 0;
  uint8_t retrigVolume = 0, retrigSpeed = 0, retrigCount = 0;
  uint8_t tremor = 0, tremorPos = 0;
  // FT2's tremor mutes the heard volume, and the muting holds after the
  // effect, through volume changes and new notes, until an instrument
  // number; the others mute only while it runs.
  bool tremorMuted = false, glissando = false;
  int loopRow = 0, loopCount = 0;       // pattern loop start and repeats left
  uint8_t memory[MEM_COUNT] = {};       // S3M and IT: the last non-zero parameters (MEM_ slots)
  uint8_t volumeColumnSlide = 0;        // IT volume column slides' own memory
  uint8_t highOffset = 0;               // IT SAy: offset bits 16..19
  uint32_t lastStart = 0;               // S3M: the frame the last note started at
  int8_t st3Finetune = -1;              // S3M: the S2x the notes take, 0..15; -1 = the C2SPD
  bool sampleEnded = false;             // the voice has played the sample out (the song tells)
  int arpeggioLeft = 0;                 // S3M: the period the last arpeggio tick played, 0 = none
  uint8_t cutoff = 127, resonance = 0;  // IT filter 0..127, from the instrument or Zxx
  uint8_t macro = 0;                    // IT SFx: the macro Z00..Z7F run, 0..15
  uint32_t ptStart = 0;  // ProTracker: frame the next note starts at, moved on by 9xx
  bool ptPast = false;   // ProTracker: a 9xx went past the end; the next note is one word
  // ProTracker EFx: the channel plays its copy (Player::funk) of the sample
  // `funkOf`, whose loop it inverts a frame at a time.
  const Sample *funkOf = nullptr;
  uint32_t funkFrame = 0;                // the frame last inverted, in the loop
  uint8_t funkSpeed = 0, funkCount = 0;  // EFx's x; the count towards the next frame, 0..127

  // Out, for this tick.
  int outPeriod = 0;         // after vibrato and arpeggio
  int outVolume = 0;         // 0..64 after tremolo and tremor
  uint8_t outQuarters = 0;   // IT: the tremolo's quarter steps over outVolume, 0..3
  int panOffset = 0;         // panbrello's move of the panning, -120..120
  bool tremSwing = false;    // the tremolo moved the volume this tick
  bool tremSwung = false;    // and on the tick before: MOD glides both over the tick
  bool numberGlide = false;  // MOD: an instrument number without a new note set the volume
  bool trigger = false;      // start the sample again at `startFrame`
  int movedTo = -1;          // with trigger: the old note goes on in this channel
  bool released = false;     // the sample changed under the note; keep the position
  bool keepFilter = false;   // with trigger: IT's filter goes on (a portamento's new sample)
  // The volume or panning was set (a volume, channel volume, panning,
  // FT2's instrument number, a cut, tremor), not slid: no glide
  bool quickVolume = false;
  const Sample *swap =
      nullptr;        // ProTracker: an instrument number's sample, heard from the playing one's end
  bool wake = false;  // MOD: a tone portamento's note restarts a sample that has played out
  uint32_t startFrame = 0;
  float gain = 0;          // final volume 0..1
  int finalPanning = 128;  // 0..255 after the envelope
  int filterEnvelope =
      64 * 256;          // IT: the filter envelope 0..64 in 1/256 steps, 64 = the full cutoff
  double frequency = 0;  // Hz
};

struct Player {
  const Module *module = nullptr;
  // The pattern channels, then IT's background channels: notes that play on
  // under their new note action after their channel has moved on.
  std::vector<Channel> channels;
  // Channels that may hold a note: the pattern's, then the background ones
  // up to the highest taken so far (a free one is always the first free).
  size_t used = 0;
  int order = 0, row = 0, tick = 0;
  int speed = 6, bpm = 125, globalVolume = 64;  // 1..255, 32..255, 0..globalMax
  int tickBpm = 125;                            // the tempo the tick just played lasts at
  int breakRow = 0;                             // row the next pattern starts at
  bool jump = false;                            // Bxx/Dxx: leave the pattern after this row
  bool loopBack = false;                        // E6x: go back to breakRow in this pattern
  int jumpOrder = -1;                           // Bxx target, -1 = the next order
  int patternDelay = 0;                         // rows still to repeat
  int extraTicks = 0;                           // IT S6x: ticks added to this row
  bool repeatingRow = false;
  bool loop = false;  // wrap at the end instead of ending
  bool ended = false;
  std::vector<uint8_t> visited;  // per order * 256 + row: seen in this pass
  std::vector<Sample> funk;      // ProTracker: per channel, the copy EFx inverts
  uint32_t random = 1;           // IT's random variations: a fixed seed, so renders repeat
  bool timingOnly = false;       // a length scan: only what decides when rows start
  bool tempoSlides = false;      // a cell of this row slides the tempo on its later ticks
  bool delaySeen = false;        // IT: this row had its pattern delay command
};

void ResetPlayer(Player &p, const Module &m, bool loop);
// Plays one tick; false when the song had already ended.
bool PlayTick(Player &p);
// The whole frames the tick just played (2.5 s / BPM) lasts at `rate`, counted exactly:
// in floating point 450 at 245 BPM falls short of a whole number.
inline size_t TickFrames(const Player &p, unsigned rate) {
  return size_t(rate) * 5 / (2 * size_t(p.tickBpm));
}

// Effects (effects.cpp).
void ApplyCell(Player &p, Channel &c);
void RowEffects(Player &p, Channel &c);
void TickEffects(Player &p, Channel &c);
// ProTracker's 9xx on the channel's sample start.
void ProTrackerOffset(Player &p, Channel &c, int param);
// ProTracker's EFx on this tick: may invert the next frame of the loop.
void InvertLoop(Player &p, Channel &c);
// The channel's copy for EFx (ProTracker only).
inline Sample &FunkCopy(Player &p, const Channel &c) {
  return p.funk[size_t(&c - p.channels.data())];
}
// Ticks the note of the channel's cell waits (EDx, SDx), 0 = none.
int NoteDelayOf(const Module &m, Channel &c);
// Effect memory: the parameter to use, remembering a non-zero one.
int Recall(const Player &p, uint8_t &memory, int param, bool always = false);

// Notes, instrument numbers and key off (notes.cpp).
void KeyOff(const Module &m, Channel &c, bool cut = true);
// Silences the note at once at volume 0; it plays on, and a volume brings it back.
void CutVolume(Channel &c);
void Trigger(Player &p, Channel &c, int note);
// An instrument number restarts the volume, panning and envelopes.
void ResetInstrument(Player &p, Channel &c, int number);
void ResetVolume(const Module &m, Channel &c, const Sample &s);
// IT: the panning of a note of sample `s` (null: none) of the channel's instrument.
void NotePanning(const Module &m, Channel &c, const Sample *s);
void ResetEnvelopes(Channel &c);
// ST3's S2x: finetune x (0..15) for the channel's notes from now on.
void St3Finetune(const Module &m, Channel &c, int x);

// IT's new note actions and background channels (background.cpp).
enum { BACKGROUND_CHANNELS = 64 };
// IT: a note without an instrument number meets its channel's own last
// note (playing or stopped) in the duplicate check; a cut then silences the
// new note too, whose key a number alone can start again.
bool CutsOwnDuplicate(const Channel &c, int key, const Instrument *next);
// The playing note of pattern channel `c` moves on to a background channel
// under its action, or stops; call before a new note starts on it.
void EndNoteForNew(Player &p, Channel &c, int key, const Instrument *next);
// S70..S72: cut, key off or fade the background notes of `c`.
void PastNoteAction(Player &p, const Channel &c, int action);
// A note's action: 0 cut, 1 continue, 2 key off, 3 fade.
void NoteAction(const Module &m, Channel &c, int action);

// Pitch (pitch.cpp).
// `rate`: Hz of C-4 (8363 unless S3M or IT say otherwise).
int NotePeriod(const Module &m, int note, int finetune, uint32_t rate);
int PeriodParts(const Module &m);
double PeriodFrequency(const Module &m, int period, uint32_t rate);
int ShiftedPeriod(const Module &m, int period, int semitones, int finetune);
int GlissandoPeriod(const Module &m, int period, int finetune, uint32_t rate);
int Waveform(int wave, uint8_t pos);  // -255..255; wave 3 is random
int Sine64(int pos);                  // 64 sin rounded over 256 steps: FT2's and IT's own sines

// IT's resonant filter (filter.cpp).
// A new note's filter: the instrument's cutoff and resonance where it sets them.
void StartFilter(Channel &c, const Instrument &ins);
// Zxx: the macro SFx selected for Z00..Z7F, a fixed one for Z80..ZFF.
void MidiMacro(const Player &p, Channel &c, int param);

// Envelopes, fade-out and auto-vibrato (envelope.cpp).
// Whether envelope `e` of the channel's instrument runs; `bit` as in envelopesOff.
inline bool EnvelopeOn(const Envelope &e, const Channel &c, int bit) {
  return e.on ? !(c.envelopesOff & bit) : (c.envelopesOn & bit) && e.count;
}
void FinishTick(Player &p, Channel &c);
// The volume heard this tick, 0..64 (IT's tremolo in quarter steps): a tremor may
// mute it (FT2 until the volume changes).
inline float HeardVolume(const Module &m, const Channel &c) {
  bool muted = c.tremorMuted && (m.tracker == FT2 || c.cell.effect == FX_TREMOR);
  return muted ? 0 : float(c.outVolume) + float(c.outQuarters) / 4;
}

// ST3's AdLib channels (adlib.cpp).
struct Opl;
// Writes what channel `c` plays this tick to OPL2 melody channel `voice` 0..8, as ST3 does.
void UpdateAdlib(Opl &opl, const Module &m, const Channel &c, int voice);
