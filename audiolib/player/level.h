// How loud each tracker mixes a channel. All level rules live here.
#pragma once
#include "player/module.h"

// The gain a full-scale sample at full volume reaches on the side it is
// panned to, before the song's volumes.
float MixGain(const Module &m);

// Splits `gain` between the sides for panning 0 (left)..255 (right), with
// the tracker's panning law; surround plays centred with the right side in
// opposite phase.
void PanGains(const Module &m, float gain, int panning, bool surround, float &left, float &right);

// ST3's AdLib output: a full-scale operator reaches this on both sides,
// whatever the master volume and stereo setting; the global volume scales it.
const float kAdlibGain = 0.1409f;
