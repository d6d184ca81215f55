// libFuzzer target for the MP3 frame walk and the stream decoder behind it:
// any bytes either lay out frames that stay within the file and play as a
// looping stream, or are refused; neither may fault.
#include "audiolib/formats/mp3.h"
#include "audiolib/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Mp3Layout layout;
  if (!ParseMp3(data, size, layout)) return 0;
  if (layout.begin > layout.end || layout.end > size) __builtin_trap();
  Mp3Header frame;
  for (size_t at = layout.begin; NextMp3Frame(data, layout, at, frame);)
    if (at > layout.end) __builtin_trap();
  if (Stream *s = StreamLoad(data, size, STREAM_LOOP)) {
    float out[2 * 4096];
    StreamRender(s, out, 4096);
    StreamFree(s);
  }
  return 0;
}
