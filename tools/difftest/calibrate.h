// The measure's calibration: renders that must agree, and pairs of modules
// one rule apart that must mostly differ, all through our own engine (and
// the playback cases' two sides). Prints how many of each the measure calls
// different.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "trackers.h"

int Calibrate(const TrackerProfile &t, uint64_t seed, int count, int jobs,
              const std::vector<std::string> &caseDirs, const std::string &out);
