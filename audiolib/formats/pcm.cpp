// WAV and AIFF sample frames, converted to floats as they are read.
#include <cmath>
#include <cstring>

#include "stream.h"

namespace {

struct PcmState {
  PcmLayout layout;
  size_t position = 0;  // next frame
};

float ReadSample(const uint8_t *p, const PcmLayout &l) {
  if (l.encoding == PcmLayout::kFloat) {
    double x;
    if (l.bytes == 4) {
      float f;
      memcpy(&f, p, 4);
      x = f;
    } else {
      memcpy(&x, p, 8);
    }
    return std::isfinite(x) ? float(x) : 0.0f;
  }
  // Gather the sample left-justified in 32 bits, so every width scales alike.
  uint32_t v = 0;
  for (unsigned i = 0; i < l.bytes; ++i)
    v |= uint32_t(p[l.bigEndian ? i : l.bytes - 1 - i]) << (24 - 8 * i);
  if (l.encoding == PcmLayout::kUnsigned) v ^= 0x80000000u;
  return float(int32_t(v)) * (1.0f / 2147483648.0f);
}

size_t Decode(void *state, float *out, size_t frames) {
  PcmState &s = *static_cast<PcmState *>(state);
  const PcmLayout &l = s.layout;
  size_t n = l.frames - s.position < frames ? l.frames - s.position : frames;
  const uint8_t *p = l.data + s.position * l.channels * l.bytes;
  for (size_t i = 0; i < n * l.channels; ++i, p += l.bytes) out[i] = ReadSample(p, l);
  s.position += n;
  return n;
}

}  // namespace

bool OpenPcmDecoder(const uint8_t *file, size_t size, StreamDecoder &d) {
  PcmLayout layout;
  if (!ParseWav(file, size, layout) && !ParseAiff(file, size, layout)) return false;
  PcmState *s = new PcmState;
  s->layout = layout;
  d.state = s;
  d.channels = layout.channels;
  d.rate = layout.rate;
  d.frames = layout.frames;
  d.format = layout.format;
  d.decode = Decode;
  d.rewind = [](void *state) { static_cast<PcmState *>(state)->position = 0; };
  d.release = [](void *state) { delete static_cast<PcmState *>(state); };
  return true;
}
