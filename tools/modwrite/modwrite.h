// Builds tracker module files (XM v1.04, ProTracker-style MOD, Scream
// Tracker 3 S3M and Impulse Tracker IT) in memory from a compact
// description. Used by the tests, the fuzz seed corpus and the tune
// generator, so it writes what the formats allow rather than only what one
// caller needs.
//
// Conventions shared by the writers:
// - Notes use the XM numbering: 1 = C-0 ... 96 = B-7, 97 = key off, 0 = none;
//   98 = note cut and 99 = note fade for S3M and IT (S3M writes key off as a
//   cut). A MOD note is written as the Amiga period of that note (C-4 = 428,
//   the ProTracker C-2); notes outside ProTracker's three octaves are still
//   written by formula. IT notes are written an octave up (C-4 becomes IT's
//   middle C-5), so the same note sounds the same in every format.
// - Effects use the XM numbering: 0-9 as is, 10 = A ... 35 = Z. S3M and IT
//   take the letter as their own effect letter (A = set speed there).
// - The volume column is an XM byte; S3M keeps its volumes, IT translates
//   volumes, slides, fine slides, panning, vibrato depth and tone portamento,
//   and takes XM's panning slides (0xD0, 0xE0) as its pitch slides down and up.
// - Finetune is in 1/128 semitone (-128..127); MOD keeps only its top 4 bits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MwEnvelope {
  struct Point {
    uint16_t tick;
    uint8_t value;
  };                          // value 0..64
  std::vector<Point> points;  // at most 12, ticks increasing
  bool on = false;
  int sustain = -1;    // point index, -1 = none
  int loopStart = -1;  // point index, -1 = no loop
  int loopEnd = -1;
  int sustainEnd = -1;  // IT sustain loop end point; -1 = the sustain point alone
  bool carry = false;   // IT: a new note goes on from the last note's position
};

struct MwSample {
  std::string name;
  std::vector<int16_t> data;  // full-scale 16-bit PCM; 8-bit files keep the top byte
  bool sixteenBit = false;    // XM only; MOD samples are always 8-bit
  uint32_t loopStart = 0;     // frames
  uint32_t loopLength = 0;    // frames, 0 = no loop
  bool pingPong = false;      // XM only
  int volume = 64;            // 0..64
  int finetune = 0;           // -128..127
  int panning = 128;          // 0..255, XM only
  int relativeNote = 0;       // semitones, XM only
  uint32_t rate = 0;          // S3M/IT Hz of C-4; 0 = from relativeNote and finetune
  uint32_t sustainStart = 0, sustainLength = 0;  // IT sustain loop, frames; 0 = none
  bool sustainPingPong = false;                  // IT only
  int globalVolume = 64;                         // IT only, 0..64
  int itCompression = 0;                         // IT only: 0 plain, 214 or 215 compressed
  std::vector<int16_t> right;  // IT only: a stereo sample's right channel, as long as `data`
};

struct MwInstrument {
  std::string name;
  std::vector<MwSample> samples;  // MOD uses the first one
  uint8_t keymap[96] = {};        // sample index per note, XM only
  MwEnvelope volume, panning;     // XM and IT
  MwEnvelope pitch;               // IT only; values 0..64, 32 = no change
  int fadeout = 0;                // 0..4095 per tick, out of 32768 (IT keeps 1/32 of it)
  int vibType = 0, vibSweep = 0, vibDepth = 0, vibRate = 0;  // auto-vibrato (IT: per sample)
  int newNoteAction = 0;  // IT only: 0 cut, 1 continue, 2 note off, 3 note fade
  int duplicateCheck = 0, duplicateAction = 0;  // IT only
  int globalVolume = 128;                       // IT only, 0..128
  int pitchPanSeparation = 0;                   // IT only, -32..32: panning moves with the note
  int pitchPanCentre = 60;                  // IT only: the note (IT's numbering) that pans as set
  int randomVolume = 0, randomPanning = 0;  // IT only: 0..100 % and 0..64 per note
  int filterCutoff = -1, filterResonance = -1;  // IT only: the note's filter 0..127, -1 = none
  bool filterEnvelope = false;   // IT only: the pitch envelope drives the filter's cutoff
  int defaultPanning = -1;       // IT only: the instrument's panning 0..64, -1 = none
  std::vector<uint8_t> noteMap;  // IT only: the note (IT's 0..119) each key plays; empty = itself
  // S3M only: an AdLib melody instrument's 12 register bytes, in the file's
  // order (modulator and carrier of 0x20, 0x40, 0x60, 0x80, 0xE0, then 0xC0
  // and one unused); empty = a sample. Its first sample, if any, gives only
  // the volume and C2SPD.
  std::vector<uint8_t> adlib;
};

