// The module player as the channel layer sees it: a loaded song renders
// interleaved stereo float frames at the rate it was loaded for.
#pragma once
#include <cstddef>
#include <cstdint>

struct Song;

// Load options. The first four share their values with the load flags of
// the exported interface, so those pass straight through.
enum : unsigned {
  SONG_LOOP = 0x4,         // play for ever, back to the restart position
  SONG_RAMPS = 0x400,      // ramp every volume and sample change (no clicks)
  SONG_SURROUND = 0x1000,  // the surround effect
  SONG_NEAREST = 0x10000,  // nearest-sample instead of linear interpolation
  SONG_PRESCAN = 0x20000,  // measure the song's length at load
};

// Loads a module from memory; the data is copied, the caller keeps it.
// Returns null for anything that is not a module we play, or is malformed.
Song *SongLoad(const uint8_t *data, size_t size, unsigned rate, unsigned flags);
void SongFree(Song *song);

// Renders up to `frames` frames into out[2*frames] (left, right; nominal
// range -1..1). Returns the frames written: fewer only at the end of a song
// that does not loop, 0 once it has ended.
size_t SongRender(Song *song, float *out, size_t frames);

// Back to the first order, as freshly loaded.
void SongRestart(Song *song);

// Seconds of one pass through the song (from the start to its end or to the
// point where it loops). Measured at load with SONG_PRESCAN, else on demand.
double SongLength(Song *song);

const char *SongFormat(const Song *song);   // "XM", "MOD", ...
const char *SongSavedBy(const Song *song);  // the tracker whose rules it plays by
int SongChannels(const Song *song);
