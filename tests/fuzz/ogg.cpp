// libFuzzer target for the OGG Vorbis decoder: any bytes either load as a
// stream that renders, loops and starts over on its first frame again, or
// are refused; neither may fault.
#include <cstring>
#include <vector>

#include "audiolib/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  StreamDecoder d;
  if (!OpenVorbisDecoder(data, size, d)) return 0;
  const size_t kFrames = 256;
  std::vector<float> first(kFrames * d.channels), again(first.size());
  size_t n = d.decode(d.state, first.data(), kFrames);
  for (int i = 0; i < 16 && d.decode(d.state, again.data(), kFrames) > 0; ++i) {
  }
  d.rewind(d.state);
  // A loop is seamless only if starting over gives the same first frames.
  if (d.decode(d.state, again.data(), kFrames) != n ||
      memcmp(first.data(), again.data(), n * d.channels * sizeof(float)) != 0)
    __builtin_trap();
  d.release(d.state);
  if (Stream *s = StreamLoad(data, size, STREAM_LOOP)) {
    std::vector<float> out(2 * 2048);
    for (int i = 0; i < 4; ++i) StreamRender(s, out.data(), 2048);
    StreamFree(s);
  }
  return 0;
}
