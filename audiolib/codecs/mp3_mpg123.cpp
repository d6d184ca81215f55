// The MP3 codec of the native build: libmpg123, fed whole frames. Our frame
// walk decides which frames play and which samples are trimmed, so the
// library's own gapless trimming is off and it never sees an info frame.
#include <mpg123.h>

#include "formats/mp3.h"

struct Mp3Codec {
  mpg123_handle *handle;
};

namespace {

// Takes out everything the frames fed so far give.
bool Drain(Mp3Codec *c, const uint8_t *frame, size_t size, std::vector<int16_t> &pcm) {
  unsigned char out[1152 * 2 * sizeof(int16_t) * 2];
  for (;;) {
    size_t done = 0;
    int r = mpg123_decode(c->handle, frame, size, out, sizeof out, &done);
    frame = nullptr;
    size = 0;
    const int16_t *samples = reinterpret_cast<const int16_t *>(out);
    pcm.insert(pcm.end(), samples, samples + done / sizeof(int16_t));
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) return true;
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) return false;
  }
}

}  // namespace

Mp3Codec *Mp3CodecOpen(const Mp3Header &kind) {
  mpg123_handle *h = mpg123_new(nullptr, nullptr);
  if (!h) return nullptr;
  // Whole frames come in, so the first one decodes without waiting for the
  // next to confirm it.
  bool ok =
      mpg123_param(h, MPG123_FLAGS, MPG123_QUIET | MPG123_NO_READAHEAD, 0) == MPG123_OK &&
      mpg123_format_none(h) == MPG123_OK &&
      mpg123_format(h, long(kind.rate), int(kind.channels), MPG123_ENC_SIGNED_16) == MPG123_OK &&
      mpg123_open_feed(h) == MPG123_OK;
  if (!ok) {
    mpg123_delete(h);
    return nullptr;
  }
  return new Mp3Codec{h};
}

bool Mp3CodecFeed(Mp3Codec *c, const uint8_t *frame, size_t size, std::vector<int16_t> &pcm) {
  return Drain(c, frame, size, pcm);
}

void Mp3CodecFlush(Mp3Codec *c, std::vector<int16_t> &pcm) { Drain(c, nullptr, 0, pcm); }

void Mp3CodecReset(Mp3Codec *c) {
  mpg123_close(c->handle);
  mpg123_open_feed(c->handle);
}

void Mp3CodecClose(Mp3Codec *c) {
  mpg123_close(c->handle);
  mpg123_delete(c->handle);
  delete c;
}
