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
    frames.push_back(0.0f);
  } else {
    uint32_t loopEnd = loopStart + loopLength;
    frames.resize(loopEnd);  // nothing past a loop is ever played
    // Ping-pong: the way back skips both turning frames, so each end frame
    // plays once per pass; turning on them (FT2) plays each twice.
    if (pingPong && loopLength > 2) {
      s.pingPongBack = loopEnd;
      uint32_t skip = turnOnEnds ? 0 : 1;
      for (uint32_t i = loopEnd - 1 - skip; i >= loopStart + skip && i < loopEnd; i--)
        frames.push_back(frames[i]);
    }
    s.end = uint32_t(frames.size());
    s.loopStart = loopStart;
    frames.push_back(frames[loopStart]);
  }
  s.data = std::move(frames);
}
