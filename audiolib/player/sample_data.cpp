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
    // Ping-pong: turning on both end frames (FT2) plays each twice a
    // round; IT turns on the last frame and past the first, a round of
    // 2 * length - 1 frames.
    if (pingPong && loopLength > (turnOnEnds ? 2u : 1u)) {
      s.pingPongBack = loopEnd;
      uint32_t bottom = turnOnEnds ? loopStart : loopStart + 1;
      for (uint32_t i = loopEnd - 1; i >= bottom && i < loopEnd; i--) frames.push_back(frames[i]);
    }
    s.end = uint32_t(frames.size());
    s.loopStart = loopStart;
    frames.push_back(frames[loopStart]);
  }
  s.data = std::move(frames);
}
