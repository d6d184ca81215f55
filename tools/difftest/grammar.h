// Random, valid, short modules from a grammar of what each format can say:
// one seed makes one module, the same on every machine.
#pragma once
#include <cstdint>
#include <random>

#include "modwrite.h"
#include "trackers.h"

// The draws the grammar makes, from a generator whose sequence the C++
// standard fixes (the library's distributions are not fixed, so none is used).
struct Rng {
  std::mt19937_64 engine;
  explicit Rng(uint64_t seed) : engine(seed) {}
  int Below(int n) { return n > 0 ? int(engine() % uint64_t(n)) : 0; }
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }  // lo..hi
  bool Chance(int percent) { return Below(100) < percent; }
};

// The module of `seed` for the format of `tracker`, with its header. The
// music depends on the format and the seed only (and on the channel counts
// the tracker allows), so the same seed says the same through each tracker.
MwModule GenerateModule(const TrackerProfile &tracker, uint64_t seed);

// Writes the module in the tracker's format.
std::vector<uint8_t> WriteModule(const std::string &format, const MwModule &m);
