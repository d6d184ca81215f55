// Follows a capture of the program's output against the offline render of
// the same tune. Both are read in blocks: a long capture is hundreds of
// megabytes, more than a 32-bit driver should hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct RenderMatch {
  std::string error;             // non-empty when a file is missing or not 16-bit stereo
  size_t captureStart = 0;       // first sounding frame of each: where the tune starts
  size_t renderStart = 0;
  size_t compared = 0;           // frames from the start on that were compared
  size_t differing = 0;          // samples that differ at all (within the tolerance)
  int largest = 0;               // largest difference of a sample within the tolerance
  size_t departure = SIZE_MAX;   // frames into the tune where the capture departs, or SIZE_MAX
  bool silentDeparture = false;  // the capture is silent there while the render plays
};

// Aligns the capture's first sounding frame with the render's and compares
// sample by sample up to the capture's frame `captureEnd` (or its end); a
// sample departs when it differs from the render by more than `tolerance`.
RenderMatch MatchCaptureToRender(const std::string& captureWav, const std::string& renderWav,
                                 size_t captureEnd, int tolerance);
