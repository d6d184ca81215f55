#pragma once
#include <cstdint>
#include <cstdio>

// A 16-bit WAV being written; the header is completed on close.
struct WavFile {
  FILE *file = nullptr;
  unsigned rate = 0;      // frames per second
  unsigned channels = 0;  // interleaved samples per frame: 1..65535
  uint32_t frames = 0;    // written so far
};

bool WavCreate(WavFile &wav, const char *path, unsigned rate, unsigned channels);
bool WavAppend(WavFile &wav, const int16_t *samples, size_t frames);
bool WavClose(WavFile &wav);  // false when anything failed to be written
