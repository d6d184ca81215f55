// The trackers' mixing levels at their usual settings, so a song is as loud
// as where it was written. Each channel adds its share at that level; the
// mix is never scaled by how many channels happen to play. The levels
// themselves are the saving trackers' (trackers.cpp).
#include "player/level.h"

#include <cmath>

#include "player/trackers.h"

// ModPlug's pre-amplification by pairs of channels: the level is 96/x of
// that of five channels or fewer.
static const uint8_t kModPlugPreAmp[16] = {96,  96,  96,  112, 128, 136, 144, 152,
                                           160, 164, 168, 172, 176, 180, 184, 188};

float MixGain(const Module &m) {
  const TrackerRules &r = Rules(m);
  float gain = r.gain;
  if (r.channelLevel == LEVEL_SHARED)
    gain = gain * 4 / float(m.channels < 2 ? 2 : m.channels > 8 ? 8 : m.channels);
  if (r.channelLevel == LEVEL_PRE_AMP)
    gain = gain * 96 / kModPlugPreAmp[m.channels / 2 < 15 ? m.channels / 2 : 15];
  // ST3 on a SoundBlaster plays a stereo mix 11/8 as loud as a mono one; on
  // a Gravis card both are as loud.
  if (r.byMixVolume)
    gain *= float(m.mixVolume) / 128 * (m.stereo || m.card == CARD_GRAVIS ? 1.0f : 8.0f / 11);
  return gain;
}

void PanGains(const Module &m, float gain, int panning, bool surround, float &left, float &right) {
  // The trackers' tables stop one step short of the right edge.
  float pan = surround ? 0.5f : float(panning) / 256;
  PanningLaw law = Rules(m).panning;
  if (law == PAN_EQUAL_POWER) left = gain * std::sqrt(1 - pan), right = gain * std::sqrt(pan);
  else left = gain * (1 - pan), right = gain * pan;
  if (surround) right = -left;
}
