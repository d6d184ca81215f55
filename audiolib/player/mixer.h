// The mixer knows only voices: a sample, a position, a step, two gains and
// a ramp between gains.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/module.h"

struct Voice {
  const Sample *sample = nullptr;  // null = silent
  uint64_t pos = 0;                // frame position, 32.32 fixed point
  uint64_t step = 0;               // frames advanced per output frame, 32.32
  float left = 0, right = 0;       // current gains
  float targetLeft = 0, targetRight = 0;
  float stepLeft = 0, stepRight = 0;                     // gain change per frame while ramping
  uint32_t ramp = 0;                                     // frames of ramp left
  bool stopAtTarget = false;                             // a voice fading out for good
  bool filtered = false;                                 // through the resonant low-pass below
  float filterIn = 1, filterBack1 = 0, filterBack2 = 0;  // y = in*x + back1*y1 + back2*y2
  float y1 = 0, y2 = 0;                                  // the filter's last two outputs
  float rightY1 = 0, rightY2 = 0;  // a stereo sample's right channel's, through the same filter
  float filteredLeft = 0, filteredRight = 0;  // the last frame mixed after the filter, before gains
  const Sample *swap = nullptr;  // ProTracker: the sample whose loop follows this one's end
};

// Heads for new gains over `frames` output frames (0 = at once).
void SetVoiceGains(Voice &v, float left, float right, uint32_t frames);

struct Channel;
// The voice's filter after this tick of channel `c` (filter.cpp).
void UpdateVoiceFilter(Voice &v, const Channel &c, unsigned rate);
// The IT filter for cutoff 0..127 (fractions from the envelope) and
// resonance 0..127 at output rate `rate`.
void SetVoiceFilter(Voice &v, float cutoff, int resonance, unsigned rate);

// Filters up to eight voices' resampled frames in place, side by side, so
// their feedback chains overlap: the first four voices' `lengths[0]` frames,
// the others' `lengths[1]` (filter.cpp).
void FilterVoices(Voice *const *voices, float *const *frames, int count, const size_t *lengths);

// Frames mixed at a time at most, and a voice's frames per block with the
// room behind them that resampling may write.
enum { MIX_BLOCK = 256, MONO_FRAMES = MIX_BLOCK + 3 };
// What MixVoices keeps between calls: the filtered voices' frames, and
// which voice rendered how many of them.
struct MixScratch {
  std::vector<float> frames;
  struct Rendered {
    Voice *voice;
    size_t length;
    float *left, *right;  // right: the left again for a mono sample
  };
  std::vector<Rendered> rendered;
  std::vector<Voice> rightLanes;  // a stereo voice's filter as its right channel runs through it
  // What the voices whose samples ran out left behind: their last frame at
  // their gains, falling away by a 256th each frame instead of clicking.
  // One fall for all, frame by frame, so it sums alike however the blocks split.
  float tailLeft = 0, tailRight = 0;
  struct Tail {
    size_t at;  // the block's frame it starts on
    float left, right;
  };
  std::vector<Tail> tails;  // this block's new ones, in voice order
};

// Mixes up to MIX_BLOCK frames of the voices, adding them in their order,
// into interleaved stereo `out`.
void MixVoices(Voice *voices, size_t count, float *out, size_t frames, bool linear,
               MixScratch &scratch);