struct MwCell {
  uint8_t note = 0, instrument = 0;
  uint8_t volume = 0;  // raw XM volume-column byte (0x10..0x50 = volume 0..64)
  uint8_t effect = 0, param = 0;
};

struct MwPattern {
  int rows = 64;
  int channels = 4;
  std::vector<MwCell> cells;  // rows * channels, row-major
  MwCell &At(int row, int channel) { return cells[size_t(row) * channels + channel]; }
};

struct MwModule {
  std::string name;
  int channels = 4;
  bool linear = true;  // XM frequency table; MOD is always Amiga
  int speed = 6, bpm = 125;
  int restart = 0;
  std::string signature = "M.K.";  // MOD only; "" writes a 15-instrument file
  int globalVolume = 64;           // S3M and IT (written doubled), 0..64
  bool fastSlides = false;         // S3M: ST3.00 volume slides
  int masterVolume = 48;           // S3M master volume 16..127, IT mixing volume 0..128
  bool mono = false;               // S3M: the mono flag
  int adlibChannels = 0;           // S3M: the first channels are AdLib melody channels 1..9
  bool instrumentMode = true;      // IT: instruments, else cells name samples
  bool oldEffects = false, compatibleGxx = false;  // IT flags
  std::vector<int> channelVolume;                  // IT 0..64 per channel; empty = all 64
  // S3M and IT: each channel's panning 0..64 (IT: 100 = surround); empty =
  // S3M's alternating defaults and IT's centre.
  std::vector<int> channelPanning;
  // Who saved the file, as its header says it; players apply that tracker's
  // rules and levels (tools/difftest keeps the table of what each writes).
  std::string trackerName = "FastTracker v2.00";  // XM: the 20 characters at offset 38
  char songNamePad = ' ', namePad = 0;            // XM: what pads the song's and the other names
  bool nameLengths = false;  // XM: a sample header's reserved byte holds its name's length
  bool emptyHeaderSize =
      false;  // XM: an instrument without samples ends with the sample header size
  int createdWith = 0x0214, compatibleWith = 0x0214;  // IT Cwt/v and Cmwt
  uint32_t itReserved = 0;                            // IT: the reserved header field
  int s3mVersion = 0x1320;                            // S3M Cwt/v
  uint16_t s3mReserved = 0;    // S3M: the two bytes at offset 54 (OpenMPT: its version)
  int ultraClicks = 0;         // S3M: ultra-click removal voices
  bool gusAddresses = false;   // S3M: each sample's Gravis memory address filled in, as ST3 does
  bool s3mOrdersOf16 = false;  // S3M: the order list padded to a multiple of 16, as ModPlug does
  // IT: embedded MIDI macros, SF0..SFF then Z80..ZFF ("F0F000z" and the
  // like); empty = none embedded, the player's defaults apply.
  std::vector<std::string> macros;
  std::vector<uint8_t> orders;
  std::vector<MwPattern> patterns;
  std::vector<MwInstrument> instruments;
};

// An empty pattern of the given size.
MwPattern MakePattern(int rows, int channels);

// A pattern from text, one row per line, cells separated by '|':
//   "C#4 01 40 A0F"  note (or "===" key off, "^^^" cut, "~~~" fade, "---" none), instrument in hex
//   (".." none), raw volume-column byte in hex (".." none), effect letter and
//   two hex digits ("..." none). Fields may be left off from the right.
// Returns an empty pattern (no cells) when the text is malformed.
MwPattern ParsePattern(int channels, const char *text);

// Synthesised 16-bit waves of `frames` frames, `period` frames per cycle.
std::vector<int16_t> SquareWave(int period, int frames, int amplitude = 24000);
std::vector<int16_t> SineWave(int period, int frames, int amplitude = 24000);

// A one-sample instrument with a looped square or given wave.
MwInstrument LoopedInstrument(std::vector<int16_t> wave, bool sixteenBit = false);

std::vector<uint8_t> WriteXm(const MwModule &module);
// MOD: 31 instruments with `signature`, or 15 when the signature is empty (as
// Soundtracker wrote them: no finetune, the loop start in bytes).
std::vector<uint8_t> WriteMod(const MwModule &module);
// S3M: each instrument's first sample; 64-row patterns (longer ones are cut).
std::vector<uint8_t> WriteS3m(const MwModule &module);
// IT 2.14: every instrument's samples in one list.
std::vector<uint8_t> WriteIt(const MwModule &module);
// IT 2.14 (or 2.15 with doubleDelta) compressed sample data for full-scale
// `pcm` (8-bit keeps the top byte).
std::vector<uint8_t> CompressItSample(const std::vector<int16_t> &pcm, bool sixteenBit,
                                      bool doubleDelta);
