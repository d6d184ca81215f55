// The two renders of a module: our engine in-process, the reference player
// (openmpt123) as a subprocess, both at 44100 Hz with linear interpolation,
// once through, cut at the same end time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "measure.h"

constexpr double kRenderSeconds = 12;  // a generated module plays a few seconds

// Through our engine; `flags` are SONG_ flags (SONG_RAMPS for the
// calibration). False when the engine refuses the module.
bool RenderOurs(const std::vector<uint8_t> &file, Audio &out, unsigned flags = 0);

// The reference's command line for the module at `path` (its options: see
// render.cpp), as the repro files print it.
std::string ReferenceCommand(const std::string &format, const std::string &path);
// Writes the module to `path` and renders it through the reference. False
// when the reference is missing or fails.
bool RenderReference(const std::vector<uint8_t> &file, const std::string &format,
                     const std::string &path, Audio &out);
bool HaveReference();

// A 16-bit stereo WAV of the audio; false when it cannot be written.
bool WriteWav(const std::string &path, const Audio &a);
bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);
