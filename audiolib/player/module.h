// The one in-memory description every loader fills and the sequencer plays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Whose playback rules a module follows.
enum Tracker : uint8_t { FT2, PROTRACKER, ST3, IT };

struct Envelope {
  uint16_t tick[25];                     // point positions in ticks, increasing
  uint8_t value[25];                     // point values 0..64 (panning and pitch: 32 = centre)
  uint8_t count = 0;                     // points in use, 0..25
  int8_t sustain = -1, sustainEnd = -1;  // point indices, -1 = none; equal for a single point
  int8_t loopStart = -1, loopEnd = -1;   // point indices, -1 = no loop
  bool on = false;
  bool carry = false;  // IT: a new note goes on from the old note's position
};

struct AutoVibrato {
  uint8_t type = 0;    // wave: 0 sine, 1 square, 2 ramp down, 3 ramp up
  uint8_t depth = 0;   // XM 0..15, about a semitone at 15; IT 0..64 in 1/64 semitones
  uint8_t rate = 0;    // position step per tick, 256 = one cycle
  uint16_t sweep = 0;  // XM: ticks until full depth
  uint8_t growth = 0;  // IT: 256ths of the depth added per tick, up to the full depth
};

struct Sample {
  // Frames scaled to -1..1. Ping-pong loops are unrolled into a forward loop
  // at load, and one guard frame follows the playable end (the loop start
  // again, or silence) so interpolation never needs a bounds test.
  std::vector<float> data;
  uint32_t right =
      0;  // stereo: where the right channel, laid out as the left, starts in data; 0 = mono
  uint32_t end = 0;        // playable frames: the loop end when looped
  uint32_t loopStart = 0;  // frames; meaningful when looped
  bool looped = false;
  // a ping-pong loop's end, where its way back starts when unrolled; 0 = a
  // forward loop or none
  uint32_t pingPongBack = 0;
  uint8_t volume = 64;        // default volume 0..64
  int8_t finetune = 0;        // 1/128 semitone, -128..127
  uint8_t panning = 128;      // default panning 0 (left)..255 (right)
  bool hasPanning = true;     // the default panning applies (XM always; IT by flag)
  int8_t relativeNote = 0;    // semitones added to every note
  uint32_t rate = 8363;       // Hz of C-4 (S3M C2SPD, IT C5 speed)
  uint8_t globalVolume = 64;  // IT sample volume 0..64
  AutoVibrato vibrato;        // IT keeps it per sample
  int32_t released = -1;      // IT sustain loop: index of the sample played after key off
  // IT forward sustain loop in a ping-pong looped sample: index of the one a
  // number alone turns it into, whose sustain loop is ping-pong too; 0 = none
  uint32_t numbered = 0;
  // S3M AdLib instrument: the OPL2 registers 0x20, 0x40, 0x60, 0x80 and 0xE0 of
  // the modulator and the carrier in turn, then 0xC0; it keeps no frames.
  uint8_t adlib[12] = {};
  bool isAdlib = false;
};

struct Instrument {
  uint16_t sampleOf[120];           // sample index per note 0..119 (C-0..B-9), 0xFFFF = none
  uint8_t noteOf[120];              // note played per key (IT transposes); 0-based
  Envelope volume, panning, pitch;  // pitch: IT only, 1/2 semitone per step
  uint16_t fadeout = 0;             // subtracted per tick after key off, out of 32768
  AutoVibrato vibrato;              // XM keeps it per instrument
  uint8_t newNoteAction = 0;        // IT: 0 cut, 1 continue, 2 note off, 3 note fade
  uint8_t duplicateCheck = 0;       // IT: 0 off, 1 note, 2 sample, 3 instrument
  uint8_t duplicateAction = 0;      // IT: 0 cut, 1 note off, 2 note fade
  uint8_t globalVolume = 128;       // IT: 0..128
  int16_t defaultPanning = -1;      // IT: 0..255, -1 = none
  int8_t pitchPanSeparation = 0;  // IT: -32..32, panning per 8 notes from the centre, in IT's 64ths
  uint8_t pitchPanCentre = 60;    // IT: key 0..119 that pans as set
  uint8_t randomVolume = 0;       // IT: 0..100, per cent each note's volume varies by
  uint8_t randomPanning = 0;      // IT: 0..64, IT's panning steps each note's panning varies by
  int8_t cutoff = -1,
         resonance = -1;        // IT: the filter a note starts with, 0..127; -1 = the channel's
  bool filterEnvelope = false;  // IT: the pitch envelope drives the filter's cutoff instead
};

