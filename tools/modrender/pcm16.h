// A decoded sample in -1..1 as a 16-bit one, rounded to the nearest step as
// reference decoders write them.
#pragma once
#include <cmath>
#include <cstdint>

inline int16_t Pcm16(float x) {
  long v = lrintf(x * 32768);
  return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}
