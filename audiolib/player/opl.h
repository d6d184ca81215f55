// An OPL2 (YM3812) of nine two-operator melody channels, driven through its
// registers as a program drives the chip, computed at the output rate.
#pragma once
#include <cstddef>
#include <cstdint>

struct OplOperator {
  uint8_t r20 = 0, r40 = 0, r60 = 0, r80 = 0, rE0 = 0;  // the operator's registers
  uint32_t phase = 0;                                   // position in the wave, 2^32 = one cycle
  uint32_t step = 0;                                    // phase advanced per output frame
  int stage = 0;                                        // envelope stage: the OPL_ values
  int level = 511;     // envelope attenuation 0..511, 0.1875 dB a unit
  uint32_t rate = 0;   // envelope units per output frame of this stage, 2^15 = one
  uint32_t count = 0;  // envelope units to come, in 2^-15
  int fixed = 0;       // total level and key scaling as attenuation units
  float out[2] = {};   // the last two outputs, for the feedback
};

struct OplVoiceState {
  OplOperator op[2];  // modulator, carrier
  uint16_t fnum = 0;  // frequency number 0..1023
  uint8_t block = 0;  // octave 0..7
  bool keyOn = false;
  uint8_t rC0 = 0;  // feedback (bits 1..3) and connection (bit 0: additive)
};

struct Opl {
  OplVoiceState voice[9];
  uint8_t rBD = 0;        // tremolo and vibrato depths (bits 7, 6)
  double chipFrames = 1;  // chip frames (49716 Hz) per output frame
  uint64_t lfo = 0;       // chip frames since the start, 16.16: drives tremolo and vibrato
  uint32_t lfoStep = 0;   // chip frames per output frame, 16.16
  float sine[1024];       // one cycle
  float gain[512];        // attenuation units to gain: 2^(-u/32)
};

// A silent chip at output rate `rate`.
void OplReset(Opl &opl, unsigned rate);
// Writes `value` to register `reg` (0x20..0xF5 of the melody channels, 0xBD).
void OplWrite(Opl &opl, int reg, int value);
// Adds `frames` frames of the chip times `gain` to both sides of stereo `out`.
void OplRender(Opl &opl, float *out, size_t frames, float gain);
