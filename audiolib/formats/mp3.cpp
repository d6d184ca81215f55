// MP3 (and MP2, MP1) streams: the frames are fed to the system's codec one
// at a time as the stream plays, and its output is trimmed to the layout's
// samples, so a loop has neither a gap nor a click.
#include "formats/mp3.h"
#include "stream.h"

namespace {

struct Mp3State {
  const uint8_t *file;
  Mp3Layout layout;
  Mp3Codec *codec = nullptr;
  bool ended = false;        // after the last frame or a failure, until the rewind
  size_t next = 0;           // byte offset of the next frame to feed
  uint64_t fed = 0;          // frames fed so far
  uint64_t decoded = 0;      // sample frames the codec has given out so far
  uint64_t played = 0;       // of those, sample frames handed on (after the skip)
  std::vector<int16_t> pcm;  // given out and not yet handed on, interleaved
  size_t pcmAt = 0;          // first sample of pcm not handed on
};

// Feeds frames until the codec gives something out; false when it gives out
// nothing more (after the last frame, or a failure).
bool Refill(Mp3State &s) {
  s.pcm.clear();
  s.pcmAt = 0;
  while (!s.ended && s.pcm.empty()) {
    Mp3Header frame;
    bool more = s.fed < s.layout.frames && NextMp3Frame(s.file, s.layout, s.next, frame);
    if (!more) Mp3CodecFlush(s.codec, s.pcm);
    s.ended = !more || !Mp3CodecFeed(s.codec, s.file + s.next - frame.size, frame.size, s.pcm);
    ++s.fed;
  }
  return !s.pcm.empty();
}

size_t Decode(void *state, float *out, size_t frames) {
  Mp3State &s = *static_cast<Mp3State *>(state);
  const unsigned channels = s.layout.first.channels;
  size_t done = 0;
  while (done < frames && s.played < s.layout.length) {
    size_t have = (s.pcm.size() - s.pcmAt) / channels;
    if (have == 0) {
      if (!Refill(s)) break;
      continue;
    }
    // The encoder's and the decoder's delay go first.
    if (s.decoded < s.layout.skip) {
      uint64_t drop = s.layout.skip - s.decoded < have ? s.layout.skip - s.decoded : have;
      s.decoded += drop;
      s.pcmAt += size_t(drop) * channels;
      continue;
    }
    size_t n = frames - done < have ? frames - done : have;
    if (n > s.layout.length - s.played) n = size_t(s.layout.length - s.played);
    const int16_t *in = s.pcm.data() + s.pcmAt;
    for (size_t i = 0; i < n * channels; ++i) out[done * channels + i] = in[i] * (1.0f / 32768);
    s.pcmAt += n * channels;
    s.decoded += n;
    s.played += n;
    done += n;
  }
  return done;
}

void Rewind(void *state) {
  Mp3State &s = *static_cast<Mp3State *>(state);
  // Frames lean on the bit reservoir of those before: a codec reset and fed
  // from the first frame decodes exactly what the first pass did.
  Mp3CodecReset(s.codec);
  s.ended = false;
  s.next = s.layout.begin;
  s.fed = s.decoded = s.played = 0;
  s.pcm.clear();
  s.pcmAt = 0;
}

void Release(void *state) {
  Mp3State *s = static_cast<Mp3State *>(state);
  Mp3CodecClose(s->codec);
  delete s;
}

}  // namespace

bool OpenMp3Decoder(const uint8_t *file, size_t size, StreamDecoder &d) {
  Mp3Layout layout;
  if (!ParseMp3(file, size, layout)) return false;
  Mp3Codec *codec = Mp3CodecOpen(layout.first);
  if (!codec) return false;
  Mp3State *s = new Mp3State;
  s->file = file;
  s->layout = layout;
  s->codec = codec;
  s->next = layout.begin;
  d.state = s;
  d.channels = layout.first.channels;
  d.rate = layout.first.rate;
  d.frames = layout.length;
  d.format = layout.first.layer == 3 ? "MP3" : layout.first.layer == 2 ? "MP2" : "MP1";
  d.decode = Decode;
  d.rewind = Rewind;
  d.release = Release;
  return true;
}
