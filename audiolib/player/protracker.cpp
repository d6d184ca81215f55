// ProTracker's own effects on a channel's sample: 9xx's moving start and
// EFx's inverted loop.
#include "player/effects.h"

// ProTracker moves the channel's sample start on and shortens what is left;
// later notes start there too until an instrument number reloads the sample.
// A note beside 9xx moves it twice: once before it starts, once after.
void ProTrackerOffset(Player &p, Channel &c, int param) {
  uint32_t offset = uint32_t(Recall(p, c.offset, param, true)) * 256;
  // The sample of the number last written, whether a note of it plays or not.
  uint16_t k = c.instrument ? c.instrument->sampleOf[0] : 0xFFFF;
  if (k >= p.module->samples.size()) return;
  uint32_t end = p.module->samples[k].end;
  if (!c.ptPast && c.ptStart < end && offset < end - c.ptStart) c.ptStart += offset;
  else c.ptPast = true;
}

// ProTracker's EFx: x adds to a count each tick; past 127 the loop's next
// frame turns to its one's complement (-1 - b of the byte), in the
// channel's own copy of the sample, which its later notes of it go on with.
void InvertLoop(Player &p, Channel &c) {
  static const uint8_t kSteps[16] = {0, 5, 6, 7, 8, 10, 11, 13, 16, 19, 22, 26, 32, 43, 64, 128};
  if (!c.funkSpeed || !c.sample || !c.sample->looped) return;
  c.funkCount = uint8_t(c.funkCount + kSteps[c.funkSpeed]);
  if (c.funkCount < 128) return;
  c.funkCount = 0;
  Sample &s = FunkCopy(p, c);
  if (c.sample != &s) {
    s = *c.sample;
    c.funkOf = c.sample;
    c.sample = &s;
    c.released = true;  // the voice goes on at its position in the copy
  }
  if (++c.funkFrame >= s.end || c.funkFrame < s.loopStart) c.funkFrame = s.loopStart;
  float &v = s.data[c.funkFrame];
  v = -v - 1.0f / 128;
  if (c.funkFrame == s.loopStart) s.data[s.end] = v;  // the guard frame repeats the loop start
}
