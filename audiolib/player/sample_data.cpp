// Sample data as the mixer wants it: forward loops only, one guard frame.
#include "module.h"

void SetSampleFrames(Sample &s, std::vector<float> frames, uint32_t loopStart, uint32_t loopLength,
                     bool pingPong, bool turnOnEnds) {
  uint32_t length = uint32_t(frames.size());
  if (loopStart >= length) loopLength = 0;
  if (loopLength > length - loopStart) loopLength = length - loopStart;
  s.looped = loopLength > 0;
  if (!s.looped) {
    s.end = length;
    s.loopStart = 0;
    // The last frame held, so the sample ends on it and not on its way to 0.
    frames.push_back(frames.empty() ? 0.0f : frames.back());
  } else {
    uint32_t loopEnd = loopStart + loopLength;
    frames.resize(loopEnd);  // nothing past a loop is ever played
    // Ping-pong: FT2 turns about the loop's edges, the position mirrored
    // at its end and at its start, so the way back begins with the last
    // frame again and ends before the first: a round of 2 * length frames.
    // IT turns on the last frame and past the first, 2 * length - 1.
    if (pingPong) s.pingPongBack = loopEnd;
    if (pingPong && loopLength > (turnOnEnds ? 2u : 1u)) {
      if (turnOnEnds) frames.push_back(frames[loopEnd - 1]);
      for (uint32_t i = loopEnd - 1; i > loopStart; i--) frames.push_back(frames[i]);
    }
    s.end = uint32_t(frames.size());
    s.loopStart = loopStart;
    frames.push_back(frames[loopStart]);
  }
  s.data = std::move(frames);
}