// An IT MIDI macro as far as it reaches the filter: what it sets and to what.
enum { MACRO_NONE, MACRO_CUTOFF, MACRO_RESONANCE, MACRO_RESET };
enum { MACRO_Z = 0x80, MACRO_CHANNEL, MACRO_OFFSET };  // values from the effect, not constants
struct Macro {
  uint8_t target = MACRO_NONE;
  uint8_t value = 0;  // 0..127, or a MACRO_ value: Zxx's parameter, the channel, the last Oxx
};

struct Cell {
  uint8_t note;        // 0 none, 1..120 = C-0..B-9, or one of the NOTE_ values
  uint8_t instrument;  // 0 none, else 1-based index
  uint8_t volume;      // XM volume-column byte, 0 = none; IT: its byte + 1
  uint8_t effect;      // an FX_ value
  uint8_t param;
};

enum { NOTE_FADE = 253, NOTE_CUT = 254, NOTE_OFF = 255 };

// Effects: 0..35 are XM's numbers (0-9, A=10 ... Z=35), MOD uses the first
// sixteen; S3M and IT effects are stored as these where they act alike and
// as the codes from FX_SPEED_ONLY on where they do not.
enum {
  FX_ARPEGGIO,
  FX_PORTA_UP,
  FX_PORTA_DOWN,
  FX_TONE_PORTA,
  FX_VIBRATO,
  FX_PORTA_SLIDE,
  FX_VIBRATO_SLIDE,
  FX_TREMOLO,
  FX_PANNING,
  FX_OFFSET,
  FX_VOLUME_SLIDE,
  FX_JUMP,
  FX_VOLUME,
  FX_BREAK,
  FX_EXTENDED,
  FX_SPEED,
  FX_GLOBAL_VOLUME,
  FX_GLOBAL_SLIDE,
  FX_KEY_OFF = 20,
  FX_ENVELOPE_POS,
  FX_PANNING_SLIDE = 25,
  FX_MULTI_RETRIG = 27,
  FX_TREMOR = 29,
  FX_EXTRA_FINE = 33,
  FX_SPEED_ONLY = 36,   // Axx
  FX_ST_VOLUME_SLIDE,   // Dxy with the fine forms DxF, DFy
  FX_ST_PORTA_DOWN,     // Exx, EFx fine, EEx extra fine
  FX_ST_PORTA_UP,       // Fxx likewise
  FX_ST_VIBRATO_SLIDE,  // Kxy
  FX_ST_PORTA_SLIDE,    // Lxy
  FX_CHANNEL_VOLUME,    // Mxx
  FX_CHANNEL_SLIDE,     // Nxy
  FX_ST_PANNING_SLIDE,  // Pxy
  FX_ST_SPECIAL,        // Sxy
  FX_TEMPO,             // Txx, IT's T0x/T1x slides
  FX_FINE_VIBRATO,      // Uxy
  FX_ST_GLOBAL_SLIDE,   // Wxy
  FX_ST_ARPEGGIO,       // Jxy: its own code, as J00 recalls where 000 is no effect
  FX_PANBRELLO,         // IT Yxy
  FX_SURROUND,          // S3M XA4
  FX_MIDI_MACRO,        // IT Zxx
  FX_ST_UNPLAYED,       // S3M Yxy and Zxx: nothing plays them, ST3's one memory keeps them
};

struct Pattern {
  uint16_t rows = 64;       // 1..256
  std::vector<Cell> cells;  // rows * channels, row-major
};

// S3M: the card ST3 played a file on, as its sample headers tell.
enum St3Card : uint8_t {
  CARD_UNKNOWN,
  CARD_SOUNDBLASTER,  // an instrument number alone restarts its ended sample
  CARD_GRAVIS,        // mixes at a fixed level, mono or not
};

struct Module {
  const char *format = "";      // "XM", "MOD", "S3M", "IT"
  Tracker tracker = FT2;        // the family of rules it plays by
  uint8_t saver = 0;            // the tracker that saved it, a SavedBy (player/trackers.h)
  int channels = 0;             // pattern channels 1..64
  bool linear = false;          // linear frequency table; else Amiga periods
  bool fastSlides = false;      // ST3.00: volume slides on the first tick too
  bool oldEffects = false;      // IT "old effects"
  bool linkedPorta = false;     // IT: Gxx shares its memory with Exx/Fxx
  bool sampleMode = false;      // IT: cells name samples, not instruments
  int speed = 6;                // ticks per row at the start, 1..255
  int bpm = 125;                // tempo at the start, 32..255
  int globalVolume = 64;        // at the start, 0..globalMax
  int globalMax = 64;           // full global volume: 64, IT 128
  int mixVolume = 48;           // S3M master volume 16..127, IT mixing volume 0..128
  bool stereo = true;           // S3M: the file asks for a stereo mix
  St3Card card = CARD_UNKNOWN;  // S3M: the card ST3 played it on
  int restart = 0;              // order index to loop back to
  std::vector<uint8_t> orders;  // pattern index per position
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
  std::vector<Sample> samples;
  std::vector<uint8_t> channelPanning;   // initial panning per channel 0..255
  std::vector<uint8_t> channelVolume;    // initial channel volume 0..64; empty = all 64
  std::vector<uint8_t> channelMuted;     // 1 = disabled in the file: silent; empty = none
  std::vector<uint8_t> channelSurround;  // IT: 1 = starts in surround; empty = none
  std::vector<uint8_t> adlibChannel;     // S3M: AdLib melody channel 1..9, 0 = none; empty = none
  Macro sfx[16];                         // IT: the macros SF0..SFF select for Z00..Z7F
  Macro zxx[128];                        // IT: the fixed macros of Z80..ZFF
};

// Loaders: true when `data` is a module of that format and was read whole.
bool LoadXm(const uint8_t *data, size_t size, Module &module);
bool LoadMod(const uint8_t *data, size_t size, Module &module);
bool LoadS3m(const uint8_t *data, size_t size, Module &module);
bool LoadIt(const uint8_t *data, size_t size, Module &module);

// Fills a sample from frames in -1..1 and its loop (frames; length 0 = none).
// A ping-pong loop turns on its last frame and past its first (IT), or with
// `turnOnEnds` (FT2) about the loop's two edges.
void SetSampleFrames(Sample &s, std::vector<float> frames, uint32_t loopStart, uint32_t loopLength,
                     bool pingPong, bool turnOnEnds = false);

// Module parts the S3M and IT loaders share (st_shared.cpp).
// Stores effect letter `letter` (1 = A .. 26 = Z) and its parameter in `c`;
// in ST3's files, `itLetters` keeps IT's own letters (M, N, P, W, Y, Z).
void SetStEffect(Cell &c, int letter, int param, Tracker tracker, bool itLetters = false);
// Order list from the file's: 254 entries are skipped, 255 ends it, Bxx
// targets follow the removal, and a missing pattern plays as an empty one.
bool SetStOrders(Module &m, const uint8_t *orders, size_t count, size_t patterns);
// An instrument that plays sample `sample` on every key unchanged.
Instrument SampleInstrument(uint16_t sample);
